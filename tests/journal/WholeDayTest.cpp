// An operator's whole day at the counter, checked as the owner checks it in the evening: the slips he handed out,
// the day's cash-up and the income statistics tell the same story.
#include <QRegularExpression>

#include "common/Session.h"
#include "inventory/Catalogue.h"
#include "journal/CashUp.h"
#include "journal/MoneyFixture.h"
#include "members/Membership.h"
#include "rental/Slips.h"
#include "stats/IncomeFigures.h"

using journal::Kind;
using journal_tests::money;
using journal_tests::MoneyEntriesTest;

namespace {

class WholeDayTest : public MoneyEntriesTest {
protected:
    // The amount at the end of the slip's line that starts with caption, as a person reads it off the paper.
    static db::Money amountOn(const rental::Slip& slip, const QString& caption) {
        static const QRegularExpression amount(QStringLiteral("(-?[0-9.]+)元$"));
        for (const QString& line : slip.lines())
            if (line.startsWith(caption)) {
                const QRegularExpressionMatch m = amount.match(line.trimmed());
                db::Money value;
                if (m.hasMatch() && db::Money::tryParse(m.captured(1), &value)) return value;
            }
        ADD_FAILURE() << "no line " << caption.toStdString() << " on\n" << slip.body.toStdString();
        return {};
    }
    rental::Slip lendingSlip(qint64 sheet) {
        return *slips.lendingSlip(sheet, {}, QStringLiteral("超级用户"), rental::SlipPaper::Roll58);
    }
    // Returns the items with the money received, and the slip the customer gets for it.
    rental::Slip returnWithSlip(qint64 sheet, const QVector<qint64>& items, const char* received) {
        const rental::ReturnPlan plan = rentals.planReturn(sheet, items);
        const rental::ReturnSlipFacts facts = slips.beforeReturn(plan);
        const rental::Settlement settlement{money(received), false};
        rentals.applyReturn(plan, settlement);
        return slips.returnSlip(facts, settlement, QStringLiteral("超级用户"), rental::SlipPaper::Roll58);
    }

    rental::SlipMaker slips;
};

TEST_F(WholeDayTest, TheSlipsTheCashUpAndTheStatisticsAgree) {
    inventory::Catalogue catalogue(connection());
    members::Membership membership(connection());
    addTitle(QStringLiteral("A1"), QStringLiteral("甲"), 5);
    const qint64 forSale = addTitle(QStringLiteral("S1"), QStringLiteral("乙"), 2);
    addMember(QStringLiteral("M01"), QStringLiteral("按部数优惠"), 30, 30);

    // Two discs out for a deposit of 50; back the same day: one day's rent each, paid out of the deposit, the rest
    // given back.
    const qint64 first = lend(walkIn, {"A1", "A1"}, "50");
    const rental::Slip lentFirst = lendingSlip(first);
    const rental::Slip backFirst = returnWithSlip(first, itemsOf(first), "4");
    EXPECT_EQ(amountOn(backFirst, QStringLiteral("应收租金:")), money("4"));
    // A sale and a member's renewal, each on its own receipt of the program.
    catalogue.recordStockMove({forSale, inventory::StockMoveKind::Sale, 1, money("40")});
    ASSERT_FALSE(membership.renew({QStringLiteral("M01"), QStringLiteral("张三"), QStringLiteral("按部数优惠制")}));
    // A disc taken back by mistake: the return is undone, the customer hands back the change, the sheet is open.
    const qint64 second = lend(walkIn, {"A1"}, "20");
    const rental::Slip lentSecond = lendingSlip(second);
    const rental::Slip backSecond = returnWithSlip(second, itemsOf(second), "2");
    rentals.undoReturn(itemsOf(second)[0], {QStringLiteral("超级用户"), kSuperUser});
    EXPECT_FALSE(rentals.isSettled(second));

    // By hand, off the slips: deposits taken, change given back, what customers paid; then the sale, the renewal,
    // and the undone return's change handed back.
    const db::Money fromSlips =
        amountOn(lentFirst, QStringLiteral("押金:")) - amountOn(backFirst, QStringLiteral("找补(退还押金):")) +
        amountOn(backFirst, QStringLiteral("客户付款:")) + amountOn(lentSecond, QStringLiteral("押金:")) -
        amountOn(backSecond, QStringLiteral("找补(退还押金):")) + amountOn(backSecond, QStringLiteral("客户付款:"));
    const db::Money undoneChange = amountOn(backSecond, QStringLiteral("找补(退还押金):"));
    EXPECT_EQ(fromSlips, money("6"));  // 50 - 46 + 20 - 18

    const journal::DayFigures day = journal::CashUp(connection(), kNow.date(), {}).read();
    EXPECT_EQ(day.expectedCash(money("100")), money("100") + fromSlips + money("40") + money("100") + undoneChange);
    EXPECT_EQ(day.drawerTotal, money("164"));
    // What the drawer holds for customers: the undone sheet's deposit, again owed.
    EXPECT_EQ(day.depositsHeld, money("20"));

    // The statistics of the day count the rent of discs returned and still returned: the undone one is out again.
    const stats::IncomeReport figures =
        stats::IncomeFigures(connection(), stats::Period{kNow.date(), kNow.date()}).compute();
    db::Money journalRent;
    db::Sql rent(connection(),
                 "select sum(J.Amount) from TMoneyJournal J left join TMoneyJournal O on J.Reverses = O.Id "
                 "where coalesce(O.Kind, J.Kind) in (?, ?)",
                 journal::kindText(Kind::RentReceived), journal::kindText(Kind::DepositKeptForRent));
    if (rent.next()) journalRent = rent.money(0);
    EXPECT_EQ(journalRent, money("4"));
    EXPECT_EQ(figures.profit.returnedRent, journalRent);
    EXPECT_EQ(figures.profit.sales, money("40"));
    EXPECT_EQ(figures.profit.renewals, money("100"));
    EXPECT_EQ(figures.depositsHeld, day.depositsHeld);
}

}  // namespace
