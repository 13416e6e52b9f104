/*
 * Drives the member panel of TCdMemberFm through the MemberViewTest helpers: entering, checking,
 * changing, deleting and renewing members, asserting both the stored rows and which controls the
 * panel enables. MemberPanelTest adds two schemes, 金卡 (day based, fee 50, grant 30) and 次卡 (count
 * based, fee 20, grant 10). Derived fixtures add members and payment rows before the view is
 * opened, so the view loads them. A notice or question is registered with messages->expect before
 * the click that raises it; for a question, the trailing boolean is the answer given. The last
 * test takes the same path from the main window.
 */
#include <gtest/gtest.h>

#include "app/TProjectMainFm.h"
#include "app/Views.h"
#include "common/MyMessageBox.h"
#include "members/MemberTestSupport.h"
#include "members/TCdMemberFm.h"
#include "members/TMemberKponTollFm.h"
#include "ui/DockArea.h"

using members_test::MemberViewTest;
using members_test::u8;

namespace {

const char* const kDay = "按天数优惠";
const char* const kCount = "按部数优惠";
// The question member delete asks, expected in three tests.
const char* const kDeleteQuestion = "确认是否删除,因删除后会员资料及会员续费资料记录也将被删除,请谨慎决择!";

class MemberPanelTest : public MemberViewTest {
protected:
    void SetUp() override {
        MemberViewTest::SetUp();
        addScheme(u8("金卡"), u8(kDay), u8("50"), 30);
        addScheme(u8("次卡"), u8(kCount), u8("20"), 10);
    }
    void openOnMembers() {
        openView();
        toMemberTab();
    }
};

// The scheme combo stays empty until the member tab is shown, and it is reloaded on every switch:
// adding 季卡 takes it from 2 items to 3.
TEST_F(MemberPanelTest, SwitchingToTheMemberTabReloadsTheSchemeList) {
    openView();
    EXPECT_EQ(view->SystemType->count(), 0);
    toMemberTab();
    // ASSERT, because the itemText checks below index the first two items.
    ASSERT_EQ(view->SystemType->count(), 2);
    EXPECT_EQ(view->SystemType->itemText(0), u8("金卡"));
    EXPECT_EQ(view->SystemType->itemText(1), u8("次卡"));

    toSchemeTab();
    enterScheme(u8("季卡"), u8(kDay), u8("100"), u8("90"));
    toMemberTab();
    EXPECT_EQ(view->SystemType->count(), 3);
}

// Allowed and remaining stay blank until a scheme is picked; picking one copies its grant into
// both, and switching from 次卡 (10) to 金卡 (30) replaces both.
TEST_F(MemberPanelTest, NewMemberShowsTodayAndTheChosenSchemesGrant) {
    openOnMembers();
    view->BtnAddMember->click();
    EXPECT_EQ(view->Q2->state(), db::Query::Insert);
    EXPECT_TRUE(view->SystemType->isEnabled());
    EXPECT_EQ(view->OpenDate->text(), u8("2026-12-10"));
    EXPECT_EQ(view->AllowCounts->text(), QString());
    EXPECT_EQ(view->RemainCounts->text(), QString());
    EXPECT_FALSE(view->BtnAddMember->isEnabled());
    EXPECT_TRUE(view->BtnSaveMember->isEnabled());
    EXPECT_TRUE(view->BtnCancelMember->isEnabled());
    EXPECT_FALSE(view->EpButton2->isEnabled());
    // Renewal stays off while the new row is unsaved.
    EXPECT_FALSE(view->MemberkponToll->isEnabled());

    view->SystemType->setFieldText(u8("次卡"));
    EXPECT_EQ(view->AllowCounts->text(), u8("10"));
    EXPECT_EQ(view->RemainCounts->text(), u8("10"));
    view->SystemType->setFieldText(u8("金卡"));
    EXPECT_EQ(view->AllowCounts->text(), u8("30"));
    EXPECT_EQ(view->RemainCounts->text(), u8("30"));
}

// Joining writes one member row and one payment row for the grant, dated today, with PayCash left
// null.
TEST_F(MemberPanelTest, JoiningWritesTheMemberAndOnePaymentRowWithoutFee) {
    openOnMembers();
    enterMember(u8("张三"), u8("A01"), u8("金卡"));

    EXPECT_EQ(count(u8("TMemberResource")), 1);
    EXPECT_EQ(memberText(u8("A01"), "MemberName"), u8("张三"));
    EXPECT_EQ(memberText(u8("A01"), "AttributeType"), u8("金卡"));
    EXPECT_EQ(memberText(u8("A01"), "OpenAccountDate"), u8("2026-12-10"));
    EXPECT_EQ(memberInt(u8("A01"), "AllowDaysOrCounts"), 30);
    EXPECT_EQ(memberInt(u8("A01"), "RemainDaysOrCounts"), 30);
    EXPECT_EQ(count(u8("TMemberKeepOnToll")), 1);
    // The date is written as a #...# literal and the text values in double quotes.
    EXPECT_EQ(count(u8("TMemberKeepOnToll"),
                    u8("where PersonId=\"A01\" and MemberName=\"张三\" and AttributeType=\"金卡\" and "
                       "AllowDaysOrCounts=30 and KeeponDate=#2026-12-10# and PayCash is null")),
              1);

    // Back to browsing.
    EXPECT_EQ(view->Q2->state(), db::Query::Browse);
    // After the save the scheme and the grant are locked again, and delete and renewal open up.
    EXPECT_FALSE(view->SystemType->isEnabled());
    EXPECT_FALSE(view->AllowCounts->isEnabled());
    EXPECT_TRUE(view->BtnAddMember->isEnabled());
    EXPECT_FALSE(view->BtnSaveMember->isEnabled());
    EXPECT_FALSE(view->BtnCancelMember->isEnabled());
    EXPECT_TRUE(view->EpButton2->isEnabled());
    EXPECT_TRUE(view->MemberkponToll->isEnabled());
    EXPECT_EQ(view->Q2->recordCount(), 1);
}

// jet::quoted builds the literal for a value holding both kinds of quote.
TEST_F(MemberPanelTest, QuotesInNamesAndNumbersAreOrdinaryText) {
    openOnMembers();
    enterMember(u8("O'Neil \"Jr\""), u8("Q\"1'"), u8("金卡"));
    EXPECT_EQ(memberText(u8("Q\"1'"), "MemberName"), u8("O'Neil \"Jr\""));
    EXPECT_EQ(count(u8("TMemberKeepOnToll"), u8("where PersonId=") + jet::quoted(u8("Q\"1'"))), 1);
    // The second number differs only in the case of its first letter, so it counts as a duplicate
    // and no second member is stored.
    messages->expect(mkNotice, u8("对不起,该会员编号已存在,请重新输入,若需续费,请取消该操作!."));
    enterMember(u8("别人"), u8("q\"1'"), u8("金卡"));
    EXPECT_EQ(count(u8("TMemberResource")), 1);
}

// Cancel drops the unsaved row, and the figures return to the stored A01, added with 30 allowed
// and 8 remaining.
TEST_F(MemberPanelTest, CancelDropsTheNewMember) {
    addMember(u8("A01"), u8("张三"), u8("金卡"), 30, 8);
    openOnMembers();
    view->BtnAddMember->click();
    view->MemberName->setFieldText(u8("李四"));
    view->BtnCancelMember->click();
    EXPECT_EQ(count(u8("TMemberResource")), 1);
    EXPECT_EQ(view->Q2->state(), db::Query::Browse);
    EXPECT_TRUE(view->BtnAddMember->isEnabled());
    EXPECT_FALSE(view->BtnSaveMember->isEnabled());
    EXPECT_FALSE(view->BtnCancelMember->isEnabled());
    // The renewal button stays as "新增会员" left it.
    EXPECT_FALSE(view->MemberkponToll->isEnabled());
    EXPECT_EQ(view->RemainCounts->text(), u8("8"));
}

// Clicking a stored row while the new one is empty drops the new row, and the panel shows A01's
// stored figures.
TEST_F(MemberPanelTest, LeavingANewMemberRowInTheGridEndsTheEntry) {
    addMember(u8("A01"), u8("张三"), u8("金卡"), 30, 8);
    openOnMembers();
    view->BtnAddMember->click();
    clickMember(u8("A01"));  // nothing typed: the new row is dropped
    EXPECT_EQ(view->Q2->state(), db::Query::Browse);
    EXPECT_EQ(count(u8("TMemberResource")), 1);
    EXPECT_FALSE(view->SystemType->isEnabled());
    EXPECT_TRUE(view->BtnAddMember->isEnabled());
    EXPECT_EQ(view->RemainCounts->text(), u8("8"));
    EXPECT_EQ(view->OpenDate->text(), u8("2026-11-01"));
}

// message is the expected notice; focus is the objectName of the widget that should hold focus
// after the refusal.
struct MemberCase {
    const char* what;
    const char* name;
    const char* number;
    const char* scheme;
    const char* message;
    const char* focus;
};

class NewMemberCheckTest : public MemberPanelTest, public ::testing::WithParamInterface<MemberCase> {};

// A stored a01 makes the last case a duplicate, even though A01 is typed in upper case.
TEST_P(NewMemberCheckTest, RefusesTheFirstFaultAndKeepsTheRowPending) {
    const MemberCase& c = GetParam();
    addMember(u8("a01"), u8("老会员"), u8("金卡"), 30, 30);
    openOnMembers();
    messages->expect(mkNotice, u8(c.message));
    enterMember(u8(c.name), u8(c.number), u8(c.scheme));
    EXPECT_EQ(count(u8("TMemberResource")), 1);
    EXPECT_EQ(count(u8("TMemberKeepOnToll")), 0);
    EXPECT_EQ(view->Q2->state(), db::Query::Insert);
    EXPECT_TRUE(view->BtnSaveMember->isEnabled());
    // With no focus widget the objectName is taken as empty, so the comparison fails.
    EXPECT_EQ(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), u8(c.focus));
}

