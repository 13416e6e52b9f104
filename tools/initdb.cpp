// Writes a fresh shop database: orvane-initdb PATH (an encrypted file) or orvane-initdb --server "CONNECTION"
// (the tables in an empty PostgreSQL database, for instance "host=localhost dbname=orvane user=orvane").
#include <QCoreApplication>
#include <cstdio>

#include "db/Connection.h"
#include "db/Errors.h"
#include "db/Schema.h"
#include "db/Sql.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const bool server = argc == 3 && qstrcmp(argv[1], "--server") == 0;
    if (argc != 2 && !server) {
        std::fprintf(stderr, "usage: orvane-initdb PATH\n       orvane-initdb --server \"CONNECTION\"\n");
        return 2;
    }
    const QString target = QString::fromLocal8Bit(argv[argc - 1]);
    try {
        if (server) {
            db::Connection connection;
            connection.openServer(target);
            // As with a file: a database that already holds a shop is never written over.
            if (db::integerOf(connection,
                              "select count(*) from pg_tables where tablename = 'orvane_version' and "
                              "schemaname = current_schema()") > 0)
                throw db::Error(
                    QStringLiteral("数据库服务器%1上已经有本系统的数据，不会覆盖它。").arg(connection.path()));
            connection.createServerSchema();
            std::printf("wrote the tables on %s\n", connection.path().toLocal8Bit().constData());
            return 0;
        }
        db::writeFreshDatabase(target);
    } catch (const db::Error& error) {
        std::fprintf(stderr, "orvane-initdb: %s\n", error.what());
        return 1;
    }
    std::printf("wrote %s\n", argv[1]);
    return 0;
}
