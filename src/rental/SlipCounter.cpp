/*
 * Makes, keeps and prints the counter's slips once their action has committed. giveLendingSlip and
 * giveReturnSlip read the slip options, have SlipMaker build the text, and pass it to
 * keepAndOffer, which stores it and prints it as the options say. slipWork wraps both, so any
 * exception becomes a notice and the business action stands. noteReturn must run before the return
 * is applied, so its facts describe the items while they are still out; if it yields nothing,
 * giveReturnSlip later turns that into a notice. reprintLastSlip shows the stored slip in the
 * preview, on a paper that paperFor may widen.
 */
#include "rental/SlipCounter.h"

#include <QPrinter>
#include <QPrinterInfo>

#include "common/Modal.h"
#include "common/MyMessageBox.h"
#include "common/Session.h"
#include "db/Connection.h"
#include "db/Errors.h"
#include "ui/SlipPrint.h"
#include "ui/SlipText.h"
#include "ui/TSlipPreviewFm.h"

namespace rental {

namespace {
// This is called from slipWork's catch handlers, so a failing message box is swallowed here rather
// than let escape a noexcept function.
void notice(const QString& text) noexcept {
    try {
        MyMessageBox(mkNotice, text);
    } catch (...) {
    }
}

QString failureText(const std::exception& e) {
    return QStringLiteral("凭条未能生成,业务已完成:") + QString::fromUtf8(e.what());
}

void showPreview(QWidget* parent, const Slip& slip, SlipPaper paper) {
    TSlipPreviewFm preview(slip.kind, slip.lines(), paper,
                           QStringLiteral("凭条%1-%2.pdf").arg(slip.sheetId).arg(slip.id), parent);
    execModal(&preview);
}

// To the default printer without a dialog; without a printer the operator is told, or, when he asked for the
// print, shown the preview from which a PDF can be saved.
void printNow(QWidget* parent, const Slip& slip, SlipPaper paper, bool asked) {
    QPrinterInfo target = QPrinterInfo::defaultPrinter();
    // With no default printer, the first available printer is used; the slip goes unprinted only
    // when there is neither.
    if (target.isNull() && !QPrinterInfo::availablePrinters().isEmpty())
        target = QPrinterInfo::availablePrinters().first();
    if (target.isNull()) {
        // asked is true only on the Ask path. There the operator wanted a print, so the preview
        // offers a PDF; the Always path just gives a notice.
        if (asked)
            showPreview(parent, slip, paper);
        else
            notice(QString::fromUtf8(kNoPrinter));
        return;
    }
    QPrinter printer(target, QPrinter::HighResolution);
    ui::slipprint::setUpPage(printer, paper, slip.lines().size());
    if (!ui::slipprint::paintSlip(printer, paper, slip.lines())) notice(QString::fromUtf8(kSlipNotPrinted));
}

// Keeps the slip made and prints it as the options say. Every question comes after the action's transaction.
void keepAndOffer(QWidget* parent, Slip slip, const SlipOptions& options) {
    // The slip is kept before any printing question. The stored slip gets its id, which names the
    // preview's PDF, and can be reprinted even if printing is declined or fails.
    slip = SlipMaker().keep(slip);
    switch (options.printing) {
        case SlipPrinting::Never:
            return;
        case SlipPrinting::Ask:
            if (MyMessageBox(mkConfirm, QString::fromUtf8(kAskPrint))) printNow(parent, slip, options.paper, true);
            return;
        case SlipPrinting::Always:
            printNow(parent, slip, options.paper, false);
            return;
    }
}

template <class Work>
void slipWork(const Work& work) noexcept {
    try {
        work();
    } catch (const std::exception& e) {
        notice(failureText(e));
    } catch (...) {
        notice(QStringLiteral("凭条未能生成,业务已完成。"));
    }
}
}  // namespace

void giveLendingSlip(QWidget* parent, qint64 sheetId, const QVector<qint64>& items) noexcept {
    slipWork([&] {
        const SlipOptions options = readSlipOptions(db::Connection::shared());
        const std::optional<Slip> slip = SlipMaker().lendingSlip(sheetId, items, CurrentUserName, options.paper);
        if (slip) keepAndOffer(parent, *slip, options);
    });
}

std::optional<ReturnSlipFacts> noteReturn(const ReturnPlan& plan) noexcept {
    try {
        return SlipMaker().beforeReturn(plan);
    } catch (...) {
        // Without the facts the return goes on and gives no slip; the notice comes after it.
        return std::nullopt;
    }
}

void giveReturnSlip(QWidget* parent, const std::optional<ReturnSlipFacts>& facts,
                    const Settlement& settlement) noexcept {
    slipWork([&] {
        // Throwing sends missing facts into slipWork's notice, after the return has already been
        // written.
        if (!facts) throw db::Error(QStringLiteral("归还前未能读取碟片资料"));
        const SlipOptions options = readSlipOptions(db::Connection::shared());
        keepAndOffer(parent, SlipMaker().returnSlip(*facts, settlement, CurrentUserName, options.paper), options);
    });
}

void reprintLastSlip(QWidget* parent, qint64 sheetId) {
    if (sheetId == 0) {
        MyMessageBox(mkNotice, QString::fromUtf8(kNoSheetChosen));
        return;
    }
    const std::optional<Slip> slip = SlipMaker().lastSlip(sheetId);
    if (!slip) {
        MyMessageBox(mkNotice, QString::fromUtf8(kNoSlipYet));
        return;
    }
    // The stored lines keep the width they were made for, so the paper is checked again against
    // today's option.
    showPreview(parent, *slip, paperFor(*slip, readSlipOptions(db::Connection::shared()).paper));
}

SlipPaper paperFor(const Slip& slip, SlipPaper chosen) {
    int widest = 0;
    for (const QString& line : slip.lines()) widest = std::max(widest, ui::sliptext::columnsOf(line));
    // The chosen paper wins whenever the widest line fits it. Otherwise the papers are tried in
    // the listed order, and the first that holds the widest line is used.
    if (widest <= slipColumns(chosen)) return chosen;
    for (SlipPaper paper : {SlipPaper::Roll58, SlipPaper::Roll80, SlipPaper::A4})
        if (widest <= slipColumns(paper)) return paper;
    // A line too wide even for A4 still prints on A4.
    return SlipPaper::A4;
}

}  // namespace rental
