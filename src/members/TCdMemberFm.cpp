/*
 * A widget with two tabs edits members (list Q2, grid dxDBGrid1) and schemes (list Q, grid
 * GridMain), each tab with boxes bound to the current row and a row of buttons. Which controls are
 * enabled and which figures stand beside the member boxes are held in state_, a MemberViewState
 * fed by the lists' stateChanged and dataChanged signals and by each button handler; showState
 * then copies state_ onto the widgets. Saves go through the lists: each list's check hook runs the
 * Membership rules before the post, and Q2's before-post hook writes the figures and payment rows
 * that go with the member. Handlers are connected through connectGuarded, and the constructor's
 * and first show's reads run inside guarded.
 */
#include "members/TCdMemberFm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "common/Controls.h"
#include "common/Guard.h"
#include "common/Modal.h"
#include "common/MyMessageBox.h"
#include "db/Clock.h"
#include "db/Errors.h"
#include "members/MemberCommon.h"
#include "members/Membership.h"
#include "members/TMemberKponTollFm.h"
#include "ui/EnterKey.h"
#include "ui/ViewData.h"

using db::Query;

namespace {

// Tab indices follow the order of addTab in the constructor: member panel first, scheme panel
// second.
constexpr int kMemberTab = 0;
constexpr int kSystemTab = 1;

QPushButton* makeButton(const char* name, const char* caption, QWidget* parent) {
    return namedButton(QString::fromUtf8(name), QString::fromUtf8(caption), parent);
}

// Shows a figure as text; no field is bound to it.
QLabel* makeValueLabel(const char* name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromUtf8(name));
    label->setFrameShape(QFrame::StyledPanel);
    label->setMinimumWidth(110);
    return label;
}

// The caption goes in the even column and the input beside it, so grid column c uses layout
// columns 2c and 2c+1.
void addRow(QGridLayout* grid, int row, int column, const char* caption, QWidget* input) {
    auto* label = new QLabel(QString::fromUtf8(caption), input->parentWidget());
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setBuddy(input);
    grid->addWidget(label, row, column * 2);
    grid->addWidget(input, row, column * 2 + 1);
}

// None shows as an empty label rather than as 0.
QString numberText(const std::optional<qint64>& value) {
    return value ? QString::number(*value) : QString();
}

members::ListState listState(const Query* list) {
    // The final return covers any state outside the four cases.
    switch (list->state()) {
        case Query::Inactive:
            return members::ListState::Closed;
        case Query::Browse:
            return members::ListState::Browse;
        case Query::Edit:
            return members::ListState::Edit;
        case Query::Insert:
            return members::ListState::Insert;
    }
    return members::ListState::Closed;
}

// A number field as the panel shows it: none when empty.
std::optional<qint64> shownNumber(Query* list, const char* name) {
    // Both an empty list and a null field give none, so a row with unset figures shows blank
    // labels.
    if (list->isEmpty() || list->field(QString::fromUtf8(name)).isNull()) return std::nullopt;
    return list->field(QString::fromUtf8(name)).asInteger();
}

}  // namespace

TCdMemberFm::TCdMemberFm(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TCdMemberFm"));
    setWindowTitle(QStringLiteral("会员资料及制度管理"));

    Q = new Query(this, QStringLiteral("Q"));
    Q2 = new Query(this, QStringLiteral("Q2"));
    Qtype = new Query(this, QStringLiteral("Qtype"));

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    TabMember = buildMemberPanel();
    TabSystem = buildSystemPanel();
    PageControl->addTab(TabMember, QStringLiteral("会员资料管理"));
    PageControl->addTab(TabSystem, QStringLiteral("会员制度管理"));
    // This runs before connectHandlers, so switching to the scheme tab here does not fill the
    // member scheme list; onTabChanged fills it when the operator opens the member tab.
    PageControl->setCurrentIndex(kSystemTab);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PageControl);

    // Connected before the lists open, so the reopens below already reach state_.
    connectHandlers();

    guarded([this] {
        Q->reopen(QStringLiteral("select * from TMemberSystem"));
        Q2->reopen(QStringLiteral("select * from TMemberResource"));
    });
    // Called after the reopens, so created() is the last thing state_ hears before the first
    // showState.
    state_.created();
    showState();
}

