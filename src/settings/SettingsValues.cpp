/*
 * Turns typed text into days and amounts for the settings dialogs, and words the notice when it
 * cannot. checkDays and checkAmount sort a text into a NumberFault. numberNotice names the box
 * through boxName, which finds the label made the box's buddy, as layOutValueDialog does.
 * daysFromBox and amountFromBox join the two and hand the notice to refuse. The validators only
 * limit characters, so a minus or an out-of-range number still reaches the checks. The rest lays
 * out button rows, list views and one-value dialogs.
 */
#include "settings/SettingsValues.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "common/Controls.h"
#include "common/MyMessageBox.h"
#include "db/Errors.h"
#include "db/Query.h"
#include "settings/Defaults.h"

namespace settings {

NumberFault checkDays(const QString& text, qint64* days) {
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    // Empty or non-numeric text fails toLongLong, and a value beyond the 32-bit column counts as
    // no number: "3000000000" is NotANumber, while "-5" passes here and is Negative below.
    if (!ok || value < INT32_MIN || value > INT32_MAX) return NumberFault::NotANumber;
    if (value < 0) return NumberFault::Negative;
    *days = value;
    return NumberFault::None;
}

NumberFault checkAmount(const QString& text, db::Money* amount) {
    db::Money value;
    if (!db::Money::tryParse(text, &value)) return NumberFault::NotANumber;
    // A default-constructed Money is the 0 the other settings code also uses, so "0" is taken and
    // "-0.5" is Negative.
    if (value < db::Money()) return NumberFault::Negative;
    *amount = value;
    return NumberFault::None;
}

QString boxName(const QWidget* box) {
    const QWidget* window = box->window();
    for (const QLabel* label : window->findChildren<QLabel*>()) {
        if (label->buddy() != box) continue;
        QString name = label->text().trimmed();
        while (name.endsWith(u':') || name.endsWith(QChar(0xFF1A))) name.chop(1);
        return name;
    }
    // A box with no buddy label is named by its objectName.
    return box->objectName();
}

QString numberNotice(NumberFault fault, const QWidget* box, const QString& text, bool amount) {
    return numberNotice(fault, boxName(box), text, amount);
}

QString numberNotice(NumberFault fault, const QString& boxName, const QString& text, bool amount) {
    // Negative is tested first, so the grid's call with an empty text still gets the negative
    // notice; only after that does an empty text ask for input rather than calling it invalid.
    if (fault == NumberFault::Negative) return QStringLiteral("对不起,“%1”不能为负数,请重新输入!").arg(boxName);
    if (text.trimmed().isEmpty()) return QStringLiteral("对不起,请输入“%1”!").arg(boxName);
    return QStringLiteral("对不起,“%1”中输入的“%2”不是有效的%3,请重新输入!")
        .arg(boxName, text, amount ? QStringLiteral("金额") : QStringLiteral("天数"));
}

// Runs with the bound boxes' writers, which the post calls before it opens its transaction.
void refuseNegativeInGrid(ui::DataGrid* grid, const QString& field, const char* boxName, bool amount) {
    // The writer is tied to the grid and keeps boxName as a raw pointer, so the text must outlive
    // the grid, as the k...Box constants do. A null field, or a query not in edit, is let through
    // untouched.
    db::Query* query = grid->query();
    query->addRecordWriter(grid, [query, grid, field, boxName, amount] {
        if (!query->isEditing() || query->field(field).isNull()) return;
        const bool negative =
            amount ? query->field(field).asMoney() < db::Money() : query->field(field).asInteger() < 0;
        if (negative)
            refuse(numberNotice(NumberFault::Negative, QString::fromUtf8(boxName), QString(), amount), grid->view());
    });
}

qint64 daysFromBox(QLineEdit* box) {
    qint64 days = 0;
    // days stays 0 unless checkDays succeeds.
    const NumberFault fault = checkDays(box->text(), &days);
    if (fault != NumberFault::None) refuse(numberNotice(fault, box, box->text(), false), box);
    return days;
}

db::Money amountFromBox(QLineEdit* box) {
    db::Money amount;
    const NumberFault fault = checkAmount(box->text(), &amount);
    if (fault != NumberFault::None) refuse(numberNotice(fault, box, box->text(), true), box);
    return amount;
}

void acceptDaysOnly(QLineEdit* box) {
    // Ten digits also allows values beyond 32 bits, such as 9999999999, which checkDays then
    // reports as no number. The validator is parented to the box and goes with it.
    box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?\\d{0,10}")), box));
}

void acceptAmountOnly(QLineEdit* box) {
    // Four decimals match the stored precision of an amount; twelve whole digits bound the typed
    // length.
    box->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?\\d{0,12}(\\.\\d{0,4})?")), box));
}

db::Money defaultDeposit() {
    return Defaults().deposit();
}

QPushButton* makeButton(const QString& name, const QString& caption, QWidget* parent) {
    return namedButton(name, caption, parent);
}

QHBoxLayout* buttonRow(QPushButton* ok, QPushButton* cancel) {
    ok->setDefault(true);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

void layOutListView(QWidget* view, ui::DataGrid* grid, QPushButton* add, QPushButton* change, QPushButton* remove) {
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(add);
    buttons->addWidget(change);
    buttons->addWidget(remove);
    auto* layout = new QVBoxLayout(view);
    layout->addWidget(grid, 1);
    layout->addLayout(buttons);
    db::Query* query = grid->query();
    // The delete button is the connections' context object, so they go when it does; the state is
    // re-evaluated on both signals, and the first call sets it before any signal arrives.
    auto follow = [query, remove] { remove->setEnabled(query->recordCount() > 0); };
    QObject::connect(query, &db::Query::dataChanged, remove, follow);
    QObject::connect(query, &db::Query::rowsChanged, remove, follow);
    follow();
}

void layOutValueDialog(QDialog* dialog, const QString& label, QLineEdit* box, const QString& unit, QPushButton* ok,
                       QPushButton* cancel) {
    box->setAlignment(Qt::AlignRight);
    auto* row = new QHBoxLayout;
    auto* caption = new QLabel(label, dialog);
    // This buddy link is what lets boxName name the box in a refusal notice.
    caption->setBuddy(box);
    row->addWidget(caption);
    row->addWidget(box, 1);
    row->addWidget(new QLabel(unit, dialog));
    auto* layout = new QVBoxLayout(dialog);
    layout->addLayout(row);
    layout->addLayout(buttonRow(ok, cancel));
    dialog->setMinimumWidth(300);
}

}  // namespace settings
