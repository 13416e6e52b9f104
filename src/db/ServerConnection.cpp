// The PostgreSQL side of db::Connection and db::Statement: the same calls as on the file, over libpq, every value
// bound as a parameter.
#include <libpq-fe.h>

#include <QLocale>
#include <cstring>

#include "db/Clock.h"
#include "db/Connection.h"
#include "db/Errors.h"
#include "db/Schema.h"
#include "db/ServerDialect.h"
#include "db/Text.h"

namespace db {

namespace {

// Type numbers of the server's built-in types that the results hold.
constexpr Oid kBool = 16, kInt8 = 20, kInt2 = 21, kInt4 = 23, kOid = 26, kFloat4 = 700, kFloat8 = 701, kNumeric = 1700;

QString serverMessage(PGconn* conn) {
    return QString::fromUtf8(PQerrorMessage(conn)).trimmed();
}

// The server named for the operator: host and database, never the password.
QString serverName(PGconn* conn) {
    const char* host = PQhost(conn);
    const char* name = PQdb(conn);
    return QStringLiteral("%1/%2").arg(QString::fromUtf8(host ? host : ""), QString::fromUtf8(name ? name : ""));
}

// Every counter listens on one channel; each committed action of another counter is a notification there.
constexpr const char* kSessionSetUp =
    "SET client_min_messages = warning; SET client_encoding = 'UTF8'; LISTEN orvane_changes";

// Throws the server's message for a failed result. When the connection itself was lost (the server restarted, the
// session was ended, the network went away), it is made again once, here: whatever the broken action wrote is gone
// with the old session's transaction, and the operator is told so and may do it again.
[[noreturn]] void failOnServer(PGconn* conn, PGresult* result) {
    const QString message = QString::fromUtf8(PQresultErrorMessage(result)).trimmed();
    PQclear(result);
    if (PQstatus(conn) != CONNECTION_BAD) throw Error(message.isEmpty() ? serverMessage(conn) : message);
    PQreset(conn);
    if (PQstatus(conn) != CONNECTION_OK)
        throw Error(
            QStringLiteral("与数据库服务器%1的连接中断，无法重新连接：%2").arg(serverName(conn), serverMessage(conn)));
    PQclear(PQexec(conn, kSessionSetUp));
    throw Error(QStringLiteral("与数据库服务器的连接中断过，已重新连接；刚才的操作没有完成，已全部撤销，请再做一次。"));
}

// Runs a text without parameters; returns the result to check, or throws the server's message.
PGresult* execChecked(PGconn* conn, const QByteArray& sql) {
    PGresult* result = PQexec(conn, sql.constData());
    const ExecStatusType status = PQresultStatus(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) failOnServer(conn, result);
    return result;
}

}  // namespace

void Connection::openServer(const QString& connection) {
    close();
    const QByteArray text = connection.toUtf8();
    PGconn* conn = PQconnectdb(text.constData());
    if (!conn || PQstatus(conn) != CONNECTION_OK) {
        const QString reason = conn ? serverMessage(conn) : QStringLiteral("out of memory");
        const QString name = conn ? serverName(conn) : QString();
        PQfinish(conn);
        throw Error(QStringLiteral("无法连接数据库服务器%1：%2").arg(name, reason));
    }
    try {
        PQclear(execChecked(conn, kSessionSetUp));
    } catch (...) {
        PQfinish(conn);
        throw;
    }
    server_ = conn;
    path_ = serverName(conn);
    openError_.clear();
}

void Connection::createServerSchema() {
    PGconn* conn = requireServer();
    execOnServer(QStringLiteral("BEGIN"));
    try {
        // The functions' bodies hold semicolons of their own: the preamble goes to the server as it is.
        PQclear(execChecked(conn, server::preamble().toUtf8()));
        execOnServer(QStringLiteral("CREATE TABLE orvane_version (version integer)"));
        createSchema(*this);
        // The counter finds titles by any part of their number or name: on the server an index of the texts' letter
        // triples serves those patterns, where the file engine reads its small indexes whole.
        PQclear(execChecked(conn,
                            "CREATE EXTENSION IF NOT EXISTS pg_trgm; "
                            "CREATE INDEX TCdResource_CountId_Pattern ON TCdResource "
                            "USING gin ((CountId::text) gin_trgm_ops); "
                            "CREATE INDEX TCdResource_CdName_Pattern ON TCdResource "
                            "USING gin ((CdName::text) gin_trgm_ops)"));
        execOnServer(QStringLiteral("COMMIT"));
    } catch (...) {
        execQuietly("ROLLBACK");
        throw;
    }
}

pg_conn* Connection::requireServer() const {
    if (!server_) throw Error(QStringLiteral("数据库没有打开。"));
    return server_;
}

bool Connection::inServerTransaction() const {
    if (!server_) return false;
    const PGTransactionStatusType status = PQtransactionStatus(server_);
    return status == PQTRANS_INTRANS || status == PQTRANS_INERROR || status == PQTRANS_ACTIVE;
}

void Connection::execOnServer(const QString& sql) {
    PGconn* conn = requireServer();
    for (const QString& statement : server::script(sql)) {
        PGresult* result = execChecked(conn, statement.toUtf8());
        const QByteArray status = PQcmdStatus(result);
        serverChanges_ = QByteArray(PQcmdTuples(result)).toInt();
        PQclear(result);
        // The server ends a transaction that an error broke with a rollback, even when asked to commit.
        if (status == "ROLLBACK" && statement.trimmed().compare(QLatin1String("ROLLBACK"), Qt::CaseInsensitive) != 0)
            throw Error(QStringLiteral("操作没有完成，已全部撤销。"));
    }
}

qint64 Connection::serverLastInsertId() const {
    PGresult* result = execChecked(requireServer(), "SELECT lastval()");
    const qint64 id = PQntuples(result) > 0 ? QByteArray(PQgetvalue(result, 0, 0)).toLongLong() : 0;
    PQclear(result);
    return id;
}

void Connection::closeServer() {
    if (!server_) return;
    PQfinish(server_);
    server_ = nullptr;
    serverOrigins_.clear();
    counterMark_ = 0;
}

namespace {
// Runs a one-value statement with one bigint parameter; the value of its first cell.
QByteArray scalarWith(PGconn* conn, const char* sql, qint64 value) {
    const QByteArray text = QByteArray::number(value);
    const char* values[1] = {text.constData()};
    const Oid types[1] = {kInt8};
    PGresult* result = PQexecParams(conn, sql, 1, types, values, nullptr, nullptr, 0);
    if (PQresultStatus(result) != PGRES_TUPLES_OK) failOnServer(conn, result);
    const QByteArray cell = PQntuples(result) > 0 ? QByteArray(PQgetvalue(result, 0, 0)) : QByteArray();
    PQclear(result);
    return cell;
}
}  // namespace

bool Connection::othersChanged() {
    if (!server_ || !PQconsumeInput(server_)) return false;
    bool changed = false;
    const int self = PQbackendPID(server_);
    while (PGnotify* notice = PQnotifies(server_)) {
        if (notice->be_pid != self) changed = true;
        PQfreemem(notice);
    }
    return changed;
}

void Connection::tellOthers() {
    if (server_) PQclear(execChecked(server_, "NOTIFY orvane_changes"));
}

int Connection::serverSession() const {
    return server_ ? PQbackendPID(server_) : 0;
}

qint64 Connection::counterMark() {
    if (!server_) return 0;
    // A connection made again after a loss holds no lock: the same mark is taken up again while nobody claimed it.
    if (counterMark_ != 0 && markSession_ != serverSession()) {
        if (scalarWith(server_, "SELECT pg_try_advisory_lock($1)", counterMark_) != "t") counterMark_ = 0;
        markSession_ = serverSession();
    }
    if (counterMark_ == 0) {
        PGresult* drawn = execChecked(server_, "SELECT nextval(pg_get_serial_sequence('trentoperation', 'id'))");
        const qint64 number = QByteArray(PQgetvalue(drawn, 0, 0)).toLongLong();
        PQclear(drawn);
        // A session lock: it outlives every transaction of this connection and ends with it.
        scalarWith(server_, "SELECT pg_advisory_lock($1)", -number);
        counterMark_ = -number;
        markSession_ = serverSession();
    }
    return counterMark_;
}

bool Connection::claimAbandonedMark(qint64 mark) {
    if (!server_ || mark == 0 || mark == counterMark_) return false;
    return scalarWith(server_, "SELECT pg_try_advisory_lock($1)", mark) == "t";
}

void Connection::releaseMark(qint64 mark) noexcept {
    if (!server_ || mark == counterMark_) return;
    try {
        scalarWith(server_, "SELECT pg_advisory_unlock($1)", mark);
    } catch (...) {
    }
}

void Statement::prepareOnServer(const Connection& connection) {
    server_ = &connection;
    connection.requireServer();
    const server::Translated translated = server::statement(sql_);
    sql_ = translated.sql;
    clockSlots_ = translated.clockSlots;
    const int count = translated.parameters + int(translated.clockSlots.size());
    serverValues_.resize(count);
    serverTypes_.fill(0, count);
}

void Statement::bindOnServer(int index, const QVariant& value) {
    if (index < 1 || index > serverValues_.size()) throw Error(QStringLiteral("column index out of range"));
    QByteArray& text = serverValues_[index - 1];
    unsigned& type = serverTypes_[index - 1];
    type = 0;
    if (!value.isValid() || value.isNull()) {
        text = QByteArray();
        return;
    }
    switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
        case QMetaType::Bool:
            text = QByteArray::number(value.toLongLong());
            type = kInt8;
            break;
        case QMetaType::Double:
            // The shortest text that reads back as the same number: 0.1 stays 0.1 in a numeric column.
            text = QByteArray::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
            type = kNumeric;
            break;
        default:
            // A text's type comes from where it stands, so that a case-ignoring column compares it ignoring case.
            text = withoutNul(value.toString()).toUtf8();
    }
}

