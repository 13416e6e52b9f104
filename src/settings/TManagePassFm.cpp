/*
 * Dialog that sets a new password for the operator named when it is built. The old password is
 * read from that operator's rights row and shown masked in a disabled box. The new one is written
 * through Operators on confirm, keyed by the stored name. Both boxes mask with '*' through a proxy
 * style owned by each box.
 */
#include "settings/TManagePassFm.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/Guard.h"
#include "common/MyMessageBox.h"
#include "settings/Operators.h"
#include "settings/SettingsValues.h"

namespace {
// Both password boxes show "*" for every character.
class StarPasswordStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        // Only the password character hint is replaced; every other hint comes from the base
        // style.
        if (hint == SH_LineEdit_PasswordCharacter) return '*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

QLineEdit* passwordBox(const QString& name, QWidget* parent) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    auto* style = new StarPasswordStyle;
    // The style is parented to the box, so it is deleted with the box; setStyle alone does not
    // take ownership of it.
    style->setParent(box);
    box->setStyle(style);
    box->setEchoMode(QLineEdit::Password);
    return box;
}
}  // namespace

TManagePassFm::TManagePassFm(const QString& name, QWidget* parent) : QDialog(parent), name_(name) {
    setObjectName(QStringLiteral("TManagePassFm"));
    setWindowTitle(QStringLiteral("密码修改:"));
    OldPass = passwordBox(QStringLiteral("OldPass"), this);
    NewPass = passwordBox(QStringLiteral("NewPass"), this);
    BtnOk = settings::makeButton(QStringLiteral("BtnOk"), QStringLiteral("确定"), this);
    BtnCancel = settings::makeButton(QStringLiteral("BtnCancel"), QStringLiteral("取消"), this);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("旧密码:"), this), 0, 0);
    grid->addWidget(OldPass, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("请输入新密码:"), this), 1, 0);
    grid->addWidget(NewPass, 1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(settings::buttonRow(BtnOk, BtnCancel));
    setMinimumWidth(300);

    connectGuarded(BtnOk, &QPushButton::clicked, this, [this] { onOk(); });
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // The name is captured by reference, which holds because guarded runs the lambda here, while
    // the constructor's argument is still alive.
    guarded([this, &name] { OldPass->setText(settings::Operators().password(name)); });
    // The old password can be seen as stars but not edited; only NewPass is typed into.
    OldPass->setEnabled(false);
    NewPass->setFocus();
}

void TManagePassFm::onOk() {
    // The password is stored under the name given at construction, even if other dialogs change
    // the names in the meantime.
    if (settings::Operators().setPassword(name_, NewPass->text()))
        refuse(QStringLiteral("对不起你没有对该操作人员进行权限管理的设置!"), NewPass);
    accept();
}
