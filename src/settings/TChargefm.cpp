/*
 * Lists the charge standards in an editable grid over the query Qcharge, leaving out the one
 * protected standard. Adding and modifying both go through the standard dialog, with Id 0 for a
 * new row, and the list is refreshed only when that dialog is accepted. Deleting removes the
 * current row through the query itself. Two hooks let other parts show the rows again after the
 * database file was copied or replaced, or after data was cleared.
 */
#include "settings/TChargefm.h"

#include <QPushButton>

#include "common/Guard.h"
#include "common/Modal.h"
#include "db/Vocabulary.h"
#include "settings/SettingsValues.h"
#include "settings/TAddChargeStandardFm.h"
#include "ui/DataGrid.h"
#include "ui/ViewData.h"

namespace {
// Every charge standard but the protected row, which no operator may change.
QString listText() {
    // The name is passed through jet::quoted rather than pasted into the text as it is.
    return QStringLiteral("select * from TChargeStandard where ChargeName<>") + jet::quoted(vocab::defaultStandard());
}
}  // namespace

TChargefm::TChargefm(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TChargefm"));
    Qcharge = new db::Query(this, QStringLiteral("Qcharge"));
    dxDBGrid6 = new ui::DataGrid(Qcharge, QStringLiteral("dxDBGrid6"), this);
    dxDBGrid6->setColumns(
        {ui::GridColumn(QStringLiteral("资费标准名称"), QStringLiteral("ChargeName"), ui::ColumnKind::Text, {}, false,
                        240),
         ui::GridColumn(QStringLiteral("租金"), QStringLiteral("RentSum"), ui::ColumnKind::Currency)});
    dxDBGrid6->setOptions(ui::GridOptions{true, true, true, false, true});
    chargeadd = settings::makeButton(QStringLiteral("chargeadd"), QStringLiteral("新增"), this);
    chargemodify = settings::makeButton(QStringLiteral("chargemodify"), QStringLiteral("修改"), this);
    chargedel = settings::makeButton(QStringLiteral("chargedel"), QStringLiteral("删除"), this);

    settings::layOutListView(this, dxDBGrid6, chargeadd, chargemodify, chargedel);

    connectGuarded(chargeadd, &QPushButton::clicked, this, [this] { openDialog(0); });
    // On an empty list the Id reads as 0, which makes it a new standard.
    connectGuarded(chargemodify, &QPushButton::clicked, this,
                   [this] { openDialog(Qcharge->field(QStringLiteral("Id")).asInteger()); });
    // Removes only the current row of the grid's query; nothing else is touched here.
    connectGuarded(chargedel, &QPushButton::clicked, this, [this] { Qcharge->remove(); });

    guarded([this] { Qcharge->reopen(listText()); });
}

void TChargefm::openDialog(qint64 id) {
    TAddChargeStandardFm dialog(id, this);
    // A cancelled dialog leaves the list as it was.
    if (execModal(&dialog) == QDialog::Accepted) Qcharge->refresh();
}

void TChargefm::reloadAfterCopy(bool restored) {
    // After a restore, this view's queries are closed first, and then the list is opened again
    // from the replaced file.
    if (restored) ui::closeQueriesOf(this);
    ui::reopenList(Qcharge, listText());
}

void TChargefm::showClearedData() {
    ui::refreshIfOpen(Qcharge);
}
