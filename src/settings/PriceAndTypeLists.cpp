#include "settings/PriceAndTypeLists.h"

#include "db/Connection.h"
#include "db/Sql.h"
#include "db/Transaction.h"

namespace settings {

namespace {
// A name box left empty stores no name, as the lists' grids store it.
std::optional<QString> nameOrNone(const QString& name) {
    return name.isEmpty() ? std::nullopt : std::optional<QString>(name);
}
}  // namespace

PriceAndTypeLists::PriceAndTypeLists(db::Connection& connection) : connection_(connection) {}

PriceAndTypeLists::PriceAndTypeLists() : PriceAndTypeLists(db::Connection::shared()) {}

std::optional<ChargeStandard> PriceAndTypeLists::standard(qint64 id) const {
    db::Sql q(connection_, "select ChargeName, RentSum from TChargeStandard where Id=?", id);
    if (!q.next()) return std::nullopt;
    ChargeStandard standard{q.text(0), std::nullopt};
    if (!q.isNull(1)) standard.rentSum = q.money(1);
    return standard;
}

void PriceAndTypeLists::saveStandard(qint64 id, const ChargeStandard& standard) {
    db::Transaction action(connection_);
    if (id == 0 || db::run(connection_, "update TChargeStandard set ChargeName=?, RentSum=? where Id=?",
                           nameOrNone(standard.name), standard.rentSum, id) == 0)
        db::run(connection_, "insert into TChargeStandard (ChargeName, RentSum) values (?,?)",
                nameOrNone(standard.name), standard.rentSum);
    action.commit();
}

std::optional<QString> PriceAndTypeLists::typeName(qint64 id) const {
    db::Sql q(connection_, "select CdTypes from TCdType where Id=?", id);
    if (!q.next()) return std::nullopt;
    return q.text(0);
}

void PriceAndTypeLists::saveType(qint64 id, const QString& name) {
    db::Transaction action(connection_);
    if (id == 0 || db::run(connection_, "update TCdType set CdTypes=? where Id=?", nameOrNone(name), id) == 0)
        db::run(connection_, "insert into TCdType (CdTypes) values (?)", nameOrNone(name));
    action.commit();
}

}  // namespace settings
