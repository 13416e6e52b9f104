#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace db {
class Connection;
}

namespace bench {

// The size of the large shop the benchmark builds.
struct ShopSize {
    int titles = 100000;
    int rentedItems = 1000000;
    int members = 2000;
};

// Fills a fresh database with the large shop: titles (one in ten a series), rental sheets of five items each (one
// in four a member's) lent day after day up to yesterday, their items, and the members. Only the newest sheets are
// open, a fixed count of them whatever the size, as in a shop where discs come back within weeks.
// On a database server the same rows, generated there.
void fillShop(db::Connection& connection, const ShopSize& size);

// Drops the indexes (or triggers: type "trigger") of the tables in the file engine's database and returns their
// definitions, to be run again once the rows are in.
QStringList dropIndexes(db::Connection& connection, const QStringList& tables, const char* type);

// The median of a few timed runs, in the unit they were taken in.
double median(std::vector<double> values);

// Each section times one part of the program on the filled shop and prints its lines.
void benchCatalogue(db::Connection& connection, const ShopSize& size, int translations);
// What the closing lines report: the slowest counter action and the start-up.
struct CounterSummary {
    const char* slowest = nullptr;
    double slowestMs = -1;
    double startUpMs = 0;
};
// The counter: the desk, lookups, lending, confirming, returns, the quick search, the overdue list and start-up.
// With a prefix ("server: ") each line starts with it and the start-up is not timed.
CounterSummary benchRental(db::Connection& connection, const ShopSize& size, const char* prefix = "");
void benchStats(db::Connection& connection, const ShopSize& size);
// The day's cash-up, after a money journal is generated for the shop.
void benchJournal(db::Connection& connection, const ShopSize& size);

}  // namespace bench
