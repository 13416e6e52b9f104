#pragma once

#include <QDialog>
#include <QPrinter>

#include "rental/Slips.h"

class QPrintPreviewWidget;
class QPushButton;

// The slip as it will come out of the printer, with its printing and its output to a PDF file. Without a printer
// installed the preview and the PDF still work.
class TSlipPreviewFm : public QDialog {
    Q_OBJECT
public:
    TSlipPreviewFm(const rental::Slip& slip, rental::SlipPaper paper, QWidget* parent = nullptr);

    QPrintPreviewWidget* Preview;
    QPushButton* BtnPrint;
    QPushButton* BtnPdf;
    QPushButton* BtnClose;

private:
    void onPrint();
    void onPdf();

    rental::Slip slip_;
    rental::SlipPaper paper_;
    QPrinter printer_;
};