// The checks run in the order name, number, scheme, duplicate; each case fills every field checked
// before its own fault, so only that fault is reported.
INSTANTIATE_TEST_SUITE_P(
    InOrder, NewMemberCheckTest,
    ::testing::Values(
        MemberCase{"NoName", "", "", "", "请输入该会员的名称,已保证会员资料数据录入的完整性.", "MemberName"},
        MemberCase{"NoNumber", "张三", "", "", "请输入该会员的编号,已保证会员资料数据录入的完整性.", "dxDBEdit1"},
        MemberCase{"NoScheme", "张三", "B01", "",
                   "请输入该会员属的会员制度类型,系统会自动计算天数或部数.若你尚未增加会员制度类型，请点击取消，然后在"
                   "会员制度管理中去新增！",
                   "SystemType"},
        MemberCase{"DuplicateNumberOtherCase", "张三", "A01", "金卡",
                   "对不起,该会员编号已存在,请重新输入,若需续费,请取消该操作!.", "dxDBEdit1"}),
    [](const ::testing::TestParamInfo<MemberCase>& info) { return std::string(info.param.what); });

// A01 has three payment rows and B01 one, so the tests can tell the rows of the changed member
// from the others; A01 is selected.
class ChangedMemberTest : public MemberPanelTest {
protected:
    void SetUp() override {
        MemberPanelTest::SetUp();
        addMember(u8("A01"), u8("张三"), u8("金卡"), 30, 30);
        addMember(u8("B01"), u8("李四"), u8("金卡"), 30, 20);
        for (int i = 0; i < 3; ++i) addPayment(u8("A01"), u8("张三"), u8("金卡"), 30);
        addPayment(u8("B01"), u8("李四"), u8("金卡"), 30);
        openOnMembers();
        clickMember(u8("A01"));
    }
};

