/*
 * Turns statements written in the Jet dialect into text the engine runs, and also holds Jet like
 * matching and a quick reader of stored days. translate() passes one token list through fixed
 * steps in order. tokenize() cuts the text and normalises strings, dates and bracketed names.
 * rewrite() replaces IIF, True/False and "delete * from", and swapRightJoins() turns simple right
 * joins into left joins. render() joins the tokens back into text, and analyse() marks a plain
 * single-table SELECT so the caller can split it into table, select list and tail. Like patterns
 * are case folded and compiled into PatternItem lists, which matchCompiled() walks against folded
 * text.
 */
#include "db/JetDialect.h"

#include <optional>
#include <vector>

#include "db/Clock.h"
#include "db/Errors.h"

namespace jet {

// Wraps text as a double-quoted Jet string. Each " inside is doubled, so ab"c becomes "ab""c".
QString quoted(const QString& text) {
    QString out;
    out.reserve(text.size() + 2);
    out += u'"';
    for (QChar c : text) {
        if (c.isNull()) continue;  // a NUL would end the engine's reading of the statement
        if (c == u'"') out += u'"';
        out += c;
    }
    out += u'"';
    return out;
}

// Like patterns match the whole value, so the text is wrapped in * on both sides before quoting,
// letting it match anywhere in the value.
QString containsPattern(const QString& text) {
    return quoted(u'*' + text + u'*');
}

// Gives a date as a #...# Jet literal in db::dates' text form, which tokenize() reads back through
// db::dates::parse.
QString dateLiteral(const QDate& day) {
    return u'#' + db::dates::toDateText(day) + u'#';
}

namespace {

// One lexical unit: its kind, plus either a view into the source text or text of its own. text()
// uses owned whenever owned is non-null.
struct Token {
    enum Kind { Ident, Number, String, Date, Op };
    Kind kind;
    // A slice of the source text where possible (translation runs on every query), else a text of its own:
    // identifiers, numbers and operators as written; strings unescaped; dates in stored form.
    QStringView slice;
    // Only made() fills this. A null owned string is what marks the token as a slice, so a made()
    // token given a null text would read its empty slice instead.
    QString owned;
    QStringView text() const { return owned.isNull() ? slice : QStringView(owned); }

