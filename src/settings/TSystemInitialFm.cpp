/*
 * Lets the operator tick which groups of data to clear, keeps the ticks consistent with the rules
 * in settings::Initialisation, and runs the clearing after a confirmation. groups_ is the only
 * record of the choice: each tick updates it, the dependency rules adjust it, and showState()
 * copies it back onto all six boxes. onOk() passes groups_ to the run and keeps the result for
 * rentalsCleared().
 */
#include "settings/TSystemInitialFm.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/Guard.h"
#include "common/MyMessageBox.h"
#include "db/Connection.h"
#include "settings/Initialisation.h"
#include "settings/SettingsValues.h"

TSystemInitialFm::TSystemInitialFm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TSystemInitialFm"));
    setWindowTitle(QStringLiteral("系统初始化"));
    LabelWarning = new QLabel(QStringLiteral("警告：系统初始化将删除所有光盘资料记录和出租记录！"), this);
    LabelWarning->setObjectName(QStringLiteral("LabelWarning"));
    LabelWarning->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    LabelPrompt = new QLabel(QStringLiteral("请选择你在系统初始化时要删除的资料:"), this);
    LabelPrompt->setObjectName(QStringLiteral("LabelPrompt"));
    // Builds one labelled check box owned by the dialog. The object name is kept separate from the
    // visible caption.
    auto box = [this](const char* name, const char* caption) {
        auto* b = new QCheckBox(QString::fromUtf8(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    ResourceCheck = box("ResourceCheck", "光盘资料记录(此记录删除会导致出租记录的全部删除)");
    RentCheck = box("RentCheck", "光盘出租记录");
    MemberCheck = box("MemberCheck", "会员制度记录及会员资料记录");
    SettingCheck = box("SettingCheck", "系统设置记录（包括经手人员，影片类型，收费标准）");
    SaleCheck = box("SaleCheck", "光盘销售报废记录");
    // Cleared only on request: the trail of who took money and changed what outlives an ordinary fresh start.
    JournalCheck = box("JournalCheck", "资金流水和操作日志");
    BtnOk = settings::makeButton(QStringLiteral("BtnOk"), QStringLiteral("确定"), this);
    Btncancle = settings::makeButton(QStringLiteral("Btncancle"), QStringLiteral("取消"), this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LabelWarning);
    layout->addSpacing(8);
    layout->addWidget(LabelPrompt);
    for (QCheckBox* b : {ResourceCheck, RentCheck, MemberCheck, SettingCheck, SaleCheck, JournalCheck})
        layout->addWidget(b);
    layout->addSpacing(8);
    layout->addLayout(settings::buttonRow(BtnOk, Btncancle));
    // Called after every widget has been added, so the fixed size fits all of them.
    setFixedSize(sizeHint());

    // A pointer to a member of InitialisationGroups lets one handler serve all six boxes. Each box
    // writes only its own flag.
    auto choose = [this](QCheckBox* box, bool settings::InitialisationGroups::*group) {
        connect(box, &QCheckBox::toggled, this, [this, group](bool checked) {
            // When showState() changes a box, toggled fires again and re-enters this handler. Qt
            // emits toggled only when a box's state actually changes, so the second pass finds
            // nothing new and the recursion stops.
            groups_.*group = checked;
            // The titles take their rental and sale records with them; clearing the box leaves the two ticked.
            groups_ = settings::Initialisation::withDependencies(groups_);
            showState();
        });
    };
    choose(ResourceCheck, &settings::InitialisationGroups::resources);
    choose(RentCheck, &settings::InitialisationGroups::rentals);
    choose(MemberCheck, &settings::InitialisationGroups::members);
    choose(SettingCheck, &settings::InitialisationGroups::settings);
    choose(SaleCheck, &settings::InitialisationGroups::sales);
    choose(JournalCheck, &settings::InitialisationGroups::journal);
    // Runs after the connections are made, so the boxes start out matching groups_ and the locking
    // rule.
    showState();
    connectGuarded(BtnOk, &QPushButton::clicked, this, [this] { onOk(); });
    connect(Btncancle, &QPushButton::clicked, this, &QDialog::reject);
}

void TSystemInitialFm::showState() {
    ResourceCheck->setChecked(groups_.resources);
    RentCheck->setChecked(groups_.rentals);
    MemberCheck->setChecked(groups_.members);
    SettingCheck->setChecked(groups_.settings);
    SaleCheck->setChecked(groups_.sales);
    JournalCheck->setChecked(groups_.journal);
    // While the titles are ticked, the rental and sale boxes stay locked. Their ticks come from
    // the dependency pass, not from the operator.
    RentCheck->setEnabled(!groups_.resources);
    SaleCheck->setEnabled(!groups_.resources);
}

void TSystemInitialFm::onOk() {
    // Cancel is the default button, so pressing Enter on the question does not start the deletion.
    if (!MyMessageBox(mkConfirm, QStringLiteral("系统初始化将删除你所选择的资料,删除后只能从备份中恢复,是否继续?"),
                      DefaultButton::Cancel))
        return;
    // Only reached after the operator confirms. The run's result is what rentalsCleared() reports
    // afterwards.
    rentalsCleared_ = settings::Initialisation(db::Connection::shared()).run(groups_);
    accept();
}
