// Builds a large shop database and times the program's own work on it, one line per measurement.
//   orvane-bench [TITLES [RENTED_ITEMS [TRANSLATIONS]]]
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

#include "bench/BenchShop.h"
#include "db/Connection.h"
#include "db/Errors.h"
#include "db/Schema.h"

namespace {
// A throwaway database server of the benchmark's own, started by the tests' script in a temporary folder; stopped
// again when this goes out of scope. Without the server's binaries there is none and the server lines are left out.
class ThrowawayServer {
public:
    explicit ThrowawayServer(const QString& folder) : state_(folder + QStringLiteral("/server-state")) {
        QProcess::execute(script(), {QStringLiteral("start"), state_});
        QFile state(state_);
        if (state.open(QIODevice::ReadOnly)) connection_ = QString::fromUtf8(state.readLine()).trimmed();
    }
    ~ThrowawayServer() { QProcess::execute(script(), {QStringLiteral("stop"), state_}); }
    ThrowawayServer(const ThrowawayServer&) = delete;
    ThrowawayServer& operator=(const ThrowawayServer&) = delete;
    // The connection text; empty when no server could be started.
    const QString& connection() const { return connection_; }

private:
    static QString script() { return QStringLiteral(ORVANE_SCRIPTS_DIR "/test-server.sh"); }
    QString state_;
    QString connection_;
};

// The counter's lines once more on the same shop on a local server, each prefixed "server: ".
void benchServer(const bench::ShopSize& size, const QString& folder) {
    ThrowawayServer server(folder);
    if (server.connection().isEmpty()) {
        std::printf("server: no PostgreSQL server binaries, server lines left out\n");
        return;
    }
    db::Connection& connection = db::Connection::shared();
    try {
        connection.close();
        connection.openServer(server.connection());
        connection.createServerSchema();
        QElapsedTimer timer;
        timer.start();
        bench::fillShop(connection, size);
        std::printf("server: built %d titles and %d rented items in %.1f s\n", size.titles, size.rentedItems,
                    timer.elapsed() / 1000.0);
        const bench::CounterSummary counter = bench::benchRental(connection, size, "server: ");
        std::printf("server: slowest counter action: %s, %.1f ms\n", counter.slowest, counter.slowestMs);
    } catch (const db::Error& error) {
        std::printf("server: stopped: %s\n", error.message().toLocal8Bit().constData());
    }
    connection.close();
}
}  // namespace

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
    // The server's pass is for the default shop: a larger one would take the server many minutes to fill.
    if (size.titles <= bench::ShopSize{}.titles && size.rentedItems <= bench::ShopSize{}.rentedItems)
        benchServer(size, dir.path());
    else
        std::printf("server: left out above the default shop size\n");
    return 0;
}
