#include "journal/CashUp.h"

#include <QHash>
#include <QMap>

#include "common/Journal.h"
#include "common/Session.h"
#include "db/Clock.h"
#include "db/Connection.h"
#include "db/Sql.h"
#include "db/Transaction.h"
#include "db/Vocabulary.h"

namespace journal {

namespace {
constexpr Kind kAllKinds[] = {Kind::DepositTaken, Kind::DepositReturned, Kind::RentReceived, Kind::DepositKeptForRent,
                              Kind::Sale,         Kind::WriteOff,        Kind::Purchase,     Kind::JoiningFee,
                              Kind::RenewalFee,   Kind::Reversal};

// The place of a stored kind in the list, and whether its entries move cash; an unknown text (written by a later
// version) is listed last and counted as cash, as an entry of the journal is unless it says otherwise.
struct KnownKind {
    int order = int(std::size(kAllKinds));
    bool movesCash = true;
};

KnownKind knownKind(const QString& text) {
    for (int i = 0; i < int(std::size(kAllKinds)); ++i)
        if (kindText(kAllKinds[i]).compare(text, Qt::CaseInsensitive) == 0) return {i, movesCash(kAllKinds[i])};
    return {};
}

// The stored operator of a cash-up: the name, or the word for all operators.
QString storedOperator(const QString& operatorName) {
    return operatorName.isEmpty() ? QString::fromUtf8(kAllOperators) : operatorName;
}
}  // namespace

CashUp::CashUp(db::Connection& connection, const QDate& day, const QString& operatorName)
    : connection_(connection), day_(day), operator_(operatorName.trimmed()) {}

DayFigures CashUp::read() const {
    DayFigures figures;
    figures.day = day_;
    figures.operatorName = operator_;

    // Each kind with the kind of the entry a reversal reverses: a reversal of rent kept out of a deposit or of a
    // write-off moves no cash, whatever its own kind says. Amounts are summed in whole 1/10000 yuan.
    db::Sql q(connection_,
              "SELECT J.Kind, R.Kind, count(*), sum(round(J.Amount*10000)) FROM TMoneyJournal J "
              "LEFT JOIN TMoneyJournal R ON R.Id = J.Reverses "
              "WHERE J.OccurTime >= ? AND J.OccurTime < ? AND (? = '' OR J.Operator = ?) "
              "GROUP BY J.Kind, R.Kind",
              day_, day_.addDays(1), operator_, operator_);
    QMap<std::pair<int, bool>, KindTotal> byKind;  // in the order of the kinds, cash lines first
    while (q.next()) {
        const QString kind = q.text(0);
        const KnownKind known = knownKind(kind);
        bool cash = known.movesCash;
        if (known.order == int(Kind::Reversal) && !q.isNull(1)) cash = knownKind(q.text(1)).movesCash;
        const db::Money amount = db::Money::fromUnits(q.integer(3));
        KindTotal& total = byKind[{known.order, !cash}];
        if (total.kind.isEmpty()) total.kind = kind;
        total.movesCash = cash;
        total.entries += q.integer(2);
        total.amount += amount;
        (cash ? figures.drawerTotal : figures.nonCashTotal) += amount;
    }
    for (const KindTotal& total : byKind) figures.kinds << total;

    db::Sql held(connection_,
                 "SELECT ID, RentPerson, PersonId, OccurPerson, round(Deposit*10000) FROM TRentOperation "
                 "WHERE BackStatus = ? AND Deposit <> 0 ORDER BY ID",
                 vocab::no());
    const QString member = vocab::memberRenter();
    while (held.next()) {
        HeldDeposit deposit;
        deposit.sheetId = held.integer(0);
        deposit.customer = held.text(1);
        if (deposit.customer == member) {
            const QString number = held.text(2);
            if (!number.isEmpty()) deposit.customer += u' ' + number;
        }
        deposit.handler = held.text(3);
        deposit.deposit = db::Money::fromUnits(held.integer(4));
        figures.depositsHeld += deposit.deposit;
        figures.heldDeposits << deposit;
    }
    figures.closing = openClosing();
    return figures;
}

std::optional<Closing> CashUp::openClosing() const {
    db::Sql q(connection_,
              "SELECT Id, OpeningFloat, Expected, Counted, ClosedBy, ClosedAt FROM TCashUp "
              "WHERE CashDay = ? AND Operator = ? AND ReopenedAt IS NULL ORDER BY Id DESC LIMIT 1",
              day_, storedOperator(operator_));
    if (!q.next()) return std::nullopt;
    Closing closing;
    closing.id = q.integer(0);
    closing.openingFloat = q.money(1);
    closing.expected = q.money(2);
    closing.counted = q.money(3);
    closing.closedBy = q.text(4);
    closing.closedAt = q.moment(5);
    return closing;
}

CloseResult CashUp::close(db::Money openingFloat, db::Money counted) const {
    if (CurrentAuthority != kSuperUser && CurrentAuthority != kAdministrator) return CloseResult::NotAllowed;
    // A day not yet begun has nothing to count.
    if (day_ > db::Clock::today()) return CloseResult::FutureDay;
    db::Transaction transaction(connection_);
    if (openClosing()) return CloseResult::AlreadyClosed;
    // The expected cash as the journal has it now, not as a view showed it earlier.
    const db::Money expected = read().expectedCash(openingFloat);
    db::run(connection_,
            "INSERT INTO TCashUp (CashDay, Operator, OpeningFloat, Expected, Counted, ClosedBy, ClosedAt) "
            "VALUES (?, ?, ?, ?, ?, ?, ?)",
            day_, storedOperator(operator_), openingFloat, expected, counted, CurrentUserName, db::Clock::now());
    transaction.commit();
    return CloseResult::Closed;
}

ReopenResult CashUp::reopen() const {
    if (CurrentAuthority != kSuperUser) return ReopenResult::NotAllowed;
    db::Transaction transaction(connection_);
    const std::optional<Closing> closing = openClosing();
    if (!closing) return ReopenResult::NotClosed;
    db::run(connection_, "UPDATE TCashUp SET ReopenedBy = ?, ReopenedAt = ? WHERE Id = ?", CurrentUserName,
            db::Clock::now(), closing->id);
    audit::record(
        connection_, QString::fromUtf8(kReopenAuditKind),
        QStringLiteral("%1 %2: 结账于%3由%4, 应有现金%5元, 实点现金%6元")
            .arg(db::dates::toDateText(day_), storedOperator(operator_), db::dates::toDisplay(closing->closedAt),
                 closing->closedBy, closing->expected.toString(), closing->counted.toString()));
    transaction.commit();
    return ReopenResult::Reopened;
}

QStringList CashUp::operatorsOf(const db::Connection& connection, const QDate& day) {
    QStringList names;
    db::Sql q(connection,
              "SELECT PersonName FROM TPerson WHERE PersonName <> '' UNION "
              "SELECT Operator FROM TMoneyJournal WHERE OccurTime >= ? AND OccurTime < ? AND Operator <> '' "
              "ORDER BY 1",
              day, day.addDays(1));
    while (q.next()) names << q.text(0);
    return names;
}

}  // namespace journal
