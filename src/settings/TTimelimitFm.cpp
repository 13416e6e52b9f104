/*
 * Shows the rental time limit in a sentence and in a grid over the Timelimited table, and holds
 * the switch of the overdue reminder. "设置" opens TSetTimelimitedFm and refreshes the grid when
 * that dialog is accepted. reminderOn_ mirrors the stored switch: the box is ticked from it when
 * the view is created, and every click stores the opposite value and then shows what is stored.
 */
#include "settings/TTimelimitFm.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/Guard.h"
#include "common/Modal.h"
#include "settings/Defaults.h"
#include "settings/SettingsValues.h"
#include "settings/TSetTimelimitedFm.h"
#include "ui/DataGrid.h"

TTimelimitFm::TTimelimitFm(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TTimelimitFm"));
    Qtimelimited = new db::Query(this, QStringLiteral("Qtimelimited"));

    AwokeCheckBox = new QCheckBox(QStringLiteral("启用时间限制到期提醒,若出租后"), this);
    AwokeCheckBox->setObjectName(QStringLiteral("AwokeCheckBox"));
    // The number in the middle of the sentence, shown in bold so it stands out from the
    // surrounding text.
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    QFont bold = Label2->font();
    bold.setBold(true);
    Label2->setFont(bold);
    auto* tail = new QLabel(QStringLiteral("天未还的碟片，在提醒功能模块中有列表显示[下次启动时生效!]。"), this);
    dxDBGrid10 = new ui::DataGrid(Qtimelimited, QStringLiteral("dxDBGrid10"), this);
    dxDBGrid10->setColumns({ui::GridColumn(QStringLiteral("当前默认时间限制(单位：天）"), QStringLiteral("timelimited"),
                                           ui::ColumnKind::Number)});
    dxDBGrid10->setOptions(ui::GridOptions{true, true, false, false, false});
    settings::refuseNegativeInGrid(dxDBGrid10, QStringLiteral("timelimited"), settings::kTimeLimitBox, false);
    TimeSet = settings::makeButton(QStringLiteral("TimeSet"), QStringLiteral("设置"), this);

    auto* sentence = new QHBoxLayout;
    sentence->addWidget(AwokeCheckBox);
    sentence->addWidget(Label2);
    sentence->addWidget(tail);
    sentence->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(TimeSet);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(sentence);
    layout->addWidget(dxDBGrid10, 1);
    layout->addLayout(buttons);

    // A click by the operator is stored at once; ticking the box below at creation is not.
    connectGuarded(AwokeCheckBox, &QCheckBox::clicked, this, [this] { storeReminderSwitch(); });
    connectGuarded(TimeSet, &QPushButton::clicked, this, [this] {
        TSetTimelimitedFm dialog(this);
        // Refreshed only when the dialog is accepted. A cancelled dialog leaves the grid as it
        // was.
        if (execModal(&dialog) == QDialog::Accepted) Qtimelimited->refresh();
    });

    guarded([this] {
        Qtimelimited->reopen(QStringLiteral("select * from Timelimited"));
        // Read only here: after a change the sentence keeps the old number until the next start.
        Label2->setText(QString::number(settings::Defaults().timeLimit()));
    });
    // If this read fails, reminderOn_ keeps its default of false, and the line below leaves the
    // box unticked.
    guarded([this] { reminderOn_ = settings::Defaults().reminderOn(); });
    AwokeCheckBox->setChecked(reminderOn_);
}

void TTimelimitFm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // showEvent runs every time the view is shown. Focus is moved to the check box only the first
    // time.
    if (shownBefore_) return;
    shownBefore_ = true;
    AwokeCheckBox->setFocus();
}

// A click turns the stored switch over; the box shows what is stored, also when storing it failed.
void TTimelimitFm::storeReminderSwitch() {
    // The destructor runs when the method exits, whether setReminder returns normally or throws.
    // The check box therefore always ends up showing reminderOn_.
    struct ShowStored {
        TTimelimitFm* view;
        ~ShowStored() { view->AwokeCheckBox->setChecked(view->reminderOn_); }
    } show{this};
    // reminderOn_ is flipped only after the store returns. For example, if it is false and storing
    // true fails, it stays false and the box is cleared again.
    settings::Defaults().setReminder(!reminderOn_);
    reminderOn_ = !reminderOn_;
}
