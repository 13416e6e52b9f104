/*
 * Edits the saved choice of database server: host, port, database, user and password, all kept by
 * server_choice. The form is filled from the saved setting when one exists. Test and save both
 * check first that host, database and user are filled in. Saving stores the setting for the next
 * start, and using the local file drops the saved setting.
 */
#include "settings/TServerSettingFm.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "common/Guard.h"
#include "common/MyMessageBox.h"
#include "common/ServerChoice.h"

namespace {
QLineEdit* box(const char* name, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}
QPushButton* button(const char* name, const QString& caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    // With autoDefault off, pressing Enter in a line edit does not click any of the four buttons.
    b->setAutoDefault(false);
    return b;
}
}  // namespace

TServerSettingFm::TServerSettingFm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TServerSettingFm"));
    setWindowTitle(QStringLiteral("数据库服务器设置"));
    EditHost = box("EditHost", this);
    EditPort = new QSpinBox(this);
    EditPort->setObjectName(QStringLiteral("EditPort"));
    // The range covers every valid TCP port; 5432 is PostgreSQL's usual port and stays as the
    // value when no setting is saved.
    EditPort->setRange(1, 65535);
    EditPort->setValue(5432);
    EditDatabase = box("EditDatabase", this);
    EditUser = box("EditUser", this);
    EditPassword = box("EditPassword", this);
    EditPassword->setEchoMode(QLineEdit::Password);
    BtnTest = button("BtnTest", QStringLiteral("测试连接"), this);
    BtnSave = button("BtnSave", QStringLiteral("保存"), this);
    BtnUseFile = button("BtnUseFile", QStringLiteral("使用本机数据文件"), this);
    BtnClose = button("BtnClose", QStringLiteral("关闭"), this);

    auto* note = new QLabel(QStringLiteral("几个柜台共用一个 PostgreSQL 数据库服务器时在这里设置;"
                                           "保存后下次启动时连接到该服务器.不设置时使用本机的数据文件."),
                            this);
    note->setWordWrap(true);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("服务器地址:"), EditHost);
    form->addRow(QStringLiteral("端口:"), EditPort);
    form->addRow(QStringLiteral("数据库:"), EditDatabase);
    form->addRow(QStringLiteral("用户名:"), EditUser);
    form->addRow(QStringLiteral("密码:"), EditPassword);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {BtnTest, BtnSave, BtnUseFile, BtnClose}) buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connectGuarded(BtnTest, &QPushButton::clicked, this, [this] { onTest(); });
    connectGuarded(BtnSave, &QPushButton::clicked, this, [this] { onSave(); });
    connectGuarded(BtnUseFile, &QPushButton::clicked, this, [this] { onUseFile(); });
    connect(BtnClose, &QPushButton::clicked, this, &QDialog::reject);

    guarded([this] {
        // When nothing is saved, the fields keep their empty defaults and the port stays at 5432.
        if (const auto setting = server_choice::load()) {
            EditHost->setText(setting->host);
            EditPort->setValue(setting->port);
            EditDatabase->setText(setting->database);
            EditUser->setText(setting->user);
            EditPassword->setText(setting->password);
        }
    });
}

server_choice::Setting TServerSettingFm::typed() const {
    // Host, database and user are trimmed, so a host of only spaces counts as empty; the password
    // keeps its spaces as typed.
    return {EditHost->text().trimmed(), EditPort->value(), EditDatabase->text().trimmed(), EditUser->text().trimmed(),
            EditPassword->text()};
}

bool TServerSettingFm::complete() {
    const server_choice::Setting s = typed();
    // Each entry refers to a field of s, which lives until the function returns, so the references
    // stay valid throughout the loop.
    const struct {
        const QString& value;
        QLineEdit* edit;
        const char* text;
    } required[] = {{s.host, EditHost, "请输入服务器地址!"},
                    {s.database, EditDatabase, "请输入数据库名称!"},
                    {s.user, EditUser, "请输入用户名!"}};
    // The fields are checked in form order; only the first empty one gets a notice and the focus.
    // For example, with both host and user empty, only the host is reported.
    for (const auto& r : required) {
        if (!r.value.isEmpty()) continue;
        MyMessageBox(mkNotice, QString::fromUtf8(r.text));
        r.edit->setFocus();
        return false;
    }
    return true;
}

void TServerSettingFm::onTest() {
    if (!complete()) return;
    // An empty reason means the connection worked; otherwise the reason is shown as it is.
    const QString reason = server_choice::tryConnect(typed());
    MyMessageBox(mkNotice, reason.isEmpty() ? QStringLiteral("连接成功.") : reason);
}

void TServerSettingFm::onSave() {
    if (!complete()) return;
    server_choice::save(typed());
    // The notice names where the password is stored, as reported by server_choice.
    MyMessageBox(
        mkNotice,
        QStringLiteral("已保存,密码保存在%1.下次启动时连接到数据库服务器.").arg(server_choice::passwordPlace()));
}

void TServerSettingFm::onUseFile() {
    // No field needs to be filled in: the saved setting is dropped whatever the form holds.
    server_choice::forget();
    MyMessageBox(mkNotice, QStringLiteral("已改回使用本机数据文件,下次启动时生效."));
}
