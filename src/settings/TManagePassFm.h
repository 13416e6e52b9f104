#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// Sets the password of one operator's rights row.
class TManagePassFm : public QDialog {
    Q_OBJECT
public:
    TManagePassFm(const QString& name, QWidget* parent = nullptr);
    QLineEdit* OldPass;
    QLineEdit* NewPass;
    QPushButton* BtnOk;
    QPushButton* BtnCancel;

private:
    void onOk();

    QString name_;
};