// All three of A01's payment rows take the new name; B01's row keeps its own.
TEST_F(ChangedMemberTest, RenamingRewritesTheNameInEveryPaymentRowOfTheMember) {
    view->MemberName->setFieldText(u8("张三丰"));
    EXPECT_EQ(view->Q2->state(), db::Query::Edit);
    EXPECT_FALSE(view->BtnAddMember->isEnabled());
    EXPECT_TRUE(view->BtnSaveMember->isEnabled());
    view->BtnSaveMember->click();
    EXPECT_EQ(memberText(u8("A01"), "MemberName"), u8("张三丰"));
    EXPECT_EQ(count(u8("TMemberKeepOnToll"), u8("where PersonId=\"A01\" and MemberName=\"张三丰\"")), 3);
    EXPECT_EQ(count(u8("TMemberKeepOnToll"), u8("where PersonId=\"B01\" and MemberName=\"李四\"")), 1);
    EXPECT_EQ(view->Q2->state(), db::Query::Browse);
}

// Renumbering to a value with both kinds of quote moves all three payment rows, leaves none under
// A01 and leaves B01's row alone.
TEST_F(ChangedMemberTest, RenumberingCarriesThePaymentRowsToTheNewNumber) {
    view->dxDBEdit1->setFieldText(u8("A\"9'"));
    view->BtnSaveMember->click();
    EXPECT_EQ(count(u8("TMemberResource"), u8("where PersonId=") + jet::quoted(u8("A\"9'"))), 1);
    EXPECT_EQ(count(u8("TMemberKeepOnToll"), u8("where PersonId=") + jet::quoted(u8("A\"9'"))), 3);
    EXPECT_EQ(count(u8("TMemberKeepOnToll"), u8("where PersonId=\"A01\"")), 0);
    EXPECT_EQ(count(u8("TMemberKeepOnToll"), u8("where PersonId=\"B01\"")), 1);
}

