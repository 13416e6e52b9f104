#pragma once

#include <QString>
#include <QVariant>
#include <utility>
#include <vector>

#include "db/Query.h"

namespace ui {

// The cells of one query column, read once for an arrangement rather than at every comparison.
struct ColumnCells {
    db::FieldKind kind = db::FieldKind::Text;
    std::vector<QVariant> values;  // by query row, as the query stores them
};

// The order in which a grid shows a query's rows: sorted by one column and, optionally, gathered into groups by
// another. Only the display is arranged; the query keeps its rows in its own order.
class RowArrangement {
public:
    struct Group {
        QString key;            // the value as shown; values that differ only in letter case share a group
        std::vector<int> rows;  // query rows, in display order
    };

    // Orders two cells of one column: nulls first, numbers (money and yes/no too) by value, text and dates (stored
    // as text, whose order is time order) by character code with letter case ignored.
    static int compare(const QVariant& a, const QVariant& b, db::FieldKind kind);

    // Arranges the query's rows. The sort is stable: rows with equal values keep the query's order. With a group
    // column the groups follow the ascending order of their values whatever the sort, and each keeps its rows in
    // the sorted order. Either column may be null.
    void arrange(int rowCount, const ColumnCells* sortBy, Qt::SortOrder order, const ColumnCells* groupBy);

    // Grouped when a group column was given and there are rows to group.
    bool isGrouped() const { return !groups_.empty(); }
    // The sorted query rows, by display position (ungrouped, the rows as shown).
    const std::vector<int>& order() const { return order_; }
    const std::vector<Group>& groups() const { return groups_; }
    // The query row shown at a position of a group, or at a top-level position for group -1; -1 when there is none.
    int rowAt(int group, int position) const;
    // Where a query row is shown: (its group, its position in the group), or (-1, position) when ungrouped;
    // (-1, -1) for a row that is not arranged.
    std::pair<int, int> positionOf(int row) const;
    // Whether a row whose value now shows as `shownValue` still belongs to the group.
    bool belongsTo(int group, const QString& shownValue) const;

    // Ungrouped only. A row appended to the query shows at the end, where it was added, until the next arrangement.
    void appendRow(int row);
    // Ungrouped only. The row left the query: the rows after it move up by one.
    void removeRow(int row);

private:
    void locateRows(int rowCount);

    std::vector<int> order_;
    std::vector<Group> groups_;
    std::vector<std::pair<int, int>> position_;  // by query row
};

}  // namespace ui
