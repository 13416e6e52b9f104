// A result larger than what a query reads at first: the rows not read yet are read when asked for, each row once, and
// the count is the whole result's from the start.
#include <gtest/gtest.h>

#include <functional>

#include "db/Query.h"
#include "db/Sql.h"
#include "db/Transaction.h"
#include "support/Fixture.h"

using db::Query;
using testing_support::AppTest;

namespace {

constexpr int kTypes = 1000;  // far more than a query reads at first
const QString kAllTypes = QStringLiteral("select * from TCdType where CdTypes<>\"其它类型\"");

class LargeResultTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        db::Transaction fill(db::Connection::shared());
        // Names that sort in the reverse of the order they were added, every tenth one the same.
        for (int i = 1; i <= kTypes; ++i)
            db::run(db::Connection::shared(), "insert into TCdType (CdTypes) values (?)",
                    i % 10 == 0 ? QStringLiteral("Z") : QStringLiteral("T%1").arg(kTypes - i, 4, 10, QLatin1Char('0')));
        fill.commit();
    }
    // Every row of the query, walked from the first to the last.
    static QStringList walk(Query& q) {
        QStringList names;
        for (q.first(); !q.eof(); q.next()) names << q.field("CdTypes").asString();
        return names;
    }
    static QStringList inTable(const char* sql) {
        QStringList names;
        db::Sql q(db::Connection::shared(), sql);
        while (q.next()) names << q.text(0);
        return names;
    }
};

TEST_F(LargeResultTest, TheCountIsTheWholeResultsAndAWalkReadsEveryRowOnceInOrder) {
    Query q;
    q.reopen(kAllTypes);
    EXPECT_LT(q.fetchedCount(), kTypes);
    EXPECT_TRUE(q.canFetchMore());
    EXPECT_EQ(q.recordCount(), kTypes);
    EXPECT_EQ(walk(q), inTable("select CdTypes from TCdType where CdTypes<>'其它类型' order by Id"));
    EXPECT_FALSE(q.canFetchMore());
    EXPECT_EQ(q.recordCount(), kTypes);
}

// What the query itself writes before the rest is read: no row comes twice, none goes missing.
TEST_F(LargeResultTest, RowsWrittenBeforeTheRestIsReadAreShownOnce) {
    struct Case {
        const char* name;
        std::function<void(Query&)> change;
        int count;
    };
    const Case cases[] = {
        {"append and post",
         [](Query& q) {
             q.append();
             q.field("CdTypes").setString(QStringLiteral("新类型"));
             q.post();
         },
         kTypes + 1},
        {"append pending",
         [](Query& q) {
             q.append();
             q.field("CdTypes").setString(QStringLiteral("新类型"));
         },
         kTypes + 1},
        {"delete a row read",
         [](Query& q) {
             q.moveTo(10);
             q.remove();
         },
         kTypes - 1},
        {"edit a row read",
         [](Query& q) {
             q.moveTo(3);
             q.edit();
             q.field("CdTypes").setString(QStringLiteral("改过"));
             q.post();
         },
         kTypes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db::Transaction undo(db::Connection::shared());  // each case starts from the same table
        Query q;
        q.reopen(kAllTypes);
        c.change(q);
        EXPECT_EQ(q.recordCount(), c.count);
        q.fetchAll();
        EXPECT_EQ(q.fetchedCount(), c.count);
        QSet<qint64> ids;
        for (int row = 0; row < q.fetchedCount(); ++row) ids.insert(q.cell(row, q.columnIndex("Id")).toLongLong());
        EXPECT_EQ(ids.size(), c.count);
        q.cancel();
    }
}

TEST_F(LargeResultTest, TheEngineOrderSortsByItsColumnWithTiesAsAddedUnlessTheTextOrdersItself) {
    struct Case {
        const char* text;
        const char* expected;  // the same rows, read by a plain statement
        const char* orderedBy;
    };
    const Case cases[] = {
        {"select * from TCdType where CdTypes<>\"其它类型\"",
         "select CdTypes from TCdType where CdTypes<>'其它类型' order by CdTypes, Id", "CdTypes"},
        {"select * from TCdType where CdTypes<>\"其它类型\" order by Id desc",
         "select CdTypes from TCdType where CdTypes<>'其它类型' order by Id desc", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Query q;
        q.setEngineOrder(QStringLiteral("CdTypes"));
        q.reopen(QString::fromUtf8(c.text));
        EXPECT_EQ(q.orderedBy(), QString::fromUtf8(c.orderedBy));
        EXPECT_EQ(walk(q), inTable(c.expected));
    }
}

TEST_F(LargeResultTest, ARefreshKeepsACurrentRowBeyondTheFirstRowsRead) {
    Query q;
    q.reopen(kAllTypes);
    q.moveTo(kTypes - 5);
    const QString current = q.field("CdTypes").asString();
    q.refresh();
    EXPECT_EQ(q.currentRow(), kTypes - 5);
    EXPECT_EQ(q.field("CdTypes").asString(), current);
}

}  // namespace
