/*
 * Runs the rental desk. The inherited query Q lists sheets from TRentOperation, and SubQ lists the
 * items of the selected sheet from TRentList. Each change of Q's current row goes through
 * onSelectionChange, which enables the buttons and re-reads SubQ for that sheet's ID. Sheets are
 * opened through OpenRentSheet from a button, a double click, a function key or a scan, and
 * followSheet connects each sheet's signals back so the desk refreshes its lists and counters. The
 * view menu, the quick search and a member scan replace Q's SQL and the label. The counters are
 * written with a 条 suffix from Rentals, or as bare numbers when a sheet or showRecordCount sets
 * them.
 */
#include "rental/TCdRentBackFm.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>

#include "common/Controls.h"
#include "common/Guard.h"
#include "common/MyMessageBox.h"
#include "db/Clock.h"
#include "db/JetDialect.h"
#include "rental/CounterScan.h"
#include "rental/Rentals.h"
#include "rental/SlipCounter.h"
#include "rental/TCdRentListFm.h"
#include "rental/TQuickSearchFm.h"
#include "ui/EnterKey.h"
#include "ui/ViewData.h"

namespace {
// This is the selection background for settled rows, a light colour so the red text stays readable
// when the row is selected.
const QColor kSettledSelection(255, 226, 160);
// This is the desk's default list. showOpenSheets, the quick search that finds nothing, and
// reloadAfterCopy all go back to it together with kOpenSheetsLabel.
const QString kOpenSheets = QStringLiteral("select * from TRentOperation where BackStatus=\"否\"");

const QString kOpenSheetsLabel = QStringLiteral("[全部未归还记录]");

// Settled rows are struck through in red italics, over the striping; selected, they keep the red on a pale ground
// it can be read on.
ui::RowRule settledRule(const QString& field) {
    // The rule is run for each painted row. The column is looked up by name on every call, so a
    // query without the field leaves the row's style unchanged.
    return [field](db::Query& query, int row, QStyleOptionViewItem& option) {
        const int column = query.columnIndex(field);
        // The match is made on the displayed text against rental::yes(). Any other value, an empty
        // one included, keeps the normal striping.
        if (column < 0 || query.displayText(row, column) != rental::yes()) return;
        option.palette.setColor(QPalette::Text, Qt::red);
        option.palette.setColor(QPalette::HighlightedText, Qt::red);
        // Without a new Highlight colour, red text on the default selection colour would be hard
        // to read.
        option.palette.setColor(QPalette::Highlight, kSettledSelection);
        option.font.setItalic(true);
        option.font.setStrikeOut(true);
    };
}
}  // namespace

