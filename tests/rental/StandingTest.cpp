// A member's standing at lending: his discs out, of them overdue by the time limit, and his rentals in the last year.
#include <QLabel>

#include "db/Clock.h"
#include "rental/RentalTestSupport.h"
#include "rental/Rentals.h"
#include "rental/TCdRentListFm.h"

using rental_tests::ShopTest;

namespace {

// M001 has two discs out (10 and 7 days, the limit is 7), one returned 100 days ago and one 400 days ago; a walk-in
// sheet under the same number and another member's disc do not count.
class StandingTest : public ShopTest {
protected:
    void SetUp() override {
        ShopTest::SetUp();
        addMember(QStringLiteral("M001"), QStringLiteral("按部数优惠"), 5, 3);
        addMember(QStringLiteral("M002"), QStringLiteral("按部数优惠"), 5, 5);
        open = addSheet(QStringLiteral("会员"), "0", QStringLiteral("M001"));
        addItem(open, QStringLiteral("D001"), "0", 10);
        addItem(open, QStringLiteral("D002"), "0", 7);
        const qint64 settled = addSheet(QStringLiteral("会员"), "0", QStringLiteral("M001"));
        exec(QStringLiteral("update TRentOperation set BackStatus=\"是\" where ID=") + QString::number(settled));
        addItem(settled, QStringLiteral("D003"), "0", 100, true);
        addItem(settled, QStringLiteral("D004"), "0", 400, true);
        addItem(addSheet(QStringLiteral("零客户"), "10", QStringLiteral("M001")), QStringLiteral("D005"), "2", 30);
        addItem(addSheet(QStringLiteral("会员"), "0", QStringLiteral("M002")), QStringLiteral("D006"), "0", 30);
    }
    qint64 open = 0;
};

TEST_F(StandingTest, CountsTheMembersOwnDiscsAtTheTimeLimitBoundary) {
    const rental::MemberStanding standing = rental::Rentals().standing(QStringLiteral("M001"));
    EXPECT_EQ(standing.out, 2);
    EXPECT_EQ(standing.oldestOut, kNow.date().addDays(-10));
    EXPECT_EQ(standing.overdue, 1);  // 7 days out is within a limit of 7
    EXPECT_EQ(standing.lastYear, 3);
    EXPECT_EQ(rental::standingText(standing), QStringLiteral("未还碟片2张(最早%1),其中逾期1张;近一年租借3张")
                                                  .arg(db::dates::toDateText(kNow.date().addDays(-10))));

    const rental::MemberStanding clean = rental::Rentals().standing(QStringLiteral("M404"));
    EXPECT_EQ(clean.out, 0);
    EXPECT_EQ(rental::standingText(clean), QStringLiteral("无未还碟片;近一年租借0张"));
}

TEST_F(StandingTest, TheSheetShowsItUnderTheMembersNumber) {
    TCdRentListFm sheet(open);
    EXPECT_TRUE(sheet.MemberStanding->text().startsWith(QStringLiteral("会员M001:未还碟片2张")))
        << sheet.MemberStanding->text().toStdString();
}

}  // namespace
