/*
 * Runs one rental sheet as a modal dialog. The header holds the renter, deposit and pledge, Q
 * lists the discs still out with a tick column for returns, QBack lists the discs already
 * returned, and a lower panel looks up and saves one disc at a time. The session_ object holds the
 * sheet's state and decides which controls apply. showControls copies that decision onto the
 * widgets after each step, and followItemList and followReturnedList keep session_ in step with
 * the two queries. Database rules go through rentals_, and each write passes through writing(),
 * which reloads the list when an unexpected error escapes. The dialog leaves through closeSheet,
 * while Escape and the close button run onEnd first.
 */
#include "rental/TCdRentListFm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "common/Controls.h"
#include "common/Guard.h"
#include "common/Modal.h"
#include "common/MyMessageBox.h"
#include "common/Session.h"
#include "db/Clock.h"
#include "db/Errors.h"
#include "db/JetDialect.h"
#include "members/TFindMemberFm.h"
#include "rental/DiscLookup.h"
#include "rental/OverdueCheck.h"
#include "rental/SheetSession.h"
#include "rental/ShopSettings.h"
#include "rental/SlipCounter.h"
#include "rental/TRechoningAllFm.h"
#include "rental/TReckoningFm.h"
#include "rental/TSelectcdFm.h"
#include "rental/TServalRecordRentFm.h"
#include "ui/EnterKey.h"
#include "ui/ViewData.h"

// Set by OpenRentSheet to the id of the sheet being opened; nothing here resets it when the dialog
// closes.
qint64 CurrentRentOperationId = 0;

namespace {
// The window's heights without and with the list of returned discs.
constexpr int kPlainHeight = 620;
// kWithReturnedHeight is 76 pixels more than kPlainHeight; the returned list it makes room for is
// fixed at 70 pixels in buildItems.
constexpr int kWithReturnedHeight = 696;

// The columns an item shows in the sheet's lists, read-only.
QVector<ui::GridColumn> itemColumns() {
    // Shared by ReturnedGrid and, after the tick column that openSheet puts first, by dxDBGrid1.
    // The field names must match columns of the TRentList rows both queries read; the name column
    // is given a width of 220.
    return {
        ui::GridColumn(QStringLiteral("发生日期"), QStringLiteral("OccurDate"), ui::ColumnKind::Date, {}, true),
        ui::GridColumn(QStringLiteral("光盘编号"), QStringLiteral("CdCountId_TCdResource"), ui::ColumnKind::Text, {},
                       true),
        ui::GridColumn(QStringLiteral("光盘名称"), QStringLiteral("CdName_TCdResource"), ui::ColumnKind::Text, {}, true,
                       220),
        ui::GridColumn(QStringLiteral("出租价格"), QStringLiteral("RentPrice"), ui::ColumnKind::Currency, {}, true),
    };
}

// These four messages go to refuse from returnTicked and onEnter, so each can be shown from more
// than one place.
const QString kNoTick = QStringLiteral("对不起,你至少要选择一项要归还的记录(即在\"是否归还\"处打上勾)!");
const QString kNoItems = QStringLiteral("出租清单中必须有一个以上的出租记录!");
const QString kBadDeposit = QStringLiteral("对不起,你输入的押金金额格式不对!");
const QString kNegativeDeposit = QStringLiteral("对不起,押金不能为负数!");

// Enter is the sheet's own: a focused button acts, anywhere else it moves on.
QPushButton* button(const QString& name, const QString& caption, QWidget* parent) {
    return namedButton(name, caption, parent, EnterOnFocus::LeftToView);
}

// Boxes made read-only here (RentPrice, Allow, Remain) are filled by the code, never typed into.
QLineEdit* namedBox(const QString& name, QWidget* parent, bool readOnly = false) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(readOnly);
    return e;
}

QLabel* label(const QString& name, const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

}  // namespace

// session_ is built from sheetId before any widget, because openSheet reads it. The handlers are
// connected only after openSheet, so the renter text and member number it loads do not fire
// onRenterChanged or setMemberId.
TCdRentListFm::TCdRentListFm(qint64 sheetId, QWidget* parent) : QDialog(parent), session_(sheetId) {
    setObjectName(QStringLiteral("TCdRentListFm"));
    setWindowTitle(QStringLiteral("光盘出租"));
    setWindowFlags(windowFlags() | Qt::MSWindowsFixedSizeDialogHint);
    // Q holds the sheet's items not yet back and QBack the returned ones; both must exist before
    // buildItems binds the grids to them.
    Q = new db::Query(this, QStringLiteral("Q"));
    QBack = new db::Query(this, QStringLiteral("QBack"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildHeader());
    layout->addWidget(buildItems(), 1);
    layout->addWidget(buildEntry());
    setFixedSize(760, kPlainHeight);

    guarded([this] { openSheet(); });
    connectHandlers();
}

// The renter box is an editable combo, so onRenterChanged receives whatever text is in it, not
// only the two listed kinds. MemberStanding spans all seven grid columns and is filled by
// showStanding.
QWidget* TCdRentListFm::buildHeader() {
    auto* group = new QGroupBox(QStringLiteral("租借信息"), this);
    HandlePerson = label(QStringLiteral("HandlePerson"), {}, group);
    RentPerson = new QComboBox(group);
    RentPerson->setObjectName(QStringLiteral("RentPerson"));
    RentPerson->setEditable(true);
    // Index 0 is the walk-in kind, which openSheet selects for a new sheet.
    RentPerson->addItems({rental::walkInRenter(), rental::memberRenter()});
    PersonId = namedBox(QStringLiteral("PersonId"), group);
    findmember = button(QStringLiteral("findmember"), QStringLiteral("查找"), group);
    CdPrice = namedBox(QStringLiteral("CdPrice"), group);
    OtherMortagage = namedBox(QStringLiteral("OtherMortagage"), group);
    RentExplain = namedBox(QStringLiteral("RentExplain"), group);
    BtnEnter = button(QStringLiteral("BtnEnter"), QStringLiteral("确定"), group);
    BtnEnd = button(QStringLiteral("BtnEnd"), QStringLiteral("取消"), group);

    auto* grid = new QGridLayout(group);
    grid->addWidget(new QLabel(QStringLiteral("经手人:"), group), 0, 0);
    grid->addWidget(HandlePerson, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("租借人:"), group), 0, 2);
    grid->addWidget(RentPerson, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("会员编号:"), group), 0, 4);
    grid->addWidget(PersonId, 0, 5);
    grid->addWidget(findmember, 0, 6);
    grid->addWidget(new QLabel(QStringLiteral("押金;"), group), 1, 0);
    auto* deposit = new QHBoxLayout;
    deposit->addWidget(CdPrice, 1);
    deposit->addWidget(new QLabel(QStringLiteral("元(RMB)"), group));
    grid->addLayout(deposit, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("其它抵押物:"), group), 1, 2);
    grid->addWidget(OtherMortagage, 1, 3, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("租借说明:"), group), 2, 0);
    grid->addWidget(RentExplain, 2, 1, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BtnEnter);
    buttons->addWidget(BtnEnd);
    grid->addLayout(buttons, 2, 4, 1, 3);
    MemberStanding = label(QStringLiteral("MemberStanding"), {}, group);
    grid->addWidget(MemberStanding, 3, 0, 1, 7);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setColumnStretch(5, 1);
    return group;
}

