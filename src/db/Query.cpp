/*
 * Opens a Jet-dialect statement as a browsable, editable result and gives typed access to its
 * cells. load() translates the text with jet::translate. When the select reads one table, it adds
 * that table's rowid as a hidden first column. Rows are read in growing batches into one packed
 * byte buffer, and each later batch re-runs the statement and steps past the rows already read.
 * Field reads and writes the current row through its column's FieldKind. Edits move the query
 * among Browse, Edit and Insert: setCell() turns the row into cells, post() writes the set columns
 * by INSERT or by UPDATE on rowid and reads the row back, and cancel() restores or drops the row.
 */
#include "db/Query.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "db/Clock.h"
#include "db/Connection.h"
#include "db/Errors.h"
#include "db/Text.h"
#include "db/Transaction.h"

namespace db {

namespace {
// Alias of the rowid column put in front of the select list. prepareColumns() and readRows() skip
// it through rowidColumn_.
const char* const kRowidColumn = "orvane_rowid";

// Maps a declared type by substring, and the first hit wins, so the order of tests matters.
// "DATETIME" is Date through TIME. "SMALLMONEY" is Money before INT is tried. "BIGINT" is Integer,
// or AutoNumber when the column autoincrements. An unmatched type such as VARCHAR is Text.
FieldKind kindOfDeclared(const QString& declared, bool autoIncrement) {
    const QString type = declared.toUpper();
    if (type.contains("MEMO")) return FieldKind::Memo;
    if (type.contains("CURRENCY") || type.contains("MONEY")) return FieldKind::Money;
    if (type.contains("BOOL")) return FieldKind::Boolean;
    if (type.contains("DATE") || type.contains("TIME")) return FieldKind::Date;
    if (type.contains("INT")) return autoIncrement ? FieldKind::AutoNumber : FieldKind::Integer;
    if (type.contains("REAL") || type.contains("DOUB") || type.contains("FLOA")) return FieldKind::Float;
    return FieldKind::Text;
}

// Gives the kind of a computed column from its first non-null value. Only integers and reals get
// number kinds; anything else is Text.
FieldKind kindOfValue(ValueType type) {
    switch (type) {
        case ValueType::Integer:
            return FieldKind::Integer;
        case ValueType::Float:
            return FieldKind::Float;
        default:
            return FieldKind::Text;
    }
}

// One cell of a packed row, as the engine gave it.
struct RawValue {
    ValueType type = ValueType::Null;
    qint64 integer = 0;
    double real = 0;
    // Points into the packed buffer and does not own the bytes, so it is valid only while that
    // buffer is unchanged. bytes is the UTF-8 length, with no terminator.
    const char* text = nullptr;
    int bytes = 0;

