// The rental sheet's state without its dialog: each operator action as a transition, and the controls it offers.
#include <gtest/gtest.h>

#include <QStringList>
#include <functional>
#include <vector>

#include "rental/SheetSession.h"

using rental::SheetControls;
using rental::SheetSession;

namespace {

// A walk-in renter has no member id. The member renter carries M1, which becomeMember sets after
// switching the kind.
const rental::Renter kWalkIn{QStringLiteral("零客户"), {}};
const rental::Renter kMember{QStringLiteral("会员"), QStringLiteral("M1")};
// The day given to beginEntry; item() stamps the new item with it.
const QDate kDay(2026, 12, 10);

// The controls named are on, every other is off.
SheetControls on(const char* names) {
    // Names are split on spaces with empty parts skipped, so "" turns every control off. A name
    // not listed below is ignored.
    const QStringList list = QString::fromUtf8(names).split(u' ', Qt::SkipEmptyParts);
    SheetControls c;
    c.add = list.contains(u"add");
    c.save = list.contains(u"save");
    c.cancelEntry = list.contains(u"cancelEntry");
    c.remove = list.contains(u"remove");
    c.entryBoxes = list.contains(u"entryBoxes");
    c.type = list.contains(u"type");
    c.memberNumber = list.contains(u"memberNumber");
    c.findMemberShown = list.contains(u"findMemberShown");
    c.findMemberEnabled = list.contains(u"findMemberEnabled");
    c.returns = list.contains(u"returns");
    c.undoShown = list.contains(u"undoShown");
    c.undo = list.contains(u"undo");
    return c;
}

// Lists the controls that are on, in one order, each followed by a space, for example "add save ".
// Comparing these strings instead of the structs makes a failure print which controls differ. It
// also lets a case name its controls in any order.
std::string describe(const SheetControls& c) {
    std::string s;
    auto add = [&s](bool flag, const char* name) {
        if (flag) s += std::string(name) + ' ';
    };
    add(c.add, "add");
    add(c.save, "save");
    add(c.cancelEntry, "cancelEntry");
    add(c.remove, "remove");
    add(c.entryBoxes, "entryBoxes");
    add(c.type, "type");
    add(c.memberNumber, "memberNumber");
    add(c.findMemberShown, "findMemberShown");
    add(c.findMemberEnabled, "findMemberEnabled");
    add(c.returns, "returns");
    add(c.undoShown, "undoShown");
    add(c.undo, "undo");
    return s;
}

using Step = std::function<void(SheetSession&)>;

// Opens a new walk-in sheet with both counts zero. The optional fourth argument of open marks a
// settled sheet: on a continued sheet it withholds add and 删除 until reopened() and a list change,
// and on a new sheet it is ignored.
Step openNew() {
    return [](SheetSession& s) { s.open(kWalkIn, 0, 0); };
}
// setRenterKind is expected to return false here because no entry is under way. It returns true in
// the case where switching to a member abandons an entry.
Step becomeMember() {
    return [](SheetSession& s) {
        EXPECT_FALSE(s.setRenterKind(kMember.kind));
        s.setMemberId(kMember.memberId);
    };
}
// The order an accepted entry takes. The refusal cases follow tryEntry with refuseEntry instead of
// beginEntry.
Step beginEntry() {
    return [](SheetSession& s) {
        s.tryEntry();
        s.beginEntry(kDay);
    };
}
// A lookup that found title A1 at price 2.5. It also releases any held volume.
Step findTitle() {
    return [](SheetSession& s) { s.found(QStringLiteral("A1"), QStringLiteral("英雄"), QStringLiteral("2.5")); };
}
// Holds a series volume for the entry; a second hold replaces the first.
Step holdVolume(const char* number = "S1-12") {
    return [number](SheetSession& s) {
        s.holdVolume(QString::fromUtf8(number), QStringLiteral("天龙八部"), QStringLiteral("1.5"));
    };
}
// Reports a saved item and the refreshed list with the same count. A held volume is then lent, so
// it is no longer held.
Step saveItem(int sheetItems) {
    return [sheetItems](SheetSession& s) {
        s.itemSaved(sheetItems);
        s.listChanged(sheetItems);
    };
}

// Each case starts a session for its sheet id, replays its steps in order and compares the end
// state. Sheet id 0 is a new sheet: in every case here its controls leave out returns and
// undoShown, while id 7 shows both.
TEST(SheetSessionTest, EachActionLeavesTheStateAndTheControlsItShould) {
    struct Case {
        const char* name;
        qint64 sheetId;
        std::vector<Step> steps;
        SheetSession::Mode mode;
        const char* controls;
        int itemCount;
        const char* renterKind;
        const char* held;
        const char* lookup;  // the number the entry would save; empty when nothing was found
    };
    using Mode = SheetSession::Mode;
    // Across the cases, the held volume goes when the item is saved, the entry is cancelled, a
    // title is found, a box is edited by hand or the renter becomes a member. A second hold
    // replaces it. Going back to a walk-in customer keeps it along with the entry.
    const Case cases[] = {
        {"a new sheet for a walk-in customer",
         0,
         {openNew()},
         Mode::Browsing,
         "add findMemberEnabled",
         0,
         "零客户",
         "",
         ""},
        {"a new sheet for a member",
         0,
         {openNew(), becomeMember()},
         Mode::Browsing,
         "add memberNumber findMemberShown findMemberEnabled",
         0,
         "会员",
         "",
         ""},
        {"a continued sheet",
         7,
         {[](SheetSession& s) { s.open(kMember, 2, 2); }},
         Mode::Browsing,
         "add remove findMemberShown findMemberEnabled returns undoShown",
         2,
         "会员",
         "",
         ""},
        {"a returned disc selected on a continued sheet offers its undo",
         7,
         {[](SheetSession& s) { s.open(kWalkIn, 2, 1); }, [](SheetSession& s) { s.returnedListChanged(1, true); }},
         Mode::Browsing,
         "add remove returns findMemberShown findMemberEnabled undoShown undo",
         2,
         "零客户",
         "",
         ""},
        {"no undo while an item is entered",
         7,
         {[](SheetSession& s) { s.open(kWalkIn, 2, 1); }, [](SheetSession& s) { s.returnedListChanged(1, true); },
          beginEntry()},
         Mode::Entering,
         "save cancelEntry entryBoxes type returns findMemberShown findMemberEnabled undoShown",
         2,
         "零客户",
         "",
         ""},
        {"no undo without a returned disc selected",
         7,
         {[](SheetSession& s) { s.open(kWalkIn, 2, 1); }, [](SheetSession& s) { s.returnedListChanged(0, true); }},
         Mode::Browsing,
         "add remove returns findMemberShown findMemberEnabled undoShown",
         2,
         "零客户",
         "",
         ""},
        {"a settled sheet opened for an undo lends nothing",
         7,
         {[](SheetSession& s) { s.open(kWalkIn, 2, 0, true); },
          [](SheetSession& s) { s.returnedListChanged(2, true); }},
         Mode::Browsing,
         "returns findMemberShown findMemberEnabled undoShown undo",
         2,
         "零客户",
         "",
         ""},
        {"a settled sheet opened again by an undo lends again",
         7,
         {[](SheetSession& s) { s.open(kWalkIn, 2, 0, true); }, [](SheetSession& s) { s.reopened(); },
          [](SheetSession& s) { s.listChanged(1); }},
         Mode::Browsing,
         "add remove returns findMemberShown findMemberEnabled undoShown",
         2,
         "零客户",
         "",
         ""},
        {"a new sheet is never settled",
         0,
         {[](SheetSession& s) { s.open(kWalkIn, 0, 0, true); }},
         Mode::Browsing,
         "add findMemberEnabled",
         0,
         "零客户",
         "",
         ""},
        {"an entry begun for a walk-in customer",
         0,
         {openNew(), beginEntry()},
         Mode::Entering,
         "save cancelEntry entryBoxes type findMemberEnabled",
         0,
         "零客户",
         "",
         ""},
        {"an entry begun for a member fixes the member",
         0,
         {openNew(), becomeMember(), beginEntry()},
         Mode::Entering,
         "save cancelEntry entryBoxes type findMemberShown",
         0,
         "会员",
         "",
         ""},
        {"an entry refused keeps 删除 off until the list moves",
         7,
         {[](SheetSession& s) { s.open(kWalkIn, 1, 1); },
          [](SheetSession& s) {
              // A refused entry returns to browsing with 删除 off. Only a later listChanged, as in
              // the next case, turns it back on.
              s.tryEntry();
              s.refuseEntry(rental::Refusal::NoRenter);
          }},
         Mode::Browsing,
         "add returns findMemberShown findMemberEnabled undoShown",
         1,
         "零客户",
         "",
         ""},
        {"the list moving after a refusal brings 删除 back",
         7,
         {[](SheetSession& s) { s.open(kWalkIn, 1, 1); }, [](SheetSession& s) { s.tryEntry(); },
          [](SheetSession& s) { s.listChanged(1); }},
         Mode::Browsing,
         "add remove returns findMemberShown findMemberEnabled undoShown",
         1,
         "零客户",
         "",
         ""},
        {"a member without number opens the number box and 查找 again",
         0,
         {openNew(), becomeMember(), beginEntry(), [](SheetSession& s) { s.cancelEntry(); },
          [](SheetSession& s) {
              // With the member id cleared, the refusal names the missing number, so the renter
              // type, the number box and 查找 come back on.
              s.setMemberId({});
              s.tryEntry();
              s.refuseEntry(rental::Refusal::NoMemberNumber);
          }},
         Mode::Browsing,
         "add type memberNumber findMemberShown findMemberEnabled",
         0,
         "会员",
         "",
         ""},
        {"an item saved",
         0,
         {openNew(), beginEntry(), findTitle(), saveItem(1)},
         Mode::Browsing,
         "add remove type findMemberEnabled",
         1,
         "零客户",
         "",
         ""},
        {"a volume saved is lent, no longer held",
         0,
         {openNew(), beginEntry(), holdVolume(), saveItem(1)},
         Mode::Browsing,
         "add remove type findMemberEnabled",
         1,
         "零客户",
         "",
         ""},
        {"an entry cancelled lets its volume go",
         0,
         {openNew(), saveItem(1), beginEntry(), holdVolume(), [](SheetSession& s) { s.cancelEntry(); }},
         Mode::Browsing,
         "add remove type findMemberEnabled",
         1,
         "零客户",
         "",
         ""},
        {"the last item deleted",
         7,
         {[](SheetSession& s) { s.open(kWalkIn, 1, 1); },
          [](SheetSession& s) {
              // Deleting the last item reports an empty list and a zero count. 删除 goes off while
              // add stays, and the continued sheet keeps its return controls.
              s.listChanged(0);
              s.setItemCount(0);
          }},
         Mode::Browsing,
         "add returns findMemberShown findMemberEnabled undoShown",
         0,
         "零客户",
         "",
         ""},
        {"a volume held",
         0,
         {openNew(), beginEntry(), holdVolume()},
         Mode::Entering,
         "save cancelEntry entryBoxes type findMemberEnabled",
         0,
         "零客户",
         "S1-12",
         "S1-12"},
        {"a second volume replaces the first",
         0,
         {openNew(), beginEntry(), holdVolume(), holdVolume("S1-13")},
         Mode::Entering,
         "save cancelEntry entryBoxes type findMemberEnabled",
         0,
         "零客户",
         "S1-13",
         "S1-13"},
        {"a title found releases the volume",
         0,
         {openNew(), beginEntry(), holdVolume(), findTitle()},
         Mode::Entering,
         "save cancelEntry entryBoxes type findMemberEnabled",
         0,
         "零客户",
         "",
         "A1"},
        {"a box changed by hand releases the volume",
         0,
         {openNew(), beginEntry(), holdVolume(), [](SheetSession& s) { EXPECT_TRUE(s.forgetLookup()); },
          [](SheetSession& s) { EXPECT_FALSE(s.forgetLookup()); }},
         Mode::Entering,
         "save cancelEntry entryBoxes type findMemberEnabled",
         0,
         "零客户",
         "",
         ""},
        {"switching to a member abandons the entry and its volume",
         0,
         {openNew(), beginEntry(), holdVolume(),
          [](SheetSession& s) { EXPECT_TRUE(s.setRenterKind(QStringLiteral("会员"))); }},
         Mode::Browsing,
         "add type memberNumber findMemberShown findMemberEnabled",
         0,
         "会员",
         "",
         ""},
        {"switching back to a walk-in customer keeps the entry",
         0,
         {openNew(), becomeMember(), beginEntry(), holdVolume(),
          [](SheetSession& s) { EXPECT_FALSE(s.setRenterKind(QStringLiteral("零客户"))); }},
         Mode::Entering,
         "save cancelEntry entryBoxes type",
         0,
         "零客户",
         "S1-12",
         "S1-12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SheetSession session(c.sheetId);
        for (const Step& step : c.steps) step(session);
        EXPECT_EQ(session.mode(), c.mode);
        // Undo needs browsing mode and a selected returned disc, meaning returnedListChanged with
        // a count above zero. A begun entry hides it, while undoShown follows the sheet being
        // continued.
        EXPECT_EQ(describe(session.controls()), describe(on(c.controls)));
        EXPECT_EQ(session.itemCount(), c.itemCount);
        EXPECT_EQ(session.renter().kind, QString::fromUtf8(c.renterKind));
        EXPECT_EQ(session.heldVolume(), QString::fromUtf8(c.held));
        // An absent lookup is read as an empty number, so an empty lookup column means nothing was
        // found.
        EXPECT_EQ(session.lookup() ? session.lookup()->number : QString(), QString::fromUtf8(c.lookup));
    }
}

// item() falls back to the typed number and name when no lookup is held. Otherwise it takes the
// title's own number, name and price.
TEST(SheetSessionTest, TheItemIsWhatTheLookupFoundElseWhatWasTyped) {
    SheetSession session;
    session.open(kWalkIn, 0, 0);
    session.tryEntry();
    session.beginEntry(kDay);
    // Nothing found: no price, so the rules refuse it.
    rental::NewItem item = session.item(QStringLiteral("a"), QStringLiteral("英"));
    // With no lookup, the item echoes the typed text and has no price.
    EXPECT_EQ(item.number, "a");
    EXPECT_EQ(item.name, "英");
    EXPECT_TRUE(item.priceText.isEmpty());
    EXPECT_EQ(item.date, kDay);
    // A name lookup keeps the typed text in its box; the item carries the title's own number and name.
    session.found(QStringLiteral("A1"), QStringLiteral("英雄"), QStringLiteral("2.5"), QStringLiteral("英"));
    item = session.item(QStringLiteral("A1"), QStringLiteral("英"));
    EXPECT_EQ(item.number, "A1");
    EXPECT_EQ(item.name, "英雄");
    EXPECT_EQ(item.priceText, "2.5");
    EXPECT_EQ(session.lookup()->typedName, "英");
}

}  // namespace
