/*
 * Shows a query's fetched rows as a two-level item model for a tree view. A RowArrangement maps
 * display positions to query rows: either one flat order or, when a group column is set, groups
 * each with a key and rows. rebuild recomputes that arrangement from the query, and it fetches
 * every row first when sorting or grouping. Top-level indexes carry internal id 0, and a group's
 * children carry the group's row plus one; sourceRow, index and parent rely on this. The query's
 * rowsAboutToChange and rowsChanged pair drives Qt's begin and end calls, so each begin in
 * onAboutToChange is closed by the matching branch of onChanged.
 */
#include "ui/GridModel.h"

#include <QFont>
#include <algorithm>

#include "common/Guard.h"

namespace ui {

namespace {
// Internal id of a top-level index. A child's id is its group's row plus one, so it is never 0.
constexpr quintptr kTopLevel = 0;
}  // namespace

GridModel::GridModel(db::Query* query, QObject* parent) : QAbstractItemModel(parent), query_(query) {
    connect(query_, &db::Query::rowsAboutToChange, this, &GridModel::onAboutToChange);
    connect(query_, &db::Query::rowsChanged, this, &GridModel::onChanged);
    rebuild();
}

void GridModel::setColumns(const QVector<GridColumn>& columns) {
    beginResetModel();
    // New columns clear the sort and the grouping, because those column numbers referred to the
    // old columns.
    columns_ = columns;
    sortColumn_ = -1;
    groupColumn_ = -1;
    rebuild();
    endResetModel();
}

void GridModel::resolveColumns() {
    queryColumn_.resize(columns_.size());
    // Gets -1 for a grid column whose field the query lacks. Later code shows such a column as
    // empty and does not sort or group by it.
    for (int c = 0; c < columns_.size(); ++c) queryColumn_[c] = query_->columnIndex(columns_[c].fieldName);
}

ColumnCells GridModel::cellsOf(int queryColumn) const {
    // Each cell is converted once, not at every comparison of the sort.
    ColumnCells cells;
    cells.kind = query_->columns()[queryColumn].kind;
    // Only fetched rows are read. rebuild fetches every row before calling this when it sorts or
    // groups.
    cells.values.resize(size_t(query_->fetchedCount()));
    for (int row = 0; row < int(cells.values.size()); ++row) cells.values[size_t(row)] = query_->cell(row, queryColumn);
    return cells;
}

void GridModel::rebuild() {
    resolveColumns();
    // No sort is done here when sortedByQuery says the query already returns rows in that order. A
    // sort or group column without a query field counts as none (-1).
    const int sc = sortColumn_ >= 0 && !sortedByQuery() ? queryColumn_.value(sortColumn_, -1) : -1;
    const int gc = groupColumn_ >= 0 ? queryColumn_.value(groupColumn_, -1) : -1;
    // A sort or a grouping arranges every row of the result.
    if (sc >= 0 || gc >= 0) {
        // rebuilding_ makes onChanged ignore the Fetch changes that fetchAll reports, since the
        // arrangement is rebuilt right after. The Done guard clears it even if fetchAll throws.
        rebuilding_ = true;
        struct Done {
            bool& flag;
            ~Done() { flag = false; }
        } done{rebuilding_};
        query_->fetchAll();
    }
    const ColumnCells sortCells = sc >= 0 ? cellsOf(sc) : ColumnCells{};
    const ColumnCells groupCells = gc >= 0 ? cellsOf(gc) : ColumnCells{};
    // A null pointer means no sort or no grouping, respectively.
    arrangement_.arrange(query_->fetchedCount(), sc >= 0 ? &sortCells : nullptr, sortOrder_,
                         gc >= 0 ? &groupCells : nullptr);
}

bool GridModel::sortedByQuery() const {
    // Only an ascending sort can match the query's own order. Field names are compared without
    // case, so sort field "Code" matches orderedBy "code".
    if (sortColumn_ < 0 || sortColumn_ >= columns_.size() || sortOrder_ != Qt::AscendingOrder) return false;
    const QString& order = query_->orderedBy();
    return !order.isEmpty() && columns_[sortColumn_].fieldName.compare(order, Qt::CaseInsensitive) == 0;
}

bool GridModel::canFetchMore(const QModelIndex& parent) const {
    // Only the ungrouped top level fetches more. A grouped model has already fetched every row
    // while rebuilding.
    return !parent.isValid() && !isGrouped() && query_->canFetchMore();
}

void GridModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent)) return;
    // The new rows arrive through the Fetch change that onChanged handles.
    guarded([&] { query_->fetchMore(); });
}

