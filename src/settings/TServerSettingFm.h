#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class QSpinBox;

namespace server_choice {
struct Setting;
}

// The super user's choice of database: a PostgreSQL server that several counters share, or the file beside the
// program. Takes effect at the next start.
class TServerSettingFm : public QDialog {
    Q_OBJECT
public:
    explicit TServerSettingFm(QWidget* parent = nullptr);
    QLineEdit* EditHost;
    QSpinBox* EditPort;
    QLineEdit* EditDatabase;
    QLineEdit* EditUser;
    QLineEdit* EditPassword;
    QPushButton* BtnTest;
    QPushButton* BtnSave;
    QPushButton* BtnUseFile;
    QPushButton* BtnClose;

private:
    server_choice::Setting typed() const;
    // Host, database and user must be typed; a notice names the first that is not.
    bool complete();
    void onTest();
    void onSave();
    void onUseFile();
};
