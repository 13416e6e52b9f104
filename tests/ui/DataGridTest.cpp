/*
 * Tests ui::DataGrid over query Q on five TCdResource titles. It covers row stripes and their
 * painting, grouping by the series column with headings and per-group stripes, column fitting and
 * widths the operator dragged, and grouping by drag and drop. It also covers display-only sorting,
 * keeping the focused row and the query's current row in step, in-place edits, insert and
 * confirmed delete, and bound boxes. ModelCheck watches the model through a long series of query
 * changes. The fixture owns the query and the grid through raw pointers.
 */
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <functional>

#include "ModelCheck.h"
#include "common/MyMessageBox.h"
#include "db/Errors.h"
#include "db/Query.h"
#include "support/Fixture.h"
#include "ui/DataGrid.h"
#include "ui/DbControls.h"
#include "ui/TGridFatherFm.h"

using testing_support::AppTest;
using ui::DataGrid;

namespace {

// Five titles: two series and three single titles, listed in insertion order.
class DataGridTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // Three titles are 否 and two are 是, so grouping by the series column gives groups of three
        // and two. The names 甲 to 戊 follow CountId A1 to A5.
        const char* rows[][3] = {
            {"A1", "甲", "否"}, {"A2", "乙", "是"}, {"A3", "丙", "否"}, {"A4", "丁", "是"}, {"A5", "戊", "否"}};
        for (auto& r : rows)
            exec(
                QStringLiteral("insert into TCdResource (CountId, CdName, SitComYesOrNo, stock) values (%1, %2, %3, 1)")
                    .arg(jet::quoted(r[0]), jet::quoted(QString::fromUtf8(r[1])),
                         jet::quoted(QString::fromUtf8(r[2]))));
        query = new db::Query(nullptr, QStringLiteral("Q"));
        grid = new DataGrid(query, QStringLiteral("GridMain"));
        grid->setColumns({{QStringLiteral("光盘编号"), QStringLiteral("CountId")},
                          {QStringLiteral("光盘名称"), QStringLiteral("CdName")},
                          {QStringLiteral("当前库存"), QStringLiteral("stock"), ui::ColumnKind::Number},
                          {QStringLiteral("连续剧"), QStringLiteral("SitComYesOrNo")}});
        ui::GridOptions options;
        // The chained assignment turns on editing, insert/delete, sorting and the group panel
        // together.
        options.editable = options.insertDelete = options.sorting = options.groupPanel = true;
        grid->setOptions(options);
        query->reopen(QStringLiteral("select * from TCdResource"));
        grid->resize(600, 300);
    }
    void TearDown() override {
        // The grid is deleted before the query it reads from.
        delete grid;
        delete query;
        AppTest::TearDown();
    }
    QColor background(const QModelIndex& index) const {
        const QBrush brush = grid->cellStyle(index).backgroundBrush;
        // A cell with no brush gives an invalid QColor, which the tests read as a cell left to the
        // highlight or to a heading's own colour.
        return brush.style() == Qt::NoBrush ? QColor() : brush.color();
    }
    // At the top level this is a data row when ungrouped, or a group heading when grouped.
    QModelIndex top(int row, int column = 0) const { return grid->model()->index(row, column); }
    QStringList shownNames() const {
        QStringList names;
        for (int r = 0; r < grid->model()->rowCount(); ++r) names << top(r, 1).data().toString();
        return names;
    }

    db::Query* query = nullptr;
    DataGrid* grid = nullptr;
};

TEST_F(DataGridTest, StripesRowsAndLeavesTheSelectedRowToTheHighlight) {
    const QColor even(224, 231, 208), odd(239, 239, 223);
    // The selection is cleared first, because a selected row shows no stripe.
    grid->view()->selectionModel()->clearSelection();
    // Rows with an even index get the first colour: rows 0, 2 and 4 are even, rows 1 and 3 are
    // odd.
    for (int r = 0; r < 5; ++r) EXPECT_EQ(background(top(r)), r % 2 ? odd : even) << r;
    // Clicking row 1 selects it, so only its background turns invalid while the other rows keep
    // their stripes.
    grid->clickRow(top(1));
    EXPECT_FALSE(background(top(1)).isValid());
    for (int r : {0, 2, 3, 4}) EXPECT_EQ(background(top(r)), r % 2 ? odd : even) << r;
}

