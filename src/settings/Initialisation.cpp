/*
 * Empties the chosen groups of tables in one transaction, after adding the groups that depend on
 * them. Shelf stock is reset when rental or sale records go, and the run is recorded in the audit
 * trail under the names of the groups actually cleared. The return value tells whether rental
 * records were cleared; a failure commits nothing.
 */
#include "settings/Initialisation.h"

#include "common/Journal.h"
#include "db/Connection.h"
#include "db/Sql.h"
#include "db/Transaction.h"
#include "db/Vocabulary.h"

namespace settings {

namespace {
// The rental tables are cleared here as well; when resources are chosen, the rental group also
// runs and finds them empty.
const char* const kResourceStatements[] = {
    "delete from TCdResource",
    "delete from Sitcom",
    "delete from TRentOperation",
    "delete from TRentList",
};
// The return records and slips belong to the sheets they were made for.
const char* const kRentStatements[] = {
    "delete from TRentOperation",
    "delete from TRentList",
    "delete from TReturnLog",
    "delete from TSlip",
};
const char* const kSaleStatements[] = {
    "delete from CdSalesDiscard",
};
const char* const kMemberStatements[] = {
    "delete from TMemberResource",
    "delete from TMemberSystem",
};
// These updates only change rows that exist, so an empty cycle or deposit table stays empty;
// clearing the shop options puts the overdue policy back to its default of reminding.
const char* const kSettingStatements[] = {
    "update CdCycle set Cycle=1",
    "update TbMortagage set MortagageSum=10",
    "delete from TShopOption",
};
const char* const kJournalStatements[] = {
    "delete from TMoneyJournal",
    "delete from TAuditLog",
};
// Discs that were out or sold count as on the shelf again.
const char* const kStockStatements[] = {
    "update TCdResource set stock=BuySeriesCount",
    "update Sitcom set Stock=BuySeriesCount",
};
}  // namespace

// The names follow a fixed order and include groups added as dependencies.
QStringList groupNames(InitialisationGroups groups) {
    QStringList names;
    if (groups.resources) names << QStringLiteral("光盘资料记录");
    if (groups.rentals) names << QStringLiteral("光盘出租记录");
    if (groups.sales) names << QStringLiteral("光盘销售报废记录");
    if (groups.members) names << QStringLiteral("会员制度记录及会员资料记录");
    if (groups.settings) names << QStringLiteral("系统设置记录");
    if (groups.journal) names << QStringLiteral("资金流水和操作日志");
    return names;
}

Initialisation::Initialisation(db::Connection& connection) : connection_(connection) {}

// Choosing resources brings rentals and sales with it: {resources} becomes {resources, rentals,
// sales}. Members, settings and journal stand alone.
InitialisationGroups Initialisation::withDependencies(InitialisationGroups groups) {
    if (groups.resources) groups.rentals = groups.sales = true;
    return groups;
}

bool Initialisation::run(InitialisationGroups chosen) {
    const InitialisationGroups groups = withDependencies(chosen);
    // The arrays are taken by reference, so the range-for sees their full length.
    auto runAll = [this](const auto& statements) {
        for (const char* sql : statements) db::run(connection_, sql);
    };
    db::Transaction action(connection_);
    if (groups.resources) runAll(kResourceStatements);
    if (groups.rentals) runAll(kRentStatements);
    if (groups.sales) runAll(kSaleStatements);
    if (groups.members) runAll(kMemberStatements);
    if (groups.settings) {
        // The protected rows stay; the rights rows go with their operators, so that an operator added later under an
        // old name does not find the old password and level waiting.
        db::run(connection_, "delete from TCdType where CdTypes<>?", vocab::otherType());
        db::run(connection_, "delete from TPerson where PersonName<>?", vocab::superUser());
        db::run(connection_, "delete from TAuthority where UserName<>?", vocab::superUser());
        db::run(connection_, "delete from TChargeStandard where ChargeName<>?", vocab::defaultStandard());
        runAll(kSettingStatements);
    }
    // The stock reset comes after the rental and sale records are removed. When resources were
    // cleared, the updates find no rows.
    if (groups.sales || groups.rentals) runAll(kStockStatements);
    // The journal is cleared before the entry below is written, so the record of this run survives
    // its own clearing.
    if (groups.journal) runAll(kJournalStatements);
    const QStringList names = groupNames(groups);
    audit::record(connection_, QStringLiteral("系统初始化"),
                  names.isEmpty() ? QStringLiteral("未选择要删除的资料")
                                  : QStringLiteral("删除:") + names.join(QStringLiteral(",")));
    action.commit();
    // True also when only resources were chosen, since they bring the rentals with them.
    return groups.rentals;
}

InitialisationNotifier& InitialisationNotifier::instance() {
    // Built on first use; every call returns the same object.
    static InitialisationNotifier notifier;
    return notifier;
}

}  // namespace settings
