/*
 * Maps each paper to its line width in columns and to its stored option text. It also turns slip
 * lines into pages. A roll page is as tall as its margins plus all its lines; an A4 page has a
 * fixed height and holds as many lines as fit. setUpPage sizes the printer before paintSlip draws
 * on it. writePdf drives both into a temporary file, and slipImage draws the same pages onto one
 * image. Line height is the font size times kLineSpacing, converted from points to millimetres and
 * then to device dots.
 */
#include "ui/SlipPrint.h"

#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>

#include "common/ShopOptions.h"
#include "db/Errors.h"

namespace ui {

// Roll58 breaks out of the switch and gets the default of 32 columns.
int slipColumns(SlipPaper paper) {
    switch (paper) {
        case SlipPaper::Roll80:
            return 48;
        case SlipPaper::A4:
            return 64;
        case SlipPaper::Roll58:
            break;
    }
    return 32;
}

QString paperText(SlipPaper paper) {
    switch (paper) {
        case SlipPaper::Roll80:
            return QString::fromUtf8(options::kPaper80);
        case SlipPaper::A4:
            return QString::fromUtf8(options::kPaperA4);
        case SlipPaper::Roll58:
            break;
    }
    return QString::fromUtf8(options::kPaper58);
}

// Text matching none of the three papers falls back to the 58 mm roll.
SlipPaper paperOf(const QString& text) {
    for (SlipPaper p : {SlipPaper::Roll58, SlipPaper::Roll80, SlipPaper::A4})
        if (paperText(p) == text) return p;
    return SlipPaper::Roll58;
}

}  // namespace ui

namespace ui::slipprint {

namespace {
constexpr double kMmPerInch = 25.4;
constexpr double kPointsPerInch = 72.0;
// The distance from line to line, in font sizes: the CJK font's own spacing, so that lines never touch.
constexpr double kLineSpacing = 1.45;
constexpr double kA4HeightMm = 297.0;

double pointsToMm(double points) {
    return points / kPointsPerInch * kMmPerInch;
}

// For a roll, 8 pt × 1.45 = 11.6 pt, and 11.6 / 72 × 25.4 ≈ 4.09 mm per line.
double lineHeightMm(SlipPaper paper) {
    return pointsToMm(slipFont(paper).pointSizeF() * kLineSpacing);
}

bool isRoll(SlipPaper paper) {
    return paper != SlipPaper::A4;
}

// Example: 10 lines on a 58 mm roll give 3 + 10 + 10 × 4.09 ≈ 53.9 mm. An empty slip is still one
// line tall.
double pageHeightMm(SlipPaper paper, int lineCount) {
    if (!isRoll(paper)) return kA4HeightMm;
    const QMarginsF m = slipMargins(paper);
    return m.top() + m.bottom() + lineHeightMm(paper) * std::max(lineCount, 1);
}

// For A4, 11 pt × 1.45 = 15.95 pt ≈ 5.63 mm per line, and (297 − 30) / 5.63 gives 47 lines per
// page.
int linesPerPage(SlipPaper paper, int lineCount) {
    if (isRoll(paper)) return std::max(lineCount, 1);
    const QMarginsF m = slipMargins(paper);
    return std::max(1, int((kA4HeightMm - m.top() - m.bottom()) / lineHeightMm(paper)));
}

// Draws lines [first, first + count) from the top left of the printable area of a page, on any device.
void drawLines(QPainter& painter, const QPointF& topLeft, SlipPaper paper, const QStringList& lines, int first,
               int count, double dotsPerInch) {
    const QFont font = slipFont(paper);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // The millimetre height is converted to this device's dots. For example, 4.09 mm at 300 dpi is
    // about 48 dots.
    const double lineHeight = lineHeightMm(paper) / kMmPerInch * dotsPerInch;
    // drawText places text by its baseline. Adding the ascent, measured on the painter's own
    // device, puts the top of each line at its slot.
    const double ascent = QFontMetricsF(font, painter.device()).ascent();
    for (int i = 0; i < count && first + i < lines.size(); ++i)
        painter.drawText(QPointF(topLeft.x(), topLeft.y() + i * lineHeight + ascent), lines.at(first + i));
}
}  // namespace

QFont slipFont(SlipPaper paper) {
    QFont font(QStringLiteral("Noto Sans Mono CJK SC"));
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    // A half-width column is half the size: 8 pt makes 32 columns 45 mm wide, inside a 58 mm roll's 48 mm.
    font.setPointSizeF(isRoll(paper) ? 8.0 : 11.0);
    return font;
}

QMarginsF slipMargins(SlipPaper paper) {
    switch (paper) {
        case SlipPaper::Roll58:
            return QMarginsF(5, 3, 5, 10);
        case SlipPaper::Roll80:
            return QMarginsF(4, 3, 4, 10);
        case SlipPaper::A4:
            break;
    }
    return QMarginsF(15, 15, 15, 15);
}

double pageWidthMm(SlipPaper paper) {
    switch (paper) {
        case SlipPaper::Roll58:
            return 58;
        case SlipPaper::Roll80:
            return 80;
        case SlipPaper::A4:
            break;
    }
    return 210;
}

void setUpPage(QPrinter& printer, SlipPaper paper, int lineCount) {
    // Without the full page, the painter's origin is the top left of the margins, which is why
    // paintSlip draws at (0,0).
    printer.setFullPage(false);
    if (isRoll(paper)) {
        const QSizeF size(pageWidthMm(paper), pageHeightMm(paper, lineCount));
        // ExactMatch keeps the custom roll size instead of letting it snap to a nearby standard
        // size.
        printer.setPageSize(QPageSize(size, QPageSize::Millimeter, paperText(paper), QPageSize::ExactMatch));
    } else {
        printer.setPageSize(QPageSize(QPageSize::A4));
    }
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setPageMargins(slipMargins(paper), QPageLayout::Millimeter);
}

bool paintSlip(QPrinter& printer, SlipPaper paper, const QStringList& lines) {
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    const int perPage = linesPerPage(paper, lines.size());
    // Checking first == 0 makes an empty list still produce one blank page.
    for (int first = 0; first < lines.size() || first == 0; first += perPage) {
        // Each page after the first needs a new printer page; if one cannot be started, drawing
        // stops and false is returned.
        if (first > 0 && !printer.newPage()) return false;
        drawLines(painter, QPointF(0, 0), paper, lines, first, perPage, printer.resolution());
        if (lines.isEmpty()) break;
    }
    return painter.end();
}

void writePdf(const QString& path, SlipPaper paper, const QStringList& lines) {
    // The slip is written under another name, so any existing file at path stays untouched until
    // the new file is complete.
    const QString partial = path + QStringLiteral(".partial");
    QFile::remove(partial);
    bool painted = false;
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(partial);
        setUpPage(printer, paper, lines.size());
        painted = paintSlip(printer, paper, lines);
    }
    // The old file is removed first because QFile::rename does not overwrite an existing file. Any
    // failure discards the partial file and throws.
    if (!painted || QFileInfo(partial).size() == 0 || (QFile::exists(path) && !QFile::remove(path)) ||
        !QFile::rename(partial, path)) {
        QFile::remove(partial);
        throw db::Error(QStringLiteral("无法写入文件“%1”。").arg(path));
    }
}

