// The money a rental sheet moves: its deposit, its returns' rent, and the reversal of a deleted sheet's entries.
#include "journal/MoneyFixture.h"

using journal::Kind;
using journal_tests::entryText;
using journal_tests::money;
using journal_tests::MoneyEntriesTest;

namespace {

// Each case lends three items on a new sheet with a deposit of 50 and returns the first `returned`
// of them. The expected journal is then built entry by entry from the case's figures and compared
// with the sheet's entries in writing order.
TEST_F(MoneyEntriesTest, ASheetTakesItsDepositAndItsReturnsWriteTheRentAndTheDepositAsStored) {
    addTitle("A1", "甲", 9);
    addTitle("B1", "乙", 9);
    addTitle("C1", "丙", 9);
    addMember("M01", QStringLiteral("按部数优惠"), 30, 30);
    const rental::Renter member = memberRenter(QStringLiteral("M01"));

    struct Case {
        const char* what;
        bool walkIn;
        // A value of 3 returns every item, which settles the sheet.
        int returned;  // of the three items, the first ones
        const char* received;
        bool fromDeposit;
    };
    const Case cases[] = {
        {"part return out of the deposit", true, 2, "15", true},
        {"part return paid directly", true, 2, "15", false},
        {"final return, the change out of the deposit", true, 3, "10", true},
        {"final return of a member: no rent", false, 3, "0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const rental::Renter renter = c.walkIn ? walkIn : member;
        const QString memberId = c.walkIn ? QString() : QStringLiteral("M01");
        const qint64 sheet = lend(renter, {"A1", "B1", "C1"}, "50");
        const QVector<qint64> items = itemsOf(sheet);
        const rental::ReturnResult result = giveBack(sheet, items.mid(0, c.returned), c.received, c.fromDeposit);

        // Every sheet starts with its deposit taken. A member's deposit entries carry the member
        // id and a walk-in's carry none.
        QStringList expected{entryText(Kind::DepositTaken, "50", sheet, 0, memberId)};
        const bool final = c.returned == 3;
        // Only walk-ins pay rent here: the member's final return receives 0 and writes no rent
        // entry.
        if (c.walkIn) {
            // shareOf splits the money received over the returned items, one entry per item linked
            // to it. For example, 15 over 2 items gives 7.5 each.
            const db::Money share = rental::shareOf(money(c.received), c.returned);
            // On a part return, rent taken from the deposit stays in the sheet as
            // DepositKeptForRent. On a final return, or when the rent is paid directly, it is
            // RentReceived.
            const Kind kind = !final && c.fromDeposit ? Kind::DepositKeptForRent : Kind::RentReceived;
            for (int i = 0; i < c.returned; ++i)
                expected << entryText(kind, share.toString().toUtf8().constData(), sheet, items[i]);
        }
        // A settled sheet gives back its whole stored deposit, -50, even when the rent was taken
        // from the deposit at the counter.
        if (final) expected << entryText(Kind::DepositReturned, "-50", sheet, 0, memberId);
        EXPECT_EQ(entries(sheet), expected);
        // The journal's figures are the ones the tables keep.
        EXPECT_EQ(result.settled, final);
        // Only a part return paid from the deposit lowers the stored deposit: 50 - 15 = 35. Every
        // other case keeps it at 50.
        EXPECT_EQ(result.deposit, !final && c.fromDeposit ? money("35") : money("50"));
        // The rent stored on the returned items must equal the rent entries. The entries are
        // summed as Amount*10000, rounded to whole units and converted back with fromUnits, so
        // fractional shares add up exactly and are not float sums.
        EXPECT_EQ(scalarMoney("select sum(RentPrice) from TRentList where Back=true and Id_RentOperation=" +
                              QString::number(sheet)),
                  db::Money::fromUnits(db::integerOf(connection(),
                                                     "select sum(round(Amount*10000)) from TMoneyJournal where "
                                                     "SheetId = ? and Kind in (?, ?)",
                                                     sheet, journal::kindText(Kind::RentReceived),
                                                     journal::kindText(Kind::DepositKeptForRent))));
    }
    // The three shares of 10 are 3.3333 each, as the items store them.
    EXPECT_EQ(count("TMoneyJournal", "where Kind=\"租金收入\" and Amount=3.3333"), 3);
}

// First return: 8 is kept from the deposit, which leaves 42. Second, final return: 5 is
// RentReceived, and the remaining 50 - 8 = 42 goes back.
TEST_F(MoneyEntriesTest, TheRestOfAPartlyKeptDepositGoesBackWhenTheSheetIsSettled) {
    addTitle("A1", "甲", 9);
    addTitle("B1", "乙", 9);
    const qint64 sheet = lend(walkIn, {"A1", "B1"}, "50");
    const QVector<qint64> items = itemsOf(sheet);
    giveBack(sheet, {items[0]}, "8", true);
    giveBack(sheet, {items[1]}, "5", true);
    EXPECT_EQ(entries(sheet), QStringList({entryText(Kind::DepositTaken, "50", sheet),
                                           entryText(Kind::DepositKeptForRent, "8", sheet, items[0]),
                                           entryText(Kind::RentReceived, "5", sheet, items[1]),
                                           entryText(Kind::DepositReturned, "-42", sheet)}));
}

// Raising the deposit from 50 to 70 takes the difference of 20 as DepositTaken. Lowering it from
// 70 to 40 gives back -30.
TEST_F(MoneyEntriesTest, AContinuedSheetsDepositChangedIsMoreTakenOrPartGivenBack) {
    addTitle("A1", "甲", 9);
    const qint64 sheet = lend(walkIn, {"A1"}, "50");
    rental::SheetHeader header = *rentals.sheet(sheet);
    header.deposit = money("70");
    rentals.confirmSheet(sheet, header);
    header.deposit = money("40");
    rentals.confirmSheet(sheet, header);
    rentals.confirmSheet(sheet, header);  // unchanged: nothing moves
    EXPECT_EQ(entries(sheet),
              QStringList({entryText(Kind::DepositTaken, "50", sheet), entryText(Kind::DepositTaken, "20", sheet),
                           entryText(Kind::DepositReturned, "-30", sheet)}));
}

// A sheet can go away in three ways. In each, its money is cancelled by Reversal entries that
// point at the original entries, which themselves stay unchanged.
TEST_F(MoneyEntriesTest, ADeletedSheetsMoneyIsReversedAndNeverEdited) {
    addTitle("A1", "甲", 9);
    addTitle("B1", "乙", 9);
    addMember("M01", QStringLiteral("按部数优惠"), 30, 30);

    // Dropped with its last item, after its deposit was raised.
    const qint64 dropped = lend(walkIn, {"A1"}, "50");
    // Raising the deposit to 60 writes a second DepositTaken of 10, so dropping the sheet must
    // reverse two entries.
    rental::SheetHeader header = *rentals.sheet(dropped);
    header.deposit = money("60");
    rentals.confirmSheet(dropped, header);
    const rental::DeleteResult result = rentals.deleteItem(itemsOf(dropped)[0], dropped, walkIn, {}, true);
    ASSERT_TRUE(result.sheetDropped);
    // taken is the lower of the two deposit entries' ids. The expected reversals point at taken
    // and taken + 1, the id the raise was written under next.
    const qint64 taken = entryId(Kind::DepositTaken, dropped);
    EXPECT_EQ(entries(dropped),
              QStringList({entryText(Kind::DepositTaken, "50", dropped), entryText(Kind::DepositTaken, "10", dropped),
                           entryText(Kind::Reversal, "-50", dropped, 0, {}, 0, taken),
                           entryText(Kind::Reversal, "-10", dropped, 0, {}, 0, taken + 1)}));

    // Emptied, kept when asked, then closed: a member's sheet.
    const qint64 closed = lend(memberRenter(QStringLiteral("M01")), {"A1"}, "30");
    // With false the emptied sheet is kept. closeSheet then reverses its deposit, and the reversal
    // carries the member id over.
    rentals.deleteItem(itemsOf(closed)[0], closed, memberRenter(QStringLiteral("M01")), {}, false);
    EXPECT_TRUE(rentals.closeSheet(closed));
    EXPECT_EQ(entries(closed).last(), entryText(Kind::Reversal, "-30", closed, 0, QStringLiteral("M01"), 0,
                                                entryId(Kind::DepositTaken, closed)));

    // Left without items by a run that was killed: the start-up recovery deletes it.
    const qint64 orphan = lend(walkIn, {"B1"}, "20");
    // Deleting the items directly, past the rules, leaves what a killed run would leave.
    // recoverUnconfirmed finds the sheet without items, counts it and reverses its deposit of 20.
    exec("delete from TRentList where Id_RentOperation=" + QString::number(orphan));
    EXPECT_EQ(rentals.recoverUnconfirmed().sheets, 1);
    EXPECT_EQ(entries(orphan).last(),
              entryText(Kind::Reversal, "-20", orphan, 0, {}, 0, entryId(Kind::DepositTaken, orphan)));

    // What was written stays as written, and a reversed entry is never reversed twice.
    EXPECT_EQ(count("TMoneyJournal", "where Kind=\"冲销\""), 4);
    // Reversals are grouped by the entry they reverse, and the largest group has one row.
    EXPECT_EQ(db::integerOf(connection(),
                            "select count(*) from TMoneyJournal where Reverses is not null "
                            "group by Reverses order by count(*) desc"),
              1);
    // All three sheets are gone from TRentOperation while their journal entries remain.
    EXPECT_EQ(count("TRentOperation"), 0);
}

// A part return paid directly leaves the stored deposit at 50. Deleting the other, last open item
// then settles the sheet, which gives back the full 50.
TEST_F(MoneyEntriesTest, ASheetSettledByDeletingItsLastOpenItemGivesItsDepositBack) {
    addTitle("A1", "甲", 9);
    addTitle("B1", "乙", 9);
    const qint64 sheet = lend(walkIn, {"A1", "B1"}, "50");
    const QVector<qint64> items = itemsOf(sheet);
    giveBack(sheet, {items[0]}, "4", false);
    const rental::DeleteResult result = rentals.deleteItem(items[1], sheet, walkIn);
    ASSERT_EQ(result.after, rental::AfterDelete::SheetSettled);
    EXPECT_EQ(entries(sheet).last(), entryText(Kind::DepositReturned, "-50", sheet));
}

}  // namespace