void Statement::runOnServer() const {
    const QByteArray clock = dates::toStored(Clock::now()).toUtf8();
    QVector<QByteArray> values = serverValues_;
    for (int slot : clockSlots_) values[slot - 1] = clock;
    QVector<const char*> pointers(values.size());
    for (int i = 0; i < values.size(); ++i) pointers[i] = values[i].isNull() ? nullptr : values[i].constData();
    QVector<Oid> types(serverTypes_.begin(), serverTypes_.end());
    for (int slot : clockSlots_) types[slot - 1] = 25;  // text, as dates are stored
    const QByteArray text = sql_.toUtf8();
    PGconn* conn = server_->requireServer();
    PGresult* result =
        PQexecParams(conn, text.constData(), int(values.size()), types.data(), pointers.data(), nullptr, nullptr, 0);
    const ExecStatusType status = PQresultStatus(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) failOnServer(conn, result);
    server_->serverChanges_ = QByteArray(PQcmdTuples(result)).toInt();
    result_ = result;
}

bool Statement::stepOnServer() {
    if (!result_) {
        runOnServer();
        row_ = -1;
    }
    if (row_ < PQntuples(result_)) ++row_;
    return row_ < PQntuples(result_);
}

void Statement::clearServerResult() {
    if (result_) PQclear(result_);
    result_ = nullptr;
    row_ = -1;
}

