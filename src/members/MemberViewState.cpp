#include "members/MemberViewState.h"

namespace members {

bool MemberControls::operator==(const MemberControls& o) const {
    return addMember == o.addMember && saveMember == o.saveMember && cancelMember == o.cancelMember &&
           deleteMember == o.deleteMember && renew == o.renew && chooseScheme == o.chooseScheme &&
           addScheme == o.addScheme && saveScheme == o.saveScheme && cancelScheme == o.cancelScheme &&
           deleteScheme == o.deleteScheme && schemeBoxes == o.schemeBoxes;
}

void MemberViewState::created() {
    controls_.saveMember = controls_.cancelMember = false;
    controls_.saveScheme = controls_.cancelScheme = false;
    controls_.schemeBoxes = false;
}

void MemberViewState::firstShown() {
    controls_.chooseScheme = false;
}

void MemberViewState::memberListState(ListState state, int rows) {
    controls_.addMember = state == ListState::Browse;
    controls_.saveMember = state == ListState::Edit || state == ListState::Insert;
    controls_.cancelMember = controls_.saveMember;
    memberListData(state, rows);
    // However the pending member ended (buttons, or a move in the grid), the scheme is chosen no more.
    if (state == ListState::Browse) memberEntryEnded();
}

// A member being entered (also one started in the grid, or one whose save was refused) is no stored member to
// delete.
void MemberViewState::memberListData(ListState state, int rows) {
    controls_.deleteMember = rows > 0 && state != ListState::Insert;
}

void MemberViewState::schemeListState(ListState state, int rows) {
    controls_.addScheme = state == ListState::Browse;
    controls_.saveScheme = state == ListState::Edit || state == ListState::Insert;
    controls_.cancelScheme = controls_.saveScheme;
    // A scheme being entered (also one started in the grid) is no stored scheme to delete.
    if (state == ListState::Insert) controls_.deleteScheme = false;
    if (state == ListState::Browse && rows > 0) controls_.deleteScheme = true;
}

void MemberViewState::schemeListData(int rows) {
    if (rows == 0) controls_.deleteScheme = false;
}

void MemberViewState::memberStarted(const QDate& today) {
    controls_.chooseScheme = true;
    figures_ = MemberFigures{today, std::nullopt, std::nullopt};
    controls_.addMember = false;
    controls_.saveMember = controls_.cancelMember = true;
    controls_.deleteMember = false;
    controls_.renew = false;
}

void MemberViewState::schemeChosen(const QString& name, const SchemeTerms& terms) {
    // While the list is not open for choosing, its text only follows the current member.
    if (!choosingScheme()) return;
    const std::optional<qint64> grant =
        !name.isEmpty() && terms.found ? std::optional<qint64>(terms.grant) : std::nullopt;
    figures_.allow = grant;
    figures_.remain = grant;
}

void MemberViewState::memberSaved() {
    controls_.addMember = true;
    controls_.saveMember = controls_.cancelMember = false;
    controls_.deleteMember = true;
    controls_.renew = true;
}

// "会员续费" keeps its state: "新增会员" disabled it until the next member saved or "新增会员制度".
void MemberViewState::memberCancelled() {
    controls_.addMember = true;
    controls_.saveMember = controls_.cancelMember = false;
}

void MemberViewState::memberEntryEnded() {
    controls_.chooseScheme = false;
}

void MemberViewState::schemeStarted() {
    controls_.schemeBoxes = true;
    controls_.addScheme = false;
    controls_.saveScheme = controls_.cancelScheme = true;
    controls_.deleteScheme = false;
    controls_.deleteMember = true;
    controls_.renew = true;
}

void MemberViewState::schemeSaved() {
    controls_.addScheme = true;
    controls_.saveScheme = controls_.cancelScheme = false;
    controls_.deleteScheme = true;
    controls_.schemeBoxes = false;
}

// A saved scheme is never changed through the boxes: members refer to it by its name.
void MemberViewState::schemeCancelled() {
    schemeSaved();
}

}  // namespace members
