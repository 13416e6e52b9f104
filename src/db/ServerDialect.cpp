/*
 * Rewrites the SQLite-style text the program writes into PostgreSQL text without ever splicing in
 * a value. statement() walks one statement character by character: it copies quoted text
 * untouched, drops `--` comments, numbers `?` as $1, $2 and so on, and swaps the few functions and
 * operators that differ, then numbers the now() clock parameters after the source's own. script()
 * first cuts a script at unquoted semicolons. It sends each CREATE TABLE through createTable(),
 * which rewrites the column types, adds a rowid column and emits one COMMENT ON COLUMN per column,
 * and every other statement through statement(). preamble() holds the functions, operators and
 * aggregate that the rewritten texts call on the server.
 */
#include "db/ServerDialect.h"

namespace db::server {

namespace {

bool isIdentifierStart(QChar c) {
    return c.isLetter() || c == u'_';
}
bool isIdentifierPart(QChar c) {
    return c.isLetterOrNumber() || c == u'_';
}

// The position after the quoted text that starts at `at` (a doubled quote stays inside).
int skipQuoted(const QString& s, int at) {
    // The opening character, single or double, is the one that closes. For 'it''s' starting at 0,
    // the pair at 3 and 4 is stepped over and 7 is returned.
    const QChar quote = s[at];
    int i = at + 1;
    while (i < s.size()) {
        if (s[i] == quote) {
            if (i + 1 < s.size() && s[i + 1] == quote) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    // An unclosed quote runs to the end of the text, so callers treat everything after it as
    // quoted.
    return i;
}

int skipSpaces(const QString& s, int at) {
    while (at < s.size() && s[at].isSpace()) ++at;
    return at;
}

// Whether an empty pair of brackets follows at `at`; the position after it.
bool emptyCallAt(const QString& s, int at, int* end) {
    // Spaces are allowed on both sides of the opening bracket, so `now ( )` matches as well as
    // `now()`; `end` is written only on success.
    int i = skipSpaces(s, at);
    if (i >= s.size() || s[i] != u'(') return false;
    i = skipSpaces(s, i + 1);
    if (i >= s.size() || s[i] != u')') return false;
    *end = i + 1;
    return true;
}

// The identifier that starts at `at`, if any.
QString wordAt(const QString& s, int at, int* end) {
    // Gives an empty string and leaves `end` untouched when no identifier starts here, so callers
    // set `end` beforehand.
    if (at >= s.size() || !isIdentifierStart(s[at])) return {};
    int i = at;
    while (i < s.size() && isIdentifierPart(s[i])) ++i;
    *end = i;
    return s.mid(at, i - at);
}

QStringList splitStatements(const QString& sql) {
    QStringList statements;
    int start = 0;
    // A semicolon inside quoted text does not split, because the quote is skipped as a whole.
    for (int i = 0; i < sql.size();) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"') {
            i = skipQuoted(sql, i);
        } else if (c == u';') {
            statements << sql.mid(start, i - start);
            start = ++i;
        } else {
            ++i;
        }
    }
    // The text after the last semicolon is a statement too. Blank pieces, such as the one after a
    // trailing semicolon, are dropped and the rest trimmed.
    statements << sql.mid(start);
    QStringList nonEmpty;
    for (const QString& s : statements)
        if (!s.trimmed().isEmpty()) nonEmpty << s.trimmed();
    return nonEmpty;
}

// Splits at the commas outside brackets and quotes.
QStringList splitTopLevel(const QString& s) {
    QStringList parts;
    int depth = 0, start = 0;
    for (int i = 0; i < s.size();) {
        const QChar c = s[i];
        if (c == u'\'' || c == u'"') {
            i = skipQuoted(s, i);
            continue;
        }
        // depth counts open brackets so that `numeric(19,4)` stays one part. Quotes are skipped
        // first, so a bracket or comma inside a quoted default does not count.
        if (c == u'(') ++depth;
        if (c == u')') --depth;
        if (c == u',' && depth == 0) {
            parts << s.mid(start, i - start).trimmed();
            start = i + 1;
        }
        ++i;
    }
    // The last part follows the final comma; an empty input gives one empty part.
    parts << s.mid(start).trimmed();
    return parts;
}

// One column of a CREATE TABLE in the file engine's words, in the server's.
QString columnDefinition(const QString& definition, bool* integerKey) {
    // Worked cases: `ID INTEGER PRIMARY KEY AUTOINCREMENT` becomes `ID serial PRIMARY KEY` and
    // sets integerKey; `Notes MEMO TEXT COLLATE NOCASE` becomes `Notes citext`.
    QStringList words = definition.simplified().split(u' ');
    // A lone word has no type to rewrite and is kept as written.
    if (words.size() < 2) return definition;
    const QString upper = definition.simplified().toUpper();
    const bool ignoresCase = upper.contains(QLatin1String("COLLATE NOCASE"));
    QStringList rest;
    // Word 0 is the column name. COLLATE NOCASE, AUTOINCREMENT and MEMO are removed here, and the
    // words that remain keep their case.
    for (int i = 1; i < words.size(); ++i) {
        const QString w = words[i].toUpper();
        if (w == QLatin1String("COLLATE") && i + 1 < words.size() &&
            words[i + 1].toUpper() == QLatin1String("NOCASE")) {
            ++i;
            continue;
        }
        if (w == QLatin1String("AUTOINCREMENT") || w == QLatin1String("MEMO")) continue;
        rest << words[i];
    }
    // Only removed words followed the name, so nothing is left to serve as a type.
    if (rest.isEmpty()) return definition;
    const QString type = rest.takeFirst().toUpper();
    QString serverType;
    // The key test reads the whole definition, so PRIMARY KEY anywhere after an INTEGER type makes
    // the column serial.
    if (type == QLatin1String("INTEGER") && upper.contains(QLatin1String("PRIMARY KEY"))) {
        *integerKey = true;
        serverType = QStringLiteral("serial");
    } else if (type == QLatin1String("INTEGER")) {
        serverType = QStringLiteral("integer");
    } else if (type == QLatin1String("CURRENCY")) {
        serverType = QStringLiteral("numeric(19,4)");
    } else if (type == QLatin1String("BOOLEAN")) {
        // BOOLEAN becomes integer, so flags keep their 0/1 values.
        serverType = QStringLiteral("integer");
    } else if (type == QLatin1String("DATE")) {
        serverType = QStringLiteral("text");  // the stored form yyyy-MM-dd HH:mm:ss, whose text order is time order
    } else if (type == QLatin1String("TEXT")) {
        serverType = ignoresCase ? QStringLiteral("citext") : QStringLiteral("text");
    } else {
        // Any other type passes through upper-cased.
        serverType = type;
    }
    return words[0] + u' ' + serverType + (rest.isEmpty() ? QString() : u' ' + rest.join(u' '));
}

// The file engine's declared type of a column ("CURRENCY", "MEMO TEXT"), which tells a query object how to read
// and show it; an AutoNumber is marked.
QString declaredType(const QString& definition) {
    // Collects the type words, upper-cased, up to the first constraint keyword. `ID INTEGER
    // PRIMARY KEY AUTOINCREMENT` gives `INTEGER AUTOINCREMENT`, and `Notes MEMO TEXT` gives `MEMO
    // TEXT`.
    const QStringList words = definition.simplified().split(u' ');
    QStringList type;
    for (int i = 1; i < words.size(); ++i) {
        const QString w = words[i].toUpper();
        if (w == QLatin1String("PRIMARY") || w == QLatin1String("COLLATE") || w == QLatin1String("DEFAULT") ||
            w == QLatin1String("NOT") || w == QLatin1String("UNIQUE"))
            break;
        type << w;
    }
    // AUTOINCREMENT comes after PRIMARY KEY, where the loop has already stopped, so it is looked
    // for in the whole text and appended.
    if (definition.toUpper().contains(QLatin1String("AUTOINCREMENT"))) type << QStringLiteral("AUTOINCREMENT");
    return type.join(u' ');
}

QStringList createTable(const QString& sql) {
    // The column list runs from the first opening bracket to the last closing one; without such a
    // pair the statement is returned unchanged.
    const int open = sql.indexOf(u'(');
    const int close = sql.lastIndexOf(u')');
    if (open < 0 || close < open) return {sql};
    const QString head = sql.left(open).trimmed();
    // The table name is the last word before the bracket, as in `CREATE TABLE IF NOT EXISTS T`.
    const QString table = head.simplified().section(u' ', -1);
    QStringList columns;
    QStringList comments;
    QString keyColumn;
    // The original definition, not the rewritten one, gives the name and the declared type for the
    // comment.
    for (const QString& definition : splitTopLevel(sql.mid(open + 1, close - open - 1))) {
        bool integerKey = false;
        columns << columnDefinition(definition, &integerKey);
        const QString name = definition.simplified().section(u' ', 0, 0);
        // When several columns are INTEGER PRIMARY KEY, the last one wins.
        if (integerKey) keyColumn = name;
        comments << QStringLiteral("COMMENT ON COLUMN %1.%2 IS '%3'").arg(table, name, declaredType(definition));
    }
    // Every table of the file engine has a rowid: the integer key itself, or a number of its own.
    if (!keyColumn.isEmpty() && keyColumn.compare(QLatin1String("rowid"), Qt::CaseInsensitive) != 0)
        columns << QStringLiteral("rowid integer GENERATED ALWAYS AS (%1) STORED").arg(keyColumn);
    else if (keyColumn.isEmpty())
        columns << QStringLiteral("rowid serial");
    // The CREATE comes first and the COMMENT ON COLUMN statements after it, since each comment
    // names a column of that table.
    return QStringList{head + QStringLiteral(" (\n  ") + columns.join(QStringLiteral(",\n  ")) +
                       QStringLiteral("\n)")} +
           comments;
}

}  // namespace

namespace {
// Whether a + that comes after this text stands before an operand (a sign), not between two.
bool isUnaryPlus(const QString& before) {
    const QString text = before.trimmed();
    // Nothing before the plus, or a bracket, comma or comparison, means an operand follows: in
    // `where (+Name` the plus is dropped.
    if (text.isEmpty()) return true;
    const QChar last = text.back();
    if (QStringLiteral("(,=<>").contains(last)) return true;
    // After a closing bracket or a quote, the plus joins two operands and is kept.
    if (!isIdentifierPart(last)) return false;
    // The trailing word decides. After `where` or `and` the plus is a sign; after a column name,
    // such as `a` in `a +b`, it adds.
    int start = text.size();
    while (start > 0 && isIdentifierPart(text[start - 1])) --start;
    static const QStringList keywords = {QStringLiteral("and"),  QStringLiteral("or"),   QStringLiteral("where"),
                                         QStringLiteral("on"),   QStringLiteral("not"),  QStringLiteral("select"),
                                         QStringLiteral("when"), QStringLiteral("then"), QStringLiteral("else"),
                                         QStringLiteral("by")};
    return keywords.contains(text.mid(start).toLower());
}
}  // namespace

Translated statement(const QString& sql) {
    Translated out;
    QString& t = out.sql;
    // t is the output being built. isUnaryPlus reads it, so the plus test looks at the text
    // already translated.
    t.reserve(sql.size() + 16);
    int clockCount = 0;
    QVector<int> clockAt;  // where in the text each clock parameter's number goes, filled in at the end
    for (int i = 0; i < sql.size();) {
        const QChar c = sql[i];
        // Quoted text is copied as it is, so a `?`, `now()` or `like` inside a literal or a quoted
        // name stays unchanged.
        if (c == u'\'' || c == u'"') {
            const int end = skipQuoted(sql, i);
            t += sql.mid(i, end - i);
            i = end;
        } else if (c == u'-' && i + 1 < sql.size() && sql[i + 1] == u'-') {
            // A line comment is dropped up to, but not including, its newline. The next step
            // copies that newline, so the following line stays apart.
            const int end = sql.indexOf(u'\n', i);
            i = end < 0 ? sql.size() : end;
        } else if (c == u'?') {
            // Parameters are numbered in source order: the third `?` becomes $3.
            t += u'$' + QString::number(++out.parameters);
            ++i;
        } else if (c == u'+' && isUnaryPlus(t) && i + 1 < sql.size() && isIdentifierStart(sql[i + 1])) {
            // The file engine reads "+column" as "do not use an index for this"; on the server it is the column.
            ++i;
        } else if (isIdentifierStart(c) && (i == 0 || !isIdentifierPart(sql[i - 1]))) {
            // A word is only matched where it starts after a non-identifier character; a word
            // glued to a preceding digit or letter is copied one character at a time.
            int end = i;
            const QString word = wordAt(sql, i, &end);
            const QString lower = word.toLower();
            // `after` stays at the word's end unless an empty call follows, so `now` without
            // brackets is copied as a plain word.
            int after = end;
            if (lower == QLatin1String("now") && emptyCallAt(sql, end, &after)) {
                // The clock's $n is not known yet, since a later `?` still raises the count. The
                // spot before `::text` is remembered, and the number is inserted at the end.
                clockAt << t.size();
                ++clockCount;
                t += QStringLiteral("::text");
                i = after;
            } else if (lower == QLatin1String("last_insert_rowid") && emptyCallAt(sql, end, &after)) {
                t += QStringLiteral("lastval()");
                i = after;
            } else if (lower == QLatin1String("like")) {
                // `~~~` is the operator preamble() creates over jet_like, so `like` takes the file
                // engine's wildcards and ignores case.
                t += QStringLiteral("~~~");
                i = end;
            } else if (lower == QLatin1String("not")) {
                // `not like` becomes the single operator `!~~~` and consumes both words. A `not`
                // before anything else is copied, and the next word is handled on its own.
                int next = skipSpaces(sql, end), nextEnd = next;
                if (wordAt(sql, next, &nextEnd).toLower() == QLatin1String("like")) {
                    t += QStringLiteral("!~~~");
                    i = nextEnd;
                } else {
                    t += word;
                    i = end;
                }
            } else if (lower == QLatin1String("collate")) {
                int next = skipSpaces(sql, end), nextEnd = next;
                // `collate nocase` disappears entirely, since case-ignoring text columns are
                // created as citext; any other collation is kept.
                if (wordAt(sql, next, &nextEnd).toLower() == QLatin1String("nocase")) {
                    i = nextEnd;
                } else {
                    t += word;
                    i = end;
                }
            } else if (lower == QLatin1String("ifnull")) {
                t += QStringLiteral("coalesce");
                i = end;
            } else {
                t += word;
                i = end;
            }
        } else {
            // Spaces, digits, operators and every other character are copied one at a time.
            t += c;
            ++i;
        }
    }
    // The clock parameters come after the source's own, so that those keep their numbers.
    for (int k = clockAt.size() - 1; k >= 0; --k) {
        // Inserting from the last position backwards keeps the earlier positions valid. Worked:
        // `select ?, now(), ?` counts 2 parameters, and the one clock becomes $3, giving `select
        // $1, $3::text, $2`.
        const int number = out.parameters + k + 1;
        t.insert(clockAt[k], u'$' + QString::number(number));
    }
    // clockSlots lists those numbers in order, for example {3}, so the caller knows which
    // parameters to bind to the clock.
    for (int k = 0; k < clockCount; ++k) out.clockSlots << out.parameters + k + 1;
    return out;
}

QStringList script(const QString& sql) {
    QStringList out;
    for (const QString& s : splitStatements(sql)) {
        // simplified() lets extra spaces between CREATE and TABLE still match. Other statements
        // get only statement()'s rewrites, and their parameter counts are not kept.
        if (s.simplified().startsWith(QLatin1String("CREATE TABLE"), Qt::CaseInsensitive))
            out += createTable(s);
        else
            out << statement(s).sql;
    }
    return out;
}

QString preamble() {
    // Each function uses CREATE OR REPLACE, and the aggregate and operator creations swallow
    // duplicate errors, so this text can run again on a database that already has them. datediff
    // answers only the unit d, as the days between the first ten characters of two stored dates,
    // and gives NULL for any other unit. jet_pattern turns * ? # and [..] or [!..] into an
    // anchored regex, escaping other regex characters, and jet_like matches that regex with ~*,
    // ignoring case. total adds numerics with NULL counted as 0, so it gives 0 over no rows.
    return QStringLiteral(R"SQL(
CREATE EXTENSION IF NOT EXISTS citext;
CREATE OR REPLACE FUNCTION datediff(unit text, a text, b text) RETURNS integer
LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN lower(trim(unit)) = 'd' THEN substr(b, 1, 10)::date - substr(a, 1, 10)::date END
$$;
CREATE OR REPLACE FUNCTION jet_pattern(pattern text) RETURNS text
LANGUAGE plpgsql IMMUTABLE STRICT AS $$
DECLARE
  r text := '';
  i integer := 1;
  n integer := length(pattern);
  c text;
  close integer;
  k integer;
  member text;
BEGIN
  WHILE i <= n LOOP
    c := substr(pattern, i, 1);
    IF c = '*' THEN
      r := r || '.*';
    ELSIF c = '?' THEN
      r := r || '.';
    ELSIF c = '#' THEN
      r := r || '[0-9]';
    ELSIF c = '[' AND i + 2 <= n AND strpos(substr(pattern, i + 2), ']') > 0 THEN
      close := i + 1 + strpos(substr(pattern, i + 2), ']');
      r := r || '[';
      k := i + 1;
      IF substr(pattern, k, 1) = '!' AND k + 1 < close THEN
        r := r || '^';
        k := k + 1;
      END IF;
      WHILE k < close LOOP
        member := substr(pattern, k, 1);
        IF position(member IN '\^]-[') > 0 THEN
          member := '\' || member;
        END IF;
        IF k + 2 < close AND substr(pattern, k + 1, 1) = '-' THEN
          r := r || member || '-';
          member := substr(pattern, k + 2, 1);
          IF position(member IN '\^]-[') > 0 THEN
            member := '\' || member;
          END IF;
          k := k + 2;
        END IF;
        r := r || member;
        k := k + 1;
      END LOOP;
      r := r || ']';
      i := close;
    ELSIF position(c IN '.^$|(){}+\[]') > 0 THEN
      r := r || '\' || c;
    ELSE
      r := r || c;
    END IF;
    i := i + 1;
  END LOOP;
  RETURN '^(' || r || ')$';
END
$$;
-- Inlined into the query, so the pattern is made into an expression once per statement, not once per row; the
-- expression is then one the server's pattern indexes serve.
CREATE OR REPLACE FUNCTION jet_like(value text, pattern text) RETURNS boolean
LANGUAGE sql IMMUTABLE AS $$ SELECT value ~* jet_pattern(pattern) $$;
CREATE OR REPLACE FUNCTION jet_not_like(value text, pattern text) RETURNS boolean
LANGUAGE sql IMMUTABLE AS $$ SELECT NOT jet_like(value, pattern) $$;
CREATE OR REPLACE FUNCTION orvane_total_step(running numeric, value numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$ SELECT running + coalesce(value, 0) $$;
DO $$ BEGIN
  CREATE AGGREGATE total(numeric) (SFUNC = orvane_total_step, STYPE = numeric, INITCOND = '0');
EXCEPTION WHEN duplicate_function OR duplicate_object THEN NULL;
END $$;
DO $$ BEGIN
  CREATE OPERATOR ~~~ (LEFTARG = text, RIGHTARG = text, FUNCTION = jet_like);
  CREATE OPERATOR !~~~ (LEFTARG = text, RIGHTARG = text, FUNCTION = jet_not_like);
EXCEPTION WHEN duplicate_function OR duplicate_object THEN NULL;
END $$;
)SQL");
}

}  // namespace db::server