TEST_F(DataGridTest, PaintsTheStripesOnScreen) {
    grid->show();
    grid->view()->selectionModel()->clearSelection();
    QApplication::processEvents();
    // The viewport is grabbed after processEvents has painted it. Each pixel is sampled near the
    // right edge of a name cell, away from its left-aligned text.
    const QImage image = grid->view()->viewport()->grab().toImage();
    const QRect second = grid->view()->visualRect(top(2, 1));
    const QRect third = grid->view()->visualRect(top(3, 1));
    // Row 2 is even and row 3 is odd, so their pixels show the two stripe colours.
    EXPECT_EQ(QColor(image.pixel(second.right() - 2, second.center().y())), QColor(224, 231, 208));
    EXPECT_EQ(QColor(image.pixel(third.right() - 2, third.center().y())), QColor(239, 239, 223));
}

TEST_F(DataGridTest, GroupedRowsAreStripedWithinTheirGroupAndHeadingsKeepTheirColour) {
    grid->groupBy(QStringLiteral("SitComYesOrNo"));
    // Two distinct series values give two top-level heading rows, with 否 first.
    ASSERT_EQ(grid->model()->rowCount(), 2);
    const QModelIndex no = top(0), yes = top(1);
    EXPECT_TRUE(grid->model()->isGroupRow(no));
    EXPECT_TRUE(no.data().toString().contains(QStringLiteral("否")));
    // Neither heading has a brush of its own.
    EXPECT_FALSE(background(no).isValid());
    EXPECT_FALSE(background(yes).isValid());
    grid->view()->selectionModel()->clearSelection();
    ASSERT_EQ(grid->model()->rowCount(no), 3);
    ASSERT_EQ(grid->model()->rowCount(yes), 2);
    const QColor even(224, 231, 208), odd(239, 239, 223);
    // Stripes restart in each group: the first child of each group has the even colour.
    for (int r = 0; r < 3; ++r) EXPECT_EQ(background(grid->model()->index(r, 0, no)), r % 2 ? odd : even);
    for (int r = 0; r < 2; ++r) EXPECT_EQ(background(grid->model()->index(r, 0, yes)), r % 2 ? odd : even);
    // Within 是, 乙 (A2) comes before 丁 (A4), keeping insertion order.
    EXPECT_EQ(grid->model()->index(0, 1, yes).data().toString(), QStringLiteral("乙"));
}

TEST_F(DataGridTest, AGroupHeadingShowsCaptionValueAndCountInFullAcrossTheRow) {
    grid->show();
    grid->groupBy(QStringLiteral("SitComYesOrNo"));
    // A heading reads caption, " : ", value, then the count in the form "(共N条)".
    const QString headings[] = {QStringLiteral("连续剧 : 否 (共3条)"), QStringLiteral("连续剧 : 是 (共2条)")};
    // The heading must stay whole after whatever rebuilds the rows.
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"grouped", [] {}},
        {"sorted", [&] { grid->sortBy(QStringLiteral("CdName"), Qt::DescendingOrder); }},
        {"refreshed", [&] { query->refresh(); }},
    };
    for (const auto& [name, step] : steps) {
        SCOPED_TRACE(name);
        step();
        QApplication::processEvents();
        ASSERT_EQ(grid->model()->rowCount(), 2);
        for (int r = 0; r < 2; ++r) {
            EXPECT_EQ(top(r).data().toString(), headings[r]);
            QFont bold = grid->view()->font();
            bold.setBold(true);
            // The heading spans the whole row and is wider than its bold text, so it is never cut
            // off.
            EXPECT_TRUE(grid->view()->isFirstColumnSpanned(r, {}));
            EXPECT_GT(grid->view()->visualRect(top(r)).width(), QFontMetrics(bold).horizontalAdvance(headings[r]));
        }
    }
    exec(QStringLiteral("update TCdResource set SitComYesOrNo=null where CountId=\"A1\""));
    query->refresh();
    // Once A1's series value is null, its heading names the value "(空)". It comes first with a
    // count of 1.
    EXPECT_EQ(top(0).data().toString(), QStringLiteral("连续剧 : (空) (共1条)"));  // an empty value is named
}