    static Token of(Kind kind, QStringView slice) { return Token{kind, slice, QString()}; }
    static Token made(Kind kind, QString text) { return Token{kind, QStringView(), std::move(text)}; }
};

bool isIdentStart(QChar c) {
    return c.isLetter() || c == u'_';
}
// $ may appear inside an identifier but cannot start one.
bool isIdentPart(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}
bool isAsciiDigit(QChar c) {
    return c.unicode() >= '0' && c.unicode() <= '9';
}

// Keyword test without building strings: it runs for every identifier of every text.
bool is(const Token& t, const char* keyword) {
    // Only A to Z are lowered before comparing, so keywords must be passed in lower case. SeLeCt
    // matches "select", while "selects" runs past the keyword and fails the final length check.
    if (t.kind != Token::Ident) return false;
    const QStringView text = t.text();
    int i = 0;
    for (; keyword[i]; ++i) {
        if (i >= text.size()) return false;
        char16_t c = text[i].unicode();
        if (c >= 'A' && c <= 'Z') c = char16_t(c + ('a' - 'A'));
        if (c != char16_t(keyword[i])) return false;
    }
    return i == text.size();
}
bool isOp(const Token& t, char op) {
    // Matches single-character operators only, so "<=" is never isOp(t, '<').
    return t.kind == Token::Op && t.text().size() == 1 && t.text()[0] == QLatin1Char(op);
}

// Cuts the source into tokens and skips blanks. A string, date or bracketed name without its
// closing character throws db::Error quoting the rest of the text. Slice tokens point into source,
// so source must outlive the returned tokens.
std::vector<Token> tokenize(const QString& source) {
    const QStringView s(source);
    std::vector<Token> tokens;
    tokens.reserve(s.size() / 4 + 4);
    const int n = s.size();
    int i = 0;
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == u'"' || c == u'\'') {
            // A string quoted with " or ' ends at the first lone quote of the same kind, and a
            // doubled quote stands for one. The token stays a slice until the first doubled quote;
            // then the text so far is copied and built on. So 'it''s' becomes "it", then ', then
            // "s", giving it's.
            QString value;
            bool doubled = false;
            int j = i + 1;
            bool closed = false;
            while (j < n) {
                if (s[j] == c) {
                    if (j + 1 < n && s[j + 1] == c) {
                        if (!doubled) value = s.mid(i + 1, j - i - 1).toString();
                        doubled = true;
                        value += c;
                        j += 2;
                        continue;
                    }
                    closed = true;
                    ++j;
                    break;
                }
                if (doubled) value += s[j];
                ++j;
            }
            if (!closed)
                throw db::Error(
                    QStringLiteral("Syntax error in string in query expression '%1'.").arg(s.mid(i).toString()));
            // j is already past the closing quote, so the slice from i + 1 with length j - i - 2
            // leaves out both quote characters.
            if (doubled)
                tokens.push_back(Token::made(Token::String, std::move(value)));
            else
                tokens.push_back(Token::of(Token::String, s.mid(i + 1, j - i - 2)));
            i = j;
        } else if (c == u'#') {
            // The body between the two # marks must satisfy db::dates::parse. It is kept in the
            // stored form, and render() quotes it like a string.
            const int close = s.indexOf(u'#', i + 1);
            const QString body = close < 0 ? QString() : s.mid(i + 1, close - i - 1).toString();
            const auto moment = db::dates::parse(body);
            if (close < 0 || !moment)
                throw db::Error(
                    QStringLiteral("Syntax error in date in query expression '%1'.").arg(s.mid(i).toString()));
            tokens.push_back(Token::made(Token::Date, db::dates::toStored(*moment)));
            i = close + 1;
        } else if (c == u'[') {
            // A [name] becomes a double-quoted identifier with any " inside doubled, so [Unit
            // Price] becomes "Unit Price". The first ] closes the name.
            const int close = s.indexOf(u']', i + 1);
            if (close < 0) throw db::Error(QStringLiteral("Invalid bracketing of name '%1'.").arg(s.mid(i).toString()));
            tokens.push_back(Token::made(
                Token::Ident,
                u'"' + s.mid(i + 1, close - i - 1).toString().replace(u'"', QStringLiteral("\"\"")) + u'"'));
            i = close + 1;
        } else if (isAsciiDigit(c) || (c == u'.' && i + 1 < n && isAsciiDigit(s[i + 1]))) {
            int j = i;
            while (j < n && isAsciiDigit(s[j])) ++j;
            if (j < n && s[j] == u'.') {
                ++j;
                while (j < n && isAsciiDigit(s[j])) ++j;
            }
            if (j < n && (s[j] == u'e' || s[j] == u'E')) {
                int k = j + 1;
                if (k < n && (s[k] == u'+' || s[k] == u'-')) ++k;
                if (k < n && isAsciiDigit(s[k])) {
                    j = k;
                    while (j < n && isAsciiDigit(s[j])) ++j;
                }
            }
            // "5and" is 5 followed by "and": the texts join a number and a keyword without a blank.
            tokens.push_back(Token::of(Token::Number, s.mid(i, j - i)));
            i = j;
        } else if (isIdentStart(c)) {
            int j = i + 1;
            while (j < n && isIdentPart(s[j])) ++j;
            tokens.push_back(Token::of(Token::Ident, s.mid(i, j - i)));
            i = j;
        } else {
            if (i + 1 < n) {
                const QChar d = s[i + 1];
                // The only two-character operators are <= <> >= != and ||. Anything else is one
                // character, so "=<" gives = and then <.
                if ((c == u'<' && (d == u'=' || d == u'>')) || (c == u'>' && d == u'=') || (c == u'!' && d == u'=') ||
                    (c == u'|' && d == u'|')) {
                    tokens.push_back(Token::of(Token::Op, s.mid(i, 2)));
                    i += 2;
                    continue;
                }
            }
            tokens.push_back(Token::of(Token::Op, s.mid(i, 1)));
            ++i;
        }
    }
    return tokens;
}

