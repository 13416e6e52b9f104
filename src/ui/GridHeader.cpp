/*
 * Lets the operator drag a column caption onto the group panel and drag the group button back onto
 * the caption row. GridHeader records where each press lands. A drag that goes far enough from a
 * press inside a caption carries the column number under kColumnMime, and GroupPanel emits
 * columnDropped with it. The panel's button is visible only while a group caption is set, and it
 * starts a drag carrying kGroupMime. The header accepts only that format and emits ungroupDropped.
 * isPressed reports whether a left press or double click on the captions is in progress.
 */
#include "ui/GridHeader.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>

namespace ui {

namespace {
// What a caption dragged onto the group panel carries (its column), and what the group taken back carries.
const char* const kColumnMime = "application/x-orvane-grid-column";
const char* const kGroupMime = "application/x-orvane-grid-group";
}  // namespace

GridHeader::GridHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    setSectionsClickable(true);
    setAcceptDrops(true);
    // A header view receives drops on its viewport, so the viewport must accept them too.
    viewport()->setAcceptDrops(true);
}

void GridHeader::mousePressEvent(QMouseEvent* event) {
    pressPos_ = event->position().toPoint();
    // A press on the edge between two captions resizes a column; only a press inside a caption may drag it.
    pressSection_ = onSectionEdge(pressPos_) ? -1 : logicalIndexAt(pressPos_);
    pressed_ = event->button() == Qt::LeftButton;
    QHeaderView::mousePressEvent(event);
}

bool GridHeader::onSectionEdge(const QPoint& pos) const {
    const int section = logicalIndexAt(pos);
    if (section < 0) return false;
    // The grip margin is checked on both sides of a caption: with a margin of 4, a press 3 pixels
    // from the caption's left edge counts as on the edge.
    const int grip = style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, this);
    const int left = sectionViewportPosition(section);
    return pos.x() - left < grip || left + sectionSize(section) - pos.x() <= grip;
}

void GridHeader::mouseReleaseEvent(QMouseEvent* event) {
    QHeaderView::mouseReleaseEvent(event);
    pressed_ = false;
}

void GridHeader::mouseDoubleClickEvent(QMouseEvent* event) {
    // A double click on a caption's edge fits that column to its contents: the operator's choice too.
    pressed_ = event->button() == Qt::LeftButton;
    QHeaderView::mouseDoubleClickEvent(event);
}

void GridHeader::mouseMoveEvent(QMouseEvent* event) {
    if (draggable_ && pressSection_ >= 0 && (event->buttons() & Qt::LeftButton) &&
        (event->position().toPoint() - pressPos_).manhattanLength() >= QApplication::startDragDistance()) {
        auto* mime = new QMimeData;
        mime->setData(kColumnMime, QByteArray::number(pressSection_));
        auto* drag = new QDrag(this);
        drag->setMimeData(mime);
        // Cleared before exec, which blocks until the drop, so later moves cannot start a second
        // drag from the same press.
        pressSection_ = -1;
        drag->exec(Qt::MoveAction);
        return;
    }
    QHeaderView::mouseMoveEvent(event);
}

void GridHeader::dragEnterEvent(QDragEnterEvent* event) {
    // Only group drags are accepted. A caption dragged back onto the captions is not taken.
    if (event->mimeData()->hasFormat(kGroupMime)) event->acceptProposedAction();
}

void GridHeader::dragMoveEvent(QDragMoveEvent* event) {
    if (event->mimeData()->hasFormat(kGroupMime)) event->acceptProposedAction();
}

void GridHeader::dropEvent(QDropEvent* event) {
    if (!event->mimeData()->hasFormat(kGroupMime)) return;
    event->acceptProposedAction();
    Q_EMIT ungroupDropped();
}

GroupPanel::GroupPanel(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("GroupPanel"));
    setFrameShape(QFrame::StyledPanel);
    setAcceptDrops(true);
    hint_ = new QLabel(QStringLiteral("拖动列标题至此，按该列分组"), this);
    hint_->setStyleSheet(QStringLiteral("color: gray"));
    button_ = new QPushButton(this);
    button_->setObjectName(QStringLiteral("GroupButton"));
    button_->setToolTip(QStringLiteral("拖回列标题行即取消分组"));
    button_->hide();
    button_->installEventFilter(this);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 3, 6, 3);
    layout->addWidget(hint_);
    layout->addWidget(button_);
    layout->addStretch(1);
}

void GroupPanel::showGroup(const QString& caption) {
    // An empty caption shows the hint instead of the button.
    hint_->setVisible(caption.isEmpty());
    button_->setVisible(!caption.isEmpty());
    button_->setText(caption);
}

void GroupPanel::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasFormat(kColumnMime)) event->acceptProposedAction();
}

void GroupPanel::dropEvent(QDropEvent* event) {
    if (!event->mimeData()->hasFormat(kColumnMime)) return;
    event->acceptProposedAction();
    // The number carried is the header's logical section, as the header wrote it.
    Q_EMIT columnDropped(event->mimeData()->data(kColumnMime).toInt());
}

bool GroupPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == button_) {
        if (event->type() == QEvent::MouseButtonPress) {
            // The button has no drag handling of its own, so the panel watches its presses and
            // moves through this filter.
            pressPos_ = static_cast<QMouseEvent*>(event)->position().toPoint();
        } else if (event->type() == QEvent::MouseMove) {
            auto* move = static_cast<QMouseEvent*>(event);
            if ((move->buttons() & Qt::LeftButton) &&
                (move->position().toPoint() - pressPos_).manhattanLength() >= QApplication::startDragDistance()) {
                auto* mime = new QMimeData;
                // The payload does not matter; only its format is checked.
                mime->setData(kGroupMime, QByteArray("1"));
                auto* drag = new QDrag(button_);
                drag->setMimeData(mime);
                drag->exec(Qt::MoveAction);
                // Returning true keeps the button from handling the move that started the drag.
                return true;
            }
        }
    }
    return QFrame::eventFilter(watched, event);
}

}  // namespace ui