// dxDBGrid1's columns are set later in openSheet, because its tick column depends on whether the
// sheet is continued; ReturnedGrid has no tick and takes its columns here.
QWidget* TCdRentListFm::buildItems() {
    auto* panel = new QWidget(this);
    dxDBGrid1 = new ui::DataGrid(Q, QStringLiteral("dxDBGrid1"), panel);
    LabelCount = label(QStringLiteral("LabelCount"), QStringLiteral("0"), panel);
    BtnAllCheck = button(QStringLiteral("BtnAllCheck"), QStringLiteral("全选"), panel);
    BtnCancelCheck = button(QStringLiteral("BtnCancelCheck"), QStringLiteral("取消全选"), panel);
    BtnBack = button(QStringLiteral("BtnBack"), QStringLiteral("归还选中碟片"), panel);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("出租清单如下:"), panel));
    top->addStretch(1);
    top->addWidget(new QLabel(QStringLiteral("当前租借未还总部数:"), panel));
    top->addWidget(LabelCount);
    auto* returns = new QHBoxLayout;
    returns->addStretch(1);
    returns->addWidget(BtnAllCheck);
    returns->addWidget(BtnCancelCheck);
    returns->addWidget(BtnBack);
    ReturnedGrid = new ui::DataGrid(QBack, QStringLiteral("ReturnedGrid"), panel);
    ReturnedGrid->setColumns(itemColumns());
    ReturnedGrid->setFixedHeight(70);
    ReturnedCaption_ = new QLabel(QStringLiteral("已归还的碟片:"), panel);
    BtnUndoBack = button(QStringLiteral("BtnUndoBack"), QStringLiteral("撤销归还"), panel);
    auto* undo = new QHBoxLayout;
    undo->addWidget(ReturnedCaption_);
    undo->addStretch(1);
    undo->addWidget(BtnUndoBack);

    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top);
    layout->addWidget(dxDBGrid1, 1);
    layout->addLayout(returns);
    layout->addLayout(undo);
    layout->addWidget(ReturnedGrid);
    return panel;
}

// entryBoxes_ collects the lookup widgets that showControls shows or hides together. The walk-in
// group holds the rent price and billing cycle, and the member group holds the allowance and
// remaining count, whose unit labels Label24 and Label11 are set in onAdd.
QWidget* TCdRentListFm::buildEntry() {
    auto* group = new QGroupBox(QStringLiteral("出租碟片"), this);
    OccurDate = label(QStringLiteral("OccurDate"), {}, group);
    SearchId = namedBox(QStringLiteral("SearchId"), group);
    CdName = namedBox(QStringLiteral("CdName"), group);
    FindAll = button(QStringLiteral("FindAll"), QStringLiteral("显示全部"), group);
    CdType = label(QStringLiteral("CdType"), {}, group);
    BtnAdd = button(QStringLiteral("BtnAdd"), QStringLiteral("新增记录"), group);
    BtnSave = button(QStringLiteral("BtnSave"), QStringLiteral("保存"), group);
    BtnCancel = button(QStringLiteral("BtnCancel"), QStringLiteral("取消"), group);
    BtnDel = button(QStringLiteral("BtnDel"), QStringLiteral("删除"), group);
    RentPrice = namedBox(QStringLiteral("RentPrice"), group, true);
    LabelCycle = label(QStringLiteral("LabelCycle"), {}, group);
    Allow = namedBox(QStringLiteral("Allow"), group, true);
    Label24 = label(QStringLiteral("Label24"), {}, group);
    Remain = namedBox(QStringLiteral("Remain"), group, true);
    Label11 = label(QStringLiteral("Label11"), {}, group);

    auto* numberCaption = new QLabel(QStringLiteral("查找:按影片编号:"), group);
    auto* nameCaption = new QLabel(QStringLiteral("查找:按影片名称:"), group);
    entryBoxes_ = {SearchId, CdName, FindAll, numberCaption, nameCaption};

    auto* walkIn = new QGroupBox(rental::walkInRenter(), group);
    auto* walkInRow = new QHBoxLayout(walkIn);
    walkInRow->addWidget(new QLabel(QStringLiteral("出租价格:"), walkIn));
    walkInRow->addWidget(RentPrice, 1);
    walkInRow->addWidget(LabelCycle);
    auto* member = new QGroupBox(rental::memberRenter(), group);
    auto* memberGrid = new QGridLayout(member);
    memberGrid->addWidget(new QLabel(QStringLiteral("允许观看天数或部数"), member), 0, 0);
    memberGrid->addWidget(Allow, 0, 1);
    memberGrid->addWidget(Label24, 0, 2);
    memberGrid->addWidget(new QLabel(QStringLiteral("当前剩余天数或部数:"), member), 1, 0);
    memberGrid->addWidget(Remain, 1, 1);
    memberGrid->addWidget(Label11, 1, 2);

    auto* grid = new QGridLayout(group);
    grid->addWidget(new QLabel(QStringLiteral("发生日期:"), group), 0, 0);
    grid->addWidget(OccurDate, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("影片类型:"), group), 0, 2);
    grid->addWidget(CdType, 0, 3);
    grid->addWidget(numberCaption, 1, 0);
    grid->addWidget(SearchId, 1, 1);
    grid->addWidget(nameCaption, 1, 2);
    grid->addWidget(CdName, 1, 3);
    grid->addWidget(FindAll, 1, 4);
    grid->addWidget(walkIn, 2, 0, 1, 2);
    grid->addWidget(member, 2, 2, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BtnAdd);
    buttons->addWidget(BtnSave);
    buttons->addWidget(BtnCancel);
    buttons->addWidget(BtnDel);
    grid->addLayout(buttons, 3, 0, 1, 5);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    return group;
}

