#include <QVector>
#include <future>
#include <thread>

#include "db/Connection.h"
#include "db/Errors.h"
#include "db/Sql.h"
#include "rental/RentalTestSupport.h"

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

}  // namespace