// The duplicate check ignores letter case and keeps Q2 in Edit with nothing moved.
TEST_F(ChangedMemberTest, NumberOfAnotherMemberIsRefusedInAnyLetterCase) {
    view->dxDBEdit1->setFieldText(u8("b01"));
    messages->expect(mkNotice, u8("对不起,你输入的会员编号有重复,请重新输入!"));
    view->BtnSaveMember->click();
    EXPECT_EQ(view->Q2->state(), db::Query::Edit);
    EXPECT_EQ(count(u8("TMemberResource"), u8("where PersonId=\"A01\"")), 1);
    EXPECT_EQ(count(u8("TMemberKeepOnToll"), u8("where PersonId=\"A01\"")), 3);

    // Its own number, even retyped in another case, is no duplicate.
    view->dxDBEdit1->setFieldText(u8("a01"));
    view->BtnSaveMember->click();
    EXPECT_EQ(view->Q2->state(), db::Query::Browse);
}

// Column 0 of the grid is the member number; an edit there is refused on save like one in the
// field, so B01 stays a single row.
TEST_F(ChangedMemberTest, ChangeInTheGridPassesTheSameChecks) {
    ui::GridModel* model = view->dxDBGrid1->model();
    const QModelIndex number = model->indexOfSourceRow(view->Q2->currentRow(), 0);
    ASSERT_TRUE(model->setData(number, u8("B01"), Qt::EditRole));
    messages->expect(mkNotice, u8("对不起,你输入的会员编号有重复,请重新输入!"));
    view->BtnSaveMember->click();
    EXPECT_EQ(count(u8("TMemberResource"), u8("where PersonId=\"B01\"")), 1);
}

// B01 was added with 30 allowed and 20 remaining.
TEST_F(ChangedMemberTest, ClickingARowShowsItsFigures) {
    clickMember(u8("B01"));
    EXPECT_EQ(view->OpenDate->text(), u8("2026-11-01"));
    EXPECT_EQ(view->AllowCounts->text(), u8("30"));
    EXPECT_EQ(view->RemainCounts->text(), u8("20"));
}

// The first yes removes A01 and its three rows and leaves B01 current; a no keeps it; the last yes
// empties both tables, and delete is turned off.
TEST_F(ChangedMemberTest, DeleteRemovesTheMemberAndOnlyItsPaymentRows) {
    messages->expect(mkConfirm, u8(kDeleteQuestion), true);
    view->EpButton2->click();
    EXPECT_EQ(count(u8("TMemberResource")), 1);
    EXPECT_EQ(count(u8("TMemberResource"), u8("where PersonId=\"B01\"")), 1);
    EXPECT_EQ(count(u8("TMemberKeepOnToll")), 1);
    EXPECT_EQ(count(u8("TMemberKeepOnToll"), u8("where PersonId=\"B01\"")), 1);
    EXPECT_EQ(view->Q2->field(u8("PersonId")).asString(), u8("B01"));
    EXPECT_TRUE(view->EpButton2->isEnabled());

    messages->expect(mkConfirm, u8(kDeleteQuestion), false);
    view->EpButton2->click();
    EXPECT_EQ(count(u8("TMemberResource")), 1);

    messages->expect(mkConfirm, u8(kDeleteQuestion), true);
    view->EpButton2->click();
    EXPECT_EQ(count(u8("TMemberResource")), 0);
    EXPECT_EQ(count(u8("TMemberKeepOnToll")), 0);
    EXPECT_FALSE(view->EpButton2->isEnabled());
}

// On an empty list the member delete shows a notice instead of asking the question.
TEST_F(MemberPanelTest, MemberDeleteOnAnEmptyListShowsANotice) {
    openView();
    view->AddSystemBtn->click();  // enables the member "删除" on an empty list
    view->CancleSystemBtn->click();
    ASSERT_TRUE(view->EpButton2->isEnabled());
    messages->expect(mkNotice, u8("当前没有会员资料,无法删除!"));
    view->EpButton2->click();
}

