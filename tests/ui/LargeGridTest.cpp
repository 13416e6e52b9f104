// A grid over more rows than its query reads at first: it shows what was read and reads on as it is scrolled, while
// a sort, a grouping and an export take every row.
#include <gtest/gtest.h>

#include <QTreeView>

#include "ModelCheck.h"
#include "db/Query.h"
#include "db/Sql.h"
#include "db/Transaction.h"
#include "support/Fixture.h"
#include "ui/DataGrid.h"
#include "ui/GridExport.h"

using testing_support::AppTest;
using ui::DataGrid;

namespace {

constexpr int kTitles = 1500;

class LargeGridTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        db::Transaction fill(db::Connection::shared());
        // One in three a series; the names run backwards.
        for (int i = 0; i < kTitles; ++i)
            db::run(db::Connection::shared(),
                    "insert into TCdResource (CountId, CdName, SitComYesOrNo, stock) values (?, ?, ?, 1)",
                    QStringLiteral("A%1").arg(i, 4, 10, QLatin1Char('0')),
                    QStringLiteral("N%1").arg(kTitles - i, 4, 10, QLatin1Char('0')),
                    i % 3 == 0 ? QStringLiteral("是") : QStringLiteral("否"));
        fill.commit();
        query = new db::Query(nullptr, QStringLiteral("Q"));
        query->setEngineOrder(QStringLiteral("SitComYesOrNo"));
        grid = new DataGrid(query, QStringLiteral("GridMain"));
        grid->setColumns({{QStringLiteral("光盘编号"), QStringLiteral("CountId")},
                          {QStringLiteral("光盘名称"), QStringLiteral("CdName")},
                          {QStringLiteral("连续剧"), QStringLiteral("SitComYesOrNo")}});
        ui::GridOptions options;
        options.sorting = options.groupPanel = true;
        grid->setOptions(options);
        grid->sortBy(QStringLiteral("SitComYesOrNo"));
        query->reopen(QStringLiteral("select * from TCdResource"));
        grid->resize(600, 300);
    }
    void TearDown() override {
        delete grid;
        delete query;
        AppTest::TearDown();
    }
    // The numbers of the rows shown, from the top.
    QStringList shownNumbers() const {
        QStringList numbers;
        for (const QModelIndex& row : grid->shownRows()) numbers << grid->shownText(row, 0);
        return numbers;
    }
    static QStringList numbersInTable(const char* order) {
        QStringList numbers;
        db::Sql q(db::Connection::shared(), order);
        while (q.next()) numbers << q.text(0);
        return numbers;
    }
    db::Query* query = nullptr;
    DataGrid* grid = nullptr;
};

TEST_F(LargeGridTest, TheFirstSortShowsTheFirstRowsReadAndScrollingReadsOn) {
    ModelCheck check(grid->model());
    const int shown = grid->model()->rowCount();
    EXPECT_LT(shown, kTitles);
    EXPECT_EQ(shown, query->fetchedCount());
    ASSERT_TRUE(grid->model()->canFetchMore({}));
    grid->view()->setCurrentIndex(grid->model()->index(5, 0));
    grid->model()->fetchMore({});
    EXPECT_GT(grid->model()->rowCount(), shown);
    EXPECT_EQ(query->currentRow(), 5);  // reading on moves neither the current row nor the focus
    EXPECT_EQ(grid->view()->currentIndex().row(), 5);
    EXPECT_EQ(shownNumbers(),
              numbersInTable("select CountId from TCdResource order by SitComYesOrNo, ID"));  // single titles first
}

// A sort on another column, a grouping and an export arrange every row, not only those read so far.
TEST_F(LargeGridTest, SortGroupAndExportTakeEveryRow) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        const char* expected;
    };
    const Case cases[] = {
        {"export", [] {}, "select CountId from TCdResource order by SitComYesOrNo, ID"},
        {"sort by name", [this] { grid->sortBy(QStringLiteral("CdName")); },
         "select CountId from TCdResource order by CdName"},
        {"sorted descending", [this] { grid->sortBy(QStringLiteral("SitComYesOrNo"), Qt::DescendingOrder); },
         "select CountId from TCdResource order by SitComYesOrNo desc, ID"},
        {"grouped by the series flag", [this] { grid->groupBy(QStringLiteral("SitComYesOrNo")); },
         "select CountId from TCdResource order by SitComYesOrNo, ID"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        query->reopen(QStringLiteral("select * from TCdResource"));
        ModelCheck check(grid->model());
        c.arrange();
        EXPECT_EQ(shownNumbers(), numbersInTable(c.expected));
        EXPECT_EQ(ui::shownTable(*grid).size(), kTitles + 1);  // the captions and every row
        grid->ungroup();
        grid->sortBy(QStringLiteral("SitComYesOrNo"));
    }
}

}  // namespace
