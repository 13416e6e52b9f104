// Times the day's cash-up on the large shop, with a money journal generated for its ten years of lending.
#include <QElapsedTimer>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "bench/BenchShop.h"
#include "db/Connection.h"
#include "db/Sql.h"
#include "journal/CashUp.h"

namespace bench {

namespace {
// Entries of every kind by four operators, spread over every day of 2016 to 2025 at times through the day: for
// each item lent its rent, for each sheet its deposit taken and given back, one in fifty a reversal of the entry
// five before it.
void fillJournal(db::Connection& connection, qint64 entries) {
    connection.execEngine(QStringLiteral("BEGIN"));
    // The entries go in without the journal's indexes, which are then built in one sorted pass each.
    const QStringList indexes = dropIndexes(connection, {QStringLiteral("TMoneyJournal")}, "index");
    db::run(connection,
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
            "INSERT INTO TMoneyJournal (OccurTime, Operator, Kind, Amount, SheetId, Reverses, Reason) "
            "SELECT datetime('2016-01-01', '+' || (i % 3653) || ' days', '+' || (i * 7 % 840) || ' minutes'), "
            "'收银员' || (i % 4), "
            "CASE WHEN i % 50 = 0 THEN '冲销' ELSE CASE i % 7 WHEN 0 THEN '收取押金' WHEN 1 THEN '退还押金' "
            "WHEN 2 THEN '押金抵租金' WHEN 3 THEN '销售收入' WHEN 4 THEN '续费' ELSE '租金收入' END END, "
            "CASE WHEN i % 50 = 0 THEN -2 WHEN i % 7 = 1 THEN -8 ELSE 2 + (i % 5) * 0.5 END, "
            "1 + i / 7, CASE WHEN i % 50 = 0 THEN i - 5 END, CASE WHEN i % 50 = 0 THEN '操作有误' END FROM n",
            entries);
    for (const QString& index : indexes) connection.execEngine(index);
    connection.execEngine(QStringLiteral("COMMIT"));
}
}  // namespace

void benchJournal(db::Connection& connection, const ShopSize& size) {
    const qint64 sheets = std::max(1, size.rentedItems / 5);
    QElapsedTimer timer;
    timer.start();
    fillJournal(connection, size.rentedItems + 2 * sheets);
    std::printf("generated %lld journal entries in %.1f s\n", static_cast<long long>(size.rentedItems + 2 * sheets),
                timer.elapsed() / 1000.0);

    const QDate day(2024, 3, 15);
    std::vector<double> runs;
    journal::DayFigures figures;
    for (int run = 0; run < 7; ++run) {
        timer.restart();
        figures = journal::CashUp(connection, day, {}).read();
        runs.push_back(timer.nsecsElapsed() / 1e6);
    }
    qint64 entries = 0;
    for (const journal::KindTotal& k : figures.kinds) entries += k.entries;
    std::printf("cash-up of a day: %.1f ms (%lld entries, %d deposits held)\n", median(runs),
                static_cast<long long>(entries), int(figures.heldDeposits.size()));
}

}  // namespace bench
