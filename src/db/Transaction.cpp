#include "db/Transaction.h"

#include "db/Connection.h"
#include "db/Errors.h"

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
        session_ = connection_.serverSession();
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
    // The connection was lost and made again since this began: what it wrote went with the old session, and what
    // follows ran outside it. Nothing of it may count as done.
    if (connection_.serverSession() != session_)
        throw Error(QStringLiteral("与数据库服务器的连接中断过，这一操作没有完成，已全部撤销，请再做一次。"));
    if (outermostOnServer_) connection_.tellOthers();
    connection_.execEngine(outermostOnServer_ ? QStringLiteral("COMMIT")
                                              : QStringLiteral("RELEASE ") + QString::fromLatin1(name_));
    done_ = true;
}

}  // namespace db