    QString asText() const {
        switch (type) {
            case ValueType::Integer:
                return QString::number(integer);
            case ValueType::Float:
                return QString::number(real, 'g', 15);
            case ValueType::Text:
                return textFromEngine(text, bytes);
            default:
                return {};
        }
    }
    // A real rounds to the nearest integer. A text is trimmed and then parsed, giving 0 when it is
    // no number. Null gives 0.
    qint64 asInteger() const {
        switch (type) {
            case ValueType::Integer:
                return integer;
            case ValueType::Float:
                return std::llround(real);
            case ValueType::Text:
                return QByteArray::fromRawData(text, bytes).trimmed().toLongLong();
            default:
                return 0;
        }
    }
    double asReal() const {
        switch (type) {
            case ValueType::Integer:
                return double(integer);
            case ValueType::Float:
                return real;
            case ValueType::Text:
                return QByteArray::fromRawData(text, bytes).trimmed().toDouble();
            default:
                return 0;
        }
    }
};

// Finds cell `column` of a row packed by Statement::packRow: a type byte, then 8 bytes for a number or a 4-byte
// length and the UTF-8 bytes for a text.
RawValue rawCell(const char* at, qsizetype size, int column) {
    // Cells vary in width, so the walk always starts at the first cell, and only the wanted cell's
    // number is copied. A column past the last cell gives a Null value. For [Integer 7][Text
    // "ab"], the text's type byte sits at byte 9, its length at bytes 10 to 13, and its bytes from
    // 14.
    const char* end = at + size;
    for (int c = 0; at < end; ++c) {
        RawValue v;
        v.type = ValueType(*at++);
        switch (v.type) {
            case ValueType::Null:
                break;
            case ValueType::Integer:
                if (c == column) std::memcpy(&v.integer, at, 8);
                at += 8;
                break;
            case ValueType::Float:
                if (c == column) std::memcpy(&v.real, at, 8);
                at += 8;
                break;
            case ValueType::Text: {
                qint32 bytes = 0;
                std::memcpy(&bytes, at, 4);
                at += 4;
                v.text = at;
                v.bytes = bytes;
                at += bytes;
                break;
            }
        }
        if (c == column) return v;
    }
    return {};
}

// The form a query keeps a value in for the kind.
QVariant keptValue(const RawValue& v, FieldKind kind) {
    // Money is kept as qlonglong units. An engine integer is multiplied by Money::kUnitsPerYuan. A
    // text goes through Money::tryParse and becomes null when rejected. A real goes through
    // Money::fromDouble. Boolean is any non-zero number, and Date keeps the stored text.
    if (v.type == ValueType::Null) return {};
    switch (kind) {
        case FieldKind::Text:
        case FieldKind::Memo:
        case FieldKind::Date:
            return v.asText();
        case FieldKind::Integer:
        case FieldKind::AutoNumber:
            return qlonglong(v.asInteger());
        case FieldKind::Money:
            if (v.type == ValueType::Integer) return qlonglong(v.integer * Money::kUnitsPerYuan);
            if (v.type == ValueType::Text) {
                Money m;
                if (Money::tryParse(v.asText(), &m)) return qlonglong(m.units());
                return {};
            }
            return qlonglong(Money::fromDouble(v.real).units());
        case FieldKind::Float:
            return v.asReal();
        case FieldKind::Boolean:
            return v.asInteger() != 0;
    }
    return {};
}

// A computed column keeps what the engine gave: integer, real or text.
QVariant computedValue(const RawValue& v) {
    switch (v.type) {
        case ValueType::Null:
            return {};
        case ValueType::Integer:
            return qlonglong(v.integer);
        case ValueType::Float:
            return v.real;
        default:
            return v.asText();
    }
}

// The value bound when a kept value is written to the table.
QVariant toEngine(const QVariant& stored, FieldKind kind) {
    // Undoes keptValue for writing: Money units go back to a real, and Boolean becomes 1 or 0.
    // Other kinds are bound as kept, and an invalid QVariant binds as null.
    if (!stored.isValid()) return {};
    switch (kind) {
        case FieldKind::Money:
            return Money::fromUnits(stored.toLongLong()).toDouble();
        case FieldKind::Boolean:
            return qlonglong(stored.toBool() ? 1 : 0);
        default:
            return stored;
    }
}

QString shortestFloat(double value) {
    // Sums of money come back as reals: show them as the amounts they are.
    if (!std::isfinite(value) || std::fabs(value) > 1e14) return QString::number(value, 'g', 15);
    // A value within 1e-9 of what Money keeps for it is shown in Money's text form. Anything else,
    // including every value that is not finite or beyond 1e14, shows in up to 15 significant
    // digits.
    const Money asMoney = Money::fromDouble(value);
    if (std::fabs(asMoney.toDouble() - value) < 1e-9) return asMoney.toString();
    return QString::number(value, 'g', 15);
}

[[noreturn]] void notEditing() {
    throw Error(QStringLiteral("Dataset not in edit or insert mode"));
}
}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// Field

QString Field::name() const {
    // A Field is a query pointer plus a column index. Every member reads the query's current row,
    // so a Field follows the cursor and never holds a row of its own.
    return query_->columns_[column_].name;
}
FieldKind Field::kind() const {
    return query_->columns_[column_].kind;
}
bool Field::isNull() const {
    return !query_->currentCell(column_).isValid();
}

QString Field::asString() const {
    return Query::toText(query_->currentCell(column_), kind());
}

qint64 Field::asInteger() const {
    const QVariant& v = query_->currentCell(column_);
    if (!v.isValid()) return 0;
    // Boolean true gives -1. Money and Float round to the nearest integer, and a Date counts days
    // after dates::zeroDate(). A text must parse as a whole integer after trimming, or Error is
    // thrown. Null gives 0.
    switch (kind()) {
        case FieldKind::Integer:
        case FieldKind::AutoNumber:
            return v.toLongLong();
        case FieldKind::Money:
            return std::llround(Money::fromUnits(v.toLongLong()).toDouble());
        case FieldKind::Float:
            return std::llround(v.toDouble());
        case FieldKind::Boolean:
            return v.toBool() ? -1 : 0;
        case FieldKind::Date:
            return asDateTime().date().toJulianDay() - dates::zeroDate().date().toJulianDay();
        default: {
            bool ok = false;
            const qint64 n = v.toString().trimmed().toLongLong(&ok);
            if (!ok) throw Error(QStringLiteral("'%1' is not a valid integer value").arg(v.toString()));
            return n;
        }
    }
}

Money Field::asMoney() const {
    const QVariant& v = query_->currentCell(column_);
    if (!v.isValid()) return {};
    // Boolean gives fromInt(-1) or 0, matching asInteger. A text that Money::tryParse rejects
    // throws Error.
    switch (kind()) {
        case FieldKind::Money:
            return Money::fromUnits(v.toLongLong());
        case FieldKind::Integer:
        case FieldKind::AutoNumber:
            return Money::fromInt(v.toLongLong());
        case FieldKind::Float:
            return Money::fromDouble(v.toDouble());
        case FieldKind::Boolean:
            return Money::fromInt(v.toBool() ? -1 : 0);
        default: {
            Money m;
            if (!Money::tryParse(v.toString(), &m))
                throw Error(QStringLiteral("'%1' is not a valid floating point value").arg(v.toString()));
            return m;
        }
    }
}

double Field::asFloat() const {
    const QVariant& v = query_->currentCell(column_);
    if (!v.isValid()) return 0;
    // Every kind other than Float goes through asMoney. So a text column must hold an amount, and
    // a whole number comes back as a Money value turned into a double.
    if (kind() == FieldKind::Float) return v.toDouble();
    return asMoney().toDouble();
}

QDateTime Field::asDateTime() const {
    const QVariant& v = query_->currentCell(column_);
    if (!v.isValid()) return dates::zeroDate();
    // Any cell whose text db::dates::parse accepts is a date. Otherwise text kinds throw, and
    // number kinds count days after the zero date, so 3 gives the zero date plus three days. Null
    // gives the zero date itself.
    if (auto moment = dates::parse(v.toString())) return *moment;
    if (kind() == FieldKind::Date || kind() == FieldKind::Text || kind() == FieldKind::Memo)
        throw Error(QStringLiteral("'%1' is not a valid date").arg(v.toString()));
    return dates::zeroDate().addDays(asInteger());
}

bool Field::asBoolean() const {
    const QVariant& v = query_->currentCell(column_);
    if (!v.isValid()) return false;
    switch (kind()) {
        case FieldKind::Boolean:
            return v.toBool();
        case FieldKind::Text:
        case FieldKind::Memo: {
            const QString t = v.toString().trimmed();
            // After trimming, a text is true for "true" in any case, for "是" or for "1"; any other
            // text is false.
            return t.compare(u"true", Qt::CaseInsensitive) == 0 || t == u"是" || t == u"1";
        }
        default:
            return asInteger() != 0;
    }
}

// Each kind parses the text its own way, and a blank text stores null; for Text and Memo only an
// empty one does. Text keeps the untrimmed text without NULs. Integer must fit 32 bits, so
// "3000000000" throws. Money and Float both parse through Money::tryParse, and Float stores the
// amount as a real. Date stores dates::toStored, and Boolean takes true/是/1 or false/否/0. Failures
// throw Error naming the field.
void Field::setString(const QString& text) {
    const ColumnInfo& column = query_->columns_[column_];
    const QString trimmed = text.trimmed();
    switch (column.kind) {
        case FieldKind::Text:
        case FieldKind::Memo:
            query_->setCell(column_, text.isEmpty() ? QVariant() : QVariant(withoutNul(text)));
            return;
        case FieldKind::Integer:
        case FieldKind::AutoNumber: {
            if (trimmed.isEmpty()) return query_->setCell(column_, {});
            bool ok = false;
            const qint64 n = trimmed.toLongLong(&ok);
            if (!ok || n < INT32_MIN || n > INT32_MAX)
                throw Error(QStringLiteral("'%1' is not a valid integer value for field '%2'").arg(text, column.name));
            return query_->setCell(column_, qlonglong(n));
        }
        case FieldKind::Money:
        case FieldKind::Float: {
            if (trimmed.isEmpty()) return query_->setCell(column_, {});
            Money m;
            if (!Money::tryParse(trimmed, &m))
                throw Error(
                    QStringLiteral("'%1' is not a valid floating point value for field '%2'").arg(text, column.name));
            if (column.kind == FieldKind::Money) return query_->setCell(column_, qlonglong(m.units()));
            return query_->setCell(column_, m.toDouble());
        }
        case FieldKind::Date: {
            if (trimmed.isEmpty()) return query_->setCell(column_, {});
            const auto moment = dates::parse(trimmed);
            if (!moment) throw Error(QStringLiteral("'%1' is not a valid date").arg(text));
            return query_->setCell(column_, dates::toStored(*moment));
        }
        case FieldKind::Boolean: {
            if (trimmed.isEmpty()) return query_->setCell(column_, {});
            if (trimmed.compare(u"true", Qt::CaseInsensitive) == 0 || trimmed == u"是" || trimmed == u"1")
                return query_->setCell(column_, true);
            if (trimmed.compare(u"false", Qt::CaseInsensitive) == 0 || trimmed == u"否" || trimmed == u"0")
                return query_->setCell(column_, false);
            throw Error(QStringLiteral("'%1' is not a valid boolean value for field '%2'").arg(text, column.name));
        }
    }
}

// Money stores the number as whole units through fromInt, and Boolean stores whether it is
// non-zero. Text, Memo and Date go through setString and its parsing of the number's text.
void Field::setInteger(qint64 value) {
    switch (kind()) {
        case FieldKind::Money:
            return query_->setCell(column_, qlonglong(Money::fromInt(value).units()));
        case FieldKind::Float:
            return query_->setCell(column_, double(value));
        case FieldKind::Boolean:
            return query_->setCell(column_, value != 0);
        case FieldKind::Integer:
        case FieldKind::AutoNumber:
            return query_->setCell(column_, qlonglong(value));
        default:
            return setString(QString::number(value));
    }
}

// Integer columns take the amount rounded to the nearest whole number. Other kinds go through
// setString with Money::toString().
void Field::setMoney(Money value) {
    switch (kind()) {
        case FieldKind::Money:
            return query_->setCell(column_, qlonglong(value.units()));
        case FieldKind::Float:
            return query_->setCell(column_, value.toDouble());
        case FieldKind::Integer:
        case FieldKind::AutoNumber:
            return query_->setCell(column_, qlonglong(std::llround(value.toDouble())));
        default:
            return setString(value.toString());
    }
}

void Field::setFloat(double value) {
    // Every kind other than Float converts through Money first, so the double is rounded as
    // Money::fromDouble rounds.
    if (kind() == FieldKind::Float) return query_->setCell(column_, value);
    setMoney(Money::fromDouble(value));
}

void Field::setDate(const QDate& day) {
    // A day is stored as that day at midnight.
    setDateTime(QDateTime(day, QTime(0, 0)));
}

void Field::setDateTime(const QDateTime& moment) {
    // Only Date and the text kinds accept a moment, stored in the dates::toStored form; any other
    // kind throws Error.
    if (kind() == FieldKind::Date || kind() == FieldKind::Text || kind() == FieldKind::Memo)
        return query_->setCell(column_, dates::toStored(moment));
    throw Error(QStringLiteral("'%1' is not a valid date field").arg(name()));
}

void Field::setBoolean(bool value) {
    // Text kinds get "True" or "False", which asBoolean reads back. Number kinds get -1 or 0
    // through setInteger.
    switch (kind()) {
        case FieldKind::Boolean:
            return query_->setCell(column_, value);
        case FieldKind::Text:
        case FieldKind::Memo:
            return query_->setCell(column_, value ? QStringLiteral("True") : QStringLiteral("False"));
        default:
            return setInteger(value ? -1 : 0);
    }
}

void Field::setNull() {
    query_->setCell(column_, {});
}

// ---------------------------------------------------------------------------------------------------------------
// Query

Query::Query(QObject* parent, const QString& name, Connection* connection)
    : QObject(parent), connection_(connection ? connection : &Connection::shared()) {
    // The name becomes the object name. When no connection is given, the query uses
    // Connection::shared().
    setObjectName(name);
}

Query::~Query() = default;

void Query::clearSql() {
    if (isActive()) close();
    // Changing the text closes an open query, and it is not reopened until open() is called.
    lines_.clear();
}

void Query::addSql(const QString& line) {
    if (isActive()) close();
    lines_.append(line);
}

void Query::reopen(const QString& text) {
    // load() can throw from open(). The query then stays Inactive, since close() has already set
    // that state.
    close();
    clearSql();
    addSql(text);
    open();
}

void Query::reopen(const QStringList& lines) {
    close();
    clearSql();
    for (const QString& line : lines) addSql(line);
    open();
}

// load() emits rowsAboutToChange(Reset) and this emits the matching rowsChanged. The cursor goes
// to the first row, or to -1 with eof set when the result is empty. Opening an active query does
// nothing.
void Query::open() {
    if (isActive()) return;
    load();
    current_ = rows_.empty() ? -1 : 0;
    eof_ = rows_.empty();
    Q_EMIT rowsChanged(RowChange::Reset, -1);
    setState(Browse);
    Q_EMIT currentRowChanged(current_);
    emitDataChanged();
}

namespace {
// The first batch fills a grid's window several times over; each later batch is as large as all before it, so
// reading on never passes more rows than it keeps.
constexpr qint64 kFirstBatch = 256;
// No single batch reads more than 1,048,576 rows.
constexpr qint64 kLargestBatch = qint64(1) << 20;

// Looks for ORDER BY as whole words anywhere in the tail, including inside a subquery. When found,
// load() adds no order of its own.
bool hasOrderBy(const QString& tail) {
    static const QRegularExpression orderBy(QStringLiteral("\\border\\s+by\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    return orderBy.match(tail).hasMatch();
}
}  // namespace

// The rowid goes first, under kRowidColumn, so each row can be updated or deleted by rowid;
// countSql_ keeps the translated text without it for recordCount(). When engineOrder_ is set and
// the text has no ORDER BY, the rowid is added as the last sort key. Rows with equal keys then
// still have one fixed order, and fetchRows() relies on that when it re-runs the statement.
void Query::load() {
    const jet::Translation translation = jet::translate(sqlText());
    // This is emitted before the try, so the catch's rowsChanged, or the one from open() or
    // refresh(), always pairs with it.
    Q_EMIT rowsAboutToChange(RowChange::Reset, -1);
    try {
        if (!translation.isSelect)
            throw Error(QStringLiteral("Cannot open a query that returns no rows: %1").arg(sqlText()));
        table_ = translation.table;
        selectList_ = translation.selectList;
        appliedOrder_.clear();
        countSql_ = translation.sql;
        if (table_.isEmpty()) {
            engineSql_ = translation.sql;
        } else {
            engineSql_ = QStringLiteral("SELECT %1.rowid AS %2, %3 FROM %1 %4")
                             .arg(table_, QLatin1String(kRowidColumn), selectList_, translation.tail);
            if (!engineOrder_.isEmpty() && !hasOrderBy(translation.tail)) {
                engineSql_ += QStringLiteral(" ORDER BY %1, %2.rowid").arg(engineOrder_, table_);
                appliedOrder_ = engineOrder_;
            }
        }
        rowidColumn_ = table_.isEmpty() ? 0 : 1;
        rows_.clear();
        packed_.clear();
        engineRows_ = 0;
        complete_ = false;
        postedWhilePartial_.clear();
        engineCount_.reset();
        // This Statement lives only for the first batch; fetchRows() prepares a new one.
        Statement statement(*connection_, engineSql_);
        prepareColumns(statement);
        readRows(statement, kFirstBatch);
    } catch (...) {
        // Nothing of a failed read stays: no rows and no columns that do not belong to them.
        rows_.clear();
        packed_.clear();
        columns_.clear();
        columnByName_.clear();
        current_ = -1;
        eof_ = true;
        complete_ = true;
        Q_EMIT rowsChanged(RowChange::Reset, -1);
        throw;
    }
}

void Query::prepareColumns(const Statement& statement) {
    // An offset of 1 skips the hidden rowid, so engine column c + offset is query column c. With a
    // rowid, engine column 2 is query column 1.
    const int offset = rowidColumn_;
    const int count = std::max(0, statement.columnCount() - offset);

    columns_.clear();
    columns_.reserve(count);
    columnByName_.clear();
    for (int c = 0; c < count; ++c) {
        ColumnInfo info;
        info.name = statement.columnName(c + offset);
        const ColumnOrigin origin = statement.columnOrigin(c + offset);
        info.computed = origin.isComputed();
        if (!info.computed) {
            info.kind = kindOfDeclared(origin.declaredType, origin.autoIncrement);
            // A base column is recorded only when the query reads one table, and writeRow() writes
            // only columns that have one.
            if (!table_.isEmpty()) info.baseColumn = origin.column;
        }
        columns_.append(info);
        const QString key = info.name.toLower();
        // Names match case-insensitively, and the first column of a name wins when two columns
        // share it.
        if (!columnByName_.contains(key)) columnByName_.insert(key, c);
    }

    // A computed column takes the kind of its first value.
    kindUnknown_.clear();
    for (int c = 0; c < count; ++c)
        if (columns_[c].computed) kindUnknown_.append(c);

    // Money kept as a real is checked as it is read: a value that is no amount is an error of the read, not of a
    // later paint of the grid.
    moneyColumns_.clear();
    for (int c = 0; c < count; ++c)
        if (columns_[c].kind == FieldKind::Money) moneyColumns_.append(c + offset);
}

void Query::readRows(Statement& statement, qint64 limit) {
    const int offset = rowidColumn_;
    // A negative limit reads to the end. Every step is counted in engineRows_, even for a row that
    // is skipped. So engineRows_ stays the number of engine rows passed, which fetchRows() steps
    // over next time.
    for (qint64 read = 0; limit < 0 || read < limit;) {
        if (!statement.step()) {
            complete_ = true;
            return;
        }
        ++engineRows_;
        Row row;
        row.fromEngine = true;
        if (offset) {
            row.rowid = statement.columnInt(0);
            // A row added here after the first rows were read is shown once, where it was added.
            if (!postedWhilePartial_.isEmpty() && postedWhilePartial_.contains(row.rowid)) continue;
        }
        for (int c : moneyColumns_)
            if (statement.valueType(c) == ValueType::Float) (void)Money::fromDouble(statement.columnDouble(c));
        // The row keeps only an offset and size into packed_. valueAt decodes from there until
        // materialize() gives the row cells.
        row.offset = packed_.size();
        statement.packRow(offset, packed_);
        row.size = qint32(packed_.size() - row.offset);
        // Each computed column of unknown kind takes the type of its first non-null value and
        // leaves the list; a null keeps it waiting for the next row.
        for (int i = 0; i < kindUnknown_.size();) {
            const ValueType type = statement.valueType(kindUnknown_[i] + offset);
            if (type == ValueType::Null) {
                ++i;
                continue;
            }
            columns_[kindUnknown_[i]].kind = kindOfValue(type);
            kindUnknown_.remove(i);
        }
        rows_.push_back(std::move(row));
        ++read;
    }
}

// Re-runs engineSql_ from the start, steps past the engineRows_ rows already passed, and then
// reads count more. If the result now holds fewer rows, complete_ is set and nothing is added. A
// notify of false lets refresh() read on inside its own Reset.
void Query::fetchRows(qint64 count, bool notify) {
    if (complete_ || !isActive()) return;
    const int first = int(rows_.size());
    if (notify) Q_EMIT rowsAboutToChange(RowChange::Fetch, first);
    Statement statement(*connection_, engineSql_);
    const qint64 passed = engineRows_;
    engineRows_ = 0;
    // engineRows_ counts back up while stepping, so it ends equal to passed unless the result ran
    // out.
    while (engineRows_ < passed && !complete_) {
        if (statement.step())
            ++engineRows_;
        else
            complete_ = true;
    }
    if (!complete_) readRows(statement, count);
    if (notify) Q_EMIT rowsChanged(RowChange::Fetch, first);
}

void Query::fetchMore() {
    // Each batch equals the rows passed so far, kept between 256 and 1<<20. After the first 256
    // rows, 256 more make 512, then 512 more make 1024.
    fetchRows(std::clamp(engineRows_, kFirstBatch, kLargestBatch), true);
}

void Query::fetchAll() {
    fetchRows(-1, true);
}

void Query::fetchUpTo(int row, bool notify) {
    // Reads until the row exists or everything is read. Each batch is the larger of the rows
    // passed and the rows still missing, clamped. With 256 read and row 1000 wanted, 1001 - 256 =
    // 745 rows are read in one batch.
    while (row >= int(rows_.size()) && canFetchMore())
        fetchRows(std::clamp(std::max(engineRows_, qint64(row + 1) - qint64(rows_.size())), kFirstBatch, kLargestBatch),
                  notify);
}

int Query::recordCount() const {
    if (complete_) return int(rows_.size());
    // While rows remain unread, the total comes from one SELECT count(*) over countSql_. It is
    // cached in engineCount_, which post(), remove(), close() and load() reset.
    if (!engineCount_) {
        Statement statement(*connection_, QStringLiteral("SELECT count(*) FROM (%1)").arg(countSql_));
        engineCount_ = statement.step() ? statement.columnInt(0) : 0;
    }
    // The row being appended is not in the table yet.
    return int(*engineCount_) + (state_ == Insert ? 1 : 0);
}

QVariant Query::valueAt(const Row& row, int column) const {
    // Cells, once set by editing, append or fetchRow, win over the packed bytes.
    if (!row.cells.isEmpty()) return row.cells[column];
    const RawValue raw = rawCell(packed_.constData() + row.offset, row.size, column);
    return columns_[column].computed ? computedValue(raw) : keptValue(raw, columns_[column].kind);
}

// Decodes every column into cells, so the row can be edited and kept apart from packed_. A row
// that already has cells, or a query with no columns, is left as it is.
void Query::materialize(Row& row) const {
    if (!row.cells.isEmpty() || columns_.isEmpty()) return;
    QVector<QVariant> cells(columns_.size());
    for (int c = 0; c < columns_.size(); ++c) cells[c] = valueAt(row, c);
    row.cells = std::move(cells);
}

void Query::close() {
    // Closing keeps the text, columns_ and columnByName_, so columnIndex() still answers after
    // close.
    if (!isActive()) return;
    Q_EMIT rowsAboutToChange(RowChange::Reset, -1);
    rows_.clear();
    packed_.clear();
    current_ = -1;
    eof_ = true;
    modified_ = false;
    complete_ = true;
    engineCount_.reset();
    Q_EMIT rowsChanged(RowChange::Reset, -1);
    setState(Inactive);
    Q_EMIT currentRowChanged(-1);
    emitDataChanged();
}

void Query::execute() {
    // Runs the translated text to its end and reads no rows; the query's open state and rows are
    // not touched.
    const jet::Translation translation = jet::translate(sqlText());
    Statement statement(*connection_, translation.sql);
    while (statement.step()) {
    }
}

void Query::execSql(const QString& text) {
    close();
    clearSql();
    addSql(text);
    execute();
}

void Query::requireActive() const {
    if (!isActive()) throw Error(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void Query::requireWritable() const {
    requireActive();
    if (isReadOnly()) throw Error(QStringLiteral("Cannot modify a read-only dataset"));
}

void Query::first() {
    requireActive();
    // A pending edit is applied before moving. An empty result leaves the cursor and eof as they
    // were.
    applyPendingChange();
    if (rows_.empty()) return;
    current_ = 0;
    eof_ = false;
    Q_EMIT currentRowChanged(current_);
    emitDataChanged();
}

void Query::next() {
    requireActive();
    applyPendingChange();
    // At the last row read, the next batch is fetched before deciding. eof becomes true only when
    // no row follows even then, and the cursor stays on the last row.
    if (current_ + 1 >= int(rows_.size())) fetchUpTo(current_ + 1);
    if (current_ + 1 < int(rows_.size())) {
        ++current_;
        eof_ = false;
        Q_EMIT currentRowChanged(current_);
        emitDataChanged();
    } else {
        eof_ = true;
    }
}

void Query::moveTo(int row) {
    requireActive();
    // Fetching comes first, so a row not yet read can be reached. The pending change is applied
    // only when the cursor will actually move.
    if (row >= int(rows_.size())) fetchUpTo(row);
    if (row < 0 || row >= int(rows_.size()) || row == current_) return;
    applyPendingChange();
    // Posting may have re-read or dropped rows.
    if (row >= int(rows_.size())) return;
    current_ = row;
    eof_ = false;
    Q_EMIT currentRowChanged(current_);
    emitDataChanged();
}

int Query::columnIndex(const QString& name) const {
    return columnByName_.value(name.toLower(), -1);
}

Field Query::field(const QString& name) {
    const int column = columnIndex(name);
    // Throws Error when no column has that name, compared case-insensitively.
    if (column < 0) throw Error(QStringLiteral("Field '%1' not found").arg(name));
    return Field(this, column);
}

QVariant Query::cell(int row, int column) const {
    // Reading on changes rows_ though the call is const, so that a grid asking for a row not yet
    // read gets it. A row or column out of range gives an invalid QVariant.
    if (row >= int(rows_.size())) const_cast<Query*>(this)->fetchUpTo(row);
    if (row < 0 || row >= int(rows_.size()) || column < 0 || column >= columns_.size()) return {};
    return valueAt(rows_[row], column);
}

QString Query::displayText(int row, int column) const {
    if (row >= int(rows_.size())) const_cast<Query*>(this)->fetchUpTo(row);
    if (row < 0 || row >= int(rows_.size()) || column < 0 || column >= columns_.size()) return {};
    return toText(valueAt(rows_[row], column), columns_[column].kind);
}

// The result is empty for null.
QString Query::toText(const QVariant& v, FieldKind kind) {
    if (!v.isValid()) return {};
    switch (kind) {
        case FieldKind::Money:
            return Money::fromUnits(v.toLongLong()).toString();
        case FieldKind::Integer:
        case FieldKind::AutoNumber:
            return QString::number(v.toLongLong());
        case FieldKind::Float:
            return shortestFloat(v.toDouble());
        case FieldKind::Boolean:
            return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        case FieldKind::Date: {
            const QString stored = v.toString();
            // A Date stored at midnight shows only the day: "yyyy-MM-dd 00:00:00" becomes
            // "yyyy-MM-dd".
            if (stored.size() == 19 && stored.endsWith(QLatin1String(" 00:00:00"))) return stored.left(10);
            return stored;
        }
        default:
            // A value held as a double in a text-kind column also goes through shortestFloat.
            if (v.typeId() == QMetaType::Double) return shortestFloat(v.toDouble());
            return v.toString();
    }
}

QVariant Query::currentCell(int column) const {
    if (current_ < 0 || current_ >= int(rows_.size()) || column < 0 || column >= columns_.size()) return {};
    return valueAt(rows_[current_], column);
}

void Query::setCell(int column, QVariant stored) {
    // Works only in Edit or Insert with a current row, and throws otherwise. written_ decides
    // which columns writeRow() sends, and modified_ decides between post and cancel in
    // applyPendingChange().
    if (!isEditing() || current_ < 0) notEditing();
    materialize(rows_[current_]);
    rows_[current_].cells[column] = std::move(stored);
    written_[column] = true;
    modified_ = true;
    Q_EMIT rowsChanged(RowChange::Update, current_);
    Q_EMIT fieldChanged(column);
    emitDataChanged();
}

void Query::append() {
    requireWritable();
    applyPendingChange();
    Row row;
    // The new row goes at the end of rows_ with null cells, even while rows remain unread. Once
    // posted, its rowid goes into postedWhilePartial_, so its engine copy is skipped later.
    row.cells.resize(columns_.size());
    const int index = int(rows_.size());
    Q_EMIT rowsAboutToChange(RowChange::Insert, index);
    rows_.push_back(std::move(row));
    Q_EMIT rowsChanged(RowChange::Insert, index);
    current_ = index;
    eof_ = false;
    written_ = QVector<bool>(columns_.size(), false);
    modified_ = false;
    setState(Insert);
    Q_EMIT currentRowChanged(current_);
    emitDataChanged();
}

void Query::edit() {
    if (isEditing()) return;
    requireWritable();
    // An empty result appends instead. backup_ holds the materialized row for cancel().
    if (rows_.empty()) return append();
    materialize(rows_[current_]);
    backup_ = rows_[current_];
    written_ = QVector<bool>(columns_.size(), false);
    modified_ = false;
    setState(Edit);
}

void Query::post() {
    if (!isEditing()) return;
    if (posting_) return;  // a before-post handler that moves the query must not post again
    posting_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{posting_};
    // Bound boxes write first, and then check_ may throw or cancel. The Transaction starts only
    // after the check, so the check runs outside it.
    writeBoundBoxes();
    if (check_) check_();
    if (!isEditing()) return;  // the check cancelled the row itself
    // The row and what its before-post check and after-write handler write with it are one action: an error, or a
    // check that ends the post quietly, keeps none of it.
    Transaction action(*connection_);
    if (beforePost_) beforePost_();
    if (!isEditing()) return action.commit();  // the handler cancelled the row itself
    // The row is kept as it was before writing, because writeRow() replaces rows_[current_] with
    // the row read back. A failing write then restores the row as typed.
    const Row before = rows_[current_];
    try {
        writeRow();
        if (afterWrite_) afterWrite_();
        action.commit();
        engineCount_.reset();
        // The state is still Insert here, since setState(Browse) comes later. So a row added while
        // rows remain unread is recorded by its new rowid.
        if (state_ == Insert && !complete_) postedWhilePartial_.insert(rows_[current_].rowid);
    } catch (...) {
        // Nothing was written: the row is again what the operator typed.
        rows_[current_] = before;
        Q_EMIT rowsChanged(RowChange::Update, current_);
        emitDataChanged();
        throw;
    }
    modified_ = false;
    setState(Browse);
    emitDataChanged();
}

// Sends only columns set since edit or append that come from the table and are not AutoNumber. An
// insert with none uses DEFAULT VALUES. An update with none writes nothing, but the row is still
// read back. A Name set on a new row gives INSERT INTO T (Name) VALUES (?).
void Query::writeRow() {
    Row& row = rows_[current_];
    QStringList names;
    QVector<QVariant> values;
    for (int c = 0; c < columns_.size(); ++c) {
        const ColumnInfo& column = columns_[c];
        if (!written_[c] || column.baseColumn.isEmpty() || column.kind == FieldKind::AutoNumber) continue;
        names.append(column.baseColumn);
        values.append(toEngine(row.cells[c], column.kind));
    }
    qint64 rowid = row.rowid;
    if (state_ == Insert) {
        QString sql;
        if (names.isEmpty()) {
            sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table_);
        } else {
            QStringList marks;
            for (int i = 0; i < names.size(); ++i) marks.append(QStringLiteral("?"));
            sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(table_, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        }
        Statement statement(*connection_, sql);
        for (int i = 0; i < values.size(); ++i) statement.bind(i + 1, values[i]);
        statement.step();
        // The new row's rowid is taken from the connection right after the insert step.
        rowid = connection_->lastInsertRowId();
    } else if (!names.isEmpty()) {
        QStringList sets;
        for (const QString& name : names) sets.append(name + QStringLiteral(" = ?"));
        Statement statement(
            *connection_,
            QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(table_, sets.join(QStringLiteral(", "))));
        for (int i = 0; i < values.size(); ++i) statement.bind(i + 1, values[i]);
        statement.bind(values.size() + 1, qlonglong(rowid));
        statement.step();
    }
    // Read the row back: the AutoNumber of a new row, defaults and computed columns.
    Row saved = fetchRow(rowid);
    // An empty result, when the row was not found or its width differs, keeps the row as written.
    if (!saved.cells.isEmpty()) {
        saved.fromEngine = row.fromEngine;
        row = std::move(saved);
    }
    Q_EMIT rowsChanged(RowChange::Update, current_);
}

Query::Row Query::fetchRow(qint64 rowid) {
    // Selects the same select list for one rowid. A result whose width differs from columns_ plus
    // the rowid counts as not found.
    Row row;
    Statement statement(*connection_, QStringLiteral("SELECT %1.rowid AS %2, %3 FROM %1 WHERE %1.rowid = ?")
                                          .arg(table_, QLatin1String(kRowidColumn), selectList_));
    statement.bind(1, qlonglong(rowid));
    if (!statement.step() || statement.columnCount() != columns_.size() + 1) return row;
    row.rowid = statement.columnInt(0);
    // Read through the buffer like any row, then kept as cells so the buffer's tail can go again.
    row.offset = packed_.size();
    statement.packRow(1, packed_);
    row.size = qint32(packed_.size() - row.offset);
    materialize(row);
    packed_.truncate(row.offset);
    return row;
}

void Query::cancel() {
    if (!isEditing()) return;
    // A new row is dropped, and the cursor moves to the row now at its index, or to the one before
    // it. Dropping index 5 of 6 leaves the cursor on 4. An edited row goes back to backup_.
    if (state_ == Insert) {
        const int index = current_;
        Q_EMIT rowsAboutToChange(RowChange::Remove, index);
        rows_.erase(rows_.begin() + index);
        Q_EMIT rowsChanged(RowChange::Remove, index);
        current_ = rows_.empty() ? -1 : std::min(index, int(rows_.size()) - 1);
        eof_ = rows_.empty();
    } else {
        rows_[current_] = backup_;
        Q_EMIT rowsChanged(RowChange::Update, current_);
    }
    modified_ = false;
    setState(Browse);
    Q_EMIT currentRowChanged(current_);
    emitDataChanged();
}

void Query::remove() {
    requireActive();
    // In Insert, the unsaved row is removed by cancelling. Otherwise an empty result throws, a
    // pending edit is applied, and the row is deleted by rowid.
    if (state_ == Insert) return cancel();
    if (rows_.empty()) throw Error(QStringLiteral("Cannot perform this operation on an empty dataset"));
    requireWritable();
    applyPendingChange();
    const int index = current_;
    Statement statement(*connection_, QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(table_));
    statement.bind(1, qlonglong(rows_[index].rowid));
    statement.step();
    engineCount_.reset();
    // The result read on later no longer holds the row: one row fewer to pass.
    if (rows_[index].fromEngine && !complete_) --engineRows_;
    Q_EMIT rowsAboutToChange(RowChange::Remove, index);
    rows_.erase(rows_.begin() + index);
    Q_EMIT rowsChanged(RowChange::Remove, index);
    current_ = rows_.empty() ? -1 : std::min(index, int(rows_.size()) - 1);
    eof_ = rows_.empty();
    Q_EMIT currentRowChanged(current_);
    emitDataChanged();
}

void Query::refresh() {
    requireActive();
    applyPendingChange();
    // Reloads, then reads at least up to the old index without notifications. The cursor goes back
    // to the row with the same rowid when that row was read, or else to the old index clamped into
    // range. A rowid of 0 means no row was current.
    const qint64 keep = current_ >= 0 ? rows_[current_].rowid : 0;
    const int keepIndex = current_;
    load();
    fetchUpTo(keepIndex, false);
    current_ = rows_.empty() ? -1 : std::min(std::max(keepIndex, 0), int(rows_.size()) - 1);
    if (keep != 0) {
        for (int i = 0; i < int(rows_.size()); ++i)
            if (rows_[i].rowid == keep) current_ = i;
    }
    eof_ = rows_.empty();
    Q_EMIT rowsChanged(RowChange::Reset, -1);
    Q_EMIT currentRowChanged(current_);
    emitDataChanged();
}

void Query::addRecordWriter(QObject* owner, std::function<void()> write) {
    // Registers a callback that post() and applyPendingChange() run before writing. Writers whose
    // owner has been destroyed are pruned first.
    removeRecordWriters(nullptr);  // those whose owner is gone
    writers_.push_back({owner, std::move(write)});
}

void Query::removeRecordWriters(QObject* owner) {
    // Removes owner's writers together with any whose owner is gone; nullptr removes only those
    // whose owner is gone.
    writers_.erase(std::remove_if(writers_.begin(), writers_.end(),
                                  [owner](const RecordWriter& w) { return w.owner.isNull() || w.owner == owner; }),
                   writers_.end());
}

void Query::writeBoundBoxes() {
    // A direct call, not a signal: a text that is no value of its field throws back to the caller of post().
    const std::vector<RecordWriter> writers = writers_;
    for (const RecordWriter& w : writers)
        if (!w.owner.isNull()) w.write();
}

void Query::applyPendingChange() {
    if (!isEditing()) return;
    // Bound boxes write first, so text still in a box counts as a change. A modified row is posted
    // and an unmodified one cancelled, which drops an untouched appended row.
    writeBoundBoxes();
    if (modified_)
        post();
    else
        cancel();
}

void Query::setState(State state) {
    // stateChanged is emitted only when the state really changes.
    if (state_ == state) return;
    state_ = state;
    Q_EMIT stateChanged();
}

void Query::emitDataChanged() {
    Q_EMIT dataChanged();
}

}  // namespace db