// Index of the ")" that closes the "(" at open, or -1.
int matchingParen(const std::vector<Token>& t, int open, int end) {
    // Counting starts at open itself, so open must index a "(" for depth to reach 1. An unbalanced
    // range gives -1.
    int depth = 0;
    for (int i = open; i < end; ++i) {
        if (isOp(t[i], '(')) ++depth;
        if (isOp(t[i], ')') && --depth == 0) return i;
    }
    return -1;
}

// Copies in[begin, end) to out and replaces three Jet forms as it goes. It calls itself on each
// IIF argument, so replacements nested inside arguments are made too.
void rewrite(const std::vector<Token>& in, int begin, int end, std::vector<Token>& out) {
    for (int i = begin; i < end; ++i) {
        const Token& t = in[i];
        if (t.kind == Token::Ident) {
            // A name after "." is a member of a table (T.true), and such a name is never
            // rewritten.
            const bool qualified = i > begin && isOp(in[i - 1], '.');
            if (!qualified && i + 1 < end && isOp(in[i + 1], '(') && is(t, "iif")) {
                const int close = matchingParen(in, i + 1, end);
                if (close > 0) {
                    std::vector<int> commas;
                    int depth = 0;
                    // Depth counts relative to the call's own parentheses, so commas inside nested
                    // calls, as in IIF(a, f(b, c), d), are not taken as argument separators.
                    for (int k = i + 2; k < close; ++k) {
                        if (isOp(in[k], '(')) ++depth;
                        if (isOp(in[k], ')')) --depth;
                        if (depth == 0 && isOp(in[k], ',')) commas.push_back(k);
                    }
                    // Only an IIF with exactly three arguments is rewritten; any other count
                    // leaves the tokens as written. IIF(x > 1, 'a', 'b') becomes ( CASE WHEN x > 1
                    // THEN 'a' ELSE 'b' END ).
                    if (commas.size() == 2) {
                        out.push_back(Token::made(Token::Op, QStringLiteral("(")));
                        out.push_back(Token::made(Token::Ident, QStringLiteral("CASE")));
                        out.push_back(Token::made(Token::Ident, QStringLiteral("WHEN")));
                        rewrite(in, i + 2, commas[0], out);
                        out.push_back(Token::made(Token::Ident, QStringLiteral("THEN")));
                        rewrite(in, commas[0] + 1, commas[1], out);
                        out.push_back(Token::made(Token::Ident, QStringLiteral("ELSE")));
                        rewrite(in, commas[1] + 1, close, out);
                        out.push_back(Token::made(Token::Ident, QStringLiteral("END")));
                        out.push_back(Token::made(Token::Op, QStringLiteral(")")));
                        // Setting i to close lets the loop's ++i resume after the closing
                        // parenthesis of the call.
                        i = close;
                        continue;
                    }
                }
            }
            // True and False become the numbers 1 and 0 unless a "(" follows, which makes them a
            // call of that name.
            if (!qualified && (is(t, "true") || is(t, "false")) && !(i + 1 < end && isOp(in[i + 1], '('))) {
                out.push_back(Token::made(Token::Number, is(t, "true") ? QStringLiteral("1") : QStringLiteral("0")));
                continue;
            }
            if (is(t, "delete") && i + 2 < end && isOp(in[i + 1], '*') && is(in[i + 2], "from")) {
                out.push_back(t);
                ++i;  // the * of "delete * from" means nothing
                continue;
            }
        }
        out.push_back(t);
    }
}

// "A RIGHT [OUTER] JOIN B ON c" keeps every row of B, which is "B LEFT JOIN A ON c".
void swapRightJoins(std::vector<Token>& t) {
    // The loop starts at 1 because the left table is the token before RIGHT. A join is swapped
    // only when both neighbours are single identifiers. "A RIGHT OUTER JOIN B ON c" becomes "B
    // LEFT OUTER JOIN A ON c", keeping OUTER. A subquery or qualified name on either side leaves
    // the join as written.
    for (size_t i = 1; i + 1 < t.size(); ++i) {
        if (!is(t[i], "right")) continue;
        size_t join = i + 1;
        if (is(t[join], "outer")) ++join;
        if (join + 1 >= t.size() || !is(t[join], "join")) continue;
        Token& left = t[i - 1];
        Token& right = t[join + 1];
        if (left.kind != Token::Ident || right.kind != Token::Ident) continue;
        std::swap(left, right);
        t[i] = Token::made(Token::Ident, QStringLiteral("LEFT"));
    }
}

