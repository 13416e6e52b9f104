/*
 * Reads and writes the charge standard and disc type rows by Id, each save inside one transaction.
 * A save first tries an update of that Id and inserts a new row when the Id is 0 or the update
 * touches no row, so a row deleted meanwhile comes back under a new Id. Only charge standard saves
 * leave an entry in the trail, built by comparing the stored row with the one being saved.
 */
#include "settings/PriceAndTypeLists.h"

#include <QStringList>

#include "common/Journal.h"
#include "db/Connection.h"
#include "db/Sql.h"
#include "db/Transaction.h"

namespace settings {

namespace {
// A name box left empty stores no name, as the lists' grids store it.
std::optional<QString> nameOrNone(const QString& name) {
    return name.isEmpty() ? std::nullopt : std::optional<QString>(name);
}

// A missing amount shows as "(空)", so the trail can tell an emptied amount box apart from any
// price.
QString priceText(const std::optional<db::Money>& price) {
    return price ? price->toString() + QStringLiteral("元") : QStringLiteral("(空)");
}

// What a save of a charge standard changed, for the trail; empty when nothing did.
QString standardChange(const std::optional<ChargeStandard>& before, const ChargeStandard& after) {
    // Example: before {"A", 5}, after {"B", 5} gives "“A”:名称改为“B”"; no earlier row gives the 新增
    // text, and equal rows give an empty string, so no entry is written.
    if (!before) return QStringLiteral("新增“%1”,租金%2").arg(after.name, priceText(after.rentSum));
    QStringList changes;
    if (before->name != after.name) changes << QStringLiteral("名称改为“%1”").arg(after.name);
    if (before->rentSum != after.rentSum)
        changes << QStringLiteral("租金%1改为%2").arg(priceText(before->rentSum), priceText(after.rentSum));
    if (changes.isEmpty()) return {};
    return QStringLiteral("“%1”:%2").arg(before->name, changes.join(QStringLiteral(",")));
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
    // The old row is read inside the same transaction, before the write; an Id whose row is gone
    // reads as none, so its trail entry is a 新增 one, matching the insert that follows.
    const QString change = standardChange(id == 0 ? std::nullopt : this->standard(id), standard);
    if (!change.isEmpty()) audit::record(connection_, QStringLiteral("修改资费标准"), change);
    // db::run's result is taken as the number of rows the update changed; 0 falls through to the
    // insert.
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
