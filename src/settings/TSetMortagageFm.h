/*
 * Declares the deposit dialog; its box and buttons are public members that other code can reach
 * directly.
 */
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// Sets the default deposit.
class TSetMortagageFm : public QDialog {
    Q_OBJECT
public:
    explicit TSetMortagageFm(QWidget* parent = nullptr);
    QLineEdit* CaleMortagage;
    QPushButton* BtnEnter;
    QPushButton* BtnCancel;

private:
    void onEnter();
};
