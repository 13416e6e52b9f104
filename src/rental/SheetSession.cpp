#include "rental/SheetSession.h"

namespace rental {

SheetSession::SheetSession(qint64 sheetId) : sheetId_(sheetId) {}

void SheetSession::open(const Renter& renter, int itemCount, int listedItems, bool settled) {
    renter_ = renter;
    settled_ = continued() && settled;
    itemCount_ = itemCount;
    listedItems_ = listedItems;
    mode_ = Mode::Browsing;
    // A continued sheet keeps its member: the number is not typed again, but 查找 is at hand.
    memberNumberOpen_ = false;
    findMemberShown_ = continued();
}

bool SheetSession::setRenterKind(const QString& kind) {
    renter_.kind = kind;
    if (!renter_.isMember()) {
        memberNumberOpen_ = false;
        findMemberShown_ = false;
        return false;
    }
    memberNumberOpen_ = true;
    findMemberShown_ = true;
    if (!entering()) return false;
    leaveEntry();
    return true;
}

void SheetSession::tryEntry() {
    removeHeld_ = true;
}

void SheetSession::refuseEntry(Refusal reason) {
    // The number is wanted: 查找 stays at hand to find it.
    if (reason == Refusal::NoMemberNumber) {
        memberNumberOpen_ = true;
        findMemberShown_ = true;
        memberFixed_ = false;
    }
}

void SheetSession::beginEntry(const QDate& day) {
    if (renter_.isMember()) {
        // The member of the sheet is fixed from now on.
        memberNumberOpen_ = false;
        memberFixed_ = true;
    }
    mode_ = Mode::Entering;
    entryDate_ = day;
    lookup_.reset();
    heldVolume_.clear();
    typeShown_ = true;
}

void SheetSession::itemSaved(int sheetItems) {
    itemCount_ = sheetItems;
    // Lent now: the volume comes back with the return.
    leaveEntry();
}

void SheetSession::cancelEntry() {
    leaveEntry();
}

void SheetSession::leaveEntry() {
    mode_ = Mode::Browsing;
    lookup_.reset();
    // Nothing was taken from a held volume yet: its stock goes with a saved item only.
    heldVolume_.clear();
    removeHeld_ = false;
}

void SheetSession::found(const QString& number, const QString& name, const QString& priceText,
                         const QString& typedName) {
    heldVolume_.clear();
    lookup_ = FoundDisc{number, name, priceText, typedName};
}

void SheetSession::holdVolume(const QString& number, const QString& name, const QString& priceText) {
    heldVolume_ = number;
    lookup_ = FoundDisc{number, name, priceText, {}};
}

bool SheetSession::forgetLookup() {
    if (!lookup_) return false;
    lookup_.reset();
    heldVolume_.clear();
    return true;
}

NewItem SheetSession::item(const QString& typedNumber, const QString& typedName) const {
    // The item is what the lookup found: the title's or volume's own number and name, whatever part was typed.
    if (lookup_) return {entryDate_, lookup_->number, lookup_->name, lookup_->priceText};
    return {entryDate_, typedNumber, typedName, {}};
}

void SheetSession::returnedListChanged(int rows, bool selected) {
    returnedListed_ = rows;
    returnedSelected_ = rows > 0 && selected;
}

void SheetSession::listChanged(int listedItems) {
    listedItems_ = listedItems;
    if (!entering()) removeHeld_ = false;
}

SheetControls SheetSession::controls() const {
    SheetControls c;
    c.add = !entering();
    c.save = entering();
    c.cancelEntry = entering();
    c.entryBoxes = entering();
    c.remove = !entering() && !removeHeld_ && listedItems_ > 0;
    c.type = typeShown_;
    c.memberNumber = memberNumberOpen_;
    c.findMemberShown = findMemberShown_;
    c.findMemberEnabled = !memberFixed_;
    c.returns = continued();
    c.undoShown = continued();
    c.undo = continued() && !entering() && returnedSelected_;
    if (settled_) {
        // Nothing is lent on a settled sheet.
        c.add = false;
        c.remove = false;
    }
    return c;
}

}  // namespace rental
