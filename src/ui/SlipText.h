#pragma once

#include <QString>
#include <QStringList>

// Fixed-width text for the slip printers: a roll prints a number of half-width columns a line, and a Chinese
// character takes two of them. Every line made here fits its width, whatever the text.
namespace ui::sliptext {

// The columns a text takes. Any character beyond plain ASCII counts two: the monospaced font draws a Chinese
// character two columns wide and nothing wider, so a line counted this way never runs past the edge.
int columnsOf(const QString& text);

// Control characters (line breaks, tabs) as blanks: a stored text lays out on the lines it is given.
QString plain(const QString& text);

// The text broken into lines of at most width columns, at most maxLines of them; what does not fit ends in "...".
QStringList wrap(const QString& text, int width, int maxLines);

// The caption at the left and the value at the right of one line; a pair too wide for one line puts the value
// right-aligned on a line of its own (each cut to the width).
QStringList pair(const QString& caption, const QString& value, int width);

// The text in the middle of the line (cut to the width).
QString centred(const QString& text, int width);

// A line of dashes across the width.
QString rule(int width);

}  // namespace ui::sliptext
