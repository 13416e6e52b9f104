/*
 * Tests rental::Rentals on a database arranged by ShopTest: the money rules for charges, shares
 * and the settlement box, then lending items onto the unconfirmed sheet 0, confirming, cancelling,
 * deleting, ticking and returning. Each test checks the stock of titles and series volumes and the
 * days or discs a member has left after the action. The failure tests install a temporary trigger
 * that aborts one chosen statement and compare snapshot() before and after, so each action must
 * undo all its writes together. The last test binds hostile texts through the sheet statements and
 * expects them back unchanged.
 */
#include "db/Connection.h"
#include "db/Errors.h"
#include "db/Sql.h"
#include "rental/DiscLookup.h"
#include "rental/RentalTestSupport.h"

using rental::AfterDelete;
using rental::Refusal;
using rental_tests::refusalOf;
using rental_tests::ShopTest;

namespace {

// Parses a literal amount for a case; an unparsable literal marks the test failed, naming the
// text.
db::Money money(const char* text) {
    db::Money m;
    EXPECT_TRUE(db::Money::tryParse(QString::fromUtf8(text), &m)) << text;
    return m;
}

class RentalsTest : public ShopTest {};

// A day count of 0 is charged as one day, so (3, 0) gives 3; otherwise price times days exactly,
// as in 1.2345 × 2 = 2.469.
TEST(RentalMoney, ChargeIsThePricePerDayTimesTheDaysOutAtLeastOne) {
    struct Case {
        const char* price;
        qint64 days;
        const char* charge;
    } cases[] = {{"3", 0, "3"},     {"3", 1, "3"}, {"3", 4, "12"},
                 {"2.5", 3, "7.5"}, {"0", 5, "0"}, {"1.2345", 2, "2.469"}};
    for (const Case& c : cases) EXPECT_EQ(rental::chargeFor(money(c.price), c.days), money(c.charge)) << c.price;
}

// 0.0003 / 2 = 0.00015 and 0.0005 / 2 = 0.00025 both round to 0.0002, the even neighbour; 0.0007 /
// 2 = 0.00035 rounds up to 0.0004, 0.0001 / 2 down to 0, and negatives mirror positives.
TEST(RentalMoney, ShareIsRoundedToTenThousandthsWithTiesToEven) {
    struct Case {
        const char* amount;
        int items;
        const char* share;
    } cases[] = {
        {"15", 2, "7.5"},        {"10", 3, "3.3333"},     {"20", 3, "6.6667"},     {"0.0001", 2, "0"},
        {"0.0003", 2, "0.0002"}, {"0.0005", 2, "0.0002"}, {"0.0007", 2, "0.0004"}, {"-0.0003", 2, "-0.0002"},
        {"-10", 3, "-3.3333"},   {"12", 1, "12"},         {"0", 4, "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rental::shareOf(money(c.amount), c.items), money(c.share)) << c.amount << " / " << c.items;
}

// Empty or blank text means the full due, 15 here; a negative, words, a thousands separator or a
// currency sign after the number are refused.
TEST(RentalMoney, SettlementBoxIsTheDueWhenEmptyAndRefusesWhatIsNoAmount) {
    struct Case {
        const char* text;
        bool ok;
        const char* amount;
    } cases[] = {{"", true, "15"},  {"  ", true, "15"}, {"10", true, "10"},   {"0", true, "0"},  {"7.25", true, "7.25"},
                 {"-1", false, ""}, {"abc", false, ""}, {"1,000", false, ""}, {"3元", false, ""}};
    for (const Case& c : cases) {
        db::Money out;
        EXPECT_EQ(rental::readSettlementAmount(QString::fromUtf8(c.text), money("15"), &out), c.ok) << c.text;
        if (c.ok) {
            // The output is compared only when the text was accepted.
            EXPECT_EQ(out, money(c.amount)) << c.text;
        }
    }
}

TEST_F(RentalsTest, ThreeItemsConfirmedBecomeOneSheetUnderTheLargestNumber) {
    addTitle("A1", "甲");
    addTitle("A2", "乙");
    // Series title S1 with stock 2 and its volume S1-12 with stock 2: lending the volume number
    // takes from the volume, not the title.
    const qint64 series = addTitle("S1", "连续剧", 2, "3", "是");
    addVolume(series, "S1-12", "连续剧", 2);
    addSheet("零客户", "50");  // an older sheet: the new one must come after it
    rentals.saveItem(0, walkIn, item("A1", "2"));
    rentals.saveItem(0, walkIn, item("A2", "2.5"));
    // sheetItems counts the items now on sheet 0, three after the third save.
    const rental::SavedItem last = rentals.saveItem(0, walkIn, item("S1-12", "3"));
    EXPECT_EQ(last.sheetItems, 3);

    // The last field becomes RentCount, as the row read below shows; a walk-in renter gives
    // RentPerson "零客户" and an empty PersonId.
    rental::SheetHeader header{"超级用户", walkIn, money("50"), "身份证", "三天内还", "3"};
    const qint64 id = rentals.confirmNewSheet(header);
    // The new sheet takes the largest ID, above the older sheet added first.
    EXPECT_EQ(id, scalarInt("select max(ID) from TRentOperation"));
    EXPECT_EQ(count("TRentList", "where Id_RentOperation=" + QString::number(id)), 3);
    // Confirming moves every item off sheet 0; none may stay there.
    EXPECT_EQ(count("TRentList", "where Id_RentOperation=0"), 0);
    db::Query row;
    row.reopen(
        "select OccurPerson, RentPerson, PersonId, Deposit, OtherMortagage, Explain, RentCount, BackStatus "
        "from TRentOperation where ID=" +
        QString::number(id));
    QStringList values;
    for (int c = 0; c < row.columns().size(); ++c) values << row.field(c).asString();
    EXPECT_EQ(values, (QStringList{"超级用户", "零客户", "", "50", "身份证", "三天内还", "3", "否"}));
    EXPECT_EQ(scalarText("select RentPrice from TRentList where CdCountId_TCdResource=\"A2\""), "2.5");
    EXPECT_EQ(scalarText("select OccurDate from TRentList where CdCountId_TCdResource=\"A2\""), "2026-12-10");
    // Titles and the volume lose one each; the series title keeps its own.
    EXPECT_EQ(stockOf("A1"), 2);
    EXPECT_EQ(stockOf("A2"), 2);
    EXPECT_EQ(stockOf("S1"), 2);
    EXPECT_EQ(volumeStock("S1-12"), 1);
    // Open sheets count the older, itemless sheet too; items out counts only the three just lent.
    EXPECT_EQ(rentals.openSheets(), 2);
    EXPECT_EQ(rentals.itemsOut(), 3);
}

TEST_F(RentalsTest, ConfirmingANewSheetWithoutItemsIsRefused) {
    rental::SheetHeader header{"超级用户", walkIn, money("50"), {}, {}, "0"};
    // Nothing lent, so nothing to confirm, and no sheet row is written.
    EXPECT_EQ(refusalOf([&] { rentals.confirmNewSheet(header); }), Refusal::NoItems);
    EXPECT_EQ(count("TRentOperation"), 0);
}

TEST_F(RentalsTest, SavingAnItemWritesThePriceForWalkInsAndTakesAMembersDayOrDisc) {
    addTitle("A1", "甲", 3, "2.5");
    addMember("M1", "按天数优惠", 30, 20);
    addMember("M2", "按部数优惠", 10, 4);
    struct Case {
        rental::Renter renter;
        const char* price;
        const char* member;
        qint64 remainAfter;
    } cases[] = {
        {walkIn, "2.5", "", -1},
        {memberRenter("M1"), "0", "M1", 19},
        {memberRenter("M2"), "0", "M2", 3},
    };
    qint64 stock = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.renter.kind.toStdString() + " " + c.member);
        // A walk-in's item keeps the given price, 2.5; a member's is written with price 0 and
        // costs him one day (M1, 20 to 19) or one disc (M2, 4 to 3).
        const rental::SavedItem saved = rentals.saveItem(0, c.renter, item("A1", "2.5"));
        EXPECT_EQ(scalarText("select RentPrice from TRentList where ID=" + QString::number(saved.itemId)), c.price);
        EXPECT_EQ(scalarInt("select count(*) from TRentList where Back=false and ID=" + QString::number(saved.itemId)),
                  1);
        // Every save, member or not, takes one copy: 2, 1 and 0 after the three cases.
        EXPECT_EQ(stockOf("A1"), --stock);
        // A remainAfter of -1 marks the walk-in case, which has no member to check.
        if (c.remainAfter >= 0) {
            EXPECT_EQ(remainOf(c.member), c.remainAfter);
        }
    }
    // M2's later save left M1's count alone.
    EXPECT_EQ(remainOf("M1"), 19);
}

TEST_F(RentalsTest, SavingAnItemWithoutAPriceIsRefusedAndANumberWithoutTitleTakesNoStock) {
    addTitle("A1", "甲");
    // An empty price is refused before anything is written.
    EXPECT_EQ(refusalOf([&] { rentals.saveItem(0, walkIn, item("A1", "")); }), Refusal::NoPrice);
    EXPECT_EQ(count("TRentList"), 0);
    // A number with no title is still lent, but no title's stock changes.
    rentals.saveItem(0, walkIn, item("ZZ9", "2"));
    EXPECT_EQ(count("TRentList"), 1);
    EXPECT_EQ(stockOf("A1"), 3);
}

// The first failing check names the reason: a blank kind is NoRenter even with a member number, a
// member kind without a number NoMemberNumber, an unknown number MemberNotFound, and a remain of 0
// or below MemberExpired.
TEST_F(RentalsTest, StartingAnEntryChecksTheRenterInOrder) {
    addMember("M0", "按部数优惠", 10, 0);
    addMember("MN", "按部数优惠", 10, -2);
    struct Case {
        rental::Renter renter;
        Refusal reason;
    } cases[] = {
        {{"", ""}, Refusal::NoRenter},
        {{"", "M0"}, Refusal::NoRenter},
        {memberRenter(""), Refusal::NoMemberNumber},
        {memberRenter("X9"), Refusal::MemberNotFound},
        {memberRenter("M0"), Refusal::MemberExpired},
        {memberRenter("MN"), Refusal::MemberExpired},
    };
    for (const Case& c : cases)
        EXPECT_EQ(refusalOf([&] { rentals.beginEntry(c.renter); }), c.reason) << c.renter.memberId.toStdString();
    // A walk-in passes every check and found stays false, as there is no member to find.
    EXPECT_FALSE(rentals.beginEntry(walkIn).found);
}

TEST_F(RentalsTest, ADayMemberHasHisRemainingDaysRecomputedAtEachEntry) {
    // Joined nine days ago with 30 days: 21 left, whatever was stored.
    addMember("D1", "按天数优惠", 30, 5, kNow.date().addDays(-9));
    addMember("C1", "按部数优惠", 10, 5, kNow.date().addDays(-9));
    const rental::MemberState days = rentals.beginEntry(memberRenter("D1"));
    EXPECT_FALSE(days.byCounts);
    EXPECT_EQ(days.allow, 30);
    EXPECT_EQ(days.remain, 21);
    EXPECT_EQ(remainOf("D1"), 21);
    // A disc member's stored count is used and written back as it was, 5, with no date arithmetic.
    const rental::MemberState counts = rentals.beginEntry(memberRenter("C1"));
    EXPECT_TRUE(counts.byCounts);
    EXPECT_EQ(counts.remain, 5);
    EXPECT_EQ(remainOf("C1"), 5);
}

TEST_F(RentalsTest, ADayMemberWhoseDaysRanOutMayStartOnceOnTheStoredValueThenIsRefused) {
    addMember("D1", "按天数优惠", 30, 2, kNow.date().addDays(-40));
    // Joined 40 days ago with 30 days: 30 − 40 = −10. The stored 2 lets this entry start, then −10
    // is written, so the next entry sees an expired member.
    EXPECT_EQ(rentals.beginEntry(memberRenter("D1")).remain, -10);
    EXPECT_EQ(remainOf("D1"), -10);
    EXPECT_EQ(refusalOf([&] { rentals.beginEntry(memberRenter("D1")); }), Refusal::MemberExpired);
}

TEST_F(RentalsTest, CancellingANewSheetGivesEveryStockAndMemberDiscBack) {
    addTitle("A1", "甲");
    const qint64 series = addTitle("S1", "连续剧", 2, "3", "是");
    addVolume(series, "S1-12", "连续剧", 2);
    addMember("M1", "按部数优惠", 10, 5);
    const qint64 older = addSheet("零客户", "50");
    addItem(older, "A1", "2", 1);
    rentals.saveItem(0, memberRenter("M1"), item("A1"));
    rentals.saveItem(0, memberRenter("M1"), item("S1-12"));
    // M1 pays one disc per item, 5 to 3, and the volume drops from 2 to 1.
    EXPECT_EQ(remainOf("M1"), 3);
    EXPECT_EQ(volumeStock("S1-12"), 1);

    // Cancelling gives back A1's copy (to 3), the volume's (to 2) and M1's two discs (to 5), while
    // series title S1 keeps its 2 throughout.
    rentals.cancelNewSheet();
    EXPECT_EQ(count("TRentList", "where Id_RentOperation=0"), 0);
    EXPECT_EQ(count("TRentList"), 1);  // the older sheet's item stays
    EXPECT_EQ(stockOf("A1"), 3);
    EXPECT_EQ(volumeStock("S1-12"), 2);
    EXPECT_EQ(stockOf("S1"), 2);
    EXPECT_EQ(remainOf("M1"), 5);
}

TEST_F(RentalsTest, DeletingAnItemGivesItsStockBackToTheTitleOrTheVolume) {
    addTitle("A1", "甲", 2);
    const qint64 series = addTitle("S1", "连续剧", 2, "3", "是");
    addVolume(series, "S1-12", "连续剧", 1);
    const qint64 sheet = addSheet("零客户", "50");
    // This item stays on the sheet, so every deletion below leaves one open item.
    const qint64 keep = addItem(sheet, "A1", "2", 0);
    struct Case {
        const char* number;
        bool restored;
        qint64 titleStock, volumeStock;
    } cases[] = {{"A1", true, 3, 1}, {"S1-12", true, 3, 2}, {"GONE", false, 3, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        // Items written by addItem took no stock, so each deletion raises a count: A1 from 2 to 3,
        // then the volume from 1 to 2; GONE has no title or volume and changes nothing.
        const qint64 id = addItem(sheet, c.number, "2", 0);
        const rental::DeleteResult result = rentals.deleteItem(id, sheet, walkIn);
        EXPECT_EQ(result.stockRestored, c.restored);
        EXPECT_EQ(result.after, AfterDelete::ItemsRemain);
        EXPECT_EQ(result.openItems, 1);
        EXPECT_EQ(stockOf("A1"), c.titleStock);
        EXPECT_EQ(volumeStock("S1-12"), c.volumeStock);
    }
    EXPECT_EQ(count("TRentList"), 1);
    EXPECT_EQ(scalarInt("select ID from TRentList"), keep);
}

TEST_F(RentalsTest, DeletingAMembersItemGivesHimBackHisDayOrDisc) {
    addTitle("A1", "甲");
    addMember("M1", "按部数优惠", 10, 5);
    // On a new sheet the member is the one on the sheet's boxes; on a confirmed sheet the stored one.
    const qint64 fresh = rentals.saveItem(0, memberRenter("M1"), item("A1")).itemId;
    rentals.saveItem(0, memberRenter("M1"), item("A1"));
    EXPECT_EQ(remainOf("M1"), 3);
    // On sheet 0 the member passed in gets his disc back: 3 to 4.
    rentals.deleteItem(fresh, 0, memberRenter("M1"));
    EXPECT_EQ(remainOf("M1"), 4);
    const qint64 sheet = rentals.confirmNewSheet({"超级用户", memberRenter("M1"), money("0"), {}, {}, "1"});
    const qint64 stored = scalarInt("select ID from TRentList where Id_RentOperation=" + QString::number(sheet));
    // The walk-in passed in is ignored here and M1 goes from 4 to 5.
    rentals.deleteItem(stored, sheet, walkIn);
    EXPECT_EQ(remainOf("M1"), 5);
}

TEST_F(RentalsTest, DeletingTheLastOpenItemSettlesTheSheetOrOffersToDropIt) {
    addTitle("A1", "甲");
    const qint64 returned = addSheet("零客户", "50");
    addItem(returned, "A1", "2", 2, true);
    const qint64 last = addItem(returned, "A1", "2", 2);
    // One item was returned already, so deleting the only open one settles the sheet: RentCount
    // becomes "0" and BackStatus "是".
    rental::DeleteResult result = rentals.deleteItem(last, returned, walkIn);
    EXPECT_EQ(result.after, AfterDelete::SheetSettled);
    EXPECT_EQ(result.openItems, 0);
    EXPECT_EQ(scalarText("select RentCount from TRentOperation where ID=" + QString::number(returned)), "0");
    EXPECT_EQ(scalarText("select BackStatus from TRentOperation where ID=" + QString::number(returned)), "是");

    const qint64 single = addSheet("零客户", "50");
    result = rentals.deleteItem(addItem(single, "A1", "2", 1), single, walkIn);
    // A sheet whose only item is deleted is reported empty but kept until dropSheet removes it;
    // the settled sheet remains.
    EXPECT_EQ(result.after, AfterDelete::SheetEmpty);
    EXPECT_EQ(count("TRentOperation", "where ID=" + QString::number(single)), 1);
    rentals.dropSheet(single);
    EXPECT_EQ(count("TRentOperation", "where ID=" + QString::number(single)), 0);
    EXPECT_EQ(count("TRentOperation"), 1);
}

TEST_F(RentalsTest, APartReturnTakesTheRentFromTheDepositAndRecordsTheShares) {
    addTitle("A1", "甲", 5);
    addTitle("A2", "乙", 5);
    addTitle("A3", "丙", 5);
    const qint64 sheet = addSheet("零客户", "50");
    const qint64 a = addItem(sheet, "A1", "2", 3);
    const qint64 b = addItem(sheet, "A2", "3", 3);
    const qint64 c = addItem(sheet, "A3", "4", 3);
    // Three days out: 2 × 3 + 3 × 3 = 15 for A1 and A2; c is not ticked and stays open, so the
    // return is not final.
    const rental::ReturnPlan plan = rentals.planReturn(sheet, {a, b});
    EXPECT_TRUE(plan.walkIn);
    EXPECT_FALSE(plan.final);
    EXPECT_EQ(plan.due, money("15"));
    EXPECT_EQ(plan.deposit, money("50"));

    // Paying 15 from the deposit lowers it from 50 to 35, each returned item gets the share 15 / 2
    // = 7.5 as its RentPrice, c keeps its 4, and each returned title gains one copy, 5 to 6.
    const rental::ReturnResult result = rentals.applyReturn(plan, {money("15"), true});
    EXPECT_FALSE(result.settled);
    EXPECT_EQ(result.openItems, 1);
    EXPECT_EQ(result.deposit, money("35"));
    EXPECT_EQ(scalarMoney("select Deposit from TRentOperation where ID=" + QString::number(sheet)), money("35"));
    EXPECT_EQ(scalarText("select BackStatus from TRentOperation where ID=" + QString::number(sheet)), "否");
    EXPECT_EQ(scalarMoney("select RentPrice from TRentList where ID=" + QString::number(a)), money("7.5"));
    EXPECT_EQ(scalarMoney("select RentPrice from TRentList where ID=" + QString::number(b)), money("7.5"));
    EXPECT_EQ(scalarMoney("select RentPrice from TRentList where ID=" + QString::number(c)), money("4"));
    EXPECT_EQ(stockOf("A1"), 6);
    EXPECT_EQ(stockOf("A2"), 6);
    EXPECT_EQ(stockOf("A3"), 5);
}

TEST_F(RentalsTest, APartReturnPaidDirectlyLeavesTheDeposit) {
    addTitle("A1", "甲");
    const qint64 sheet = addSheet("零客户", "50");
    const qint64 a = addItem(sheet, "A1", "2", 0);
    addItem(sheet, "A1", "2", 0);
    const rental::ReturnPlan plan = rentals.planReturn(sheet, {a});
    EXPECT_EQ(plan.due, money("2"));  // lent today: one day
    // Paid directly (false): the deposit stays 50 and the one returned item records the 1.5
    // actually paid.
    const rental::ReturnResult result = rentals.applyReturn(plan, {money("1.5"), false});
    EXPECT_EQ(result.deposit, money("50"));
    EXPECT_EQ(scalarMoney("select Deposit from TRentOperation where ID=" + QString::number(sheet)), money("50"));
    EXPECT_EQ(scalarMoney("select RentPrice from TRentList where ID=" + QString::number(a)), money("1.5"));
}

TEST_F(RentalsTest, TheFinalReturnSettlesTheSheetAndKeepsTheDeposit) {
    addTitle("A1", "甲");
    const qint64 sheet = addSheet("零客户", "50");
    addItem(sheet, "A1", "2", 5, true);  // returned earlier
    const qint64 last = addItem(sheet, "A1", "3", 4);
    // The other item is back already, so this return is final: 3 × 4 days = 12 due, and deposit
    // less due is 38.
    const rental::ReturnPlan plan = rentals.planReturn(sheet, {last});
    EXPECT_TRUE(plan.final);
    EXPECT_EQ(plan.due, money("12"));
    EXPECT_EQ(plan.deposit - plan.due, money("38"));
    // On a final return the 10 paid is recorded as the item's price and the sheet settled, while
    // the deposit column keeps its 50.
    const rental::ReturnResult result = rentals.applyReturn(plan, {money("10"), true});
    EXPECT_TRUE(result.settled);
    EXPECT_EQ(result.openItems, 0);
    EXPECT_EQ(scalarMoney("select RentPrice from TRentList where ID=" + QString::number(last)), money("10"));
    EXPECT_EQ(scalarMoney("select Deposit from TRentOperation where ID=" + QString::number(sheet)), money("50"));
    EXPECT_EQ(scalarText("select BackStatus from TRentOperation where ID=" + QString::number(sheet)), "是");
    EXPECT_EQ(stockOf("A1"), 4);
}

TEST_F(RentalsTest, AMemberReturnsWithoutChargeAndTheVolumeGoesBackToItsOwnStock) {
    const qint64 series = addTitle("S1", "连续剧", 2, "3", "是");
    addVolume(series, "S1-12", "连续剧", 0);
    addTitle("A1", "甲", 1);
    addMember("M1", "按部数优惠", 10, 5);
    const qint64 sheet = addSheet("会员", "0", "M1");
    const qint64 a = addItem(sheet, "S1-12", "0", 6);
    const qint64 b = addItem(sheet, "A1", "0", 6);
    const qint64 gone = addItem(sheet, "GONE", "0", 6);
    // A member's sheet owes nothing. The volume returns to its own stock (0 to 1), S1 keeps 2, A1
    // goes 1 to 2, and GONE is still marked back at price 0, making three such rows; the member's
    // discs are not given back on return.
    const rental::ReturnPlan plan = rentals.planReturn(sheet, {a, b, gone});
    EXPECT_FALSE(plan.walkIn);
    EXPECT_TRUE(plan.final);
    EXPECT_EQ(plan.due, db::Money());
    const rental::ReturnResult result = rentals.applyReturn(plan, {});
    EXPECT_TRUE(result.settled);
    EXPECT_EQ(volumeStock("S1-12"), 1);
    EXPECT_EQ(stockOf("S1"), 2);
    EXPECT_EQ(stockOf("A1"), 2);
    EXPECT_EQ(count("TRentList", "where RentPrice=0 and Back=true"), 3);
    EXPECT_EQ(scalarText("select BackStatus from TRentOperation where ID=" + QString::number(sheet)), "是");
    EXPECT_EQ(remainOf("M1"), 5);
}

TEST_F(RentalsTest, AReturnWithoutTickIsRefused) {
    const qint64 sheet = addSheet("零客户", "50");
    addItem(sheet, "A1", "2", 1);
    // An empty selection is refused before anything is planned.
    EXPECT_EQ(refusalOf([&] { rentals.planReturn(sheet, {}); }), Refusal::NothingTicked);
}

TEST_F(RentalsTest, TicksAreWrittenAndClearedForTheListedItemsOnly) {
    const qint64 sheet = addSheet("零客户", "50");
    const qint64 returned = addItem(sheet, "A1", "2", 1, true);
    const qint64 a = addItem(sheet, "A1", "2", 1);
    const qint64 b = addItem(sheet, "A1", "2", 1);
    // Ticking sets Back on the listed items only; openItems counts those not back, so 0 after
    // ticking and 2 after clearing, while the earlier-returned item stays back.
    rentals.setTicks({a, b}, true);
    EXPECT_EQ(rentals.openItems(sheet), 0);
    rentals.setTicks({a, b}, false);
    EXPECT_EQ(rentals.openItems(sheet), 2);
    EXPECT_EQ(scalarInt("select count(*) from TRentList where Back=true and ID=" + QString::number(returned)), 1);
    // Saving another item clears the ticks that were not returned, so those items stay out.
    addTitle("A1", "甲");
    rentals.setTicks({a}, true);
    rentals.saveItem(sheet, walkIn, item("A1"), {a});
    // a, whose tick the save cleared, b and the new item make three open items.
    EXPECT_EQ(rentals.openItems(sheet), 3);
}

// Every action that writes several rows leaves nothing behind when the engine refuses one of its statements.
TEST_F(RentalsTest, AnActionRefusedByTheEngineHalfwayLeavesNothingBehind) {
    addTitle("A1", "甲", 5);
    const qint64 series = addTitle("S1", "连续剧", 2, "3", "是");
    addVolume(series, "S1-12", "连续剧", 2);
    addMember("M1", "按部数优惠", 10, 5);
    const qint64 sheet = addSheet("零客户", "50");
    const qint64 a = addItem(sheet, "A1", "2", 3);
    const qint64 b = addItem(sheet, "S1-12", "3", 3);
    const qint64 msheet = addSheet("会员", "0", "M1");
    const qint64 m = addItem(msheet, "A1", "0", 1);
    // An unconfirmed member item on sheet 0 gives the confirm and cancel cases something to move
    // or delete.
    rentals.saveItem(0, memberRenter("M1"), item("A1"));

    // Each trigger aborts one kind of statement the action issues; the snapshot afterwards must
    // match the one taken before.
    struct Case {
        const char* name;
        std::string trigger;
        std::function<void()> action;
    } cases[] = {
        {"save item", "BEFORE UPDATE ON TMemberResource", [&] { rentals.saveItem(0, memberRenter("M1"), item("A1")); }},
        {"confirm sheet", "BEFORE UPDATE ON TRentList",
         [&] {
             rentals.confirmNewSheet({"超级用户", memberRenter("M1"), money("0"), {}, {}, "1"});
         }},
        {"delete item", "BEFORE UPDATE ON TMemberResource", [&] { rentals.deleteItem(m, msheet, walkIn); }},
        {"cancel sheet", "BEFORE DELETE ON TRentList", [&] { rentals.cancelNewSheet(); }},
        {"tick all", "BEFORE UPDATE OF Back ON TRentList WHEN NEW.ID=" + std::to_string(b),
         [&] {
             // The trigger fires only on b's row, so a's tick is written first and must be undone.
             rentals.setTicks({a, b}, true);
         }},
        {"part return", "BEFORE UPDATE OF RentPrice ON TRentList",
         [&] {
             rentals.applyReturn(rentals.planReturn(sheet, {a}), {money("6"), true});
         }},
        {"final return", "BEFORE UPDATE ON TRentOperation",
         [&] {
             rentals.applyReturn(rentals.planReturn(sheet, {a, b}), {money("15"), false});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList before = snapshot();
        // The trigger is created per case under one name, so it must be dropped before the next
        // create; the snapshots are plain reads.
        db::Connection::shared().execEngine(QStringLiteral("CREATE TEMP TRIGGER injected ") +
                                            QString::fromStdString(c.trigger) +
                                            QStringLiteral(" BEGIN SELECT RAISE(ABORT,'injected'); END"));
        EXPECT_THROW(c.action(), db::Error);
        db::Connection::shared().execEngine(QStringLiteral("DROP TRIGGER injected"));
        EXPECT_EQ(snapshot(), before);
    }
}

// What a killed run left unconfirmed goes back at start-up, as cancelling its sheet would have given it back.
TEST_F(RentalsTest, TheStartUpRecoveryGivesBackWhatAKilledRunLeftOnSheetZero) {
    addTitle("A1", "甲", 3);
    const qint64 series = addTitle("S1", "连续剧", 2, "3", "是");
    addVolume(series, "S1-12", "连续剧", 2);
    addMember("M1", "按部数优惠", 10, 5);
    addMember("M2", "按部数优惠", 10, 5);
    const qint64 open = addSheet("零客户", "50");
    const qint64 kept = addItem(open, "A1", "2", 1);
    const qint64 empty = addSheet("零客户", "50");  // its last item was deleted when the run died
    // Three unconfirmed items, A1 to a walk-in and A1 and S1-12 to M1, take A1 from 3 to 1, the
    // volume from 2 to 1 and M1 from 5 to 3.
    rentals.saveItem(0, walkIn, item("A1"));
    rentals.saveItem(0, memberRenter("M1"), item("A1"));
    rentals.saveItem(0, memberRenter("M1"), item("S1-12"));
    EXPECT_EQ(stockOf("A1"), 1);
    EXPECT_EQ(volumeStock("S1-12"), 1);
    EXPECT_EQ(remainOf("M1"), 3);

    // Recovery gives all three back as cancelling would, leaves M2 and the confirmed item alone,
    // and drops the itemless sheet, the one sheet counted.
    const rental::Recovery recovery = rentals.recoverUnconfirmed();
    EXPECT_EQ(recovery.items, 3);
    EXPECT_EQ(recovery.sheets, 1);
    EXPECT_EQ(count("TRentList", "where Id_RentOperation=0"), 0);
    EXPECT_EQ(stockOf("A1"), 3);
    EXPECT_EQ(volumeStock("S1-12"), 2);
    EXPECT_EQ(remainOf("M1"), 5);
    EXPECT_EQ(remainOf("M2"), 5);
    EXPECT_EQ(count("TRentOperation", "where ID=" + QString::number(empty)), 0);
    EXPECT_EQ(count("TRentOperation", "where ID=" + QString::number(open)), 1);
    EXPECT_EQ(scalarInt("select ID from TRentList"), kept);
    // Nothing left: a second start changes nothing.
    const QStringList after = snapshot();
    // Run again, it finds no unconfirmed items and writes nothing.
    EXPECT_EQ(rentals.recoverUnconfirmed().items, 0);
    EXPECT_EQ(snapshot(), after);
}

TEST_F(RentalsTest, TheStartUpRecoveryIsAllOrNothing) {
    addTitle("A1", "甲", 3);
    addMember("M1", "按部数优惠", 10, 5);
    rentals.saveItem(0, memberRenter("M1"), item("A1"));
    const QStringList before = snapshot();
    db::Connection::shared().execEngine(
        "CREATE TEMP TRIGGER injected BEFORE DELETE ON TRentList BEGIN SELECT RAISE(ABORT,'injected'); END");
    // A refused delete makes recovery throw, and nothing it gave back before may stay.
    EXPECT_THROW(rentals.recoverUnconfirmed(), db::Error);
    db::Connection::shared().execEngine("DROP TRIGGER injected");
    EXPECT_EQ(snapshot(), before);
}

// A member's days or discs come back only for the items lent to him, whoever's sheet is being cancelled.
TEST_F(RentalsTest, AnUnconfirmedItemGivesBackOnlyWhatItTookFromItsOwnMember) {
    addTitle("A1", "甲", 9);
    addMember("M1", "按部数优惠", 10, 5);
    for (int i = 0; i < 3; ++i) rentals.saveItem(0, walkIn, item("A1"));
    const qint64 mine = rentals.saveItem(0, memberRenter("M1"), item("A1")).itemId;
    EXPECT_EQ(remainOf("M1"), 4);
    // Deleted with a walk-in renter, M1's item still gives his disc back, 4 to 5.
    rentals.deleteItem(mine, 0, walkIn);
    EXPECT_EQ(remainOf("M1"), 5);
    rentals.saveItem(0, memberRenter("M1"), item("A1"));
    // Cancelling the three walk-in items with one more of M1's returns only his single disc,
    // leaving 5, and all nine copies of A1.
    rentals.cancelNewSheet();
    EXPECT_EQ(remainOf("M1"), 5);
    EXPECT_EQ(stockOf("A1"), 9);
    // Confirmed, the items belong to the sheet's member and keep nothing of their own.
    rentals.saveItem(0, memberRenter("M1"), item("A1"));
    rentals.confirmNewSheet({"超级用户", memberRenter("M1"), money("0"), {}, {}, "1"});
    // The confirmed item is the only row left, and its TimeLimited is empty.
    EXPECT_EQ(count("TRentList", "where TimeLimited is null"), 1);
}

TEST_F(RentalsTest, SavingTakesTheLastCopyOnceAndThenRefuses) {
    addTitle("A1", "甲", 1);
    const qint64 series = addTitle("S1", "连续剧", 2, "3", "是");
    addVolume(series, "S1-12", "连续剧", 1);
    struct Case {
        const char* number;
        Refusal reason;
    } cases[] = {{"A1", Refusal::TitleOutOfStock}, {"S1-12", Refusal::VolumeOutOfStock}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        // With stock 1 the first save takes the last copy, and the second is refused with the
        // title's or volume's own reason, writing nothing.
        rentals.saveItem(0, walkIn, item(c.number));
        const QStringList before = snapshot();
        EXPECT_EQ(refusalOf([&] { rentals.saveItem(0, walkIn, item(c.number)); }), c.reason);
        EXPECT_EQ(snapshot(), before);
    }
    EXPECT_EQ(stockOf("A1"), 0);
    EXPECT_EQ(volumeStock("S1-12"), 0);
}

TEST_F(RentalsTest, AnItemReturnedAlreadyIsNotTakenBackTwice) {
    addTitle("A1", "甲", 5);
    const qint64 sheet = addSheet("零客户", "50");
    const qint64 a = addItem(sheet, "A1", "2", 1);
    addItem(sheet, "A1", "2", 1);
    const rental::ReturnPlan plan = rentals.planReturn(sheet, {a});
    rentals.applyReturn(plan, {money("2"), false});
    const QStringList before = snapshot();
    // The second attempt, on an item already back, fails with db::Error and changes nothing, so A1
    // gains one copy only, 5 to 6.
    EXPECT_THROW(rentals.applyReturn(plan, {money("2"), false}), db::Error);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(stockOf("A1"), 6);
}

}  // namespace

namespace {

// Texts that broke statements joined from pieces: each goes in bound, as a disc's number and name, a member's number
// and a sheet's pledge and remark, and comes back as typed; the rows it names are found by it and nothing else.
TEST_F(RentalsTest, HostileTextsRoundTripThroughTheSheetsStatements) {
    db::Connection& connection = db::Connection::shared();
    // M0 creates the disc scheme "按部数优惠制" the hostile members below name, and stays at 10 to show
    // lookups by their texts never reach him.
    addMember("M0", "按部数优惠", 10, 10);
    const QString cases[] = {
        QStringLiteral("他说\"好\""),  QStringLiteral("it's"),
        QStringLiteral("#2026-12-1#"), QStringLiteral("*甜蜜*"),
        QStringLiteral("[a-z]"),       QStringLiteral("第一行\n第二行"),
        QString(10000, QChar(u'碟')),  QStringLiteral("'); drop table TRentList; --"),
    };
    for (const QString& text : cases) {
        SCOPED_TRACE(text.left(20).toStdString());
        // Bound as parameters, the text becomes the title's number, name and type; the insert's
        // row ID is then the title's ID.
        db::run(connection,
                "insert into TCdResource (CountId, CdName, SitComYesOrNo, stock, BuySeriesCount, RentPrice, Types) "
                "values (?, ?, ?, 2, 2, 2, ?)",
                text, text, QStringLiteral("否"), text);
        const qint64 title = connection.lastInsertRowId();
        db::run(connection,
                "insert into TMemberResource (PersonId, MemberName, AttributeType, AllowDaysOrCounts, "
                "RemainDaysOrCounts) values (?, ?, ?, 10, 10)",
                text, text, QStringLiteral("按部数优惠制"));
        const rental::Renter member{QStringLiteral("会员"), text};
        auto stock = [&] { return db::integerOf(connection, "select stock from TCdResource where ID = ?", title); };
        auto remain = [&] {
            return db::integerOf(connection, "select RemainDaysOrCounts from TMemberResource where PersonId = ?", text);
        };

        EXPECT_TRUE(rentals.beginEntry(member).found);
        // The text is the number looked up for stock and the member looked up for the disc: stock
        // 2 to 1 and remain 10 to 9.
        const rental::SavedItem saved = rentals.saveItem(0, member, {kNow.date(), text, text, "2"});
        EXPECT_EQ(stock(), 1);
        EXPECT_EQ(remain(), 9);
        EXPECT_EQ(remainOf("M0"), 10);
        const qint64 sheet =
            rentals.confirmNewSheet({QStringLiteral("超级用户"), member, money("10"), text, text, QStringLiteral("1")});
        // The stored header must give back the member number, pledge and remark exactly as typed,
        // quotes, newlines and the 10,000-character text included.
        const auto header = rentals.sheet(sheet);
        ASSERT_TRUE(header.has_value());
        EXPECT_EQ(header->renter.memberId, text);
        EXPECT_EQ(header->otherPledge, text);
        EXPECT_EQ(header->remark, text);
        db::Sql item(connection, "select CdCountId_TCdResource, CdName_TCdResource from TRentList where ID = ?",
                     saved.itemId);
        ASSERT_TRUE(item.next());
        EXPECT_EQ(item.text(0), text);
        EXPECT_EQ(item.text(1), text);
        // Looking the title up by its ID returns the same name and type.
        const auto found = rental::DiscLookup().byId(title);
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(found->name, text);
        EXPECT_EQ(found->types, text);

        rental::SheetHeader changed = *header;
        changed.otherPledge = text + QStringLiteral("\n身份证");
        changed.remark = QStringLiteral("备注") + text;
        // Rewriting the header of a confirmed sheet binds the changed texts as well.
        rentals.confirmSheet(sheet, changed);
        EXPECT_EQ(rentals.sheet(sheet)->otherPledge, changed.otherPledge);
        EXPECT_EQ(rentals.sheet(sheet)->remark, changed.remark);

        // Deleting the item finds its title and its member by the same texts.
        const rental::DeleteResult deleted = rentals.deleteItem(saved.itemId, sheet, member, {}, true);
        EXPECT_TRUE(deleted.stockRestored);
        EXPECT_TRUE(deleted.sheetDropped);
        EXPECT_EQ(stock(), 2);
        EXPECT_EQ(remain(), 10);
    }
    // Every case removed its own item and sheet, so none remain.
    EXPECT_EQ(count("TRentList"), 0);
    EXPECT_EQ(count("TRentOperation"), 0);
}

}  // namespace
