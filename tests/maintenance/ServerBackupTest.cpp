// Backups of a shop kept on a database server: the same encrypted file as the file engine writes, and a restore that
// replaces the server's rows. Runs on the test server only.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include "MaintenanceSupport.h"
#include "common/Platform.h"
#include "db/Connection.h"
#include "db/Errors.h"
#include "db/Schema.h"
#include "maintenance/Backups.h"
#include "support/Fixture.h"

using maintenance::Backups;
using maintenance_test::fillShop;
using testing_support::AppTest;

namespace {

QStringList everyTable() {
    QStringList tables;
    for (const char* table : db::kSystemTables) tables << QString::fromLatin1(table);
    for (const db::AddedTable& added : db::kAddedTables)
        if (!added.derived) tables << QString::fromLatin1(added.name);
    return tables;
}

// Every row of every table on a connection, in the order written, each cell as text, a line each; the audit trail,
// which backups and restores write to, is left to the tests.
std::string rowsOf(db::Connection& connection) {
    QStringList lines;
    for (const QString& table : everyTable()) {
        if (table == QLatin1String("TAuditLog")) continue;
        db::Statement rows(connection, QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(table));
        while (rows.step()) {
            QStringList cells;
            for (int c = 0; c < rows.columnCount(); ++c)
                cells << (rows.valueType(c) == db::ValueType::Null ? QStringLiteral("<null>") : rows.columnText(c));
            lines << table + u':' + cells.join(u'|');
        }
    }
    return lines.join(u'\n').toStdString();
}

qint64 scalar(db::Connection& connection, const QString& sql) {
    db::Statement q(connection, sql);
    return q.step() ? q.columnInt(0) : -1;
}

class ServerBackupTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        if (!database->onServer()) GTEST_SKIP() << "needs the test server";
        fillShop();
    }
    void TearDown() override {
        if (other_.isOpen()) other_.close();
        if (!otherSchema_.isEmpty()) {
            db::Connection admin;
            admin.openServer(testing_support::testServer());
            admin.execEngine(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(otherSchema_));
        }
        AppTest::TearDown();
    }
    // A second, fresh database on the server: a schema of its own with the tables of a new shop.
    db::Connection& freshServerDatabase() {
        otherSchema_ = QStringLiteral("b%1").arg(QCoreApplication::applicationPid());
        db::Connection admin;
        admin.openServer(testing_support::testServer());
        admin.execEngine(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(otherSchema_));
        admin.execEngine(QStringLiteral("CREATE SCHEMA %1").arg(otherSchema_));
        other_.openServer(testing_support::testServer() +
                          QStringLiteral(" options='-c search_path=%1,public'").arg(otherSchema_));
        other_.createServerSchema();
        return other_;
    }
    QString inFolder(const QString& name) const { return database->folder() + u'/' + name; }

    db::Connection other_;
    QString otherSchema_;
};

TEST_F(ServerBackupTest, ABackupRestoredIntoAFreshServerBringsBackEveryRowAndTheNumbersGoOn) {
    db::Connection& shop = db::Connection::shared();
    // More rows than a restore writes at once: full runs of them and a part.
    shop.execEngine(QStringLiteral("INSERT INTO TCdType (CdTypes) SELECT 'T' || g FROM generate_series(1, 450) AS g"));
    const std::string before = rowsOf(shop);
    const QString target = inFolder(QStringLiteral("server.bak"));
    Backups(shop, databasePath()).backup(target);

    // The same file as the file engine writes: it opens as a shop's database file with the shop's rows.
    EXPECT_TRUE(db::Connection::checkFile(target).isEmpty()) << db::Connection::checkFile(target).toStdString();
    {
        db::Connection file;
        file.open(target);
        EXPECT_EQ(scalar(file, QStringLiteral("SELECT COUNT(*) FROM TRentList")),
                  scalar(shop, QStringLiteral("SELECT COUNT(*) FROM TRentList")));
        EXPECT_EQ(scalar(file, QStringLiteral("SELECT COUNT(*) FROM TPerson")), 2);
    }
    EXPECT_EQ(scalar(shop, QStringLiteral("SELECT COUNT(*) FROM TAuditLog WHERE Kind = '备份'")), 1);

    db::Connection& fresh = freshServerDatabase();
    EXPECT_EQ(Backups(fresh, {}).restore(target), Backups::RestoreResult::Restored);
    EXPECT_EQ(rowsOf(fresh), before);
    EXPECT_EQ(scalar(fresh, QStringLiteral("SELECT COUNT(*) FROM TAuditLog WHERE Kind = '恢复'")), 1);
    // New rows take numbers after the restored ones, never one already there.
    const qint64 highestSheet = scalar(fresh, QStringLiteral("SELECT MAX(ID) FROM TRentOperation"));
    fresh.execEngine(QStringLiteral("INSERT INTO TRentOperation (OccurPerson) VALUES ('超级用户')"));
    EXPECT_EQ(fresh.lastInsertRowId(), highestSheet + 1);
    fresh.execEngine(QStringLiteral("INSERT INTO TPerson (PersonName) VALUES ('赵六')"));
    EXPECT_EQ(scalar(fresh, QStringLiteral("SELECT Id FROM TPerson WHERE PersonName = '赵六'")), 3);
}

