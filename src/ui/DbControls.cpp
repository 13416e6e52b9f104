/*
 * Ties input widgets to one field of a query's current row. Each box creates a FieldBinding,
 * parented to the widget, with two callbacks: read_ takes the text out of the widget and show_
 * puts a value into it. Typing calls userEdited, which marks the text modified and puts a
 * browsing, writable query into edit state. When the query posts, the record writer registered in
 * bind calls writeText, which converts the text into the field or refuses it with a notice naming
 * the box. Query signals call reload, which shows the stored value again and drops unwritten text.
 */
#include "ui/DbControls.h"

#include <QDoubleValidator>
#include <QEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTimer>

#include "common/Guard.h"
#include "common/MyMessageBox.h"
#include "db/Errors.h"
#include "db/Text.h"

namespace ui {

FieldBinding::FieldBinding(QWidget* widget, std::function<QString()> read, std::function<void(const QString&)> show)
    : QObject(widget), widget_(widget), read_(std::move(read)), show_(std::move(show)) {}

void FieldBinding::bind(db::Query* query, const QString& fieldName) {
    // Rebinding first drops the old query's connections to this binding and its record writer, so
    // the box stops reloading from and writing into the old query.
    if (query_) {
        disconnect(query_, nullptr, this, nullptr);
        query_->removeRecordWriters(this);
    }
    // query_ is a QPointer, so it reads null once the query is destroyed, and the checks in the
    // other methods then skip their work.
    query_ = query;
    fieldName_ = fieldName;
    // A null query leaves the box unbound, and reload is skipped, so the widget keeps whatever it
    // last showed.
    if (!query) return;
    connect(query, &db::Query::dataChanged, this, &FieldBinding::onDataChanged);
    connect(query, &db::Query::fieldChanged, this, &FieldBinding::onFieldChanged);
    connect(query, &db::Query::currentRowChanged, this, &FieldBinding::reload);
    // Leaving edit state shows the stored value again. Entering it does not, so the text being
    // typed stays.
    connect(query, &db::Query::stateChanged, this, [this] {
        if (query_ && !query_->isEditing()) reload();
    });
    // Must run before the before-post check, which reads the fields.
    query->addRecordWriter(this, [this] { writeText(); });
    reload();
}

void FieldBinding::userEdited() {
    // showing_ is set while a value is being shown, so change signals the widget fires for it are
    // not taken as typing.
    if (showing_) return;
    modified_ = true;
    // A query already in edit state keeps that state. In either case modified_ is set, so
    // writeText will write the text.
    if (query_ && query_->isActive() && query_->state() == db::Query::Browse && !query_->isReadOnly())
        guarded([&] { query_->edit(); });
}

void FieldBinding::reload() {
    modified_ = false;
    showing_ = true;
    QString text;
    // With no active query, no current row (-1) or no column of that name, the box shows an empty
    // text.
    if (query_ && query_->isActive() && query_->currentRow() >= 0) {
        const int column = query_->columnIndex(fieldName_);
        if (column >= 0) text = query_->field(column).asString();
    }
    show_(text);
    showing_ = false;
}

void FieldBinding::onDataChanged() {
    // While the operator has unwritten text, a data change keeps the typed text instead of
    // overwriting it.
    if (!modified_) reload();
}

void FieldBinding::onFieldChanged(int column) {
    if (query_ && query_->columnIndex(fieldName_) == column) reload();
}

void FieldBinding::writeText() {
    // Runs as the query's record writer. Nothing is written unless the operator typed since the
    // last reload and the query is editing.
    if (!modified_ || !query_ || !query_->isEditing()) return;
    const int column = query_->columnIndex(fieldName_);
    if (column < 0) return;
    // Cleared before the write so the text is written once. Both catch blocks set it again, so a
    // refused or failed write keeps the text for the next post.
    modified_ = false;
    // A text that is not a value of the field's kind ends the post with a notice naming the box; nothing is written.
    const QString text = read_();
    try {
        query_->field(column).setString(text);
    } catch (const db::Error&) {
        modified_ = true;
        refuse(conversionNotice(caption(), text, query_->columns()[column].kind), widget_);
    } catch (...) {
        modified_ = true;
        // Any other exception also keeps the text marked for writing, and is passed on unchanged.
        throw;
    }
}

QString FieldBinding::caption() const {
    if (!caption_.isEmpty()) return caption_;
    if (!widget_->accessibleName().isEmpty()) return widget_->accessibleName();
    // Searches every label in the widget's window. The first label whose buddy is this widget and
    // whose text is not empty after stripping gives the caption.
    const auto labels = widget_->window()->findChildren<QLabel*>();
    for (const QLabel* label : labels) {
        if (label->buddy() != widget_) continue;
        QString text = label->text();
        // Mnemonic ampersands and trailing colons (ASCII or full-width) and spaces are stripped,
        // so a label "&Price:" gives "Price".
        text.remove(u'&');
        while (!text.isEmpty() && (text.endsWith(u':') || text.endsWith(QChar(0xFF1A)) || text.back().isSpace()))
            text.chop(1);
        if (!text.isEmpty()) return text.trimmed();
    }
    return fieldName_;
}

QString conversionNotice(const QString& caption, const QString& text, db::FieldKind kind) {
    QString what;
    switch (kind) {
        case db::FieldKind::Integer:
        case db::FieldKind::AutoNumber:
            what = QStringLiteral("不是有效的整数");
            break;
        case db::FieldKind::Money:
            what = QStringLiteral("不是有效的金额");
            break;
        case db::FieldKind::Float:
            what = QStringLiteral("不是有效的数值");
            break;
        case db::FieldKind::Date:
            what = QStringLiteral("不是有效的日期(格式为yyyy-MM-dd)");
            break;
        case db::FieldKind::Boolean:
            what = QStringLiteral("不是有效的是/否值");
            break;
        // Any kind not listed above gets the generic wording.
        default:
            what = QStringLiteral("不能保存");
            break;
    }
    return QStringLiteral("对不起,“%1”中输入的“%2”%3,请重新输入!").arg(caption, text, what);
}

DbEdit::DbEdit(const QString& name, QWidget* parent) : QLineEdit(parent) {
    setObjectName(name);
    binding_ = new FieldBinding(
        this, [this] { return QLineEdit::text(); }, [this](const QString& t) { QLineEdit::setText(t); });
    connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
        // A pasted NUL is invisible and cannot be stored: it is taken out as it arrives, so the box shows what is kept.
        if (text.contains(QChar(0))) {
            // The cursor moves back by the number of NULs before it. For "ab\0c" with the cursor
            // at 4, it goes to 3.
            const int cursor = cursorPosition() - int(text.left(cursorPosition()).count(QChar(0)));
            // setText emits no textEdited, so this handler is not entered again by its own change.
            QLineEdit::setText(db::withoutNul(text));
            setCursorPosition(cursor);
        }
    });
    connect(this, &QLineEdit::textEdited, binding_, &FieldBinding::userEdited);
}

