/*
 * Lays out slip text in half-width columns: unitColumns counts one column for ASCII and two for
 * anything else, taking a surrogate pair as one character, and head cuts the longest prefix that
 * fits a column budget. wrap, pair and centred first pass their text through plain, then build
 * their lines from head and columnsOf.
 */
#include "ui/SlipText.h"

namespace ui::sliptext {

namespace {
const QString kCut = QStringLiteral("...");

// The columns of the character at i, and how many code units it spans (a character outside the basic plane is a
// surrogate pair and is never split).
int unitColumns(const QString& text, int i, int* units) {
    const QChar c = text.at(i);
    *units = (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ? 2 : 1;
    return c.unicode() < 0x80 ? 1 : 2;
}

// The longest head of text that fits width columns.
QString head(const QString& text, int width) {
    int used = 0;
    int i = 0;
    while (i < text.size()) {
        int units = 1;
        const int columns = unitColumns(text, i, &units);
        // Stops at the first character that does not fit, so a two-column character never
        // straddles the edge: width 5 and "ab中文" give "ab中", with one column left unused.
        if (used + columns > width) break;
        used += columns;
        i += units;
    }
    return text.left(i);
}
}  // namespace

int columnsOf(const QString& text) {
    int columns = 0;
    for (int i = 0; i < text.size();) {
        int units = 1;
        columns += unitColumns(text, i, &units);
        i += units;
    }
    return columns;
}

QString plain(const QString& text) {
    QString out = text;
    for (QChar& c : out)
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u' ';
    return out;
}

QStringList wrap(const QString& text, int width, int maxLines) {
    QString rest = plain(text).trimmed();
    QStringList lines;
    if (width <= 0 || maxLines <= 0) return lines;
    while (!rest.isEmpty()) {
        // Only the last allowed line gets the cut, and only when the rest overflows it: width 10,
        // two lines and 25 letters give ten letters, then seven letters and "...", which is ten
        // columns.
        if (lines.size() == maxLines - 1 && columnsOf(rest) > width) {
            lines << head(rest, width - columnsOf(kCut)) + kCut;
            break;
        }
        const QString line = head(rest, width);
        if (line.isEmpty()) break;  // a width narrower than one character
        lines << line;
        rest = rest.mid(line.size()).trimmed();
    }
    // Empty or all-blank text still yields one empty line.
    if (lines.isEmpty()) lines << QString();
    return lines;
}

QStringList pair(const QString& caption, const QString& value, int width) {
    const QString left = head(plain(caption), width);
    const QString right = head(plain(value), width);
    const int gap = width - columnsOf(left) - columnsOf(right);
    if (gap >= 1) return {left + QString(gap, u' ') + right};
    return {left, QString(width - columnsOf(right), u' ') + right};
}

QString centred(const QString& text, int width) {
    const QString line = head(plain(text).trimmed(), width);
    return QString((width - columnsOf(line)) / 2, u' ') + line;
}

QString rule(int width) {
    return QString(width, u'-');
}

}  // namespace ui::sliptext