QWidget* TCdMemberFm::buildMemberPanel() {
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("TabMember"));

    dxDBGrid1 = new ui::DataGrid(Q2, QStringLiteral("dxDBGrid1"), panel);
    dxDBGrid1->setColumns({
        ui::GridColumn(QStringLiteral("会员编号"), QStringLiteral("PersonId"), ui::ColumnKind::Text),
        ui::GridColumn(QStringLiteral("会员名称"), QStringLiteral("MemberName"), ui::ColumnKind::Text),
        ui::GridColumn(QStringLiteral("最新续费日期"), QStringLiteral("OpenAccountDate"), ui::ColumnKind::Date),
        ui::GridColumn(QStringLiteral("所属制度类型"), QStringLiteral("AttributeType"), ui::ColumnKind::Text),
        ui::GridColumn(QStringLiteral("允许天数或部数"), QStringLiteral("AllowDaysOrCounts"), ui::ColumnKind::Number),
        ui::GridColumn(QStringLiteral("剩余天数或部数"), QStringLiteral("RemainDaysOrCounts"), ui::ColumnKind::Number),
    });
    // Set for the scheme grid with the same five flags.
    dxDBGrid1->setOptions(ui::GridOptions{true, true, true, true, true});

    auto* edit = new QFrame(panel);
    edit->setObjectName(QStringLiteral("PanelMemberEdit"));
    edit->setFrameShape(QFrame::StyledPanel);
    MemberName = new ui::DbEdit(QStringLiteral("MemberName"), edit);
    MemberName->bind(Q2, QStringLiteral("MemberName"));
    dxDBEdit1 = new ui::DbEdit(QStringLiteral("dxDBEdit1"), edit);
    dxDBEdit1->bind(Q2, QStringLiteral("PersonId"));
    SystemType = new ui::DbPickList(QStringLiteral("SystemType"), edit);
    SystemType->setMinimumWidth(140);
    SystemType->bind(Q2, QStringLiteral("AttributeType"));
    OpenDate = makeValueLabel("OpenDate", edit);
    AllowCounts = makeValueLabel("AllowCounts", edit);
    RemainCounts = makeValueLabel("RemainCounts", edit);
    // The figures are shown, never typed: the panel computes them.
    AllowCounts->setEnabled(false);
    RemainCounts->setEnabled(false);

    auto* boxes = new QGridLayout;
    addRow(boxes, 0, 0, "会员姓名:", MemberName);
    addRow(boxes, 0, 1, "会员编号:", dxDBEdit1);
    addRow(boxes, 0, 2, "所属制度类型:", SystemType);
    addRow(boxes, 1, 0, "最新续费日期:", OpenDate);
    addRow(boxes, 1, 1, "允许部数或天数:", AllowCounts);
    addRow(boxes, 1, 2, "剩余部数或天数:", RemainCounts);
    // Columns 1, 3 and 5 hold the inputs, so only the inputs widen with the window.
    for (int column : {1, 3, 5}) boxes->setColumnStretch(column, 1);

    BtnAddMember = makeButton("BtnAddMember", "新增会员", edit);
    BtnAddMember->setDefault(true);
    MemberkponToll = makeButton("MemberkponToll", "会员续费", edit);
    BtnSaveMember = makeButton("BtnSaveMember", "保存", edit);
    BtnCancelMember = makeButton("BtnCancelMember", "取消", edit);
    EpButton2 = makeButton("EpButton2", "删除", edit);
    LabStatus = new QLabel(edit);
    LabStatus->setObjectName(QStringLiteral("LabStatus"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(LabStatus);
    buttons->addStretch(1);
    for (QPushButton* b : {BtnAddMember, MemberkponToll, BtnSaveMember, BtnCancelMember, EpButton2})
        buttons->addWidget(b);

    auto* editLayout = new QVBoxLayout(edit);
    editLayout->addLayout(boxes);
    editLayout->addLayout(buttons);

    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(dxDBGrid1, 1);
    layout->addWidget(edit);
    return panel;
}

QWidget* TCdMemberFm::buildSystemPanel() {
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("TabSystem"));

    GridMain = new ui::DataGrid(Q, QStringLiteral("GridMain"), panel);
    GridMain->setColumns({
        ui::GridColumn(QStringLiteral("制度名称"), QStringLiteral("SystemName"), ui::ColumnKind::Text),
        ui::GridColumn(QStringLiteral("制度类型(按天数或部数)"), QStringLiteral("SystemType"), ui::ColumnKind::PickList,
                       {members::dayScheme(), members::countScheme()}),
        ui::GridColumn(QStringLiteral("需交纳会费金额"), QStringLiteral("PayCash"), ui::ColumnKind::Currency),
        ui::GridColumn(QStringLiteral("允许的天数或部数"), QStringLiteral("RewardDaysOrCounts"),
                       ui::ColumnKind::Number),
    });
    GridMain->setOptions(ui::GridOptions{true, true, true, true, true});

    auto* edit = new QFrame(panel);
    edit->setObjectName(QStringLiteral("PanelSystemEdit"));
    edit->setFrameShape(QFrame::StyledPanel);
    auto* note = new QLabel(QStringLiteral("[会员制度资料不能进行修改,因此数据与会员资料相关联,如需修改,只能进行删除,"
                                           "将会员资料中属于该制度的所有记录也删除后再进行新增]"),
                            edit);
    note->setObjectName(QStringLiteral("LabNote"));
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("color: #a02020"));

    SystemName = new ui::DbEdit(QStringLiteral("SystemName"), edit);
    SystemName->bind(Q, QStringLiteral("SystemName"));
    SystemTypes = new ui::DbPickList(QStringLiteral("SystemTypes"), edit);
    // A scheme can only be of the day type or the count type; the grid column offers the same two
    // choices.
    SystemTypes->setChoices({members::dayScheme(), members::countScheme()});
    SystemTypes->bind(Q, QStringLiteral("SystemType"));
    CdSystemPrice = new ui::DbMoneyEdit(QStringLiteral("CdSystemPrice"), edit);
    CdSystemPrice->bind(Q, QStringLiteral("PayCash"));
    CdRewardDays = new ui::DbSpinEdit(QStringLiteral("CdRewardDays"), edit);
    CdRewardDays->bind(Q, QStringLiteral("RewardDaysOrCounts"));

    auto* boxes = new QGridLayout;
    addRow(boxes, 0, 0, "制度名称:", SystemName);
    addRow(boxes, 0, 1, "制度类型:", SystemTypes);
    addRow(boxes, 1, 0, "交纳会费金额:", CdSystemPrice);
    addRow(boxes, 1, 1, "优惠天数或部数:", CdRewardDays);
    boxes->setColumnStretch(1, 1);
    boxes->setColumnStretch(3, 1);

    AddSystemBtn = makeButton("AddSystemBtn", "新增会员制度", edit);
    AddSystemBtn->setDefault(true);
    SaveSystemBtn = makeButton("SaveSystemBtn", "保存", edit);
    CancleSystemBtn = makeButton("CancleSystemBtn", "取消", edit);
    RzBitBtn4 = makeButton("RzBitBtn4", "删除", edit);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {AddSystemBtn, SaveSystemBtn, CancleSystemBtn, RzBitBtn4}) buttons->addWidget(b);

    auto* editLayout = new QVBoxLayout(edit);
    editLayout->addWidget(note);
    editLayout->addLayout(boxes);
    editLayout->addLayout(buttons);

    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(GridMain, 1);
    layout->addWidget(edit);
    return panel;
}

