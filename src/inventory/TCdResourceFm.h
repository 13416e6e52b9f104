#pragma once

#include <functional>

#include "inventory/Catalogue.h"
#include "inventory/CataloguePanel.h"
#include "ui/DbControls.h"
#include "ui/TGridFatherFm.h"

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

// The disc catalogue: titles with their stock, purchases (new titles and repeated purchases of a title), sales,
// write-offs and the volumes of series.
class TCdResourceFm : public TGridFatherFm {
    Q_OBJECT
public:
    explicit TCdResourceFm(QWidget* parent = nullptr);
    // The database file was copied or replaced: the list shows the file's titles, and after a restore the type list
    // offers the restored file's types only.
    void reloadAfterCopy(bool restored);
    // Groups of data were cleared: the list shows what is left.
    void showClearedData();
    // Refills the choices of the type pick list from TCdType (after a disc type is saved).
    void reloadTypeChoices();
    // Shows the titles the conditional query chose.
    void showQueryResult(const QStringList& lines);

    // Record inputs, bound to the current title.
    ui::DbEdit* CdCountId;
    ui::DbEdit* CdName;
    ui::DbDateEdit* CdBuyDate;
    ui::DbMoneyEdit* CdPrice;
    ui::DbPickList* CdType1;
    ui::DbSpinEdit* CdPerCount;
    ui::DbSpinEdit* CdCount;
    ui::DbPickList* CdRegion;
    ui::DbPickList* CdType2;
    ui::DbPickList* CdSitcom;
    ui::DbPickList* CdType3;
    ui::DbEdit* CdPlayer;
    ui::DbEdit* CdDirector;
    ui::DbEdit* CdIntroduce;
    ui::DbEdit* CdPosition;
    // Charge standards: each entry carries the standard's Id as its item data.
    QComboBox* CdRentStandard;
    ui::DbLabel* CdRentPrice;
    QLabel* LabelRentPrice;

    // Sale and write-off inputs, not bound: their values make the CdSalesDiscard row.
    QGroupBox* GroupSale;
    QLineEdit* CdSaleDate;
    QLineEdit* CdSalePrice;
    QSpinBox* CdSaleCount;
    QGroupBox* GroupDiscard;
    QLineEdit* CdDiscardDate;
    QSpinBox* CdDiscardCount;

    QPushButton* BtnBuy;
    QPushButton* BtnSale;
    QPushButton* BtnDepose;
    QPushButton* BtnSave;
    QPushButton* BtnDelete;
    QPushButton* BtnCancel;
    QLabel* DisplayLabel;
    // What the last sale or write-off saved, so the operator sees it was recorded.
    QLabel* LabStatus;

    // The view menu's entries, in menu order.
    QAction* MenuByTime;
    QAction* MenuAll;
    QAction* MenuSold;
    QAction* MenuDiscarded;
    QAction* MenuSingles;
    QAction* MenuSeries;
    QAction* MenuQuery;

    // Set when a sale (write-off) of a series passed its volume check, cleared when one failed it.
    bool seriesSaleFlag() const { return seriesSaleFlag_; }
    bool seriesDiscardFlag() const { return seriesDiscardFlag_; }
    const inventory::CataloguePanel& panel() const { return panel_; }

Q_SIGNALS:
    // The operator asked for the conditional query dialog.
    void conditionalQueryRequested();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Movement { Sale, Discard };

    void buildEditPanel();
    void buildViewMenu();
    void connectHandlers();
    void applyFilter(const QString& label, const QString& sql, bool refreshAfter);

    void onStateChange();
    void showRowStandard();
    void showRentPrice();
    void onBuy();
    void onRentStandardChosen(int index);
    void onSave();
    void onDelete();
    void onCancel();
    void onGridDoubleClick();
    void startMovement(Movement movement);
    void saveMovement(Movement movement);

    void saveRecord();
    void postRecord();
    inventory::TitleEntry typedEntry(bool isNew);
    void checkRecord(const inventory::TitleEntry& entry);
    void checkBeforePost();
    void writeWithRecord();
    void offerMerge(const inventory::TitleEntry& entry);
    void finishSave();
    void volumesForNewSeries();
    void settlePendingChange();
    // Runs an action of the catalogue's rules, then reads the list again, also when the action failed, so that the
    // grid shows the rows as the database holds them.
    void rereadAfter(const std::function<void()>& action);

    // Shows the panel's state: which inputs and buttons are enabled.
    void showPanel();
    bool isSeries();

    inventory::Catalogue catalogue_;
    inventory::CataloguePanel panel_;
    // The charge standards a purchase offers, in list order, and the one chosen (0: none).
    QList<inventory::ChargeStandard> offered_;
    qint64 chosenStandard_ = 0;
    // The standard shown for the title: of the row's rent, or the entry chosen. A title needs one.
    QString standardShown_;

    bool seriesSaleFlag_ = false;
    bool seriesDiscardFlag_ = false;
    bool shownOnce_ = false;
    // Set while "保存" posts a title whose checks and questions were already dealt with, outside the write.
    bool recordChecked_ = false;
    QString chosenRent_;        // the price of the standard chosen for the purchase being entered
    qint64 volumesToShow_ = 0;  // a new series written with its volumes, not yet shown to the operator
};
