#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>

#include "app/Startup.h"
#include "app/TDmFm.h"
#include "common/Platform.h"
#include "common/ServerChoice.h"
#include "support/Fixture.h"

namespace {

class ServerChoiceTest : public testing_support::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        QStandardPaths::setTestModeEnabled(true);
        // No keyring here: the password goes to the owner-only file.
        server_choice::setKeyringTool(QStringLiteral("orvane-no-such-keyring-tool"));
    }
    void TearDown() override {
        server_choice::forget();
        server_choice::setKeyringTool(QStringLiteral("secret-tool"));
        AppTest::TearDown();
    }
    static QString settingFile() { return QDir(dataDir()).filePath(QStringLiteral("server.conf")); }
};

// The setting comes back as saved, whatever the password holds; the password never stands in the setting file, and
// its own file is for its owner's eyes only. Back to the file, nothing of either is left.
TEST_F(ServerChoiceTest, TheSettingComesBackAndThePasswordStaysOutOfSight) {
    struct Case {
        const char* password;
        const char* quoted;  // as libpq reads it in the connection text
    } cases[] = {
        {"plain", "password='plain'"},           {"a b", "password='a b'"},
        {"it's", "password='it\\'s'"},           {"back\\slash", "password='back\\\\slash'"},
        {"密码#*[\nx", "password='密码#*[\nx'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.password);
        const server_choice::Setting setting{QStringLiteral("db.shop"), 5433, QStringLiteral("orvane"),
                                             QStringLiteral("counter"), QString::fromUtf8(c.password)};
        server_choice::save(setting);
        const auto loaded = server_choice::load();
        ASSERT_TRUE(loaded.has_value());
        EXPECT_EQ(*loaded, setting);
        EXPECT_TRUE(server_choice::connectionText(setting).contains(QString::fromUtf8(c.quoted)));

        QFile conf(settingFile());
        ASSERT_TRUE(conf.open(QIODevice::ReadOnly));
        EXPECT_FALSE(QString::fromUtf8(conf.readAll()).contains(QString::fromUtf8(c.password)));
        const QFileInfo password(server_choice::passwordPlace());
        ASSERT_TRUE(password.exists());
        EXPECT_EQ(password.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup |
                                            QFile::WriteOther | QFile::ExeGroup | QFile::ExeOther),
                  QFile::Permissions());
    }
    server_choice::forget();
    EXPECT_FALSE(server_choice::load().has_value());
    EXPECT_FALSE(QFileInfo::exists(settingFile()));
    EXPECT_FALSE(QFileInfo::exists(server_choice::passwordPlace()));
}

// A server that cannot be reached at start-up is named with the client library's reason and offered again until
// the operator leaves.
TEST_F(ServerChoiceTest, AnUnreachableServerIsNamedAndOfferedAgainUntilTheOperatorLeaves) {
    server_choice::save({QDir(database->folder()).filePath(QStringLiteral("no-server-here")), 5432,
                         QStringLiteral("orvane"), QStringLiteral("counter"), QStringLiteral("secret")});
    QStringList reasons;
    int asked = 0;
    dialogs->on(QStringLiteral("TServerUnreachableFm"), [&](QDialog* d) {
        reasons << d->findChild<QLabel*>(QStringLiteral("LabReason"))->text();
        d->findChild<QPushButton*>(++asked < 2 ? QStringLiteral("BtnRetry") : QStringLiteral("BtnExit"))->click();
    });
    TDmFm dataModule;
    EXPECT_FALSE(dataModule.serverFailure().isEmpty());
    EXPECT_FALSE(reachServer(dataModule));
    EXPECT_EQ(asked, 2);
    ASSERT_EQ(reasons.size(), 2);
    for (const QString& reason : reasons) {
        EXPECT_TRUE(reason.contains(QStringLiteral("无法连接数据库服务器"))) << reason.toStdString();
        EXPECT_TRUE(reason.contains(QStringLiteral("no-server-here"))) << reason.toStdString();
        EXPECT_FALSE(reason.contains(QStringLiteral("secret")));
    }
    EXPECT_FALSE(dataModule.conn.isOpen());
}

}  // namespace
