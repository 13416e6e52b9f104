/*
 * Shows a slip in a print preview with Print, PDF and Close buttons, and keeps its own copy of the
 * lines, the paper and the suggested PDF name. The preview draws on printer_, which is set up for
 * the paper and line count before the preview is built, and it repaints through paintSlip whenever
 * it asks. Printing sets up a fresh printer after the print dialog and paints the same lines. PDF
 * output asks for a path and hands the lines to writePdf.
 */
#include "ui/TSlipPreviewFm.h"

#include <QHBoxLayout>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinterInfo>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/Controls.h"
#include "common/FileDialog.h"
#include "common/Guard.h"
#include "common/Modal.h"
#include "common/MyMessageBox.h"
#include "common/Platform.h"
#include "ui/SlipPrint.h"

TSlipPreviewFm::TSlipPreviewFm(const QString& title, const QStringList& lines, ui::SlipPaper paper,
                               const QString& pdfName, QWidget* parent)
    : QDialog(parent), lines_(lines), paper_(paper), pdfName_(pdfName), printer_(QPrinter::HighResolution) {
    setObjectName(QStringLiteral("TSlipPreviewFm"));
    setWindowTitle(QStringLiteral("打印预览 - %1").arg(title));
    ui::slipprint::setUpPage(printer_, paper_, lines_.size());

    Preview = new QPrintPreviewWidget(&printer_, this);
    Preview->setObjectName(QStringLiteral("Preview"));
    connect(Preview, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* target) {
        // Painting a preview writes nothing: a failure leaves an empty page and nothing to report.
        ui::slipprint::paintSlip(*target, paper_, lines_);
    });
    BtnPrint = namedButton(QStringLiteral("BtnPrint"), QStringLiteral("打印..."), this);
    BtnPdf = namedButton(QStringLiteral("BtnPdf"), QStringLiteral("输出PDF..."), this);
    BtnClose = namedButton(QStringLiteral("BtnClose"), QStringLiteral("关闭"), this);
    // Checked once, when the dialog is built; the PDF button stays usable either way.
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        BtnPrint->setEnabled(false);
        BtnPrint->setToolTip(QStringLiteral("没有安装打印机,可输出PDF文件"));
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BtnPrint);
    buttons->addWidget(BtnPdf);
    buttons->addWidget(BtnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Preview, 1);
    layout->addLayout(buttons);
    resize(480, 640);
    Preview->fitToWidth();

    connectGuarded(BtnPrint, &QPushButton::clicked, this, [this] { onPrint(); });
    connectGuarded(BtnPdf, &QPushButton::clicked, this, [this] { onPdf(); });
    connect(BtnClose, &QPushButton::clicked, this, &QDialog::accept);
}

void TSlipPreviewFm::onPrint() {
    // A printer of its own, so the operator's choices in the print dialog leave the preview's
    // printer as it was.
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("SlipPrintDialog"));
    if (execModal(&dialog) != QDialog::Accepted) return;
    // Runs after the dialog, so the slip's page settings replace whatever paper was chosen there.
    ui::slipprint::setUpPage(printer, paper_, lines_.size());
    if (!ui::slipprint::paintSlip(printer, paper_, lines_))
        MyMessageBox(mkNotice, QString::fromUtf8(ui::kSlipNotPrinted));
}

void TSlipPreviewFm::onPdf() {
    const QString suggested = dataDir() + QLatin1Char('/') + pdfName_;
    const QString path =
        askSaveFileName(this, QStringLiteral("输出PDF"), suggested, QStringLiteral("PDF 文件 (*.pdf)"));
    // An empty path is taken as no choice, and nothing is written.
    if (path.isEmpty()) return;
    ui::slipprint::writePdf(path, paper_, lines_);
}
