#pragma once

#include <QFrame>
#include <QHeaderView>
#include <QPoint>

class QLabel;
class QPushButton;

namespace ui {

// Caption row that starts a drag of a column onto the group panel and takes a group back to ungroup.
class GridHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit GridHeader(QWidget* parent);
    void setDraggableToGroup(bool on) { draggable_ = on; }
    // The width the caption of a section needs, with its margins and the sort mark.
    int captionWidth(int section) const { return sectionSizeFromContents(section).width(); }
    // The operator is pressing the mouse on the captions: a width that changes now is one he chose.
    bool isPressed() const { return pressed_; }
Q_SIGNALS:
    void ungroupDropped();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool onSectionEdge(const QPoint& pos) const;
    bool draggable_ = false;
    bool pressed_ = false;
    QPoint pressPos_;
    int pressSection_ = -1;
};

// The strip above the captions: a caption dropped on it groups the rows by its column, and the button that names
// the grouped column, dragged back onto the captions, ungroups them.
class GroupPanel : public QFrame {
    Q_OBJECT
public:
    explicit GroupPanel(QWidget* parent);
    void showGroup(const QString& caption);  // empty: no group
    QPushButton* groupButton() const { return button_; }
Q_SIGNALS:
    void columnDropped(int column);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* hint_;
    QPushButton* button_;
    QPoint pressPos_;
};

}  // namespace ui