// Puts one blank between tokens and none around ".", so a , b renders as "a , b" and T . x as
// "T.x". Strings and dates are always single-quoted with ' doubled, whichever quote they were
// written with.
QString render(const std::vector<Token>& t, size_t begin, size_t end) {
    QString out;
    out.reserve(int(end - begin) * 8);
    for (size_t i = begin; i < end; ++i) {
        const Token& tok = t[i];
        // Qualified names stay together: TCdResource.Types
        if (i > begin && !isOp(tok, '.') && !isOp(t[i - 1], '.')) out += u' ';
        switch (tok.kind) {
            case Token::String:
            case Token::Date:
                out += u'\'';
                for (QChar c : tok.text()) {
                    if (c == u'\'') out += u'\'';
                    out += c;
                }
                out += u'\'';
                break;
            default:
                out += tok.text();
        }
    }
    return out;
}

// These names count as aggregates only when called; analyse() checks for the following "(".
bool isAggregate(const Token& t) {
    return is(t, "count") || is(t, "sum") || is(t, "max") || is(t, "min") || is(t, "avg") || is(t, "first") ||
           is(t, "last");
}

// Marks a SELECT, and fills table, select list and tail when it reads plain rows of one table. It
// declines, leaving table empty, on DISTINCT, TOP or an aggregate call before FROM. It also
// declines when FROM is not followed by one name, when anything but WHERE or ORDER follows that
// name, or on a top-level GROUP, UNION or HAVING. SELECT a, b FROM T WHERE x = 1 gives table T,
// select list "a , b" and tail "WHERE x = 1".
void analyse(const std::vector<Token>& t, Translation& result) {
    if (t.empty() || !is(t[0], "select")) return;
    result.isSelect = true;
    size_t from = 0;
    int depth = 0;
    // Tracking depth keeps a FROM inside a subquery of the select list from being taken as the
    // query's own FROM.
    for (size_t i = 1; i < t.size(); ++i) {
        if (isOp(t[i], '(')) ++depth;
        if (isOp(t[i], ')')) --depth;
        if (depth != 0) continue;
        if (is(t[i], "from")) {
            from = i;
            break;
        }
        if (is(t[i], "distinct") || is(t[i], "top") || (isAggregate(t[i]) && i + 1 < t.size() && isOp(t[i + 1], '(')))
            return;
    }
    // from stays 0 when no top-level FROM was found, since index 0 is the SELECT itself.
    if (from == 0 || from + 1 >= t.size() || t[from + 1].kind != Token::Ident) return;
    const size_t tailStart = from + 2;
    // When tailStart is past the end, the text is just FROM T, and the tail renders empty.
    if (tailStart < t.size() && !is(t[tailStart], "where") && !is(t[tailStart], "order")) return;
    depth = 0;
    for (size_t i = tailStart; i < t.size(); ++i) {
        if (isOp(t[i], '(')) ++depth;
        if (isOp(t[i], ')')) --depth;
        if (depth == 0 && (is(t[i], "group") || is(t[i], "union") || is(t[i], "having"))) return;
    }
    result.table = t[from + 1].text().toString();
    result.selectList = render(t, 1, from);
    result.tail = render(t, tailStart, t.size());
}

}  // namespace

// The right-join swap works on the rewritten tokens, and analyse() works on the swapped ones. So
// the table, select list and tail carry every replacement. Any error from tokenize() propagates as
// db::Error.
Translation translate(const QString& jetText) {
    const std::vector<Token> tokens = tokenize(jetText);
    std::vector<Token> out;
    out.reserve(tokens.size() + 8);
    rewrite(tokens, 0, int(tokens.size()), out);
    swapRightJoins(out);
    Translation result;
    result.sql = render(out, 0, out.size());
    analyse(out, result);
    return result;
}