TEST_F(MemberPanelTest, RenewalOpensForTheCurrentMemberAndTheListShowsTheResult) {
    addMember(u8("A01"), u8("张三"), u8("次卡"), 10, 5);
    addMember(u8("B01"), u8("李四"), u8("次卡"), 10, 2);
    openOnMembers();
    clickMember(u8("B01"));
    QString openedFor;
    // The handler runs when the dialog opens: it records the number shown, picks 金卡 and confirms.
    dialogs->on(u8("TMemberKponTollFm"), [&](QDialog* d) {
        auto* dialog = static_cast<TMemberKponTollFm*>(d);
        openedFor = dialog->MId->text();
        dialog->PickEditmembersystem->setCurrentText(u8("金卡"));
        dialog->EnterBtn->click();
    });
    view->MemberkponToll->click();
    EXPECT_EQ(openedFor, u8("B01"));
    // 2 remaining plus 金卡's grant of 30 gives 32.
    EXPECT_EQ(memberInt(u8("B01"), "RemainDaysOrCounts"), 32);
    // The dialog closed without a word: the panel says the renewal is stored.
    EXPECT_EQ(view->LabStatus->text(), u8("会员“B01”的续费已保存。"));
    EXPECT_EQ(view->Q2->recordCount(), 2);
    ui::GridModel* model = view->dxDBGrid1->model();
    // Column 5 of the current row shows the new remaining count, and column 0 confirms that the
    // row is B01's.
    const QModelIndex remain = model->indexOfSourceRow(view->Q2->currentRow(), 5);
    EXPECT_EQ(model->data(remain.siblingAtColumn(0), Qt::DisplayRole).toString(), u8("B01"));
    EXPECT_EQ(model->data(remain, Qt::DisplayRole).toString(), u8("32"));
}

// Define the schemes, enrol, renew, rename and delete, as the operator would from the main window.
TEST_F(MemberViewTest, SuperUserWorksThroughTheMemberModule) {
    startViews();
    views().main->CdMemberButton->click();
    TCdMemberFm* members = views().cdMember;
    ASSERT_EQ(views().main->PanelMain->current(), members);
    // The module opens on page 1, where schemes are defined; page 0, selected later, holds the
    // members.
    EXPECT_EQ(members->PageControl->currentIndex(), 1);

    auto defineScheme = [&](const char* name, const char* type, const char* fee, const char* grant) {
        members->AddSystemBtn->click();
        members->SystemName->setFieldText(u8(name));
        members->SystemTypes->setFieldText(u8(type));
        members->CdSystemPrice->setFieldText(u8(fee));
        members->CdRewardDays->setFieldText(u8(grant));
        members->SaveSystemBtn->click();
    };
    defineScheme("月卡", kDay, "30", "30");
    defineScheme("十张卡", kCount, "40", "10");
    members->PageControl->setCurrentIndex(0);

    members->BtnAddMember->click();
    members->MemberName->setFieldText(u8("王五"));
    members->dxDBEdit1->setFieldText(u8("M001"));
    members->SystemType->setFieldText(u8("十张卡"));
    members->BtnSaveMember->click();
    // 十张卡 grants 10.
    EXPECT_EQ(memberInt(u8("M001"), "RemainDaysOrCounts"), 10);

    dialogs->on(u8("TMemberKponTollFm"), [&](QDialog* d) {
        auto* dialog = static_cast<TMemberKponTollFm*>(d);
        dialog->PickEditmembersystem->setCurrentText(u8("月卡"));
        EXPECT_EQ(dialog->Label4->text(), u8("天"));
        dialog->EnterBtn->click();
    });
    members->MemberkponToll->click();
    // Renewing with 月卡 adds its 30 to the 10 and switches the member's scheme; the sum of 30
    // covers the renewal row, since the joining row's PayCash is null.
    EXPECT_EQ(memberInt(u8("M001"), "RemainDaysOrCounts"), 40);
    EXPECT_EQ(memberText(u8("M001"), "AttributeType"), u8("月卡"));
    EXPECT_EQ(scalarMoney(u8("select Sum(PayCash) from TMemberKeepOnToll")), db::Money::fromInt(30));

    members->MemberName->setFieldText(u8("王五郎"));
    members->BtnSaveMember->click();
    // Both rows, joining and renewal, take the new name.
    EXPECT_EQ(count(u8("TMemberKeepOnToll"), u8("where MemberName=\"王五郎\"")), 2);

    messages->expect(mkConfirm, u8(kDeleteQuestion), true);
    members->EpButton2->click();
    EXPECT_EQ(count(u8("TMemberResource")), 0);
    EXPECT_EQ(count(u8("TMemberKeepOnToll")), 0);
    // Deleting a member leaves both schemes in place.
    EXPECT_EQ(count(u8("TMemberSystem")), 2);
}

}  // namespace
