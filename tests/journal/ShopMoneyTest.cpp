// The money of the catalogue (purchases, sales, write-offs) and of the members (joining and renewal fees).
#include "inventory/Catalogue.h"
#include "journal/MoneyFixture.h"
#include "members/Membership.h"

using journal::Kind;
using journal_tests::entryText;
using journal_tests::money;
using journal_tests::MoneyEntriesTest;

namespace {

// Purchases are negative: 3 sets at 12.5 is -37.5, and 2 more sets is -25. Selling 2 sets for 30
// is +30. The free title, bought and given away for 0, must write no entry at all.
TEST_F(MoneyEntriesTest, PurchasesSalesAndWriteOffsWriteWhatTheCatalogueStores) {
    inventory::Catalogue catalogue(connection());
    const qint64 bought = addBoughtTitle(QStringLiteral("T1"), "12.5", 3);
    catalogue.recordPurchase(bought);    // a new title of 3 sets
    catalogue.mergePurchase(bought, 2);  // 2 more sets at its price
    catalogue.recordStockMove({bought, inventory::StockMoveKind::Sale, 2, money("30")});
    catalogue.recordStockMove({bought, inventory::StockMoveKind::WriteOff, 3, {}});  // 12.5 in whole yuan, once
    const qint64 free = addBoughtTitle(QStringLiteral("T2"), "0", 1);
    catalogue.recordPurchase(free);                                                    // nothing paid
    catalogue.recordStockMove({free, inventory::StockMoveKind::Sale, 1, money("0")});  // given away

    EXPECT_EQ(entries(), QStringList({entryText(Kind::Purchase, "-37.5", 0, 0, {}, bought),
                                      entryText(Kind::Purchase, "-25", 0, 0, {}, bought),
                                      entryText(Kind::Sale, "30", 0, 0, {}, bought),
                                      entryText(Kind::WriteOff, "-12", 0, 0, {}, bought)}));
    // The expected value is 12, the write-off's figure rather than the sale's 30, so the write-off
    // row must store the same whole-yuan amount as its journal entry.
    EXPECT_EQ(scalarMoney("select CdSalePrice from CdSalesDiscard where CdSaleOrDiscard=1"), money("12"));
}

// Only the joining fee and one paid renewal reach the journal, both linked to the member. renew
// returns no refusal when it succeeds, and NoMember for an unknown id.
TEST_F(MoneyEntriesTest, AMembersJoiningAndRenewalFeesAreReceivedByTheOperator) {
    loginAs(QStringLiteral("小王"), 1);
    addMember("M01", QStringLiteral("按天数优惠"), 30, 5);  // scheme "按天数优惠制", fee 100
    // A second scheme of the same type costing 0, so renewing under it succeeds without writing an
    // entry.
    exec(
        "insert into TMemberSystem (SystemName, SystemType, PayCash, RewardDaysOrCounts) values "
        "(\"赠送\", \"按天数优惠\", 0, 10)");
    members::Membership membership(connection());
    membership.recordJoining(
        {QStringLiteral("M01"), QStringLiteral("张三"), QStringLiteral("按天数优惠制"), kNow.date(), 30});
    EXPECT_FALSE(membership.renew({QStringLiteral("M01"), QStringLiteral("张三"), QStringLiteral("按天数优惠制")}));
    EXPECT_FALSE(membership.renew({QStringLiteral("M01"), QStringLiteral("张三"), QStringLiteral("赠送")}));  // free
    EXPECT_EQ(membership.renew({QStringLiteral("M99"), QStringLiteral("无名"), QStringLiteral("按天数优惠制")}),
              members::RenewalRefusal::NoMember);

    EXPECT_EQ(entries(), QStringList({entryText(Kind::JoiningFee, "100", 0, 0, QStringLiteral("M01")),
                                      entryText(Kind::RenewalFee, "100", 0, 0, QStringLiteral("M01"))}));
    // Every entry carries the logged-in operator and the fixture clock's time, whichever action
    // wrote it.
    db::Sql q(connection(), "select Operator, OccurTime from TMoneyJournal");
    while (q.next()) {
        EXPECT_EQ(q.text(0), QStringLiteral("小王"));
        EXPECT_EQ(q.moment(1), kNow);
    }
}

}  // namespace
