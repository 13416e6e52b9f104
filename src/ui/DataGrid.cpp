/*
 * Shows a db::Query's rows in a tree view through a GridModel, with its own header, its own
 * delegate and a panel for grouping by a column. The query's current row and the view's current
 * row follow each other: followQuery moves the view to the query, onCurrentChanged moves the query
 * to the view, and syncing_ keeps each from answering the other. On every model reset, the group
 * rows are laid out, the columns are fitted to their text and one text column gets the spare
 * width. Widths the operator set himself are kept. Keys on the view add, delete and post rows, and
 * leaving the grid cancels an unsaved cell change.
 */
#include "ui/DataGrid.h"

#include <QApplication>
#include <QKeyEvent>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "common/Guard.h"
#include "common/MyMessageBox.h"

namespace ui {

DataGrid::DataGrid(db::Query* query, const QString& name, QWidget* parent) : QFrame(parent) {
    setObjectName(name);
    model_ = new GridModel(query, this);
    view_ = new QTreeView(this);
    view_->setObjectName(name + QStringLiteral("View"));
    header_ = new GridHeader(view_);
    view_->setHeader(header_);
    view_->setModel(model_);
    delegate_ = new GridDelegate(model_, view_);
    view_->setItemDelegate(delegate_);
    view_->setRootIsDecorated(false);
    view_->setUniformRowHeights(true);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setAllColumnsShowFocus(true);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setSortingEnabled(false);
    view_->setExpandsOnDoubleClick(true);
    // The view's own events carry the keys and the focus changes; the viewport's events carry the
    // resizes.
    view_->installEventFilter(this);
    view_->viewport()->installEventFilter(this);
    header_->setSectionsMovable(false);
    // Spare width goes to the widest text column (spreadSpareWidth), not to whatever column happens to be last.
    header_->setStretchLastSection(false);

    panel_ = new GroupPanel(this);
    panel_->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(panel_);
    layout->addWidget(view_, 1);

    connect(view_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { onCurrentChanged(current); });
    connect(query, &db::Query::currentRowChanged, this, &DataGrid::followQuery);
    connect(query, &db::Query::stateChanged, this, [this] {
        db::Query* q = model_->query();
        // Once the query is back in Browse, the model places its current row in the grouping
        // again.
        if (q->state() == db::Query::Browse) model_->regroupRow(q->currentRow());
    });
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        // Group rows come first, because fitting widens the first column when a grouping is on.
        layOutGroupRows();
        fitColumns();
        followQuery(model_->query()->currentRow());
    });
    connect(header_, &QHeaderView::sectionResized, this, [this](int section) {
        // resizeColumn sets sizing_, so the grid's own resizes neither mark a column as the
        // operator's nor spread the width again.
        if (sizing_) return;
        // Only a drag or a double click on a caption's edge is the operator's own width.
        if (header_->isPressed() && section < userSized_.size()) userSized_[section] = true;
        spreadSpareWidth();
    });
    connect(model_, &QAbstractItemModel::rowsInserted, this, [this] {
        // Rows read on as the operator scrolls leave the view where he scrolled it.
        if (!model_->fetchingRows()) followQuery(model_->query()->currentRow());
    });
    connect(header_, &QHeaderView::sectionClicked, this, &DataGrid::onHeaderClicked);
    connect(panel_, &GroupPanel::columnDropped, this, [this](int column) {
        model_->groupByColumn(column);
        panel_->showGroup(model_->gridColumns().value(column).caption);
    });
    connect(header_, &GridHeader::ungroupDropped, this, &DataGrid::ungroup);
    connect(view_, &QAbstractItemView::clicked, this, [this] { Q_EMIT rowClicked(); });
    connect(view_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (!model_->isGroupRow(index)) Q_EMIT rowDoubleClicked();
    });
}

void DataGrid::setColumns(const QVector<GridColumn>& columns) {
    // Sized to the new column count before the model's reset fits the columns.
    userSized_.fill(false, columns.size());
    model_->setColumns(columns);  // the reset fits the new columns
    // The panel shows no group caption.
    panel_->showGroup({});
}

// A negative limit means every row; otherwise at most limit rows are returned. Group rows are left
// out and their children are listed in their place, in order. For example, with a limit of 3 and a
// first group of 5 children, the result is that group's first three children.
QVector<QModelIndex> DataGrid::shownRows(int limit) const {
    // Every row is what the operator sees as he scrolls on: the rows not read yet are read now.
    if (limit < 0) model_->fetchAllRows();
    QVector<QModelIndex> rows;
    const auto full = [&] { return limit >= 0 && rows.size() >= limit; };
    const int top = model_->rowCount();
    for (int r = 0; r < top && !full(); ++r) {
        const QModelIndex index = model_->index(r, 0);
        if (!model_->isGroupRow(index)) {
            rows << index;
            continue;
        }
        const int count = model_->rowCount(index);
        for (int c = 0; c < count && !full(); ++c) rows << model_->index(c, 0, index);
    }
    return rows;
}

