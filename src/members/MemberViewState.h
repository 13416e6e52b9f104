#pragma once

#include <QDate>
#include <optional>

#include "members/Membership.h"

namespace members {

// Where a list of the member view stands: closed, browsing, changing its current row, or entering a new one.
enum class ListState { Closed, Browse, Edit, Insert };

// Which controls of the member view may be used.
struct MemberControls {
    bool addMember = true;
    bool saveMember = false;
    bool cancelMember = false;
    bool deleteMember = true;
    bool renew = true;
    bool chooseScheme = true;  // the member's scheme pick list: open for choosing only while a new member is entered
    bool addScheme = true;
    bool saveScheme = false;
    bool cancelScheme = false;
    bool deleteScheme = true;
    bool schemeBoxes = false;  // the four boxes of a scheme: open only while a new scheme is entered
    bool operator==(const MemberControls& o) const;
};

// What the member panel shows beside its boxes: the current member's figures, or those of the member being entered.
// A new member is saved with them.
struct MemberFigures {
    QDate openDate;                // invalid: nothing shown
    std::optional<qint64> allow;   // none: nothing shown
    std::optional<qint64> remain;  // none: nothing shown
    bool operator==(const MemberFigures& o) const {
        return openDate == o.openDate && allow == o.allow && remain == o.remain;
    }
};

// The state of the member view without its widgets: which controls may be used and which figures are shown. The view
// tells it what the operator did and how its two lists changed, and shows what it holds.
class MemberViewState {
public:
    const MemberControls& controls() const { return controls_; }
    const MemberFigures& figures() const { return figures_; }
    // A scheme chosen now decides the new member's grant.
    bool choosingScheme() const { return controls_.chooseScheme; }

    // The view was created: nothing is pending in either list.
    void created();
    // The view was shown the first time: the scheme can be chosen only for a new member.
    void firstShown();

    // The member list (Q2) changed its state, or its rows.
    void memberListState(ListState state, int rows);
    void memberListData(ListState state, int rows);
    // The scheme list (Q) changed its state, or its rows.
    void schemeListState(ListState state, int rows);
    void schemeListData(int rows);

    // The figures of the current member, shown while browsing.
    void showMember(const MemberFigures& figures) { figures_ = figures; }
    // "新增会员": a new member joins today; the grant follows the scheme chosen.
    void memberStarted(const QDate& today);
    // A scheme was chosen for the new member: the grant it offers, none for no name or a name no scheme has.
    void schemeChosen(const QString& name, const SchemeTerms& terms);
    void memberSaved();
    void memberCancelled();
    // Back to browsing the members, however the entry ended.
    void memberEntryEnded();

    // "新增会员制度".
    void schemeStarted();
    void schemeSaved();
    void schemeCancelled();

private:
    MemberControls controls_;
    MemberFigures figures_;
};

}  // namespace members
