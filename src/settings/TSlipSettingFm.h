#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

// The slips' options: the shop's name printed at their head, the paper, and whether a slip is printed after each
// lending and return (never, after a question, or at once).
class TSlipSettingFm : public QDialog {
    Q_OBJECT
public:
    explicit TSlipSettingFm(QWidget* parent = nullptr);
    QLineEdit* ShopName;
    QComboBox* SlipPaper;
    QComboBox* SlipPrinting;
    QPushButton* BtnEnter;
    QPushButton* BtnCancel;

private:
    void onEnter();
};
