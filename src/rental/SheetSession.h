#pragma once

#include <QDate>
#include <QString>
#include <optional>

#include "rental/Rentals.h"

namespace rental {

// What the last lookup of an entry found: the item carries its number and name, at the price shown.
struct FoundDisc {
    QString number;
    QString name;
    QString priceText;
    QString typedName;  // the text of a name lookup that found one title: the name box keeps it
    bool operator==(const FoundDisc& o) const {
        return number == o.number && name == o.name && priceText == o.priceText && typedName == o.typedName;
    }
};

// The controls the sheet offers, as the session decides them.
struct SheetControls {
    bool add = true;                // 新增记录
    bool save = false;              // 保存
    bool cancelEntry = false;       // 取消 of the entry
    bool remove = false;            // 删除
    bool entryBoxes = false;        // the number and name boxes and 显示全部 shown
    bool type = false;              // the disc type shown
    bool memberNumber = false;      // the member number box open for typing
    bool findMemberShown = false;   // 查找
    bool findMemberEnabled = true;  // off once the sheet's member is fixed
    bool returns = false;           // 全选, 取消全选, 归还选中碟片 and the tick column
    bool undoShown = false;         // 撤销归还 and the list of returned discs
    bool undo = false;              // 撤销归还 offered: a returned disc is selected
    bool operator==(const SheetControls& o) const {
        return add == o.add && save == o.save && cancelEntry == o.cancelEntry && remove == o.remove &&
               entryBoxes == o.entryBoxes && type == o.type && memberNumber == o.memberNumber &&
               findMemberShown == o.findMemberShown && findMemberEnabled == o.findMemberEnabled &&
               returns == o.returns && undoShown == o.undoShown && undo == o.undo;
    }
};

// The rental sheet's state between the operator's actions: which sheet, how many items it counts, whether an item is
// being entered, what its lookup found and which volume it holds, and who rents. The dialog shows it and asks it;
// it never asks its own controls.
class SheetSession {
public:
    enum class Mode { Browsing, Entering };

    // 0: a new sheet.
    explicit SheetSession(qint64 sheetId = 0);

    qint64 sheetId() const { return sheetId_; }
    bool continued() const { return sheetId_ != 0; }

    // The sheet as it opens: its renter, the items it counts and the rows its list shows. A settled sheet opens only
    // for taking a wrong return of today back out: nothing is lent on it, and 确定 writes nothing.
    void open(const Renter& renter, int itemCount, int listedItems, bool settled = false);
    bool settled() const { return settled_; }
    // A return was undone: the sheet is open again.
    void reopened() { settled_ = false; }
    // The member's overdue discs were named (or the super user let him rent anyway) on this sheet: not again.
    bool overdueCleared(const QString& memberId) const { return !memberId.isEmpty() && overdueCleared_ == memberId; }
    void clearOverdue(const QString& memberId) { overdueCleared_ = memberId; }
    // The list of returned discs shows that many rows, and whether one of them is selected.
    void returnedListChanged(int rows, bool selected);

    const Renter& renter() const { return renter_; }
    // The renter text changed. True when an entry under way was abandoned by it (a member must be checked first).
    bool setRenterKind(const QString& kind);
    void setMemberId(const QString& memberId) { renter_.memberId = memberId; }

    Mode mode() const { return mode_; }
    bool entering() const { return mode_ == Mode::Entering; }
    // 新增记录 was pressed: 删除 stays off until the list moves or an entry ends, whatever the checks say.
    void tryEntry();
    // The checks refused the entry.
    void refuseEntry(Refusal reason);
    // The checks passed: the entry of one item lent on that day begins.
    void beginEntry(const QDate& day);
    QDate entryDate() const { return entryDate_; }
    // The entry was saved; the sheet now counts that many items.
    void itemSaved(int sheetItems);
    // The entry's 取消.
    void cancelEntry();

    // A title found for the entry: it replaces whatever the entry held.
    void found(const QString& number, const QString& name, const QString& priceText, const QString& typedName = {});
    // A series volume chosen for the entry; its stock goes when the item is saved. Only one volume can be the item.
    void holdVolume(const QString& number, const QString& name, const QString& priceText);
    // The operator changed a box after a lookup: what it found no longer counts. False when nothing was found.
    bool forgetLookup();
    const std::optional<FoundDisc>& lookup() const { return lookup_; }
    const QString& heldVolume() const { return heldVolume_; }
    // The item the entry saves: what the lookup found, else the boxes as typed (refused then for want of a price).
    NewItem item(const QString& typedNumber, const QString& typedName) const;

    // The item count the sheet shows, and writes as the sheet's RentCount.
    int itemCount() const { return itemCount_; }
    void setItemCount(int count) { itemCount_ = count; }
    // The list of open items now shows that many rows.
    void listChanged(int listedItems);
    int listedItems() const { return listedItems_; }

    SheetControls controls() const;

private:
    void leaveEntry();

    qint64 sheetId_;
    Renter renter_;
    Mode mode_ = Mode::Browsing;
    QDate entryDate_;
    std::optional<FoundDisc> lookup_;
    QString heldVolume_;
    int itemCount_ = 0;
    int listedItems_ = 0;
    bool removeHeld_ = false;  // 新增记录 turned 删除 off
    bool typeShown_ = false;
    bool memberNumberOpen_ = false;
    bool findMemberShown_ = false;
    bool memberFixed_ = false;
    bool settled_ = false;
    QString overdueCleared_;
    int returnedListed_ = 0;
    bool returnedSelected_ = false;
};

}  // namespace rental