void TCdMemberFm::connectHandlers() {
    connectGuarded(Q, &Query::stateChanged, this, [this] {
        // Every list signal ends in showState, so the widgets follow state_ after each change.
        state_.schemeListState(listState(Q), Q->recordCount());
        showState();
    });
    connectGuarded(Q, &Query::dataChanged, this, [this] {
        state_.schemeListData(Q->recordCount());
        showState();
    });
    connectGuarded(Q2, &Query::stateChanged, this, [this] {
        state_.memberListState(listState(Q2), Q2->recordCount());
        // On a return to browsing, the figures come from the current row and replace those of an
        // entry just ended.
        if (Q2->state() == Query::Browse) state_.showMember(currentMember());
        showState();
    });
    connectGuarded(Q2, &Query::dataChanged, this, [this] {
        state_.memberListData(listState(Q2), Q2->recordCount());
        showState();
    });
    // Moving through the list shows each member's figures; a row being entered keeps what was shown.
    connectGuarded(Q2, &Query::currentRowChanged, this, [this] {
        if (Q2->state() == Query::Browse) showCurrentMember();
    });

    // The checks may show a notice or ask: they run before the save's transaction opens.
    Q->setCheck([this] { checkSystem(); });
    Q2->setCheck([this] { refuseMember(typedMember()); });
    // Runs after Q2's check has passed; the rows Membership writes here share the post's action
    // with the member row.
    Q2->setBeforePost([this] { writeWithMember(); });

    connectGuarded(PageControl, &QTabWidget::currentChanged, this, [this](int index) { onTabChanged(index); });
    connectGuarded(dxDBGrid1, &ui::DataGrid::rowClicked, this, [this] { showCurrentMember(); });
    // Also fires when the pick list's text merely follows the current member; onMemberSchemeChosen
    // ignores those.
    connectGuarded(SystemType, &QComboBox::currentTextChanged, this,
                   [this](const QString& name) { onMemberSchemeChosen(name); });

    connectGuarded(BtnAddMember, &QPushButton::clicked, this, [this] { addMember(); });
    connectGuarded(BtnSaveMember, &QPushButton::clicked, this, [this] { saveMember(); });
    connectGuarded(BtnCancelMember, &QPushButton::clicked, this, [this] { cancelMember(); });
    connectGuarded(EpButton2, &QPushButton::clicked, this, [this] { deleteMember(); });
    connectGuarded(MemberkponToll, &QPushButton::clicked, this, [this] { renewMember(); });
    connectGuarded(AddSystemBtn, &QPushButton::clicked, this, [this] { addSystem(); });
    connectGuarded(SaveSystemBtn, &QPushButton::clicked, this, [this] { saveSystem(); });
    connectGuarded(CancleSystemBtn, &QPushButton::clicked, this, [this] { cancelSystem(); });
    connectGuarded(RzBitBtn4, &QPushButton::clicked, this, [this] { deleteSystem(); });
}