TCdRentBackFm::TCdRentBackFm(QWidget* parent) : TGridFatherFm(parent) {
    setObjectName(QStringLiteral("TCdRentBackFm"));
    setWindowTitle(QStringLiteral("光盘出租"));
    SubQ = new db::Query(this, QStringLiteral("SubQ"));

    GridMain->setColumns({
        ui::GridColumn(QStringLiteral("经手人"), QStringLiteral("OccurPerson")),
        ui::GridColumn(QStringLiteral("租借人"), QStringLiteral("RentPerson")),
        ui::GridColumn(QStringLiteral("押金"), QStringLiteral("Deposit"), ui::ColumnKind::Currency),
        ui::GridColumn(QStringLiteral("其它抵押物"), QStringLiteral("OtherMortagage"), ui::ColumnKind::Text, {}, false,
                       200),
        ui::GridColumn(QStringLiteral("租借数量"), QStringLiteral("RentCount")),
        ui::GridColumn(QStringLiteral("归还状态"), QStringLiteral("BackStatus")),
    });
    // Sheets change only through the sheet dialog and its rules, never by typing in the list.
    ui::GridOptions options = GridMain->options();
    // Both flags are turned off so that typing in the grid, inserting a row or deleting one is not
    // possible.
    options.editable = false;
    options.insertDelete = false;
    GridMain->setOptions(options);
    // Settled sheets are matched on BackStatus, while the item grid below is matched on the
    // computed backvalue column.
    GridMain->addRowRule(settledRule(QStringLiteral("BackStatus")));

    buildEditPanel();
    buildViewMenu();

    // This connection keeps SubQ, the buttons and OperationId in step with whichever sheet is
    // current in Q.
    connectGuarded(Q, &db::Query::currentRowChanged, this, [this] { onSelectionChange(); });
    connectGuarded(BtnAddNew, &QPushButton::clicked, this, [this] { onAddNew(); });
    connectGuarded(BtnAddOld, &QPushButton::clicked, this, [this] { onAddOld(); });
    connectGuarded(GridMain, &ui::DataGrid::rowDoubleClicked, this, [this] { onAddOld(); });
    connectGuarded(QuickBack, &QPushButton::clicked, this, [this] { onQuickBack(); });
    connectGuarded(BtnPrintSlip, &QPushButton::clicked, this, [this] {
        // With no active, non-empty query or no current row, the reprint is asked for sheet 0
        // rather than reading ID from a missing row.
        const bool selected = Q->isActive() && !Q->isEmpty() && Q->currentRow() >= 0;
        rental::reprintLastSlip(this, selected ? Q->field(QStringLiteral("ID")).asInteger() : 0);
    });
    connectGuarded(ScanLine, &QLineEdit::returnPressed, this, [this] { onScan(); });
    addFunctionKeys();

    // The first load runs under guarded, like the other handlers, so a failing query is handled
    // there and does not escape the constructor.
    guarded([this] { showOpenSheets(); });
}

void TCdRentBackFm::showOpenSheets() {
    Q->reopen(kOpenSheets);
    DisplayLabel->setText(kOpenSheetsLabel);
    // SubQ is re-read before the counters, so the item grid matches the first row of the freshly
    // reopened list.
    onSelectionChange();
    rental::Rentals rentals;
    // Both counters come from Rentals over the whole database and are not taken from Q's row
    // count.
    RecordCount->setText(QString::number(rentals.openSheets()) + QStringLiteral("条"));
    NotBackCount->setText(QString::number(rentals.itemsOut()) + QStringLiteral("条"));
}

