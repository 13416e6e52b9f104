#pragma once

#include <QString>
#include <optional>

// Which database the program works on: its encrypted file (no setting, the default) or a database on a PostgreSQL
// server that several counters share. The setting lives in server.conf in the data folder, so every operator of the
// machine works on the same database; the password never stands there: it is kept in the desktop's keyring through
// secret-tool where one answers, otherwise in a file of the user's configuration that only its owner may read.
namespace server_choice {

struct Setting {
    QString host;
    int port = 5432;
    QString database;
    QString user;
    QString password;
    bool operator==(const Setting& o) const {
        return host == o.host && port == o.port && database == o.database && user == o.user && password == o.password;
    }
};

// The text libpq connects with; every value quoted as libpq reads it, so a blank, a quote or a backslash in a
// password stays itself.
QString connectionText(const Setting& setting);

// The setting in force; none when the program works on its file.
std::optional<Setting> load();
// Keeps the setting (throws db::Error when it cannot be written); the next start connects to that server.
void save(const Setting& setting);
// Back to the file: the setting and its kept password are removed.
void forget();
// Where the password went: "系统密钥环" or the path of the owner-only file.
QString passwordPlace();
// Connects once with the setting and lets go; empty when it worked, otherwise the server's reason.
QString tryConnect(const Setting& setting);

// The keyring tool run for the password (for testing: a command that does not exist keeps it in the file).
void setKeyringTool(const QString& program);

}  // namespace server_choice