void TCdMemberFm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only the first show sets focus and tells state_; later shows only call the base handler.
    if (shownOnce_) return;
    shownOnce_ = true;
    // Focus goes to the add button of whichever tab is showing.
    if (PageControl->currentIndex() == kSystemTab)
        AddSystemBtn->setFocus();
    else
        BtnAddMember->setFocus();
    state_.firstShown();
    guarded([this] { showCurrentMember(); });
}

void TCdMemberFm::keyPressEvent(QKeyEvent* event) {
    // Enter is offered to these buttons first; when handleEnterKey takes it, the base handling is
    // skipped.
    if (handleEnterKey(this, event,
                       {BtnAddMember, BtnSaveMember, BtnCancelMember, EpButton2, AddSystemBtn, SaveSystemBtn,
                        CancleSystemBtn, RzBitBtn4}))
        return;
    QWidget::keyPressEvent(event);
}

void TCdMemberFm::onTabChanged(int index) {
    if (index != kMemberTab) return;
    // The names are reread each time the member tab is opened, so schemes added or deleted on the
    // other tab appear in the pick list.
    SystemType->setChoices(members::Membership().schemeNames());
}

members::MemberFigures TCdMemberFm::currentMember() {
    members::MemberFigures figures;
    // An empty list or a null date leaves openDate invalid, which showState prints as blank.
    if (!Q2->isEmpty() && !Q2->field(QStringLiteral("OpenAccountDate")).isNull())
        figures.openDate = Q2->field(QStringLiteral("OpenAccountDate")).asDate();
    figures.allow = shownNumber(Q2, "AllowDaysOrCounts");
    figures.remain = shownNumber(Q2, "RemainDaysOrCounts");
    return figures;
}

void TCdMemberFm::showCurrentMember() {
    state_.showMember(currentMember());
    showState();
}

void TCdMemberFm::onMemberSchemeChosen(const QString& name) {
    // While the list is not open for choosing, its text only follows the current member.
    if (!state_.choosingScheme()) return;
    // An empty name skips the lookup and passes default terms: grant 0, fee zero, not found.
    state_.schemeChosen(name, name.isEmpty() ? members::SchemeTerms() : members::Membership().schemeNamed(name));
    showState();
}

