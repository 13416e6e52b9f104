#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVariant>
#include <QVector>

struct sqlite3;
struct sqlite3_stmt;
struct pg_conn;
struct pg_result;

namespace db {

// The kind of value the engine holds in one cell.
enum class ValueType : char { Null, Integer, Float, Text };

// Where a result column comes from: empty table and column for a computed one.
struct ColumnOrigin {
    QString table;
    QString column;
    QString declaredType;
    bool autoIncrement = false;
    bool isComputed() const { return column.isEmpty(); }
};

// The password the shop's database file is encrypted with.
inline constexpr const char* kDatabaseKey = "KWIXBRODQUAZ";

// The tables a database file of this system holds.
extern const char* const kSystemTables[16];

// What stands at a path, links followed: only a regular file can hold a database.
enum class PathKind { File, Missing, Folder, Fifo, LinkLoop, BrokenLink, Special };
PathKind pathKind(const QString& path);
// The operator's words for what stands there ("一个文件夹"); empty for a file or nothing.
QString pathKindText(PathKind kind);

// How a file measures up as a database of this system.
struct FileCheck {
    enum Verdict {
        Usable,
        NotAFile,      // nothing, a folder, a FIFO, a link loop ... at the path
        NotADatabase,  // does not open with the key, is damaged, or lacks the system's tables
        Unsuitable,    // the system's tables are there but their columns, required rows or extra objects are not ours
    };
    Verdict verdict = Usable;
    QString reason;  // for the operator; empty when usable
};

// The one connection to the shop's database file.
class Connection {
public:
    Connection() = default;
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // The connection every query object uses.
    static Connection& shared();

    // Opens an existing encrypted file read-write; never creates one. Throws db::Error with a message for the
    // operator when the file is missing, empty, not a database of this system, the key does not fit, the file or
    // its folder cannot be written, or another program holds it locked beyond the busy timeout.
    void open(const QString& path, const QByteArray& key = kDatabaseKey);
    // Creates a new, empty encrypted file (the fresh-database tool and tests only).
    void create(const QString& path, const QByteArray& key = kDatabaseKey);
    // Connects to a database on a PostgreSQL server instead of a file, with a libpq connection text ("host=...
    // port=... dbname=... user=..."); the password, where one is needed, comes from the server's password file or
    // the environment, never from the text a caller logs. Throws db::Error naming the server and the reason.
    void openServer(const QString& connection);
    // Writes the tables of a fresh database into the server database this connection is open on.
    void createServerSchema();
    bool isServer() const { return server_ != nullptr; }
    void close();
    bool isOpen() const { return handle_ != nullptr || server_ != nullptr; }
    const QString& path() const { return path_; }
    sqlite3* handle() const { return handle_; }
    // Throws db::Error("数据库没有打开") when closed: what every statement hits when start-up could not open the file.
    sqlite3* requireHandle() const;

    // Writes a compacted encrypted copy of the open database, keyed like it, into a new file at path (which must
    // not exist or be empty). The connection stays open and every query keeps its rows.
    void exportTo(const QString& path) const;
    // Why the file at path is not a usable database of this system (opens with the key, passes the engine's
    // integrity check, holds every table); empty when it is one.
    static QString checkFile(const QString& path, const QByteArray& key = kDatabaseKey);
    // The same check, telling also what kind of fault it found. Every table must have the schema's columns, the
    // protected rows and the one-row settings must be there, and no trigger or view of another program may run.
    static FileCheck inspectFile(const QString& path, const QByteArray& key = kDatabaseKey);
    // Writes a compacted copy of the closed database file source into a new file target, keyed like it.
    static void copyFile(const QString& source, const QString& target, const QByteArray& key = kDatabaseKey);

    // How long a statement waits for a lock another program holds before it fails (milliseconds).
    static void setBusyTimeout(int milliseconds);
    static int busyTimeout();