void TCdRentBackFm::buildEditPanel() {
    DisplayLabel = new QLabel(PanelGridTop);
    DisplayLabel->setObjectName(QStringLiteral("DisplayLabel"));
    DisplayLabel->setStyleSheet(QStringLiteral("color: white; background: #4a6fa5; padding: 1px 6px"));
    // A barcode scanner types the code and Enter here.
    ScanLine = new QLineEdit(PanelGridTop);
    ScanLine->setObjectName(QStringLiteral("ScanLine"));
    ScanLine->setMinimumWidth(180);
    ScanLine->setToolTip(QStringLiteral("扫描或输入碟片编号或会员编号后按回车 (F9)"));
    auto* scanCaption = new QLabel(QStringLiteral("扫描或输入编号:"), PanelGridTop);
    scanCaption->setBuddy(ScanLine);
    // The four widgets go into PanelGridTop's strip at positions 2 to 5. If that layout is not a
    // QHBoxLayout, the label and scan line are still created but never placed.
    if (auto* strip = qobject_cast<QHBoxLayout*>(PanelGridTop->layout())) {
        strip->insertWidget(2, DisplayLabel);
        strip->insertSpacing(3, 16);
        strip->insertWidget(4, scanCaption);
        strip->insertWidget(5, ScanLine);
    }

    dxDBGrid1 = new ui::DataGrid(SubQ, QStringLiteral("dxDBGrid1"), PanelEdit);
    dxDBGrid1->setColumns({
        ui::GridColumn(QStringLiteral("发生日期"), QStringLiteral("OccurDate"), ui::ColumnKind::Date),
        ui::GridColumn(QStringLiteral("光盘编号"), QStringLiteral("CdCountId_TCdResource")),
        ui::GridColumn(QStringLiteral("光盘名称"), QStringLiteral("CdName_TCdResource"), ui::ColumnKind::Text, {},
                       false, 200),
        ui::GridColumn(QStringLiteral("出租价格"), QStringLiteral("RentPrice"), ui::ColumnKind::Currency),
        ui::GridColumn(QStringLiteral("是否归还"), QStringLiteral("backvalue")),
    });
    dxDBGrid1->setOptions(ui::GridOptions{false, false, false, false, true});
    // Item rows are styled on backvalue, the text column computed by the iif in SubQ's SQL.
    dxDBGrid1->addRowRule(settledRule(QStringLiteral("backvalue")));
    dxDBGrid1->setMinimumHeight(150);

    auto counter = [this](const QString& name) {
        auto* l = new QLabel(PanelEdit);
        l->setObjectName(name);
        l->setStyleSheet(QStringLiteral("color: red"));
        return l;
    };
    RecordCount = counter(QStringLiteral("RecordCount"));
    NotBackCount = counter(QStringLiteral("NotBackCount"));
    OperationId = new QLabel(PanelEdit);
    OperationId->setObjectName(QStringLiteral("OperationId"));
    BtnAddNew = namedButton(QStringLiteral("BtnAddNew"), QStringLiteral("新增出租记录"), PanelEdit);
    BtnAddOld = namedButton(QStringLiteral("BtnAddOld"), QStringLiteral("继续出租/归还碟片"), PanelEdit);
    QuickBack = namedButton(QStringLiteral("QuickBack"), QStringLiteral("快速查找归还碟片"), PanelEdit);
    BtnPrintSlip = namedButton(QStringLiteral("BtnPrintSlip"), QStringLiteral("打印凭条"), PanelEdit);
    BtnPrintSlip->setToolTip(QStringLiteral("重印所选业务的最后一张凭条"));

    auto boldRed = [this](const QString& text) {
        auto* l = new QLabel(text, PanelEdit);
        l->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
        return l;
    };
    auto* left = new QGridLayout;
    left->addWidget(boldRed(QStringLiteral("当前未归还租借业务总数:")), 0, 0);
    left->addWidget(RecordCount, 0, 1);
    left->addWidget(boldRed(QStringLiteral("当前未归还的碟片总数:")), 1, 0);
    left->addWidget(NotBackCount, 1, 1);
    left->addWidget(new QLabel(QStringLiteral("业务编号:"), PanelEdit), 2, 0);
    left->addWidget(OperationId, 2, 1);
    left->addWidget(BtnAddNew, 3, 0, 1, 2);
    left->addWidget(BtnAddOld, 4, 0, 1, 2);
    left->addWidget(QuickBack, 5, 0, 1, 2);
    left->addWidget(BtnPrintSlip, 6, 0, 1, 2);
    left->addWidget(new QLabel(QStringLiteral("详细出租情况如右列表所示:"), PanelEdit), 7, 0, 1, 2);
    // The stretch on row 8 keeps the counters and buttons packed at the top of the left column.
    left->setRowStretch(8, 1);
    auto* panel = new QHBoxLayout(PanelEdit);
    panel->addLayout(left);
    // A stretch factor of 1 gives the item grid all the width the left column does not use.
    panel->addWidget(dxDBGrid1, 1);
}

