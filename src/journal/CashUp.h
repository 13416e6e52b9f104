#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

#include "db/Money.h"

namespace db {
class Connection;
}

// The day's cash-up: what the money journal says the drawer took in and paid out on one day, by one operator or by
// all of them, against the cash counted at the end of the day; and the deposits the shop still holds for customers.
namespace journal {

// The journal's entries of one kind on the day. A reversal counts toward the drawer only when the entry it reverses
// did, so reversals come in two lines when both occur.
struct KindTotal {
    QString kind;
    qint64 entries = 0;
    db::Money amount;  // signed for the drawer
    bool movesCash = true;
};

// A deposit taken on a sheet not yet settled: money owed to the customer.
struct HeldDeposit {
    qint64 sheetId = 0;
    QString customer;  // "零客户", or "会员" followed by the member's number
    QString handler;
    db::Money deposit;
};

// A stored closing of the day.
struct Closing {
    qint64 id = 0;
    db::Money openingFloat;
    db::Money expected;  // the expected cash when the day was closed
    db::Money counted;
    QString closedBy;
    QDateTime closedAt;
    db::Money difference() const { return counted - expected; }
};

struct DayFigures {
    QDate day;
    QString operatorName;  // empty for all operators
    QVector<KindTotal> kinds;
    db::Money drawerTotal;  // the sum of the entries that move cash
    db::Money nonCashTotal;
    QVector<HeldDeposit> heldDeposits;
    db::Money depositsHeld;
    std::optional<Closing> closing;  // set while the day is closed

    bool closed() const { return closing.has_value(); }
    db::Money expectedCash(db::Money openingFloat) const { return openingFloat + drawerTotal; }
};

enum class CloseResult { Closed, AlreadyClosed, NotAllowed, FutureDay };
enum class ReopenResult { Reopened, NotClosed, NotAllowed };

inline constexpr const char* kAllOperators = "全部";
inline constexpr const char* kReopenAuditKind = "重新开账";

class CashUp {
public:
    // An empty operator name stands for all operators together.
    CashUp(db::Connection& connection, const QDate& day, const QString& operatorName);

    DayFigures read() const;

    // Stores the day's closing with the expected cash read from the journal now, by the logged-in operator (super
    // user or administrator), in one transaction. A day already closed is not closed twice.
    CloseResult close(db::Money openingFloat, db::Money counted) const;
    // Reopens a closed day: only the super user may; the closing row keeps who reopened it and the audit trail
    // records it, in the same transaction.
    ReopenResult reopen() const;

    // The names the operator chooser offers for a day: every operator of the shop and anyone with an entry that day.
    static QStringList operatorsOf(const db::Connection& connection, const QDate& day);

private:
    std::optional<Closing> openClosing() const;

    db::Connection& connection_;
    QDate day_;
    QString operator_;
};

}  // namespace journal
