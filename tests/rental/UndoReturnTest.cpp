// A wrong return taken back out on the same day: the sheet, the shelf and the journal as they were before it.
#include <functional>
#include <vector>

#include "common/Session.h"
#include "db/Errors.h"
#include "journal/CashUp.h"
#include "journal/MoneyFixture.h"

using journal_tests::money;
using rental::Refusal;
using rental_tests::refusalOf;

namespace {

// Fixture over the money-journal base; every comparison it makes is between two full readings
// taken by books().
class UndoReturnTest : public journal_tests::MoneyEntriesTest {
protected:
    const rental::Actor superUser{QStringLiteral("超级用户"), kSuperUser};

    // What the cash-up of the day reads, with the whole journal's sum and the counter's rows.
    QStringList books() {
        const journal::DayFigures day = journal::CashUp(connection(), kNow.date(), {}).read();
        QStringList rows = snapshot();
        // coalesce makes an empty journal sum to 0 instead of null.
        db::Sql sum(connection(), "select coalesce(sum(Amount), 0) from TMoneyJournal");
        rows << QStringLiteral("drawer %1 noncash %2 held %3 sum %4")
                    .arg(day.drawerTotal.toString(), day.nonCashTotal.toString(), day.depositsHeld.toString(),
                         sum.next() ? sum.money(0).toString() : QString());
        return rows;
    }
};

TEST_F(UndoReturnTest, AnUndoneReturnLeavesTheSheetTheShelfAndTheBooksAsBeforeIt) {
    addTitle("A1", "甲", 20);
    addTitle("A2", "乙", 20, "3");
    const qint64 series = addTitle("S1", "连续剧", 2, "3", "是");
    addVolume(series, "S1-12", "连续剧", 2);
    addMember("M1", QStringLiteral("按部数优惠"), 30, 30);

    struct Case {
        const char* what;
        std::function<qint64()> lend;  // the sheet
        // Undoing the first item alone exercises a partial undo when two were returned.
        int returned;                  // how many of its items come back, the first one is undone
        const char* received;
        bool fromDeposit;
        bool settles;
    };
    // The cases cover rent paid in cash, rent kept from the deposit, a return that settles the
    // sheet, a member, and a series volume.
    const std::vector<Case> cases = {
        {"walk-in, rent paid",
         [&] {
             return lend(walkIn, {"A1", "A2"}, "50");
         },
         1, "6", false, false},
        {"walk-in, rent kept from the deposit",
         [&] {
             return lend(walkIn, {"A1", "A2"}, "50");
         },
         1, "6", true, false},
        {"walk-in, two kept from the deposit",
         [&] {
             return lend(walkIn, {"A1", "A2", "A1"}, "50");
         },
         2, "9", true, false},
        {"walk-in, the return that settles the sheet",
         [&] {
             return lend(walkIn, {"A1", "A2"}, "50");
         },
         2, "10", false, true},
        {"member", [&] { return lend(memberRenter("M1"), {"A1"}, "0"); }, 1, "0", false, true},
        {"series volume", [&] { return lend(walkIn, {"S1-12"}, "30", "3"); }, 1, "3", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const qint64 sheet = c.lend();
        const QVector<qint64> items = itemsOf(sheet);
        const QStringList before = books();
        const rental::ReturnResult result = giveBack(sheet, items.mid(0, c.returned), c.received, c.fromDeposit);
        // The return must settle the sheet exactly when the case says, so the undo below is tested
        // from the intended state.
        ASSERT_EQ(result.settled, c.settles);

        // The undo reports whether the return it took back had settled the sheet.
        const rental::ReturnRecord undone = rentals.undoReturn(items[0], superUser);
        EXPECT_EQ(undone.sheetSettled, c.settles);
        // The newest undo audit entry, taken by Id desc, names the sheet, the disc, who returned
        // it and when.
        EXPECT_EQ(scalarText("select Detail from TAuditLog where Kind=\"撤销归还\" order by Id desc"),
                  QStringLiteral("出租单%1,光盘编号%2,%3,超级用户归还于%4")
                      .arg(sheet)
                      .arg(undone.number, undone.name, db::dates::toDisplay(kNow)));
        // Undo the rest of that return too: everything is as before it.
        for (int i = 1; i < c.returned; ++i) rentals.undoReturn(items[i], superUser);
        // The sheet, the shelf and the cash-up figures all equal their reading from before the
        // return.
        EXPECT_EQ(books(), before);
        EXPECT_EQ(count("TReturnLog", "where SheetId=" + QString::number(sheet) + " and UndoneAt is null"), 0);
        EXPECT_EQ(count("TReturnLog", "where SheetId=" + QString::number(sheet) + " and UndoneBy=\"超级用户\""),
                  c.returned);
        // Never an old entry changed: each one is reversed by a new one.
        EXPECT_EQ(count("TMoneyJournal", "where Reason=\"撤销归还\" and SheetId=" + QString::number(sheet)),
                  count("TMoneyJournal", "where SheetId=" + QString::number(sheet) +
                                             " and Id in (select Reverses from TMoneyJournal where "
                                             "Reason=\"撤销归还\")"));
        // The disc can be returned again, and then undone again.
        giveBack(sheet, {items[0]}, "2", false);
        rentals.undoReturn(items[0], superUser);
    }
}

TEST_F(UndoReturnTest, AnUndoIsRefusedForAnotherDayAnotherOperatorADiscLentAgainOrAnItemNeverReturned) {
    addTitle("A1", "甲", 1);
    addTitle("B1", "乙", 5);
    // A1, B1 and B1 are lent; the first two items are returned and the third stays out.
    const qint64 sheet = lend(walkIn, {"A1", "B1", "B1"}, "50");
    const QVector<qint64> items = itemsOf(sheet);
    giveBack(sheet, {items[0], items[1]}, "4", false);  // by the super user

    struct Case {
        const char* what;
        std::function<void()> arrange;
        qint64 item;
        rental::Actor actor;
        Refusal refusal;
    };
    // The cases run in order against one sheet; after each one, the clock is reset and any unsaved
    // new-sheet item is cancelled.
    const std::vector<Case> cases = {
        {"the next day", [] { db::Clock::setFixed(kNow.addDays(1)); }, items[1], superUser, Refusal::ReturnedEarlier},
        {"an operator who did not return it",
         [] {},
         items[1],
         {QStringLiteral("李四"), kOperator},
         Refusal::ReturnedByOther},
        {"an administrator who did not return it",
         [] {},
         items[1],
         {QStringLiteral("王五"), kAdministrator},
         Refusal::ReturnedByOther},
        {"the disc lent again", [&] { rentals.saveItem(0, walkIn, item("A1")); }, items[0], superUser,
         Refusal::LentAgain},
        {"an item still out", [] {}, items[2], superUser, Refusal::NeverReturned},
        {"an item of no sheet", [] {}, 999999, superUser, Refusal::NeverReturned},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        const QStringList before = books();
        const qint64 records = count("TReturnLog", "where UndoneAt is null");
        // The check and the undo must refuse for the same reason, and neither may change the books
        // or the return records.
        EXPECT_EQ(refusalOf([&] { rentals.checkUndo(c.item, c.actor); }), c.refusal);
        EXPECT_EQ(refusalOf([&] { rentals.undoReturn(c.item, c.actor); }), c.refusal);
        EXPECT_EQ(books(), before);
        EXPECT_EQ(count("TReturnLog", "where UndoneAt is null"), records);
        db::Clock::setFixed(kNow);
        rentals.cancelNewSheet();
    }
    // The operator who took it back may undo it, in any letter case of his name.
    loginAs(QStringLiteral("李四"), kOperator);
    const qint64 own = lend(walkIn, {"B1"}, "0");
    giveBack(own, itemsOf(own), "2", false);
    EXPECT_NO_THROW(rentals.undoReturn(itemsOf(own)[0], {QStringLiteral("李四"), kOperator}));
}

TEST_F(UndoReturnTest, AnUndoRefusedByTheEngineMidwayLeavesNothingOfIt) {
    addTitle("A1", "甲", 5);
    const qint64 sheet = lend(walkIn, {"A1", "A1"}, "50");
    const QVector<qint64> items = itemsOf(sheet);
    // Both A1 items come back with 8 received, which settles the sheet, so the undo has to reopen
    // it.
    giveBack(sheet, items, "8", false);  // settles the sheet
    // Each trigger aborts one write the undo would make: the journal insert, the sheet update, the
    // return-record update or the audit insert.
    const char* const refusals[] = {
        "BEFORE INSERT ON main.TMoneyJournal",
        "BEFORE UPDATE ON main.TRentOperation",
        "BEFORE UPDATE ON main.TReturnLog",
        "BEFORE INSERT ON main.TAuditLog",
    };
    for (const char* where : refusals) {
        SCOPED_TRACE(where);
        const QStringList before = books();
        const qint64 entries = count("TMoneyJournal");
        // A temporary SQLite trigger that raises ABORT. It is dropped after each round, so only
        // one write fails per round.
        connection().execEngine(
            QStringLiteral("CREATE TEMP TRIGGER injected %1 BEGIN SELECT RAISE(ABORT,'injected'); END")
                .arg(QLatin1String(where)));
        EXPECT_THROW(rentals.undoReturn(items[0], superUser), db::Error);
        connection().execEngine(QStringLiteral("DROP TRIGGER injected"));
        // All or nothing: the books, the journal count and both unreversed return records stay as
        // they were before the attempt.
        EXPECT_EQ(books(), before);
        EXPECT_EQ(count("TMoneyJournal"), entries);
        EXPECT_EQ(count("TReturnLog", "where UndoneAt is null"), 2);
    }
}

}  // namespace
