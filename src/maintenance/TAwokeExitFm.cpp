/*
 * Shown when the program is closing, this dialog offers to back up and then exit, to exit without
 * a backup, or to cancel. The choice is kept in a file-level answer that outlives the dialog, so
 * callers read it through exitAnswer() after the dialog has closed. Backing up on exit always
 * writes to the default backup file, with a progress window stepping along while it runs.
 */
#include "maintenance/TAwokeExitFm.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/Controls.h"
#include "common/Guard.h"
#include "common/Platform.h"
#include "common/TProgessBarFm.h"
#include "db/Connection.h"
#include "maintenance/Backups.h"

namespace {
// Shared by every instance: 0 until a button sets it, 1 for exit (with or without backup), -1 for
// cancel.
int answer = 0;
constexpr int kStepPauseMs = 150;
}  // namespace

int TAwokeExitFm::exitAnswer() {
    return answer;
}
void TAwokeExitFm::setExitAnswer(int value) {
    answer = value;
}

TAwokeExitFm::TAwokeExitFm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TAwokeExitFm"));
    setWindowTitle(QStringLiteral("退出提醒"));
    LabelText = new QLabel(
        QStringLiteral("谢谢你使用Orvane---光盘出租软件!为了你的数据安全,我们建议\n您在每次退出时备份数据!"), this);
    LabelText->setObjectName(QStringLiteral("LabelText"));
    BtnBakExit = namedButton(QStringLiteral("BtnBakExit"), QStringLiteral("备份后退出"), this);
    BtnExit = namedButton(QStringLiteral("BtnExit"), QStringLiteral("不备份退出"), this);
    BtnCancel = namedButton(QStringLiteral("BtnCancel"), QStringLiteral("取消"), this);
    BtnBakExit->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {BtnBakExit, BtnExit, BtnCancel}) buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LabelText);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    setFixedSize(sizeHint());

    connectGuarded(BtnBakExit, &QPushButton::clicked, this, [this] { onBackupAndExit(); });
    connect(BtnExit, &QPushButton::clicked, this, [this] {
        answer = 1;
        accept();
    });
    connect(BtnCancel, &QPushButton::clicked, this, [this] {
        answer = -1;
        reject();
    });
}

// Escape is routed through Cancel so the answer becomes -1; a plain QDialog reject would leave the
// answer unchanged.
void TAwokeExitFm::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        BtnCancel->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TAwokeExitFm::onBackupAndExit() {
    TProgessBarFm progress;
    progress.show();
    progress.repaint();
    progress.step(kStepPauseMs);
    if (!rememberedBackupPath().isEmpty()) progress.step(kStepPauseMs);
    // Always the default file: the exit backup must not overwrite a copy the operator keeps elsewhere.
    maintenance::Backups(db::Connection::shared(), databasePath()).backup(maintenance::Backups::defaultBackupPath());
    progress.step(kStepPauseMs);
    // Set only once the backup has returned: if backup() throws, the answer and the dialog stay as
    // they were.
    answer = 1;
    progress.close();
    accept();
}
