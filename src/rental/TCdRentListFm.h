#pragma once

#include <QDialog>
#include <QSet>
#include <functional>

#include "db/Query.h"
#include "rental/DiscLookup.h"
#include "rental/Rentals.h"
#include "rental/SheetSession.h"
#include "ui/DataGrid.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
struct DiscChoice;

// The sheet the rental sheet dialog works on: 0 for a new sheet, else the TRentOperation ID being continued.
extern qint64 CurrentRentOperationId;

// The rental sheet: who rents, the deposit and pledges, the items lent one by one, and on a continued sheet the
// return of ticked items with the settlement of the rent.
class TCdRentListFm : public QDialog {
    Q_OBJECT
public:
    // The sheet to work on: 0 for a new sheet, else the TRentOperation ID being continued.
    explicit TCdRentListFm(qint64 sheetId, QWidget* parent = nullptr);

    // What the sheet holds between the operator's actions; the controls show it.
    const rental::SheetSession& session() const { return session_; }

    // What a scan at the desk brought to the sheet, before it is shown: a disc brought back is ticked for return; a
    // title to lend is entered as found, ready to save (a series opens its volume list); a member's number makes the
    // sheet his.
    void tickForReturn(qint64 itemId);
    void enterScannedTitle(const rental::Title& title);
    void enterMember(const QString& number);

    QLabel* HandlePerson;
    QComboBox* RentPerson;
    QLineEdit* PersonId;
    QPushButton* findmember;
    // Under the member's number once it is accepted: his discs out, of them overdue, and his rentals in the last year.
    QLabel* MemberStanding;
    QLineEdit* CdPrice;
    QLineEdit* OtherMortagage;
    QLineEdit* RentExplain;
    QPushButton* BtnEnter;
    QPushButton* BtnEnd;
    ui::DataGrid* dxDBGrid1;
    QLabel* LabelCount;
    QPushButton* BtnAllCheck;
    QPushButton* BtnCancelCheck;
    QPushButton* BtnBack;
    // On a continued sheet: its returned discs, and the undo of a wrong return of today.
    ui::DataGrid* ReturnedGrid;
    QPushButton* BtnUndoBack;
    QLabel* OccurDate;
    QLineEdit* SearchId;
    QLineEdit* CdName;
    QPushButton* FindAll;
    QLabel* CdType;
    QPushButton* BtnAdd;
    QPushButton* BtnSave;
    QPushButton* BtnCancel;
    QPushButton* BtnDel;
    QLineEdit* RentPrice;
    QLabel* LabelCycle;
    QLineEdit* Allow;
    QLabel* Label24;
    QLineEdit* Remain;
    QLabel* Label11;
    db::Query* Q;
    db::Query* QBack;

    // The window frame and Escape cancel the sheet as "取消" does.
    void reject() override;

Q_SIGNALS:
    // The desk re-runs its list of sheets and the items of the selected one.
    void deskListsChanged();
    // The desk shows the row count of its list in RecordCount.
    void deskRecordCountChanged();
    // The desk shows this number of items still out in NotBackCount.
    void deskNotBackCountChanged(int items);
    // A member's remaining days or discs changed.
    void memberRemainChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildItems();
    QWidget* buildEntry();
    void openSheet();
    void connectHandlers();

    void onRenterChanged(const QString& text);
    void onAdd();
    void onSave();
    void onCancelEntry();
    void onDelete();
    void onEnter();
    void onEnd();
    void onFindMember();
    void onTickAll(bool back);
    void onBack();
    void onUndoBack();
    // The notice of an undo refused, naming why.
    [[noreturn]] void refuseUndo(rental::Refusal reason, qint64 itemId);
    void followReturnedList();
    // The focus back in the list of discs out, after a dialog of a return or an undo took it.
    void focusItemList();
    enum class ReturnOutcome { Cancelled, Returned, Settled };
    // The return of the ticked items with its settlement.
    ReturnOutcome returnTicked();

    void lookupByNumber();
    void lookupByName();
    void lookupAll();
    // Fills the entry with what the selection list chose (a title, or a series volume it already took).
    void takeChoice(const DiscChoice& choice);
    // The same, after a number lookup or 显示全部: a cancelled list empties the number and name boxes.
    void takeChoiceOrClear(const DiscChoice& choice);
    void showTitle(const rental::Title& title, bool withNumber, bool withName);
    // A title found for the entry: the item will carry its number and name.
    void foundTitle(const rental::Title& title, bool withName, const QString& typedName = {});
    // A series volume chosen for the entry, shown with its series' type and price.
    void holdVolume(const QString& number, const QString& name, const rental::Title& series);
    // After a lookup: the focus goes where the next useful key goes.
    void lookupDone();
    void showStanding(const QString& memberId);
    // The member's discs overdue, as the shop's policy says: named, refused, or let through by the super user after
    // a question. A refusal ends the handler.
    void checkOverdue(const QString& memberId);
    // A lookup's notice: the focus back to the box with its text selected, and the handler ends.
    [[noreturn]] void refuseAt(const QString& text, QLineEdit* box);
    // The operator changed a box after a lookup: what it found no longer counts.
    void forgetLookup();
    // The controls as the session has them.
    void showControls();
    // An entry ended (saved, cancelled or abandoned): the focus goes to the next item.
    void endEntry();
    void followItemList();
    qint64 itemAt(int row) const;
    // The ticked items still listed, in list order.
    QVector<qint64> tickedItems() const;
    // Drops the ticks of items no longer listed and shows the others.
    void showTicks();
    // Runs one rule that writes. Each rule is one transaction, so a failure leaves nothing of it: the item list is
    // then read again and shows the rows as they are, and the error goes on to the operator. Refusals go on as they
    // are.
    void writing(const std::function<void()>& rule);
    void reloadAfterFailure() noexcept;
    // Closes without running the sheet's cancel rules.
    void closeSheet();

    rental::SheetSession session_;
    QSet<qint64> ticks_;       // items ticked for the return, written only by the return itself
    QVector<qint64> lentNow_;  // items saved in this dialog, for the lending slip of a continued sheet
    QList<QWidget*> entryBoxes_;
    QLabel* ReturnedCaption_ = nullptr;
    rental::Rentals rentals_;
    bool closing_ = false;
};

// Opens the sheet for a sheet number (0: a new sheet) modally; `prepare` may connect its signals before it shows.
void OpenRentSheet(qint64 sheetId, QWidget* parent = nullptr, const std::function<void(TCdRentListFm*)>& prepare = {});
