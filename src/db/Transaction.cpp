#include "db/Transaction.h"

#include "db/Connection.h"

namespace db {

namespace {
int depth = 0;  // one thread; names the savepoints of nested scopes apart
}

Transaction::Transaction() : Transaction(Connection::shared()) {}

Transaction::Transaction(Connection& connection)
    : connection_(connection), name_("action" + QByteArray::number(++depth)) {
    try {
        outermostOnServer_ = connection_.isServer() && !connection_.inServerTransaction();
        connection_.execEngine(outermostOnServer_ ? QStringLiteral("BEGIN")
                                                  : QStringLiteral("SAVEPOINT ") + QString::fromLatin1(name_));
    } catch (...) {
        --depth;
        throw;
    }
}

Transaction::~Transaction() {
    if (!done_) {
        // Nothing may escape a destructor; a failed rollback leaves the engine to undo the open savepoint.
        connection_.execQuietly(outermostOnServer_ ? QByteArray("ROLLBACK")
                                                   : "ROLLBACK TO " + name_ + "; RELEASE " + name_ + ";");
    }
    --depth;
}

void Transaction::commit() {
    connection_.execEngine(outermostOnServer_ ? QStringLiteral("COMMIT")
                                              : QStringLiteral("RELEASE ") + QString::fromLatin1(name_));
    done_ = true;
}

}  // namespace db
