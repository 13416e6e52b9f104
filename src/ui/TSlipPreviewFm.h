#pragma once

#include <QDialog>
#include <QPrinter>
#include <QStringList>

#include "ui/SlipPrint.h"

class QPrintPreviewWidget;
class QPushButton;

// The slip as it will come out of the printer, with its printing and its output to a PDF file. Without a printer
// installed the preview and the PDF still work.
class TSlipPreviewFm : public QDialog {
    Q_OBJECT
public:
    // title names the paper in the caption; pdfName is the file name the PDF output proposes in the data folder.
    TSlipPreviewFm(const QString& title, const QStringList& lines, ui::SlipPaper paper, const QString& pdfName,
                   QWidget* parent = nullptr);

    QPrintPreviewWidget* Preview;
    QPushButton* BtnPrint;
    QPushButton* BtnPdf;
    QPushButton* BtnClose;

private:
    void onPrint();
    void onPdf();

    QStringList lines_;
    ui::SlipPaper paper_;
    QString pdfName_;
    QPrinter printer_;
};
