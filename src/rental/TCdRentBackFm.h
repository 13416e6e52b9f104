#pragma once

#include <functional>

#include "db/Query.h"
#include "rental/CounterScan.h"
#include "ui/DataGrid.h"
#include "ui/TGridFatherFm.h"

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class TCdRentListFm;

// The rental desk: the sheets (by default those with discs still out) and the items of the selected one. New sheets
// start here, open sheets are continued from here, and a sheet can be found by one of its discs.
class TCdRentBackFm : public TGridFatherFm {
    Q_OBJECT
public:
    explicit TCdRentBackFm(QWidget* parent = nullptr);
    // The database file was copied or replaced: the open sheets with their items, counters and label, as at the
    // start of a run.
    void reloadAfterCopy(bool restored);
    // Groups of data were cleared: the list shows what is left; emptied rental records leave the counters at zero.
    void showClearedData(bool rentalsCleared);

    // The desk as a run starts with it: the open sheets under their label, the items of the first, and both
    // counters. Whatever resets the desk's list (a backup, a restore) calls this, so the label says what is shown.
    void showOpenSheets();
    // Re-runs the list of sheets (with the text in force) and the items of the selected one.
    void refreshLists();
    // Another counter committed an action: the lists re-read, and both counters with them.
    void followOtherCounters();
    // RecordCount shows the list's row count as a bare number.
    void showRecordCount();
    void showNotBackCount(int items);

    db::Query* SubQ;
    ui::DataGrid* dxDBGrid1;
    QLabel* RecordCount;
    QLabel* NotBackCount;
    QLabel* OperationId;
    QLabel* DisplayLabel;
    QPushButton* BtnAddNew;
    QPushButton* BtnAddOld;
    QPushButton* QuickBack;
    // Reprints the selected sheet's last slip.
    QPushButton* BtnPrintSlip;
    // The desk's scan line: a disc's or a member's number, typed or scanned, and Enter.
    QLineEdit* ScanLine;

    // The view menu's entries, in menu order.
    QAction* MenuAll;
    QAction* MenuBack;
    QAction* MenuNotBack;
    QAction* MenuWalkIn;
    QAction* MenuMember;

Q_SIGNALS:
    // A member's remaining days or discs changed on a sheet.
    void memberRemainChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildEditPanel();
    void buildViewMenu();
    void applyFilter(const QString& label, const QString& sql);
    void onSelectionChange();
    void onAddNew();
    void onAddOld();
    void onQuickBack();
    void openSheet(qint64 id);
    // Opens a sheet with a first step already taken for the operator (what a scan brought).
    void openSheetWith(qint64 id, const std::function<void(TCdRentListFm*)>& prepare);
    void onScan();
    void focusScanLine();
    void addFunctionKeys();
    rental::ScanBounce bounce_;
    void followSheet(TCdRentListFm* sheet);
};