TEST_F(DataGridTest, GroupsStayOpenAndASavedRowMovesToTheGroupOfItsNewValue) {
    grid->groupBy(QStringLiteral("SitComYesOrNo"));
    // Returns the heading text of the group whose children include that name in column 1, or an
    // empty text if none does.
    const auto groupOf = [&](const QString& name) {
        for (int g = 0; g < grid->model()->rowCount(); ++g)
            for (int r = 0; r < grid->model()->rowCount(top(g)); ++r)
                if (grid->model()->index(r, 1, top(g)).data().toString() == name) return top(g).data().toString();
        return QString();
    };
    // A refresh must not collapse the groups.
    query->refresh();
    for (int g = 0; g < grid->model()->rowCount(); ++g) EXPECT_TRUE(grid->view()->isExpanded(top(g))) << g;

    grid->clickRow(grid->model()->index(0, 0, top(0)));  // 甲, a single title
    query->edit();
    query->field("SitComYesOrNo").setString(QStringLiteral("是"));
    // Changing the field alone does not regroup. Only post moves the row, after which 是 holds
    // three titles and the query still stands on 甲.
    EXPECT_EQ(groupOf(QStringLiteral("甲")), QStringLiteral("连续剧 : 否 (共3条)"));  // not moved while typing
    query->post();
    EXPECT_EQ(groupOf(QStringLiteral("甲")), QStringLiteral("连续剧 : 是 (共3条)"));
    EXPECT_EQ(query->field("CdName").asString(), QStringLiteral("甲"));  // still the current row
    EXPECT_EQ(grid->view()->currentIndex().siblingAtColumn(1).data().toString(), QStringLiteral("甲"));
    for (int g = 0; g < grid->model()->rowCount(); ++g) EXPECT_TRUE(grid->view()->isExpanded(top(g))) << g;
}

