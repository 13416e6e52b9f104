/*
 * Writes money-journal and audit-trail rows with db::run, stamping each with the clock's now and
 * the logged-in operator's name. The kind is stored as the text from kindText, so any reader
 * matching on Kind must use the same texts. reverse reads an entry back and appends its
 * sign-turned copy through append.
 */
#include "common/Journal.h"

#include "common/Session.h"
#include "db/Clock.h"
#include "db/Errors.h"
#include "db/Sql.h"

namespace journal {

QString kindText(Kind kind) {
    switch (kind) {
        case Kind::DepositTaken:
            return QStringLiteral("收取押金");
        case Kind::DepositReturned:
            return QStringLiteral("退还押金");
        case Kind::RentReceived:
            return QStringLiteral("租金收入");
        case Kind::DepositKeptForRent:
            return QStringLiteral("押金抵租金");
        case Kind::Sale:
            return QStringLiteral("销售收入");
        case Kind::WriteOff:
            return QStringLiteral("报废");
        case Kind::Purchase:
            return QStringLiteral("购进光盘");
        case Kind::JoiningFee:
            return QStringLiteral("入会费");
        case Kind::RenewalFee:
            return QStringLiteral("续费");
        case Kind::Reversal:
            return QStringLiteral("冲销");
    }
    // Reached only for a value outside the enumeration, which is stored as empty text.
    return {};
}

bool movesCash(Kind kind) {
    return kind != Kind::DepositKeptForRent && kind != Kind::WriteOff;
}

qint64 append(const db::Connection& connection, const Entry& entry) {
    // A zero link is stored as NULL; memberId is bound as given, so an empty member stays an empty
    // string.
    auto optionalId = [](qint64 id) { return id != 0 ? std::optional<qint64>(id) : std::nullopt; };
    db::run(connection,
            "INSERT INTO TMoneyJournal (OccurTime, Operator, Kind, Amount, SheetId, ItemId, MemberId, CdId, Reverses, "
            "Reason) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            db::Clock::now(), CurrentUserName, kindText(entry.kind), entry.amount, optionalId(entry.sheetId),
            optionalId(entry.itemId), entry.memberId, optionalId(entry.cdId), optionalId(entry.reverses), entry.reason);
    // last_insert_rowid is read on the same connection right after the insert, so it is the new
    // row's Id.
    return db::integerOf(connection, "SELECT last_insert_rowid()");
}

qint64 reverse(const db::Connection& connection, qint64 entryId, const QString& reason) {
    db::Sql q(connection, "SELECT Amount, SheetId, ItemId, MemberId, CdId FROM TMoneyJournal WHERE Id = ?", entryId);
    // When the entry is missing, the call throws and nothing is appended.
    if (!q.next()) throw db::Error(QStringLiteral("要冲销的收支记录不存在。"));
    Entry reversal;
    reversal.kind = Kind::Reversal;
    // Subtracting from a default Money turns the sign: a reversed entry of 12.00 gives a Reversal
    // of -12.00.
    reversal.amount = db::Money() - q.money(0);
    reversal.sheetId = q.integer(1);
    reversal.itemId = q.integer(2);
    reversal.memberId = q.text(3);
    reversal.cdId = q.integer(4);
    reversal.reverses = entryId;
    reversal.reason = reason;
    // The copied links pass through append again, where any zero becomes NULL.
    return append(connection, reversal);
}

}  // namespace journal

namespace audit {

// Opens no transaction of its own; the row joins whichever one the caller has open on the
// connection.
void record(const db::Connection& connection, const QString& kind, const QString& detail) {
    db::run(connection, "INSERT INTO TAuditLog (OccurTime, Operator, Kind, Detail) VALUES (?, ?, ?, ?)",
            db::Clock::now(), CurrentUserName, kind, detail);
}

}  // namespace audit