// Logical indices of the visible columns, in the order the header shows them.
QVector<int> DataGrid::shownColumns() const {
    QVector<int> columns;
    for (int v = 0; v < header_->count(); ++v) {
        const int logical = header_->logicalIndex(v);
        if (!header_->isSectionHidden(logical)) columns << logical;
    }
    return columns;
}

QString DataGrid::shownText(const QModelIndex& row, int column) const {
    const QModelIndex cell = row.siblingAtColumn(column);
    // A check column gives one of two fixed words from its check state, not its display text.
    if (model_->gridColumns().value(column).kind == ColumnKind::Check)
        return cell.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStringLiteral("是") : QStringLiteral("否");
    return cell.data(Qt::DisplayRole).toString();
}

// Each column's width is the largest of its declared width, its caption width and its widest text
// among the first shown rows plus padding. For example, with a declared width of 110, a caption of
// 70, a widest text of 120 px and a padding of 14, the column becomes 134.
void DataGrid::fitColumns() {
    const auto& columns = model_->gridColumns();
    const int n = columns.size();
    userSized_.resize(n);
    fittedWidth_.fill(0, n);
    // The widths follow the first rows shown; a long list is not measured to its end on every reopening.
    constexpr int kMeasuredRows = 1000;
    const QVector<QModelIndex> rows = shownRows(kMeasuredRows);
    const QFontMetrics metrics = view_->fontMetrics();
    const int padding = 2 * view_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view_) + 12;
    const int tick = view_->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, view_) + padding;
    spareColumn_ = -1;
    for (int c = 0; c < n; ++c) {
        int width = std::max(columns[c].width, header_->captionWidth(c));
        // A check column only needs room for its indicator.
        if (columns[c].kind == ColumnKind::Check) {
            width = std::max(width, tick);
        } else {
            for (const QModelIndex& row : rows)
                width = std::max(width, metrics.horizontalAdvance(shownText(row, c)) + padding);
        }
        // Grouped rows are indented, so the first column needs that much more width.
        if (c == 0 && model_->groupColumn() >= 0) width += view_->indentation();
        fittedWidth_[c] = width;
        const bool textColumn = columns[c].kind == ColumnKind::Text || columns[c].kind == ColumnKind::PickList;
        // The spare column is the widest fitted text column that is left-aligned, visible and not
        // sized by the operator. When two are equally wide, the earlier one keeps the place.
        if (textColumn && !model_->isRightAligned(c) && !userSized_[c] && !header_->isSectionHidden(c) &&
            (spareColumn_ < 0 || width > fittedWidth_[spareColumn_]))
            spareColumn_ = c;
    }
    // Columns the operator sized keep his width.
    for (int c = 0; c < n; ++c)
        if (!userSized_[c]) resizeColumn(c, fittedWidth_[c]);
    spreadSpareWidth();
}

// Gives the spare column the viewport width left over by the other visible columns, but never less
// than its fitted width. For example, with a viewport of 800, other columns of 500 and a fitted
// width of 200, it gets 300; with other columns of 700, it stays at 200.
void DataGrid::spreadSpareWidth() {
    if (spareColumn_ < 0 || spareColumn_ >= fittedWidth_.size() || userSized_.value(spareColumn_)) return;
    int others = 0;
    for (int c = 0; c < header_->count(); ++c)
        if (c != spareColumn_ && !header_->isSectionHidden(c)) others += header_->sectionSize(c);
    resizeColumn(spareColumn_, std::max(fittedWidth_[spareColumn_], view_->viewport()->width() - others));
}

void DataGrid::resizeColumn(int column, int width) {
    // The previous flag is restored, so a resize made while another one is running leaves sizing_
    // set.
    const bool wasSizing = sizing_;
    sizing_ = true;
    view_->setColumnWidth(column, width);
    sizing_ = wasSizing;
}

void DataGrid::layOutGroupRows() {
    // Group rows span every column; a list with no grouping has no group rows and is skipped.
    if (model_->groupColumn() < 0) return;
    for (int r = 0; r < model_->rowCount(); ++r)
        view_->setFirstColumnSpanned(r, {}, model_->isGroupRow(model_->index(r, 0)));
    // Rebuilt rows come back open, as the grouping first showed them.
    view_->expandAll();
}

void DataGrid::setOptions(const GridOptions& options) {
    // Kept for onHeaderClicked and eventFilter, which read the sorting and insert-delete choices.
    options_ = options;
    model_->setEditable(options.editable);
    delegate_->setStriped(options.striped);
    panel_->setVisible(options.groupPanel);
    header_->setDraggableToGroup(options.groupPanel);
    header_->setSortIndicatorShown(options.sorting);
    header_->setSectionsClickable(true);  // the tree view turns clicks off with its own sorting
    view_->setEditTriggers(options.editable ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                                  QAbstractItemView::AnyKeyPressed
                                            : QAbstractItemView::NoEditTriggers);
}

