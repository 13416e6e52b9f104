#include "maintenance/Backups.h"

#include <sys/stat.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QVector>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "common/Journal.h"
#include "common/Platform.h"
#include "db/Connection.h"
#include "db/Errors.h"
#include "db/Schema.h"
#include "db/Transaction.h"

namespace maintenance {

namespace {
// A new empty file beside target, removed again unless the copy was renamed into place. What earlier runs killed
// in the middle of a copy left there goes first.
std::unique_ptr<QTemporaryFile> partialBeside(const QString& target) {
    const QFileInfo info(target);
    removeLeftoverPartials(info.absolutePath());
    auto partial = std::make_unique<QTemporaryFile>(partialFileTemplate(target));
    if (!partial->open())
        throw db::Error(
            QStringLiteral("无法在文件夹“%1”中写入文件：%2").arg(info.absolutePath(), partial->errorString()));
    partial->close();
    return partial;
}

void checkCopy(const QString& copy) {
    const QString why = db::Connection::checkFile(copy);
    if (!why.isEmpty()) throw db::Error(QStringLiteral("复制出的文件检查未通过：%1").arg(why));
}

// Every table a database of this version holds, the first release's and those added since.
QStringList allTables() {
    QStringList tables;
    for (const char* table : db::kSystemTables) tables << QString::fromLatin1(table);
    for (const db::AddedTable& added : db::kAddedTables)
        if (!added.derived) tables << QString::fromLatin1(added.name);
    return tables;
}

// The columns of a table in a database file, in their order. A table without an integer key of its own numbers its
// rows by the engine's rowid alone: that number goes along first, so the rows keep their order and numbers.
QStringList fileColumns(db::Connection& file, const QString& table) {
    QStringList columns;
    bool integerKey = false;
    db::Statement info(file, QStringLiteral("PRAGMA table_info(%1)").arg(table));
    while (info.step()) {
        columns << info.columnText(1);
        if (info.columnInt(5) > 0 && info.columnText(2).compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0)
            integerKey = true;
    }
    if (!integerKey) columns.prepend(QStringLiteral("rowid"));
    return columns;
}

// The value of one cell as it goes to the other engine. A server's money is read as its text, exact to the last
// digit; the file keeps it as the number the text stands for.
QVariant cell(const db::Statement& row, int column, bool fromServer) {
    switch (row.valueType(column)) {
        case db::ValueType::Null:
            return {};
        case db::ValueType::Integer:
            return row.columnInt(column);
        case db::ValueType::Float:
            if (fromServer) return row.columnText(column);
            return row.columnDouble(column);
        case db::ValueType::Text:
            return row.columnText(column);
    }
    return {};
}

// Rows a statement writes at once into a server: each statement is a round trip there, while the file engine takes
// one row per step of a statement prepared once.
constexpr int kRowsPerServerInsert = 200;

// Puts every row of table in `from` into the same table in `to`, in the order they were written, each column the
// file's table has. The rows `to` held before are deleted first.
void copyTable(db::Connection& from, db::Connection& to, const QString& table, const QStringList& columns) {
    to.execEngine(QStringLiteral("DELETE FROM ") + table);
    const QString list = columns.join(QStringLiteral(", "));
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i) marks << QStringLiteral("?");
    const QString oneRow = u'(' + marks.join(QStringLiteral(", ")) + u')';
    auto insertOf = [&](int rows) {
        QStringList tuples;
        for (int i = 0; i < rows; ++i) tuples << oneRow;
        return QStringLiteral("INSERT INTO %1 (%2) VALUES %3").arg(table, list, tuples.join(QStringLiteral(", ")));
    };
    const int batch = to.isServer() ? kRowsPerServerInsert : 1;
    db::Statement full(to, insertOf(batch));
    QVector<QVariant> pending;
    auto write = [&](db::Statement& insert) {
        for (int i = 0; i < pending.size(); ++i) insert.bind(i + 1, pending[i]);
        insert.step();
        insert.reset();
        pending.clear();
    };
    db::Statement read(from, QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(list, table));
    while (read.step()) {
        for (int column = 0; column < columns.size(); ++column) pending << cell(read, column, from.isServer());
        if (pending.size() == batch * columns.size()) write(full);
    }
    if (!pending.isEmpty()) {
        db::Statement rest(to, insertOf(pending.size() / columns.size()));
        write(rest);
    }
}

// After rows came in with their own numbers, the server's counters of a table's numbered columns go on after the
// highest one, so the next sheet or item never takes a number already there.
void followNumbers(db::Connection& server, const QString& table, const QStringList& columns) {
    for (const QString& column : columns) {
        db::Statement sequence(server, QStringLiteral("SELECT pg_get_serial_sequence(?, ?)"));
        sequence.bind(1, table);
        sequence.bind(2, column.toLower());
        if (!sequence.step() || sequence.valueType(0) == db::ValueType::Null) continue;
        const QString name = sequence.columnText(0);
        db::Statement highest(server,
                              QStringLiteral("SELECT COALESCE(MAX(%1), 0) FROM %2").arg(column.toLower(), table));
        highest.step();
        const qint64 top = highest.columnInt(0);
        // An empty table's counter starts again at 1; otherwise the next number is the one after the highest.
        db::Statement set(server, QStringLiteral("SELECT setval(CAST(? AS regclass), GREATEST(?, 1), ? > 0)"));
        set.bind(1, name);
        set.bind(2, top);
        set.bind(3, top);
        set.step();
    }
}

// A backup of the server's rows: a fresh database file made as the fresh-database tool makes one, then filled
// table by table from one read transaction, so every table shows the same moment however the counters work on.
void writeServerCopy(db::Connection& server, const QString& path) {
    QFile::remove(path);
    db::writeFreshDatabase(path);
    db::Connection file;
    file.open(path);
    file.execEngine(QStringLiteral("BEGIN"));
    server.execEngine(QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"));
    try {
        for (const QString& table : allTables()) copyTable(server, file, table, fileColumns(file, table));
        server.execEngine(QStringLiteral("COMMIT"));
        file.execEngine(QStringLiteral("COMMIT"));
    } catch (...) {
        server.execQuietly("ROLLBACK");
        file.execQuietly("ROLLBACK");
        throw;
    }
    file.close();
}

// Puts the checked copy in place of target in one step: target is either the old file or the new one. The copy
// gets the permissions of the file it stands for, not those of a private temporary file. It is on the disk before
// the rename, and the rename is before this returns.
void replace(const QString& copy, const QString& target, const QString& like) {
    // A backup of a server's rows stands for no file here: it keeps the private permissions it was written with.
    if (QFileInfo::exists(like)) QFile::setPermissions(copy, QFile::permissions(like));
    const QString unsynced = syncToDisk(copy);
    if (!unsynced.isEmpty()) throw db::Error(QStringLiteral("无法写入文件“%1”：%2").arg(target, unsynced));
    if (std::rename(QFile::encodeName(copy).constData(), QFile::encodeName(target).constData()) != 0)
        throw db::Error(
            QStringLiteral("无法写入文件“%1”：%2").arg(target, QString::fromLocal8Bit(std::strerror(errno))));
    syncToDisk(QFileInfo(target).absolutePath());
}
}  // namespace

bool sameFile(const QString& a, const QString& b) {
    struct stat first {
    }, second{};
    if (::stat(QFile::encodeName(a).constData(), &first) != 0) return false;
    if (::stat(QFile::encodeName(b).constData(), &second) != 0) return false;
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

Backups::Backups(db::Connection& connection, QString livePath)
    : connection_(connection), livePath_(std::move(livePath)) {}

QString Backups::defaultBackupPath() {
    return dataDir() + QStringLiteral("/BackData.bak");
}

QString Backups::proposedPath() {
    const QString remembered = rememberedBackupPath();
    // A remembered path naming the shop's own file is none a backup or restore can use.
    if (remembered.isEmpty() || sameFile(remembered, databasePath())) return defaultBackupPath();
    return remembered;
}

QString Backups::withDefaultSuffix(const QString& path) {
    if (path.isEmpty() || !QFileInfo(path).suffix().isEmpty()) return path;
    return path + QStringLiteral(".mdb");
}

void Backups::checkTarget(const QString& target) const {
    const db::PathKind kind = db::pathKind(target);
    if (kind == db::PathKind::Folder) throw db::Error(QStringLiteral("“%1”是一个文件夹,不能作为备份文件!").arg(target));
    if (kind != db::PathKind::File && kind != db::PathKind::Missing)
        throw db::Error(QStringLiteral("“%1”是%2,不能作为备份文件!").arg(target, db::pathKindText(kind)));
    // Renaming a copy over the open file would leave the connection writing to a file no longer there.
    if (sameFile(target, livePath_))
        throw db::Error(QStringLiteral("“%1”是正在使用的数据库文件,不能作为备份文件!").arg(target));
}

void Backups::backup(const QString& target) {
    checkTarget(target);
    QDir().mkpath(QFileInfo(target).absolutePath());
    auto partial = partialBeside(target);
    if (connection_.isServer())
        writeServerCopy(connection_, partial->fileName());
    else
        connection_.exportTo(partial->fileName());
    checkCopy(partial->fileName());
    replace(partial->fileName(), target, livePath_);
    // Only a backup that was written is recorded; the copy itself is taken before the entry.
    audit::record(connection_, QStringLiteral("备份"), QStringLiteral("备份到“%1”").arg(target));
}

Backups::RestoreResult Backups::restore(const QString& source) {
    refusal_.clear();
    if (db::pathKind(source) == db::PathKind::Missing) return RestoreResult::Missing;
    if (sameFile(source, livePath_)) return RestoreResult::LiveFile;
    const db::FileCheck check = db::Connection::inspectFile(source);
    switch (check.verdict) {
        case db::FileCheck::Usable:
            break;
        case db::FileCheck::NotADatabase:
            refusal_ = check.reason;
            return RestoreResult::NotABackup;
        case db::FileCheck::NotAFile:
        case db::FileCheck::Unsuitable:
            refusal_ = check.reason;
            return RestoreResult::Unusable;
    }
    if (connection_.isServer()) {
        restoreOnServer(source);
        return RestoreResult::Restored;
    }
    auto partial = partialBeside(livePath_);
    db::Connection::copyFile(source, partial->fileName());
    checkCopy(partial->fileName());
    connection_.close();
    try {
        replace(partial->fileName(), livePath_, livePath_);
    } catch (...) {
        connection_.open(livePath_);
        throw;
    }
    connection_.open(livePath_);
    // The restored file replaces the trail as well: the restore is recorded in it, once it is the live file.
    audit::record(connection_, QStringLiteral("恢复"), QStringLiteral("从“%1”恢复").arg(source));
    return RestoreResult::Restored;
}

void Backups::restoreOnServer(const QString& source) {
    // The backup is read from a copy of its own, which opening brings up to this version; the file the operator
    // chose stays as it was.
    QTemporaryDir folder;
    if (!folder.isValid()) throw db::Error(QStringLiteral("无法建立临时文件夹：%1").arg(folder.errorString()));
    const QString copy = folder.path() + QStringLiteral("/restore.mdb");
    // The copy goes into an empty file made here: the engine writes a copy only into a file that is there.
    QFile empty(copy);
    if (!empty.open(QIODevice::WriteOnly))
        throw db::Error(QStringLiteral("无法写入文件“%1”：%2").arg(copy, empty.errorString()));
    empty.close();
    db::Connection::copyFile(source, copy);
    db::Connection file;
    file.open(copy);
    db::Transaction transaction(connection_);
    for (const QString& table : allTables()) {
        const QStringList columns = fileColumns(file, table);
        copyTable(file, connection_, table, columns);
        followNumbers(connection_, table, columns);
    }
    audit::record(connection_, QStringLiteral("恢复"), QStringLiteral("从“%1”恢复").arg(source));
    // Its commit tells the other counters, which then reload what they show.
    transaction.commit();
}

}  // namespace maintenance