// The widgets follow the state: which controls may be used and the figures shown beside the boxes.
void TCdMemberFm::showState() {
    const members::MemberControls& c = state_.controls();
    BtnAddMember->setEnabled(c.addMember);
    BtnSaveMember->setEnabled(c.saveMember);
    BtnCancelMember->setEnabled(c.cancelMember);
    EpButton2->setEnabled(c.deleteMember);
    MemberkponToll->setEnabled(c.renew);
    SystemType->setEnabled(c.chooseScheme);
    AddSystemBtn->setEnabled(c.addScheme);
    SaveSystemBtn->setEnabled(c.saveScheme);
    CancleSystemBtn->setEnabled(c.cancelScheme);
    RzBitBtn4->setEnabled(c.deleteScheme);
    // The four scheme boxes are enabled and disabled together by one flag.
    for (QWidget* box : std::initializer_list<QWidget*>{SystemName, SystemTypes, CdSystemPrice, CdRewardDays})
        box->setEnabled(c.schemeBoxes);
    const members::MemberFigures& shown = state_.figures();
    // An invalid date shows as empty text.
    OpenDate->setText(shown.openDate.isValid() ? db::dates::toDateText(shown.openDate) : QString());
    AllowCounts->setText(numberText(shown.allow));
    RemainCounts->setText(numberText(shown.remain));
}

void TCdMemberFm::addMember() {
    Q2->append();
    // Called after append, once Q2 holds the new row; it dates the new member today.
    state_.memberStarted(db::Clock::today());
    showState();
    MemberName->setFocus();
}

void TCdMemberFm::saveMember() {
    // Refused before the post, so that no notice waits for the operator while the post's transaction is open; the
    // post runs the same checks again for rows saved from the grid.
    if (Q2->isEditing()) refuseMember(typedMember());
    // The post runs Q2's check and before-post hooks; memberSaved and memberEntryEnded bracket the
    // refresh, and showCurrentMember then shows the row current after it.
    Q2->post();
    state_.memberSaved();
    Q2->refresh();
    state_.memberEntryEnded();
    showCurrentMember();
}

members::MemberEntry TCdMemberFm::typedMember() {
    members::MemberEntry member;
    // Only a stored row being edited carries its id; in any other state id is 0, which checkMember
    // and writeWithMember treat as a new member.
    member.id = Q2->state() == Query::Edit ? Q2->field(QStringLiteral("id")).asInteger() : 0;
    // Read from the boxes as typed rather than from the row's fields.
    member.number = dxDBEdit1->text();
    member.name = MemberName->text();
    member.scheme = SystemType->text();
    return member;
}

void TCdMemberFm::refuseMember(const members::MemberEntry& member) {
    // A new Membership on the shared connection for each check.
    if (const auto refusal = members::Membership().checkMember(member)) {
        switch (*refusal) {
            case members::MemberRefusal::NoName:
                refuse(QStringLiteral("请输入该会员的名称,已保证会员资料数据录入的完整性."), MemberName);
            case members::MemberRefusal::NoNumber:
                refuse(QStringLiteral("请输入该会员的编号,已保证会员资料数据录入的完整性."), dxDBEdit1);
            case members::MemberRefusal::NoScheme:
                refuse(QStringLiteral("请输入该会员属的会员制度类型,系统会自动计算天数或部数.若你尚未增加会员"
                                      "制度类型，请点击取消，然后在会员制度管理中去新增！"),
                       SystemType);
            case members::MemberRefusal::NumberOfAnother:
                refuse(QStringLiteral("对不起,你输入的会员编号有重复,请重新输入!"), dxDBEdit1);
            case members::MemberRefusal::NumberExists:
                refuse(QStringLiteral("对不起,该会员编号已存在,请重新输入,若需续费,请取消该操作!."), dxDBEdit1);
        }
    }
}