void GridModel::fetchAllRows() {
    if (query_->canFetchMore()) query_->fetchAll();
}

void GridModel::sortByColumn(int column, Qt::SortOrder order) {
    beginResetModel();
    // A column of -1 leaves the rows in fetch order.
    sortColumn_ = column;
    sortOrder_ = order;
    rebuild();
    endResetModel();
}

void GridModel::regroupRow(int row) {
    if (groupColumn_ < 0) return;
    // A row is regrouped only if its display text in the group column no longer fits its group.
    // For example, a row in group "A" whose field now reads "B" triggers a full reset and rebuild.
    const int g = arrangement_.positionOf(row).first;
    const int gc = queryColumn_.value(groupColumn_, -1);
    if (g < 0 || gc < 0 || arrangement_.belongsTo(g, query_->displayText(row, gc))) return;
    changingRows_ = true;  // the view's own moves during the reset are not the operator's
    beginResetModel();
    rebuild();
    endResetModel();
    changingRows_ = false;
}

void GridModel::groupByColumn(int column) {
    beginResetModel();
    groupColumn_ = column;
    // A column of -1 ungroups the rows.
    rebuild();
    endResetModel();
}

bool GridModel::isGroupRow(const QModelIndex& index) const {
    // Only top-level indexes of a grouped model are headings. Ungrouped, every top-level row is a
    // data row.
    return index.isValid() && index.internalId() == kTopLevel && isGrouped();
}

int GridModel::sourceRow(const QModelIndex& index) const {
    if (!index.isValid()) return -1;
    if (isGroupRow(index)) return -1;
    // Group -1 makes rowAt read the flat order.
    if (index.internalId() == kTopLevel) return arrangement_.rowAt(-1, index.row());
    return arrangement_.rowAt(int(index.internalId() - 1), index.row());
}

QModelIndex GridModel::indexOfSourceRow(int row, int column) const {
    // A grid without columns (a view not laid out yet) has no cell to point at.
    if (column < 0 || column >= columns_.size()) return {};
    const auto [g, p] = arrangement_.positionOf(row);
    // A row missing from the arrangement has no index.
    if (p < 0) return {};
    if (g < 0) return createIndex(p, column, kTopLevel);
    return createIndex(p, column, quintptr(g + 1));
}

QModelIndex GridModel::index(int row, int column, const QModelIndex& parent) const {
    if (row < 0 || column < 0 || column >= columns_.size()) return {};
    if (!parent.isValid()) {
        // Top-level rows are groups when grouped, and the flat order otherwise.
        const int count = isGrouped() ? int(arrangement_.groups().size()) : int(arrangement_.order().size());
        return row < count ? createIndex(row, column, kTopLevel) : QModelIndex();
    }
    // Only group headings have children. Any other parent, or a row past the group's size, gives
    // an invalid index.
    if (!isGroupRow(parent) || row >= int(arrangement_.groups()[size_t(parent.row())].rows.size())) return {};
    return createIndex(row, column, quintptr(parent.row() + 1));
}

QModelIndex GridModel::parent(const QModelIndex& child) const {
    if (!child.isValid() || child.internalId() == kTopLevel) return {};
    // The parent is the group heading in column 0, found from the child's id.
    return createIndex(int(child.internalId() - 1), 0, kTopLevel);
}

int GridModel::rowCount(const QModelIndex& parent) const {
    const std::vector<RowArrangement::Group>& groups = arrangement_.groups();
    if (!parent.isValid()) return isGrouped() ? int(groups.size()) : int(arrangement_.order().size());
    // Only column 0 of a heading has children, as a tree view expects.
    if (parent.column() != 0 || !isGroupRow(parent)) return 0;
    return int(groups[size_t(parent.row())].rows.size());
}

int GridModel::columnCount(const QModelIndex&) const {
    return columns_.size();
}

