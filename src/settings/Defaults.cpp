/*
 * Reads and writes the shop's default settings, each kept in the first row of its own table, and
 * the overdue policy kept among the shop options. Every write runs in one transaction together
 * with its audit trail entry, so a failure leaves neither the value nor the entry. Each setter
 * reads the old value, for the trail text, before it writes the new one.
 */
#include "settings/Defaults.h"

#include "common/Journal.h"
#include "common/ShopOptions.h"
#include "db/Connection.h"
#include "db/Errors.h"
#include "db/Sql.h"
#include "db/Transaction.h"
#include "db/Vocabulary.h"

namespace settings {

namespace {
// The value goes into the first row; an emptied table gets its row back.
// The trail names the setting with its value before and after; an unchanged value is no change.
template <class Value>
void writeFirstRow(db::Connection& connection, const char* update, const char* insert, const Value& value,
                   const QString& setting, const QString& before, const QString& after) {
    // The update, the insert and the trail entry commit together or not at all.
    db::Transaction action(connection);
    // No row updated means the table is empty, so the row is inserted; the update's subquery picks
    // the same row that the readers take with "order by rowid limit 1".
    if (db::run(connection, update, value) == 0) db::run(connection, insert, value);
    // With the cycle at 1, setCycle(3) writes "计费周期:1天改为3天"; writing 1 again updates the row but
    // adds no entry.
    if (before != after)
        audit::record(connection, QStringLiteral("修改默认设置"),
                      QStringLiteral("%1:%2改为%3").arg(setting, before, after));
    action.commit();
}

// For example, 7 gives "7天".
QString daysText(qint64 days) {
    return QStringLiteral("%1天").arg(days);
}

QString onOffText(bool on) {
    return on ? QStringLiteral("启用") : QStringLiteral("不启用");
}
}  // namespace

Defaults::Defaults(db::Connection& connection) : connection_(connection) {}

Defaults::Defaults() : Defaults(db::Connection::shared()) {}

db::Money Defaults::deposit() const {
    // The first row by rowid, the same row that setDeposit updates.
    db::Sql q(connection_, "select MortagageSum from TbMortagage order by rowid limit 1");
    return q.next() ? q.money(0) : db::Money();
}

void Defaults::setDeposit(db::Money amount) {
    writeFirstRow(connection_, "update TbMortagage set MortagageSum=? where rowid=(select min(rowid) from TbMortagage)",
                  "insert into TbMortagage (MortagageSum) values (?)", amount, QStringLiteral("默认押金"),
                  deposit().toString() + QStringLiteral("元"), amount.toString() + QStringLiteral("元"));
}

qint64 Defaults::timeLimit() const {
    return db::integerOf(connection_, "select timelimited from Timelimited order by rowid limit 1");
}

void Defaults::setTimeLimit(qint64 days) {
    writeFirstRow(connection_, "update Timelimited set timelimited=? where rowid=(select min(rowid) from Timelimited)",
                  "insert into Timelimited (timelimited) values (?)", days, QStringLiteral("时间限制"),
                  daysText(timeLimit()), daysText(days));
}

bool Defaults::reminderOn() const {
    db::Sql q(connection_, "select Awoke from TbAwoke order by rowid limit 1");
    // Only the exact yes word counts as on; any other text, or no row, is off.
    return q.next() && q.text(0) == vocab::yes();
}

void Defaults::setReminder(bool on) {
    // Stored as the yes or no word that reminderOn compares against.
    writeFirstRow(connection_, "update TbAwoke set Awoke=? where rowid=(select min(rowid) from TbAwoke)",
                  "insert into TbAwoke (Awoke) values (?)", on ? vocab::yes() : vocab::no(), QStringLiteral("到期提醒"),
                  onOffText(reminderOn()), onOffText(on));
}

qint64 Defaults::cycle() const {
    return db::integerOf(connection_, "select Cycle from CdCycle order by rowid limit 1");
}

void Defaults::setCycle(qint64 days) {
    writeFirstRow(connection_, "update CdCycle set Cycle=? where rowid=(select min(rowid) from CdCycle)",
                  "insert into CdCycle (Cycle) values (?)", days, QStringLiteral("计费周期"), daysText(cycle()),
                  daysText(days));
}

QString Defaults::overduePolicy() const {
    // When the option was never set, the policy is to remind.
    return options::value(connection_, options::kOverduePolicy, QString::fromUtf8(options::kOverdueRemind));
}

void Defaults::setOverduePolicy(const QString& policy) {
    const QStringList choices{QString::fromUtf8(options::kOverdueRemind), QString::fromUtf8(options::kOverdueRefuse),
                              QString::fromUtf8(options::kOverdueIgnore)};
    // Rejected before the transaction starts, so an invalid choice writes nothing.
    if (!choices.contains(policy)) throw db::Error(QStringLiteral("“%1”不是可选的逾期处理方式。").arg(policy));
    db::Transaction action(connection_);
    // Read inside the transaction, before the new value replaces it.
    const QString before = overduePolicy();
    options::setValue(connection_, options::kOverduePolicy, policy);
    // An unchanged policy is still written but leaves no trail entry.
    if (before != policy)
        audit::record(connection_, QStringLiteral("修改默认设置"),
                      QStringLiteral("%1:%2改为%3").arg(QString::fromUtf8(options::kOverduePolicy), before, policy));
    action.commit();
}

}  // namespace settings