int Statement::serverColumnCount() const {
    if (!result_) runOnServer();
    return PQnfields(result_);
}

QString Statement::serverColumnName(int column) const {
    if (!result_) runOnServer();
    return QString::fromUtf8(PQfname(result_, column));
}

ValueType Statement::serverValueType(int column) const {
    if (!result_ || row_ < 0 || row_ >= PQntuples(result_) || PQgetisnull(result_, row_, column))
        return ValueType::Null;
    switch (PQftype(result_, column)) {
        case kBool:
        case kInt2:
        case kInt4:
        case kInt8:
        case kOid:
            return ValueType::Integer;
        case kFloat4:
        case kFloat8:
        case kNumeric:
            return ValueType::Float;
        default:
            return ValueType::Text;
    }
}

qint64 Statement::serverInt(int column) const {
    if (serverValueType(column) == ValueType::Null) return 0;
    const char* value = PQgetvalue(result_, row_, column);
    if (PQftype(result_, column) == kBool) return value[0] == 't' ? 1 : 0;
    bool ok = false;
    const qint64 whole = QByteArray(value).toLongLong(&ok);
    if (ok) return whole;
    return qint64(QByteArray(value).toDouble());  // a decimal is cut to its whole part, as the file engine does
}

double Statement::serverDouble(int column) const {
    if (serverValueType(column) == ValueType::Null) return 0;
    const char* value = PQgetvalue(result_, row_, column);
    if (PQftype(result_, column) == kBool) return value[0] == 't' ? 1 : 0;
    return QByteArray(value).toDouble();
}