QString GridModel::cellText(int row, int gridColumn) const {
    const int qc = queryColumn_.value(gridColumn, -1);
    if (qc < 0) return {};
    return query_->displayText(row, qc);
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (isGroupRow(index)) {
        if (role == Qt::DisplayRole && index.column() == 0) {
            // The heading spans the whole row (DataGrid), so the caption, the value and the count show in full.
            const RowArrangement::Group& group = arrangement_.groups()[size_t(index.row())];
            // For caption "City", key "Paris" and 3 rows the heading reads "City : Paris (共3条)".
            // An empty key shows the placeholder in parentheses.
            const QString value = group.key.isEmpty() ? QStringLiteral("(空)") : group.key;
            return QStringLiteral("%1 : %2 (共%3条)").arg(columns_[groupColumn_].caption, value).arg(group.rows.size());
        }
        if (role == Qt::FontRole) {
            QFont font;
            font.setBold(true);
            return font;
        }
        return {};
    }
    const int row = sourceRow(index);
    if (row < 0) return {};
    const GridColumn& column = columns_[index.column()];
    if (column.kind == ColumnKind::Check) {
        // A check column reads its own isChecked callback when it has one, and otherwise the query
        // field as a boolean. It gives only the tick, never text.
        if (role == Qt::CheckStateRole && column.isChecked) return column.isChecked(row) ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::CheckStateRole) {
            const int qc = queryColumn_.value(index.column(), -1);
            // A missing field reads as unchecked.
            return qc >= 0 && query_->cell(row, qc).toBool() ? Qt::Checked : Qt::Unchecked;
        }
        return {};
    }
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return cellText(row, index.column());
        case Qt::TextAlignmentRole:
            return int((isRightAligned(index.column()) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        default:
            return {};
    }
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    const int row = sourceRow(index);
    const int qc = queryColumn_.value(index.column(), -1);
    if (row < 0 || qc < 0) return false;
    bool done = false;
    guarded([&] {
        // The query moves to the row first. If its current row differs afterwards, nothing is
        // written and false is returned.
        query_->moveTo(row);
        if (query_->currentRow() != row) return;
        const GridColumn& column = columns_[index.column()];
        if (role == Qt::CheckStateRole && column.setChecked) {
            // A column's own setChecked writes through its callback, never through the query, and
            // only when the grid is editable and the column is not read-only.
            if (column.readOnly || !editable_) return;
            column.setChecked(row, value.toInt() == Qt::Checked);
            Q_EMIT dataChanged(index, index);
            done = true;
            return;
        }
        const db::FieldKind kind = query_->columns()[qc].kind;
        if (role == Qt::CheckStateRole) {
            const bool checked = value.toInt() == Qt::Checked;
            // An unchanged tick is not written, unless the cell holds no value.
            if (query_->cell(row, qc).toBool() == checked && query_->cell(row, qc).isValid()) return;
            query_->edit();
            query_->field(qc).setBoolean(checked);
        } else if (role == Qt::EditRole) {
            const QString text = value.toString();
            // Text equal to what is shown is not written, so opening and closing an editor starts
            // no edit.
            if (text == query_->displayText(row, qc)) return;
            query_->edit();
            if (kind == db::FieldKind::Boolean)
                query_->field(qc).setBoolean(text == u"是" || text.compare(u"true", Qt::CaseInsensitive) == 0);
            else
                query_->field(qc).setString(text);
        } else {
            return;
        }
        // gridEdit_ marks an edit started from the grid. It is cleared on a reset, or when the
        // current row's update arrives outside edit state.
        gridEdit_ = true;
        done = true;
    });
    return done;
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columns_.size()) return {};
    if (role == Qt::DisplayRole) return columns_[section].caption;
    if (role == Qt::TextAlignmentRole)
        return int((isRightAligned(section) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    return {};
}

void GridModel::checksChanged() {
    const int columns = columnCount();
    const int top = rowCount();
    // A grid without columns or rows has no range to report.
    if (columns == 0 || top == 0) return;
    // Reports the tick role for every top-level cell, then for each group's children. Ungrouped,
    // data rows have no children, so only the first range is sent.
    Q_EMIT dataChanged(index(0, 0), index(top - 1, columns - 1), {Qt::CheckStateRole});
    for (int g = 0; g < top; ++g) {
        const QModelIndex group = index(g, 0);
        const int children = rowCount(group);
        if (children > 0)
            Q_EMIT dataChanged(index(0, 0, group), index(children - 1, columns - 1, group), {Qt::CheckStateRole});
    }
}

bool GridModel::isRightAligned(int column) const {
    if (column < 0 || column >= columns_.size()) return false;
    const ColumnKind kind = columns_[column].kind;
    if (kind == ColumnKind::Number || kind == ColumnKind::Currency) return true;
    // Column kinds other than Number, Currency and Text are left-aligned.
    if (kind != ColumnKind::Text) return false;
    // A text column over a number field (a sheet number, a computed sum) lines its digits up like a number column.
    const int qc = queryColumn_.value(column, -1);
    if (qc < 0 || qc >= query_->columns().size()) return false;
    const db::FieldKind field = query_->columns()[qc].kind;
    return field == db::FieldKind::Integer || field == db::FieldKind::AutoNumber || field == db::FieldKind::Money ||
           field == db::FieldKind::Float;
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Group headings can be selected but are neither editable nor checkable.
    if (isGroupRow(index)) return f;
    const GridColumn& column = columns_[index.column()];
    // A check column with its own setChecked is checkable even over a read-only query, because it
    // does not write through the query.
    if (editable_ && !column.readOnly && column.kind == ColumnKind::Check && column.setChecked &&
        queryColumn_.value(index.column(), -1) >= 0)
        return f | Qt::ItemIsUserCheckable;
    if (editable_ && !column.readOnly && !query_->isReadOnly() && queryColumn_.value(index.column(), -1) >= 0) {
        if (column.kind == ColumnKind::Check)
            f |= Qt::ItemIsUserCheckable;
        else
            f |= Qt::ItemIsEditable;
    }
    return f;
}

void GridModel::onAboutToChange(db::RowChange change, int row) {
    // changingRows_ is set for every change except Update, and onChanged clears it when it
    // finishes.
    changingRows_ = change != db::RowChange::Update;
    switch (change) {
        case db::RowChange::Reset:
            beginResetModel();
            break;
        case db::RowChange::Insert:
            // Grouped, an inserted or removed row can land in any group, so the model resets.
            // Ungrouped, a new row goes at the end of the flat order.
            if (groupColumn_ >= 0)
                beginResetModel();
            else
                beginInsertRows({}, int(arrangement_.order().size()), int(arrangement_.order().size()));
            break;
        case db::RowChange::Remove: {
            if (groupColumn_ >= 0) {
                beginResetModel();
            } else {
                const int p = arrangement_.positionOf(row).second;
                // A removed row that is not shown opens no removal. onChanged makes the same
                // check, so begin and end calls stay paired.
                if (p >= 0) beginRemoveRows({}, p, p);
            }
            break;
        }
        case db::RowChange::Update:
        // Fetch needs no begin call here, because onChanged opens its own insertion or reset.
        case db::RowChange::Fetch:
            break;
    }
}

void GridModel::onChanged(db::RowChange change, int row) {
    switch (change) {
        case db::RowChange::Reset:
            gridEdit_ = false;
            rebuild();
            endResetModel();
            break;
        case db::RowChange::Insert:
            if (groupColumn_ >= 0) {
                rebuild();
                endResetModel();
            } else {
                // A new row shows at the end, where it was appended, until the next sort.
                arrangement_.appendRow(row);
                endInsertRows();
            }
            break;
        case db::RowChange::Remove:
            if (groupColumn_ >= 0) {
                rebuild();
                endResetModel();
            } else {
                if (arrangement_.positionOf(row).second < 0) break;
                arrangement_.removeRow(row);
                endRemoveRows();
            }
            break;
        case db::RowChange::Fetch: {
            // Rows fetched during rebuild are arranged by that rebuild.
            if (rebuilding_) break;
            // row is the first new query row. For example, 50 shown and 75 fetched gives 25 new
            // rows inserted at positions 50 to 74.
            const int added = query_->fetchedCount() - row;
            if (added <= 0) break;
            // When grouped or sorted here, new rows may belong anywhere, so the whole arrangement
            // is rebuilt, and the rebuild fetches every remaining row.
            if (isGrouped() || (sortColumn_ >= 0 && !sortedByQuery())) {
                beginResetModel();
                rebuild();
                endResetModel();
                break;
            }
            fetchingRows_ = true;
            const int shown = int(arrangement_.order().size());
            beginInsertRows({}, shown, shown + added - 1);
            for (int r = row; r < row + added; ++r) arrangement_.appendRow(r);
            endInsertRows();
            fetchingRows_ = false;
            break;
        }
        case db::RowChange::Update: {
            // An update of the current row while the query is not editing clears the grid-edit
            // mark.
            if (row == query_->currentRow() && !query_->isEditing()) gridEdit_ = false;
            const QModelIndex first = indexOfSourceRow(row, 0);
            // The whole shown row is reported. A row that is not shown gives invalid indexes and
            // no signal.
            const QModelIndex last = indexOfSourceRow(row, std::max(0, int(columns_.size()) - 1));
            if (first.isValid()) Q_EMIT dataChanged(first, last);
            break;
        }
    }
    changingRows_ = false;
}

}  // namespace ui
