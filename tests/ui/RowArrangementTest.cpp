/*
 * Tests how RowArrangement maps the query's rows to the positions a grid shows them at, either as
 * one flat order or as groups keyed by one column. Each case builds a column of cells, calls
 * arrange with an optional sort column, a direction and an optional group column, and compares the
 * resulting order or groups with the expected query rows. After every arrangement,
 * expectPositionsAgree checks that rowAt and positionOf are inverse lookups. The last tests cover
 * an empty arrangement, group membership of a changed value, and keeping the order in step when
 * rows are appended or removed.
 */
#include <gtest/gtest.h>

#include <QString>
#include <QVariant>
#include <initializer_list>
#include <utility>
#include <vector>

#include "db/Money.h"
#include "ui/RowArrangement.h"

using db::FieldKind;
using ui::ColumnCells;
using ui::RowArrangement;

namespace {

// The one empty cell shared by all cases; the sort cases show it goes before every value ascending
// and after every value descending.
const QVariant null;

// Cells as the query stores them: money in units, dates as text, yes/no as numbers.
QVariant yuan(double amount) {
    // Money is compared as an integer count of units, so the order follows the amount and not its
    // text.
    return qlonglong(db::Money::fromDouble(amount).units());
}
QVariant text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Index i of the values is the cell of query row i, so the expected lists below are query row
// numbers.
ColumnCells cells(FieldKind kind, std::vector<QVariant> values) {
    return {kind, std::move(values)};
}

// Every row is found where the arrangement shows it, and shown only there.
void expectPositionsAgree(const RowArrangement& arrangement, int rowCount) {
    // Counts how often each query row is reached; a missing row stays at 0 and a row shown twice
    // reaches 2, and the last loop fails both.
    std::vector<int> seen(size_t(rowCount), 0);
    // Grouped positions are (group, place in group); a flat order uses -1 as its group on both
    // lookups.
    if (arrangement.isGrouped()) {
        for (int g = 0; g < int(arrangement.groups().size()); ++g)
            for (int p = 0; p < int(arrangement.groups()[size_t(g)].rows.size()); ++p) {
                const int row = arrangement.rowAt(g, p);
                // ASSERT returns from the helper on a -1, so seen is never indexed with it.
                ASSERT_GE(row, 0);
                ++seen[size_t(row)];
                EXPECT_EQ(arrangement.positionOf(row), std::make_pair(g, p)) << row;
            }
    } else {
        for (int p = 0; p < int(arrangement.order().size()); ++p) {
            const int row = arrangement.rowAt(-1, p);
            ASSERT_GE(row, 0);
            ++seen[size_t(row)];
            EXPECT_EQ(arrangement.positionOf(row), std::make_pair(-1, p)) << row;
        }
    }
    for (int row = 0; row < rowCount; ++row) EXPECT_EQ(seen[size_t(row)], 1) << row;
}

struct SortCase {
    const char* name;
    ColumnCells column;
    std::vector<int> ascending;   // query rows in the order shown
    std::vector<int> descending;  // likewise
};

// For {3, null, 1, 2} going up: null (row 1), 1 (row 2), 2 (row 3), 3 (row 0) gives {1, 2, 3, 0}.
// Descending is not a plain reverse: in {5, 5, 1, 5, 1} the tied rows keep the query's order both
// ways, giving {0, 1, 3, 2, 4}.
TEST(RowArrangementTest, SortsEachKindOfColumn) {
    const SortCase cases[] = {
        {"numbers, a null first going up and last going down",
         cells(FieldKind::Integer, {3, null, 1, 2}),
         {1, 2, 3, 0},
         {0, 3, 2, 1}},
        {"money by amount, not by its text",
         cells(FieldKind::Money, {yuan(10), yuan(2.5), null, yuan(3), yuan(-0.5)}),
         {2, 4, 1, 3, 0},
         {0, 3, 1, 4, 2}},
        {"dates and times in time order",
         cells(FieldKind::Date,
               {text("2004-12-01 00:00:00"), text("2004-05-01 10:30:00"), text("2004-05-01 00:00:00"), null}),
         {3, 2, 1, 0},
         {0, 1, 2, 3}},
        {"yes/no", cells(FieldKind::Boolean, {true, false, null}), {2, 1, 0}, {0, 1, 2}},
        {"text with letter case ignored", cells(FieldKind::Text, {"b", "A", "a", "B"}), {1, 2, 0, 3}, {0, 3, 1, 2}},
        {"Chinese text by character code, digits as text",
         cells(FieldKind::Text, {text("甲"), text("乙"), text("影片10"), text("影片2"), text("DVD光盘")}),
         {4, 1, 2, 3, 0},
         {0, 3, 2, 1, 4}},
        {"equal values keep the query's order both ways",
         cells(FieldKind::Integer, {5, 5, 1, 5, 1}),
         {2, 4, 0, 1, 3},
         {0, 1, 3, 2, 4}},
        {"equal texts in another case keep the query's order",
         cells(FieldKind::Text, {text("光盘"), "x", "X", text("光盘")}),
         {1, 2, 0, 3},
         {0, 3, 1, 2}},
    };
    for (const SortCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int n = int(c.column.values.size());
        RowArrangement arrangement;
        // A null group column leaves the arrangement flat.
        arrangement.arrange(n, &c.column, Qt::AscendingOrder, nullptr);
        EXPECT_EQ(arrangement.order(), c.ascending);
        EXPECT_FALSE(arrangement.isGrouped());
        expectPositionsAgree(arrangement, n);
        // The same object is arranged again, so the second call must replace the earlier order.
        arrangement.arrange(n, &c.column, Qt::DescendingOrder, nullptr);
        EXPECT_EQ(arrangement.order(), c.descending);
        expectPositionsAgree(arrangement, n);
    }
}

// With no sort column the direction is ignored; 4 rows show as 0 to 3 even when descending.
TEST(RowArrangementTest, WithoutASortColumnTheQueryOrderIsShown) {
    RowArrangement arrangement;
    arrangement.arrange(4, nullptr, Qt::DescendingOrder, nullptr);
    EXPECT_EQ(arrangement.order(), (std::vector<int>{0, 1, 2, 3}));
    arrangement.arrange(0, nullptr, Qt::AscendingOrder, nullptr);
    EXPECT_TRUE(arrangement.order().empty());
    // A place or row that is not shown answers -1, or (-1, -1) for positionOf.
    EXPECT_EQ(arrangement.rowAt(-1, 0), -1);
    EXPECT_EQ(arrangement.positionOf(0), std::make_pair(-1, -1));
}

struct GroupCase {
    const char* name;
    ColumnCells groupBy;
    std::vector<std::pair<QString, std::vector<int>>> groups;  // key as shown, query rows in the order shown
    // An empty sortBy is passed as a null pointer when the case is arranged.
    ColumnCells sortBy = {};                                   // no sort when it has no cells
    Qt::SortOrder order = Qt::AscendingOrder;
};

// Groups always run in ascending order of their key; the sort direction applies only to the rows
// inside each group.
TEST(RowArrangementTest, GroupsByOneColumn) {
    const auto yes = text("是"), no = text("否");
    const GroupCase cases[] = {
        {"yes/no texts, groups in order of their values, rows in the query's order",
         cells(FieldKind::Text, {yes, no, yes, no, no}),
         {{QStringLiteral("否"), {1, 3, 4}}, {QStringLiteral("是"), {0, 2}}}},
        {"the rows of each group keep the sort; the groups stay ascending",
         cells(FieldKind::Text, {yes, no, yes, no, no}),
         {{QStringLiteral("否"), {4, 3, 1}}, {QStringLiteral("是"), {2, 0}}},
         cells(FieldKind::Integer, {1, 2, 3, 4, 5}),
         Qt::DescendingOrder},
        {"a null and an empty text share one group; letter case does not split a group",
         cells(FieldKind::Text, {"a", null, "A", "", "b"}),
         {{QString(), {1, 3}}, {QStringLiteral("a"), {0, 2}}, {QStringLiteral("b"), {4}}}},
        {"money, keyed as shown and ordered by amount",
         cells(FieldKind::Money, {yuan(2.5), yuan(10), yuan(2.5), yuan(0)}),
         {{QStringLiteral("0"), {3}}, {QStringLiteral("2.5"), {0, 2}}, {QStringLiteral("10"), {1}}}},
        {"days, shown without the midnight time",
         cells(FieldKind::Date,
               {text("2004-05-02 00:00:00"), text("2004-05-01 00:00:00"), text("2004-05-02 00:00:00")}),
         {{QStringLiteral("2004-05-01"), {1}}, {QStringLiteral("2004-05-02"), {0, 2}}}},
        {"Chinese names sorted inside their group",
         cells(FieldKind::Text, {text("DVD"), text("VCD"), text("DVD"), text("VCD")}),
         {{QStringLiteral("DVD"), {2, 0}}, {QStringLiteral("VCD"), {3, 1}}},
         cells(FieldKind::Text, {text("乙"), text("乙"), text("丁"), text("丙")})},
    };
    for (const GroupCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int n = int(c.groupBy.values.size());
        RowArrangement arrangement;
        // Only a case that gives sort cells sorts; otherwise each group keeps the query's order.
        arrangement.arrange(n, c.sortBy.values.empty() ? nullptr : &c.sortBy, c.order, &c.groupBy);
        ASSERT_TRUE(arrangement.isGrouped());
        ASSERT_EQ(arrangement.groups().size(), c.groups.size());
        for (size_t g = 0; g < c.groups.size(); ++g) {
            EXPECT_EQ(arrangement.groups()[g].key, c.groups[g].first) << g;
            EXPECT_EQ(arrangement.groups()[g].rows, c.groups[g].second) << g;
        }
        expectPositionsAgree(arrangement, n);
    }
}

// A group column with no rows yields no groups, and isGrouped is false rather than true with zero
// groups.
TEST(RowArrangementTest, NoRowsMeansNoGroups) {
    RowArrangement arrangement;
    const ColumnCells empty = cells(FieldKind::Text, {});
    arrangement.arrange(0, nullptr, Qt::AscendingOrder, &empty);
    EXPECT_FALSE(arrangement.isGrouped());
    EXPECT_EQ(arrangement.rowAt(0, 0), -1);
}

// belongsTo matches a value against the group's key ignoring letter case, so "DVD" still belongs
// with "dvd"; a group number past the end answers false.
TEST(RowArrangementTest, ASavedValueStillBelongsToItsGroupIgnoringLetterCase) {
    RowArrangement arrangement;
    const ColumnCells kinds = cells(FieldKind::Text, {"dvd", "vcd"});
    arrangement.arrange(2, nullptr, Qt::AscendingOrder, &kinds);
    const int group = arrangement.positionOf(0).first;
    EXPECT_TRUE(arrangement.belongsTo(group, QStringLiteral("DVD")));
    EXPECT_FALSE(arrangement.belongsTo(group, QStringLiteral("VCD")));
    EXPECT_FALSE(arrangement.belongsTo(5, QStringLiteral("dvd")));
}

TEST(RowArrangementTest, AnAppendedRowShowsLastAndARemovedRowClosesTheGap) {
    RowArrangement arrangement;
    const ColumnCells counts = cells(FieldKind::Integer, {1, 3, 2, 4});
    // Descending over {1, 3, 2, 4} shows the values 4, 3, 2, 1, which are query rows 3, 1, 2, 0.
    arrangement.arrange(4, &counts, Qt::DescendingOrder, nullptr);
    ASSERT_EQ(arrangement.order(), (std::vector<int>{3, 1, 2, 0}));

    arrangement.appendRow(4);  // not sorted in until the rows are arranged again
    EXPECT_EQ(arrangement.order(), (std::vector<int>{3, 1, 2, 0, 4}));
    expectPositionsAgree(arrangement, 5);

    arrangement.removeRow(1);  // the query's rows 2, 3 and 4 become 1, 2 and 3
    // Row 1 leaves {3, 1, 2, 0, 4} as {3, 2, 0, 4}; every number above 1 then drops by one, giving
    // {2, 1, 0, 3}.
    EXPECT_EQ(arrangement.order(), (std::vector<int>{2, 1, 0, 3}));
    expectPositionsAgree(arrangement, 4);
    // The query now has only 4 rows, so 4 no longer has a position.
    EXPECT_EQ(arrangement.positionOf(4), std::make_pair(-1, -1));

    arrangement.removeRow(9);  // a row that is not shown changes nothing
    EXPECT_EQ(arrangement.order(), (std::vector<int>{2, 1, 0, 3}));
}

}  // namespace