void TCdRentBackFm::buildViewMenu() {
    // Each action captures its label and SQL by value, so triggering it later reopens exactly that
    // filter.
    auto add = [this](const QString& text, const QString& label, const QString& sql) {
        QAction* action = MenuView->addAction(text);
        connectGuarded(action, &QAction::triggered, this, [this, label, sql] { applyFilter(label, sql); });
        return action;
    };
    MenuAll = add(QStringLiteral("显示所有出租业务记录"), QStringLiteral("[所有出租记录]"),
                  QStringLiteral("SELECT * FROM TRentOperation"));
    MenuBack = add(QStringLiteral("显示全部归还的出租业务记录"), QStringLiteral("[全部归还记录]"),
                   QStringLiteral("SELECT * FROM TRentOperation where BackStatus=\"是\""));
    MenuNotBack = add(QStringLiteral("显示未全部归还的出租业务记录"), QStringLiteral("[全部未归还记录]"),
                      QStringLiteral("SELECT * FROM TRentOperation where BackStatus=\"否\""));
    MenuView->addSeparator();
    MenuWalkIn = add(QStringLiteral("显示零客户出租记录"), QStringLiteral("[零客户出租记录]"),
                     QStringLiteral("SELECT * FROM TRentOperation where RentPerson=\"零客户\""));
    MenuMember = add(QStringLiteral("显示会员出租记录"), QStringLiteral("[会员出租记录]"),
                     QStringLiteral("SELECT * FROM TRentOperation where RentPerson=\"会员\""));
}

void TCdRentBackFm::applyFilter(const QString& label, const QString& sql) {
    Q->reopen(sql);
    DisplayLabel->setText(label);
}

void TCdRentBackFm::onSelectionChange() {
    // When nothing is selected, id becomes 0 and SubQ is still reopened for Id_RentOperation=0.
    // The item grid is therefore read again instead of keeping the previous sheet's rows.
    const bool any = Q->isActive() && !Q->isEmpty();
    BtnAddOld->setEnabled(any);
    QuickBack->setEnabled(any);
    const qint64 id = any && Q->currentRow() >= 0 ? Q->field(QStringLiteral("ID")).asInteger() : 0;
    // iif turns the boolean Back into the text the settled rule compares against, because the rule
    // reads display text.
    SubQ->reopen(QStringLiteral("select ID,Id_RentOperation,OccurDate,CdCountId_TCdResource,CdName_TCdResource,"
                                "RentPrice,Back,iif(Back=false,\"否\",\"是\") as backvalue from TRentList where "
                                "Id_RentOperation=") +
                 jet::number(id));
    OperationId->setText(QString::number(id));
}

void TCdRentBackFm::refreshLists() {
    // A pending edit is cancelled first so that refresh does not run while Q is still in edit
    // mode.
    if (Q->isEditing()) Q->cancel();
    Q->refresh();
    onSelectionChange();
}

void TCdRentBackFm::followOtherCounters() {
    refreshLists();
    // Written as the desk shows them when it opens: another counter's change is no sheet of this one closing.
    rental::Rentals rentals;
    // These are the same counter texts as showOpenSheets, but the current filter and label are
    // kept.
    RecordCount->setText(QString::number(rentals.openSheets()) + QStringLiteral("条"));
    NotBackCount->setText(QString::number(rentals.itemsOut()) + QStringLiteral("条"));
}

void TCdRentBackFm::showRecordCount() {
    // This is the row count of whatever filter is in force, written without the 条 suffix.
    RecordCount->setText(QString::number(Q->recordCount()));
}

void TCdRentBackFm::showNotBackCount(int items) {
    NotBackCount->setText(QString::number(items));
}

void TCdRentBackFm::followSheet(TCdRentListFm* sheet) {
    connectGuarded(sheet, &TCdRentListFm::deskListsChanged, this, [this] { refreshLists(); });
    connectGuarded(sheet, &TCdRentListFm::deskRecordCountChanged, this, [this] { showRecordCount(); });
    connectGuarded(sheet, &TCdRentListFm::deskNotBackCountChanged, this, [this](int n) { showNotBackCount(n); });
    // This is a plain connect from signal to signal that forwards the member notice, with no
    // handler of the desk's own.
    connect(sheet, &TCdRentListFm::memberRemainChanged, this, &TCdRentBackFm::memberRemainChanged);
}

