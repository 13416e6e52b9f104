#pragma once

#include <QFont>
#include <QImage>
#include <QMarginsF>
#include <QString>
#include <QStringList>

class QPainter;
class QPrinter;

namespace ui {

// The papers a slip prints on: two thermal rolls and a normal page.
enum class SlipPaper { Roll58, Roll80, A4 };

// Half-width columns a line of the paper holds.
int slipColumns(SlipPaper paper);
// The stored text of a paper (the option's value); paperOf reads it back, an unknown text as the 58 mm roll.
QString paperText(SlipPaper paper);
SlipPaper paperOf(const QString& text);

inline constexpr const char* kSlipNotPrinted = "凭条打印失败,可在光盘出租界面用“打印凭条”重印。";

}  // namespace ui

// A slip on paper: one monospaced CJK font in which a Chinese character is exactly two columns wide, the lines
// drawn as they were made. A roll's page is its paper's width and as long as the lines; A4 is a normal page.
namespace ui::slipprint {

// The font the slip is drawn in.
QFont slipFont(SlipPaper paper);
// The blank border of the page; the rest is the printable width the lines fit.
QMarginsF slipMargins(SlipPaper paper);
// The page's width; for A4 also its height.
double pageWidthMm(SlipPaper paper);

// Sets the printer's page for the lines: a roll as long as they need, A4 as it is.
void setUpPage(QPrinter& printer, SlipPaper paper, int lineCount);
// Draws the lines on the printer, a new A4 page when one is full. False when the printer cannot be drawn on.
bool paintSlip(QPrinter& printer, SlipPaper paper, const QStringList& lines);

// Writes the slip as a PDF file of its paper: written under a temporary name and put in place when complete.
// Throws db::Error when the file cannot be written.
void writePdf(const QString& path, SlipPaper paper, const QStringList& lines);

// The slip drawn as a picture at the given resolution, page for page as the printer gets it (a roll in one piece).
QImage slipImage(SlipPaper paper, const QStringList& lines, int dotsPerInch);

}  // namespace ui::slipprint
