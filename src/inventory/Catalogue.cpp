/*
 * Applies the catalogue's rules to TCdResource and the rows that hang off it. Check methods read a
 * title and return the first refusal. Each write method wraps its change in one db::Transaction,
 * so an update, its CdSalesDiscard row and its journal entry are kept or undone together.
 * stockedTitle() is the shared read of a title's series flag, stock and purchase price. A series
 * takes its stock from its volumes through volumes_, a single title from its own stock column.
 * recordStockMove() runs the same checks as the screens before writing, and purchases and
 * write-offs enter the journal as negative amounts.
 */
#include "inventory/Catalogue.h"

#include "common/Journal.h"
#include "db/Clock.h"
#include "db/Connection.h"
#include "db/Errors.h"
#include "db/Sql.h"
#include "db/Transaction.h"
#include "db/Vocabulary.h"

namespace inventory {

namespace {
// What the stock rules read of a title.
struct StockedTitle {
    // Decided from SitComYesOrNo through vocab::isSeries.
    bool series = false;
    qint64 stock = 0;
    db::Money buyPrice;
};

std::optional<StockedTitle> stockedTitle(const db::Connection& connection, qint64 titleId) {
    db::Sql title(connection, "select SitComYesOrNo, stock, BuyPrice from TCdResource where ID = ?", titleId);
    // No row for the id gives no value, which every caller here treats as a missing title.
    if (!title.next()) return std::nullopt;
    return StockedTitle{vocab::isSeries(title.text(0)), title.integer(1), title.money(2)};
}
}  // namespace

Catalogue::Catalogue(db::Connection& connection) : connection_(connection), volumes_(connection) {}

RecordRefusal Catalogue::checkRecord(const TitleEntry& entry) const {
    // The checks run in the order of RecordRefusal and stop at the first failure, so an empty
    // number is reported before a name clash.
    if (entry.number.trimmed().isEmpty()) return RecordRefusal::NoNumber;
    // The database's text equality decides; a title keeps its own number when edited.
    if (db::exists(connection_, "select 1 from TCdResource where CountId = ? and ID <> ?", entry.number, entry.id))
        return RecordRefusal::NumberInUse;
    if (entry.name.trimmed().isEmpty()) return RecordRefusal::NoName;
    // Only emptiness is checked here; the name is not looked up among the charge standards.
    if (entry.rentStandard.isEmpty()) return RecordRefusal::NoRentStandard;
    // Money() is zero here, so any price below it is refused and a price of zero passes.
    if (entry.buyPrice < db::Money()) return RecordRefusal::NegativePrice;
    // A purchase brings at least one set; an existing title keeps whatever count it was given.
    if (entry.id == 0 && entry.setsBought < 1) return RecordRefusal::NoSetsBought;
    return RecordRefusal::None;
}

QList<qint64> Catalogue::sameNamedSingles(const QString& name, qint64 exceptId) const {
    // Only single titles, those whose SitComYesOrNo equals vocab::no(), are offered; a series is
    // never among them.
    db::Sql found(connection_,
                  "select ID from TCdResource where CdName = ? and ID <> ? and SitComYesOrNo = ? order by ID", name,
                  exceptId, vocab::no());
    QList<qint64> ids;
    while (found.next()) ids.append(found.integer(0));
    return ids;
}

void Catalogue::mergePurchase(qint64 titleId, int setsBought) {
    db::Transaction action(connection_);
    // coalesce counts a missing set count or stock as 0, so a title with a NULL stock ends with
    // exactly the sets bought.
    const int changed = db::run(connection_,
                                "update TCdResource set BuySeriesCount = coalesce(BuySeriesCount, 0) + ?, "
                                "stock = coalesce(stock, 0) + ? where ID = ?",
                                setsBought, setsBought, titleId);
    // No row updated means the title was deleted meanwhile. The throw leaves the transaction
    // uncommitted, so its destructor rolls it back.
    if (changed == 0) throw db::Error(QStringLiteral("光盘资料已不存在"));
    // Only the new sets are paid for: at price 30 with 2 sets bought, the journal gets -60,
    // whatever the title held before.
    recordPurchaseOf(titleId, setsBought);
    action.commit();
}

void Catalogue::recordPurchase(qint64 titleId) {
    // Runs inside the caller's write and opens no transaction. All the sets the title has are paid
    // for, since a new title's count is the sets bought.
    recordPurchaseOf(titleId,
                     db::integerOf(connection_, "select BuySeriesCount from TCdResource where ID = ?", titleId));
}

void Catalogue::recordPurchaseOf(qint64 titleId, qint64 sets) {
    const std::optional<StockedTitle> title = stockedTitle(connection_, titleId);
    if (!title) throw db::Error(QStringLiteral("光盘资料已不存在"));
    journal::Entry entry;
    entry.kind = journal::Kind::Purchase;
    // Money leaving the drawer is negative: a price of 25 times 3 sets gives -75.
    entry.amount = db::Money() - title->buyPrice * sets;
    entry.cdId = titleId;
    // A zero amount, such as a title bought at price 0, writes no journal entry.
    if (entry.amount != db::Money()) journal::append(connection_, entry);
}

NewTitleValues Catalogue::newTitleValues(int setsBought, qint64 chargeStandardId) const {
    NewTitleValues values;
    values.stock = setsBought;
    // Without a standard, the rent stays at Money(), the 0 the header promises; a standard deleted
    // since it was chosen also gives 0.
    if (chargeStandardId != 0) values.rentPrice = standardRent(chargeStandardId).value_or(db::Money());
    return values;
}

QStringList Catalogue::discTypes() const {
    // Ordering by rowid works on the server as well, since script() gives every table it creates a
    // rowid column.
    db::Sql types(connection_, "select CdTypes from TCdType order by rowid");
    QStringList list;
    while (types.next()) list.append(types.text(0));
    return list;
}

QList<ChargeStandard> Catalogue::chargeStandards() const {
    db::Sql standards(connection_, "select Id, ChargeName, RentSum from TChargeStandard order by Id");
    QList<ChargeStandard> list;
    while (standards.next()) list.append({standards.integer(0), standards.text(1), standards.money(2)});
    return list;
}

std::optional<db::Money> Catalogue::standardRent(qint64 chargeStandardId) const {
    db::Sql standard(connection_, "select RentSum from TChargeStandard where Id = ?", chargeStandardId);
    if (!standard.next()) return std::nullopt;
    return standard.money(0);
}

QString Catalogue::standardNameForRent(db::Money rent) const {
    // Several standards may share a rent; the one with the smallest Id is named.
    db::Sql standard(connection_, "select ChargeName from TChargeStandard where RentSum = ? order by Id", rent);
    return standard.next() ? standard.text(0) : QString();
}

MoveStartRefusal Catalogue::checkMoveStart(qint64 titleId) const {
    const std::optional<StockedTitle> title = stockedTitle(connection_, titleId);
    // A series goes by its volumes, and a series without volumes may start whatever its own stock.
    if (title && title->series) {
        const std::optional<qint64> smallest = volumes_.smallestStock(titleId);
        // Worked: volumes holding 2, 0 and 5 give a smallest stock of 0, and the start is refused.
        return smallest && *smallest <= 0 ? MoveStartRefusal::SeriesVolumeWithoutStock : MoveStartRefusal::None;
    }
    // A title that is gone is refused as having no stock.
    if (!title || title->stock <= 0) return MoveStartRefusal::NoStock;
    return MoveStartRefusal::None;
}

StockMoveRefusal Catalogue::checkStockMove(qint64 titleId, int count) const {
    // The count is checked first, so a count of 0 is refused before any stock is read.
    if (count < 1) return {StockMoveRefusal::CountBelowOne, 0};
    const std::optional<StockedTitle> title = stockedTitle(connection_, titleId);
    // A vanished title counts as stock 0, so any count gives AboveStock with available 0.
    const qint64 stock = title ? title->stock : 0;
    if (title && title->series) {
        // A series without volumes has only its own count to go by.
        const qint64 smallest = volumes_.smallestStock(titleId).value_or(stock);
        // Worked: volumes holding 3, 1 and 4 with a count of 2 give AboveSeriesStock and available
        // 1.
        if (count > smallest) return {StockMoveRefusal::AboveSeriesStock, smallest};
    } else if (count > stock) {
        return {StockMoveRefusal::AboveStock, stock};
    }
    return {};
}

StockMoveRefusal Catalogue::checkStockMove(const StockMove& move) const {
    // The if-init uses the refusal's operator bool, so only a reason other than None returns
    // early.
    if (const StockMoveRefusal refusal = checkStockMove(move.titleId, move.count)) return refusal;
    // A write-off's price is never used, so only a sale is checked for a negative amount.
    if (move.kind == StockMoveKind::Sale && move.salePrice < db::Money()) return {StockMoveRefusal::NegativePrice, 0};
    return {};
}

StockMoveRefusal Catalogue::recordStockMove(const StockMove& move) {
    if (const StockMoveRefusal refusal = checkStockMove(move)) return refusal;
    // sale chooses the row's CdSaleOrDiscard flag (0 for a sale, 1 for a write-off), the price
    // stored and the journal kind below.
    const bool sale = move.kind == StockMoveKind::Sale;
    db::Transaction action(connection_);
    // The title is read again inside the transaction. If it is gone, the throw rolls back with
    // nothing written.
    const std::optional<StockedTitle> title = stockedTitle(connection_, move.titleId);
    if (!title) throw db::Error(QStringLiteral("光盘资料已不存在"));

    // Written off at the purchase price in whole yuan, once, whatever the count.
    db::run(connection_,
            "insert into CdSalesDiscard (CdId, SaleCount, CdSalePrice, CdSaleDiscardDate, CdSaleOrDiscard) "
            "values (?, ?, ?, ?, ?)",
            move.titleId, move.count, sale ? move.salePrice : title->buyPrice.roundedToYuan(), db::Clock::now(),
            sale ? 0 : 1);

    journal::Entry entry;
    entry.kind = sale ? journal::Kind::Sale : journal::Kind::WriteOff;
    // What the row stores: the money received, or the value lost (counted against the profit, no cash).
    entry.amount = sale ? move.salePrice : db::Money() - title->buyPrice.roundedToYuan();
    entry.cdId = move.titleId;
    // A zero amount writes no journal entry; the CdSalesDiscard row is written either way.
    if (entry.amount != db::Money()) journal::append(connection_, entry);

    // A series takes the count off its volumes, a single title off its own stock, where coalesce
    // makes a NULL stock start from 0.
    if (title->series)
        volumes_.lowerStock(move.titleId, move.count);
    else
        db::run(connection_, "update TCdResource set stock = coalesce(stock, 0) - ? where ID = ?", move.count,
                move.titleId);
    // The row, the journal entry and the stock change stay only once commit succeeds.
    action.commit();
    return {};
}

void Catalogue::deleteTitle(qint64 titleId) {
    db::Transaction action(connection_);
    // The series test must run before the title row is deleted, because it reads that row.
    if (isSeries(titleId)) volumes_.removeAll(titleId);
    db::run(connection_, "delete from TCdResource where ID = ?", titleId);
    action.commit();
}

bool Catalogue::isSeries(qint64 titleId) const {
    const std::optional<StockedTitle> title = stockedTitle(connection_, titleId);
    // A missing title is not a series.
    return title && title->series;
}

}  // namespace inventory
