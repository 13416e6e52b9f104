// Copies of the database file without any view: backup, restore, and what a failed copy must leave alone.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

#include "MaintenanceSupport.h"
#include "common/Platform.h"
#include "db/Connection.h"
#include "db/Errors.h"
#include "db/JetDialect.h"
#include "db/Query.h"
#include "maintenance/Backups.h"
#include "support/Fixture.h"

using maintenance::Backups;
using maintenance_test::bytesOf;
using maintenance_test::dumpTables;
using maintenance_test::fillShop;
using maintenance_test::Unwritable;
using maintenance_test::writeBytes;
using testing_support::AppTest;

namespace {

// Each test starts on a shop database filled by fillShop. backups() builds a new Backups on the
// shared connection and the live path for every call, so calls share nothing but the files on disk
// and the open connection.
class BackupsTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        fillShop();
    }
    // Every test copies from or replaces this live file.
    Backups backups() { return Backups(db::Connection::shared(), databasePath()); }
    QString inFolder(const QString& name) const { return database->folder() + u'/' + name; }
    // Names in the folder that a copy left behind under a temporary name.
    QStringList leftovers(const QString& folder) const {
        return QDir(folder).entryList({QStringLiteral("*.part")}, QDir::Files | QDir::Hidden);
    }
};

// The backup is taken before the rows change. After the restore the shared connection is open on
// the restored file, and every table matches the snapshot.
TEST_F(BackupsTest, RestoreBringsBackEveryRowAndTheAutoNumbersGoOnFromThem) {
    const QStringList before = dumpTables();
    const QString target = inFolder(QStringLiteral("copy.mdb"));
    backups().backup(target);
    // An empty result from checkFile means the copy opens as a database.
    EXPECT_TRUE(db::Connection::checkFile(target).isEmpty());

    exec(QStringLiteral("delete * from TRentList"));
    exec(QStringLiteral("insert into TPerson (PersonName) values (\"王五\")"));
    exec(QStringLiteral("update TCdResource set stock=99"));
    ASSERT_NE(dumpTables(), before);

    EXPECT_EQ(backups().restore(target), Backups::RestoreResult::Restored);
    // The restore reopens the shared connection, so the rest of the program keeps working after
    // it.
    EXPECT_TRUE(db::Connection::shared().isOpen());
    EXPECT_EQ(dumpTables(), before);
    // The copy was taken before the backup's entry; the restored file records the restore.
    EXPECT_EQ(scalarText(QStringLiteral("select Kind from TAuditLog")), QStringLiteral("恢复"));
    EXPECT_EQ(scalarText(QStringLiteral("select Detail from TAuditLog")), QStringLiteral("从“%1”恢复").arg(target));
    EXPECT_EQ(count(QStringLiteral("TAuditLog")), 1);
    // A new operator after the restore does not reuse the number of one that the restore took away.
    exec(QStringLiteral("insert into TPerson (PersonName) values (\"赵六\")"));
    EXPECT_EQ(scalarInt(QStringLiteral("select Id from TPerson where PersonName=\"赵六\"")), 3);
    // Neither the restore nor the backup may leave a temporary copy in the live file's folder.
    EXPECT_TRUE(leftovers(database->folder() + QStringLiteral("/data")).isEmpty());
}

// Two backups to the same target. The second must replace the first, and each backup adds only its
// own audit entry to the live file.
TEST_F(BackupsTest, BackupReplacesAnEarlierBackupWithoutTouchingTheLiveFile) {
    const QString target = inFolder(QStringLiteral("twice.mdb"));
    const QStringList live = dumpTables();
    backups().backup(target);
    exec(QStringLiteral("insert into TCdType (CdTypes) values (\"动作\")"));
    const QStringList liveAfterChange = dumpTables();
    backups().backup(target);

    // The live file gains nothing but the backups' entries in the trail.
    EXPECT_EQ(dumpTables(), liveAfterChange);
    EXPECT_NE(live, liveAfterChange);
    // The detail is quoted for the SQL dialect because it contains the target path and quotation
    // marks.
    EXPECT_EQ(count(QStringLiteral("TAuditLog"), QStringLiteral("where Kind=\"备份\" and Detail=") +
                                                     jet::quoted(QStringLiteral("备份到“%1”").arg(target))),
              2);
    // Opening the backup on its own connection shows the row inserted between the two backups, so
    // the second copy replaced the first.
    db::Connection copy;
    copy.open(target);
    db::Query q(nullptr, {}, &copy);
    q.reopen(QStringLiteral("select count(*) from TCdType where CdTypes=\"动作\""));
    EXPECT_EQ(q.field(0).asInteger(), 1);
    EXPECT_TRUE(leftovers(database->folder()).isEmpty());
    // Whoever may read the shop's file may read its backup.
    EXPECT_EQ(QFile::permissions(target), QFile::permissions(database->databaseFile()));
}

