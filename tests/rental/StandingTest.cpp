// A member's standing at lending: his discs out, of them overdue by the time limit, and his rentals in the last year.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <vector>

#include "common/MyMessageBox.h"
#include "common/Session.h"
#include "db/Clock.h"
#include "db/Errors.h"
#include "rental/OverdueCheck.h"
#include "rental/RentalTestSupport.h"
#include "rental/Rentals.h"
#include "rental/TCdRentListFm.h"

using rental_tests::ShopTest;

namespace {

// M001 has two discs out (10 and 7 days, the limit is 7), one returned 100 days ago and one 400 days ago; a walk-in
// sheet under the same number and another member's disc do not count.
class StandingTest : public ShopTest {
protected:
    // Expected standing of M001: 2 discs out (D001, D002), 1 of them overdue, and 3 rentals in the
    // last year (D001, D002, D003).
    void SetUp() override {
        ShopTest::SetUp();
        addMember(QStringLiteral("M001"), QStringLiteral("按部数优惠"), 5, 3);
        addMember(QStringLiteral("M002"), QStringLiteral("按部数优惠"), 5, 5);
        open = addSheet(QStringLiteral("会员"), "0", QStringLiteral("M001"));
        addItem(open, QStringLiteral("D001"), "0", 10);
        addItem(open, QStringLiteral("D002"), "0", 7);
        const qint64 settled = addSheet(QStringLiteral("会员"), "0", QStringLiteral("M001"));
        // Marked settled, so its discs count only as past rentals.
        exec(QStringLiteral("update TRentOperation set BackStatus=\"是\" where ID=") + QString::number(settled));
        addItem(settled, QStringLiteral("D003"), "0", 100, true);
        // At 400 days back this disc falls outside the last year and must not be counted.
        addItem(settled, QStringLiteral("D004"), "0", 400, true);
        // A walk-in sheet carrying M001's number; it must not count toward his standing.
        addItem(addSheet(QStringLiteral("零客户"), "10", QStringLiteral("M001")), QStringLiteral("D005"), "2", 30);
        addItem(addSheet(QStringLiteral("会员"), "0", QStringLiteral("M002")), QStringLiteral("D006"), "0", 30);
    }
    // The open sheet's id, which the sheet test opens.
    qint64 open = 0;
};

TEST_F(StandingTest, CountsTheMembersOwnDiscsAtTheTimeLimitBoundary) {
    const rental::MemberStanding standing = rental::Rentals().standing(QStringLiteral("M001"));
    EXPECT_EQ(standing.out, 2);
    EXPECT_EQ(standing.oldestOut, kNow.date().addDays(-10));
    // The limit is 7, so D001 at 10 days is overdue and D002 at 7 is not; the oldest date out is
    // D001's.
    EXPECT_EQ(standing.overdue, 1);  // 7 days out is within a limit of 7
    EXPECT_EQ(standing.lastYear, 3);
    EXPECT_EQ(rental::standingText(standing), QStringLiteral("未还碟片2张(最早%1),其中逾期1张;近一年租借3张")
                                                  .arg(db::dates::toDateText(kNow.date().addDays(-10))));

    // An unknown member gets zeros, and the text carries no oldest date or overdue part.
    const rental::MemberStanding clean = rental::Rentals().standing(QStringLiteral("M404"));
    EXPECT_EQ(clean.out, 0);
    EXPECT_EQ(rental::standingText(clean), QStringLiteral("无未还碟片;近一年租借0张"));
}

TEST_F(StandingTest, TheSheetShowsItUnderTheMembersNumber) {
    // The label puts the member's number in front of the standing text.
    TCdRentListFm sheet(open);
    EXPECT_TRUE(sheet.MemberStanding->text().startsWith(QStringLiteral("会员M001:未还碟片2张")))
        << sheet.MemberStanding->text().toStdString();
}

}  // namespace

