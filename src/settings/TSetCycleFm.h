#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// Sets the billing cycle in days.
class TSetCycleFm : public QDialog {
    Q_OBJECT
public:
    explicit TSetCycleFm(QWidget* parent = nullptr);
    QLineEdit* SetCycle;
    QPushButton* BtnEnter;
    QPushButton* BtnCancel;

private:
    void onEnter();
};