// A backup must not close or empty queries already open on the live connection. Both the open
// result set and a refresh still show the two catalogue rows.
TEST_F(BackupsTest, BackupKeepsQueriesOpenWithTheirRows) {
    db::Query catalogue;
    catalogue.reopen(QStringLiteral("select * from TCdResource"));
    backups().backup(inFolder(QStringLiteral("copy.mdb")));
    EXPECT_TRUE(catalogue.isActive());
    EXPECT_EQ(catalogue.recordCount(), 2);
    catalogue.refresh();
    EXPECT_EQ(catalogue.recordCount(), 2);
}

// One good backup is taken first. Each case then must throw db::Error and leave that backup's
// bytes, the live file's bytes, the audit count and the folder as they were.
TEST_F(BackupsTest, AFailedBackupLeavesTheOldBackupAndTheLiveFileAsTheyWere) {
    const QString folder = inFolder(QStringLiteral("backups"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString existing = folder + QStringLiteral("/old.mdb");
    backups().backup(existing);
    exec(QStringLiteral("insert into TCdType (CdTypes) values (\"动作\")"));
    const QByteArray oldBackup = bytesOf(existing);
    QByteArray live = bytesOf(database->databaseFile());
    // A plain file named plain makes any path through it impossible as a folder, which is the
    // third case.
    QFile(inFolder(QStringLiteral("plain"))).open(QIODevice::WriteOnly);

    struct Case {
        const char* name;
        QString target;
        bool lockFolder;
    } cases[] = {
        {"the folder cannot be written", existing, true},
        {"the target is a folder", folder, false},
        {"the folder cannot be made", inFolder(QStringLiteral("plain/sub/x.mdb")), false},
        {"the target is the live file", database->databaseFile(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Unwritable takes write permission from the folder while it lives. When that cannot be
        // done the test is skipped, since the case would prove nothing.
        std::unique_ptr<Unwritable> lock;
        if (c.lockFolder) {
            lock = std::make_unique<Unwritable>(folder);
            if (!lock->ok()) GTEST_SKIP() << maintenance_test::kCannotLock;
        }
        EXPECT_THROW(backups().backup(c.target), db::Error);
        // Permission comes back before the checks, so reading the files and later cases are not
        // affected.
        lock.reset();
        // Only the first backup, which was written, is in the trail.
        EXPECT_EQ(count(QStringLiteral("TAuditLog"), QStringLiteral("where Kind=\"备份\"")), 1);
        EXPECT_EQ(bytesOf(existing), oldBackup);
        EXPECT_EQ(bytesOf(database->databaseFile()), live);
        EXPECT_TRUE(leftovers(folder).isEmpty());
        // The program goes on working with the open connection.
        EXPECT_EQ(count(QStringLiteral("TCdType")), 3);
        exec(QStringLiteral("update CdCycle set Cycle=Cycle+1"));
        // The write changes the live file, so its bytes are read again as the baseline for the
        // next case.
        live = bytesOf(database->databaseFile());
    }
}

// Each kind of file that is not this shop's backup is made first. The restore must then report it
// without touching the live file's bytes or rows.
TEST_F(BackupsTest, ARestoreRefusesAnyFileThatIsNotABackupOfThisShop) {
    const QString good = inFolder(QStringLiteral("good.mdb"));
    backups().backup(good);
    const QString text = inFolder(QStringLiteral("notes.mdb"));
    writeBytes(text, "这不是数据库\n");
    const QString otherKey = inFolder(QStringLiteral("otherkey.mdb"));
    {
        db::Connection other;
        // A database protected by a different key: it cannot be opened as this shop's file.
        other.create(otherKey, "another password");
        other.execEngine(QStringLiteral("CREATE TABLE TPerson (Id INTEGER)"));
    }
    const QString foreign = inFolder(QStringLiteral("foreign.mdb"));
    {
        db::Connection other;
        // A database with a TPerson table but without the shop's other tables.
        other.create(foreign);
        other.execEngine(QStringLiteral("CREATE TABLE TPerson (Id INTEGER, PersonName TEXT)"));
    }
    const QString damaged = inFolder(QStringLiteral("damaged.mdb"));
    QByteArray bytes = bytesOf(good);
    ASSERT_GT(bytes.size(), 8192);
    // Bytes 4096 to 8191 of a good copy are overwritten, so the file keeps its size but its
    // content is no longer intact. The size assertion above makes sure that range lies inside the
    // file.
    for (int i = 4096; i < 8192; ++i) bytes[i] = char(i * 7);
    writeBytes(damaged, bytes);
    const QString empty = inFolder(QStringLiteral("empty.mdb"));
    writeBytes(empty, {});

    // The live file changes after the good backup, so a wrongly accepted restore would show up in
    // the comparison.
    exec(QStringLiteral("insert into TCdType (CdTypes) values (\"动作\")"));
    const QStringList rows = dumpTables();
    const QByteArray live = bytesOf(database->databaseFile());
    const struct {
        const char* name;
        QString file;
        Backups::RestoreResult result;
    } cases[] = {
        {"missing", inFolder(QStringLiteral("nothing.mdb")), Backups::RestoreResult::Missing},
        {"a text file", text, Backups::RestoreResult::NotABackup},
        {"another password", otherKey, Backups::RestoreResult::NotABackup},
        {"another program's tables", foreign, Backups::RestoreResult::NotABackup},
        {"a damaged copy", damaged, Backups::RestoreResult::NotABackup},
        {"an empty file", empty, Backups::RestoreResult::NotABackup},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(backups().restore(c.file), c.result);
        EXPECT_EQ(bytesOf(database->databaseFile()), live);
        EXPECT_EQ(dumpTables(), rows);
    }
    EXPECT_TRUE(leftovers(database->folder() + QStringLiteral("/data")).isEmpty());
}

// A restore writes beside the live file first. With the data folder made unwritable it throws, and
// the live file, the open connection and the rows stay as they were.
TEST_F(BackupsTest, ARestoreThatCannotWriteBesideTheLiveFileKeepsIt) {
    const QString good = inFolder(QStringLiteral("good.mdb"));
    backups().backup(good);
    exec(QStringLiteral("insert into TCdType (CdTypes) values (\"动作\")"));
    const QStringList rows = dumpTables();
    const QByteArray live = bytesOf(database->databaseFile());
    {
        Unwritable lock(database->folder() + QStringLiteral("/data"));
        if (!lock.ok()) GTEST_SKIP() << maintenance_test::kCannotLock;
        EXPECT_THROW(backups().restore(good), db::Error);
    }
    EXPECT_EQ(bytesOf(database->databaseFile()), live);
    EXPECT_TRUE(db::Connection::shared().isOpen());
    EXPECT_EQ(dumpTables(), rows);
}

// A file with every table but not what the shop needs in them would be restored, and then nobody could log in.
TEST_F(BackupsTest, ARestoreRefusesAFileWhoseTablesLackWhatTheShopNeedsOrThatIsNoFile) {
    // Each bad file must be refused as Unusable, with a reason readable from refusal() on the same
    // Backups object.
    exec(QStringLiteral("insert into TCdType (CdTypes) values (\"动作\")"));
    const QStringList rows = dumpTables();
    const QByteArray live = bytesOf(database->databaseFile());
    int n = 0;
    for (const maintenance_test::BadFile& bad : maintenance_test::badFiles()) {
        SCOPED_TRACE(bad.name);
        const QString source = inFolder(QStringLiteral("bad%1.mdb").arg(++n));
        bad.make(source);
        // refusal() is read from this same object, so one Backups is kept for both calls.
        Backups restoring = backups();
        EXPECT_EQ(restoring.restore(source), Backups::RestoreResult::Unusable);
        // For a file, the reason is the fault itself. For something that is not a file, the reason
        // names the path and what it is.
        EXPECT_EQ(restoring.refusal(),
                  bad.isFile ? bad.fault : QStringLiteral("“%1”是%2,不是文件").arg(source, bad.fault));
        EXPECT_EQ(bytesOf(database->databaseFile()), live);
        EXPECT_EQ(dumpTables(), rows);
        EXPECT_TRUE(leftovers(database->folder() + QStringLiteral("/data")).isEmpty());
    }
}

// The live file, a symbolic link to it and a hard link to it must all be recognised as the live
// file. Restore refuses them, and backup throws instead of writing over them.
TEST_F(BackupsTest, TheLiveFileIsNoSourceForARestore) {
    const QString link = inFolder(QStringLiteral("link.mdb"));
    ASSERT_TRUE(QFile::link(database->databaseFile(), link));
    const QString hardLink = inFolder(QStringLiteral("hard.mdb"));
    // A hard link has its own path but shares the file's data, so the check cannot rely on
    // comparing path names.
    ASSERT_EQ(::link(QFile::encodeName(database->databaseFile()).constData(), QFile::encodeName(hardLink).constData()),
              0);
    exec(QStringLiteral("insert into TCdType (CdTypes) values (\"动作\")"));
    const QStringList rows = dumpTables();
    for (const QString& source : {database->databaseFile(), link, hardLink}) {
        SCOPED_TRACE(source.toStdString());
        EXPECT_EQ(backups().restore(source), Backups::RestoreResult::LiveFile);
        EXPECT_THROW(backups().backup(source), db::Error);
        EXPECT_EQ(dumpTables(), rows);
    }
}

// A run killed in the middle of a copy leaves its partial file; the next copy to that folder takes it away, and
// nothing that is not one of ours.
TEST_F(BackupsTest, ACopyRemovesWhatKilledCopiesLeftInItsFolder) {
    const QString data = database->folder() + QStringLiteral("/data");
    const QString dead = QStringLiteral("99999999");  // above any process number the system hands out
    // Names in the copy's temporary pattern: the target name, a tag, a process number that is not
    // running, a random suffix and .part. One also has a side file ending in -journal.
    const QStringList ours = {
        QStringLiteral("BackData.bak.orvane-%1-aB3dE9.part").arg(dead),
        QStringLiteral("discvault.mdb.orvane-%1-Zz0000.part").arg(dead),
        QStringLiteral("discvault.mdb.orvane-%1-Zz0000.part-journal").arg(dead),
    };
    const QStringList others = {
        QStringLiteral("film.mkv.part"),                       // another program's download
        QStringLiteral("BackData.bak.orvane-1-aB3dE9.part"),   // of a run still going
        QStringLiteral("notes.orvane-%1-abc.part").arg(dead),  // not our naming
    };
    // Round 0 is a backup into the data folder; round 1 restores from the file that round 0 wrote
    // there.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "backup" : "restore");
        // The files are written again each round, because the round before removed ours.
        for (const QString& name : ours + others) writeBytes(data + u'/' + name, "x");
        if (round == 0)
            backups().backup(data + QStringLiteral("/BackData.bak"));
        else
            EXPECT_EQ(backups().restore(data + QStringLiteral("/BackData.bak")), Backups::RestoreResult::Restored);
        for (const QString& name : ours) EXPECT_FALSE(QFile::exists(data + u'/' + name)) << name.toStdString();
        for (const QString& name : others) EXPECT_TRUE(QFile::exists(data + u'/' + name)) << name.toStdString();
        // Only the others are removed here, since ours must already be gone.
        for (const QString& name : others) QFile::remove(data + u'/' + name);
    }
}

// The copy reaches the disk before it replaces an earlier backup: when it cannot be synced the old one stays.
TEST_F(BackupsTest, ABackupThatCannotReachTheDiskKeepsTheOldBackup) {
    // write_seam::failSyncs makes every sync fail until it is turned off. It is turned off right
    // after the call so the fixture's later writes can sync.
    const QString target = inFolder(QStringLiteral("old.mdb"));
    backups().backup(target);
    exec(QStringLiteral("insert into TCdType (CdTypes) values (\"动作\")"));
    const QByteArray old = bytesOf(target);
    write_seam::failSyncs(true);
    EXPECT_THROW(backups().backup(target), db::Error);
    write_seam::failSyncs(false);
    // The old backup's bytes are untouched, and the failed copy's temporary file has been removed.
    EXPECT_EQ(bytesOf(target), old);
    EXPECT_TRUE(leftovers(database->folder()).isEmpty());
}

// The proposed target is the remembered path, or the default data/BackData.bak when none is
// remembered or the remembered one is the live file.
TEST(BackupPathsTest, TheProposedPathIsTheLastBackupOrTheDefault) {
    testing_support::FreshDatabase database;
    EXPECT_EQ(Backups::proposedPath(), database.folder() + QStringLiteral("/data/BackData.bak"));
    rememberBackupPath(QStringLiteral("/media/usb/shop.mdb"));
    EXPECT_EQ(Backups::proposedPath(), QStringLiteral("/media/usb/shop.mdb"));
    // A path remembered before the live file was refused as a backup target is not proposed again.
    rememberBackupPath(database.databaseFile());
    EXPECT_EQ(Backups::proposedPath(), database.folder() + QStringLiteral("/data/BackData.bak"));

    // withDefaultSuffix adds .mdb only when the file name has no suffix. An existing suffix such
    // as .bak is kept, and a dot in a folder name does not count.
    const struct {
        const char* typed;
        const char* kept;
    } names[] = {{"/b/shop", "/b/shop.mdb"}, {"/b/shop.bak", "/b/shop.bak"}, {"/b.d/shop", "/b.d/shop.mdb"}};
    for (const auto& n : names)
        EXPECT_EQ(Backups::withDefaultSuffix(QString::fromUtf8(n.typed)), QString::fromUtf8(n.kept)) << n.typed;
}

}  // namespace
