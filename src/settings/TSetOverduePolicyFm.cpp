/*
 * Lets the operator pick one of three overdue policies from a combo box and stores the chosen
 * item's display text as the policy. The constructor selects the stored policy. "确定" writes the
 * current text through settings::Defaults and closes the dialog as accepted. "取消" closes it
 * without writing anything.
 */
#include "settings/TSetOverduePolicyFm.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/Guard.h"
#include "common/ShopOptions.h"
#include "settings/Defaults.h"
#include "settings/SettingsValues.h"

TSetOverduePolicyFm::TSetOverduePolicyFm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TSetOverduePolicyFm"));
    setWindowTitle(QStringLiteral("设置逾期出租"));
    OverduePolicy = new QComboBox(this);
    OverduePolicy->setObjectName(QStringLiteral("OverduePolicy"));
    // The stored policy is one of these three texts. The load below and the save in onOk() match
    // on the same strings, so the combo's items and the stored values must stay the same.
    OverduePolicy->addItems({QString::fromUtf8(options::kOverdueRemind), QString::fromUtf8(options::kOverdueRefuse),
                             QString::fromUtf8(options::kOverdueIgnore)});
    BtnOk = settings::makeButton(QStringLiteral("BtnOk"), QStringLiteral("确定"), this);
    BtnCancel = settings::makeButton(QStringLiteral("BtnCancel"), QStringLiteral("取消"), this);

    auto* row = new QHBoxLayout;
    auto* caption = new QLabel(QString::fromUtf8(options::kOverduePolicy) + u':', this);
    caption->setBuddy(OverduePolicy);
    row->addWidget(caption);
    row->addWidget(OverduePolicy, 1);
    auto* hint = new QLabel(QStringLiteral("提醒:列出逾期碟片后继续出租;拒绝:不出租(超级用户可确认后照常出租);"
                                           "不检查:不作提示。"),
                            this);
    hint->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(hint);
    layout->addLayout(settings::buttonRow(BtnOk, BtnCancel));
    setMinimumWidth(360);

    connectGuarded(BtnOk, &QPushButton::clicked, this, [this] { onOk(); });
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // A non-editable combo only moves to an item whose text matches. If the stored text matches
    // none, or the read fails, the first item stays selected, and pressing "确定" would store it.
    guarded([this] { OverduePolicy->setCurrentText(settings::Defaults().overduePolicy()); });
    OverduePolicy->setFocus();
}

void TSetOverduePolicyFm::onOk() {
    // Saves the visible text, not the index, so reordering the items does not change what is
    // stored.
    settings::Defaults().setOverduePolicy(OverduePolicy->currentText());
    accept();
}
