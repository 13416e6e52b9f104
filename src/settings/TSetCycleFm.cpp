/*
 * Dialog for the default charge cycle in days. It opens with the stored value selected, accepts
 * only day input, and writes the value through Defaults when it is confirmed.
 */
#include "settings/TSetCycleFm.h"

#include <QLineEdit>
#include <QPushButton>

#include "common/Guard.h"
#include "settings/Defaults.h"
#include "settings/SettingsValues.h"

TSetCycleFm::TSetCycleFm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TSetCycleFm"));
    setWindowTitle(QStringLiteral("设置默认计费周期"));
    SetCycle = new QLineEdit(this);
    SetCycle->setObjectName(QStringLiteral("SetCycle"));
    // The box is limited to day values before any text is put into it.
    settings::acceptDaysOnly(SetCycle);
    BtnEnter = settings::makeButton(QStringLiteral("BtnEnter"), QStringLiteral("确定"), this);
    BtnCancel = settings::makeButton(QStringLiteral("BtnCancel"), QStringLiteral("取消"), this);

    settings::layOutValueDialog(this, QString::fromUtf8(settings::kCycleBox) + u':', SetCycle, QStringLiteral("天"),
                                BtnEnter, BtnCancel);

    connectGuarded(BtnEnter, &QPushButton::clicked, this, [this] { onEnter(); });
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // An empty table reads as 0.
    guarded([this] { SetCycle->setText(QString::number(settings::Defaults().cycle())); });
    // With the stored value selected, the first key typed replaces it.
    SetCycle->selectAll();
}

void TSetCycleFm::onEnter() {
    // Refused before anything is read or written: the dialog stays open with the text to correct.
    const qint64 days = settings::daysFromBox(SetCycle);
    // The dialog is accepted only after the write, so the cycle view refreshes only when a value
    // was stored.
    settings::Defaults().setCycle(days);
    accept();
}
