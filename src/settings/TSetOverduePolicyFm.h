#pragma once

#include <QDialog>

class QComboBox;
class QPushButton;

// Sets what the counter does when a member who has discs overdue comes to rent: remind, refuse, or not check.
class TSetOverduePolicyFm : public QDialog {
    Q_OBJECT
public:
    explicit TSetOverduePolicyFm(QWidget* parent = nullptr);
    QComboBox* OverduePolicy;
    QPushButton* BtnOk;
    QPushButton* BtnCancel;

private:
    void onOk();
};
