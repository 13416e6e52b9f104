/*
 * One dialog serves both backup and restore, chosen by its mode. The path shown in LabelPath is
 * what OK acts on: it starts at the proposed path, and Set replaces it with a file picked or typed
 * in the chooser. OK then hands that path to Backups on the shared connection and the live
 * database path. Refusals become notices and leave the dialog open for another choice; only a
 * finished backup or restore accepts the dialog.
 */
#include "maintenance/TBackupFm.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/Controls.h"
#include "common/Guard.h"
#include "common/Modal.h"
#include "common/MyMessageBox.h"
#include "common/Platform.h"
#include "db/Connection.h"
#include "maintenance/Backups.h"

TBackupFm::TBackupFm(Mode mode, QWidget* parent) : QDialog(parent), mode_(mode) {
    setObjectName(QStringLiteral("TBackupFm"));
    setWindowTitle(mode == kRestore ? QStringLiteral("恢复") : QStringLiteral("备份"));
    LabelNote = new QLabel(QStringLiteral("为了你的数据安全,我们建议你经常性的备份数据,以免\n给你带来损失!"), this);
    LabelNote->setObjectName(QStringLiteral("LabelNote"));
    LabelNote->setStyleSheet(QStringLiteral("color: red;"));
    LabelPrompt = new QLabel(QStringLiteral("请选择你要备份的路径:"), this);
    LabelPrompt->setObjectName(QStringLiteral("LabelPrompt"));
    // The remembered backup path, unless it is empty or names the live database file; otherwise
    // BackData.bak in the data folder.
    LabelPath = new QLabel(maintenance::Backups::proposedPath(), this);
    LabelPath->setObjectName(QStringLiteral("LabelPath"));
    LabelPath->setFrameShape(QFrame::StyledPanel);
    LabelPath->setMinimumWidth(360);
    LabelPath->setTextInteractionFlags(Qt::TextSelectableByMouse);
    BtnSet = namedButton(QStringLiteral("BtnSet"), QStringLiteral("设置"), this);
    BtnOk = namedButton(QStringLiteral("BtnOk"), QStringLiteral("确定"), this);
    BtnCancel = namedButton(QStringLiteral("BtnCancel"), QStringLiteral("取消"), this);
    BtnOk->setDefault(true);
    BtnOk->setFocus();  // Enter backs up: the focus would otherwise start on 设置, which then takes Enter

    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(LabelPath, 1);
    pathRow->addWidget(BtnSet);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BtnOk);
    buttons->addWidget(BtnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LabelNote);
    layout->addSpacing(8);
    layout->addWidget(LabelPrompt);
    layout->addLayout(pathRow);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    setFixedSize(sizeHint());

    connectGuarded(BtnSet, &QPushButton::clicked, this, [this] { onSet(); });
    connectGuarded(BtnOk, &QPushButton::clicked, this, [this] { onOk(); });
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TBackupFm::onSet() {
    QFileDialog chooser(
        this,
        mode_ == kRestore ? QStringLiteral("请选择要恢复的备份文件") : QStringLiteral("请选择或输入要备份到什么文件"),
        QFileInfo(LabelPath->text()).absolutePath(), QStringLiteral("*.mdb"));
    chooser.setObjectName(QStringLiteral("BackupFileDialog"));
    // Open mode together with AnyFile lets a new name be typed without the save-mode question
    // about overwriting an existing file.
    chooser.setAcceptMode(QFileDialog::AcceptOpen);
    chooser.setFileMode(QFileDialog::AnyFile);  // a new name may be typed
    chooser.setDefaultSuffix(QStringLiteral("mdb"));
    chooser.setOption(QFileDialog::DontUseNativeDialog);
    if (execModal(&chooser) != QDialog::Accepted || chooser.selectedFiles().isEmpty()) return;
    // A name with no extension gets ".mdb": for example, "/backups/shop" becomes
    // "/backups/shop.mdb", while "/backups/shop.bak" stays as typed.
    const QString path = maintenance::Backups::withDefaultSuffix(chooser.selectedFiles().first());
    const bool exists = QFileInfo(path).isFile();
    // A restore source that is missing or is the live file is refused here already; restore()
    // checks both again when OK is pressed.
    if (mode_ == kRestore) {
        if (!exists) {
            MyMessageBox(mkNotice, QStringLiteral("无法找到您指定的备份文件,请确认选择了正确的文件!"));
            return;
        }
        if (maintenance::sameFile(path, databasePath())) {
            MyMessageBox(mkNotice, QString::fromUtf8(kLiveFileAsSourceText));
            return;
        }
    } else if (!exists) {
        // For a backup, a name not yet there is accepted: the backup creates the file.
        MyMessageBox(mkNotice, QStringLiteral("你输入的文件名不存在,现创建一个新的文件!"));
    }
    LabelPath->setText(path);
}

void TBackupFm::onOk() {
    const QString path = LabelPath->text();
    maintenance::Backups backups(db::Connection::shared(), databasePath());
    if (mode_ == kBackup) {
        // Only a path that took a backup is remembered: the next dialog proposes what worked.
        backups.checkTarget(path);
        const QString before = rememberedBackupPath();
        rememberBackupPath(path);
        // If the backup throws, the earlier remembered path is put back and the backup's own error
        // goes on to the operator.
        try {
            backups.backup(path);
        } catch (...) {
            try {
                rememberBackupPath(before);
            } catch (...) {  // the backup's own error is the one the operator must read
            }
            throw;
        }
        MyMessageBox(mkNotice, QStringLiteral("数据备份完毕,文件在") + path + QStringLiteral("处,系统将刷新一次."));
        accept();
        return;
    }
    // Every refused source changes nothing and returns with the dialog still open; only Restored
    // accepts it.
    switch (backups.restore(path)) {
        case maintenance::Backups::RestoreResult::Missing:
            MyMessageBox(mkNotice, QStringLiteral("你要恢复的文件不存在,请重新选择文件路径.谢谢!"));
            return;
        case maintenance::Backups::RestoreResult::LiveFile:
            MyMessageBox(mkNotice, QString::fromUtf8(kLiveFileAsSourceText));
            return;
        case maintenance::Backups::RestoreResult::NotABackup:
            MyMessageBox(mkNotice, QStringLiteral("你选择的文件不是本系统的备份文件,未做任何恢复!"));
            return;
        case maintenance::Backups::RestoreResult::Unusable:
            // refusal() holds the reason the file check gave for this source.
            MyMessageBox(mkNotice, QStringLiteral("你选择的文件不能用来恢复:%1。未做任何恢复!").arg(backups.refusal()));
            return;
        case maintenance::Backups::RestoreResult::Restored:
            MyMessageBox(mkNotice, QStringLiteral("数据恢复完毕,文件在") + path + QStringLiteral("处,系统将刷新一次."));
            accept();
            return;
    }
}
