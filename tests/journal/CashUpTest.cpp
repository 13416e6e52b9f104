// The day's cash-up rules on a fresh database, without views.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "db/Errors.h"
#include "db/Schema.h"
#include "journal/CashUpFixture.h"

using namespace cashup_testing;

namespace {

// Plain alias so these tests run on the fixture's hand-worked day.
class CashUpTest : public CashUpDay {};

// Flattens each kind total into a comparable tuple, keeping read()'s order, so one comparison
// shows every mismatch.
std::vector<std::tuple<std::string, qint64, double, bool>> kindsOf(const journal::DayFigures& f) {
    std::vector<std::tuple<std::string, qint64, double, bool>> out;
    for (const journal::KindTotal& k : f.kinds)
        out.emplace_back(k.kind.toStdString(), k.entries, k.amount.toDouble(), k.movesCash);
    return out;
}

// Cash rows sum to 50-14+6+15-40+50-15 = 52, and non-cash rows to 4-25-4 = -25. Reversals are
// split by whether the entry they reverse moved cash, and expectedCash adds the opening float:
// 100+52 = 152.
TEST_F(CashUpTest, TheWholeDayOfAllOperatorsByKind) {
    const journal::DayFigures f = cashUp().read();
    using Row = std::tuple<std::string, qint64, double, bool>;
    EXPECT_EQ(kindsOf(f), (std::vector<Row>{
                              {"收取押金", 2, 50, true},
                              {"退还押金", 1, -14, true},
                              {"租金收入", 1, 6, true},
                              {"押金抵租金", 1, 4, false},
                              {"销售收入", 1, 15, true},
                              {"报废", 1, -25, false},
                              {"购进光盘", 1, -40, true},
                              {"续费", 1, 50, true},
                              {"冲销", 1, -15, true},  // of the sale: the cash went back
                              {"冲销", 1, -4, false},  // of rent kept out of a deposit: no cash ever moved
                          }));
    EXPECT_EQ(f.drawerTotal, yuan(52));
    EXPECT_EQ(f.nonCashTotal, yuan(-25));
    EXPECT_EQ(f.expectedCash(yuan(100)), yuan(152));
    EXPECT_FALSE(f.closed());
}

// Each operator's drawer holds only the entries that operator booked; together they make the whole day.
TEST_F(CashUpTest, PerOperatorAndAll) {
    // An empty name means all operators. The super user, who is logged in by the fixture, booked
    // nothing. The counts 6 and 5 add up to 11, and the edge-of-day entries are in none of them.
    const struct {
        const char* operatorName;
        double cash;
        double nonCash;
        qint64 entries;
    } table[] = {
        {"小王", 12, 4, 6},
        {"小李", 40, -29, 5},
        {"", 52, -25, 11},
        {"超级用户", 0, 0, 0},  // an operator without entries that day
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.operatorName);
        // The second operator's non-cash -29 includes the -4 reversal of the other operator's
        // entry: an entry counts for whoever booked it.
        const journal::DayFigures f = cashUp(QString::fromUtf8(row.operatorName)).read();
        EXPECT_EQ(f.drawerTotal, yuan(row.cash));
        EXPECT_EQ(f.nonCashTotal, yuan(row.nonCash));
        qint64 entries = 0;
        for (const journal::KindTotal& k : f.kinds) entries += k.entries;
        EXPECT_EQ(entries, row.entries);
    }
    // The day before and the day after hold only the entries at their edges.
    EXPECT_EQ(cashUp({}, kDay.addDays(-1)).read().drawerTotal, yuan(100));
    EXPECT_EQ(cashUp({}, kDay.addDays(1)).read().drawerTotal, yuan(200));
}

// Held deposits are not filtered by operator: the single-operator read still lists the other
// operator's 30. Only open sheets with a deposit appear, so the settled 20 and the zero-deposit
// sheet are left out.
TEST_F(CashUpTest, DepositsStillHeldOnOpenSheetsAreOwedToCustomers) {
    for (const QString& who : {QString(), QStringLiteral("小王")}) {
        const journal::DayFigures f = cashUp(who).read();
        ASSERT_EQ(f.heldDeposits.size(), 2);
        EXPECT_EQ(f.heldDeposits[0].customer, QStringLiteral("零客户"));
        EXPECT_EQ(f.heldDeposits[0].handler, QStringLiteral("小李"));
        EXPECT_EQ(f.heldDeposits[0].deposit, yuan(30));
        // A member's customer text joins renter and member number with a space.
        EXPECT_EQ(f.heldDeposits[1].customer, QStringLiteral("会员 M001"));
        EXPECT_EQ(f.heldDeposits[1].deposit, yuan(10));
        EXPECT_EQ(f.depositsHeld, yuan(40));
    }
}

