// The journal and the income statistics of a period, side by side.
#include <map>
#include <set>

#include "inventory/Catalogue.h"
#include "journal/MoneyFixture.h"
#include "members/Membership.h"
#include "stats/IncomeFigures.h"

using journal::Kind;
using journal_tests::money;
using journal_tests::MoneyEntriesTest;

namespace {

// A day at the shop with every kind of entry: the journal's sums over the period are the income figures.
TEST_F(MoneyEntriesTest, TheJournalsSumsOverAPeriodAreTheIncomeFigures) {
    inventory::Catalogue catalogue(connection());
    members::Membership membership(connection());
    const stats::Period december{QDate(2026, 12, 1), QDate(2026, 12, 31)};

    // November: a purchase and a sale before the period, in neither sum.
    db::Clock::setFixed(QDateTime(QDate(2026, 11, 20), QTime(9, 0)));
    const qint64 old = addBoughtTitle(QStringLiteral("T0"), "10", 2);
    catalogue.recordPurchase(old);
    catalogue.recordStockMove({old, inventory::StockMoveKind::Sale, 1, money("99")});
    db::Clock::setFixed(kNow);

    const qint64 title = addBoughtTitle(QStringLiteral("T1"), "24.5", 1);
    catalogue.recordPurchase(title);
    catalogue.recordStockMove({title, inventory::StockMoveKind::Sale, 1, money("40")});
    const qint64 lost = addBoughtTitle(QStringLiteral("T2"), "30.5", 1);
    catalogue.recordPurchase(lost);
    catalogue.recordStockMove({lost, inventory::StockMoveKind::WriteOff, 1, {}});  // 30 in whole yuan

    addMember("M01", QStringLiteral("按部数优惠"), 30, 30, kNow.date());
    membership.recordJoining(
        {QStringLiteral("M01"), QStringLiteral("张三"), QStringLiteral("按部数优惠制"), kNow.date(), 30});
    membership.renew({QStringLiteral("M01"), QStringLiteral("张三"), QStringLiteral("按部数优惠制")});

    addTitle("A1", "甲", 20);
    // Walk-in, part return out of the deposit, then the rest paid at the final return.
    const qint64 kept = lend(walkIn, {"A1", "A1", "A1"}, "50");
    const QVector<qint64> items = itemsOf(kept);
    giveBack(kept, items.mid(0, 2), "6", true);
    giveBack(kept, {items[2]}, "9", false);
    // Walk-in, part return paid directly; still open.
    const qint64 open = lend(walkIn, {"A1", "A1"}, "30");
    giveBack(open, {itemsOf(open)[0]}, "4", false);
    // A member's sheet settled; another still out; one deleted with its deposit reversed.
    const qint64 memberSheet = lend(memberRenter(QStringLiteral("M01")), {"A1"}, "20");
    giveBack(memberSheet, itemsOf(memberSheet), "0", false);
    lend(memberRenter(QStringLiteral("M01")), {"A1"}, "10");
    const qint64 dropped = lend(walkIn, {"A1"}, "15");
    rentals.deleteItem(itemsOf(dropped)[0], dropped, walkIn, {}, true);

    // Each entry counts under its own kind, a reversal under the kind it reverses.
    std::map<QString, db::Money> period;
    std::map<QString, db::Money> allTime;
    db::Sql q(connection(),
              "select coalesce(O.Kind, J.Kind), round(J.Amount * 10000), J.OccurTime >= ? and J.OccurTime < ? "
              "from TMoneyJournal J left join TMoneyJournal O on J.Reverses = O.Id",
              december.start, december.end.addDays(1));
    while (q.next()) {
        const db::Money amount = db::Money::fromUnits(q.integer(1));
        allTime[q.text(0)] += amount;
        if (q.flag(2)) period[q.text(0)] += amount;
    }
    std::set<QString> kinds;
    db::Sql written(connection(), "select distinct Kind from TMoneyJournal");
    while (written.next()) kinds.insert(written.text(0));
    for (Kind kind : {Kind::DepositTaken, Kind::DepositReturned, Kind::RentReceived, Kind::DepositKeptForRent,
                      Kind::Sale, Kind::WriteOff, Kind::Purchase, Kind::JoiningFee, Kind::RenewalFee, Kind::Reversal})
        EXPECT_EQ(kinds.count(journal::kindText(kind)), 1u) << journal::kindText(kind).toStdString();
    auto sum = [&](Kind kind) { return period[journal::kindText(kind)]; };

    const stats::IncomeReport figures = stats::IncomeFigures(connection(), december).compute();
    const db::Money rent = sum(Kind::RentReceived) + sum(Kind::DepositKeptForRent);
    EXPECT_EQ(rent, money("19"));
    EXPECT_EQ(rent, figures.profit.returnedRent);
    EXPECT_EQ(rent, figures.rent.walkInPaid);
    EXPECT_EQ(sum(Kind::Sale), figures.profit.sales);
    EXPECT_EQ(db::Money() - sum(Kind::WriteOff), figures.profit.writeOffs);
    EXPECT_EQ(db::Money() - sum(Kind::Purchase), figures.profit.purchases);
    EXPECT_EQ(sum(Kind::RenewalFee), figures.profit.renewals);
    EXPECT_EQ(sum(Kind::JoiningFee), figures.memberFees);
    EXPECT_EQ(rent + sum(Kind::Sale) + sum(Kind::WriteOff) + sum(Kind::Purchase) + sum(Kind::RenewalFee),
              figures.profit.profit());
    EXPECT_EQ(figures.profit.profit(), money("74"));
    // The deposits the journal still holds are those of the open sheets, whatever the period.
    const db::Money held = allTime[journal::kindText(Kind::DepositTaken)] +
                           allTime[journal::kindText(Kind::DepositReturned)] -
                           allTime[journal::kindText(Kind::DepositKeptForRent)];
    EXPECT_EQ(held, money("40"));
    EXPECT_EQ(held, figures.depositsHeld);
}

}  // namespace
