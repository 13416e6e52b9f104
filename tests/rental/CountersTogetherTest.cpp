#include <QElapsedTimer>
#include <QLabel>
#include <QTest>
#include <QVector>
#include <chrono>
#include <functional>
#include <future>
#include <thread>

#include "app/Views.h"
#include "db/Connection.h"
#include "db/Errors.h"
#include "db/Sql.h"
#include "db/Transaction.h"
#include "rental/RentalTestSupport.h"
#include "rental/TCdRentBackFm.h"

using rental::Refusal;
using rental_tests::ShopTest;

namespace {

class CountersTogetherTest : public ShopTest {};

// What one counter's attempt to lend came to.
enum class Outcome { Lent, OutOfStock, Failed };

// Two counters, each on a connection of its own, lend the last copy of a title (or of a series volume) at the same
// moment, a hundred times over: exactly one gets it, the other is told it is gone, and the shelf never goes below
// zero. The file serves one counter; this is the server's promise.
TEST_F(CountersTogetherTest, TwoCountersLendingTheLastCopyAtOnceNeverBothNeverNeither) {
    if (!database->onServer()) GTEST_SKIP() << "several counters share a database only on a server";
    const qint64 title = addTitle("A1", "甲", 0);
    const qint64 series = addTitle("S1", "连续剧", 0, "3", "是");
    const qint64 volume = addVolume(series, "S1-12", "连续剧", 0);
    db::Connection counters[2];
    for (db::Connection& counter : counters) database->openAnother(counter);

    struct Case {
        const char* number;
        const char* restock;
        const char* shelf;
        qint64 key;
        Refusal gone;
    } cases[] = {
        {"A1", "update TCdResource set stock = 1 where ID = ?", "select stock from TCdResource where ID = ?", title,
         Refusal::TitleOutOfStock},
        {"S1-12", "update Sitcom set Stock = 1 where Id = ?", "select Stock from Sitcom where Id = ?", volume,
         Refusal::VolumeOutOfStock},
    };
    cases[0].key =
        db::integerOf(db::Connection::shared(), "select ID from TCdResource where CountId = ?", QStringLiteral("A1"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        int lentTimes = 0;
        for (int round = 0; round < 100; ++round) {
            db::run(db::Connection::shared(), c.restock, c.key);
            std::promise<void> go;
            std::shared_future<void> start = go.get_future().share();
            auto attempt = [&](db::Connection& counter) {
                start.wait();
                try {
                    rental::Rentals(counter).saveItem(0, walkIn, item(QString::fromUtf8(c.number)));
                    return Outcome::Lent;
                } catch (const rental::Refused& refused) {
                    return refused.reason() == c.gone ? Outcome::OutOfStock : Outcome::Failed;
                } catch (...) {
                    return Outcome::Failed;
                }
            };
            std::future<Outcome> first = std::async(std::launch::async, attempt, std::ref(counters[0]));
            std::future<Outcome> second = std::async(std::launch::async, attempt, std::ref(counters[1]));
            go.set_value();
            const Outcome a = first.get(), b = second.get();
            ASSERT_NE(a, Outcome::Failed) << "round " << round;
            ASSERT_NE(b, Outcome::Failed) << "round " << round;
            ASSERT_NE(a, b) << "round " << round << (a == Outcome::Lent ? ": both lent" : ": neither lent");
            ASSERT_EQ(db::integerOf(db::Connection::shared(), c.shelf, c.key), 0) << "round " << round;
            lentTimes += 1;
        }
        EXPECT_EQ(
            db::integerOf(db::Connection::shared(), "select count(*) from TRentList where CdCountId_TCdResource = ?",
                          QString::fromUtf8(c.number)),
            lentTimes);
    }
}

// Each counter's unconfirmed items are its own: another counter confirming, cancelling or starting up never takes
// them, and the items of a counter that is gone (its program killed) go back at the next start-up.
TEST_F(CountersTogetherTest, ACountersUnconfirmedItemsAreItsOwn) {
    if (!database->onServer()) GTEST_SKIP() << "several counters share a database only on a server";
    addTitle("A1", "甲", 5);
    addTitle("B1", "乙", 5);
    addMember("M1", QStringLiteral("按部数优惠"), 10, 10);

    struct Case {
        const char* what;
        std::function<void(rental::Rentals&)> otherCounter;
        int othersLeft;  // the other counter's own items left on its new sheet afterwards
    } cases[] = {
        {"the other confirms",
         [&](rental::Rentals& r) {
             r.confirmNewSheet(
                 {QStringLiteral("超级用户"), walkIn, db::Money::fromInt(10), {}, {}, QStringLiteral("1")});
         },
         0},
        {"the other cancels", [](rental::Rentals& r) { r.cancelNewSheet(); }, 0},
        {"a third counter starts up",
         [&](rental::Rentals&) {
             db::Connection third;
             database->openAnother(third);
             rental::Rentals(third).recoverUnconfirmed();
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db::Connection mine, theirs;
        database->openAnother(mine);
        database->openAnother(theirs);
        rental::Rentals myCounter(mine), otherCounter(theirs);
        myCounter.saveItem(0, memberRenter("M1"), item("A1"));
        otherCounter.saveItem(0, walkIn, item("B1"));
        ASSERT_NE(myCounter.pendingSheet(), otherCounter.pendingSheet());

        c.otherCounter(otherCounter);

        EXPECT_EQ(myCounter.sheetItems(0), 1);
        EXPECT_EQ(otherCounter.sheetItems(0), c.othersLeft);
        EXPECT_EQ(stockOf("A1"), 4);
        EXPECT_EQ(remainOf("M1"), 9);
        const qint64 mine0 = myCounter.confirmNewSheet(
            {QStringLiteral("超级用户"), memberRenter("M1"), db::Money(), {}, {}, QStringLiteral("1")});
        EXPECT_EQ(
            count("TRentList", "where CdCountId_TCdResource=\"A1\" and Id_RentOperation=" + QString::number(mine0)), 1);
        otherCounter.cancelNewSheet();
        exec(QStringLiteral("delete from TRentList"));
        exec(QStringLiteral("update TCdResource set stock=5"));
        exec(QStringLiteral("update TMemberResource set RemainDaysOrCounts=10"));
    }

    // A counter killed with an item on its new sheet: the next start-up elsewhere gives its stock and the member's
    // disc back, while a working counter's item stays.
    {
        db::Connection working, killed;
        database->openAnother(working);
        database->openAnother(killed);
        rental::Rentals(working).saveItem(0, walkIn, item("A1"));
        rental::Rentals(killed).saveItem(0, memberRenter("M1"), item("B1"));
        const int killedSession = killed.serverSession();
        killed.close();
        // The server ends the session a moment after the counter left.
        for (int i = 0; i < 500 && db::integerOf(db::Connection::shared(),
                                                 "select count(*) from pg_stat_activity where pid = cast(? as integer)",
                                                 killedSession) > 0;
             ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const rental::Recovery recovery = rental::Rentals().recoverUnconfirmed();
        EXPECT_EQ(recovery.items, 1);
        EXPECT_EQ(stockOf("B1"), 5);
        EXPECT_EQ(remainOf("M1"), 10);
        EXPECT_EQ(stockOf("A1"), 4);
        EXPECT_EQ(rental::Rentals(working).sheetItems(0), 1);
    }
}

// The server ends a counter's session in the middle of a return (here while the return waits for a row another
// counter holds): the return is reported, nothing of it stays, and the connection, made again, serves the next one.
TEST_F(CountersTogetherTest, AConnectionLostInTheMiddleOfAReturnLeavesNothingHalfWritten) {
    if (!database->onServer()) GTEST_SKIP() << "a session the server ends exists only on a server";
    addTitle("A1", "甲", 3);
    db::Connection counter, other;
    database->openAnother(counter);
    database->openAnother(other);
    rental::Rentals desk(counter);
    const qint64 first = desk.saveItem(0, walkIn, item("A1")).itemId;
    const qint64 second = desk.saveItem(0, walkIn, item("A1")).itemId;
    const qint64 sheet =
        desk.confirmNewSheet({QStringLiteral("超级用户"), walkIn, db::Money::fromInt(10), {}, {}, QStringLiteral("2")});
    const QStringList before = snapshot();
    const qint64 logsBefore = count("TReturnLog");
    const qint64 entriesBefore = count("TMoneyJournal");
    const rental::ReturnPlan plan = desk.planReturn(sheet, {first, second});
    const int session = counter.serverSession();

    std::future<QString> returning;
    {
        db::Transaction holding(other);
        db::run(other, "update TCdResource set BuyPrice = BuyPrice where CountId = ?", QStringLiteral("A1"));
        returning = std::async(std::launch::async, [&]() -> QString {
            try {
                desk.applyReturn(plan, {plan.due, false});
                return QStringLiteral("returned");
            } catch (const db::Error& error) {
                return error.message();
            }
        });
        // The return has written its ticks and waits for the title's row.
        for (int i = 0; i < 500; ++i) {
            if (db::integerOf(db::Connection::shared(),
                              "select count(*) from pg_stat_activity where pid = cast(? as integer) and "
                              "wait_event_type = 'Lock'",
                              session) > 0)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        db::integerOf(db::Connection::shared(), "select count(*) from pg_terminate_backend(cast(? as integer))",
                      session);
    }
    const QString outcome = returning.get();
    EXPECT_TRUE(outcome.contains(QStringLiteral("已重新连接"))) << outcome.toStdString();
    EXPECT_NE(counter.serverSession(), session);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(count("TReturnLog"), logsBefore);
    EXPECT_EQ(count("TMoneyJournal"), entriesBefore);

    const rental::ReturnResult result = desk.applyReturn(desk.planReturn(sheet, {first, second}), {plan.due, false});
    EXPECT_TRUE(result.settled);
    EXPECT_EQ(stockOf("A1"), 3);
}

// Another counter lends and confirms: this counter's desk lists the new sheet and counts its disc within a second,
// without anyone touching it.
TEST_F(CountersTogetherTest, TheDeskFollowsAnotherCountersLendingWithinASecond) {
    if (!database->onServer()) GTEST_SKIP() << "other counters exist only on a server";
    addTitle("A1", "甲", 3);
    startViews();
    TCdRentBackFm* desk = views().cdRentBack;
    ASSERT_EQ(desk->RecordCount->text(), QStringLiteral("0条"));
    db::Connection other;
    database->openAnother(other);
    rental::Rentals counter(other);
    counter.saveItem(0, walkIn, item("A1"));
    counter.confirmNewSheet({QStringLiteral("超级用户"), walkIn, db::Money::fromInt(10), {}, {}, QStringLiteral("1")});

    QElapsedTimer waited;
    waited.start();
    while (desk->NotBackCount->text() != QStringLiteral("1条") && waited.elapsed() < 3000) QTest::qWait(20);
    EXPECT_EQ(desk->NotBackCount->text(), QStringLiteral("1条"));
    EXPECT_EQ(desk->RecordCount->text(), QStringLiteral("1条"));
    EXPECT_LT(waited.elapsed(), 1000);
}

}  // namespace
