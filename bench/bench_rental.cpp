// Times the counter's own actions on the large shop, through the classes the views call.
#include <QElapsedTimer>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

#include "app/Startup.h"
#include "app/Views.h"
#include "bench/BenchShop.h"
#include "db/Clock.h"
#include "db/Connection.h"
#include "db/JetDialect.h"
#include "db/Query.h"
#include "db/Sql.h"
#include "rental/CounterScan.h"
#include "rental/DiscLookup.h"
#include "rental/Rentals.h"
#include "rental/TCdRentBackFm.h"
#include "rental/TQuickSearchFm.h"
#include "ui/DataGrid.h"

namespace bench {

namespace {

// Also the number of sheets built for the returns below: each timed return run takes the next
// sheet, so the runs need exactly kRuns sheets.
constexpr int kRuns = 7;

// The median of kRuns timed calls; `prepare` runs untimed before each.
double timeMs(const std::function<void()>& action, const std::function<void()>& prepare = {}) {
    std::vector<double> runs;
    QElapsedTimer timer;
    for (int run = 0; run < kRuns; ++run) {
        // prepare runs before the restart, so its work never enters the figure.
        if (prepare) prepare();
        timer.restart();
        action();
        // Nanoseconds over 1e6 keep sub-millisecond actions as fractions, e.g. 350000 ns gives
        // 0.35 ms.
        runs.push_back(timer.nsecsElapsed() / 1e6);
    }
    return median(runs);
}

// Zero-padded to six digits: 42 gives D000042 and 12345 gives D012345; numbers above 999999 come
// out longer.
QString titleNumber(int i) {
    return QStringLiteral("D%1").arg(i, 6, 10, QLatin1Char('0'));
}

}  // namespace

CounterSummary benchRental(db::Connection& connection, const ShopSize& size, const char* prefix) {
    rental::Rentals rentals;
    rental::DiscLookup lookup;
    const rental::Renter walkIn{rental::walkInRenter(), {}};
    std::vector<std::pair<const char*, double>> lines;
    int next = 1;  // the titles lent by the timed actions: plain titles (not a multiple of ten)
    auto nextTitle = [&] {
        // Skips multiples of ten: after D000009 the counter moves from 10 to 11 and the call
        // returns D000011. The modulo wraps the counter round once it passes size.titles.
        if (next % 10 == 0) ++next;
        return titleNumber(next++ % size.titles);
    };
    // Every call takes the next title, so no two timed saves lend the same one until the counter
    // wraps; each item is dated today.
    auto item = [&] { return rental::NewItem{db::Clock::today(), nextTitle(), QStringLiteral("影片"), "2"}; };

    // The desk is built and destroyed inside the lambda, so its teardown is timed along with its
    // construction.
    lines.emplace_back("open the desk (default list, items, both counters)", timeMs([] { TCdRentBackFm desk; }));
    lines.emplace_back("lookup by a unique number", timeMs([&] { lookup.byNumber(titleNumber(12345)); }));
    lines.emplace_back("lookup by part of a name matching several titles", timeMs([&] {
                           const rental::Matches m = lookup.byName(QStringLiteral("影片1234"));
                           db::Query list;
                           list.reopen(lookup.listSql({}, QStringLiteral("影片1234")));
                           // Two titles hold the text once the shop has 影片12340 and up.
                           if (size.titles > 12340 && (m.count != 2 || list.recordCount() < 2))
                               std::printf("name lookup: %d\n", m.count);
                       }));
    lines.emplace_back("save one item (row, stock, member)", timeMs([&] {
                           rentals.saveItem(0, {rental::memberRenter(), QStringLiteral("M0007")}, item());
                       }));
    // Runs before the confirm timing, so the items the timed saves left are not on the sheets
    // confirmed below.
    rentals.cancelNewSheet();
    // The one header for every sheet this function confirms, the timed ones and those made for the
    // returns.
    const rental::SheetHeader header{QStringLiteral("超级用户"), walkIn, db::Money::fromInt(50), {}, {}, "3"};
    lines.emplace_back("confirm a new sheet of three items", timeMs([&] { rentals.confirmNewSheet(header); },
                                                                    [&] {
                                                                        // The three items are saved untimed in prepare, so
                                                                        // each run times only the confirm of a sheet holding
                                                                        // them.
                                                                        for (int i = 0; i < 3; ++i)
                                                                            rentals.saveItem(0, walkIn, item());
                                                                    }));

    // Sheets of five items lent three days ago, for the returns.
    std::vector<qint64> sheets;
    std::vector<QVector<qint64>> items;
    // With the clock held three days back at 10:00 the seven sheets and their items are dated
    // then; setting it back afterwards makes the returns fall three days after the lending.
    db::Clock::setFixed(QDateTime(db::Clock::today().addDays(-3), QTime(10, 0)));
    for (int s = 0; s < kRuns; ++s) {
        for (int i = 0; i < 5; ++i) rentals.saveItem(0, walkIn, item());
        sheets.push_back(rentals.confirmNewSheet(header));
        db::Query q;
        // The sheet's item IDs in the order the query yields them: the part return takes the first
        // two and the final return the other three.
        q.reopen(QStringLiteral("select ID from TRentList where Id_RentOperation=") + jet::number(sheets.back()));
        QVector<qint64> ids;
        for (q.first(); !q.eof(); q.next()) ids << q.field(0).asInteger();
        items.push_back(ids);
    }
    db::Clock::setFixed(std::nullopt);
    // Both return passes walk the same sheets 0 to 6: run k of the part return takes two items of
    // sheet k, and after the reset run k of the final return takes that sheet's remaining three.
    int sheet = 0;
    lines.emplace_back(
        "part return of two items of five with settlement", timeMs([&] {
            const rental::ReturnPlan plan = rentals.planReturn(sheets[sheet], {items[sheet][0], items[sheet][1]});
            rentals.applyReturn(plan, {plan.due, true});
            ++sheet;
        }));
    // Back to the first sheet, so the final returns close the sheets the part returns began.
    sheet = 0;
    lines.emplace_back("final return", timeMs([&] {
                           const rental::ReturnPlan plan = rentals.planReturn(sheets[sheet], items[sheet].mid(2));
                           rentals.applyReturn(plan, {plan.due, false});
                           ++sheet;
                       }));
    // A scan at the desk, as far as it goes below the views: the code found, then what the sheet it opens reads (a
    // disc out: its sheet, its open and returned items), or what accepting a member reads (his standing and
    // overdue discs, or his open sheets for the desk's list).
    QString outCode;
    {
        // The most recently added item still out on an open sheet; when no row matches, outCode
        // stays empty.
        db::Sql q(connection,
                  "SELECT l.CdCountId_TCdResource FROM TRentList l JOIN TRentOperation o ON o.ID = l.Id_RentOperation "
                  "WHERE o.BackStatus = ? AND l.Back = 0 ORDER BY l.ID DESC LIMIT 1",
                  rental::no());
        if (q.next()) outCode = q.text(0);
    }
    lines.emplace_back("scan a disc out on an open sheet", timeMs([&] {
                           const rental::ScanOutcome outcome = rental::CounterScan().scan(outCode);
                           if (outcome.kind != rental::ScanOutcome::DiscOut) std::printf("scan: not out\n");
                           rentals.sheet(outcome.sheetId);
                           rentals.openItems(outcome.sheetId);
                           db::Query open;
                           open.reopen(QStringLiteral("Select * from TRentList where Id_RentOperation=") +
                                       jet::number(outcome.sheetId) + QStringLiteral(" and Back=false"));
                           db::Query returned;
                           returned.reopen(rental::returnedItemsSql(outcome.sheetId));
                       }));
    lines.emplace_back("scan a member", timeMs([&] {
                           const rental::ScanOutcome outcome = rental::CounterScan().scan(QStringLiteral("M0123"));
                           if (outcome.kind != rental::ScanOutcome::Member) std::printf("scan: no member\n");
                           // The open-sheets list is read only when the member has any; with none
                           // the run times only the scan and the standing and overdue reads.
                           if (outcome.openSheets > 0) {
                               db::Query list;
                               list.reopen(QStringLiteral("SELECT * FROM TRentOperation where BackStatus=\"否\" and "
                                                          "RentPerson=\"会员\" and PersonId=") +
                                           jet::quoted(outcome.code));
                           }
                           rentals.standing(outcome.code);
                           rentals.overdueDiscs(outcome.code);
                       }));
    lines.emplace_back("quick search by number", timeMs([&] {
                           db::Query q;
                           q.reopen(rental::quickSearchSql(titleNumber(54321), {}, {}, {}));
                       }));
    lines.emplace_back("build the overdue list", timeMs([&] {
                           db::Query q;
                           // Items lent more than three days ago and not back; an item lent
                           // exactly three days ago is left out, since the difference must exceed
                           // 3.
                           q.reopen(
                               QStringLiteral("select * from TRentList where DateDiff(\"d\",OccurDate,now())>3 "
                                              "and Back=false"));
                       }));

    CounterSummary summary;
    // The comparison is strict and slowestMs starts at -1: the first line always takes the slot,
    // even at 0 ms, and on a tie the earlier line keeps it.
    for (const auto& [name, ms] : lines) {
        std::printf("%s%s: %.1f ms\n", prefix, name, ms);
        if (ms > summary.slowestMs) {
            summary.slowestMs = ms;
            summary.slowest = name;
        }
    }

    // The start-up is timed once, on the file: a counter on a server starts through the same views.
    if (*prefix) return summary;
    // Three runs here, each building the main window without splash and progress; destroyViews
    // after each makes the next run build the views again. With a non-empty prefix the function
    // has already returned and startUpMs stays 0.
    std::vector<double> startups;
    QElapsedTimer timer;
    for (int run = 0; run < 3; ++run) {
        timer.restart();
        createMainWindow(false);
        startups.push_back(timer.nsecsElapsed() / 1e6);
        destroyViews();
    }
    summary.startUpMs = median(startups);
    return summary;
}

}  // namespace bench