namespace {
// One step of a compiled like pattern. A Star never matches a character by itself, because
// matchCompiled handles it apart. A Set holds a character when any range contains it, and negated
// flips that answer. Digit uses QChar::isDigit, so digits of other scripts count too.
struct PatternItem {
    enum Kind { Literal, AnyChar, Digit, Star, Set };
    explicit PatternItem(Kind k, QChar c = QChar()) : kind(k), ch(c) {}
    Kind kind;
    QChar ch;
    bool negated = false;
    std::vector<std::pair<QChar, QChar>> ranges;

    bool matches(QChar c) const {
        switch (kind) {
            case Literal:
                return c == ch;
            case AnyChar:
                return true;
            case Digit:
                return c.isDigit();
            case Set: {
                bool in = false;
                for (const auto& [lo, hi] : ranges)
                    if (c >= lo && c <= hi) in = true;
                return in != negated;
            }
            case Star:
                return false;
        }
        return false;
    }
};

// The pattern is case folded before compiling, so literals and set ranges are in folded form and
// must be matched against folded text. A run of * collapses into one Star.
std::vector<PatternItem> compilePattern(const QString& raw) {
    const QString p = raw.toCaseFolded();
    std::vector<PatternItem> items;
    for (int i = 0; i < p.size(); ++i) {
        const QChar c = p[i];
        if (c == u'*') {
            if (items.empty() || items.back().kind != PatternItem::Star)
                items.push_back(PatternItem(PatternItem::Star));
        } else if (c == u'?') {
            items.push_back(PatternItem(PatternItem::AnyChar));
        } else if (c == u'#') {
            items.push_back(PatternItem(PatternItem::Digit));
        } else if (c == u'[' && p.indexOf(u']', i + 2) > 0) {
            const int close = p.indexOf(u']', i + 2);  // "[]]" is not a set; "[*]" is a literal *
            PatternItem set(PatternItem::Set);
            int k = i + 1;
            // ! negates only when something follows it inside the set. "[!]" holds just "!", and
            // "[!a-c]" matches any folded character outside a to c.
            if (p[k] == u'!' && k + 1 < close) {
                set.negated = true;
                ++k;
            }
            for (; k < close; ++k) {
                // x-y is a range only when a character follows the dash inside the set. "[a-c]"
                // holds a through c, while "[a-]" holds a and -.
                if (k + 2 < close && p[k + 1] == u'-') {
                    set.ranges.emplace_back(p[k], p[k + 2]);
                    k += 2;
                } else {
                    set.ranges.emplace_back(p[k], p[k]);
                }
            }
            items.push_back(std::move(set));
            i = close;
        } else {
            items.push_back(PatternItem(PatternItem::Literal, c));
        }
    }
    return items;
}

// An anchored wildcard match that backtracks only to the most recent star. Take [Star, b] against
// "ab". The star records s=0, and 'a' fails against b. The star then takes one more character
// (starS=1), and b matches at s=1. Trailing stars are skipped, and p reaching m means a match.
// With no star seen, the first mismatch fails at once.
bool matchCompiled(const std::vector<PatternItem>& items, const QChar* folded, int n) {
    const int m = int(items.size());
    int p = 0, s = 0, starP = -1, starS = 0;
    while (s < n) {
        if (p < m && items[p].kind != PatternItem::Star && items[p].matches(folded[s])) {
            ++p;
            ++s;
        } else if (p < m && items[p].kind == PatternItem::Star) {
            starP = p++;
            starS = s;
        } else if (starP >= 0) {
            p = starP + 1;
            s = ++starS;
        } else {
            return false;
        }
    }
    while (p < m && items[p].kind == PatternItem::Star) ++p;
    return p == m;
}

bool matchCompiled(const std::vector<PatternItem>& items, const QString& folded) {
    return matchCompiled(items, folded.constData(), int(folded.size()));
}

// Decodes UTF-8 of the Basic Multilingual Plane and folds its case into a buffer that lives across rows, so that
// like() allocates nothing per row. False for anything else (the caller then takes the general way).
bool foldUtf8(const unsigned char* text, int size, std::vector<QChar>& out) {
    // Lowers only A to Z in ASCII. Two- and three-byte sequences decode to one UTF-16 unit and
    // fold with QChar::toCaseFolded. Four-byte sequences outside the plane, bad continuation
    // bytes, overlong forms and surrogate code points return false.
    out.clear();
    for (int i = 0; i < size;) {
        const unsigned char c = text[i];
        char16_t unit;
        if (c < 0x80) {
            unit = char16_t(c >= 'A' && c <= 'Z' ? c + 32 : c);
            out.push_back(QChar(unit));
            ++i;
            continue;
        }
        if ((c & 0xE0) == 0xC0 && i + 1 < size && (text[i + 1] & 0xC0) == 0x80) {
            unit = char16_t(((c & 0x1F) << 6) | (text[i + 1] & 0x3F));
            if (unit < 0x80) return false;  // an overlong form: left to the general way
            i += 2;
        } else if ((c & 0xF0) == 0xE0 && i + 2 < size && (text[i + 1] & 0xC0) == 0x80 && (text[i + 2] & 0xC0) == 0x80) {
            unit = char16_t(((c & 0x0F) << 12) | ((text[i + 1] & 0x3F) << 6) | (text[i + 2] & 0x3F));
            if (unit < 0x800 || (unit >= 0xD800 && unit <= 0xDFFF)) return false;
            i += 3;
        } else {
            return false;
        }
        out.push_back(QChar(unit).toCaseFolded());
    }
    return true;
}
}  // namespace