// The super user is offered on both days; the two counter operators only on the day they booked
// entries.
TEST_F(CashUpTest, TheOperatorChoiceOffersEveryOperatorAndThoseWithEntriesThatDay) {
    EXPECT_EQ(journal::CashUp::operatorsOf(connection(), kDay),
              (QStringList{QStringLiteral("小李"), QStringLiteral("小王"), QStringLiteral("超级用户")}));
    EXPECT_EQ(journal::CashUp::operatorsOf(connection(), kDay.addDays(5)), QStringList{QStringLiteral("超级用户")});
}

// The stored expected cash is float plus drawer, 100+52 = 152, and the difference is counted minus
// expected, 150-152 = -2. The closer and time come from the login and the fixed clock.
TEST_F(CashUpTest, ClosingStoresTheCountedFiguresOnceAndAnAdministratorCannotReopen) {
    loginAs(QStringLiteral("管理员甲"), kAdministrator);
    EXPECT_EQ(cashUp().close(yuan(100), yuan(150)), journal::CloseResult::Closed);
    journal::DayFigures f = cashUp().read();
    ASSERT_TRUE(f.closed());
    EXPECT_EQ(f.closing->openingFloat, yuan(100));
    EXPECT_EQ(f.closing->expected, yuan(152));
    EXPECT_EQ(f.closing->counted, yuan(150));
    EXPECT_EQ(f.closing->difference(), yuan(-2));
    EXPECT_EQ(f.closing->closedBy, QStringLiteral("管理员甲"));
    EXPECT_EQ(f.closing->closedAt, kNow);
    // Each operator's drawer closes on its own.
    EXPECT_FALSE(cashUp(QStringLiteral("小王")).read().closed());

    // A second close is refused whatever was counted, and an administrator may not reopen. One
    // closing row and no audit rows exist.
    EXPECT_EQ(cashUp().close(yuan(100), yuan(152)), journal::CloseResult::AlreadyClosed);
    EXPECT_EQ(cashUp().reopen(), journal::ReopenResult::NotAllowed);
    EXPECT_TRUE(cashUp().read().closed());
    EXPECT_EQ(rows("TCashUp"), 1);
    EXPECT_EQ(rows("TAuditLog"), 0);
}

// Only the super user and administrators close, and nobody closes a day after the clock's today.
// Reopening a day never closed says so.
TEST_F(CashUpTest, OnlyTheSuperUserAndAdministratorCloseAndNoDayAhead) {
    loginAs(QStringLiteral("小王"), kOperator);
    EXPECT_EQ(cashUp().close(yuan(0), yuan(52)), journal::CloseResult::NotAllowed);
    EXPECT_EQ(cashUp().reopen(), journal::ReopenResult::NotAllowed);
    loginAs(QStringLiteral("超级用户"), kSuperUser);
    EXPECT_EQ(cashUp({}, kDay.addDays(1)).close(yuan(0), yuan(200)), journal::CloseResult::FutureDay);
    EXPECT_EQ(rows("TCashUp"), 0);
    EXPECT_EQ(cashUp().reopen(), journal::ReopenResult::NotClosed);
}

