// The member view's state without its widgets: which controls each mode leaves usable, and the figures shown.
#include <gtest/gtest.h>

#include <functional>

#include "members/MemberViewState.h"

using members::ListState;
using members::MemberControls;
using members::MemberFigures;
using members::MemberViewState;

namespace {

// The view as the operator first sees it: both lists open with rows, nothing pending.
MemberViewState browsing() {
    // Both lists are set to Browse with two rows and given two rows of data before firstShown.
    // Each controls case therefore starts from the browsing row, and either list can drop to zero.
    MemberViewState state;
    state.created();
    state.schemeListState(ListState::Browse, 2);
    state.schemeListData(2);
    state.memberListState(ListState::Browse, 2);
    state.memberListData(ListState::Browse, 2);
    state.firstShown();
    return state;
}

// Values are read strictly by position, member flags first and then scheme flags. The member list
// must hold at least six values and the scheme list at least five, in the order named below.
MemberControls controls(std::initializer_list<bool> member, std::initializer_list<bool> scheme) {
    // member: add, save, cancel, delete, renew, choose scheme; scheme: add, save, cancel, delete, boxes
    MemberControls c;
    auto m = member.begin();
    c.addMember = *m++;
    c.saveMember = *m++;
    c.cancelMember = *m++;
    c.deleteMember = *m++;
    c.renew = *m++;
    c.chooseScheme = *m++;
    auto s = scheme.begin();
    c.addScheme = *s++;
    c.saveScheme = *s++;
    c.cancelScheme = *s++;
    c.deleteScheme = *s++;
    c.schemeBoxes = *s++;
    return c;
}

// Each case starts from a fresh browsing() state, runs its steps and compares the whole
// MemberControls, labelled by its mode. The saved and cancelled member cases differ only in renew:
// it is true after memberSaved and false after memberCancelled.
TEST(MemberViewStateTest, EachModeLeavesItsOwnControlsUsable) {
    struct Case {
        const char* mode;
        std::function<void(MemberViewState&)> steps;
        MemberControls expected;
    };
    const bool T = true, F = false;
    const QDate today(2026, 12, 10);
    const Case cases[] = {
        {"browsing", [](MemberViewState&) {}, controls({T, F, F, T, T, F}, {T, F, F, T, F})},
        {"entering a member",
         [&](MemberViewState& s) {
             // The list goes to Insert with one more row before memberStarted. Then save, cancel
             // and the scheme choice are usable, while add, delete and renew are not.
             s.memberListState(ListState::Insert, 3);
             s.memberStarted(today);
         },
         controls({F, T, T, F, F, T}, {T, F, F, T, F})},
        {"member saved",
         [&](MemberViewState& s) {
             s.memberListState(ListState::Insert, 3);
             s.memberStarted(today);
             s.memberListState(ListState::Browse, 3);
             s.memberSaved();
         },
         controls({T, F, F, T, T, F}, {T, F, F, T, F})},
        {"member cancelled: renewal stays off until the next save",
         [&](MemberViewState& s) {
             s.memberListState(ListState::Insert, 3);
             s.memberStarted(today);
             s.memberListState(ListState::Browse, 2);
             s.memberCancelled();
         },
         controls({T, F, F, T, F, F}, {T, F, F, T, F})},
        {"changing a member in its boxes or the grid",
         [](MemberViewState& s) { s.memberListState(ListState::Edit, 2); },
         controls({F, T, T, T, T, F}, {T, F, F, T, F})},
        {"a member row started in the grid: its scheme is not chosen",
         [](MemberViewState& s) { s.memberListState(ListState::Insert, 3); },
         controls({F, T, T, F, T, F}, {T, F, F, T, F})},
        {"entering a scheme after a cancelled member",
         [&](MemberViewState& s) {
             // Unlike the cancelled-member case, the member list never enters Insert here, and
             // renew is expected usable. The scheme side shows only save, cancel and open boxes
             // while its row is pending.
             s.memberStarted(today);
             s.memberListState(ListState::Browse, 2);
             s.memberCancelled();
             s.schemeListState(ListState::Insert, 3);
             s.schemeStarted();
         },
         controls({T, F, F, T, T, F}, {F, T, T, F, T})},
        {"scheme saved",
         [](MemberViewState& s) {
             s.schemeListState(ListState::Insert, 3);
             s.schemeStarted();
             s.schemeListState(ListState::Browse, 3);
             s.schemeSaved();
         },
         controls({T, F, F, T, T, F}, {T, F, F, T, F})},
        {"scheme cancelled on an empty list: delete offered, boxes closed",
         [](MemberViewState& s) {
             // The scheme list holds no stored rows here: Insert counts only the pending row, and
             // empty data is reported again after the return to Browse and before schemeCancelled.
             s.schemeListData(0);
             s.schemeListState(ListState::Insert, 1);
             s.schemeStarted();
             s.schemeListState(ListState::Browse, 0);
             s.schemeListData(0);
             s.schemeCancelled();
         },
         controls({T, F, F, T, T, F}, {T, F, F, T, F})},
        {"both lists emptied",
         [](MemberViewState& s) {
             // Only row data changes, and both lists stay in Browse. Both delete flags and the
             // scheme boxes go off, while add and renew stay usable.
             s.schemeListData(0);
             s.memberListData(ListState::Browse, 0);
         },
         controls({T, F, F, F, T, F}, {T, F, F, F, F})},
    };
    for (const Case& c : cases) {
        MemberViewState state = browsing();
        c.steps(state);
        EXPECT_EQ(state.controls(), c.expected) << c.mode;
    }
}

// The figures are a date and two optional counts. While browsing they come from showMember; only
// between memberStarted and the return to Browse does a chosen scheme fill both counts with its
// grant.
TEST(MemberViewStateTest, FiguresFollowTheSchemeOnlyWhileANewMemberIsEntered) {
    const QDate today(2026, 12, 10);
    members::SchemeTerms gold;
    gold.found = true;
    gold.grant = 30;
    const MemberFigures current{QDate(2026, 11, 1), 30, 12};

    MemberViewState state = browsing();
    state.showMember(current);
    state.schemeChosen(QStringLiteral("金卡"), gold);  // the list only follows the current member
    EXPECT_EQ(state.figures(), current);

    state.memberStarted(today);
    // memberStarted shows today's date and clears both counts until a scheme is chosen.
    EXPECT_EQ(state.figures(), (MemberFigures{today, std::nullopt, std::nullopt}));
    state.schemeChosen(QStringLiteral("金卡"), gold);
    EXPECT_EQ(state.figures(), (MemberFigures{today, 30, 30}));
    // Terms that were not found clear the counts again instead of keeping gold's 30.
    state.schemeChosen(QStringLiteral("无此卡"), members::SchemeTerms());
    EXPECT_EQ(state.figures(), (MemberFigures{today, std::nullopt, std::nullopt}));
    state.schemeChosen(QStringLiteral("金卡"), gold);
    // An empty scheme text clears the counts even though the terms passed in are found, with grant
    // 30.
    state.schemeChosen(QString(), gold);
    EXPECT_EQ(state.figures(), (MemberFigures{today, std::nullopt, std::nullopt}));

    // Browsing again: the next row's figures are shown and a chosen text no longer counts.
    state.memberListState(ListState::Browse, 2);
    state.showMember(current);
    state.schemeChosen(QStringLiteral("金卡"), gold);
    EXPECT_EQ(state.figures(), current);
}

}  // namespace
