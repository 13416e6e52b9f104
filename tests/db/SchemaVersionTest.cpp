// Files written by an earlier version of the program open and gain what this version adds; a newer file is refused.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "db/Connection.h"
#include "db/Errors.h"
#include "db/Grams.h"
#include "db/Schema.h"
#include "db/Sql.h"

namespace {

// A database file written by the fresh-database tool before the journal tables existed.
const QString kVersion0File = QStringLiteral(ORVANE_TEST_DATA "/version0.mdb");

class SchemaVersionTest : public ::testing::Test {
protected:
    QString copyOf(const QString& source) {
        const QString path = dir.path() + QStringLiteral("/discvault.mdb");
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(source, path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        return path;
    }
    // Opens the file as it is, without the checks and the upgrade of a real open.
    static void onRawFile(const QString& path, const std::function<void(db::Connection&)>& work) {
        db::Connection raw;
        raw.create(path);
        work(raw);
    }
    static bool hasTable(db::Connection& connection, const char* name) {
        return db::exists(connection, "SELECT 1 FROM sqlite_master WHERE type='table' AND name=?",
                          QString::fromLatin1(name));
    }
    QTemporaryDir dir;
};

TEST_F(SchemaVersionTest, AnOlderFileGainsTheNewTablesWhenOpenedAndKeepsItsRows) {
    const QString path = copyOf(kVersion0File);
    onRawFile(path, [](db::Connection& c) {
        EXPECT_EQ(db::schemaVersion(c), 0);
        EXPECT_FALSE(hasTable(c, "TMoneyJournal"));
    });
    // A restore takes an older backup as it is: it is upgraded when opened.
    EXPECT_EQ(db::Connection::inspectFile(path).verdict, db::FileCheck::Usable);

    db::Connection connection;
    connection.open(path);
    EXPECT_EQ(db::schemaVersion(connection), db::kSchemaVersion);
    for (const db::AddedTable& added : db::kAddedTables) EXPECT_TRUE(hasTable(connection, added.name)) << added.name;
    // The indexes of the later versions come with the tables.
    EXPECT_TRUE(db::exists(connection, "SELECT 1 FROM sqlite_master WHERE type='index' AND name=?",
                           QStringLiteral("TCdResource_Series")));
    EXPECT_TRUE(db::exists(connection, "SELECT 1 FROM TAuthority WHERE UserName=? AND Passward=?",
                           QStringLiteral("超级用户"), QStringLiteral("123456")));
    db::run(connection, "INSERT INTO TMoneyJournal (Kind, Amount) VALUES (?, ?)", QStringLiteral("租金收入"),
            db::Money::fromDouble(2.5));
    connection.close();
    // Opening again changes nothing more.
    connection.open(path);
    EXPECT_EQ(db::integerOf(connection, "SELECT count(*) FROM TMoneyJournal"), 1);
}

// The titles an older file already holds are found by part of their number or name once it is upgraded.
TEST_F(SchemaVersionTest, AnOlderFilesTitlesAreFoundByPartOfTheirNumberOrName) {
    const QString path = copyOf(kVersion0File);
    onRawFile(path, [](db::Connection& c) {
        db::run(c, "INSERT INTO TCdResource (CountId, CdName) VALUES (?, ?), (?, ?)", QStringLiteral("OLD-0042"),
                QStringLiteral("旧影片甲"), QStringLiteral("OLD-0043"), QStringLiteral("旧影片乙"));
    });
    db::Connection connection;
    connection.open(path);
    struct Case {
        const char* text;
        char16_t column;
        qint64 titles;
    } cases[] = {{"d-0042", db::grams::kNumber, 1},
                 {"OLD-00", db::grams::kNumber, 2},
                 {"影片乙", db::grams::kName, 1},
                 {"影片乙", db::grams::kNumber, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(db::integerOf(connection, "SELECT count(*) FROM TCdGrams WHERE Grams MATCH ?",
                                db::grams::ofPattern(u'*' + QString::fromUtf8(c.text) + u'*', c.column)),
                  c.titles)
            << c.text;
}

TEST_F(SchemaVersionTest, AnUpgradeThatFailsLeavesTheFileAsItWas) {
    const QString path = copyOf(kVersion0File);
    // Another program's table under a name the upgrade needs.
    onRawFile(path, [](db::Connection& c) { db::run(c, "CREATE TABLE TAuditLog (x)"); });
    db::Connection connection;
    EXPECT_THROW(connection.open(path), db::Error);
    onRawFile(path, [](db::Connection& c) {
        EXPECT_EQ(db::schemaVersion(c), 0);
        EXPECT_FALSE(hasTable(c, "TMoneyJournal"));
    });
}

TEST_F(SchemaVersionTest, ANewerFileIsRefusedAndLeftUntouched) {
    db::writeFreshDatabase(dir.path() + QStringLiteral("/fresh.mdb"));
    const QString path = copyOf(dir.path() + QStringLiteral("/fresh.mdb"));
    onRawFile(path, [](db::Connection& c) {
        c.execEngine(QStringLiteral("PRAGMA user_version = %1").arg(db::kSchemaVersion + 1));
    });
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    db::Connection connection;
    try {
        connection.open(path);
        ADD_FAILURE() << "a newer file opened";
    } catch (const db::Error& error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("较新版本"))) << error.message().toStdString();
    }
    const db::FileCheck check = db::Connection::inspectFile(path);
    EXPECT_EQ(check.verdict, db::FileCheck::Unsuitable);
    EXPECT_TRUE(check.reason.contains(QStringLiteral("较新版本")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
}

TEST_F(SchemaVersionTest, FreshFilesAndBackupsCarryThisVersion) {
    const QString fresh = dir.path() + QStringLiteral("/fresh.mdb");
    db::writeFreshDatabase(fresh);
    const QString backup = dir.path() + QStringLiteral("/backup.bak");
    QFile empty(backup);  // the copy is written into an empty file made for it, as a backup does
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    db::Connection::copyFile(fresh, backup);
    for (const QString& path : {fresh, backup}) {
        db::Connection connection;
        connection.open(path);
        EXPECT_EQ(db::schemaVersion(connection), db::kSchemaVersion) << path.toStdString();
    }
}

}  // namespace
