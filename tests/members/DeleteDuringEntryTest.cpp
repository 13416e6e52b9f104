// A delete pressed while a member or scheme is being entered: only the unsaved row goes, never a stored one.
#include <gtest/gtest.h>

#include <vector>

#include "members/MemberTestSupport.h"

using members_test::MemberViewTest;
using members_test::u8;

namespace {

// Scheme type text given to addScheme for both schemes this fixture creates.
const char* const kDay = "按天数优惠";

// Two schemes and two stored members, A01 and A02, each with one payment row; every case must end
// with exactly these two members listed.
class DeleteDuringEntryTest : public MemberViewTest {
protected:
    void SetUp() override {
        MemberViewTest::SetUp();
        addScheme(u8("金卡"), u8(kDay), u8("50"), 30);
        addScheme(u8("银卡"), u8(kDay), u8("40"), 20);
        addMember(u8("A01"), u8("张三"), u8("金卡"), 30, 30);
        addMember(u8("A02"), u8("李四"), u8("银卡"), 20, 20);
        addPayment(u8("A01"), u8("张三"), u8("金卡"), 30);
        addPayment(u8("A02"), u8("李四"), u8("银卡"), 20);
        // A02's payment row gets PayCash 40, a value the memberTables() snapshot must still show
        // after each delete.
        exec(u8("update TMemberKeepOnToll set PayCash=40 where PersonId=\"A02\""));
    }
};

TEST_F(DeleteDuringEntryTest, AnUnsavedMemberIsAllThatGoes) {
    struct Case {
        const char* what;
        bool fromGrid;  // started with the grid's Insert key instead of "新增会员"
        const char* name;
        const char* number;
        const char* refusal;  // the notice of a refused save, or nullptr when not saved
    };
    // Three cases press save and have it refused, so the row is still pending afterwards; the
    // third presses nothing, and the last reuses A01's number from a row started in the grid.
    const std::vector<Case> cases = {
        {"number of a stored member", false, "王五", "A02",
         "对不起,该会员编号已存在,请重新输入,若需续费,请取消该操作!."},
        {"no name", false, "", "A09", "请输入该会员的名称,已保证会员资料数据录入的完整性."},
        {"nothing typed, not saved", false, "", "", nullptr},
        {"started in the grid", true, "王五", "A01", "对不起,该会员编号已存在,请重新输入,若需续费,请取消该操作!."},
    };
    openView();
    toMemberTab();
    // One snapshot serves all four cases, because each case must leave the stored tables exactly
    // as they were.
    const QStringList before = memberTables();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.fromGrid)
            view->Q2->append();
        else
            view->BtnAddMember->click();
        view->MemberName->setFieldText(u8(c.name));
        view->dxDBEdit1->setFieldText(u8(c.number));
        view->SystemType->setFieldText(u8("银卡"));
        // The notice is registered before the click that raises it.
        if (c.refusal) {
            messages->expect(mkNotice, u8(c.refusal));
            view->BtnSaveMember->click();
        }
        // Either a refused save or no save leaves Q2 in Insert, which the delete steps below
        // depend on.
        ASSERT_EQ(view->Q2->state(), db::Query::Insert);
        EXPECT_FALSE(view->EpButton2->isEnabled());

        // "新增会员制度" enables the member "删除" whatever the member panel is doing.
        toSchemeTab();
        view->AddSystemBtn->click();
        // The scheme entry is cancelled, so only the member entry is still pending when delete is
        // pressed.
        view->CancleSystemBtn->click();
        toMemberTab();
        ASSERT_TRUE(view->EpButton2->isEnabled());
        view->EpButton2->click();  // no question: nothing stored is at stake

        EXPECT_EQ(view->Q2->state(), db::Query::Browse);
        // Two rows: the members from SetUp, with the unsaved one gone.
        EXPECT_EQ(view->Q2->recordCount(), 2);
        EXPECT_EQ(memberTables(), before);
        // Add must be enabled again, or the next case could not start its entry.
        EXPECT_TRUE(view->BtnAddMember->isEnabled());
    }
}

TEST_F(DeleteDuringEntryTest, SchemeDeleteIsOffWhileASchemeIsEntered) {
    openView();
    const QStringList before = memberTables();
    struct Case {
        const char* what;
        bool fromGrid;
    };
    // Both ways of starting a scheme entry; the button path is pushed into a refused save, so Q
    // stays in Insert either way.
    for (const Case& c : {Case{"新增会员制度, save refused", false}, Case{"Insert key in the grid", true}}) {
        SCOPED_TRACE(c.what);
        if (c.fromGrid) {
            view->Q->append();
        } else {
            view->AddSystemBtn->click();
            messages->expect(mkNotice, u8("请输入该会员制度名称,已保证会员制度资料数据录入的完整性."));
            view->SaveSystemBtn->click();
        }
        ASSERT_EQ(view->Q->state(), db::Query::Insert);
        EXPECT_FALSE(view->RzBitBtn4->isEnabled());
        // Cancelling on Q itself, rather than through a button, must still re-enable the scheme
        // delete.
        view->Q->cancel();
        EXPECT_TRUE(view->RzBitBtn4->isEnabled());
        EXPECT_EQ(memberTables(), before);
    }
}

}  // namespace