void DbEdit::setFieldText(const QString& text) {
    // setText emits no textEdited, so userEdited is called directly to mark the text for writing
    // and start the edit.
    setText(text);
    binding_->userEdited();
}

DbMoneyEdit::DbMoneyEdit(const QString& name, QWidget* parent) : DbEdit(name, parent) {
    // Amounts the shop keeps are never negative; twelve digits and four decimals fit every money column.
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,12}(\\.\\d{0,4})?")), this));
    setAlignment(Qt::AlignRight);
}

void DbMoneyEdit::focusInEvent(QFocusEvent* event) {
    DbEdit::focusInEvent(event);
    // After the click that gave the focus has placed the cursor.
    QTimer::singleShot(0, this, [this] {
        // Focus is checked again because it may have moved on before the timer fired.
        if (hasFocus()) selectAll();
    });
}

DbDateEdit::DbDateEdit(const QString& name, QWidget* parent) : DbEdit(name, parent) {
    setPlaceholderText(QStringLiteral("yyyy-MM-dd"));
    setMaxLength(19);
}

DbPickList::DbPickList(const QString& name, QWidget* parent, bool allowTyping) : QComboBox(parent) {
    setObjectName(name);
    setEditable(true);
    // A pick-only list still shows any stored text, so it keeps an edit line that cannot be typed into.
    lineEdit()->setReadOnly(!allowTyping);
    // NoInsert keeps typed text from being added to the choices.
    setInsertPolicy(QComboBox::NoInsert);
    binding_ = new FieldBinding(
        this, [this] { return currentText(); }, [this](const QString& t) { showText(t); });
    // activated fires only when the operator picks an item, not when code changes the current
    // index.
    connect(this, &QComboBox::activated, binding_, &FieldBinding::userEdited);
    if (allowTyping)
        connect(lineEdit(), &QLineEdit::textEdited, binding_, &FieldBinding::userEdited);
    else
        lineEdit()->installEventFilter(this);
}

bool DbPickList::eventFilter(QObject* watched, QEvent* event) {
    // A click anywhere on a pick-only list opens its choices, as on any drop-down list.
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonPress && isEnabled()) {
        showPopup();
        return true;
    }
    return QComboBox::eventFilter(watched, event);
}

void DbPickList::setChoices(const QStringList& choices) {
    // Replacing the items clears the shown text, so the text is kept and shown again afterwards,
    // even when it is no longer one of the choices.
    const QString keep = currentText();
    clear();
    addItems(choices);
    showText(keep);
}

void DbPickList::showText(const QString& text) {
    // The match is exact and case-sensitive. With no match the index is -1, so no item is current,
    // and setEditText still shows the text.
    const int index = findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    setCurrentIndex(index);
    setEditText(text);
}

void DbPickList::setFieldText(const QString& text) {
    showText(text);
    binding_->userEdited();
}

DbSpinEdit::DbSpinEdit(const QString& name, QWidget* parent) : QSpinBox(parent) {
    setObjectName(name);
    setRange(-999999, 999999);
    binding_ = new FieldBinding(
        this, [this] { return cleanText(); },
        [this](const QString& t) {
            bool ok = false;
            const int v = t.toInt(&ok);
            // A text that is not an integer, such as an empty field, shows as 0.
            setValue(ok ? v : 0);
        });
    // valueChanged also fires when show_ sets a value. showing_ makes userEdited ignore that call.
    connect(this, &QSpinBox::valueChanged, binding_, &FieldBinding::userEdited);
    // A typed number is a value even when the box already showed it (an empty field shows as 0).
    connect(lineEdit(), &QLineEdit::textEdited, binding_, &FieldBinding::userEdited);
}

void DbSpinEdit::setFieldText(const QString& text) {
    // setValue emits valueChanged, so showing_ brackets it. Only the explicit call below then
    // marks the text. A text that is not a number sets 0.
    binding_->showing_ = true;
    setValue(text.toInt());
    binding_->showing_ = false;
    binding_->userEdited();
}

DbLabel::DbLabel(const QString& name, QWidget* parent) : QLabel(parent) {
    setObjectName(name);
    binding_ = new FieldBinding(
        this, [this] { return QLabel::text(); }, [this](const QString& t) { QLabel::setText(t); });
}

}  // namespace ui