void TCdMemberFm::writeWithMember() {
    members::Membership membership;
    const members::MemberEntry member = typedMember();
    // What is written here and the member row are saved together (the post is one action).
    if (member.id != 0) return membership.followMember(member);

    // A new member is saved with the figures the panel shows.
    const members::MemberFigures shown = state_.figures();
    auto setNumber = [this](const char* name, const std::optional<qint64>& value) {
        if (value)
            Q2->field(QString::fromUtf8(name)).setInteger(*value);
        else
            Q2->field(QString::fromUtf8(name)).setNull();
    };
    // An invalid date is written as null.
    if (shown.openDate.isValid())
        Q2->field(QStringLiteral("OpenAccountDate")).setDate(shown.openDate);
    else
        Q2->field(QStringLiteral("OpenAccountDate")).setNull();
    setNumber("AllowDaysOrCounts", shown.allow);
    setNumber("RemainDaysOrCounts", shown.remain);
    // The joining payment row is written in the same post, from the figures state_ holds.
    membership.recordJoining({member.number, member.name, member.scheme, shown.openDate, shown.remain});
}

void TCdMemberFm::cancelMember() {
    // The unsaved row is dropped first; memberCancelled and memberEntryEnded then run in the same
    // order as after a save.
    Q2->cancel();
    state_.memberCancelled();
    state_.memberEntryEnded();
    showCurrentMember();
}

void TCdMemberFm::deleteMember() {
    // A member being entered is not stored yet: only the unsaved row goes, and the stored member that becomes
    // current after it is left alone.
    if (Q2->state() == Query::Insert) return cancelMember();
    // An empty list is refused with a notice on the grid.
    if (Q2->isEmpty()) refuse(QStringLiteral("当前没有会员资料,无法删除!"), dxDBGrid1);
    // Cancel is the default button; declining throws db::SilentStop before anything is deleted.
    if (!MyMessageBox(mkConfirm,
                      QStringLiteral("确认是否删除,因删除后会员资料及会员续费资料记录也将被删除,请谨慎决择!"),
                      DefaultButton::Cancel))
        throw db::SilentStop();
    // An unsaved change to the member is moot once it is deleted.
    if (Q2->isEditing()) Q2->cancel();
    // Read after the cancel, so the id is that of the stored row.
    const qint64 id = Q2->field(QStringLiteral("id")).asInteger();
    // The next member becomes current.
    ui::rereadAfter(Q2, [id] { members::Membership().deleteMember(id); });
}

void TCdMemberFm::renewMember() {
    // An empty list hands the dialog an empty number.
    const QString number = Q2->isEmpty() ? QString() : Q2->field(QStringLiteral("PersonId")).asString();
    TMemberKponTollFm dialog(number, this);
    // Cleared before the dialog opens, so no message from an earlier renewal is left after this
    // one.
    LabStatus->clear();
    const bool renewed = execModal(&dialog) == QDialog::Accepted;
    // Refreshed whether or not the dialog was accepted, so remainders changed by a renewal show in
    // the grid.
    Q2->refresh();
    if (renewed) LabStatus->setText(QStringLiteral("会员“%1”的续费已保存。").arg(number));
}

void TCdMemberFm::addSystem() {
    Q->append();
    state_.schemeStarted();
    showState();
    SystemName->setFocus();
    // Set once the new row exists, so a new scheme starts as a day scheme.
    SystemTypes->setFieldText(members::dayScheme());
}

void TCdMemberFm::saveSystem() {
    // The checks and the question about the fee run in the post, before its transaction opens.
    Q->post();
    // Reached only after the post returns.
    state_.schemeSaved();
    showState();
}

members::SchemeEntry TCdMemberFm::typedScheme() {
    members::SchemeEntry scheme;
    scheme.name = SystemName->text();
    scheme.type = SystemTypes->text();
    // The spin box shows an empty grant as 0; the field (or, before the post, the typed value) tells whether one
    // was entered.
    const bool grantTyped =
        CdRewardDays->binding()->isModified() || !Q->field(QStringLiteral("RewardDaysOrCounts")).isNull();
    if (!CdRewardDays->textValue().isEmpty() && grantTyped) scheme.grant = CdRewardDays->textValue().toLongLong();
    const QString fee = CdSystemPrice->text().trimmed();
    // Blank fee text leaves the fee at zero; text that is not money is refused with a conversion
    // notice on the box.
    if (!fee.isEmpty() && !db::Money::tryParse(fee, &scheme.fee))
        refuse(ui::conversionNotice(QStringLiteral("交纳会费金额"), fee, db::FieldKind::Money), CdSystemPrice);
    return scheme;
}

