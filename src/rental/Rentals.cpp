/*
 * Keeps the rental counter's rows in step: sheet items, stock of titles and series volumes,
 * members' remaining days or discs, the money journal and the return log. A new sheet's items are
 * first filed under the connection's counter mark, with the lending member kept in TimeLimited.
 * confirmNewSheet moves them onto the sheet row it inserts, while cancelNewSheet and
 * recoverUnconfirmed release items left under a mark. Returns go through planReturn then
 * applyReturn, and undoReturn reverses a same-day return using the TReturnLog row applyReturn
 * wrote. Most writing methods run in a db::Transaction that commits only at their end.
 */
#include "rental/Rentals.h"

#include <QSet>

#include "common/Journal.h"
#include "common/Session.h"
#include "db/Clock.h"
#include "db/Connection.h"
#include "db/Errors.h"
#include "db/JetDialect.h"
#include "db/Sql.h"
#include "db/Transaction.h"
#include "db/Vocabulary.h"
#include "rental/ShopSettings.h"

namespace rental {

// Days out of 0 or less (a return on the lending day) are charged as one day. Example: 1.50 a day
// for 3 days gives 4.50; for 0 days it gives 1.50.
db::Money chargeFor(db::Money pricePerDay, qint64 daysOut) {
    return pricePerDay * (daysOut > 0 ? daysOut : 1);
}

// Splits an amount over the items in whole money units, rounding half to even. A count of 0 or
// less keeps the whole amount. Example: 1000 units over 3 gives 333 each, so the shares can add up
// to slightly less or more than the amount.
db::Money shareOf(db::Money amount, int items) {
    if (items <= 0) return amount;
    const qint64 units = amount.units();
    qint64 quotient = units / items;
    qint64 remainder = units % items;
    // Bring the remainder to the sign of the amount, so that the quotient is rounded toward minus infinity.
    if (remainder < 0) {
        remainder += items;
        --quotient;
    }
    // Twice the remainder is compared with the divisor: above half rounds up, and exactly half
    // rounds up only from an odd quotient. Example: 7 units over 2 gives quotient 3 and remainder
    // 1. Twice 1 equals 2 and 3 is odd, so the result is 4. For -7 over 2 the quotient becomes -4
    // with remainder 1, and it stays -4.
    const qint64 twice = remainder * 2;
    if (twice > items || (twice == items && quotient % 2 != 0)) ++quotient;
    return db::Money::fromUnits(quotient);
}

// An empty box takes the amount due as received. Text that does not parse, or is negative, is
// rejected; zero is accepted.
bool readSettlementAmount(const QString& text, db::Money due, db::Money* out) {
    if (text.trimmed().isEmpty()) {
        *out = due;
        return true;
    }
    db::Money amount;
    if (!db::Money::tryParse(text, &amount) || amount < db::Money()) return false;
    *out = amount;
    return true;
}

// True only for text that parses to an amount below zero. Empty or unparsable text gives false.
bool isNegativeAmount(const QString& text) {
    db::Money amount;
    return db::Money::tryParse(text.trimmed(), &amount) && amount < db::Money();
}

Rentals::Rentals(db::Connection& connection) : connection_(connection) {}

Rentals::Rentals() : Rentals(db::Connection::shared()) {}

// An unknown number gives found false with zero figures. byCounts holds only when the member's
// scheme row exists and its type is the counting scheme; a scheme name with no row reads as a
// scheme by days.
MemberState Rentals::member(const QString& memberId) {
    MemberState state;
    db::Sql q(connection_,
              "select AllowDaysOrCounts, RemainDaysOrCounts, AttributeType from TMemberResource where PersonId = ?",
              memberId);
    if (!q.next()) return state;
    state.found = true;
    state.allow = q.integer(0);
    state.remain = q.integer(1);
    db::Sql scheme(connection_, "select SystemType from TMemberSystem where SystemName = ?", q.text(2));
    state.byCounts = scheme.next() && scheme.text(0) == vocab::countScheme();
    return state;
}

// Checks the renter before a sheet's items are entered. A member needs a number, a row and a
// stored remainder above zero; a walk-in gets an empty state. For a member on a scheme by days,
// the remainder is recomputed from the opening date and written back at once.
MemberState Rentals::beginEntry(const Renter& renter) {
    if (renter.kind.isEmpty()) throw Refused(Refusal::NoRenter);
    if (renter.isMember()) {
        if (renter.memberId.isEmpty()) throw Refused(Refusal::NoMemberNumber);
        const MemberState stored = member(renter.memberId);
        if (!stored.found) throw Refused(Refusal::MemberNotFound);
        // The stored value decides, before the recomputation below.
        if (stored.remain <= 0) throw Refused(Refusal::MemberExpired);
    }
    if (renter.isWalkIn()) return {};
    MemberState state = member(renter.memberId);
    if (!state.found || state.byCounts) return state;
    // A scheme by days: what is left is the days granted minus the days since joining.
    state.remain = state.allow - db::integerOf(connection_,
                                               "select datediff('d', OpenAccountDate, now()) from TMemberResource "
                                               "where PersonId = ?",
                                               renter.memberId);
    db::run(connection_, "update TMemberResource set RemainDaysOrCounts = ? where PersonId = ?", state.remain,
            renter.memberId);
    return state;
}

// Stores one item on a sheet, or under the counter mark for sheet 0. It takes a copy from stock
// and one unit from a member, and returns the new item id with the sheet's item count.
SavedItem Rentals::saveItem(qint64 sheetId, const Renter& renter, const NewItem& item,
                            const QVector<qint64>& unreturnedTicks) {
    db::Money price;
    if (item.priceText.trimmed().isEmpty() || !db::Money::tryParse(item.priceText, &price))
        throw Refused(Refusal::NoPrice);
    // Only a walk-in pays per item. A member's item is listed at zero.
    if (!renter.isWalkIn()) price = db::Money();

    db::Transaction transaction(connection_);
    // The item ids the caller passes are set back to not returned before the new item is stored.
    setTicks(unreturnedTicks, false);
    // The stock is taken only while a copy is left, whatever else lent since the lookup: the check and the taking
    // are one statement.
    db::Sql title(connection_, "select ID, SitComYesOrNo from TCdResource where CountId = ?", item.number);
    // A single title (series flag no) takes from its own stock; otherwise the number is looked up
    // as a series volume. A number that is neither still gets its item, and no stock is taken.
    if (title.next() && title.text(1) == no()) {
        if (db::run(connection_, "update TCdResource set stock = stock - 1 where stock > 0 and ID = ?",
                    title.integer(0)) == 0)
            throw Refused(Refusal::TitleOutOfStock);
    } else if (const qint64 volume =
                   db::integerOf(connection_, "select Id from Sitcom where CdCountId = ?", item.number)) {
        if (db::run(connection_, "update Sitcom set Stock = Stock - 1 where Stock > 0 and Id = ?", volume) == 0)
            throw Refused(Refusal::VolumeOutOfStock);
    }
    // Until its sheet is confirmed an item keeps the member it was lent to.
    std::optional<QString> pendingMember;
    // For a new sheet the member is kept in the item's TimeLimited column. Releasing or deleting
    // the item before confirmation can then give the member back the day or disc. confirmNewSheet
    // clears it.
    if (sheetId == 0 && renter.isMember()) pendingMember = renter.memberId;
    // Sheet 0 means the sheet being entered, whose items are filed under the counter mark.
    const qint64 listedOn = listedSheet(sheetId);
    db::run(connection_,
            "insert into TRentList (Id_RentOperation, OccurDate, CdCountId_TCdResource, CdName_TCdResource, "
            "RentPrice, Back, TimeLimited) values (?, ?, ?, ?, ?, ?, ?)",
            listedOn, item.date, item.number, item.name, price, false, pendingMember);
    SavedItem saved;
    saved.itemId = connection_.lastInsertRowId();
    // Each item takes one day or disc from a member's remainder, whatever the scheme.
    if (renter.isMember()) changeMemberRemain(renter.memberId, -1);
    // Counted before commit, so the figure includes the item just inserted.
    saved.sheetItems = sheetItems(sheetId);
    transaction.commit();
    return saved;
}

// nullopt when the sheet row is gone.
std::optional<SheetHeader> Rentals::sheet(qint64 sheetId) {
    db::Sql q(connection_,
              "select OccurPerson, RentPerson, PersonId, Deposit, OtherMortagage, Explain, RentCount "
              "from TRentOperation where ID = ?",
              sheetId);
    if (!q.next()) return std::nullopt;
    return SheetHeader{q.text(0), Renter{q.text(1), q.text(2)}, q.money(3), q.text(4), q.text(5), q.text(6)};
}

qint64 Rentals::confirmNewSheet(const SheetHeader& header) {
    db::Transaction transaction(connection_);
    // Counts the items filed under the counter mark. A sheet with none is refused before anything
    // is written.
    if (sheetItems(0) == 0) throw Refused(Refusal::NoItems);
    db::run(connection_,
            "insert into TRentOperation (OccurPerson, RentPerson, PersonId, Deposit, OtherMortagage, Explain, "
            "RentCount, BackStatus) values (?, ?, ?, ?, ?, ?, ?, ?)",
            header.handler, header.renter.kind, header.renter.memberId, header.deposit, header.otherPledge,
            header.remark, header.rentCount, no());
    const qint64 newId = connection_.lastInsertRowId();
    // Moves every item under this counter's mark onto the new sheet. The pending member kept on
    // each item is dropped, since the sheet now names its renter.
    db::run(connection_, "update TRentList set Id_RentOperation = ?, TimeLimited = null where Id_RentOperation = ?",
            newId, pendingSheet());
    // A zero deposit records nothing (see record).
    record(journal::Kind::DepositTaken, header.deposit, newId);
    transaction.commit();
    return newId;
}

// Rewrites a continued sheet's header. The deposit held before is read first so that the change
// can be booked.
void Rentals::confirmSheet(qint64 sheetId, const SheetHeader& header) {
    db::Transaction transaction(connection_);
    std::optional<db::Money> held;
    {
        db::Sql q(connection_, "select Deposit from TRentOperation where ID = ?", sheetId);
        if (q.next()) held = q.money(0);
    }
    // Confirming a continued sheet also marks it open again (BackStatus no).
    db::run(connection_,
            "update TRentOperation set OccurPerson = ?, RentPerson = ?, PersonId = ?, Deposit = ?, "
            "OtherMortagage = ?, Explain = ?, RentCount = ?, BackStatus = ? where ID = ?",
            header.handler, header.renter.kind, header.renter.memberId, header.deposit, header.otherPledge,
            header.remark, header.rentCount, no(), sheetId);
    if (held) {
        // The deposit box of a continued sheet may be changed: more taken, or part of it given back.
        const db::Money change = header.deposit - *held;
        // Example: 50 held and 30 typed gives -20, recorded as DepositReturned -20. Going from 50
        // to 80 records DepositTaken 30, and no change records nothing.
        record(change > db::Money() ? journal::Kind::DepositTaken : journal::Kind::DepositReturned, change, sheetId);
    }
    transaction.commit();
}

DeleteResult Rentals::deleteItem(qint64 itemId, qint64 sheetId, const Renter& renter,
                                 const QVector<qint64>& unreturnedTicks, bool dropEmptySheet) {
    db::Transaction transaction(connection_);
    setTicks(unreturnedTicks, false);
    db::Sql q(connection_, "select Id_RentOperation, CdCountId_TCdResource, TimeLimited from TRentList where ID = ?",
              itemId);
    // A row already gone raises an error, and nothing is changed.
    if (!q.next()) throw db::Error(QStringLiteral("该出租记录已不存在。"));
    const qint64 itemSheet = q.integer(0);
    const QString number = q.text(1);
    const QString pendingMember = q.text(2);
    db::run(connection_, "delete from TRentList where ID = ?", itemId);
    // An item of a sheet still being entered is a correction of the entry; one of a confirmed sheet is recorded.
    const bool confirmed = itemSheet > 0;
    if (confirmed)
        audit::record(connection_, QStringLiteral("删除出租项目"),
                      QStringLiteral("出租单%1,项目%2,光盘编号%3").arg(itemSheet).arg(itemId).arg(number));

    DeleteResult result;
    // The disc goes back on the shelf: to a title of that number, else to the series volume.
    result.stockRestored = restock(number);
    // The member gets back the day or disc the item took: the one it was lent to.
    if (!confirmed) {
        if (!pendingMember.isEmpty()) changeMemberRemain(pendingMember, +1);
    } else {
        // For a confirmed sheet the renter stored on the sheet decides. The caller's renter is
        // used only if the sheet row is missing.
        const Renter who = sheetRenter(itemSheet, renter);
        if (who.isMember()) changeMemberRemain(who.memberId, +1);
    }
    result.openItems = openItems(itemSheet);
    // No item left out: if items remain, they are all returned, so the sheet is settled and its
    // deposit is booked as given back. If none remain, the sheet is empty and is deleted only when
    // confirmed and asked for.
    if (result.openItems == 0) {
        if (sheetItems(itemSheet) > 0) {
            db::run(connection_, "update TRentOperation set RentCount = ?, BackStatus = ? where ID = ?",
                    QString::number(result.openItems), yes(), sheetId);
            giveBackDeposit(sheetId);
            result.after = AfterDelete::SheetSettled;
        } else {
            result.after = AfterDelete::SheetEmpty;
            if (confirmed && dropEmptySheet) result.sheetDropped = dropSheet(itemSheet);
        }
    }
    transaction.commit();
    return result;
}

// Returns false while any item is still listed on the sheet. Otherwise it reverses the sheet's
// unreversed journal entries and deletes the row, recording the deletion only if a row went.
bool Rentals::dropSheet(qint64 sheetId) {
    db::Transaction transaction(connection_);
    if (sheetItems(sheetId) > 0) return false;
    reverseSheet(sheetId, QStringLiteral("出租业务已删除"));
    const bool dropped = db::run(connection_, "delete from TRentOperation where ID = ?", sheetId) > 0;
    if (dropped) audit::record(connection_, QStringLiteral("删除出租单"), QStringLiteral("出租单%1").arg(sheetId));
    transaction.commit();
    return dropped;
}

// The connection's counter mark: the sheet id under which the items of the new, unconfirmed sheet
// are filed.
qint64 Rentals::pendingSheet() {
    return connection_.counterMark();
}

qint64 Rentals::listedSheet(qint64 sheetId) {
    return sheetId == 0 ? pendingSheet() : sheetId;
}

// Each item under the mark returns its disc to stock and, if it kept a member, gives that member
// one unit back; then all the items are deleted. Returns how many were released.
int Rentals::releaseUnconfirmed(qint64 mark) {
    int items = 0;
    db::Sql q(connection_, "select CdCountId_TCdResource, TimeLimited from TRentList where Id_RentOperation = ?", mark);
    while (q.next()) {
        restock(q.text(0));
        const QString member = q.text(1);
        if (!member.isEmpty()) changeMemberRemain(member, +1);
        ++items;
    }
    db::run(connection_, "delete from TRentList where Id_RentOperation = ?", mark);
    return items;
}

void Rentals::cancelNewSheet() {
    db::Transaction transaction(connection_);
    // A new sheet closed without items took nothing: there is nothing to record.
    if (const int items = releaseUnconfirmed(pendingSheet()))
        audit::record(connection_, QStringLiteral("取消出租单"),
                      QStringLiteral("未确认的新出租单,%1个项目").arg(items));
    transaction.commit();
}

// Returns whether a continued sheet was deleted. A continued sheet that still has items is kept
// and gives false.
bool Rentals::closeSheet(qint64 sheetId) {
    if (sheetId == 0) {
        cancelNewSheet();
        return false;
    }
    // A continued sheet whose items were all deleted is no sheet any more.
    return dropSheet(sheetId);
}

// Releases the items left under this connection's mark and deletes every sheet that has no item,
// reversing its journal entries first.
Recovery Rentals::recoverUnconfirmed() {
    db::Transaction transaction(connection_);
    Recovery recovery;
    recovery.items = releaseUnconfirmed(pendingSheet());
    // On a server every counter has a mark of its own: the items of a counter that is gone go back too, never those
    // of one still working.
    if (connection_.isServer()) {
        QVector<qint64> marks;
        {
            // Marks are the negative values of Id_RentOperation. Each is released only when
            // claimAbandonedMark grants it, and it is given up again afterwards.
            db::Sql q(connection_, "select distinct Id_RentOperation from TRentList where Id_RentOperation < 0");
            while (q.next()) marks.append(q.integer(0));
        }
        for (qint64 mark : marks) {
            if (!connection_.claimAbandonedMark(mark)) continue;
            recovery.items += releaseUnconfirmed(mark);
            connection_.releaseMark(mark);
        }
    }
    QVector<qint64> empty;
    {
        db::Sql q(connection_,
                  "select ID from TRentOperation where not ID in (select Id_RentOperation from TRentList)");
        while (q.next()) empty.append(q.integer(0));
    }
    // Each empty sheet's money entries are reversed before the rows are deleted. sheets is the
    // number of rows deleted.
    for (qint64 sheetId : empty) reverseSheet(sheetId, QStringLiteral("没有出租记录的业务已删除"));
    recovery.sheets =
        db::run(connection_, "delete from TRentOperation where not ID in (select Id_RentOperation from TRentList)");
    transaction.commit();
    return recovery;
}

// Sets Back on each listed item in one transaction. An empty list opens none.
void Rentals::setTicks(const QVector<qint64>& itemIds, bool back) {
    if (itemIds.isEmpty()) return;
    // All the ticks or none.
    db::Transaction transaction(connection_);
    for (qint64 id : itemIds) db::run(connection_, "update TRentList set Back = ? where ID = ?", back, id);
    transaction.commit();
}

// Reads only. It works out the due amount and whether the return closes the sheet, for applyReturn
// to write.
ReturnPlan Rentals::planReturn(qint64 sheetId, const QVector<qint64>& ticked) {
    if (ticked.isEmpty()) throw Refused(Refusal::NothingTicked);
    ReturnPlan plan;
    plan.sheetId = sheetId;
    plan.ticked = ticked;
    db::Sql sheet(connection_, "select RentPerson, Deposit from TRentOperation where ID = ?", sheetId);
    if (!sheet.next()) throw db::Error(QStringLiteral("该出租业务已不存在。"));
    plan.walkIn = sheet.text(0) == walkInRenter();
    plan.deposit = sheet.money(1);
    // Each ticked item counts once, however often it was listed.
    const QSet<qint64> distinct(ticked.begin(), ticked.end());
    int tickedOut = 0;
    for (qint64 id : distinct) {
        // The first column is true only for an item of this sheet still out. The second is the
        // whole days since lending.
        db::Sql item(connection_,
                     "select Id_RentOperation = ? and Back = 0, datediff('d', OccurDate, now()), RentPrice "
                     "from TRentList where ID = ?",
                     sheetId, id);
        if (!item.next()) continue;
        if (item.flag(0)) ++tickedOut;
        // A walk-in's due adds each ticked item's daily price times its days out. Example: 2.00 a
        // day lent 3 days ago plus 1.50 lent today gives 6.00 + 1.50 = 7.50. A member owes nothing
        // here.
        if (plan.walkIn) plan.due += chargeFor(item.money(2), item.integer(1));
    }
    // Final when nothing of the sheet stays out besides the ticked items.
    plan.final = openItems(sheetId) == tickedOut;
    return plan;
}

// Writes a return planned by planReturn: items back, stock restored, log rows, the walk-in's
// money, and settling when nothing stays out.
ReturnResult Rentals::applyReturn(const ReturnPlan& plan, const Settlement& settlement) {
    if (plan.ticked.isEmpty()) throw Refused(Refusal::NothingTicked);
    db::Transaction transaction(connection_);
    // Only items still out on this sheet come back, each once.
    int back = 0;
    // An item already back, on another sheet, or listed twice updates no row. The count then falls
    // short and the whole return is refused.
    for (qint64 id : plan.ticked)
        back += db::run(connection_, "update TRentList set Back = 1 where Back = 0 and Id_RentOperation = ? and ID = ?",
                        plan.sheetId, id);
    if (back != plan.ticked.size())
        throw db::Error(QStringLiteral("选中的碟片中有已归还或已不在此笔业务中的记录,请重新打开此笔业务后再归还。"));
    // Each item taken back is recorded with what the return is about to overwrite, so that a wrong return can be
    // taken back out the same day.
    const QDateTime returnedAt = db::Clock::now();
    QVector<qint64> records;
    {
        db::Sql q(connection_, "select Deposit from TRentOperation where ID = ?", plan.sheetId);
        // The deposit as it stands now is logged as DepositBefore for every item, or the plan's
        // deposit if the sheet row cannot be read.
        const db::Money heldNow = q.next() ? q.money(0) : plan.deposit;
        for (qint64 id : plan.ticked) {
            db::run(connection_,
                    "insert into TReturnLog (ItemId, SheetId, ReturnedAt, Operator, RentPriceBefore, DepositBefore, "
                    "SheetSettled) select ID, Id_RentOperation, ?, ?, RentPrice, ?, 0 from TRentList where ID = ?",
                    returnedAt, CurrentUserName, heldNow, id);
            records.append(connection_.lastInsertRowId());
        }
    }
    for (qint64 id : plan.ticked) {
        db::Sql item(connection_, "select CdCountId_TCdResource from TRentList where ID = ?", id);
        if (!item.next()) continue;
        const QString number = item.text(0);
        db::Sql title(connection_, "select ID, SitComYesOrNo from TCdResource where CountId = ?", number);
        // Same rule as saveItem: a single title's stock, else the series volume of that number.
        if (title.next() && title.text(1) == no())
            db::run(connection_, "update TCdResource set stock = stock + 1 where ID = ?", title.integer(0));
        else
            db::run(connection_, "update Sitcom set Stock = Stock + 1 where CdCountId = ?", number);
    }

    ReturnResult result;
    result.deposit = plan.deposit;
    if (plan.walkIn) {
        // Money is deducted from the deposit only on a partial return. On the final return the
        // whole deposit is given back below, so what was received is booked as rent.
        const bool keptFromDeposit = !plan.final && settlement.fromDeposit;
        if (keptFromDeposit) {
            // Example: a deposit of 50 with 7.50 taken out of it on a partial return leaves 42.50
            // on the sheet.
            result.deposit = plan.deposit - settlement.received;
            db::run(connection_, "update TRentOperation set Deposit = ? where ID = ?", result.deposit, plan.sheetId);
        }
        // Each returned item records its share of the money taken, for the income figures; the journal takes the
        // same shares, so that its rent adds up to theirs.
        const db::Money share = shareOf(settlement.received, plan.ticked.size());
        for (qint64 id : plan.ticked) {
            // The share overwrites the item's listed price; TReturnLog kept the old one for
            // undoReturn. Example: 7.50 over 3 items gives 2.50 each.
            db::run(connection_, "update TRentList set RentPrice = ? where ID = ?", share, id);
            record(keptFromDeposit ? journal::Kind::DepositKeptForRent : journal::Kind::RentReceived, share,
                   plan.sheetId, id);
        }
    }
    result.openItems = openItems(plan.sheetId);
    result.settled = result.openItems == 0;
    // Settling marks the sheet returned and books the whole remaining deposit as given back. It
    // also marks this return's log rows as having settled the sheet.
    if (result.settled) {
        db::run(connection_, "update TRentOperation set BackStatus = ? where ID = ?", yes(), plan.sheetId);
        giveBackDeposit(plan.sheetId);
        for (qint64 record : records)
            db::run(connection_, "update TReturnLog set SheetSettled = 1 where Id = ?", record);
    }
    transaction.commit();
    return result;
}

// The item's latest return that is not yet undone, found only while the item is still marked back;
// otherwise nullopt.
std::optional<ReturnRecord> Rentals::lastReturn(qint64 itemId) {
    db::Sql q(connection_,
              "select r.Id, r.ItemId, r.SheetId, l.CdCountId_TCdResource, l.CdName_TCdResource, r.ReturnedAt, "
              "r.Operator, r.RentPriceBefore, r.DepositBefore, r.SheetSettled from TReturnLog r join TRentList l on "
              "l.ID = r.ItemId where r.ItemId = ? and r.UndoneAt is null and l.Back = 1 order by r.Id desc limit 1",
              itemId);
    if (!q.next()) return std::nullopt;
    ReturnRecord record;
    record.id = q.integer(0);
    record.itemId = q.integer(1);
    record.sheetId = q.integer(2);
    record.number = q.text(3);
    record.name = q.text(4);
    record.returnedAt = q.moment(5);
    record.returnedBy = q.text(6);
    record.rentPriceBefore = q.money(7);
    record.depositBefore = q.money(8);
    record.sheetSettled = q.flag(9);
    return record;
}

// Kind None when the number is neither a single title nor a volume.
Rentals::Shelf Rentals::shelfOf(const QString& number) {
    // As the return put the disc back: a single title's stock, else the volume of that number.
    Shelf shelf;
    db::Sql title(connection_, "select ID, SitComYesOrNo, stock from TCdResource where CountId = ?", number);
    if (title.next() && title.text(1) == no()) {
        shelf.kind = Shelf::Title;
        shelf.id = title.integer(0);
        shelf.stock = title.integer(2);
        return shelf;
    }
    db::Sql volume(connection_, "select Id, Stock from Sitcom where CdCountId = ?", number);
    if (volume.next()) {
        shelf.kind = Shelf::Volume;
        shelf.id = volume.integer(0);
        shelf.stock = volume.integer(1);
    }
    return shelf;
}

// Refuses to undo an item with no open return, one returned before today, or one whose disc has no
// stock left on its shelf (taken as lent again). An actor whose authority is not 0 is also refused
// for another operator's return. A number with no shelf skips the stock check.
ReturnRecord Rentals::checkUndo(qint64 itemId, const Actor& actor) {
    const std::optional<ReturnRecord> record = lastReturn(itemId);
    if (!record) throw Refused(Refusal::NeverReturned);
    if (record->returnedAt.date() != db::Clock::today()) throw Refused(Refusal::ReturnedEarlier);
    if (actor.authority != 0 && actor.name.compare(record->returnedBy, Qt::CaseInsensitive) != 0)
        throw Refused(Refusal::ReturnedByOther);
    const Shelf shelf = shelfOf(record->number);
    if (shelf.kind != Shelf::None && shelf.stock <= 0) throw Refused(Refusal::LentAgain);
    return *record;
}

ReturnRecord Rentals::undoReturn(qint64 itemId, const Actor& actor) {
    db::Transaction transaction(connection_);
    const ReturnRecord record = checkUndo(itemId, actor);
    const QString reason = QStringLiteral("撤销归还");

    // The disc leaves the shelf again; the check and the taking are one statement.
    const Shelf shelf = shelfOf(record.number);
    if (shelf.kind == Shelf::Title &&
        db::run(connection_, "update TCdResource set stock = stock - 1 where stock > 0 and ID = ?", shelf.id) == 0)
        throw Refused(Refusal::LentAgain);
    if (shelf.kind == Shelf::Volume &&
        db::run(connection_, "update Sitcom set Stock = Stock - 1 where Stock > 0 and Id = ?", shelf.id) == 0)
        throw Refused(Refusal::LentAgain);

    // Exactly one row must turn from back to out. Any other count means the return was already
    // undone or changed.
    if (db::run(connection_, "update TRentList set Back = 0, RentPrice = ? where Back = 1 and ID = ?",
                record.rentPriceBefore, itemId) != 1)
        throw Refused(Refusal::NeverReturned);

    // The item's rent entries of that return (received, or kept out of the deposit) are reversed; what was kept
    // goes back onto the sheet's deposit.
    QVector<qint64> entries;
    db::Money kept;
    {
        // Only the item's rent entries made from the return time on and not yet reversed are
        // taken. kept sums the deposit-kept amounts. Example: a 2.50 share kept from the deposit
        // puts 2.50 back on the sheet's deposit.
        db::Sql q(connection_,
                  "select Id, Kind, Amount from TMoneyJournal J where SheetId = ? and ItemId = ? and Kind in (?, ?) "
                  "and OccurTime >= ? and not exists (select 1 from TMoneyJournal R where R.Reverses = J.Id) "
                  "order by Id",
                  record.sheetId, itemId, journal::kindText(journal::Kind::RentReceived),
                  journal::kindText(journal::Kind::DepositKeptForRent), record.returnedAt);
        while (q.next()) {
            entries.append(q.integer(0));
            if (q.text(1) == journal::kindText(journal::Kind::DepositKeptForRent)) kept += q.money(2);
        }
    }
    for (qint64 entry : entries) journal::reverse(connection_, entry, reason);
    if (kept != db::Money())
        db::run(connection_, "update TRentOperation set Deposit = Deposit + ? where ID = ?", kept, record.sheetId);

    // A disc out again keeps its sheet open: a settled sheet opens again and holds its deposit again.
    if (db::exists(connection_, "select 1 from TRentOperation where ID = ? and BackStatus = ?", record.sheetId,
                   yes())) {
        db::run(connection_, "update TRentOperation set BackStatus = ? where ID = ?", no(), record.sheetId);
        // The deposit given back at settling has no item id. The latest unreversed such entry
        // since the return is reversed, so the sheet holds its deposit again.
        const qint64 givenBack = db::integerOf(
            connection_,
            "select Id from TMoneyJournal J where SheetId = ? and Kind = ? and ItemId is null and OccurTime >= ? and "
            "not exists (select 1 from TMoneyJournal R where R.Reverses = J.Id) order by Id desc limit 1",
            record.sheetId, journal::kindText(journal::Kind::DepositReturned), record.returnedAt);
        if (givenBack != 0) journal::reverse(connection_, givenBack, reason);
    }

    // Marking the log row undone stops lastReturn from finding it, so the same return cannot be
    // undone twice.
    db::run(connection_, "update TReturnLog set UndoneAt = ?, UndoneBy = ? where Id = ?", db::Clock::now(), actor.name,
            record.id);
    audit::record(connection_, reason,
                  QStringLiteral("出租单%1,光盘编号%2,%3,%4归还于%5")
                      .arg(record.sheetId)
                      .arg(record.number, record.name, record.returnedBy, db::dates::toDisplay(record.returnedAt)));
    transaction.commit();
    return record;
}

bool Rentals::isSettled(qint64 sheetId) {
    return db::exists(connection_, "select 1 from TRentOperation where ID = ? and BackStatus = ?", sheetId, yes());
}

// Text for the sheet's returned items in ID order, with the id written into the SQL.
QString returnedItemsSql(qint64 sheetId) {
    return QStringLiteral("Select * from TRentList where Id_RentOperation=") + jet::number(sheetId) +
           QStringLiteral(" and Back=true order by ID");
}

// True when any of the sheet's returns since the start of today is still not undone.
bool Rentals::hasReturnToday(qint64 sheetId) {
    return db::exists(connection_,
                      "select 1 from TReturnLog where SheetId = ? and UndoneAt is null and ReturnedAt >= ? limit 1",
                      sheetId, db::Clock::today());
}

// False when no volume has the number; otherwise one copy goes back onto its stock.
bool Rentals::giveBackVolume(const QString& volumeNumber) {
    const qint64 volume = db::integerOf(connection_, "select Id from Sitcom where CdCountId = ?", volumeNumber);
    if (volume == 0) return false;
    db::run(connection_, "update Sitcom set Stock = Stock + 1 where Id = ?", volume);
    return true;
}

int Rentals::openSheets() {
    return int(db::integerOf(connection_, "select count(*) from TRentOperation where BackStatus = ?", no()));
}

int Rentals::itemsOut() {
    return int(db::integerOf(connection_, "select count(*) from TRentList where Back = 0"));
}

// Sheet 0 counts the items under the counter mark.
int Rentals::openItems(qint64 sheetId) {
    return int(db::integerOf(connection_, "select count(*) from TRentList where Back = 0 and Id_RentOperation = ?",
                             listedSheet(sheetId)));
}

int Rentals::sheetItems(qint64 sheetId) {
    return int(
        db::integerOf(connection_, "select count(*) from TRentList where Id_RentOperation = ?", listedSheet(sheetId)));
}

// Any title of that number takes the copy, whatever its series flag. Only without a title is the
// number tried as a volume. Returns false when neither exists.
bool Rentals::restock(const QString& number) {
    if (const qint64 title = db::integerOf(connection_, "select ID from TCdResource where CountId = ?", number)) {
        db::run(connection_, "update TCdResource set stock = stock + 1 where ID = ?", title);
        return true;
    }
    return giveBackVolume(number);
}

// No floor or ceiling, so the remainder may go below zero. An unknown number changes no row.
void Rentals::changeMemberRemain(const QString& memberId, qint64 delta) {
    db::run(connection_, "update TMemberResource set RemainDaysOrCounts = RemainDaysOrCounts + ? where PersonId = ?",
            delta, memberId);
}

// Sheet 0, or a sheet row that is gone, gives the fallback renter.
Renter Rentals::sheetRenter(qint64 sheetId, const Renter& fallback) {
    if (sheetId == 0) return fallback;
    db::Sql q(connection_, "select RentPerson, PersonId from TRentOperation where ID = ?", sheetId);
    if (!q.next()) return fallback;
    return Renter{q.text(0), q.text(1)};
}

// A zero amount writes nothing. The entry carries the member number when the sheet's renter is a
// member.
void Rentals::record(journal::Kind kind, db::Money amount, qint64 sheetId, qint64 itemId) {
    if (amount == db::Money()) return;
    journal::Entry entry;
    entry.kind = kind;
    entry.amount = amount;
    entry.sheetId = sheetId;
    entry.itemId = itemId;
    const Renter who = sheetRenter(sheetId, {});
    if (who.isMember()) entry.memberId = who.memberId;
    journal::append(connection_, entry);
}

// Books the negative of the deposit now on the sheet. Example: a deposit of 50 records
// DepositReturned -50.
void Rentals::giveBackDeposit(qint64 sheetId) {
    db::Sql q(connection_, "select Deposit from TRentOperation where ID = ?", sheetId);
    if (q.next()) record(journal::Kind::DepositReturned, db::Money() - q.money(0), sheetId);
}

// Reverses, oldest first, every entry of the sheet that is not itself a reversal and has not yet
// been reversed.
void Rentals::reverseSheet(qint64 sheetId, const QString& reason) {
    QVector<qint64> entries;
    {
        db::Sql q(connection_,
                  "select Id from TMoneyJournal J where SheetId = ? and Kind <> ? and not exists "
                  "(select 1 from TMoneyJournal R where R.Reverses = J.Id) order by Id",
                  sheetId, journal::kindText(journal::Kind::Reversal));
        while (q.next()) entries.append(q.integer(0));
    }
    for (qint64 entry : entries) journal::reverse(connection_, entry, reason);
}

// out, oldestOut and overdue come from the member's open sheets. lastYear counts every item lent
// on the member's sheets in the last 365 days, returned or not.
MemberStanding Rentals::standing(const QString& memberId) {
    MemberStanding standing;
    const QDate today = db::Clock::today();
    // Days out beyond the limit, as the overdue list counts them: lent before this day. The unary + keeps the engine
    // on the member's sheets rather than on the index of every disc out or every open sheet.
    const QDate overdueBefore = today.addDays(-ShopSettings(connection_).timeLimit());
    db::Sql out(connection_,
                "SELECT count(*), min(l.OccurDate), sum(CASE WHEN l.OccurDate < ? THEN 1 ELSE 0 END) FROM "
                "TRentOperation o JOIN TRentList l ON l.Id_RentOperation = o.ID WHERE o.PersonId = ? AND "
                "o.RentPerson = ? AND o.BackStatus = ? AND +l.Back = 0",
                overdueBefore, memberId, memberRenter(), vocab::no());
    if (out.next()) {
        standing.out = int(out.integer(0));
        // With nothing out, the oldest date and the overdue count keep their defaults instead of
        // reading the empty aggregates.
        if (standing.out > 0) {
            standing.oldestOut = out.date(1);
            standing.overdue = int(out.integer(2));
        }
    }
    standing.lastYear = int(db::integerOf(connection_,
                                          "SELECT count(*) FROM TRentOperation o JOIN TRentList l ON "
                                          "l.Id_RentOperation = o.ID WHERE o.PersonId = ? AND o.RentPerson = ? AND "
                                          "l.OccurDate >= ?",
                                          memberId, memberRenter(), today.addDays(-365)));
    return standing;
}

QVector<OverdueDisc> Rentals::overdueDiscs(const QString& memberId) {
    QVector<OverdueDisc> discs;
    // Same cut-off as standing. The discs come oldest first.
    const QDate overdueBefore = db::Clock::today().addDays(-ShopSettings(connection_).timeLimit());
    db::Sql q(connection_,
              "SELECT l.CdCountId_TCdResource, l.CdName_TCdResource, l.OccurDate FROM TRentOperation o JOIN TRentList "
              "l ON l.Id_RentOperation = o.ID WHERE o.PersonId = ? AND o.RentPerson = ? AND o.BackStatus = ? AND "
              "+l.Back = 0 AND +l.OccurDate < ? ORDER BY l.OccurDate, l.ID",
              memberId, memberRenter(), vocab::no(), overdueBefore);
    while (q.next()) discs.append(OverdueDisc{q.text(0), q.text(1), q.date(2)});
    return discs;
}

void Rentals::recordOverdueOverride(const QString& memberId, const QVector<OverdueDisc>& overdue) {
    audit::record(connection_, QStringLiteral("逾期仍出租"), overrideDetail(memberId, overdue));
}

// With nothing out only 无未还碟片 precedes the year's count. Otherwise it reads, for example,
// 未还碟片3张(最早 date),其中逾期1张;近一年租借12张.
QString standingText(const MemberStanding& standing) {
    QString text = standing.out == 0 ? QStringLiteral("无未还碟片")
                                     : QStringLiteral("未还碟片%1张(最早%2),其中逾期%3张")
                                           .arg(standing.out)
                                           .arg(db::dates::toDateText(standing.oldestOut))
                                           .arg(standing.overdue);
    return text + QStringLiteral(";近一年租借%1张").arg(standing.lastYear);
}

}  // namespace rental