TEST_F(DataGridTest, ColumnsFitTheirContentsAndOnlyTheWidestTextColumnTakesTheSpareWidth) {
    // A3 gets a long name and a thirteen-digit stock, which widen columns 1 and 2.
    exec(
        QStringLiteral("update TCdResource set CdName=\"一部名字很长很长很长很长的电影\", stock=1234567890123 where "
                       "CountId=\"A3\""));
    query->refresh();
    grid->resize(900, 300);
    grid->show();
    QApplication::processEvents();
    QTreeView* view = grid->view();
    const QFontMetrics metrics = view->fontMetrics();
    int total = 0;
    for (int c = 0; c < 4; ++c) {
        total += view->columnWidth(c);
        const QString caption = grid->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        // Each column is wider than its caption and every cell in it.
        EXPECT_GT(view->columnWidth(c), metrics.horizontalAdvance(caption)) << c;
        for (int r = 0; r < 5; ++r)
            EXPECT_GT(view->columnWidth(c), metrics.horizontalAdvance(top(r, c).data().toString())) << r << "," << c;
    }
    // The widths sum to the viewport width, and the spare width goes to the name column alone.
    EXPECT_EQ(total, view->viewport()->width());  // no caption runs past the grid, no gap at its right edge
    const int name = view->columnWidth(1), series = view->columnWidth(3);
    EXPECT_GT(name, metrics.horizontalAdvance(QStringLiteral("一部名字很长很长很长很长的电影")) + 100);
    EXPECT_LT(series, metrics.horizontalAdvance(QStringLiteral("连续剧")) + 80);  // the last column is not stretched

    // Counts and their caption sit at the right edge; text at the left.
    EXPECT_TRUE(top(0, 2).data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight);
    EXPECT_TRUE(grid->model()->headerData(2, Qt::Horizontal, Qt::TextAlignmentRole).toInt() & Qt::AlignRight);
    EXPECT_TRUE(top(0, 1).data(Qt::TextAlignmentRole).toInt() & Qt::AlignLeft);

    // A width the operator dragged survives a reopening; the others are fitted again.
    QHeaderView* header = view->header();
    // This is the last pixel of column 0's section, where a press starts a resize. The press is
    // followed by a move 60 px to the right with the left button held, then a release.
    const int edge = header->sectionViewportPosition(0) + header->sectionSize(0) - 1;
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(edge, 5), header->viewport()->mapToGlobal(QPointF(edge, 5)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(header->viewport(), &press);
    QMouseEvent drag(QEvent::MouseMove, QPointF(edge + 60, 5), header->viewport()->mapToGlobal(QPointF(edge + 60, 5)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(header->viewport(), &drag);
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, QPoint(edge + 60, 5));
    // Both widths are recorded after the drag and before the reopen.
    const int dragged = view->columnWidth(0), longCount = view->columnWidth(2);
    ASSERT_GT(dragged, metrics.horizontalAdvance(QStringLiteral("光盘编号")) + 50);
    // Without A3 the long count is gone, so column 2 is fitted narrower while the dragged column 0
    // keeps its width.
    query->reopen(QStringLiteral("select * from TCdResource where CountId<>\"A3\""));
    QApplication::processEvents();
    EXPECT_EQ(view->columnWidth(0), dragged);
    EXPECT_LT(view->columnWidth(2), longCount);  // fitted anew to the shorter counts
}

TEST_F(DataGridTest, DraggingACaptionOntoThePanelGroupsAndDraggingItBackUngroups) {
    // Sends a drag-enter and then a drop carrying data of the given format, as a real drag would.
    auto drop = [](QWidget* target, const char* format, const QByteArray& data) {
        QMimeData mime;
        mime.setData(QString::fromLatin1(format), data);
        QDragEnterEvent enter(QPoint(5, 5), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDropEvent event(QPointF(5, 5), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    };
    // The payload is column index 3 as text, which groups by the series column. Dropping the group
    // format back onto the header ungroups, and the five rows return.
    drop(grid->groupPanel(), "application/x-orvane-grid-column", QByteArray::number(3));
    EXPECT_EQ(grid->model()->groupColumn(), 3);
    EXPECT_EQ(grid->groupPanel()->groupButton()->text(), QStringLiteral("连续剧"));
    drop(grid->view()->header()->viewport(), "application/x-orvane-grid-group", "1");
    EXPECT_EQ(grid->model()->groupColumn(), -1);
    EXPECT_EQ(grid->model()->rowCount(), 5);
}

TEST_F(DataGridTest, CaptionClickSortsOnlyTheDisplay) {
    grid->show();
    // One click on the series caption sorts the display ascending: the 否 titles 甲, 丙, 戊 come
    // before the 是 titles 乙, 丁. A second click puts a 是 title first.
    QTest::mouseClick(grid->view()->header()->viewport(), Qt::LeftButton, {},
                      QPoint(grid->view()->header()->sectionViewportPosition(3) + 5, 5));
    EXPECT_EQ(shownNames(), (QStringList{"甲", "丙", "戊", "乙", "丁"}));
    QTest::mouseClick(grid->view()->header()->viewport(), Qt::LeftButton, {},
                      QPoint(grid->view()->header()->sectionViewportPosition(3) + 5, 5));
    EXPECT_EQ(shownNames().first(), QStringLiteral("乙"));
    query->first();
    // Moving to the query's first row still finds 甲, so the display sort left the query's order
    // alone.
    EXPECT_EQ(query->field("CdName").asString(), QStringLiteral("甲"));  // the query's own order is untouched
}

TEST_F(DataGridTest, TheFocusedRowIsTheCurrentRowBothWays) {
    grid->sortBy(QStringLiteral("SitComYesOrNo"));
    // Sorted by series, the display reads 甲, 丙, 戊, 乙, 丁, so row 3 is 乙.
    grid->clickRow(top(3));  // 乙 in the sorted display
    EXPECT_EQ(query->field("CdName").asString(), QStringLiteral("乙"));
    // next follows the query's own order from A2 to A3. The grid's current row then moves to 丙,
    // although 丙 is display row 1.
    query->next();  // 丙 follows 乙 in the query
    EXPECT_EQ(grid->view()->currentIndex().siblingAtColumn(1).data().toString(), QStringLiteral("丙"));
}

TEST_F(DataGridTest, InPlaceEditsGoThroughTheQueryAndAreSavedByLeavingTheRow) {
    grid->clickRow(top(0));
    // setData on a cell puts the query into Edit, and clicking another row posts it.
    EXPECT_TRUE(grid->model()->setData(top(0, 1), QStringLiteral("甲甲"), Qt::EditRole));
    EXPECT_EQ(query->state(), db::Query::Edit);
    grid->clickRow(top(1));
    EXPECT_EQ(query->state(), db::Query::Browse);
    EXPECT_EQ(scalarText(QStringLiteral("select CdName from TCdResource where CountId=\"A1\"")),
              QStringLiteral("甲甲"));
    // A number column refuses a text that is not a number with the conversion message.
    messages->expect(kErrorBoxKind, QStringLiteral("'many' is not a valid integer value for field 'stock'"));
    EXPECT_FALSE(grid->model()->setData(top(1, 2), QStringLiteral("many"), Qt::EditRole));
}

TEST_F(DataGridTest, InsertAddsARowAndCtrlDeleteAsksFirst) {
    grid->show();
    grid->view()->setFocus();
    // The Insert key appends a row and puts the query into Insert; cancel removes the row again.
    QTest::keyClick(grid->view(), Qt::Key_Insert);
    EXPECT_EQ(query->state(), db::Query::Insert);
    EXPECT_EQ(grid->model()->rowCount(), 6);
    query->cancel();
    EXPECT_EQ(grid->model()->rowCount(), 5);

    grid->clickRow(top(0));
    // Ctrl+Delete asks first. Answering false keeps all five rows, and answering true deletes the
    // current one.
    messages->expect(mkConfirm, QStringLiteral("Delete record?"), false);
    QTest::keyClick(grid->view(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(count("TCdResource"), 5);
    messages->expect(mkConfirm, QStringLiteral("Delete record?"), true);
    QTest::keyClick(grid->view(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(count("TCdResource"), 4);
    EXPECT_EQ(grid->model()->rowCount(), 4);

    // In the question itself Enter answers "取消": a stray key press deletes nothing.
    message_seam::setHandler({});
    QString asked;
    dialogs->on(QStringLiteral("TMyMessageBoxFm"), [&](QDialog* box) {
        asked = static_cast<TMyMessageBoxFm*>(box)->LabM->text().trimmed();
        QTest::keyClick(box, Qt::Key_Return);
    });
    QTest::keyClick(grid->view(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(asked, QStringLiteral("Delete record?"));
    EXPECT_EQ(count("TCdResource"), 4);
    EXPECT_EQ(grid->model()->rowCount(), 4);
}

TEST_F(DataGridTest, ModelStaysConsistentThroughQueryChanges) {
    // ModelCheck watches the model through every step, and each step is traced by its name.
    ModelCheck check(grid->model());
    QSet<int> ticked;
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"append and post",
         [&] {
             query->append();
             query->field("CountId").setString("A6");
             query->post();
         }},
        {"delete", [&] { query->remove(); }},
        {"sort", [&] { grid->sortBy(QStringLiteral("CdName"), Qt::DescendingOrder); }},
        {"append and cancel, sorted",
         [&] {
             query->append();
             query->cancel();
         }},
        {"delete, sorted",
         [&] {
             query->first();
             query->remove();
         }},
        {"group", [&] { grid->groupBy(QStringLiteral("SitComYesOrNo")); }},
        {"append and cancel, grouped",
         [&] {
             query->append();
             query->cancel();
         }},
        {"a saved row changes its group",
         [&] {
             query->first();
             query->edit();
             query->field("SitComYesOrNo").setString(QStringLiteral("是"));
             query->post();
         }},
        {"delete, grouped", [&] { query->remove(); }},
        {"refresh", [&] { query->refresh(); }},
        {"reopen with no rows", [&] { query->reopen(QStringLiteral("select * from TCdResource where stock<0")); }},
        {"reopen with all rows", [&] { query->reopen(QStringLiteral("select * from TCdResource")); }},
        {"ungroup", [&] { grid->ungroup(); }},
        {"new columns with ticks the view keeps",
         [&] {
             ui::GridColumn tick(QStringLiteral("选择"), QStringLiteral("stock"), ui::ColumnKind::Check);
             // The tick column keeps its state outside the query, in the ticked set keyed by row.
             // checksChanged tells the model those ticks changed.
             tick.isChecked = [&](int row) { return ticked.contains(row); };
             tick.setChecked = [&](int row, bool on) {
                 if (on)
                     ticked.insert(row);
                 else
                     ticked.remove(row);
             };
             grid->setColumns({{QStringLiteral("光盘名称"), QStringLiteral("CdName")},
                               tick,
                               {QStringLiteral("连续剧"), QStringLiteral("SitComYesOrNo")}});
         }},
        {"ticks change",
         [&] {
             ticked.insert(1);
             grid->model()->checksChanged();
         }},
        {"ticks change, grouped",
         [&] {
             grid->groupBy(QStringLiteral("SitComYesOrNo"));
             ticked.insert(2);
             grid->model()->checksChanged();
         }},
        {"close", [&] { query->close(); }},
    };
    for (const auto& [name, step] : steps) {
        SCOPED_TRACE(name);
        step();
    }
    EXPECT_EQ(grid->model()->rowCount(), 0);
}

// A grid model that miscounts its rows: one too many at the top level, or in each group.
class MiscountingModel : public ui::GridModel {
public:
    MiscountingModel(db::Query* query, bool inGroups) : GridModel(query), inGroups_(inGroups) {}
    int rowCount(const QModelIndex& parent = {}) const override {
        const int rows = GridModel::rowCount(parent);
        // One row is added when the parent's validity matches inGroups_ and there are rows. With
        // inGroups false the top level reports 6 instead of 5. With inGroups true each group
        // reports one extra, so 3 becomes 4 and 2 becomes 3.
        return rows + (parent.isValid() == inGroups_ && rows > 0 ? 1 : 0);
    }

private:
    bool inGroups_;
};

TEST_F(DataGridTest, TheModelCheckFailsTheTestOfAModelThatMiscountsItsRows) {
    const struct {
        const char* name;
        bool inGroups;  // the fault shows only once the rows are grouped
    } cases[] = {{"top level", false}, {"in each group", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MiscountingModel model(query, c.inGroups);
        model.setColumns(grid->model()->gridColumns());
        testing::TestPartResultArray failures;
        {
            // Within the braces, failures raised by ModelCheck are caught into failures instead of
            // failing this test.
            testing::ScopedFakeTestPartResultReporter catcher(
                testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
            ModelCheck check(&model);
            if (c.inGroups) {
                // Before grouping, the in-group miscount changes nothing, so no failures are
                // caught yet. Grouping by column 3 then exposes it.
                EXPECT_EQ(failures.size(), 0);  // sound as long as it is not grouped
                model.groupByColumn(3);
            }
        }
        // Each caught failure must be nonfatal and must carry the "model check: " prefix.
        ASSERT_GT(failures.size(), 0);
        for (int i = 0; i < failures.size(); ++i) {
            EXPECT_TRUE(failures.GetTestPartResult(i).nonfatally_failed());
            EXPECT_NE(std::string(failures.GetTestPartResult(i).message()).find("model check: "), std::string::npos);
        }
    }
}

TEST_F(DataGridTest, BoundBoxesShowTheCurrentRowAndWriteWhatWasTyped) {
    ui::DbEdit name(QStringLiteral("CdName"));
    name.bind(query, QStringLiteral("CdName"));
    // The bound box shows the current row's name and follows the query when it moves.
    EXPECT_EQ(name.text(), QStringLiteral("甲"));
    query->next();
    EXPECT_EQ(name.text(), QStringLiteral("乙"));
    name.show();
    name.selectAll();
    // Typing into the box starts the edit, and text with both kinds of quote is stored as typed.
    QTest::keyClicks(&name, QStringLiteral("Z\"'"));
    EXPECT_EQ(query->state(), db::Query::Edit);  // typing starts the edit
    query->post();
    EXPECT_EQ(scalarText(QStringLiteral("select CdName from TCdResource where CountId=\"A2\"")),
              QStringLiteral("Z\"'"));
    query->next();
    EXPECT_EQ(name.text(), QStringLiteral("丙"));
}

TEST_F(DataGridTest, ABadTypedNumberStopsThePostAndKeepsTheText) {
    ui::DbSpinEdit stock(QStringLiteral("CdCount"));
    ui::DbEdit price(QStringLiteral("CdPrice"));
    stock.bind(query, QStringLiteral("stock"));
    price.bind(query, QStringLiteral("BuyPrice"));
    price.binding()->setCaption(QStringLiteral("购进价格"));
    // The price and the stock typed for the same row are held until post converts them.
    price.setFieldText(QStringLiteral("abc"));
    stock.setFieldText(QStringLiteral("4"));
    messages->expect(mkNotice, QStringLiteral("对不起,“购进价格”中输入的“abc”不是有效的金额,请重新输入!"));
    EXPECT_THROW(query->post(), db::SilentStop);
    EXPECT_EQ(query->state(), db::Query::Edit);
    EXPECT_EQ(price.text(), QStringLiteral("abc"));
    // Once the price is corrected, post stores both it and the stock typed earlier.
    price.setFieldText(QStringLiteral("8.5"));
    query->post();
    EXPECT_EQ(scalarMoney(QStringLiteral("select BuyPrice from TCdResource where CountId=\"A1\"")),
              db::Money::fromDouble(8.5));
    EXPECT_EQ(scalarInt(QStringLiteral("select stock from TCdResource where CountId=\"A1\"")), 4);
}

class GridViewBaseTest : public AppTest {};

TEST_F(GridViewBaseTest, TheLinkOpensTheViewMenuUnderTheStrip) {
    // The base view TGridFatherFm is tested with one menu entry added so that its view menu has
    // something to show.
    TGridFatherFm view;
    view.MenuView->addAction(QStringLiteral("显示所有库存碟片记录"));
    view.resize(800, 500);
    view.show();
    QApplication::processEvents();
    EXPECT_EQ(view.LabChangeView->text(), QStringLiteral("<u>显示条件选择</u>"));
    EXPECT_EQ(view.LabSave->text(), QStringLiteral("导出列表"));
    QTest::mouseClick(view.LabChangeView, Qt::LeftButton);
    EXPECT_TRUE(view.MenuView->isVisible());
    const QPoint expected =
        view.PanelGridTop->mapToGlobal(QPoint(view.LabChangeView->x(), view.PanelGridTop->height()));
    EXPECT_EQ(view.MenuView->pos(), expected);
    view.MenuView->hide();
    // Clicking the image opens the same menu.
    QTest::mouseClick(view.Image2, Qt::LeftButton);
    EXPECT_TRUE(view.MenuView->isVisible());
    view.MenuView->hide();
    messages->expect(mkNotice, QStringLiteral("当前列表中没有记录,不需要导出!"));
    // With no rows in the list, the notice is shown and the menu stays closed.
    QTest::mouseClick(view.LabSave, Qt::LeftButton);  // exports the list, which is empty here
    EXPECT_FALSE(view.MenuView->isVisible());
    EXPECT_FALSE(view.Q->isActive());  // the base never opens its query
}

}  // namespace