// One operator's drawer: float 50 plus cash 12 gives 62 expected. The super user reopens an hour
// later, and the audit row carries that later time.
TEST_F(CashUpTest, TheSuperUserReopensWithAnAuditEntryAndTheDayClosesAgain) {
    loginAs(QStringLiteral("管理员甲"), kAdministrator);
    ASSERT_EQ(cashUp(QStringLiteral("小王")).close(yuan(50), yuan(62)), journal::CloseResult::Closed);
    const QDateTime later = kNow.addSecs(3600);
    db::Clock::setFixed(later);
    loginAs(QStringLiteral("超级用户"), kSuperUser);
    EXPECT_EQ(cashUp(QStringLiteral("小王")).reopen(), journal::ReopenResult::Reopened);
    EXPECT_FALSE(cashUp(QStringLiteral("小王")).read().closed());

    db::Sql audit(connection(), "SELECT OccurTime, Operator, Kind, Detail FROM TAuditLog");
    ASSERT_TRUE(audit.next());
    EXPECT_EQ(audit.moment(0), later);
    EXPECT_EQ(audit.text(1), QStringLiteral("超级用户"));
    EXPECT_EQ(audit.text(2), QStringLiteral("重新开账"));
    // The detail names the day and operator, when and by whom the day was closed, and the expected
    // and counted cash in yuan.
    EXPECT_EQ(audit.text(3),
              QStringLiteral("2026-12-10 小王: 结账于2026-12-10 10:30:00由管理员甲, 应有现金62元, 实点现金62元"));
    EXPECT_FALSE(audit.next());
    // The reopened closing stays on record with who reopened it.
    db::Sql stored(connection(), "SELECT ReopenedBy, ReopenedAt FROM TCashUp");
    // The reopened closing is kept and marked, not deleted.
    ASSERT_TRUE(stored.next());
    EXPECT_EQ(stored.text(0), QStringLiteral("超级用户"));
    EXPECT_EQ(stored.moment(1), later);

    // Closing again adds a second row, and read() returns the newer closing with 61 counted.
    EXPECT_EQ(cashUp(QStringLiteral("小王")).close(yuan(50), yuan(61)), journal::CloseResult::Closed);
    EXPECT_EQ(cashUp(QStringLiteral("小王")).read().closing->counted, yuan(61));
    EXPECT_EQ(rows("TCashUp"), 2);
}

TEST_F(CashUpTest, AReopenWhoseAuditEntryFailsLeavesTheDayClosed) {
    ASSERT_EQ(cashUp().close(yuan(0), yuan(52)), journal::CloseResult::Closed);
    db::run(connection(), "DROP TABLE TAuditLog");
    // Without the audit table the reopen throws, and the closing row keeps a null reopen time, so
    // the day stays closed.
    EXPECT_THROW(cashUp().reopen(), db::Error);
    EXPECT_TRUE(cashUp().read().closed());
    db::Sql stored(connection(), "SELECT ReopenedAt FROM TCashUp");
    ASSERT_TRUE(stored.next());
    EXPECT_TRUE(stored.isNull(0));
}

// The stored expected cash is the journal's at the moment of closing, whatever was shown before.
TEST_F(CashUpTest, ClosingCountsEntriesBookedAfterTheFiguresWereRead) {
    const journal::DayFigures shown = cashUp().read();
    // at() moves the clock and the login, so both are restored before closing.
    at(moment(17, 0), QStringLiteral("小李"), journal::Kind::Sale, 8);
    db::Clock::setFixed(kNow);
    loginAs(QStringLiteral("超级用户"), kSuperUser);
    ASSERT_EQ(cashUp().close(yuan(0), yuan(60)), journal::CloseResult::Closed);
    // With a float of 0, the expected cash is 52 + 8 = 60: the close reads the journal again
    // instead of using the figures shown.
    EXPECT_EQ(cashUp().read().closing->expected, shown.expectedCash(yuan(0)) + yuan(8));
}

TEST(CashUpSchemaTest, AFileOfTheJournalsFirstVersionGainsTheCashUpTable) {
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/discvault.mdb");
    // Writes the current schema, then removes what later versions added and sets user_version to
    // 1.
    db::writeFreshDatabase(path);
    {
        // Scoped so that this connection is destroyed before the file is opened again below.
        db::Connection raw;
        raw.create(path);
        // What versions 2 and later added, taken away again.
        raw.execEngine(
            QStringLiteral("DROP TABLE TCashUp; DROP INDEX TRentOperation_Held; DROP INDEX TRentOperation_Person; "
                           "DROP TABLE TShopOption; DROP TABLE TReturnLog; DROP TABLE TSlip; DROP INDEX "
                           "TCdResource_Series; DROP INDEX TCdResource_Stock; DROP TRIGGER TCdResource_GramsInsert; "
                           "DROP TRIGGER TCdResource_GramsUpdate; DROP TRIGGER TCdResource_GramsDelete; "
                           "DROP TABLE TCdGrams; "
                           "PRAGMA user_version = 1;"));
    }
    db::Connection connection;
    // Opening through db::Connection must bring the file up to kSchemaVersion and recreate
    // TCashUp.
    connection.open(path);
    EXPECT_EQ(db::schemaVersion(connection), db::kSchemaVersion);
    EXPECT_TRUE(db::exists(connection, "SELECT 1 FROM sqlite_master WHERE name='TCashUp'"));
}

}  // namespace