// Builds the item grid, fills the header from a continued sheet or the shop defaults, opens Q, and
// hands session_ its starting state before showControls first runs.
void TCdRentListFm::openSheet() {
    const bool continued = session_.continued();
    const qint64 sheetId = session_.sheetId();
    // The ticks are the sheet's own until the return: nothing of them is written before it.
    ui::GridColumn tick(QStringLiteral("是否归还"), QStringLiteral("Back"), ui::ColumnKind::Check, {}, !continued);
    // Ticks are keyed by the item's ID, not its row, so they survive a refresh or a reorder of Q;
    // showTicks drops those whose item has left the list.
    tick.isChecked = [this](int row) { return ticks_.contains(itemAt(row)); };
    tick.setChecked = [this](int row, bool checked) {
        const qint64 id = itemAt(row);
        if (checked)
            ticks_.insert(id);
        else
            ticks_.remove(id);
    };
    dxDBGrid1->setColumns(QVector<ui::GridColumn>{tick} + itemColumns());
    dxDBGrid1->setOptions(ui::GridOptions{continued, false, false, false, true});
    // A walk-in renter with no member number is the default; a continued sheet whose record is
    // found replaces it.
    rental::Renter who{rental::walkInRenter(), {}};
    if (continued) {
        if (const auto sheet = rentals_.sheet(sheetId)) {
            who = sheet->renter;
            RentPerson->setEditText(sheet->renter.kind);
            PersonId->setText(sheet->renter.memberId);
            CdPrice->setText(sheet->deposit.toString());
            OtherMortagage->setText(sheet->otherPledge);
            RentExplain->setText(sheet->remark);
        }
        // The member state is read even when the sheet record was not found, in which case it is
        // asked for the default's empty member number.
        const rental::MemberState member = rentals_.member(who.memberId);
        Allow->setText(QString::number(member.allow));
        Remain->setText(QString::number(member.remain));
        if (member.found) showStanding(who.memberId);
    } else {
        CdPrice->setText(rental::ShopSettings().defaultDeposit().toString());
        RentPerson->setCurrentIndex(0);
        RentPerson->setEditText(who.kind);
    }
    HandlePerson->setText(CurrentUserName);
    // The list comes from listedSheet(sheetId), which need not equal sheetId, and holds only rows
    // with Back false.
    Q->reopen(QStringLiteral("Select * from TRentList where Id_RentOperation=") +
              jet::number(rentals_.listedSheet(sheetId)) + QStringLiteral(" and Back=false"));
    // The settled flag is passed as true only for a continued sheet that rentals_ reports as
    // settled.
    session_.open(who, rentals_.openItems(sheetId), Q->recordCount(), continued && rentals_.isSettled(sheetId));
    if (continued) {
        // Only a continued sheet opens QBack; on a new sheet it stays inactive, and
        // followReturnedList then reports no rows.
        QBack->reopen(rental::returnedItemsSql(sheetId));
        session_.returnedListChanged(QBack->recordCount(), QBack->currentRow() >= 0);
    }
    showControls();
    // A settled sheet is opened for its returned discs alone.
    if (session_.settled()) ReturnedGrid->view()->setFocus();
}

void TCdRentListFm::connectHandlers() {
    connectGuarded(RentPerson, &QComboBox::editTextChanged, this, [this](const QString& t) { onRenterChanged(t); });
    connectGuarded(PersonId, &QLineEdit::textChanged, this, [this](const QString& t) { session_.setMemberId(t); });
    connectGuarded(BtnAdd, &QPushButton::clicked, this, [this] { onAdd(); });
    connectGuarded(BtnSave, &QPushButton::clicked, this, [this] { onSave(); });
    connectGuarded(BtnCancel, &QPushButton::clicked, this, [this] { onCancelEntry(); });
    connectGuarded(BtnDel, &QPushButton::clicked, this, [this] { onDelete(); });
    connectGuarded(BtnEnter, &QPushButton::clicked, this, [this] { onEnter(); });
    connectGuarded(BtnEnd, &QPushButton::clicked, this, [this] { onEnd(); });
    connectGuarded(findmember, &QPushButton::clicked, this, [this] { onFindMember(); });
    connectGuarded(BtnAllCheck, &QPushButton::clicked, this, [this] { onTickAll(true); });
    connectGuarded(BtnCancelCheck, &QPushButton::clicked, this, [this] { onTickAll(false); });
    connectGuarded(BtnBack, &QPushButton::clicked, this, [this] { onBack(); });
    connectGuarded(BtnUndoBack, &QPushButton::clicked, this, [this] { onUndoBack(); });
    // Both signals re-evaluate the controls, because undoing a return needs a current row in QBack
    // as well as a non-empty list.
    connectGuarded(QBack, &db::Query::rowsChanged, this, [this] { followReturnedList(); });
    connectGuarded(QBack, &db::Query::currentRowChanged, this, [this] { followReturnedList(); });
    // On a continued sheet F5 returns the ticked discs and F6 ticks them all (a disabled button ignores its key).
    for (auto [key, button] : {std::pair{Qt::Key_F5, BtnBack}, std::pair{Qt::Key_F6, BtnAllCheck}}) {
        // The button is captured by value for each pair. The check of session_.continued() happens
        // at key time, so a shortcut on a new sheet does nothing.
        new QShortcut(QKeySequence(key), this, this, [this, button = button] {
            if (session_.continued()) button->click();
        });
        // The tooltip appends the key's text, for example the button's caption followed by "(F5)".
        button->setToolTip(QStringLiteral("%1 (%2)").arg(button->text(), QKeySequence(key).toString()));
    }
    // Enter in a lookup box is the lookup's alone: it neither moves the focus on nor reaches a button.
    SearchId->installEventFilter(this);
    CdName->installEventFilter(this);
    // A box changed by hand after a lookup no longer names what the lookup found: it must be looked up again.
    connectGuarded(SearchId, &QLineEdit::textEdited, this, [this] { forgetLookup(); });
    connectGuarded(CdName, &QLineEdit::textEdited, this, [this] { forgetLookup(); });
    connectGuarded(FindAll, &QPushButton::clicked, this, [this] { lookupAll(); });
    // Any change to Q's rows or current row recounts the items and refreshes the controls.
    connectGuarded(Q, &db::Query::rowsChanged, this, [this] { followItemList(); });
    connectGuarded(Q, &db::Query::currentRowChanged, this, [this] { followItemList(); });
}

