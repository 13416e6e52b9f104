#include "settings/TSetMortagageFm.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

#include "common/Guard.h"
#include "settings/Defaults.h"
#include "settings/SettingsValues.h"

TSetMortagageFm::TSetMortagageFm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TSetMortagageFm"));
    setWindowTitle(QStringLiteral("设置默认押金"));
    CaleMortagage = new QLineEdit(QStringLiteral("0"), this);
    CaleMortagage->setObjectName(QStringLiteral("CaleMortagage"));
    // Keeps typing to the characters of an amount; a text that still is none is refused on "确定".
    settings::acceptAmountOnly(CaleMortagage);
    BtnEnter = settings::makeButton(QStringLiteral("BtnEnter"), QStringLiteral("确定"), this);
    BtnCancel = settings::makeButton(QStringLiteral("BtnCancel"), QStringLiteral("取消"), this);

    settings::layOutValueDialog(this, QString::fromUtf8(settings::kDepositBox) + u':', CaleMortagage,
                                QStringLiteral("元"), BtnEnter, BtnCancel);

    connectGuarded(BtnEnter, &QPushButton::clicked, this, [this] { onEnter(); });
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);

    guarded([this] { CaleMortagage->setText(settings::Defaults().deposit().toString()); });
    CaleMortagage->selectAll();
}

void TSetMortagageFm::onEnter() {
    // Refused before anything is read or written: the dialog stays open with the text to correct.
    const db::Money deposit = settings::amountFromBox(CaleMortagage);
    settings::Defaults().setDeposit(deposit);
    accept();
}