void TCdRentBackFm::openSheet(qint64 id) {
    try {
        // The hook makes every sheet opened from here report back to this desk.
        OpenRentSheet(id, this, [this](TCdRentListFm* sheet) { followSheet(sheet); });
    } catch (...) {
        // The sheet's own handlers report their errors; whatever happened, the lists show the rows as they are.
        refreshLists();
        // The error is re-thrown after the refresh, so the caller's guarded handler still sees it.
        throw;
    }
}

void TCdRentBackFm::onAddNew() {
    openSheet(0);
}

void TCdRentBackFm::onAddOld() {
    if (Q->isEmpty()) return;
    // The ID is read before the status check, so the sheet that is opened is the row that was
    // checked.
    const qint64 id = Q->field(QStringLiteral("ID")).asInteger();
    // A sheet settled by a return of today opens once more, so that a wrong return can be taken back out.
    if (Q->field(QStringLiteral("BackStatus")).asString() != rental::no() && !rental::Rentals().hasReturnToday(id))
        refuse(QStringLiteral("对不起，你不能对已归还完的出租业务进行继续出租或归还操作！."));
    // Once openSheet returns, Q is refreshed, SubQ is re-read and RecordCount shows the bare row
    // count of the current filter.
    openSheet(id);
    Q->refresh();
    onSelectionChange();
    showRecordCount();
}

void TCdRentBackFm::onQuickBack() {
    const QuickSearch search = AskQuickSearch(this);
    // A result of 0 leaves the list and label as they were.
    if (search.result == 0) return;
    // The label is not changed here. It keeps its previous text unless the search finds nothing.
    Q->reopen(rental::quickSearchSql(search.number, search.name, search.firstDate, search.lastDate));
    onSelectionChange();
    if (Q->isEmpty()) {
        MyMessageBox(mkNotice, QStringLiteral("对不起，没有查找到该笔业务,请你简化查询条件!"));
        // The list is back to the open sheets, and the label says so.
        Q->reopen(kOpenSheets);
        DisplayLabel->setText(kOpenSheetsLabel);
        onSelectionChange();
    }
}

void TCdRentBackFm::addFunctionKeys() {
    const struct {
        Qt::Key key;
        QPushButton* button;
    } keys[] = {{Qt::Key_F2, BtnAddNew}, {Qt::Key_F3, BtnAddOld}, {Qt::Key_F4, QuickBack}};
    for (const auto& k : keys) {
        // A disabled button ignores the click, so the key does only what the button may do now.
        auto* shortcut = new QShortcut(QKeySequence(k.key), this, k.button, &QPushButton::click);
        // These keys work only while focus is in the desk or one of its children, so other docked
        // views keep their own F-keys.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        // Each button's tooltip shows its caption followed by its key, for example the new-sheet
        // caption followed by "F2".
        k.button->setToolTip(QStringLiteral("%1 (%2)").arg(k.button->text(), QKeySequence(k.key).toString()));
    }
    // F9 moves focus to the scan line and selects its text, so the next scan replaces what is
    // there.
    auto* scan = new QShortcut(QKeySequence(Qt::Key_F9), this, this, [this] { focusScanLine(); });
    scan->setContext(Qt::WidgetWithChildrenShortcut);
    // The view menu hangs on a link: without a key of its own, settled sheets are out of the keyboard's reach.
    auto* menu = new QShortcut(QKeySequence(Qt::Key_F7), this, this, [this] { showViewMenu(); });
    menu->setContext(Qt::WidgetWithChildrenShortcut);
    LabChangeView->setToolTip(QStringLiteral("显示条件选择 (F7)"));
}

void TCdRentBackFm::focusScanLine() {
    ScanLine->setFocus(Qt::ShortcutFocusReason);
    ScanLine->selectAll();
}

void TCdRentBackFm::showEvent(QShowEvent* event) {
    TGridFatherFm::showEvent(event);
    // The desk is docked: the next scan lands in the scan line.
    focusScanLine();
}