bool TCdRentListFm::eventFilter(QObject* watched, QEvent* event) {
    // Only key presses in the two lookup boxes are handled; every other event goes to QDialog.
    if ((watched == SearchId || watched == CdName) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // guarded wraps the lookup, so a lookup that stops by throwing, as refuseAt does,
            // stops inside this call.
            guarded([this, watched] {
                if (watched == SearchId)
                    lookupByNumber();
                else
                    lookupByName();
            });
            // Returning true consumes the key, so handleEnterKey in keyPressEvent never sees it.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The single place where session_'s control decisions reach the widgets; it must run after any
// call that changes session_, or the buttons show a stale state. It also resets the window height
// and the item count label.
void TCdRentListFm::showControls() {
    const rental::SheetControls c = session_.controls();
    BtnAdd->setEnabled(c.add);
    BtnSave->setEnabled(c.save);
    BtnCancel->setEnabled(c.cancelEntry);
    BtnDel->setEnabled(c.remove);
    for (QWidget* w : entryBoxes_) w->setVisible(c.entryBoxes);
    CdType->setVisible(c.type);
    PersonId->setEnabled(c.memberNumber);
    findmember->setVisible(c.findMemberShown);
    findmember->setEnabled(c.findMemberEnabled);
    BtnAllCheck->setVisible(c.returns);
    BtnCancelCheck->setVisible(c.returns);
    BtnBack->setVisible(c.returns);
    ReturnedCaption_->setVisible(c.undoShown);
    ReturnedGrid->setVisible(c.undoShown);
    BtnUndoBack->setVisible(c.undoShown);
    // The returned discs' list makes the window taller only when it is shown, and it still fits a 720-line screen.
    setFixedSize(760, c.undoShown ? kWithReturnedHeight : kPlainHeight);
    BtnUndoBack->setEnabled(c.undo);
    LabelCount->setText(QString::number(session_.itemCount()));
}

// Used after an entry is saved, cancelled or abandoned.
void TCdRentListFm::endEntry() {
    showControls();
    // The next useful key starts the next item.
    BtnAdd->setFocus();
}

void TCdRentListFm::followItemList() {
    // An inactive query counts as zero rows, so session_ never reads a closed query.
    session_.listChanged(Q->isActive() ? Q->recordCount() : 0);
    showControls();
}

void TCdRentListFm::followReturnedList() {
    // The current row counts only when the query is active and has a row selected, which is what
    // enables the undo button.
    const bool active = QBack->isActive();
    session_.returnedListChanged(active ? QBack->recordCount() : 0, active && QBack->currentRow() >= 0);
    showControls();
}

// ---- who rents

void TCdRentListFm::onRenterChanged(const QString& text) {
    // A member must be checked before an item is entered for him: an entry under way is abandoned.
    if (session_.setRenterKind(text))
        endEntry();
    else
        showControls();
}

// The chooser's result is written whatever it is; PersonId's textChanged connection then passes it
// to session_.setMemberId.
void TCdRentListFm::onFindMember() {
    PersonId->setText(TFindMemberFm::choose(this));
}

// ---- item entry

void TCdRentListFm::onAdd() {
    // The attempt is marked and shown before any check runs, so the controls are already current
    // if checkOverdue or beginEntry stops the action.
    session_.tryEntry();
    showControls();
    // A member is checked for overdue discs first; declining an override throws db::SilentStop and
    // ends onAdd before the entry begins.
    if (session_.renter().isMember()) checkOverdue(session_.renter().memberId);
    // Declared outside the try so the unit labels below can read it; if beginEntry refuses, it
    // keeps its default value.
    rental::MemberState member;
    try {
        member = rentals_.beginEntry(session_.renter());
        if (member.found) showStanding(session_.renter().memberId);
    } catch (const rental::Refused& refused) {
        // "删除" follows the item list again as soon as its row changes.
        session_.refuseEntry(refused.reason());
        showControls();
        // Each refusal reason is paired with its message and with the box that needs correcting,
        // which receives the focus.
        switch (refused.reason()) {
            case rental::Refusal::NoRenter:
                refuse(QStringLiteral("请你输入租借人信息,确定其属于零客户还是会员!"), RentPerson);
            case rental::Refusal::NoMemberNumber:
                refuse(QStringLiteral("请你输入的租借人为会员,请输入其会员ID号!"), PersonId);
            case rental::Refusal::MemberNotFound:
                refuse(QStringLiteral("对不起,未能找到此会员编号,输入有误,请重新输入!"), PersonId);
            default:
                refuse(QStringLiteral("该会员的会费到期,请续费,无法完成出租操作,点击取消退出操作!"));
        }
    }
    // The walk-in panel and the member panel are enabled in turn, depending on the renter kind
    // held by session_.
    if (!session_.renter().isWalkIn()) {
        RentPrice->setEnabled(false);
        LabelCycle->setVisible(false);
        Allow->setEnabled(true);
        Remain->setEnabled(true);
        // byCounts picks the count unit rather than the day unit, matching the captions that speak
        // of days or counts.
        const QString unit = member.byCounts ? QStringLiteral("部") : QStringLiteral("天");
        Label24->setText(unit);
        Label11->setText(unit);
        if (member.found) {
            Allow->setText(QString::number(member.allow));
            Remain->setText(QString::number(member.remain));
        }
    } else {
        RentPrice->setEnabled(true);
        Allow->setEnabled(false);
        Remain->setEnabled(false);
        // The cycle caption wraps the shop's billing cycle between a price-per prefix and a day
        // suffix.
        LabelCycle->setText(QStringLiteral("元每") + rental::ShopSettings().billingCycle() + QStringLiteral("天"));
        LabelCycle->setVisible(true);
    }
    // The entry is dated with db::Clock's today, and OccurDate shows the same date that session_
    // keeps.
    session_.beginEntry(db::Clock::today());
    OccurDate->setText(db::dates::toDateText(session_.entryDate()));
    showControls();
    // The boxes are cleared so that a lookup from the previous item cannot be saved again, and the
    // focus moves to the number box for the next scan.
    SearchId->clear();
    CdName->clear();
    RentPrice->clear();
    CdType->clear();
    SearchId->setFocus();
}

void TCdRentListFm::onSave() {
    // The renter is copied before saving, so the member check after the save uses the renter the
    // item was saved for.
    const rental::Renter who = session_.renter();
    rental::SavedItem saved;
    try {
        // saveItem receives the item session_ builds from its lookup together with the current box
        // texts.
        writing([&] {
            saved = rentals_.saveItem(session_.sheetId(), who, session_.item(SearchId->text(), CdName->text()));
        });
    } catch (const rental::Refused& refused) {
        // The out-of-stock refusals send the focus back to the number box; the last message tells
        // the operator to press Enter after typing a number or name.
        if (refused.reason() == rental::Refusal::TitleOutOfStock)
            refuse(QStringLiteral("对不起,此碟片已无库存,不能进行出租操作!"), SearchId);
        if (refused.reason() == rental::Refusal::VolumeOutOfStock)
            refuse(QStringLiteral("对不起,连续剧的此集已无库存,不能进行出租操作!"), SearchId);
        refuse(
            QStringLiteral("请在查找的碟片编号或名称录入完毕后按回车键,系统会调出该碟片的资料!"
                           "若放弃出租请点击取消键!"));
    }
    // After a successful save, the count comes from the sheet's own total. lentNow_ gathers the
    // items saved in this dialog, which onEnter prints on a continued sheet.
    session_.itemSaved(saved.sheetItems);
    lentNow_.append(saved.itemId);
    Q->refresh();
    // Renting to a member changes the member's remaining allowance, so the listeners are told.
    if (who.isMember()) Q_EMIT memberRemainChanged();
    endEntry();
}

void TCdRentListFm::onCancelEntry() {
    // session_ drops the entry, and endEntry refreshes the controls and puts the focus back on
    // BtnAdd.
    session_.cancelEntry();
    endEntry();
}

void TCdRentListFm::forgetLookup() {
    // The price box is cleared only when session_ actually had a lookup to forget.
    if (session_.forgetLookup()) RentPrice->clear();
}

// ---- disc lookup

void TCdRentListFm::showTitle(const rental::Title& title, bool withNumber, bool withName) {
    // withNumber and withName choose which boxes are overwritten; the type and the price are
    // always shown.
    if (withNumber) SearchId->setText(title.countId);
    if (withName) CdName->setText(title.name);
    CdType->setText(title.types);
    RentPrice->setText(title.rentPrice.toString());
}

void TCdRentListFm::foundTitle(const rental::Title& title, bool withName, const QString& typedName) {
    // typedName lets lookupByName recognise a repeated Enter on the text the operator typed, even
    // though the item takes the title's own name.
    session_.found(title.countId, title.name, title.rentPrice.toString(), typedName);
    showTitle(title, true, withName);
}

void TCdRentListFm::holdVolume(const QString& number, const QString& name, const rental::Title& series) {
    // Only one volume can be the item: choosing another lets the first go.
    session_.holdVolume(number, name, series.rentPrice.toString());
    SearchId->setText(number);
    CdName->setText(name);
    showTitle(series, false, false);
}

void TCdRentListFm::lookupDone() {
    // The next useful key saves the item; the Enter that looked it up stays the lookup's.
    if (session_.lookup()) BtnSave->setFocus();
}

// An Enter in the number box either repeats a finished lookup, refuses a number with no match,
// takes a single title, asks for a volume of a series, or lists several matches.
void TCdRentListFm::lookupByNumber() {
    const QString text = SearchId->text();
    // Nothing happens without text or without an entry under way, so an Enter before BtnAdd is
    // ignored.
    if (text.isEmpty() || !session_.entering()) return;
    // The box still names what was found: a second Enter does nothing more.
    if (session_.lookup() && text == session_.lookup()->number) return lookupDone();
    const rental::Matches matches = rental::DiscLookup().byNumber(text);
    // refuseAt throws, so the lines below run only with one match or more.
    if (matches.count == 0) refuseAt(QStringLiteral("对不起,没有找到你所输入影片编号的记录,请重新输入!"), SearchId);
    if (matches.count == 1) {
        const rental::Title& title = matches.first;
        if (!title.series) {
            // A single title with no stock left is refused; for example, a title with stock 0
            // stops here and keeps the number selected.
            if (title.stock <= 0)
                refuseAt(QStringLiteral("对不起,你所输入影片编号的记录所有库存已全部出租!"), SearchId);
            foundTitle(title, true);
            return lookupDone();
        }
        QString number, name;
        // SelectSeriesVolume returns 1 when a volume was chosen; any other result leaves the
        // current lookup as it was, yet the focus still moves on.
        if (SelectSeriesVolume(text, {}, TServalRecordRentFm::Mode::Choose, this, &number, &name,
                               session_.heldVolume()) == 1)
            holdVolume(number, name, title);
        return lookupDone();
    }
    // With several matches, the choice list appears; cancelling it clears both boxes and the
    // lookup.
    takeChoiceOrClear(SelectDisc(text, {}, this, session_.heldVolume()));
}

void TCdRentListFm::lookupByName() {
    const QString text = CdName->text();
    if (text.isEmpty() || !session_.entering()) return;
    // A repeat is recognised by either the found title's name or the text typed for it.
    if (const auto& found = session_.lookup(); found && (text == found->name || text == found->typedName))
        return lookupDone();
    const rental::Matches matches = rental::DiscLookup().byName(text);
    if (matches.count == 0) refuseAt(QStringLiteral("对不起,没有找到你所输入影片名称的记录,请重新输入!"), CdName);
    if (matches.count == 1) {
        const rental::Title& title = matches.first;
        if (!title.series) {
            if (title.stock <= 0)
                refuseAt(QStringLiteral("对不起,你所输入影片名称的记录的所有库存已全部出租!"), CdName);
            // The box keeps what was typed; the item takes the title's own name.
            foundTitle(title, false, text);
            return lookupDone();
        }
        QString number, name;
        if (SelectSeriesVolume({}, text, TServalRecordRentFm::Mode::Choose, this, &number, &name,
                               session_.heldVolume()) == 1)
            holdVolume(number, name, title);
        return lookupDone();
    }
    // Cancelled after a name lookup, the boxes keep what was typed; the focus stays.
    takeChoice(SelectDisc({}, text, this, session_.heldVolume()));
    lookupDone();
}

void TCdRentListFm::lookupAll() {
    // Lists every disc, with no number or name to filter by.
    takeChoiceOrClear(SelectDisc({}, {}, this, session_.heldVolume()));
}

void TCdRentListFm::refuseAt(const QString& text, QLineEdit* box) {
    // The next scan replaces what was typed.
    MyMessageBox(mkNotice, text);
    box->setFocus();
    box->selectAll();
    // Throwing ends the whole action that called this, so none of the caller's later lines run
    // after the message.
    throw db::SilentStop();
}

void TCdRentListFm::takeChoice(const DiscChoice& choice) {
    // A positive result is a title id read again through DiscLookup; if that read finds nothing,
    // or the result is negative, nothing changes.
    if (choice.result == 0) {  // a series volume chosen in the volume list
        holdVolume(choice.volumeNumber, choice.volumeName, choice.series);
    } else if (choice.result > 0) {
        if (const auto title = rental::DiscLookup().byId(choice.result)) foundTitle(*title, true);
    }
}

void TCdRentListFm::takeChoiceOrClear(const DiscChoice& choice) {
    // -1 is a cancelled choice: both boxes and the lookup are cleared, and the focus stays where
    // it was.
    if (choice.result == -1) {
        SearchId->clear();
        CdName->clear();
        forgetLookup();
        return;
    }
    takeChoice(choice);
    BtnSave->setFocus();
}

// ---- the item list

qint64 TCdRentListFm::itemAt(int row) const {
    // Reads the ID column of the given row of Q; the tick column and tickedItems depend on it.
    return Q->cell(row, Q->columnIndex(QStringLiteral("ID"))).toLongLong();
}

QVector<qint64> TCdRentListFm::tickedItems() const {
    // The ids come out in Q's row order, and only for ticks whose item is still listed, so a stale
    // tick is never returned.
    QVector<qint64> ids;
    if (!Q->isActive()) return ids;
    for (int row = 0; row < Q->recordCount(); ++row)
        if (ticks_.contains(itemAt(row))) ids << itemAt(row);
    return ids;
}

void TCdRentListFm::showTicks() {
    // Ticks of items no longer listed (returned or deleted) are gone.
    QSet<qint64> listed;
    // For example, with ticks {5, 8} and listed items {5, 9}, only 5 stays ticked.
    for (int row = 0; row < Q->recordCount(); ++row) listed.insert(itemAt(row));
    ticks_.intersect(listed);
    // checksChanged makes the grid redraw its tick column from ticks_.
    dxDBGrid1->model()->checksChanged();
}

// Runs a write rule: a refusal passes through untouched, and any other error reloads the list and
// its ticks before it is thrown again.
void TCdRentListFm::writing(const std::function<void()>& rule) {
    try {
        rule();
    } catch (const rental::Refused&) {
        throw;  // a refusal wrote nothing and the list is as it was
    } catch (...) {
        reloadAfterFailure();
        throw;
    }
}

// noexcept, and every error is swallowed, because it runs while another exception is already being
// rethrown.
void TCdRentListFm::reloadAfterFailure() noexcept {
    // The action's own error is the one the operator sees: a list that cannot be read again either stays as it was
    // and is not reported a second time.
    ui::rereadQuietly(Q);
    try {
        showTicks();
        followItemList();
    } catch (...) {
    }
}

// Asks for confirmation, and on a continued sheet with one item left, whether the sheet should go
// too, before anything is written; it then deletes, refreshes and may close the dialog.
void TCdRentListFm::onDelete() {
    if (Q->isEmpty()) return;
    if (!MyMessageBox(mkConfirm, QStringLiteral("注意:此操作会删除该光盘出租记录,是否继续?"), DefaultButton::Cancel))
        return;
    // The deleted item is Q's current row.
    const qint64 item = Q->field(QStringLiteral("ID")).asInteger();
    // Every question comes before anything is written: the item and, when the answer says so, its emptied sheet go
    // together.
    bool dropSheet = false;
    // The second question is asked only when the continued sheet has exactly one item, and the
    // answer decides dropSheet.
    if (session_.continued() && rentals_.sheetItems(session_.sheetId()) == 1)
        dropSheet = MyMessageBox(mkConfirm,
                                 QStringLiteral("此笔业务中只有这一项出租记录,将它删除后,若不再新增其它出租"
                                                "记录请点击确定,若要继续出租请点击取消."),
                                 DefaultButton::Cancel);
    rental::DeleteResult result;
    writing([&] { result = rentals_.deleteItem(item, session_.sheetId(), session_.renter(), {}, dropSheet); });
    // The tick is removed at once, although showTicks would also drop it once the item leaves the
    // list.
    ticks_.remove(item);
    Q->refresh();
    showTicks();
    // The deletion stands even when rentals_ could not give the stock back; the operator is only
    // told.
    if (!result.stockRestored)
        MyMessageBox(mkNotice, QStringLiteral("对不起你的库被更改过,失去关联性,删除后库存不能恢复!"));
    Q_EMIT memberRemainChanged();
    session_.setItemCount(Q->recordCount());
    showControls();
    // When the deletion leaves the sheet settled, or the sheet was dropped, the dialog closes;
    // only the dropped case also reports the new count of discs out.
    if (result.after == rental::AfterDelete::SheetSettled) {
        Q_EMIT deskListsChanged();
        closeSheet();
    } else if (result.sheetDropped) {
        closeSheet();
        Q_EMIT deskListsChanged();
        Q_EMIT deskNotBackCountChanged(rentals_.itemsOut());
    }
}

void TCdRentListFm::onTickAll(bool back) {
    if (back) {
        // Every listed item is ticked by its id, or every tick is cleared; showTicks then redraws
        // the column.
        for (int row = 0; row < Q->recordCount(); ++row) ticks_.insert(itemAt(row));
    } else {
        ticks_.clear();
    }
    showTicks();
}

// ---- returns

void TCdRentListFm::onBack() {
    // The dialog closes only when the return settles the sheet; a partial or cancelled return
    // keeps it open.
    if (returnTicked() == ReturnOutcome::Settled) closeSheet();
}

// Plans the return of the ticked items, settles money for a walk-in renter, writes the return,
// refreshes both lists and gives a slip; the outcome tells the caller whether the sheet was
// settled.
TCdRentListFm::ReturnOutcome TCdRentListFm::returnTicked() {
    rental::ReturnPlan plan;
    try {
        // planReturn refuses when nothing usable is ticked, and that refusal is shown as kNoTick.
        plan = rentals_.planReturn(session_.sheetId(), tickedItems());
    } catch (const rental::Refused&) {
        refuse(kNoTick);
    }
    rental::Settlement settlement;
    // Only a walk-in renter settles money; a member's return goes on with an empty settlement.
    if (plan.walkIn) {
        // Closing the settlement without settling calls the return off; nothing of it was written.
        if (plan.final) {
            // The final return of a sheet settles in full against the deposit; an empty answer
            // means the operator closed the settlement.
            const std::optional<db::Money> received = SettleAll(plan.due, plan.deposit, this);
            if (!received) return ReturnOutcome::Cancelled;
            settlement.received = *received;
        } else {
            const std::optional<rental::Settlement> part = SettlePart(plan.due, plan.deposit, this);
            if (!part) return ReturnOutcome::Cancelled;
            settlement = *part;
        }
    }
    rental::ReturnResult result;
    // The slip facts are taken from the plan before the write, so they describe the items being
    // returned.
    const std::optional<rental::ReturnSlipFacts> slipFacts = rental::noteReturn(plan);
    // On a failure the ticks stay as they were: the operator may try again.
    writing([&] { result = rentals_.applyReturn(plan, settlement); });
    // A partial walk-in return paid from the deposit leaves less deposit, and the box shows the
    // amount rentals_ reports.
    if (plan.walkIn && !plan.final && settlement.fromDeposit) CdPrice->setText(result.deposit.toString());
    Q->refresh();
    QBack->refresh();
    showTicks();
    // The count is read again after the refresh, because the returned items have left Q.
    session_.setItemCount(Q->recordCount());
    showControls();
    if (result.settled) {
        Q_EMIT deskListsChanged();
        Q_EMIT deskRecordCountChanged();
    }
    // The count of discs out changes with every return, settled or not.
    Q_EMIT deskNotBackCountChanged(rentals_.itemsOut());
    // The settlement took the focus: the keys go on in the list of discs still out.
    if (!result.settled) focusItemList();
    // The slip comes last, after the lists and signals already show the return.
    rental::giveReturnSlip(this, slipFacts, settlement);
    return result.settled ? ReturnOutcome::Settled : ReturnOutcome::Returned;
}

void TCdRentListFm::refuseUndo(rental::Refusal reason, qint64 itemId) {
    // The last return record, when there is one, supplies the date or the person named in the
    // message; without it, an empty text is used.
    const std::optional<rental::ReturnRecord> record = rentals_.lastReturn(itemId);
    switch (reason) {
        case rental::Refusal::ReturnedEarlier:
            refuse(QStringLiteral("对不起,此碟片是%1归还的,只能撤销当天的归还!")
                       .arg(record ? db::dates::toDateText(record->returnedAt.date()) : QString()));
        case rental::Refusal::ReturnedByOther:
            refuse(QStringLiteral("对不起,此碟片由%1归还,只有归还人本人或超级用户才能撤销这次归还!")
                       .arg(record ? record->returnedBy : QString()));
        case rental::Refusal::LentAgain:
            refuse(QStringLiteral("对不起,此碟片归还后已再次出租,不在店中,不能撤销归还!"));
        default:
            refuse(QStringLiteral("对不起,此碟片没有可以撤销的归还记录!"));
    }
}

void TCdRentListFm::onUndoBack() {
    // The guard repeats the undo button's condition, so a call made while the button is disabled,
    // or with an empty list, does nothing.
    if (!session_.controls().undo || QBack->isEmpty()) return;
    // The item to undo is QBack's current row.
    const qint64 item = QBack->field(QStringLiteral("ID")).asInteger();
    const rental::Actor actor{CurrentUserName, CurrentAuthority};
    rental::ReturnRecord record;
    try {
        // checkUndo refuses with a reason, which refuseUndo turns into a message; the record it
        // returns names the disc in the confirmation.
        record = rentals_.checkUndo(item, actor);
    } catch (const rental::Refused& refused) {
        refuseUndo(refused.reason(), item);
    }
    if (!MyMessageBox(
            mkConfirm,
            QStringLiteral("是否撤销碟片%1《%2》的归还?撤销后该碟片重新算作未归还。").arg(record.number, record.name),
            DefaultButton::Cancel))
        return;
    try {
        // The undo can still be refused here if the state changed after the check, and the same
        // messages are used.
        writing([&] { rentals_.undoReturn(item, actor); });
    } catch (const rental::Refused& refused) {
        refuseUndo(refused.reason(), item);
    }
    // The deposit is read back from the sheet, since undoing a return can change it.
    if (const auto sheet = rentals_.sheet(session_.sheetId())) CdPrice->setText(sheet->deposit.toString());
    session_.reopened();
    Q->refresh();
    QBack->refresh();
    showTicks();
    session_.setItemCount(Q->recordCount());
    // QBack changed, and the undo button depends on its rows and current row, so the controls are
    // re-evaluated.
    followReturnedList();
    Q_EMIT deskListsChanged();
    Q_EMIT deskRecordCountChanged();
    Q_EMIT deskNotBackCountChanged(rentals_.itemsOut());
    focusItemList();
}

void TCdRentListFm::focusItemList() {
    // The window is activated first, because a settlement or message dialog may have held the
    // focus.
    activateWindow();
    dxDBGrid1->view()->setFocus(Qt::OtherFocusReason);
}

// ---- the sheet

void TCdRentListFm::onEnter() {
    // A settled sheet was opened only to undo a return: there is nothing of it to confirm.
    if (session_.settled()) return closeSheet();
    // Ticked items are offered for return first. Declining clears the ticks and goes on to confirm
    // the sheet without returning anything.
    if (!tickedItems().isEmpty()) {
        if (MyMessageBox(mkConfirm, QStringLiteral("出租清单中有您选中的记录,现在是否归还!"))) {
            // A return called off in its settlement leaves the sheet open as it was.
            if (returnTicked() != ReturnOutcome::Cancelled) closeSheet();
            return;
        }
        ticks_.clear();
        showTicks();
    }
    db::Money deposit;
    // A negative deposit is refused. An empty box is accepted and leaves deposit at its default
    // value; text that does not parse is refused.
    if (rental::isNegativeAmount(CdPrice->text())) refuse(kNegativeDeposit, CdPrice);
    if (!CdPrice->text().trimmed().isEmpty() && !db::Money::tryParse(CdPrice->text().trimmed(), &deposit))
        refuse(kBadDeposit, CdPrice);
    // The header takes the item count as text, next to the current user, the renter and the
    // deposit.
    const rental::SheetHeader header{
        CurrentUserName,        session_.renter(),   deposit,
        OtherMortagage->text(), RentExplain->text(), QString::number(session_.itemCount())};
    if (session_.continued()) {
        // A sheet whose items were all deleted keeps none: it is dropped when the dialog closes.
        if (rentals_.sheetItems(session_.sheetId()) == 0) refuse(kNoItems);
        writing([&] { rentals_.confirmSheet(session_.sheetId(), header); });
        // A continued sheet's slip lists only the items lent in this dialog; with none, no slip is
        // given.
        if (!lentNow_.isEmpty()) rental::giveLendingSlip(this, session_.sheetId(), lentNow_);
    } else {
        // A new sheet needs at least one item, and a refusal from confirmNewSheet is shown with
        // the same message.
        if (session_.itemCount() == 0) refuse(kNoItems);
        qint64 newSheet = 0;
        try {
            writing([&] { newSheet = rentals_.confirmNewSheet(header); });
        } catch (const rental::Refused&) {
            refuse(kNoItems);
        }
        // A new sheet's slip is given an empty id list.
        rental::giveLendingSlip(this, newSheet, {});
    }
    Q_EMIT deskListsChanged();
    Q_EMIT deskRecordCountChanged();
    Q_EMIT deskNotBackCountChanged(rentals_.itemsOut());
    closeSheet();
}

void TCdRentListFm::onEnd() {
    // An edit in progress on Q is cancelled before the list is checked.
    if (Q->isEditing()) Q->cancel();
    // Closing with items listed needs a confirmation whose default answer is Cancel; declining
    // keeps the dialog open.
    if (!Q->isEmpty() &&
        !MyMessageBox(mkConfirm, QStringLiteral("是否确定取消,此操作会删除你已录入了的子记录!"), DefaultButton::Cancel))
        return;
    const rental::Renter who = session_.renter();
    // The held volume and the ticks were never written: they go with the dialog.
    session_.forgetLookup();
    ticks_.clear();
    bool dropped = false;
    // rentals_.closeSheet reports whether the sheet was dropped, which decides the desk list
    // signal.
    writing([&] { dropped = rentals_.closeSheet(session_.sheetId()); });
    // Only a new sheet for a member signals a change to the member's remaining allowance.
    if (!session_.continued() && who.isMember()) Q_EMIT memberRemainChanged();
    if (dropped) Q_EMIT deskListsChanged();
    Q_EMIT deskNotBackCountChanged(rentals_.itemsOut());
    closeSheet();
}

void TCdRentListFm::reject() {
    // closing_ tells the closeSheet path apart from Escape and the close button; those run onEnd,
    // which calls closeSheet only when it completes.
    if (closing_) {
        QDialog::reject();
        return;
    }
    guarded([this] { onEnd(); });
}

void TCdRentListFm::closeSheet() {
    // closing_ is set before reject, because reject checks it to close rather than run onEnd
    // again.
    closing_ = true;
    QDialog::reject();
}

void TCdRentListFm::keyPressEvent(QKeyEvent* event) {
    // Escape is sent to reject directly, so it follows the same path as the close button.
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    // handleEnterKey is given every button of the dialog, so Enter on any of them is handled
    // there.
    if (handleEnterKey(this, event,
                       {BtnEnter, BtnEnd, findmember, BtnAllCheck, BtnCancelCheck, BtnBack, BtnUndoBack, FindAll,
                        BtnAdd, BtnSave, BtnCancel, BtnDel}))
        return;
    QDialog::keyPressEvent(event);
}

// Used to prepare the dialog with an item already marked for return; the focus on BtnBack leaves
// the return one key away.
void TCdRentListFm::tickForReturn(qint64 itemId) {
    ticks_.insert(itemId);
    showTicks();
    BtnBack->setFocus();
}

void TCdRentListFm::enterScannedTitle(const rental::Title& title) {
    // onAdd starts the entry first; if it stops by throwing, the title is never taken.
    onAdd();
    // Follows lookupByNumber's single-match path with a title that is already known, so no search
    // is made.
    if (!title.series) {
        if (title.stock <= 0) refuseAt(QStringLiteral("对不起,你所输入影片编号的记录所有库存已全部出租!"), SearchId);
        foundTitle(title, true);
        return lookupDone();
    }
    SearchId->setText(title.countId);
    QString number, name;
    if (SelectSeriesVolume(title.countId, {}, TServalRecordRentFm::Mode::Choose, this, &number, &name,
                           session_.heldVolume()) == 1)
        holdVolume(number, name, title);
    lookupDone();
}

// Setting the renter kind and the number fires the same handlers as typing them, and the overdue
// check runs at once instead of waiting for BtnAdd.
void TCdRentListFm::enterMember(const QString& number) {
    RentPerson->setEditText(rental::memberRenter());
    PersonId->setText(number);
    BtnAdd->setFocus();
    checkOverdue(number);
}

void TCdRentListFm::checkOverdue(const QString& memberId) {
    // A member is checked once per session: an empty number or a member already cleared skips the
    // check.
    if (memberId.isEmpty() || session_.overdueCleared(memberId)) return;
    const QVector<rental::OverdueDisc> overdue = rentals_.overdueDiscs(memberId);
    // The step comes from the shop's overdue policy, the overdue discs and the current user's
    // authority.
    switch (rental::overdueStep(rental::ShopSettings().overduePolicy(), overdue, CurrentAuthority)) {
        case rental::OverdueStep::GoOn:
            break;
        case rental::OverdueStep::Notice:
            MyMessageBox(mkNotice, rental::overdueNotice(memberId, overdue, false));
            break;
        case rental::OverdueStep::Refuse:
            refuse(rental::overdueNotice(memberId, overdue, true));
        case rental::OverdueStep::AskOverride:
            // An override needs both the notice and a confirmation; declining throws
            // db::SilentStop, and accepting records the override before going on.
            MyMessageBox(mkNotice, rental::overdueNotice(memberId, overdue, true));
            if (!MyMessageBox(mkConfirm, QStringLiteral("是否仍然出租给会员%1?").arg(memberId), DefaultButton::Cancel))
                throw db::SilentStop();
            rentals_.recordOverdueOverride(memberId, overdue);
            break;
    }
    // Reached only when renting may go on, so the member is not asked about again in this dialog.
    session_.clearOverdue(memberId);
}

void TCdRentListFm::showStanding(const QString& memberId) {
    // The standing text follows the member's number in the header's bottom row.
    MemberStanding->setText(QStringLiteral("会员%1:").arg(memberId) +
                            rental::standingText(rentals_.standing(memberId)));
}

void OpenRentSheet(qint64 sheetId, QWidget* parent, const std::function<void(TCdRentListFm*)>& prepare) {
    // The id is recorded before the dialog is built, so it is already set while the sheet is
    // opened.
    CurrentRentOperationId = sheetId;
    TCdRentListFm sheet(sheetId, parent);
    // prepare runs after the constructor has loaded the sheet and connected the handlers, and
    // before the modal loop, so calls such as enterMember or tickForReturn act on a ready dialog.
    if (prepare) prepare(&sheet);
    execModal(&sheet);
}