QString Statement::serverText(int column) const {
    const ValueType type = serverValueType(column);
    if (type == ValueType::Null) return {};
    if (PQftype(result_, column) == kBool) return QString::number(serverInt(column));
    QString text = textFromEngine(PQgetvalue(result_, row_, column), PQgetlength(result_, row_, column));
    if (PQftype(result_, column) == kNumeric && text.contains(u'.')) {
        // numeric(19,4) keeps four places: 2.5000 reads as 2.5, as the file engine's number does.
        while (text.endsWith(u'0')) text.chop(1);
        if (text.endsWith(u'.')) text.chop(1);
    }
    return text;
}

void Statement::packServerRow(int first, QByteArray& out) const {
    const int count = serverColumnCount();
    for (int c = first; c < count; ++c) {
        const ValueType type = serverValueType(c);
        out.append(char(type));
        if (type == ValueType::Integer) {
            const qint64 number = serverInt(c);
            out.append(reinterpret_cast<const char*>(&number), 8);
        } else if (type == ValueType::Float) {
            const double real = serverDouble(c);
            out.append(reinterpret_cast<const char*>(&real), 8);
        } else if (type == ValueType::Text) {
            const QByteArray bytes = serverText(c).toUtf8();
            const qint32 size = qint32(bytes.size());
            out.append(reinterpret_cast<const char*>(&size), 4);
            out.append(bytes);
        }
    }
}

ColumnOrigin Statement::serverOrigin(int column) const {
    if (!result_) runOnServer();
    const Oid table = PQftable(result_, column);
    const int number = PQftablecol(result_, column);
    if (table == InvalidOid || number <= 0) return {};
    const quint64 key = (quint64(table) << 16) | quint64(number);
    auto known = server_->serverOrigins_.constFind(key);
    if (known != server_->serverOrigins_.constEnd()) return *known;
    ColumnOrigin origin;
    const QByteArray tableText = QByteArray::number(table), numberText = QByteArray::number(number);
    const char* values[2] = {tableText.constData(), numberText.constData()};
    PGresult* found = PQexecParams(server_->requireServer(),
                                   "SELECT c.relname, a.attname, col_description(c.oid, a.attnum) FROM pg_class c "
                                   "JOIN pg_attribute a ON a.attrelid = c.oid WHERE c.oid = $1 AND a.attnum = $2",
                                   2, nullptr, values, nullptr, nullptr, 0);
    // A column without the file engine's type (the rowid) is not one the program writes: it counts as computed.
    if (PQresultStatus(found) == PGRES_TUPLES_OK && PQntuples(found) == 1 && !PQgetisnull(found, 0, 2)) {
        QString declared = QString::fromUtf8(PQgetvalue(found, 0, 2));
        origin.autoIncrement = declared.endsWith(QLatin1String(" AUTOINCREMENT"));
        if (origin.autoIncrement) declared.chop(int(qstrlen(" AUTOINCREMENT")));
        origin.table = QString::fromUtf8(PQgetvalue(found, 0, 0));
        origin.column = QString::fromUtf8(PQgetvalue(found, 0, 1));
        origin.declaredType = declared;
    }
    PQclear(found);
    server_->serverOrigins_.insert(key, origin);
    return origin;
}

}  // namespace db