// Returns the first column whose field name matches, ignoring case, or -1; sortBy and groupBy then
// do nothing.
int DataGrid::columnOf(const QString& fieldName) const {
    const auto& columns = model_->gridColumns();
    for (int c = 0; c < columns.size(); ++c)
        if (columns[c].fieldName.compare(fieldName, Qt::CaseInsensitive) == 0) return c;
    return -1;
}

void DataGrid::sortBy(const QString& fieldName, Qt::SortOrder order) {
    const int column = columnOf(fieldName);
    if (column < 0) return;
    model_->sortByColumn(column, order);
    header_->setSortIndicator(column, order);
}

void DataGrid::groupBy(const QString& fieldName) {
    const int column = columnOf(fieldName);
    if (column < 0) return;
    model_->groupByColumn(column);
    panel_->showGroup(model_->gridColumns()[column].caption);
}

void DataGrid::ungroup() {
    model_->ungroup();
    panel_->showGroup({});
}

void DataGrid::onHeaderClicked(int section) {
    if (!options_.sorting) return;
    // A second click on the column sorted ascending sorts it descending; any other click sorts
    // ascending.
    const Qt::SortOrder order = model_->sortColumn() == section && model_->sortOrder() == Qt::AscendingOrder
                                    ? Qt::DescendingOrder
                                    : Qt::AscendingOrder;
    model_->sortByColumn(section, order);
    header_->setSortIndicator(section, order);
}

void DataGrid::clickRow(const QModelIndex& index) {
    view_->setCurrentIndex(index);
    Q_EMIT rowClicked();
}

QStyleOptionViewItem DataGrid::cellStyle(const QModelIndex& index) const {
    const bool selected = view_->selectionModel()->isRowSelected(index.row(), index.parent());
    return delegate_->cellStyle(index, selected);
}

void DataGrid::followQuery(int row) {
    if (syncing_) return;
    // Set while the view is being moved, so the currentChanged signal this causes does not move
    // the query back.
    syncing_ = true;
    // The view keeps its current column; with no current index the column is -1, so 0 is used
    // instead.
    const QModelIndex index = model_->indexOfSourceRow(row, std::max(0, view_->currentIndex().column()));
    if (index.isValid()) {
        if (index.parent().isValid()) view_->expand(index.parent());
        view_->selectionModel()->setCurrentIndex(index,
                                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        view_->scrollTo(index);
    } else {
        // A row the model does not show leaves nothing selected.
        view_->selectionModel()->clearSelection();
    }
    syncing_ = false;
}

void DataGrid::onCurrentChanged(const QModelIndex& current) {
    // The view moves its current row by itself while rows are removed or reset; only the query decides then.
    if (syncing_ || model_->changingRows()) return;
    const int row = model_->sourceRow(current);
    // A row with no query row behind it moves nothing.
    if (row < 0) return;
    db::Query* query = model_->query();
    guarded([&] { query->moveTo(row); });
    // A move refused by the before-post check leaves the focus on the row being changed.
    if (query->currentRow() != row) followQuery(query->currentRow());
}

bool DataGrid::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        db::Query* query = model_->query();
        // Insert with no modifier adds a row, Ctrl+Delete asks before removing one, and Enter
        // posts a change made in the cells. Each key is taken here so the view does not also act
        // on it.
        if (options_.insertDelete && key->key() == Qt::Key_Insert && key->modifiers() == Qt::NoModifier) {
            guarded([&] { query->append(); });
            return true;
        }
        if (options_.insertDelete && key->key() == Qt::Key_Delete && (key->modifiers() & Qt::ControlModifier)) {
            guarded([&] {
                // An inactive query, or an empty one with no row being edited, has nothing to
                // remove.
                if (!query->isActive() || (query->isEmpty() && !query->isEditing())) return;
                if (MyMessageBox(mkConfirm, QStringLiteral("Delete record?"), DefaultButton::Cancel)) query->remove();
            });
            return true;
        }
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && query->isEditing() &&
            model_->hasGridEdit()) {
            guarded([&] { query->post(); });
            return true;
        }
    }
    // A change in viewport size changes the room left for the spare column.
    if (watched == view_->viewport() && event->type() == QEvent::Resize) spreadSpareWidth();
    if (watched == view_ && event->type() == QEvent::FocusOut) {
        // Leaving the grid drops a change made in its cells that was not saved.
        QWidget* next = QApplication::focusWidget();
        // Focus moving to the view itself or to a widget inside it, such as a cell editor, does
        // not count as leaving.
        const bool inside = next && (next == view_ || view_->isAncestorOf(next));
        db::Query* query = model_->query();
        if (!inside && model_->hasGridEdit() && query->isEditing()) {
            model_->clearGridEdit();
            guarded([&] { query->cancel(); });
        }
    }
    return QFrame::eventFilter(watched, event);
}

}  // namespace ui
