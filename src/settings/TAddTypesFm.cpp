/*
 * Dialog that adds a disc type (Id 0) or renames the type with that Id through PriceAndTypeLists.
 * Opening with an Id loads the current name; "确定" saves the text as typed, untrimmed, and closes.
 */
#include "settings/TAddTypesFm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/Guard.h"
#include "settings/PriceAndTypeLists.h"
#include "settings/SettingsValues.h"

TAddTypesFm::TAddTypesFm(qint64 id, QWidget* parent) : QDialog(parent), id_(id) {
    setObjectName(QStringLiteral("TAddTypesFm"));
    TypeName = new QLineEdit(this);
    TypeName->setObjectName(QStringLiteral("TypeName"));
    EnterButton = settings::makeButton(QStringLiteral("EnterButton"), QStringLiteral("确定"), this);
    CancelButton = settings::makeButton(QStringLiteral("CancelButton"), QStringLiteral("取消"), this);

    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("光盘类型："), this));
    row->addWidget(TypeName, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(settings::buttonRow(EnterButton, CancelButton));
    setMinimumWidth(300);

    connectGuarded(EnterButton, &QPushButton::clicked, this, [this] { onEnter(); });
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

    if (id_ == 0) {
        setWindowTitle(QStringLiteral("新增光盘类型名称"));
        return;
    }
    setWindowTitle(QStringLiteral("修改光盘类型名称"));
    // A type gone meanwhile shows an empty name; saving it then inserts a new type rather than
    // failing.
    guarded([this] { TypeName->setText(settings::PriceAndTypeLists().typeName(id_).value_or(QString())); });
}

void TAddTypesFm::onEnter() {
    // The text is not checked: an empty box stores no name, and repeated names are kept.
    settings::PriceAndTypeLists().saveType(id_, TypeName->text());
    accept();
}
