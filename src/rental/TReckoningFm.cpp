/*
 * Takes the settlement of a part return: it shows the remaining deposit and the rent due, takes
 * the amount received and whether it comes out of the deposit, and checks them when the dialog is
 * closed by its button. A settlement exists only after those checks pass, so a dialog left by its
 * frame or Escape settles nothing.
 */
#include "rental/TReckoningFm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "common/Guard.h"
#include "common/Modal.h"
#include "common/MyMessageBox.h"
#include "rental/AmountRow.h"

TReckoningFm::TReckoningFm(db::Money due, db::Money deposit, QWidget* parent)
    : QDialog(parent), due_(due), deposit_(deposit) {
    setObjectName(QStringLiteral("TReckoningFm"));
    setWindowTitle(QStringLiteral("结算"));
    // Stays above the sheet that opened it, at a fixed size.
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint);

    auto* head = new QLabel(QStringLiteral("本次结算清单:(若本次实收租金未填,则按应付金额收取)"), this);
    head->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    LabDeposit = new QLabel(deposit.toString(), this);
    LabDeposit->setObjectName(QStringLiteral("LabDeposit"));
    LabDeposit->setStyleSheet(QStringLiteral("color: red"));
    LabDue = new QLabel(due.toString(), this);
    LabDue->setObjectName(QStringLiteral("LabDue"));
    // The box starts with the due, so closing without typing takes the due.
    FactRentSum = new QLineEdit(due.toString(), this);
    FactRentSum->setObjectName(QStringLiteral("FactRentSum"));
    RadioDeposit = new QRadioButton(QStringLiteral("从押金中扣除"), this);
    RadioDeposit->setObjectName(QStringLiteral("RadioDeposit"));
    // Checked before the toggled handler is connected, so it does not reach fromDeposit_; the
    // field's initial true keeps the two in agreement.
    RadioDeposit->setChecked(true);
    RadioDirect = new QRadioButton(QStringLiteral("直接付租金"), this);
    RadioDirect->setObjectName(QStringLiteral("RadioDirect"));
    BtnClose = new QPushButton(QStringLiteral("关闭窗口"), this);
    BtnClose->setObjectName(QStringLiteral("BtnClose"));
    // Enter closes through onClose and its checks.
    BtnClose->setDefault(true);

    auto* grid = new QGridLayout;
    rental::addAmountRow(grid, 0, QStringLiteral("本次剩余押金:"), LabDeposit);
    rental::addAmountRow(grid, 1, QStringLiteral("本次应付租金:"), LabDue);
    rental::addAmountRow(grid, 2, QStringLiteral("本次实收租金:"), FactRentSum);
    auto* radios = new QHBoxLayout;
    radios->addWidget(RadioDeposit);
    radios->addWidget(RadioDirect);
    radios->addStretch(1);
    radios->addWidget(BtnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(head);
    layout->addLayout(grid);
    layout->addLayout(radios);
    // At least 400 by 180, or larger if the contents need it.
    setFixedSize(sizeHint().expandedTo(QSize(400, 180)));

    // Where the rent comes from is the dialog's own state; the radio buttons show it and change it.
    connectGuarded(RadioDeposit, &QRadioButton::toggled, this, [this](bool checked) { fromDeposit_ = checked; });
    connectGuarded(BtnClose, &QPushButton::clicked, this, [this] { onClose(); });
}

// The checks run in order: sign, then format, then the deposit, so a negative amount is named on
// its own.
void TReckoningFm::onClose() {
    db::Money received;
    if (rental::isNegativeAmount(FactRentSum->text()))
        refuse(QStringLiteral("对不起,本次实收租金不能为负数!"), FactRentSum);
    // An empty box reads as the due.
    if (!rental::readSettlementAmount(FactRentSum->text(), due_, &received))
        refuse(QStringLiteral("对不起,你输入的金额格式不对!"), FactRentSum);
    // Only a deduction is bounded by the deposit: with 10 left, 12 from the deposit is refused
    // while 12 paid directly passes.
    if (fromDeposit_ && deposit_ < received)
        refuse(QStringLiteral("对不起,本次实收租金超过了剩余押金,不能从押金中扣除!"), FactRentSum);
    settlement_ = rental::Settlement{received, fromDeposit_};
    QDialog::accept();
}

// Runs the dialog modally; the result is set only by onClose, just before accept.
std::optional<rental::Settlement> SettlePart(db::Money due, db::Money deposit, QWidget* parent) {
    TReckoningFm dialog(due, deposit, parent);
    execModal(&dialog);
    return dialog.settlement();
}