    // Runs engine SQL (already translated) that returns no rows.
    void execEngine(const QString& sql);
    // Runs engine SQL whose failure nobody can act on (undoing a savepoint while an error is already on its way).
    void execQuietly(const QByteArray& sql) noexcept;
    qint64 lastInsertRowId() const;
    // Number of rows the last statement changed.
    int changes() const;
    // The version of the tables this database holds (kSchemaVersion for a current one).
    int schemaVersion() const;
    void setSchemaVersion(int version);
    // Whether a transaction is open on the server (the file engine opens one with its first savepoint).
    bool inServerTransaction() const;
    // The server's session this connection speaks to (its process number); it changes when a lost connection was made
    // again, and with it every transaction and session lock of the old one is gone. 0 on the file.
    int serverSession() const;
    // The server connection, for the statements that run on it.
    pg_conn* requireServer() const;
    // The mark of this counter's unconfirmed work: 0 on the file, which serves one counter; on a server a negative
    // number drawn once from the sheets' own numbers (so never a sheet's), held by a session lock while this
    // connection lives, so that several counters' unconfirmed items never mix.
    qint64 counterMark();
    // Whether the counter that held another mark is gone (its session lock is free); the mark is then held by this
    // connection until releaseMark. Always false for this connection's own mark and on the file.
    bool claimAbandonedMark(qint64 mark);
    void releaseMark(qint64 mark) noexcept;
    // Whether another counter committed an action since the last call (told by the server, without a round trip);
    // always false on the file, where this program is the only writer.
    bool othersChanged();
    // Tells the other counters that an action committed; it reaches them when the transaction it runs in commits.
    void tellOthers();

private:
    void execOnServer(const QString& sql);
    qint64 serverLastInsertId() const;
    void closeServer();

public:
private:
    void openWithFlags(const QString& path, const QByteArray& key, int flags);
    // A file of an older version gains what this version adds; a newer one is refused, changed in nothing.
    void upgradeOlderFile();
    void requireUsableSchema() const;
    void requireWritable() const;
    sqlite3* handle_ = nullptr;
    pg_conn* server_ = nullptr;
    mutable int serverChanges_ = 0;                       // rows the last statement on the server changed
    mutable QHash<quint64, ColumnOrigin> serverOrigins_;  // by table and column number, read once
    qint64 counterMark_ = 0;                              // drawn on first use
    int markSession_ = 0;                                 // the server session that holds its lock
    friend class Statement;
    QString path_;
    QByteArray key_;
    QString openError_;  // why the last open failed: repeated by every statement until a file opens
};

// A prepared statement, finalized when it goes out of scope.
class Statement {
public:
    Statement(const Connection& connection, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void bind(int index, const QVariant& value);  // 1-based; an invalid QVariant binds null
    // Steps once: true while there is a row.
    bool step();
    void reset();
    int columnCount() const;
    QString columnName(int column) const;
    QString declaredType(int column) const;
    int columnType(int column) const;  // SQLITE_INTEGER ... SQLITE_NULL of the current row
    qint64 columnInt(int column) const;
    double columnDouble(int column) const;
    QString columnText(int column) const;
    ValueType valueType(int column) const;
    ColumnOrigin columnOrigin(int column) const;
    // Appends the current row's values from column `first` on, packed as the engine holds them: per value a type
    // byte, then 8 bytes for a number or a 4-byte length and the UTF-8 bytes for a text.
    void packRow(int first, QByteArray& out) const;

private:
    [[noreturn]] void fail(const char* what) const;
    // On a server: the statement runs with its bound values once, on the first step (or the first question about
    // its columns); rows are then read from the whole result.
    void prepareOnServer(const Connection& connection);
    void bindOnServer(int index, const QVariant& value);
    void runOnServer() const;
    bool stepOnServer();
    void clearServerResult();
    int serverColumnCount() const;
    QString serverColumnName(int column) const;
    ValueType serverValueType(int column) const;
    qint64 serverInt(int column) const;
    double serverDouble(int column) const;
    QString serverText(int column) const;
    void packServerRow(int first, QByteArray& out) const;
    ColumnOrigin serverOrigin(int column) const;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
    QString sql_;
    const Connection* server_ = nullptr;
    QVector<QByteArray> serverValues_;  // bound values as text; a null QByteArray binds null
    QVector<unsigned> serverTypes_;     // their types (0: the server infers it from where the value stands)
    QVector<int> clockSlots_;
    mutable pg_result* result_ = nullptr;
    int row_ = -1;
};

}  // namespace db
