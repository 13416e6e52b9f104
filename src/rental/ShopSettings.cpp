/*
 * Reads the shop's settings one query per call, with nothing cached, so each call sees the rows as
 * they stand now. The deposit and the cycle take the first row, or a zero or empty value when the
 * table has none.
 */
#include "rental/ShopSettings.h"

#include "common/ShopOptions.h"
#include "db/Connection.h"
#include "db/Sql.h"
#include "db/Vocabulary.h"

namespace rental {

ShopSettings::ShopSettings(db::Connection& connection) : connection_(connection) {}

ShopSettings::ShopSettings() : ShopSettings(db::Connection::shared()) {}

db::Money ShopSettings::defaultDeposit() const {
    db::Sql q(connection_, "select MortagageSum from TbMortagage");
    return q.next() ? q.money(0) : db::Money();
}

QString ShopSettings::billingCycle() const {
    db::Sql q(connection_, "select Cycle from CdCycle");
    return q.next() ? q.text(0) : QString();
}

qint64 ShopSettings::timeLimit() const {
    return db::integerOf(connection_, "select timelimited from Timelimited");
}

bool ShopSettings::remindersOn() const {
    db::Sql q(connection_, "select Awoke from TbAwoke");
    // Reminders stay on when the table is empty and for any stored text except the vocabulary's
    // "no" word.
    return !q.next() || q.text(0) != vocab::no();
}

QString ShopSettings::overduePolicy() const {
    return options::value(connection_, options::kOverduePolicy, QString::fromUtf8(options::kOverdueRemind));
}

}  // namespace rental
