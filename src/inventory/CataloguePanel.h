#pragma once

namespace inventory {

// The modes of the catalogue's edit panel: which inputs take what the operator types. A mode lasts until another
// is entered; saving or cancelling leaves it in force.
enum class Mode {
    Record,    // at start-up: the record inputs of the current title, without the charge standards
    Purchase,  // after "购买": the record inputs and the charge standards
    Sale,      // after "销售" was accepted: the sale inputs
    WriteOff,  // after "报废" was accepted: the write-off inputs
};

// Which groups of the panel's inputs are enabled.
struct PanelInputs {
    bool record = false;        // CdCountId ... CdPosition
    bool seriesFlag = false;    // CdSitcom, a record input
    bool rentStandard = false;  // CdRentStandard
    bool sale = false;          // CdSaleDate, CdSalePrice, CdSaleCount
    bool writeOff = false;      // CdDiscardDate, CdDiscardCount
    bool operator==(const PanelInputs& o) const {
        return record == o.record && seriesFlag == o.seriesFlag && rentStandard == o.rentStandard && sale == o.sale &&
               writeOff == o.writeOff;
    }
};

// The inputs each mode enables.
PanelInputs enabledControls(Mode mode);

// Enabled states of 购买, 销售, 报废, 保存, 删除, 取消.
struct PanelButtons {
    bool buy = true, sale = true, depose = true, save = false, del = true, cancel = false;
    bool operator==(const PanelButtons& o) const {
        return buy == o.buy && sale == o.sale && depose == o.depose && save == o.save && del == o.del &&
               cancel == o.cancel;
    }
};

// The edit panel's state: its mode and its buttons, changed by the panel's events and read by its decisions. The
// view shows it; nothing is read back from the controls.
class CataloguePanel {
public:
    Mode mode() const { return mode_; }
    // The record inputs are open: saving writes the title, and its checks run.
    bool recordMode() const { return mode_ == Mode::Record || mode_ == Mode::Purchase; }
    PanelInputs inputs() const;
    const PanelButtons& buttons() const { return buttons_; }

    // The main query's state changed: browsing offers a purchase, a pending change can be saved or cancelled.
    void queryStateChanged(bool browsing, bool editing);
    // "购买": record mode with the charge standards; no sale or write-off while the purchase is entered.
    void purchase();
    // "销售" or "报废" passed its checks.
    void movementAccepted(Mode mode);
    // A sale or write-off is being written. A single title's stock is written as a record is: saving is over.
    void movementWriting();
    void movementWritten(bool series);
    // An edit of an existing title was written: its series flag can no longer change.
    void editWritten();
    // "保存" finished, in any mode.
    void saveFinished();
    void deleteFinished();
    void cancelled();

private:
    Mode mode_ = Mode::Record;
    bool seriesFlagLocked_ = false;
    PanelButtons buttons_;
};

}  // namespace inventory