// The missing fee is a question where asking is allowed, else a refusal unless the operator has already accepted a
// scheme without a fee.
void TCdMemberFm::refuseScheme(const members::SchemeEntry& scheme, bool mayAsk) {
    // Static: the scheme checks read nothing from the database.
    const auto refusal = members::Membership::checkScheme(scheme);
    if (!refusal) return;
    switch (*refusal) {
        case members::SchemeRefusal::NoName:
            refuse(QStringLiteral("请输入该会员制度名称,已保证会员制度资料数据录入的完整性."), SystemName);
        case members::SchemeRefusal::NoType:
            refuse(QStringLiteral("请选择该会员制度所属类型,已保证会员资料数据录入时可进行选择!"), SystemTypes);
        case members::SchemeRefusal::NoGrant:
            refuse(QStringLiteral("请输入允许的天数或部数,否则不能发生出租操作!"), CdRewardDays);
        case members::SchemeRefusal::GrantNotPositive:
            refuse(QStringLiteral("错误输入，允许天数或部数的值小于0，请修改!"), CdRewardDays);
        case members::SchemeRefusal::NegativeFee:
            refuse(QStringLiteral("对不起,“交纳会费金额”不能为负数,请重新输入!"), CdSystemPrice);
        case members::SchemeRefusal::NoFee:
            // Once the operator has accepted a missing fee, later checks within the same save
            // neither ask nor refuse again.
            if (zeroFeeAccepted_) return;
            if (!mayAsk) refuse(QStringLiteral("交纳的会费未输入,请重新输入!"), CdSystemPrice);
            // Closing the notice by its close box instead of "确定" accepts a scheme without a fee.
            if (MyMessageBox(mkNotice, QStringLiteral("交纳的会费未输入,请重新输入!"))) {
                CdSystemPrice->setFocus();
                throw db::SilentStop();
            }
            // Accepting leaves the flag set for checkSystem to read.
            zeroFeeAccepted_ = true;
    }
}

void TCdMemberFm::checkSystem() {
    refuseScheme(typedScheme(), true);
    // std::exchange reads and clears the flag in one step, so an accepted missing fee writes
    // PayCash as zero for this save only and the next save asks again.
    if (std::exchange(zeroFeeAccepted_, false)) Q->field(QStringLiteral("PayCash")).setMoney(db::Money());
}

void TCdMemberFm::cancelSystem() {
    Q->cancel();
    state_.schemeCancelled();
    showState();
}

void TCdMemberFm::deleteSystem() {
    // A scheme being entered is not stored yet: only the unsaved row goes.
    if (Q->state() == Query::Insert) return cancelSystem();
    // An empty list is refused with a notice on the scheme grid.
    if (Q->isEmpty()) refuse(QStringLiteral("当前没有会员制度,无法删除!"), GridMain);
    // Cancel is the default button; declining throws db::SilentStop before anything is deleted.
    if (!MyMessageBox(
            mkConfirm,
            QStringLiteral("确认是否删除,因删除后会员资料及会员续费资料中的属于该会员类型的记录也将被删除,请谨慎决择!"),
            DefaultButton::Cancel))
        throw db::SilentStop();
    // Cancelled before the Id is read, so the id is that of the stored row.
    if (Q->isEditing()) Q->cancel();
    const qint64 id = Q->field(QStringLiteral("Id")).asInteger();
    // Q is reread inside Q2's reread, so both the scheme grid and the member grid show the scheme
    // and its members gone.
    ui::rereadAfter(Q2, [this, id] { ui::rereadAfter(Q, [id] { members::Membership().deleteScheme(id); }); });
}

void TCdMemberFm::reloadAfterCopy(bool restored) {
    // When restored, closeQueriesOf runs first; both lists are then reopened with the same selects
    // as the constructor.
    if (restored) ui::closeQueriesOf(this);
    ui::reopenList(Q, QStringLiteral("select * from TMemberSystem"));
    ui::reopenList(Q2, QStringLiteral("select * from TMemberResource"));
}

void TCdMemberFm::showClearedData() {
    // Each list is refreshed only through refreshIfOpen, Q before Q2.
    ui::refreshIfOpen(Q);
    ui::refreshIfOpen(Q2);
}
