#pragma once

#include <QWidget>

#include "db/Query.h"

class QPushButton;
namespace ui {
class DataGrid;
}

// The charge standards the catalogue offers when a title is entered ("默认标准" is not listed).
class TChargefm : public QWidget {
    Q_OBJECT
public:
    explicit TChargefm(QWidget* parent = nullptr);
    // The database file was copied (a backup) or replaced by one (restored): the view shows the file's rows again.
    void reloadAfterCopy(bool restored);
    // Groups of data were cleared: the view shows what is left.
    void showClearedData();
    ui::DataGrid* dxDBGrid6;
    QPushButton* chargeadd;
    QPushButton* chargemodify;
    QPushButton* chargedel;
    db::Query* Qcharge;

private:
    void openDialog(qint64 id);
};