QImage slipImage(SlipPaper paper, const QStringList& lines, int dotsPerInch) {
    const double dotsPerMm = dotsPerInch / kMmPerInch;
    const int perPage = linesPerPage(paper, lines.size());
    // Pages are counted by rounding up: 100 lines at 47 per page gives (100 + 46) / 47 = 3. A roll
    // holds all its lines, so it is always one page.
    const int pages = std::max(1, int((lines.size() + perPage - 1) / perPage));
    const double pageHeight = pageHeightMm(paper, lines.size()) * dotsPerMm;
    // Example: at 203 dpi there are about 7.99 dots per millimetre, so a 58 mm roll is 463 pixels
    // wide.
    QImage image(int(pageWidthMm(paper) * dotsPerMm), int(pageHeight * pages), QImage::Format_RGB32);
    image.setDotsPerMeterX(int(dotsPerMm * 1000));
    image.setDotsPerMeterY(int(dotsPerMm * 1000));
    image.fill(Qt::white);
    QPainter painter(&image);
    const QMarginsF m = slipMargins(paper);
    for (int page = 0; page < pages; ++page) {
        if (page > 0) {
            painter.setPen(Qt::lightGray);
            // A light gray rule marks where one A4 page ends and the next begins.
            painter.drawLine(QPointF(0, page * pageHeight), QPointF(image.width(), page * pageHeight));
        }
        // The image has no printer margins, so the top left of each page is moved by the margins
        // in dots.
        const QPointF topLeft(m.left() * dotsPerMm, page * pageHeight + m.top() * dotsPerMm);
        drawLines(painter, topLeft, paper, lines, page * perPage, perPage, dotsPerInch);
    }
    return image;
}

}  // namespace ui::slipprint