void TCdRentBackFm::onScan() {
    const QString code = ScanLine->text().trimmed();
    // Focus goes back to the scan line before anything else, so even an ignored or failed scan
    // leaves it ready for the next code.
    focusScanLine();
    // Empty input is dropped, and so is a code that ScanBounce judges a repeat at the current
    // clock time.
    if (code.isEmpty() || bounce_.isBounce(code, db::Clock::now())) return;
    const rental::ScanOutcome outcome = rental::CounterScan().scan(code);
    switch (outcome.kind) {
        case rental::ScanOutcome::DiscOut:
            // A disc that is out opens its own sheet with that item already ticked for return.
            openSheetWith(outcome.sheetId, [&](TCdRentListFm* sheet) { sheet->tickForReturn(outcome.itemId); });
            break;
        case rental::ScanOutcome::DiscIn:
        case rental::ScanOutcome::SeriesIn:
            // A disc in stock and a series in stock both start a new sheet (id 0) with the scanned
            // title entered.
            openSheetWith(0, [&](TCdRentListFm* sheet) { sheet->enterScannedTitle(outcome.title); });
            break;
        case rental::ScanOutcome::Member:
            // A member with open sheets gets the list filtered to them. A member with none gets a
            // new sheet with the member filled in.
            if (outcome.openSheets > 0) {
                applyFilter(QStringLiteral("[会员%1的未归还记录]").arg(outcome.code),
                            QStringLiteral("SELECT * FROM TRentOperation where BackStatus=\"否\" and "
                                           "RentPerson=\"会员\" and PersonId=") +
                                jet::quoted(outcome.code));
                // applyFilter only reopens Q and sets the label, so the items, buttons and
                // OperationId are brought up to date here.
                onSelectionChange();
            } else {
                openSheetWith(0, [&](TCdRentListFm* sheet) { sheet->enterMember(outcome.code); });
            }
            break;
        case rental::ScanOutcome::Unknown:
            // The message shows the code as scanned, and focus is put back so the operator can
            // scan again at once.
            MyMessageBox(mkNotice, QStringLiteral("对不起,没有编号为“%1”的碟片或会员!").arg(outcome.code));
            focusScanLine();
            break;
    }
}

void TCdRentBackFm::openSheetWith(qint64 id, const std::function<void(TCdRentListFm*)>& prepare) {
    try {
        OpenRentSheet(id, this, [this, &prepare](TCdRentListFm* sheet) {
            followSheet(sheet);
            // What the scan brought is the sheet's first step; a refusal of it leaves the sheet open for the operator.
            guarded([&] { prepare(sheet); });
        });
    } catch (...) {
        refreshLists();
        throw;
    }
    // After the sheet, the lists are re-read. The bare row count is written only when an existing
    // sheet was opened, not for a new one.
    refreshLists();
    if (id != 0) showRecordCount();
    focusScanLine();
}

void TCdRentBackFm::keyPressEvent(QKeyEvent* event) {
    // handleEnterKey gets the key first, with the two sheet buttons. When it reports the key
    // handled, the base class never sees it.
    if (handleEnterKey(this, event, {BtnAddNew, BtnAddOld})) return;
    TGridFatherFm::keyPressEvent(event);
}

void TCdRentBackFm::reloadAfterCopy(bool restored) {
    // A restore closes the desk's queries before the open sheets are read again. A plain copy only
    // reloads them.
    if (restored) ui::closeQueriesOf(this);
    showOpenSheets();
}

void TCdRentBackFm::showClearedData(bool rentalsCleared) {
    // Q is refreshed only if it is open. The counters are set to "0条" only when rental records
    // were cleared, matching the format showOpenSheets uses.
    ui::refreshIfOpen(Q);
    if (rentalsCleared) {
        RecordCount->setText(QStringLiteral("0条"));
        NotBackCount->setText(QStringLiteral("0条"));
    }
}
