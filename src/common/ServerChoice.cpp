/*
 * Keeps the choice of a PostgreSQL server for the whole machine and the password for each user.
 * Host, port, database and user go into server.conf (an INI file in the data folder). The password
 * goes to the desktop keyring through an external tool, or into an owner-only file in the user's
 * configuration folder when the tool does not answer. load reads the INI file and then asks the
 * keyring, falling back to the file. save writes the INI file and then tries the keyring, removing
 * the file on success or writing it otherwise. forget undoes both. tryConnect opens a throwaway
 * connection with the text that connectionText builds.
 */
#include "common/ServerChoice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>

#include "common/Platform.h"
#include "db/Connection.h"
#include "db/Errors.h"

namespace server_choice {

namespace {

// Looked up on the PATH at each call; setKeyringTool replaces it for every later call.
QString keyringTool = QStringLiteral("secret-tool");

// In the data folder, so every user of the machine reads the same setting.
QString settingFile() {
    return QDir(dataDir()).filePath(QStringLiteral("server.conf"));
}

QString passwordFile() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
        .filePath(QStringLiteral("server-password"));
}

// libpq's own quoting: between single quotes, a quote or backslash escaped by a backslash.
QString quotedValue(const QString& value) {
    // Backslashes are doubled before quotes are escaped; the other order would double the
    // backslash just added for a quote. For example, a'b\c becomes 'a\'b\\c'.
    QString text = value;
    text.replace(u'\\', QStringLiteral("\\\\"));
    text.replace(u'\'', QStringLiteral("\\'"));
    return u'\'' + text + u'\'';
}

// The same attributes address lookup, store and clear. Host "db", port 5432 and database "shop"
// give the server attribute "db:5432/shop", so changing any of these, or the user, addresses
// another entry.
QStringList keyringAttributes(const Setting& setting) {
    return {
        QStringLiteral("application"), QStringLiteral("orvane"),
        QStringLiteral("server"),      setting.host + u':' + QString::number(setting.port) + u'/' + setting.database,
        QStringLiteral("user"),        setting.user};
}

// Runs the keyring tool; its output, or none when it is missing, fails or takes too long.
std::optional<QByteArray> runKeyring(const QStringList& arguments, const QByteArray& input = {}) {
    // No tool on the PATH means no process is started at all.
    if (QStandardPaths::findExecutable(keyringTool).isEmpty()) return std::nullopt;
    QProcess tool;
    tool.start(keyringTool, arguments);
    if (!tool.waitForStarted(3000)) return std::nullopt;
    // The password travels on standard input, not among the arguments, so it never appears on the
    // tool's command line. Lookup and clear send nothing.
    tool.write(input);
    tool.closeWriteChannel();
    // After 5 s the tool is killed and given one more second to end, so no child is left running.
    if (!tool.waitForFinished(5000)) {
        tool.kill();
        tool.waitForFinished(1000);
        return std::nullopt;
    }
    // A crash or a non-zero exit counts the same as a missing tool.
    if (tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) return std::nullopt;
    return tool.readAllStandardOutput();
}

void writeOwnerOnly(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The old file is removed so that NewOnly creates a fresh one with owner-only permissions; an
    // existing file would keep whatever permissions it had. NewOnly fails if a file reappears in
    // between.
    QFile::remove(path);
    QFile file(path);
    // Made readable by its owner alone before the password is in it.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        file.write(bytes) != bytes.size() || !file.flush())
        throw db::Error(QStringLiteral("无法写入文件“%1”：%2").arg(path, file.errorString()));
}

}  // namespace

void setKeyringTool(const QString& program) {
    keyringTool = program;
}

