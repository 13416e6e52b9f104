#pragma once

#include <QWidget>
#include <optional>

#include "journal/CashUp.h"
#include "journal/CashUpReport.h"

class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// The day's cash-up: the drawer's entries of a day by kind for one operator or all, the expected cash against the
// counted cash, and the deposits owed to customers; closing the day, reopening it, and printing it on A4.
class TCashUpFm : public QWidget {
    Q_OBJECT
public:
    explicit TCashUpFm(QWidget* parent = nullptr);

    QLineEdit* CashDay;
    QComboBox* CashOperator;
    QPushButton* BtnRefresh;
    QTableWidget* GridKinds;
    QLineEdit* OpeningFloat;
    QLabel* DrawerTotal;
    QLabel* NonCashTotal;
    QLabel* ExpectedCash;
    QLineEdit* CountedCash;
    QLabel* Difference;
    QLabel* LabStatus;
    QTableWidget* GridDeposits;
    QLabel* DepositsHeld;
    QPushButton* BtnCloseDay;
    QPushButton* BtnReopen;
    QPushButton* BtnPreview;
    QPushButton* BtnPdf;
    QPushButton* BtnSlip;

    // Reads the day and the operator chosen and shows their figures.
    void refresh();
    void closeDay();
    void reopenDay();
    void printPreview();
    void exportPdf();
    // The sheet on the slip printer's paper chosen in the slip settings.
    void slipPreview();
    // The database file was replaced or cleared: the figures are read again when next shown.
    void reloadAfterCopy(bool restored);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showFigures();
    // The expected cash and the difference follow what is typed into the float and the counted cash.
    void showCashFigures();
    // The amount typed into a box, when it is one (not negative); nothing for an empty box or another text.
    static std::optional<db::Money> typedAmount(const QLineEdit* box);
    // What is printed: the shown figures with the stored or the typed float and counted cash.
    journal::CashUpSheet sheet() const;

    // The day and operator last read, and their figures: closing and printing act on these.
    std::optional<journal::DayFigures> shown_;
    bool stale_ = true;
    bool shownClosed_ = false;  // the boxes hold a stored closing's figures
};
