#include "settings/TAddChargeStandardFm.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/Guard.h"
#include "settings/PriceAndTypeLists.h"
#include "settings/SettingsValues.h"

TAddChargeStandardFm::TAddChargeStandardFm(qint64 id, QWidget* parent) : QDialog(parent), id_(id) {
    setObjectName(QStringLiteral("TAddChargeStandardFm"));
    ChargeName = new QLineEdit(this);
    ChargeName->setObjectName(QStringLiteral("ChargeName"));
    RentSum = new QLineEdit(QStringLiteral("0"), this);
    RentSum->setObjectName(QStringLiteral("RentSum"));
    RentSum->setAlignment(Qt::AlignRight);
    // Keeps typing to the characters of an amount; a text that still is none is refused on "确定".
    settings::acceptAmountOnly(RentSum);
    BtnOk = settings::makeButton(QStringLiteral("BtnOk"), QStringLiteral("确定"), this);
    BtnCancel = settings::makeButton(QStringLiteral("BtnCancel"), QStringLiteral("取消"), this);

    auto* grid = new QGridLayout;
    auto* nameCaption = new QLabel(QStringLiteral("收费项目名称："), this);
    nameCaption->setBuddy(ChargeName);
    grid->addWidget(nameCaption, 0, 0);
    grid->addWidget(ChargeName, 0, 1, 1, 2);
    auto* sumCaption = new QLabel(QStringLiteral("租金/计费周期："), this);
    sumCaption->setBuddy(RentSum);
    grid->addWidget(sumCaption, 1, 0);
    grid->addWidget(RentSum, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("元"), this), 1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(settings::buttonRow(BtnOk, BtnCancel));
    setMinimumWidth(320);

    connectGuarded(BtnOk, &QPushButton::clicked, this, [this] { onOk(); });
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);

    if (id_ == 0) {
        setWindowTitle(QStringLiteral("新增资费标准名称"));
        return;
    }
    setWindowTitle(QStringLiteral("修改资费标准名称"));
    guarded([this] {
        // A standard gone meanwhile, or without an amount, shows as empty at 0.
        const auto standard = settings::PriceAndTypeLists().standard(id_);
        ChargeName->setText(standard ? standard->name : QString());
        RentSum->setText(standard ? standard->rentSum.value_or(db::Money()).toString() : QStringLiteral("0"));
    });
}

void TAddChargeStandardFm::keyPressEvent(QKeyEvent* event) {
    // Enter after the name goes on to the amount; Enter anywhere else takes the focused or the default button.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && ChargeName->hasFocus()) {
        RentSum->setFocus(Qt::TabFocusReason);
        RentSum->selectAll();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TAddChargeStandardFm::onOk() {
    // An empty text leaves the amount empty; a text that is no amount, or a negative one, is refused here and
    // nothing is saved.
    settings::ChargeStandard standard{ChargeName->text(), std::nullopt};
    if (!RentSum->text().trimmed().isEmpty()) standard.rentSum = settings::amountFromBox(RentSum);
    settings::PriceAndTypeLists().saveStandard(id_, standard);
    accept();
}