// Compiles the pattern again on every call; LikePattern keeps a compiled pattern for repeated use.
bool likeMatch(const QString& pattern, const QString& text) {
    return matchCompiled(compilePattern(pattern), text.toCaseFolded());
}

struct LikePattern::Items {
    std::vector<PatternItem> items;
};

// The pattern is compiled once here. The Items holder keeps PatternItem out of the header.
LikePattern::LikePattern(const QString& pattern) : items_(std::make_unique<Items>(Items{compilePattern(pattern)})) {}
LikePattern::~LikePattern() = default;

bool LikePattern::matches(const QString& text) const {
    return matchCompiled(items_->items, text.toCaseFolded());
}

// The buffer is thread_local, so each thread reuses its own. When foldUtf8 declines, the bytes are
// converted to a QString and matched the general way.
bool LikePattern::matchesUtf8(const char* text, int size) const {
    thread_local std::vector<QChar> folded;
    if (foldUtf8(reinterpret_cast<const unsigned char*>(text), size, folded))
        return matchCompiled(items_->items, folded.data(), int(folded.size()));
    return matches(QString::fromUtf8(text, size));
}

// Gives the Julian day of a stored date text. The quick path takes exactly "yyyy-MM-dd", or that
// form followed by a space and more, such as "yyyy-MM-dd hh:mm:ss". Any non-digit, or an
// impossible day such as month 13, falls to db::dates::julianDay on the whole text.
std::optional<qint64> storedDay(const char* text, int size) {
    // The stored form "yyyy-MM-dd..." read straight from the bytes: this runs for every row a DateDiff filter
    // looks at.
    if (size >= 10 && text[4] == '-' && text[7] == '-' && (size == 10 || text[10] == ' ')) {
        int value[3] = {0, 0, 0};
        const int starts[3] = {0, 5, 8}, lengths[3] = {4, 2, 2};
        bool digits = true;
        for (int part = 0; part < 3 && digits; ++part)
            for (int i = starts[part]; i < starts[part] + lengths[part]; ++i) {
                if (text[i] < '0' || text[i] > '9') {
                    digits = false;
                    break;
                }
                value[part] = value[part] * 10 + (text[i] - '0');
            }
        if (digits) {
            const QDate date(value[0], value[1], value[2]);
            if (date.isValid()) return date.toJulianDay();
        }
    }
    return db::dates::julianDay(QString::fromUtf8(text, size));
}

}  // namespace jet
