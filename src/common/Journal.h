#pragma once

#include <QDateTime>
#include <QString>

#include "db/Money.h"

namespace db {
class Connection;
}

// The money journal: one entry for every movement of money, appended in the same transaction as the action that
// moved it and never changed afterwards. A correction is a new entry of the kind Reversal that names the entry it
// reverses. Amounts carry their sign for the cash drawer: money in is positive, money out negative.
namespace journal {

enum class Kind {
    DepositTaken,        // a sheet's deposit taken at lending (+)
    DepositReturned,     // the deposit given back at the settlement (-)
    RentReceived,        // rent paid at a return, in cash or out of the deposit being given back (+)
    DepositKeptForRent,  // rent kept out of a deposit that stays held, on a part return (+): no cash; counts as rent
    Sale,                // discs sold (+)
    WriteOff,            // discs written off: their purchase value (-), no cash moves
    Purchase,            // discs bought (-)
    JoiningFee,          // a member's joining fee (+)
    RenewalFee,          // a member's renewal (+)
    Reversal,            // the opposite of an earlier entry (its sign reversed)
};

// The kind as stored and shown ("收取押金", "退还押金", ...).
QString kindText(Kind kind);
// Whether an entry of the kind moves cash in or out of the drawer. A Reversal moves cash exactly when the entry it
// reverses did: only a reader that knows that entry (the cash-up) can tell, so for Reversal this says true.
bool movesCash(Kind kind);

struct Entry {
    Kind kind = Kind::RentReceived;
    db::Money amount;  // signed for the drawer
    qint64 sheetId = 0;
    qint64 itemId = 0;
    qint64 cdId = 0;
    QString memberId;
    qint64 reverses = 0;  // for a Reversal: the entry it reverses
    QString reason;
};

// Appends the entry at the clock's now, by the logged-in operator; its Id.
qint64 append(const db::Connection& connection, const Entry& entry);
// Appends the Reversal of an earlier entry: its amount with the sign turned, its links, the reason; its Id.
qint64 reverse(const db::Connection& connection, qint64 entryId, const QString& reason);

}  // namespace journal

// The audit trail: counter and administration actions that move no money but matter (an item deleted, a sheet
// cancelled, a return undone, an operator added or given other rights, a backup, a restore, an initialisation),
// appended in the action's own transaction where it has one. Never holds a password.
namespace audit {

void record(const db::Connection& connection, const QString& kind, const QString& detail);

}  // namespace audit
