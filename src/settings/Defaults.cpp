#include "settings/Defaults.h"

#include "db/Connection.h"
#include "db/Sql.h"
#include "db/Transaction.h"
#include "db/Vocabulary.h"

namespace settings {

namespace {
// The value goes into the first row; an emptied table gets its row back.
template <class Value>
void writeFirstRow(db::Connection& connection, const char* update, const char* insert, const Value& value) {
    db::Transaction action(connection);
    if (db::run(connection, update, value) == 0) db::run(connection, insert, value);
    action.commit();
}
}  // namespace

Defaults::Defaults(db::Connection& connection) : connection_(connection) {}

Defaults::Defaults() : Defaults(db::Connection::shared()) {}

db::Money Defaults::deposit() const {
    db::Sql q(connection_, "select MortagageSum from TbMortagage order by rowid limit 1");
    return q.next() ? q.money(0) : db::Money();
}

void Defaults::setDeposit(db::Money amount) {
    writeFirstRow(connection_, "update TbMortagage set MortagageSum=? where rowid=(select min(rowid) from TbMortagage)",
                  "insert into TbMortagage (MortagageSum) values (?)", amount);
}

qint64 Defaults::timeLimit() const {
    return db::integerOf(connection_, "select timelimited from Timelimited order by rowid limit 1");
}

void Defaults::setTimeLimit(qint64 days) {
    writeFirstRow(connection_, "update Timelimited set timelimited=? where rowid=(select min(rowid) from Timelimited)",
                  "insert into Timelimited (timelimited) values (?)", days);
}

bool Defaults::reminderOn() const {
    db::Sql q(connection_, "select Awoke from TbAwoke order by rowid limit 1");
    return q.next() && q.text(0) == vocab::yes();
}

void Defaults::setReminder(bool on) {
    writeFirstRow(connection_, "update TbAwoke set Awoke=? where rowid=(select min(rowid) from TbAwoke)",
                  "insert into TbAwoke (Awoke) values (?)", on ? vocab::yes() : vocab::no());
}

qint64 Defaults::cycle() const {
    return db::integerOf(connection_, "select Cycle from CdCycle order by rowid limit 1");
}

void Defaults::setCycle(qint64 days) {
    writeFirstRow(connection_, "update CdCycle set Cycle=? where rowid=(select min(rowid) from CdCycle)",
                  "insert into CdCycle (Cycle) values (?)", days);
}

}  // namespace settings
