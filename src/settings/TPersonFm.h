#pragma once

#include <QWidget>

#include "db/Query.h"

class QPushButton;
namespace ui {
class DataGrid;
}

// The operators who may log in; the super user is never listed.
class TPersonFm : public QWidget {
    Q_OBJECT
public:
    explicit TPersonFm(QWidget* parent = nullptr);
    // The database file was copied (a backup) or replaced by one (restored): the view shows the file's rows again.
    void reloadAfterCopy(bool restored);
    // Groups of data were cleared: the view shows what is left.
    void showClearedData();
    ui::DataGrid* dxDBGrid5;
    QPushButton* PBtnNew;
    QPushButton* PBtnmodify;
    QPushButton* PbtnDel;
    db::Query* Qperson;

private:
    void openDialog(qint64 id);
    void deleteOperator();
};
