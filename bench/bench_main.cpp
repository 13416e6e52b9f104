// Builds a large shop database and times the program's own work on it, one line per measurement.
//   orvane-bench [TITLES [RENTED_ITEMS [TRANSLATIONS]]]
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

#include "bench/BenchShop.h"
#include "db/Connection.h"
#include "db/Schema.h"

int main(int argc, char** argv) {
    // The start-up measurement creates the windows; no screen is needed to time them.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Each line as it is measured, also into a file: a long run shows how far it got.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    bench::ShopSize size;
    if (argc > 1) size.titles = std::atoi(argv[1]);
    if (argc > 2) size.rentedItems = std::atoi(argv[2]);
    const int translations = argc > 3 ? std::atoi(argv[3]) : 100000;

    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/discvault.mdb");
    db::writeFreshDatabase(path);
    db::Connection& connection = db::Connection::shared();
    connection.open(path);

    QElapsedTimer timer;
    timer.start();
    bench::fillShop(connection, size);
    std::printf("built %d titles and %d rented items in %.1f s\n", size.titles, size.rentedItems,
                timer.elapsed() / 1000.0);

    bench::benchCatalogue(connection, size, translations);
    const bench::CounterSummary counter = bench::benchRental(connection, size);
    bench::benchStats(connection, size);
    bench::benchJournal(connection, size);
    std::printf("slowest counter action: %s, %.1f ms\n", counter.slowest, counter.slowestMs);
    std::printf("start-up from the data module to the main window with its sixteen views: %.1f ms\n",
                counter.startUpMs);
    return 0;
}