QString connectionText(const Setting& setting) {
    QStringList parts;
    parts << QStringLiteral("host=") + quotedValue(setting.host)
          << QStringLiteral("port=") + QString::number(setting.port)
          << QStringLiteral("dbname=") + quotedValue(setting.database)
          << QStringLiteral("user=") + quotedValue(setting.user);
    // An empty password leaves the keyword out of the text altogether.
    if (!setting.password.isEmpty()) parts << QStringLiteral("password=") + quotedValue(setting.password);
    // An unreachable server gives up after ten seconds instead of holding the caller.
    parts << QStringLiteral("connect_timeout=10");
    return parts.join(u' ');
}

std::optional<Setting> load() {
    // No file means the program works on its own database file.
    if (!QFileInfo::exists(settingFile())) return std::nullopt;
    QSettings file(settingFile(), QSettings::IniFormat);
    Setting setting;
    setting.host = file.value(QStringLiteral("server/host")).toString();
    // A missing port reads as 5432.
    setting.port = file.value(QStringLiteral("server/port"), 5432).toInt();
    setting.database = file.value(QStringLiteral("server/database")).toString();
    setting.user = file.value(QStringLiteral("server/user")).toString();
    // A file without a host or a database counts as no setting at all.
    if (setting.host.isEmpty() || setting.database.isEmpty()) return std::nullopt;
    // The keyring wins; the file is read only when the keyring gives no answer. Output is taken
    // verbatim, with no trimming.
    if (const auto kept = runKeyring(QStringList{QStringLiteral("lookup")} + keyringAttributes(setting)))
        setting.password = QString::fromUtf8(*kept);
    else if (QFile stored(passwordFile()); stored.open(QIODevice::ReadOnly))
        setting.password = QString::fromUtf8(stored.readAll());
    return setting;
}

void save(const Setting& setting) {
    QDir().mkpath(dataDir());
    {
        // This scope holds the INI writer only while the four values are written and synced.
        QSettings file(settingFile(), QSettings::IniFormat);
        file.setValue(QStringLiteral("server/host"), setting.host);
        file.setValue(QStringLiteral("server/port"), setting.port);
        file.setValue(QStringLiteral("server/database"), setting.database);
        file.setValue(QStringLiteral("server/user"), setting.user);
        file.sync();
        if (file.status() != QSettings::NoError)
            throw db::Error(QStringLiteral("无法写入文件“%1”。").arg(settingFile()));
    }
    const QStringList store = QStringList{QStringLiteral("store"), QStringLiteral("--label=Orvane 数据库服务器")} +
                              keyringAttributes(setting);
    // Once the keyring holds the password, a leftover file copy is deleted; otherwise
    // passwordPlace would still name the file.
    if (runKeyring(store, setting.password.toUtf8())) {
        QFile::remove(passwordFile());
        return;
    }
    // The fallback; its write errors reach the caller as db::Error.
    writeOwnerOnly(passwordFile(), setting.password.toUtf8());
}

void forget() {
    // The keyring entry is cleared while server.conf still exists, because its attributes come
    // from that file; once the file is removed, load finds nothing to address. The tool's answer
    // is not checked.
    if (const auto setting = load()) runKeyring(QStringList{QStringLiteral("clear")} + keyringAttributes(*setting));
    QFile::remove(passwordFile());
    // A missing server.conf is fine; one that exists but cannot be removed throws.
    if (QFileInfo::exists(settingFile()) && !QFile::remove(settingFile()))
        throw db::Error(QStringLiteral("无法删除文件“%1”。").arg(settingFile()));
}

QString passwordPlace() {
    // The file is named when no tool exists or when save fell back to it.
    return QStandardPaths::findExecutable(keyringTool).isEmpty() || QFileInfo::exists(passwordFile())
               ? passwordFile()
               : QStringLiteral("系统密钥环");
}

QString tryConnect(const Setting& setting) {
    try {
        // A throwaway connection; if openServer throws, its destructor closes it.
        db::Connection probe;
        probe.openServer(connectionText(setting));
        probe.close();
        return {};
    } catch (const db::Error& error) {
        // Only db::Error becomes a message; any other exception passes through to the caller.
        return error.message();
    }
}

}  // namespace server_choice
