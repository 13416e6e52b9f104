/*
 * A one-use renewal dialog. It shows the member's number and name, lets the operator pick a
 * scheme, and shows that scheme's grant, unit and fee. On 确定 it hands a Renewal to
 * members::Membership::renew. The scheme names and the member's name are read once when the dialog
 * is built, and each change of the scheme text looks that scheme up again. The renewal carries the
 * number the dialog was opened with, the text in Mname as payer, and the combo's current text as
 * scheme.
 */
#include "members/TMemberKponTollFm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "common/Guard.h"
#include "common/MyMessageBox.h"
#include "members/Membership.h"

TMemberKponTollFm::TMemberKponTollFm(const QString& memberId, QWidget* parent) : QDialog(parent), memberId_(memberId) {
    setObjectName(QStringLiteral("TMemberKponTollFm"));
    setWindowTitle(QStringLiteral("会员续费"));
    // Fixed size with only a title and a close box. Closing by the box rejects, as 取消 does.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    MId = new QLineEdit(this);
    MId->setObjectName(QStringLiteral("MId"));
    Mname = new QLineEdit(this);
    Mname->setObjectName(QStringLiteral("Mname"));
    PickEditmembersystem = new QComboBox(this);
    PickEditmembersystem->setObjectName(QStringLiteral("PickEditmembersystem"));
    PickEditmembersystem->setEditable(true);
    // A scheme name may be typed as well as picked. A typed name is never added to the list; it is
    // only looked up as text.
    PickEditmembersystem->setInsertPolicy(QComboBox::NoInsert);
    PickEditmembersystem->setMinimumWidth(200);
    AllowS = new QLabel(this);
    AllowS->setObjectName(QStringLiteral("AllowS"));
    AllowS->setMinimumWidth(40);
    Label4 = new QLabel(this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Labeltoll = new QLabel(this);
    Labeltoll->setObjectName(QStringLiteral("Labeltoll"));
    Labeltoll->setMinimumWidth(40);
    auto* yuan = new QLabel(QStringLiteral("元"), this);
    yuan->setObjectName(QStringLiteral("Label6"));

    auto* form = new QGridLayout;
    // Puts a right-aligned caption in column 0 of the row. Its field then spans columns 1 and 2.
    auto caption = [this, form](int row, const char* text) {
        auto* label = new QLabel(QString::fromUtf8(text), this);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        form->addWidget(label, row, 0);
    };
    caption(0, "会员编号:");
    form->addWidget(MId, 0, 1, 1, 2);
    caption(1, "会员姓名:");
    form->addWidget(Mname, 1, 1, 1, 2);
    caption(2, "本次续费类型:");
    form->addWidget(PickEditmembersystem, 2, 1, 1, 2);
    // Each figure is followed by its unit.
    auto figure = [form](int row, QLabel* value, QLabel* unit) {
        auto* line = new QHBoxLayout;
        line->addWidget(value);
        line->addWidget(unit);
        line->addStretch(1);
        form->addLayout(line, row, 1, 1, 2);
    };
    caption(3, "允许天数或部数:");
    figure(3, AllowS, Label4);
    caption(4, "缴纳会费金额:");
    figure(4, Labeltoll, yuan);
    form->setColumnStretch(1, 1);

    EnterBtn = new QPushButton(QStringLiteral("确定"), this);
    EnterBtn->setObjectName(QStringLiteral("EnterBtn"));
    EnterBtn->setDefault(true);
    RzBitBtn1 = new QPushButton(QStringLiteral("取消"), this);
    RzBitBtn1->setObjectName(QStringLiteral("RzBitBtn1"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(EnterBtn);
    buttons->addWidget(RzBitBtn1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    guarded([this] {
        const members::Membership membership;
        // Filling the list chooses nothing yet.
        const QSignalBlocker quiet(PickEditmembersystem);
        PickEditmembersystem->addItems(membership.schemeNames());
        // No scheme is shown at first, so the operator has to choose one. Because signals are
        // blocked, onSchemeText does not run here, and its empty-text refusal is not raised while
        // the dialog is built.
        PickEditmembersystem->setCurrentIndex(-1);
        PickEditmembersystem->setEditText(QString());
        MId->setText(memberId_);
        Mname->setText(membership.memberName(memberId_));
    });

    // Every change of the text, typed or picked, refreshes the grant, unit and fee labels.
    connectGuarded(PickEditmembersystem, &QComboBox::currentTextChanged, this,
                   [this](const QString& text) { onSchemeText(text); });
    connectGuarded(EnterBtn, &QPushButton::clicked, this, [this] { enter(); });
    // Cancelling writes nothing, so it goes straight to reject.
    connect(RzBitBtn1, &QPushButton::clicked, this, &QDialog::reject);
}

void TMemberKponTollFm::onSchemeText(const QString& text) {
    // Clearing the box raises this refusal again, pointing at the list.
    if (text.isEmpty()) refuse(QStringLiteral("请输入该会员本次续费类型!."), PickEditmembersystem);
    // A name no scheme has shows grant 0 in days and fee 0.
    const members::SchemeTerms scheme = members::Membership().schemeNamed(text);
    // A counting scheme grants discs (部), any other scheme days (天). Example: a scheme by days
    // granting 30 shows 30 天 and its fee.
    Label4->setText(scheme.countsDiscs() ? QStringLiteral("部") : QStringLiteral("天"));
    AllowS->setText(QString::number(scheme.grant));
    Labeltoll->setText(scheme.fee.toString());
}

void TMemberKponTollFm::enter() {
    members::Renewal renewal;
    renewal.number = memberId_;
    renewal.paidBy = Mname->text();
    renewal.scheme = PickEditmembersystem->currentText();
    // renew reports through its refusal why nothing was written. A missing scheme points the
    // operator back at the list; an unknown member number points at the cancel button.
    const auto refusal = members::Membership().renew(renewal);
    if (refusal == members::RenewalRefusal::NoScheme)
        refuse(QStringLiteral("请输入该会员本次续费类型!."), PickEditmembersystem);
    if (refusal == members::RenewalRefusal::NoMember)
        refuse(QStringLiteral("对不起,没有该编号的会员,不能进行续费!"), RzBitBtn1);
    accept();
}
