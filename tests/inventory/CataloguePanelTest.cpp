/*
 * Tests the CataloguePanel state on its own, with no form: which inputs each Mode enables, and
 * which mode, inputs and buttons follow a given sequence of operator and query events. The stream
 * operators let gtest print PanelInputs and PanelButtons when a comparison fails. Each case starts
 * from a fresh panel, applies its events in order and compares the result with the expected
 * values.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "inventory/CataloguePanel.h"

using inventory::CataloguePanel;
using inventory::Mode;
using inventory::PanelButtons;
using inventory::PanelInputs;

namespace inventory {

// These operators are declared in namespace inventory, so argument-dependent lookup finds them
// when gtest prints a value that did not match.
std::ostream& operator<<(std::ostream& out, const PanelInputs& i) {
    return out << "record " << i.record << " series flag " << i.seriesFlag << " standards " << i.rentStandard
               << " sale " << i.sale << " write-off " << i.writeOff;
}
std::ostream& operator<<(std::ostream& out, const PanelButtons& b) {
    return out << "buy " << b.buy << " sale " << b.sale << " depose " << b.depose << " save " << b.save << " delete "
               << b.del << " cancel " << b.cancel;
}

}  // namespace inventory

namespace {

TEST(CataloguePanel, EachModeEnablesItsOwnInputs) {
    struct Case {
        Mode mode;
        // Only Record and Purchase enable the record inputs and the series flag. Purchase alone
        // adds the standards, and Sale and WriteOff each enable only their own box.
        PanelInputs inputs;  // record, series flag, standards, sale, write-off
    } cases[] = {
        {Mode::Record, {true, true, false, false, false}},
        {Mode::Purchase, {true, true, true, false, false}},
        {Mode::Sale, {false, false, false, true, false}},
        {Mode::WriteOff, {false, false, false, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        // enabledControls depends on the mode alone, so the same table is reused below as the base
        // for every case.
        EXPECT_EQ(inventory::enabledControls(c.mode), c.inputs);
    }
}

// The operator's events in turn, and what the panel offers after the last one.
TEST(CataloguePanel, EventsSetModeAndButtons) {
    using Event = std::function<void(CataloguePanel&)>;
    const Event browsing = [](CataloguePanel& p) { p.queryStateChanged(true, false); };
    const Event editing = [](CataloguePanel& p) { p.queryStateChanged(false, true); };
    const Event buy = [](CataloguePanel& p) { p.purchase(); };
    const Event sell = [](CataloguePanel& p) { p.movementAccepted(Mode::Sale); };
    const Event writeOff = [](CataloguePanel& p) { p.movementAccepted(Mode::WriteOff); };
    const Event cancel = [](CataloguePanel& p) { p.cancelled(); };
    const Event saved = [](CataloguePanel& p) { p.saveFinished(); };
    const Event deleted = [](CataloguePanel& p) { p.deleteFinished(); };
    const Event editWritten = [](CataloguePanel& p) { p.editWritten(); };
    // A saved stock move is always these three calls in this order: writing starts, the move is
    // written with whether the title is a series, and then the save finishes.
    auto movementSaved = [](bool series) {
        return Event([series](CataloguePanel& p) {
            p.movementWriting();
            p.movementWritten(series);
            p.saveFinished();
        });
    };
    // seriesFlag is checked on its own because it can differ from the mode's default. After an
    // edit is written it reads false in Record mode, and a later purchase sets it back to true.
    struct Case {
        const char* name;
        std::vector<Event> events;
        Mode mode;
        bool seriesFlag;
        // After a movement is saved, a series keeps save and cancel on while a single title turns
        // them off, and delete stays off in both cases. Cancel, and a delete during a purchase,
        // leave the mode as it was.
        PanelButtons buttons;  // buy, sale, depose, save, delete, cancel
    } cases[] = {
        {"start-up", {browsing}, Mode::Record, true, {true, true, true, false, true, false}},
        {"editing a title", {browsing, editing}, Mode::Record, true, {false, true, true, true, true, true}},
        {"an edit saved",
         {editing, editWritten, browsing, saved},
         Mode::Record,
         false,
         {true, true, true, false, true, false}},
        {"购买", {buy, editing}, Mode::Purchase, true, {false, false, false, true, true, true}},
        {"购买 unlocks the series flag",
         {editWritten, buy},
         Mode::Purchase,
         true,
         {true, false, false, false, true, false}},
        {"购买 then 取消 keeps the mode",
         {buy, editing, browsing, cancel},
         Mode::Purchase,
         true,
         {true, true, true, false, true, false}},
        {"销售", {browsing, sell}, Mode::Sale, false, {false, false, false, true, false, true}},
        {"报废", {browsing, writeOff}, Mode::WriteOff, false, {false, false, false, true, false, true}},
        {"销售 then 取消 keeps the mode", {sell, cancel}, Mode::Sale, false, {true, true, true, false, true, false}},
        {"a single title's sale saved",
         {sell, movementSaved(false)},
         Mode::Sale,
         false,
         {true, true, true, false, false, false}},
        {"a series' write-off saved",
         {writeOff, movementSaved(true)},
         Mode::WriteOff,
         false,
         {true, true, true, true, false, true}},
        {"删除 during a purchase",
         {buy, editing, browsing, deleted},
         Mode::Purchase,
         true,
         {true, true, true, false, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CataloguePanel panel;
        // The events run in list order on a fresh panel, so no state carries over from the
        // previous case.
        for (const Event& event : c.events) event(panel);
        EXPECT_EQ(panel.mode(), c.mode);
        // recordMode is derived from the mode and is true exactly in Record and Purchase.
        EXPECT_EQ(panel.recordMode(), c.mode == Mode::Record || c.mode == Mode::Purchase);
        PanelInputs inputs = inventory::enabledControls(c.mode);
        // The expected inputs are the mode's defaults with only the series flag replaced by the
        // case's value.
        inputs.seriesFlag = c.seriesFlag;
        EXPECT_EQ(panel.inputs(), inputs);
        EXPECT_EQ(panel.buttons(), c.buttons);
    }
}

}  // namespace
