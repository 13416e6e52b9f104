/*
 * Edits the default time limit in days. The box is filled from settings::Defaults when the dialog
 * opens, and "确定" writes it back before accepting. If the read in onOk() refuses the text,
 * accept() is never reached.
 */
#include "settings/TSetTimelimitedFm.h"

#include <QLineEdit>
#include <QPushButton>

#include "common/Guard.h"
#include "settings/Defaults.h"
#include "settings/SettingsValues.h"

TSetTimelimitedFm::TSetTimelimitedFm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TSetTimelimitedFm"));
    setWindowTitle(QStringLiteral("设置时间限制"));
    SetTimelimited = new QLineEdit(this);
    SetTimelimited->setObjectName(QStringLiteral("SetTimelimited"));
    // Limits typing to the characters of a day count. A text that is still not a valid count is
    // refused when "确定" is pressed.
    settings::acceptDaysOnly(SetTimelimited);
    BtnOk = settings::makeButton(QStringLiteral("BtnOk"), QStringLiteral("确定"), this);
    BtnCancel = settings::makeButton(QStringLiteral("BtnCancel"), QStringLiteral("取消"), this);

    settings::layOutValueDialog(this, QString::fromUtf8(settings::kTimeLimitBox) + u':', SetTimelimited,
                                QStringLiteral("天"), BtnOk, BtnCancel);

    connectGuarded(BtnOk, &QPushButton::clicked, this, [this] { onOk(); });
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // An empty table reads as 0.
    guarded([this] { SetTimelimited->setText(QString::number(settings::Defaults().timeLimit())); });
    // Selected, so the operator's first keystroke replaces the stored number instead of adding to
    // it.
    SetTimelimited->selectAll();
}

void TSetTimelimitedFm::onOk() {
    // Refused before anything is read or written: the dialog stays open with the text to correct.
    const qint64 days = settings::daysFromBox(SetTimelimited);
    settings::Defaults().setTimeLimit(days);
    accept();
}
