#include "settings/Operators.h"

#include "common/Journal.h"
#include "db/Connection.h"
#include "db/Sql.h"
#include "db/Transaction.h"
#include "db/Vocabulary.h"

namespace settings {

namespace {

// A name's rights row: the first one stored, as the login reads it (names need not be unique).
const char* const kFirstRights = "select rowid, Passward, Authority from TAuthority where UserName=? order by rowid";

struct Rights {
    qint64 rowid = 0;
    QString password;
    qint64 level = 0;
};

std::optional<Rights> rightsOf(db::Connection& connection, const QString& name) {
    db::Sql q(connection, kFirstRights, name);
    if (!q.next()) return std::nullopt;
    return Rights{q.integer(0), q.text(1), q.integer(2)};
}

std::optional<QString> personName(db::Connection& connection, qint64 personId) {
    db::Sql q(connection, "select PersonName from TPerson where Id=?", personId);
    if (!q.next()) return std::nullopt;
    return q.text(0);
}

QString levelText(qint64 level) {
    switch (level) {
        case 0:
            return QStringLiteral("超级用户");
        case 1:
            return QStringLiteral("管理员");
        case 2:
            return QStringLiteral("一般操作员");
    }
    return QString::number(level);
}

}  // namespace

Operators::Operators(db::Connection& connection) : connection_(connection) {}

Operators::Operators() : Operators(db::Connection::shared()) {}

QStringList Operators::names() const {
    QStringList names;
    db::Sql q(connection_, "select PersonName from TPerson where PersonName<>?", vocab::superUser());
    while (q.next()) names << q.text(0);
    return names;
}

QString Operators::name(qint64 personId) const {
    return personName(connection_, personId).value_or(QString());
}

int Operators::level(const QString& name) const {
    const auto rights = rightsOf(connection_, name);
    return rights ? int(rights->level) : 0;
}

QString Operators::password(const QString& name) const {
    const auto rights = rightsOf(connection_, name);
    return rights ? rights->password : QString();
}

// The operator dialog expects the rights window to have made the rights row: without one the name could not log in.
std::optional<OperatorRefusal> Operators::add(const QString& name) {
    const auto rights = rightsOf(connection_, name);
    if (!rights) return OperatorRefusal::NoRights;
    db::Transaction action(connection_);
    db::run(connection_, "insert into TPerson (PersonName) values (?)", name);
    audit::record(connection_, QStringLiteral("新增操作员"),
                  QStringLiteral("“%1”,权限:%2").arg(name, levelText(rights->level)));
    action.commit();
    return std::nullopt;
}

void Operators::rename(qint64 personId, const QString& newName) {
    db::Transaction action(connection_);
    followRename(personId, newName);
    db::run(connection_, "update TPerson set PersonName=? where Id=?", newName, personId);
    action.commit();
}

// The login finds an operator's password and level by name, so the rights row follows the new name. When another
// operator still carries the old name, that one keeps the row and the renamed operator gets a copy of it.
void Operators::followRename(qint64 personId, const QString& newName) {
    const auto oldName = personName(connection_, personId);
    if (!oldName || *oldName == newName) return;
    audit::record(connection_, QStringLiteral("操作员改名"), QStringLiteral("“%1”改为“%2”").arg(*oldName, newName));
    const auto rights = rightsOf(connection_, *oldName);
    if (!rights) return;
    // The new name has rights of its own already (names need not be unique): they stay as they are.
    if (rightsOf(connection_, newName)) return;
    if (!db::exists(connection_, "select Id from TPerson where PersonName=? and Id<>?", *oldName, personId)) {
        db::run(connection_, "update TAuthority set UserName=? where UserName=?", newName, *oldName);
        return;
    }
    db::run(connection_, "insert into TAuthority (UserName, Passward, Authority) values (?,?,?)", newName,
            rights->password, rights->level);
}

void Operators::remove(qint64 personId) {
    db::Transaction action(connection_);
    const auto name = personName(connection_, personId);
    if (!name) return;
    db::run(connection_, "delete from TAuthority where UserName=?", *name);
    db::run(connection_, "delete from TPerson where Id=?", personId);
    audit::record(connection_, QStringLiteral("删除操作员"), QStringLiteral("“%1”及其权限").arg(*name));
    action.commit();
}

std::optional<OperatorRefusal> Operators::setLevel(const QString& name, int level) {
    // A rights row without a name belongs to nobody and could only ever be reached by a nameless operator.
    if (name.trimmed().isEmpty()) return OperatorRefusal::NoName;
    // The shop must always keep its super user: without level 0 nobody could reach the settings again.
    if (name.trimmed() == vocab::superUser() && level != 0) return OperatorRefusal::SuperUserLevelFixed;
    db::Transaction action(connection_);
    if (const auto rights = rightsOf(connection_, name)) {
        if (rights->level == level) return std::nullopt;
        db::run(connection_, "update TAuthority set Authority=? where rowid=?", level, rights->rowid);
        audit::record(connection_, QStringLiteral("修改权限"),
                      QStringLiteral("“%1”:%2改为%3").arg(name, levelText(rights->level), levelText(level)));
    } else {
        db::run(connection_, "insert into TAuthority (UserName, Passward, Authority) values (?,?,?)", name,
                QString::fromLatin1(kInitialPassword), level);
        // The initial password is known to every operator; the trail names only the level given.
        audit::record(connection_, QStringLiteral("修改权限"),
                      QStringLiteral("“%1”:新建权限,%2").arg(name, levelText(level)));
    }
    action.commit();
    return std::nullopt;
}

// A name without a rights row has no password to change; saving one would make a row without a name, and the
// operator would believe a password was set that no login ever reads.
std::optional<OperatorRefusal> Operators::setPassword(const QString& name, const QString& password) {
    const auto rights = rightsOf(connection_, name);
    if (!rights) return OperatorRefusal::NoRights;
    db::Transaction action(connection_);
    db::run(connection_, "update TAuthority set Passward=? where rowid=?", password, rights->rowid);
    // Never the password itself: only that it changed.
    audit::record(connection_, QStringLiteral("修改密码"), QStringLiteral("“%1”的密码已更改").arg(name));
    action.commit();
    return std::nullopt;
}

}  // namespace settings