TEST_F(ServerBackupTest, ARestoreReplacesChangedRowsAndTellsTheOtherCounters) {
    db::Connection& shop = db::Connection::shared();
    const std::string before = rowsOf(shop);
    const QString target = inFolder(QStringLiteral("server.bak"));
    Backups(shop, databasePath()).backup(target);
    shop.execEngine(QStringLiteral("DELETE FROM TRentList"));
    shop.execEngine(QStringLiteral("UPDATE TCdResource SET stock = 99"));
    shop.execEngine(QStringLiteral("INSERT INTO TCdType (CdTypes) VALUES ('动作')"));
    ASSERT_NE(rowsOf(shop), before);

    db::Connection counter;
    database->openAnother(counter);
    counter.othersChanged();
    EXPECT_EQ(Backups(shop, databasePath()).restore(target), Backups::RestoreResult::Restored);
    EXPECT_EQ(rowsOf(shop), before);
    bool told = false;
    QElapsedTimer waited;
    waited.start();
    while (!told && waited.elapsed() < 2000) {
        told = counter.othersChanged();
        if (!told) QThread::msleep(20);
    }
    EXPECT_TRUE(told);
}

TEST_F(ServerBackupTest, ARestoreThatFailsHalfWayLeavesTheServerAsItWas) {
    db::Connection& shop = db::Connection::shared();
    const QString target = inFolder(QStringLiteral("server.bak"));
    Backups(shop, databasePath()).backup(target);
    {
        // A file the checks pass whose item the server cannot take: tables before it would be restored already.
        db::Connection raw;
        raw.create(target);  // opens the existing file without checking it
        raw.execEngine(QStringLiteral("UPDATE TRentList SET Id_RentOperation = 'abc'"));
    }
    shop.execEngine(QStringLiteral("UPDATE TCdResource SET stock = 99"));
    shop.execEngine(QStringLiteral("DELETE FROM TRentList"));
    const std::string before = rowsOf(shop);
    const qint64 trail = scalar(shop, QStringLiteral("SELECT COUNT(*) FROM TAuditLog"));

    EXPECT_THROW(Backups(shop, databasePath()).restore(target), db::Error);
    EXPECT_EQ(rowsOf(shop), before);
    EXPECT_EQ(scalar(shop, QStringLiteral("SELECT COUNT(*) FROM TAuditLog")), trail);
    // The connection goes on serving the counter.
    EXPECT_EQ(scalar(shop, QStringLiteral("SELECT COUNT(*) FROM TCdResource WHERE stock = 99")), 2);
}

TEST_F(ServerBackupTest, ABackupOfAnOlderVersionIsBroughtUpInACopyAndRestored) {
    const QString older = inFolder(QStringLiteral("older.mdb"));
    ASSERT_TRUE(QFile::copy(QDir::cleanPath(QStringLiteral(ORVANE_TEST_DATA "/../../db/data/version0.mdb")), older));
    QFile::setPermissions(older, QFile::ReadOwner | QFile::WriteOwner);
    const QByteArray bytes = maintenance_test::bytesOf(older);
    db::Connection& shop = db::Connection::shared();
    EXPECT_EQ(Backups(shop, databasePath()).restore(older), Backups::RestoreResult::Restored);
    // The operator's file is read, never changed.
    EXPECT_EQ(maintenance_test::bytesOf(older), bytes);
    EXPECT_EQ(scalar(shop, QStringLiteral("SELECT COUNT(*) FROM TAuditLog WHERE Kind = '恢复'")), 1);
    EXPECT_EQ(scalar(shop, QStringLiteral("SELECT COUNT(*) FROM TPerson WHERE PersonName = '超级用户'")), 1);
}

TEST_F(ServerBackupTest, AFileThatIsNoUsableBackupIsRefusedWithNothingChanged) {
    db::Connection& shop = db::Connection::shared();
    const std::string before = rowsOf(shop);
    const qint64 trail = scalar(shop, QStringLiteral("SELECT COUNT(*) FROM TAuditLog"));
    auto cases = maintenance_test::badFiles();
    cases.push_back({"a file of a newer version",
                     [](const QString& path) {
                         db::writeFreshDatabase(path);
                         db::Connection raw;
                         raw.create(path);  // opens the existing file without checking it
                         raw.execEngine(QStringLiteral("PRAGMA user_version = %1").arg(db::kSchemaVersion + 1));
                     },
                     QStringLiteral("较新版本"), true});
    cases.push_back({"no database at all",
                     [](const QString& path) { maintenance_test::writeBytes(path, QByteArray(4096, 'x')); },
                     {},
                     true});
    int n = 0;
    for (const auto& bad : cases) {
        SCOPED_TRACE(bad.name);
        const QString path = inFolder(QStringLiteral("bad%1.mdb").arg(++n));
        bad.make(path);
        Backups backups(shop, databasePath());
        EXPECT_NE(backups.restore(path), Backups::RestoreResult::Restored);
        if (!bad.fault.isEmpty()) EXPECT_TRUE(backups.refusal().contains(bad.fault)) << backups.refusal().toStdString();
        EXPECT_EQ(rowsOf(shop), before);
        EXPECT_EQ(scalar(shop, QStringLiteral("SELECT COUNT(*) FROM TAuditLog")), trail);
    }
    Backups backups(shop, databasePath());
    EXPECT_EQ(backups.restore(inFolder(QStringLiteral("none.mdb"))), Backups::RestoreResult::Missing);
    EXPECT_EQ(rowsOf(shop), before);
}

}  // namespace
