/*
 * Computes the order in which a grid shows a query's rows without moving the rows themselves.
 * arrange stable-sorts row numbers by one column's cells, then, given a group column, re-sorts
 * that order by the group cells and cuts it into groups wherever the shown text changes.
 * locateRows then builds position_, the reverse index from query row to (group, position), which
 * positionOf reads and rowAt mirrors. appendRow and removeRow patch an ungrouped arrangement in
 * place so that a new or deleted row does not force a full re-sort.
 */
#include "ui/RowArrangement.h"

#include <algorithm>
#include <numeric>

namespace ui {

namespace {
bool numericKind(db::FieldKind kind) {
    return kind == db::FieldKind::Integer || kind == db::FieldKind::AutoNumber || kind == db::FieldKind::Money ||
           kind == db::FieldKind::Float || kind == db::FieldKind::Boolean;
}
}  // namespace

// An invalid (null) cell sorts before any valid one, and two nulls are equal. Numbers compare by
// value as doubles. Text returns the sign of a case-insensitive compare, not only -1 or 1.
int RowArrangement::compare(const QVariant& a, const QVariant& b, db::FieldKind kind) {
    if (!a.isValid() || !b.isValid()) {
        if (a.isValid() == b.isValid()) return 0;
        return a.isValid() ? 1 : -1;
    }
    if (numericKind(kind)) {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    return a.toString().compare(b.toString(), Qt::CaseInsensitive);
}

void RowArrangement::arrange(int rowCount, const ColumnCells* sortBy, Qt::SortOrder order, const ColumnCells* groupBy) {
    // A negative row count is treated as zero. The order starts as the identity 0..n-1, so with no
    // sort column the query's own order is kept.
    const int n = std::max(0, rowCount);
    order_.resize(size_t(n));
    std::iota(order_.begin(), order_.end(), 0);
    // A column must have a cell for every row; one that does not is not used.
    if (sortBy && int(sortBy->values.size()) < n) sortBy = nullptr;
    if (groupBy && int(groupBy->values.size()) < n) groupBy = nullptr;
    if (sortBy) {
        const bool descending = order == Qt::DescendingOrder;
        const std::vector<QVariant>& keys = sortBy->values;
        const db::FieldKind kind = sortBy->kind;
        std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
            const int c = compare(keys[size_t(a)], keys[size_t(b)], kind);
            // Descending reverses the comparison itself instead of reversing the result, so equal
            // rows still keep the query's order. Example: values [3,1,2] descending give [0,2,1].
            return descending ? c > 0 : c < 0;
        });
    }
    groups_.clear();
    if (groupBy) {
        const std::vector<QVariant>& keys = groupBy->values;
        const db::FieldKind kind = groupBy->kind;
        // The second sort starts from the already sorted order and is stable, so rows inside each
        // group stay in the chosen sort order.
        std::vector<int> byKey = order_;
        std::stable_sort(byKey.begin(), byKey.end(),
                         [&](int a, int b) { return compare(keys[size_t(a)], keys[size_t(b)], kind) < 0; });
        for (int row : byKey) {
            const QString key = db::Query::toText(keys[size_t(row)], kind);
            // A group boundary is decided by the shown text, compared without letter case, rather
            // than by compare.
            if (groups_.empty() || groups_.back().key.compare(key, Qt::CaseInsensitive) != 0)
                groups_.push_back({key, {}});
            groups_.back().rows.push_back(row);
        }
    }
    locateRows(n);
}

void RowArrangement::locateRows(int rowCount) {
    // Every slot starts at (-1,-1), so a row missing from the order reads as not arranged.
    position_.assign(size_t(rowCount), {-1, -1});
    if (isGrouped()) {
        for (int g = 0; g < int(groups_.size()); ++g)
            for (int p = 0; p < int(groups_[size_t(g)].rows.size()); ++p)
                position_[size_t(groups_[size_t(g)].rows[size_t(p)])] = {g, p};
    } else {
        for (int p = 0; p < int(order_.size()); ++p) position_[size_t(order_[size_t(p)])] = {-1, p};
    }
}

int RowArrangement::rowAt(int group, int position) const {
    if (position < 0) return -1;
    if (group < 0) return position < int(order_.size()) ? order_[size_t(position)] : -1;
    if (group >= int(groups_.size())) return -1;
    const std::vector<int>& rows = groups_[size_t(group)].rows;
    return position < int(rows.size()) ? rows[size_t(position)] : -1;
}

std::pair<int, int> RowArrangement::positionOf(int row) const {
    if (row < 0 || row >= int(position_.size())) return {-1, -1};
    return position_[size_t(row)];
}

bool RowArrangement::belongsTo(int group, const QString& shownValue) const {
    if (group < 0 || group >= int(groups_.size())) return false;
    return groups_[size_t(group)].key.compare(shownValue, Qt::CaseInsensitive) == 0;
}

void RowArrangement::appendRow(int row) {
    order_.push_back(row);
    // The position table grows so that the appended row number can be addressed.
    if (row >= int(position_.size())) position_.resize(size_t(row) + 1, {-1, -1});
    position_[size_t(row)] = {-1, int(order_.size()) - 1};
}

void RowArrangement::removeRow(int row) {
    const int p = positionOf(row).second;
    if (p < 0) return;
    order_.erase(order_.begin() + p);
    // Query rows after the removed one have shifted down by one, so their numbers in the order are
    // lowered to match before the positions are rebuilt.
    for (int& r : order_)
        if (r > row) --r;
    locateRows(int(order_.size()));
}

}  // namespace ui
