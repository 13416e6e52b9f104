/*
 * Maps each mode of the edit panel to the input groups it enables, and updates the mode and button
 * flags as panel events arrive. inputs() takes the mode's row from enabledControls and then
 * applies the series-flag lock, which editWritten sets and purchase clears. The button tuples
 * follow the field order of PanelButtons: buy, sale, depose, save, del, cancel.
 */
#include "inventory/CataloguePanel.h"

namespace inventory {

PanelInputs enabledControls(Mode mode) {
    // Field order is record, seriesFlag, rentStandard, sale, writeOff; only Purchase opens the
    // charge standard.
    switch (mode) {
        case Mode::Record:
            return {true, true, false, false, false};
        case Mode::Purchase:
            return {true, true, true, false, false};
        case Mode::Sale:
            return {false, false, false, true, false};
        case Mode::WriteOff:
            return {false, false, false, false, true};
    }
    // A value outside the enum enables nothing.
    return {};
}

PanelInputs CataloguePanel::inputs() const {
    PanelInputs inputs = enabledControls(mode_);
    if (seriesFlagLocked_) inputs.seriesFlag = false;
    return inputs;
}

void CataloguePanel::queryStateChanged(bool browsing, bool editing) {
    buttons_.buy = browsing;
    buttons_.save = editing;
    buttons_.cancel = editing;
}

void CataloguePanel::purchase() {
    mode_ = Mode::Purchase;
    seriesFlagLocked_ = false;
    buttons_.sale = false;
    buttons_.depose = false;
}

void CataloguePanel::movementAccepted(Mode mode) {
    mode_ = mode;
    // Only sale and del stay off here, so the movement has to be saved or cancelled.
    buttons_ = {false, false, false, true, false, true};
}

void CataloguePanel::movementWriting() {
    buttons_.buy = true;
    buttons_.depose = true;
}

void CataloguePanel::movementWritten(bool series) {
    // A series keeps save and cancel enabled after its movement is written.
    if (series) return;
    buttons_.save = false;
    buttons_.cancel = false;
}

void CataloguePanel::editWritten() {
    seriesFlagLocked_ = true;
}

void CataloguePanel::saveFinished() {
    buttons_.buy = true;
    buttons_.sale = true;
    buttons_.depose = true;
}

void CataloguePanel::deleteFinished() {
    buttons_.sale = true;
    buttons_.depose = true;
}

void CataloguePanel::cancelled() {
    buttons_ = {true, true, true, false, true, false};
}

}  // namespace inventory
