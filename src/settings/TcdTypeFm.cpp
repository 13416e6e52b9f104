/*
 * Lists the disc types, except the protected row, in a grid over Qtype. "新增" opens TAddTypesFm
 * with Id 0, and "修改" opens it with the current row's Id. When the dialog is accepted, the list is
 * refreshed and typesChanged is emitted. "删除" removes the current row through the query. The two
 * public reload methods bring the list back into line after the database file is copied or
 * replaced, or after data is cleared.
 */
#include "settings/TcdTypeFm.h"

#include <QPushButton>

#include "common/Guard.h"
#include "common/Modal.h"
#include "db/Vocabulary.h"
#include "settings/SettingsValues.h"
#include "settings/TAddTypesFm.h"
#include "ui/DataGrid.h"
#include "ui/ViewData.h"

namespace {
// Every disc type but the protected row, which no operator may change.
QString listText() {
    // The protected name is added as a quoted literal, so this query never returns that row.
    return QStringLiteral("select * from TCdType where CdTypes<>") + jet::quoted(vocab::otherType());
}
}  // namespace

TcdTypeFm::TcdTypeFm(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TcdTypeFm"));
    Qtype = new db::Query(this, QStringLiteral("Qtype"));
    dxDBGrid7 = new ui::DataGrid(Qtype, QStringLiteral("dxDBGrid7"), this);
    dxDBGrid7->setColumns(
        {ui::GridColumn(QStringLiteral("光盘类型"), QStringLiteral("CdTypes"), ui::ColumnKind::Text)});
    dxDBGrid7->setOptions(ui::GridOptions{true, true, false, false, true});
    RzBitBtn1 = settings::makeButton(QStringLiteral("RzBitBtn1"), QStringLiteral("新增"), this);
    RzBitBtn2 = settings::makeButton(QStringLiteral("RzBitBtn2"), QStringLiteral("修改"), this);
    RzBitBtn3 = settings::makeButton(QStringLiteral("RzBitBtn3"), QStringLiteral("删除"), this);

    settings::layOutListView(this, dxDBGrid7, RzBitBtn1, RzBitBtn2, RzBitBtn3);

    // Id 0 means a new type to the dialog.
    connectGuarded(RzBitBtn1, &QPushButton::clicked, this, [this] { openDialog(0); });
    // On an empty list the Id reads as 0, which makes it a new type.
    connectGuarded(RzBitBtn2, &QPushButton::clicked, this,
                   [this] { openDialog(Qtype->field(QStringLiteral("Id")).asInteger()); });
    // Deletes the grid's current row through the query. No dialog is opened, and typesChanged is
    // not emitted.
    connectGuarded(RzBitBtn3, &QPushButton::clicked, this, [this] { Qtype->remove(); });

    guarded([this] { Qtype->reopen(listText()); });
}

void TcdTypeFm::openDialog(qint64 id) {
    // The dialog receives the Id of the row to edit, or 0 for a new type.
    TAddTypesFm dialog(id, this);
    if (execModal(&dialog) != QDialog::Accepted) return;
    Qtype->refresh();
    // Emitted only after an accepted dialog, once the list has been refreshed.
    Q_EMIT typesChanged();
}

void TcdTypeFm::reloadAfterCopy(bool restored) {
    // After a restore, this widget's queries are closed first, so that reopening reads from the
    // replaced file.
    if (restored) ui::closeQueriesOf(this);
    ui::reopenList(Qtype, listText());
}

void TcdTypeFm::showClearedData() {
    // Refreshes the list only if its query is already open.
    ui::refreshIfOpen(Qtype);
}
