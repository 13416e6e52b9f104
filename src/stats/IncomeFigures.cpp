#include "stats/IncomeFigures.h"

#include "db/Connection.h"
#include "db/Sql.h"
#include "db/Vocabulary.h"

namespace stats {

namespace {
// Amounts are summed in whole 1/10000 yuan, each rounded before it is added, so that a sum over a million prices
// stays exact. A period is bound as its first day and the day after its last: "column>=? and column<?".
db::Money moneyOf(const db::Sql& q, int column) {
    return db::Money::fromUnits(q.integer(column));
}
}  // namespace

IncomeFigures::IncomeFigures(db::Connection& connection, const Period& period)
    : connection_(connection), period_(period) {}

RentalFigures IncomeFigures::rentals() const {
    const QString member = vocab::memberRenter();
    db::Sql q(connection_,
              "select count(*), sum(case when L.Back=1 then 1 else 0 end), "
              "sum(case when O.RentPerson=? then 1 else 0 end), "
              "sum(case when L.Back=1 and O.RentPerson=? then 1 else 0 end), "
              "sum(case when L.Back=1 and O.RentPerson=? then round(L.RentPrice*10000) else 0 end), "
              "sum(case when L.Back=0 then round(L.RentPrice*10000) else 0 end), "
              "sum(case when L.Back=1 then round(L.RentPrice*10000) else 0 end) "
              "from TRentList L left join TRentOperation O on L.Id_RentOperation=O.ID "
              "where L.OccurDate>=? and L.OccurDate<?",
              member, member, vocab::walkInRenter(), period_.start, period_.end.addDays(1));
    RentalFigures figures;
    if (!q.next()) return figures;
    figures.counts.rentCount = q.integer(0);
    figures.counts.backCount = q.integer(1);
    figures.counts.memberRentCount = q.integer(2);
    figures.counts.memberBackCount = q.integer(3);
    figures.rent.walkInPaid = moneyOf(q, 4);
    figures.rent.unpaid = moneyOf(q, 5);
    figures.rent.returnedRent = moneyOf(q, 6);
    return figures;
}

TitleFigures IncomeFigures::titles() const {
    // Two reads, each through an index made for it: the stock of every title from the narrow index of the stock
    // alone, the period's purchases from the range of their dates. One pass over every title for both read far more.
    TitleFigures figures;
    figures.remainCount = db::integerOf(connection_, "select sum(stock) from TCdResource");
    figures.purchases = db::Money::fromUnits(
        db::integerOf(connection_, "select sum(round(BuyPrice*10000)) from TCdResource where BuyDate>=? and BuyDate<?",
                      period_.start, period_.end.addDays(1)));
    return figures;
}

db::Money IncomeFigures::depositsHeld() const {
    return db::Money::fromUnits(db::integerOf(
        connection_, "select sum(round(Deposit*10000)) from TRentOperation where BackStatus=?", vocab::no()));
}

db::Money IncomeFigures::memberFees() const {
    return db::Money::fromUnits(db::integerOf(connection_,
                                              "select sum(round(S.PayCash*10000)) from TMemberResource M "
                                              "left join TMemberSystem S on M.AttributeType=S.SystemName "
                                              "where M.OpenAccountDate>=? and M.OpenAccountDate<?",
                                              period_.start, period_.end.addDays(1)));
}

ProfitParts IncomeFigures::profitParts(const RentalFigures& rentals, const TitleFigures& titles) const {
    ProfitParts parts;
    parts.returnedRent = rentals.rent.returnedRent;
    parts.purchases = titles.purchases;
    const QDate start = period_.start;
    const QDate after = period_.end.addDays(1);
    parts.renewals = db::Money::fromUnits(db::integerOf(
        connection_, "select sum(round(PayCash*10000)) from TMemberKeepOnToll where KeeponDate>=? and KeeponDate<?",
        start, after));
    db::Sql q(connection_,
              "select sum(case when CdSaleOrDiscard=0 then round(CdSalePrice*10000) else 0 end), "
              "sum(case when CdSaleOrDiscard=1 then round(CdSalePrice*10000) else 0 end) "
              "from CdSalesDiscard where CdSaleDiscardDate>=? and CdSaleDiscardDate<?",
              start, after);
    if (q.next()) {
        parts.sales = moneyOf(q, 0);
        parts.writeOffs = moneyOf(q, 1);
    }
    return parts;
}

IncomeReport IncomeFigures::compute() const {
    IncomeReport report;
    const RentalFigures lent = rentals();
    report.counts = lent.counts;
    report.rent = lent.rent;
    const TitleFigures shelf = titles();
    report.remainCount = shelf.remainCount;
    report.depositsHeld = depositsHeld();
    report.memberFees = memberFees();
    report.profit = profitParts(lent, shelf);
    return report;
}

}  // namespace stats