namespace {

TEST(OverdueStepTest, ThePolicyTheDiscsAndTheOperatorsLevelDecide) {
    const QVector<rental::OverdueDisc> none;
    const QVector<rental::OverdueDisc> some{{QStringLiteral("D1"), QStringLiteral("甲"), QDate(2026, 12, 1)}};
    using rental::OverdueStep;
    // Only the super user may be asked to override a refusal. An empty or unknown policy falls
    // back to a notice, and no overdue discs means going on under each policy listed.
    struct Case {
        const char* policy;
        bool overdue;
        int authority;
        OverdueStep step;
    } cases[] = {
        {"提醒", true, kOperator, OverdueStep::Notice},      {"提醒", true, kSuperUser, OverdueStep::Notice},
        {"提醒", false, kOperator, OverdueStep::GoOn},       {"拒绝", true, kOperator, OverdueStep::Refuse},
        {"拒绝", true, kAdministrator, OverdueStep::Refuse}, {"拒绝", true, kSuperUser, OverdueStep::AskOverride},
        {"拒绝", false, kOperator, OverdueStep::GoOn},       {"不检查", true, kOperator, OverdueStep::GoOn},
        {"不检查", true, kSuperUser, OverdueStep::GoOn},     {"", true, kOperator, OverdueStep::Notice},
        {"别的", true, kOperator, OverdueStep::Notice},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rental::overdueStep(QString::fromUtf8(c.policy), c.overdue ? some : none, c.authority), c.step)
            << c.policy << ' ' << c.overdue << ' ' << c.authority;
}

TEST_F(StandingTest, TheOverdueDiscsAreThoseTheStandingCounts) {
    // Only D001 is past the 7-day limit.
    const QVector<rental::OverdueDisc> overdue = rental::Rentals().overdueDiscs(QStringLiteral("M001"));
    ASSERT_EQ(overdue.size(), 1);
    EXPECT_EQ(overdue[0].number, "D001");
    EXPECT_EQ(overdue[0].name, "片名");
    EXPECT_EQ(overdue[0].lent, kNow.date().addDays(-10));
    EXPECT_TRUE(rental::Rentals().overdueDiscs(QStringLiteral("M404")).isEmpty());
    // The override's record keeps the member and the discs as they are stored, whatever they hold.
    const QString odd = QStringLiteral("M'\"#*[\n") + QString(10000, u'长');
    rental::Rentals().recordOverdueOverride(odd, overdue);
    // The stored Detail must equal overrideDetail for the same inputs, character for character.
    EXPECT_EQ(scalarText("select Detail from TAuditLog where Kind=\"逾期仍出租\""),
              rental::overrideDetail(odd, overdue));
}

// The member's number accepted on a sheet (新增记录, or a scan that starts his sheet) meets the policy.
TEST_F(StandingTest, TheSheetNamesRefusesOrLetsThroughAMemberWithOverdueDiscsAsThePolicySays) {
    const QVector<rental::OverdueDisc> overdue = rental::Rentals().overdueDiscs(QStringLiteral("M001"));
    const QString remind = rental::overdueNotice(QStringLiteral("M001"), overdue, false);
    const QString refused = rental::overdueNotice(QStringLiteral("M001"), overdue, true);
    const QString ask = QStringLiteral("是否仍然出租给会员M001?");
    struct Case {
        const char* policy;
        int authority;
        bool scan;
        std::vector<std::pair<QString, bool>> messages;  // notices (answer ignored) and the question's answer
        bool lends;
        int overrides;
    };
    const std::vector<Case> cases = {
        {"提醒", kOperator, false, {{remind, true}}, true, 0},
        {"提醒", kOperator, true, {{remind, true}}, true, 0},
        {"拒绝", kOperator, false, {{refused, true}}, false, 0},
        {"拒绝", kAdministrator, true, {{refused, true}}, false, 0},
        {"拒绝", kSuperUser, false, {{refused, true}, {ask, false}}, false, 0},
        {"拒绝", kSuperUser, true, {{refused, true}, {ask, true}}, true, 1},
        {"不检查", kOperator, false, {}, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.policy) + (c.scan ? " scan " : " entry ") + std::to_string(c.authority));
        // Each case starts with an empty audit log and just its own policy row, so neither
        // overrides nor the policy carry over from the case before. The policy text goes into the
        // SQL through jet::quoted.
        exec(QStringLiteral("delete from TAuditLog"));
        exec(QStringLiteral("delete from TShopOption"));
        exec(QStringLiteral("insert into TShopOption (OptionName, OptionValue) values (\"会员有逾期碟片时\",") +
             jet::quoted(QString::fromUtf8(c.policy)) + u')');
        // Logging in at the case's authority decides whether a refusal can be overridden.
        loginAs(QStringLiteral("超级用户"), c.authority);
        TCdRentListFm sheet(0);
        for (const auto& [text, answer] : c.messages)
            messages->expect(text == ask ? mkConfirm : mkNotice, text, answer);
        // In these cases only the scan path stops by throwing SilentStop; the entry path does not
        // throw, so its outcome is read from the session.
        const bool stopped = [&] {
            try {
                if (c.scan) {
                    sheet.enterMember(QStringLiteral("M001"));
                } else {
                    sheet.RentPerson->setEditText(QStringLiteral("会员"));
                    sheet.PersonId->setText(QStringLiteral("M001"));
                }
                sheet.BtnAdd->click();  // named once: the entry does not name them again
                return false;
            } catch (const db::SilentStop&) {
                return true;
            }
        }();
        EXPECT_EQ(stopped, c.scan && !c.lends);
        // entering() tells whether the sheet went on to take items for the member.
        EXPECT_EQ(sheet.session().entering(), c.lends);
        // An override is recorded only when the super user answers yes.
        EXPECT_EQ(count("TAuditLog", "where Kind=\"逾期仍出租\""), c.overrides);
        messages->verifyDone();
    }
}

}  // namespace
