/*
 * Checks the journal and audit writers against the rows they leave in their tables.
 * journal::append stores an entry with the logged-in operator, the fixture clock's time, its kind
 * as display text, a signed amount and its links, and returns an id. movesCash sorts the kinds
 * into those that change the cash drawer and those that do not. audit::record stores operator,
 * time, kind and detail. The tests that check the operator log in first, because the operator
 * written is the session's name and not a field of the entry.
 */
#include <gtest/gtest.h>

#include "common/Journal.h"
#include "common/Session.h"
#include "db/Connection.h"
#include "db/Sql.h"
#include "support/Fixture.h"

using testing_support::AppTest;

namespace {

class JournalWriterTest : public AppTest {
protected:
    // The writers and the checking queries go through the same shared connection, so every row a
    // test writes is visible to the reads that follow it in the same test.
    const db::Connection& connection() { return db::Connection::shared(); }
};

// Two appends, the second a reversal that points back at the first through the id append returned;
// ids grow with each write, so ORDER BY Id gives the rows in writing order.
TEST_F(JournalWriterTest, AnEntryIsStoredWithItsTimeOperatorKindAndLinks) {
    loginAs(QStringLiteral("小王"), 2);
    journal::Entry entry;
    entry.kind = journal::Kind::DepositReturned;
    entry.amount = db::Money::fromDouble(-7.5);
    entry.sheetId = 12;
    // A member id holding both a double and a single quote must come back unchanged, so the value
    // cannot be pasted into the SQL text as it stands.
    entry.memberId = QStringLiteral("M\"01'");
    const qint64 first = journal::append(connection(), entry);
    journal::Entry reversal;
    reversal.kind = journal::Kind::Reversal;
    reversal.amount = db::Money::fromDouble(7.5);
    reversal.reverses = first;
    reversal.reason = QStringLiteral("归还操作有误");
    const qint64 second = journal::append(connection(), reversal);
    EXPECT_GT(second, first);

    // Columns are read by position in the order this SELECT names them: 0 time, 1 operator, 2
    // kind, 3 amount, 4 sheet, 5 item, 6 member, 7 reverses, 8 reason.
    db::Sql q(connection(),
              "SELECT OccurTime, Operator, Kind, Amount, SheetId, ItemId, MemberId, Reverses, Reason FROM "
              "TMoneyJournal ORDER BY Id");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.moment(0), kNow);
    EXPECT_EQ(q.text(1), QStringLiteral("小王"));
    // The kind is kept as its display text, so a query can filter on the text.
    EXPECT_EQ(q.text(2), QStringLiteral("退还押金"));
    EXPECT_EQ(q.money(3), db::Money::fromDouble(-7.5));
    EXPECT_EQ(q.integer(4), 12);
    EXPECT_TRUE(q.isNull(5));  // no item
    EXPECT_EQ(q.text(6), QStringLiteral("M\"01'"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text(2), QStringLiteral("冲销"));
    // The reversal's Reverses column holds the first entry's id, the link that ties the two
    // entries together.
    EXPECT_EQ(q.integer(7), first);
    EXPECT_EQ(q.text(8), QStringLiteral("归还操作有误"));
}

// Reversals count as cash because they undo entries that moved cash. Keeping a deposit for rent
// and writing off stock move no cash, and the streamed kind text names whichever kind fails.
TEST_F(JournalWriterTest, OnlyCashKindsMoveTheDrawer) {
    using journal::Kind;
    for (Kind kind : {Kind::DepositTaken, Kind::DepositReturned, Kind::RentReceived, Kind::Sale, Kind::Purchase,
                      Kind::JoiningFee, Kind::RenewalFee, Kind::Reversal})
        EXPECT_TRUE(journal::movesCash(kind)) << journal::kindText(kind).toStdString();
    for (Kind kind : {Kind::DepositKeptForRent, Kind::WriteOff})
        EXPECT_FALSE(journal::movesCash(kind)) << journal::kindText(kind).toStdString();
}

TEST_F(JournalWriterTest, AnAuditEntryNamesTheOperatorAndWhatWasDone) {
    loginAs(QStringLiteral("超级用户"), 0);
    audit::record(connection(), QStringLiteral("新增操作员"), QStringLiteral("小李,权限2"));
    db::Sql q(connection(), "SELECT OccurTime, Operator, Kind, Detail FROM TAuditLog");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.moment(0), kNow);
    EXPECT_EQ(q.text(1), QStringLiteral("超级用户"));
    EXPECT_EQ(q.text(2), QStringLiteral("新增操作员"));
    EXPECT_EQ(q.text(3), QStringLiteral("小李,权限2"));
}

}  // namespace
