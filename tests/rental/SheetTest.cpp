/*
 * Drives the rental sheet dialog TCdRentListFm on the shop database that ShopTest fills: lending
 * through lookups by number or name, series volumes picked in a volume list, deleting, ticking
 * items and returning them through settlement dialogs, and taking a return back. open() sets
 * CurrentRentOperationId, then builds and shows a sheet, with id zero for a new one. Message-box
 * answers are queued with messages->expect, and nested dialogs are driven by handlers given to
 * dialogs->on, both before the click that raises them. Results are read from widgets and tables.
 * Several tests abort a statement with a temporary trigger and compare snapshot() before and
 * after.
 */
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include "common/Session.h"
#include "db/Clock.h"
#include "db/Connection.h"
#include "rental/RentalTestSupport.h"
#include "rental/TCdRentListFm.h"
#include "rental/TRechoningAllFm.h"
#include "rental/TReckoningFm.h"
#include "rental/TSelectcdFm.h"
#include "rental/TServalRecordRentFm.h"
#include "support/Fixture.h"

using rental_tests::ShopTest;

namespace {

// These texts are compared word for word with what the dialog shows, so a change of wording there
// must be made here too.
const QString kAskCancel = QStringLiteral("是否确定取消,此操作会删除你已录入了的子记录!");
const QString kBadAmount = QStringLiteral("对不起,你输入的金额格式不对!");
const QString kNegativeReceived = QStringLiteral("对不起,实收租金不能为负数!");

class SheetTest : public ShopTest {
protected:
    // The sheet goes before the base class tears down, so the dialog is destroyed while the
    // database it reads is still there.
    void TearDown() override {
        sheet.reset();
        ShopTest::TearDown();
    }

    // Destroys any earlier sheet first, so one dialog is alive at a time. It sets
    // CurrentRentOperationId to the id before the dialog is built. Showing the dialog lets
    // visibility and focus be checked.
    TCdRentListFm* open(qint64 id) {
        sheet.reset();
        CurrentRentOperationId = id;
        sheet = std::make_unique<TCdRentListFm>(id);
        sheet->show();
        return sheet.get();
    }
    // A real Return key press, not just setText, so the box's own Enter handling runs the lookup.
    void enter(QLineEdit* box, const QString& text) {
        box->setText(text);
        QTest::keyClick(box, Qt::Key_Return);
    }
    // "新增记录", a lookup by number and "保存".
    void lend(const QString& number) {
        sheet->BtnAdd->click();
        enter(sheet->SearchId, number);
        sheet->BtnSave->click();
    }
    // Ticks a row through the model's check state on column 0, with the source row mapped to the
    // grid's index. Several tests check that this alone writes nothing to the table.
    void tick(int row) {
        auto* model = sheet->dxDBGrid1->model();
        model->setData(model->indexOfSourceRow(row, 0), Qt::Checked, Qt::CheckStateRole);
    }
    // The number box's visibility is read as whether an item entry is open.
    bool entryShown() const { return sheet->SearchId->isVisible(); }

    std::unique_ptr<TCdRentListFm> sheet;
};

// The default deposit is read from TbMortagage. A new sheet opens browsing, with only BtnAdd
// enabled among the item buttons and no member or return controls.
TEST_F(SheetTest, ANewSheetOpensWithTheDefaultDepositForAWalkInCustomer) {
    exec("update TbMortagage set MortagageSum=45.5");
    open(0);
    EXPECT_EQ(sheet->CdPrice->text(), "45.5");
    EXPECT_EQ(sheet->RentPerson->currentText(), "零客户");
    EXPECT_EQ(sheet->HandlePerson->text(), "超级用户");
    EXPECT_EQ(sheet->LabelCount->text(), "0");
    EXPECT_FALSE(sheet->PersonId->isEnabled());
    EXPECT_FALSE(sheet->findmember->isVisible());
    EXPECT_FALSE(sheet->BtnBack->isVisible());
    EXPECT_FALSE(sheet->BtnAllCheck->isVisible());
    EXPECT_FALSE(entryShown());
    EXPECT_TRUE(sheet->BtnAdd->isEnabled());
    EXPECT_FALSE(sheet->BtnSave->isEnabled());
    EXPECT_FALSE(sheet->BtnCancel->isEnabled());
    EXPECT_FALSE(sheet->BtnDel->isEnabled());
}

// A2 is added already returned, so only A1 counts: one listed item and a count of 1. Allow and
// Remain show the member's 10 and 7.
TEST_F(SheetTest, AContinuedSheetShowsItsHeaderItsMemberAndTheReturnButtons) {
    addMember("M1", "按部数优惠", 10, 7);
    const qint64 id = addSheet("会员", "20", "M1");
    addItem(id, "A1", "0", 1);
    addItem(id, "A2", "0", 1, true);
    open(id);
    EXPECT_EQ(sheet->RentPerson->currentText(), "会员");
    EXPECT_EQ(sheet->PersonId->text(), "M1");
    // On a continued sheet the member number is locked and 查找 is shown.
    EXPECT_FALSE(sheet->PersonId->isEnabled());
    EXPECT_TRUE(sheet->findmember->isVisible());
    EXPECT_EQ(sheet->CdPrice->text(), "20");
    EXPECT_EQ(sheet->Allow->text(), "10");
    EXPECT_EQ(sheet->Remain->text(), "7");
    EXPECT_EQ(sheet->LabelCount->text(), "1");
    EXPECT_EQ(sheet->Q->recordCount(), 1);
    EXPECT_TRUE(sheet->BtnBack->isVisible());
    EXPECT_TRUE(sheet->BtnDel->isEnabled());
}

TEST_F(SheetTest, LendingTwoDiscsAndConfirmingMakesTheSheetAndTellsTheDesk) {
    addTitle("A1", "英雄", 2, "2.5", "否", "动作片");
    addTitle("B7", "无间道", 1, "3");
    open(0);
    QSignalSpy lists(sheet.get(), &TCdRentListFm::deskListsChanged);
    QSignalSpy notBack(sheet.get(), &TCdRentListFm::deskNotBackCountChanged);
    sheet->BtnAdd->click();
    EXPECT_TRUE(entryShown());
    EXPECT_EQ(sheet->LabelCycle->text(), "元每1天");
    EXPECT_EQ(sheet->OccurDate->text(), "2026-12-10");
    // Typing "a" fills A1 with its name, kind and price; it is the only title it matches here.
    enter(sheet->SearchId, "a");
    EXPECT_EQ(sheet->SearchId->text(), "A1");
    EXPECT_EQ(sheet->CdName->text(), "英雄");
    EXPECT_EQ(sheet->CdType->text(), "动作片");
    EXPECT_EQ(sheet->RentPrice->text(), "2.5");
    sheet->BtnSave->click();
    EXPECT_FALSE(entryShown());
    EXPECT_EQ(sheet->LabelCount->text(), "1");
    lend("B7");
    EXPECT_EQ(sheet->LabelCount->text(), "2");
    EXPECT_EQ(sheet->Q->recordCount(), 2);
    // B7 had one copy, and saving the item takes it before the sheet is confirmed.
    EXPECT_EQ(stockOf("B7"), 0);

    sheet->OtherMortagage->setText("身份证");
    // Confirming writes the header with two items and the extra deposit, and hides the sheet. It
    // tells the desk once, with two discs not back.
    sheet->BtnEnter->click();
    EXPECT_FALSE(sheet->isVisible());
    const qint64 id = scalarInt("select max(ID) from TRentOperation");
    EXPECT_EQ(count("TRentList", "where Id_RentOperation=" + QString::number(id)), 2);
    EXPECT_EQ(scalarText("select RentCount from TRentOperation"), "2");
    EXPECT_EQ(scalarText("select OtherMortagage from TRentOperation"), "身份证");
    EXPECT_EQ(lists.count(), 1);
    ASSERT_EQ(notBack.count(), 1);
    EXPECT_EQ(notBack.at(0).at(0).toInt(), 2);
}

TEST_F(SheetTest, ConfirmingANewSheetWithoutItemsIsRefused) {
    open(0);
    messages->expect(mkNotice, "出租清单中必须有一个以上的出租记录!");
    sheet->BtnEnter->click();
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(count("TRentOperation"), 0);
}

// The cases run in turn on one sheet. Focus goes to BtnAdd first, so a focus move shows where the
// refusal sent it. M0 has nothing remaining, so its refusal names no box to focus.
TEST_F(SheetTest, NewItemRefusesAnUnknownOrSpentMemberWithTheFocusOnTheNumber) {
    addMember("M0", "按部数优惠", 10, 0);
    struct Case {
        const char* renter;
        const char* member;
        const char* message;
        const char* focus;
    } cases[] = {
        {"", "", "请你输入租借人信息,确定其属于零客户还是会员!", "RentPerson"},
        {"会员", "", "请你输入的租借人为会员,请输入其会员ID号!", "PersonId"},
        {"会员", "X1", "对不起,未能找到此会员编号,输入有误,请重新输入!", "PersonId"},
        {"会员", "M0", "该会员的会费到期,请续费,无法完成出租操作,点击取消退出操作!", ""},
    };
    open(0);
    // The window must be active for focusWidget to report the focus the refusal set.
    sheet->activateWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        sheet->RentPerson->setEditText(c.renter);
        sheet->PersonId->setText(c.member);
        sheet->BtnAdd->setFocus();
        messages->expect(mkNotice, c.message);
        sheet->BtnAdd->click();
        // A refused entry shows no entry boxes and keeps 删除 off.
        EXPECT_FALSE(entryShown());
        EXPECT_FALSE(sheet->BtnDel->isEnabled());
        if (*c.focus) {
            ASSERT_NE(sheet->focusWidget(), nullptr);
            EXPECT_EQ(sheet->focusWidget()->objectName(), c.focus);
        }
    }
}

// M1 counts by days: 30 allowed and started ten days ago, so Remain shows 20. The member's item is
// saved at price 0, the stored remain ends at 19, and one memberRemainChanged is sent.
TEST_F(SheetTest, AMemberItemIsFreeAndTheMemberIsFixedOnceTheEntryStarts) {
    addTitle("A1", "英雄", 2, "2.5");
    addMember("M1", "按天数优惠", 30, 30, kNow.date().addDays(-10));
    open(0);
    QSignalSpy members(sheet.get(), &TCdRentListFm::memberRemainChanged);
    sheet->RentPerson->setEditText("会员");
    EXPECT_TRUE(sheet->PersonId->isEnabled());
    sheet->PersonId->setText("M1");
    sheet->BtnAdd->click();
    // Once the entry starts, the member number and the price box are locked.
    EXPECT_FALSE(sheet->PersonId->isEnabled());
    EXPECT_FALSE(sheet->RentPrice->isEnabled());
    EXPECT_EQ(sheet->Allow->text(), "30");
    EXPECT_EQ(sheet->Remain->text(), "20");
    EXPECT_EQ(sheet->Label24->text(), "天");
    enter(sheet->SearchId, "A1");
    sheet->BtnSave->click();
    EXPECT_EQ(scalarText("select RentPrice from TRentList"), "0");
    EXPECT_EQ(remainOf("M1"), 19);
    EXPECT_EQ(members.count(), 1);
}

// setText alone runs no lookup, so the price stays empty and the save is refused with the entry
// still open.
TEST_F(SheetTest, SavingBeforeALookupFilledThePriceIsRefused) {
    addTitle("A1", "英雄");
    open(0);
    sheet->BtnAdd->click();
    sheet->SearchId->setText("A1");
    messages->expect(mkNotice,
                     "请在查找的碟片编号或名称录入完毕后按回车键,系统会调出该碟片的资料!若放弃出租请点击取消键!");
    sheet->BtnSave->click();
    EXPECT_TRUE(entryShown());
    EXPECT_EQ(count("TRentList"), 0);
}

// Number lookup is not exact: "10" matches only A10. A number with no title, or with no stock
// left, is refused and stays in the box. An empty box gives no message. Each case matches at most
// one title, so the selection list never opens.
TEST_F(SheetTest, LookupByNumberFillsTheItemOrSaysWhy) {
    addTitle("A1", "英雄", 2, "2");
    addTitle("A10", "十面埋伏", 1, "3.5", "否", "动作片");
    addTitle("Z9", "空", 0, "2");
    struct Case {
        const char* typed;
        const char* message;  // empty: no message
        const char* number;
        const char* name;
        const char* price;
    } cases[] = {
        {"10", "", "A10", "十面埋伏", "3.5"},
        {"Q", "对不起,没有找到你所输入影片编号的记录,请重新输入!", "Q", "", ""},
        {"Z9", "对不起,你所输入影片编号的记录所有库存已全部出租!", "Z9", "", ""},
        {"", "", "", "", ""},
    };
    open(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        sheet->BtnAdd->click();
        if (*c.message) messages->expect(mkNotice, c.message);
        enter(sheet->SearchId, c.typed);
        EXPECT_EQ(sheet->SearchId->text(), c.number);
        EXPECT_EQ(sheet->CdName->text(), c.name);
        EXPECT_EQ(sheet->RentPrice->text(), c.price);
        sheet->BtnCancel->click();
    }
    EXPECT_EQ(dialogs->opened("TSelectcdFm"), 0);
}

// A name lookup leaves the typed text in the name box and fills the number and price. 空 finds only
// 空城, which has no stock.
TEST_F(SheetTest, LookupByNameFillsTheNumberAndKeepsTheTypedName) {
    addTitle("A1", "英雄", 2, "2", "否", "动作片");
    addTitle("B1", "空城", 0, "2");
    struct Case {
        const char* typed;
        const char* message;
        const char* number;
        const char* price;
    } cases[] = {
        {"英", "", "A1", "2"},
        {"无此片", "对不起,没有找到你所输入影片名称的记录,请重新输入!", "", ""},
        {"空", "对不起,你所输入影片名称的记录的所有库存已全部出租!", "", ""},
    };
    open(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        sheet->BtnAdd->click();
        if (*c.message) messages->expect(mkNotice, c.message);
        enter(sheet->CdName, c.typed);
        EXPECT_EQ(sheet->CdName->text(), c.typed);
        EXPECT_EQ(sheet->SearchId->text(), c.number);
        EXPECT_EQ(sheet->RentPrice->text(), c.price);
        sheet->BtnCancel->click();
    }
}

// FindAll lists both titles, and row 1 is the series. Choosing it opens the volume list, where
// BtnOk takes its one volume, S1-12.
TEST_F(SheetTest, ASeriesChosenFromTheListOfAllTitlesLeadsToItsVolumes) {
    addTitle("A1", "英雄", 2, "2");
    const qint64 series = addTitle("S1", "天龙八部", 2, "1.5", "是", "武侠剧");
    addVolume(series, "S1-12", "天龙八部", 1);
    open(0);
    sheet->BtnAdd->click();
    dialogs->on("TSelectcdFm", [](QDialog* d) {
        auto* list = static_cast<TSelectcdFm*>(d);
        EXPECT_EQ(list->Q->recordCount(), 2);
        list->Q->moveTo(1);
        Q_EMIT list->dxDBGrid1->rowDoubleClicked();
    });
    dialogs->on("TServalRecordRentFm", [](QDialog* d) { static_cast<TServalRecordRentFm*>(d)->BtnOk->click(); });
    sheet->FindAll->click();
    EXPECT_EQ(dialogs->opened("TServalRecordRentFm"), 1);
    EXPECT_EQ(sheet->SearchId->text(), "S1-12");
    EXPECT_EQ(sheet->CdName->text(), "天龙八部");
    EXPECT_EQ(sheet->CdType->text(), "武侠剧");
    EXPECT_EQ(sheet->RentPrice->text(), "1.5");
    // Nothing is taken before the item is saved.
    EXPECT_EQ(volumeStock("S1-12"), 1);
    sheet->BtnSave->click();
    EXPECT_EQ(volumeStock("S1-12"), 0);
}

// The trigger aborts every update of TCdResource, so the second save cannot take its copy. The
// item row is not kept, and the list, count and stock stay at the first lend's one item and one
// copy left.
TEST_F(SheetTest, AnItemTheEngineRefusesLeavesStockListAndCountAsTheyWere) {
    addTitle("A1", "英雄", 2, "2");
    open(0);
    lend("A1");
    db::Connection::shared().execEngine(
        "CREATE TEMP TRIGGER injected BEFORE UPDATE ON TCdResource BEGIN SELECT RAISE(ABORT,'injected'); END");
    sheet->BtnAdd->click();
    enter(sheet->SearchId, "A1");
    messages->expect(kErrorBoxKind, "injected");
    sheet->BtnSave->click();
    db::Connection::shared().execEngine("DROP TRIGGER injected");
    EXPECT_EQ(count("TRentList"), 1);
    EXPECT_EQ(sheet->Q->recordCount(), 1);
    EXPECT_EQ(stockOf("A1"), 1);
    EXPECT_EQ(sheet->LabelCount->text(), "1");
}

TEST_F(SheetTest, SeveralMatchesOpenTheSelectionList) {
    addTitle("A1", "英雄", 2, "2");
    addTitle("A10", "英雄本色", 0, "3.5");
    open(0);
    // Typed A1 matches A1 and A10, and 英雄 matches both names, so each lookup below opens the list.
    // The handlers answer its three openings in turn.
    sheet->BtnAdd->click();
    // The list is cancelled twice, then a title without stock is refused in it and the other one is taken.
    const auto cancel = [](QDialog* d) {
        auto* list = static_cast<TSelectcdFm*>(d);
        EXPECT_EQ(list->Q->recordCount(), 2);
        list->BtnCancel->click();
    };
    dialogs->on("TSelectcdFm", cancel);
    dialogs->on("TSelectcdFm", cancel);
    dialogs->on("TSelectcdFm", [this](QDialog* d) {
        auto* list = static_cast<TSelectcdFm*>(d);
        list->Q->moveTo(1);
        messages->expect(mkNotice, "对不起,此碟片已无库存,不能进行出租操作!");
        list->BtnOk->click();
        // A title without stock is refused inside the list, which stays open for another choice.
        EXPECT_TRUE(list->isVisible());
        list->Q->moveTo(0);
        list->BtnOk->click();
    });
    // Cancelled after a number lookup: both boxes are emptied.
    sheet->CdName->setText("旧");
    enter(sheet->SearchId, "A1");
    EXPECT_EQ(sheet->SearchId->text(), "");
    EXPECT_EQ(sheet->CdName->text(), "");
    // Cancelled after a name lookup: the boxes keep what they held.
    enter(sheet->CdName, "英雄");
    EXPECT_EQ(sheet->CdName->text(), "英雄");
    enter(sheet->SearchId, "A1");
    EXPECT_EQ(sheet->SearchId->text(), "A1");
    EXPECT_EQ(sheet->CdName->text(), "英雄");
    EXPECT_EQ(sheet->RentPrice->text(), "2");
    EXPECT_EQ(dialogs->opened("TSelectcdFm"), 3);
}

// For each way of leaving the entry, the volume list first refuses S1-34, which has no stock, and
// then S1-12 is chosen. Its stock stays 2 while held and after the entry is abandoned.
TEST_F(SheetTest, ASeriesVolumeChosenIsTakenWithItsItemAndNeverWhenTheEntryIsAbandoned) {
    const qint64 series = addTitle("S1", "天龙八部", 2, "3", "是", "武侠剧");
    addVolume(series, "S1-12", "天龙八部", 2);
    addVolume(series, "S1-34", "天龙八部", 0);
    // Registers the volume-list handler for the next lookup. With refusedFirst it first tries row
    // 1 and expects the out-of-stock notice.
    auto choose = [this](int row, bool refusedFirst = false) {
        dialogs->on("TServalRecordRentFm", [this, row, refusedFirst](QDialog* d) {
            auto* list = static_cast<TServalRecordRentFm*>(d);
            if (refusedFirst) {
                list->Q->moveTo(1);
                messages->expect(mkNotice, "对不起,连续剧的此集已无库存,不能进行出租操作!");
                list->BtnOk->click();
            }
            list->Q->moveTo(row);
            list->BtnOk->click();
        });
    };
    struct Case {
        const char* how;
        std::function<void()> abandon;
    } cases[] = {
        {"entry cancelled", [this] { sheet->BtnCancel->click(); }},
        {"renter becomes a member", [this] { sheet->RentPerson->setEditText("会员"); }},
        {"sheet closed by its frame", [this] { sheet->close(); }},
        {"sheet cancelled", [this] { sheet->BtnEnd->click(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        open(0);
        // choose must be registered before the lookup that opens the volume list.
        sheet->BtnAdd->click();
        choose(0, true);
        enter(sheet->SearchId, "S1");
        EXPECT_EQ(sheet->SearchId->text(), "S1-12");
        EXPECT_EQ(sheet->CdType->text(), "武侠剧");
        EXPECT_EQ(sheet->RentPrice->text(), "3");
        EXPECT_EQ(volumeStock("S1-12"), 2);
        c.abandon();
        EXPECT_EQ(volumeStock("S1-12"), 2);
        EXPECT_FALSE(entryShown());
    }
    // Saved: the item takes it, and the series title's own stock does not move.
    open(0);
    sheet->BtnAdd->click();
    choose(0);
    enter(sheet->SearchId, "S1");
    sheet->BtnSave->click();
    EXPECT_EQ(volumeStock("S1-12"), 1);
    EXPECT_EQ(stockOf("S1"), 2);
    // The item records the volume's number, not the series' number.
    EXPECT_EQ(scalarText("select CdCountId_TCdResource from TRentList"), "S1-12");
}

// The first lookup holds S1-12. The second holds S1-34 and gives S1-12 back, so after saving only
// S1-34 has lost a copy.
TEST_F(SheetTest, ASecondVolumeChosenInTheSameEntryGivesTheFirstBack) {
    const qint64 series = addTitle("S1", "天龙八部", 2, "3", "是");
    addVolume(series, "S1-12", "天龙八部", 2);
    addVolume(series, "S1-34", "天龙八部", 2);
    open(0);
    sheet->BtnAdd->click();
    dialogs->on("TServalRecordRentFm", [](QDialog* d) {
        static_cast<TServalRecordRentFm*>(d)->Q->moveTo(0);
        static_cast<TServalRecordRentFm*>(d)->BtnOk->click();
    });
    dialogs->on("TServalRecordRentFm", [](QDialog* d) {
        static_cast<TServalRecordRentFm*>(d)->Q->moveTo(1);
        static_cast<TServalRecordRentFm*>(d)->BtnOk->click();
    });
    enter(sheet->SearchId, "S1");
    enter(sheet->SearchId, "S1");
    EXPECT_EQ(sheet->SearchId->text(), "S1-34");
    sheet->BtnSave->click();
    EXPECT_EQ(volumeStock("S1-12"), 2);
    EXPECT_EQ(volumeStock("S1-34"), 1);
}

// Two lends leave one of three copies. Declining the question keeps the sheet and its items.
// Accepting deletes both items and restores all three copies.
TEST_F(SheetTest, ANewSheetClosedByItsFrameAsksAndCancelsAsItsCancelButtonDoes) {
    addTitle("A1", "英雄", 3);
    open(0);
    lend("A1");
    lend("A1");
    EXPECT_EQ(stockOf("A1"), 1);
    messages->expect(mkConfirm, kAskCancel, false);
    sheet->close();
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(count("TRentList"), 2);
    messages->expect(mkConfirm, kAskCancel, true);
    sheet->close();
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(count("TRentList"), 0);
    EXPECT_EQ(stockOf("A1"), 3);
    // The next customer's sheet starts empty.
    open(0);
    EXPECT_EQ(sheet->Q->recordCount(), 0);
    EXPECT_EQ(sheet->LabelCount->text(), "0");
}

// Runs once with BtnEnd and once by closing the frame. Both ask the cancel question, and the two
// ticks are never written as returns.
TEST_F(SheetTest, TicksNotReturnedAreClearedWhenTheSheetClosesWithoutAReturn) {
    const qint64 id = addSheet("零客户", "50");
    addItem(id, "A1", "2", 1);
    addItem(id, "A2", "2", 1);
    for (const bool byFrame : {false, true}) {
        SCOPED_TRACE(byFrame);
        open(id);
        tick(0);
        tick(1);
        sheet->Q->moveTo(0);  // the grid leaves the row: the tick stays the sheet's own
        EXPECT_EQ(sheet->LabelCount->text(), "2");
        EXPECT_EQ(count("TRentList", "where Back=true"), 0);
        messages->expect(mkConfirm, kAskCancel, true);
        if (byFrame)
            sheet->close();
        else
            sheet->BtnEnd->click();
        EXPECT_EQ(count("TRentList", "where Back=false and Id_RentOperation=" + QString::number(id)), 2);
    }
}

// Focus moving from the grid to the return button must not lose the tick. The final return then
// closes the sheet and marks it returned.
TEST_F(SheetTest, ATickSurvivesLeavingTheGridForTheReturnButtonAndOnlyTheReturnWritesIt) {
    addTitle("A1", "甲", 5);
    const qint64 id = addSheet("零客户", "50");
    addItem(id, "A1", "3", 4);
    open(id);
    tick(0);
    // Lets pending events be handled, so the check shows the tick alone still writes nothing.
    QApplication::processEvents();
    EXPECT_EQ(count("TRentList", "where Back=true"), 0);
    // The grid leaves the row and loses the focus; the tick is the sheet's and stays.
    sheet->dxDBGrid1->view()->setFocus();
    sheet->BtnBack->setFocus();
    QApplication::processEvents();
    dialogs->on("TRechoningAllFm", [](QDialog* d) { static_cast<TRechoningAllFm*>(d)->BtnClose->click(); });
    sheet->BtnBack->click();
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(scalarText("select BackStatus from TRentOperation"), "是");
}

// A3 is already back, so two rows are listed. The tick column shows 是 or 否 for each. The tick
// buttons change only the list, leaving A3 as the only row marked back.
TEST_F(SheetTest, TickAllAndUntickAllWriteEveryListedItem) {
    const qint64 id = addSheet("零客户", "50");
    addItem(id, "A1", "2", 1);
    addItem(id, "A2", "2", 1);
    addItem(id, "A3", "2", 1, true);
    open(id);
    auto* model = sheet->dxDBGrid1->model();
    auto shown = [&] {
        QStringList ticks;
        for (int row = 0; row < sheet->Q->recordCount(); ++row)
            ticks << sheet->dxDBGrid1->shownText(model->indexOfSourceRow(row, 0), 0);
        return ticks;
    };
    sheet->BtnAllCheck->click();
    EXPECT_EQ(shown(), (QStringList{"是", "是"}));
    EXPECT_EQ(sheet->Q->recordCount(), 2);
    sheet->BtnCancelCheck->click();
    EXPECT_EQ(shown(), (QStringList{"否", "否"}));
    EXPECT_EQ(sheet->Q->recordCount(), 2);
    // Nothing of the ticks is written until a return.
    EXPECT_EQ(count("TRentList", "where Back=true"), 1);
}

// Two questions, both accepted: the item goes, then the whole sheet. The copy returns to stock, 2
// to 3, and the desk is told once.
TEST_F(SheetTest, DeletingTheOnlyItemOfASheetAsksThenDropsTheSheet) {
    addTitle("A1", "英雄", 2);
    const qint64 id = addSheet("零客户", "50");
    addItem(id, "A1", "2", 1);
    open(id);
    QSignalSpy lists(sheet.get(), &TCdRentListFm::deskListsChanged);
    messages->expect(mkConfirm, "注意:此操作会删除该光盘出租记录,是否继续?", true);
    messages->expect(mkConfirm,
                     "此笔业务中只有这一项出租记录,将它删除后,若不再新增其它出租记录请点击确定,若要继续出租请点击取消.",
                     true);
    sheet->BtnDel->click();
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(count("TRentOperation"), 0);
    EXPECT_EQ(count("TRentList"), 0);
    EXPECT_EQ(stockOf("A1"), 3);
    EXPECT_EQ(lists.count(), 1);
}

// GONE has no row in TCdResource, so a notice says its stock cannot be restored. With A1 back and
// GONE deleted, nothing is open and the sheet is settled with a count of 0.
TEST_F(SheetTest, DeletingTheLastOpenItemOfAPartlyReturnedSheetSettlesIt) {
    addTitle("A1", "英雄", 2);
    const qint64 id = addSheet("零客户", "50");
    addItem(id, "A1", "2", 1, true);
    addItem(id, "GONE", "2", 1);
    open(id);
    messages->expect(mkConfirm, "注意:此操作会删除该光盘出租记录,是否继续?", true);
    messages->expect(mkNotice, "对不起你的库被更改过,失去关联性,删除后库存不能恢复!");
    sheet->BtnDel->click();
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(scalarText("select BackStatus from TRentOperation"), "是");
    EXPECT_EQ(scalarText("select RentCount from TRentOperation"), "0");
}

// Ticking the rows priced 2 and 3 gives a due of 2×3 + 3×3 = 15, taken from the deposit by
// default: 50 − 15 = 35. The two returned items share it at 7.5 each, and one item is left on the
// sheet.
TEST_F(SheetTest, APartReturnSettledFromTheDepositShowsTheNewDeposit) {
    addTitle("A1", "甲", 5);
    addTitle("A2", "乙", 5);
    const qint64 id = addSheet("零客户", "50");
    addItem(id, "A1", "2", 3);
    addItem(id, "A2", "3", 3);
    addItem(id, "A2", "4", 3);
    open(id);
    tick(0);
    tick(1);
    dialogs->on("TReckoningFm", [this](QDialog* d) {
        auto* dialog = static_cast<TReckoningFm*>(d);
        EXPECT_EQ(dialog->LabDeposit->text(), "50");
        EXPECT_EQ(dialog->LabDue->text(), "15");
        EXPECT_EQ(dialog->FactRentSum->text(), "15");
        EXPECT_TRUE(dialog->RadioDeposit->isChecked());
        // An amount with a unit after it is refused as malformed, and the dialog stays open.
        dialog->FactRentSum->setText("15元");
        messages->expect(mkNotice, kBadAmount);
        dialog->BtnClose->click();
        EXPECT_TRUE(dialog->isVisible());
        dialog->FactRentSum->setText("");  // empty: the amount due
        dialog->BtnClose->click();
    });
    sheet->BtnBack->click();
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->CdPrice->text(), "35");
    EXPECT_EQ(sheet->LabelCount->text(), "1");
    EXPECT_EQ(sheet->Q->recordCount(), 1);
    EXPECT_EQ(count("TRentList", "where RentPrice=7.5 and Back=true"), 2);
    // Confirming now writes the lowered deposit back.
    sheet->BtnEnter->click();
    EXPECT_EQ(scalarMoney("select Deposit from TRentOperation"), db::Money::fromInt(35));
}

// One item at 3 for 4 gives InSum 12. OutSum is the deposit less what was received: 50 − 12 = 38,
// then 50 − 60 = −10, then 50 − 10 = 40. A negative amount is refused, and 10 is recorded as the
// item's rent while the deposit stays 50.
TEST_F(SheetTest, TheFinalReturnShowsTheChangeAsTypedAndClosesTheSheet) {
    addTitle("A1", "甲", 5);
    const qint64 id = addSheet("零客户", "50");
    addItem(id, "A1", "3", 4);
    open(id);
    QSignalSpy lists(sheet.get(), &TCdRentListFm::deskListsChanged);
    tick(0);
    dialogs->on("TRechoningAllFm", [this](QDialog* d) {
        auto* dialog = static_cast<TRechoningAllFm*>(d);
        EXPECT_EQ(dialog->InSum->text(), "12");
        EXPECT_EQ(dialog->MortagageSum->text(), "50");
        EXPECT_EQ(dialog->OutSum->text(), "38");
        dialog->InfactSum->setText("60");
        EXPECT_EQ(dialog->OutSum->text(), "-10");
        dialog->InfactSum->setText("10");
        EXPECT_EQ(dialog->OutSum->text(), "40");
        dialog->InfactSum->setText("-1");
        messages->expect(mkNotice, kNegativeReceived);
        dialog->BtnClose->click();
        dialog->InfactSum->setText("10");
        dialog->BtnClose->click();
    });
    sheet->BtnBack->click();
    // Returning the last item closes the sheet and tells the desk once.
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(scalarMoney("select RentPrice from TRentList"), db::Money::fromInt(10));
    EXPECT_EQ(scalarMoney("select Deposit from TRentOperation"), db::Money::fromInt(50));
    EXPECT_EQ(scalarText("select BackStatus from TRentOperation"), "是");
    EXPECT_EQ(lists.count(), 1);
}

TEST_F(SheetTest, ReturningWithoutATickIsRefused) {
    const qint64 id = addSheet("零客户", "50");
    addItem(id, "A1", "3", 4);
    open(id);
    messages->expect(mkNotice, "对不起,你至少要选择一项要归还的记录(即在\"是否归还\"处打上勾)!");
    sheet->BtnBack->click();
    EXPECT_TRUE(sheet->isVisible());
}

// The sheet is opened twice on the same two member items, once for each answer to the question.
TEST_F(SheetTest, ConfirmingWithTicksAsksToReturnThemFirst) {
    addTitle("A1", "甲", 5);
    addMember("M1", "按部数优惠", 10, 5);
    const qint64 id = addSheet("会员", "0", "M1");
    addItem(id, "A1", "0", 2);
    addItem(id, "A1", "0", 2);
    // Declined: the ticks are cleared and the sheet is saved with both items out.
    open(id);
    tick(0);
    messages->expect(mkConfirm, "出租清单中有您选中的记录,现在是否归还!", false);
    sheet->OtherMortagage->setText("学生证");
    sheet->BtnEnter->click();
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(count("TRentList", "where Back=false"), 2);
    EXPECT_EQ(scalarText("select OtherMortagage from TRentOperation"), "学生证");
    // Accepted: the member returns without charge; the header is not saved.
    open(id);
    tick(0);
    tick(1);
    messages->expect(mkConfirm, "出租清单中有您选中的记录,现在是否归还!", true);
    sheet->OtherMortagage->setText("不存");
    sheet->BtnEnter->click();
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(count("TRentList", "where Back=true and RentPrice=0"), 2);
    EXPECT_EQ(scalarText("select BackStatus from TRentOperation"), "是");
    EXPECT_EQ(scalarText("select OtherMortagage from TRentOperation"), "学生证");
    // Five copies plus the two returned.
    EXPECT_EQ(stockOf("A1"), 7);
}

// A return the engine refuses halfway, or one called off in its settlement, leaves the shop and the ticks as they were
// before "归还选中碟片": the operator can try again.
TEST_F(SheetTest, AFailedOrCalledOffReturnKeepsTheTicksAndChangesNothing) {
    addTitle("A1", "甲", 5);
    addTitle("A2", "乙", 5);
    // The engine cases abort any RentPrice update in TRentList while the return writes its shares.
    // The other cases leave the settlement by its frame, or by Escape for the final one.
    struct Case {
        const char* how;
        bool both;         // both items ticked: the final return
        bool engineFails;  // else the settlement is closed by its frame
    } cases[] = {
        {"part return, engine refuses the shares", false, true},
        {"final return, engine refuses the shares", true, true},
        {"part settlement closed by its frame", false, false},
        {"final settlement closed by Escape", true, false},
    };
    // Every settlement reaches settle by reference, so reassigning it before a click changes what
    // the next settlement does.
    std::function<void(QDialog*)> settle;
    for (const char* name : {"TRechoningAllFm", "TReckoningFm"})
        dialogs->on(name, [&settle](QDialog* d) { settle(d); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        const qint64 id = addSheet("零客户", "50");
        addItem(id, "A1", "2", 3);
        addItem(id, "A2", "3", 3);
        open(id);
        tick(0);
        if (c.both) tick(1);
        const QStringList before = snapshot();
        settle = [&c](QDialog* d) {
            if (c.engineFails) {
                d->findChild<QPushButton*>("BtnClose")->click();
            } else if (c.both) {
                QTest::keyClick(d, Qt::Key_Escape);
            } else {
                d->reject();
            }
            // A settlement still open after its action, as when the engine refused, is rejected so
            // the return button's click can come back.
            if (d->isVisible()) d->reject();
        };
        if (c.engineFails) {
            db::Connection::shared().execEngine(
                "CREATE TEMP TRIGGER injected BEFORE UPDATE OF RentPrice ON TRentList "
                "BEGIN SELECT RAISE(ABORT,'injected'); END");
            messages->expect(kErrorBoxKind, "injected");
        }
        sheet->BtnBack->click();
        // The trigger is dropped before the checks, so the retry below runs unhindered.
        if (c.engineFails) db::Connection::shared().execEngine("DROP TRIGGER injected");
        EXPECT_EQ(snapshot(), before);
        EXPECT_TRUE(sheet->isVisible());
        EXPECT_EQ(sheet->Q->recordCount(), 2);
        EXPECT_EQ(sheet->LabelCount->text(), "2");
        auto* model = sheet->dxDBGrid1->model();
        EXPECT_EQ(sheet->dxDBGrid1->shownText(model->indexOfSourceRow(0, 0), 0), "是");
        EXPECT_EQ(sheet->dxDBGrid1->shownText(model->indexOfSourceRow(1, 0), 0), c.both ? "是" : "否");
        // Pressed again with nothing in the way, the same ticks come back.
        settle = [](QDialog* d) { d->findChild<QPushButton*>("BtnClose")->click(); };
        sheet->BtnBack->click();
        // Sheets from earlier cases remain, so these checks are limited to this case's id.
        EXPECT_EQ(count("TRentList", "where Back=true and Id_RentOperation=" + QString::number(id)), c.both ? 2 : 1);
        EXPECT_EQ(scalarText("select BackStatus from TRentOperation where ID=" + QString::number(id)),
                  c.both ? "是" : "否");
        // Each case destroys its sheet before the next one adds and opens another.
        sheet.reset();
    }
}

// Deposit 10 and one ticked item at 2 for 3. −1 is refused, and 12 is more than the deposit holds.
// Paid directly through RadioDirect it is accepted: the deposit stays 10 and the item's rent is
// 12.
TEST_F(SheetTest, ASettlementTakesNoNegativeAmountAndNoMoreFromTheDepositThanItHolds) {
    addTitle("A1", "甲", 5);
    const qint64 id = addSheet("零客户", "10");
    addItem(id, "A1", "2", 3);
    addItem(id, "A1", "2", 3);
    open(id);
    tick(0);
    dialogs->on("TReckoningFm", [this](QDialog* d) {
        auto* dialog = static_cast<TReckoningFm*>(d);
        dialog->FactRentSum->setText("-1");
        messages->expect(mkNotice, "对不起,本次实收租金不能为负数!");
        dialog->BtnClose->click();
        dialog->FactRentSum->setText("12");
        messages->expect(mkNotice, "对不起,本次实收租金超过了剩余押金,不能从押金中扣除!");
        dialog->BtnClose->click();
        EXPECT_TRUE(dialog->isVisible());
        dialog->RadioDirect->setChecked(true);
        dialog->BtnClose->click();
    });
    sheet->BtnBack->click();
    EXPECT_EQ(scalarMoney("select Deposit from TRentOperation"), db::Money::fromInt(10));
    EXPECT_EQ(count("TRentList", "where Back=true and RentPrice=12"), 1);
}

// One item is lent first, so the deposit is the only thing that stops confirming. After each
// refusal the focus is back in the deposit box.
TEST_F(SheetTest, ANegativeOrUnreadableDepositIsRefusedAtTheDepositBox) {
    addTitle("A1", "英雄", 2);
    struct Case {
        const char* deposit;
        const char* message;
    } cases[] = {{"-5", "对不起,押金不能为负数!"}, {"五十", "对不起,你输入的押金金额格式不对!"}};
    open(0);
    sheet->activateWindow();
    lend("A1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deposit);
        sheet->CdPrice->setText(c.deposit);
        messages->expect(mkNotice, c.message);
        sheet->BtnEnter->click();
        EXPECT_TRUE(sheet->isVisible());
        EXPECT_EQ(count("TRentOperation"), 0);
        ASSERT_NE(sheet->focusWidget(), nullptr);
        EXPECT_EQ(sheet->focusWidget()->objectName(), "CdPrice");
    }
}

// A name lookup by part of the name. The saved item carries the title's full name, not the typed
// text.
TEST_F(SheetTest, APartNameFindsTheTitleAndTheItemKeepsTheTitlesOwnName) {
    addTitle("D003", "甜蜜蜜", 2, "2");
    open(0);
    sheet->BtnAdd->click();
    enter(sheet->CdName, "甜蜜");
    EXPECT_EQ(sheet->CdName->text(), "甜蜜");
    EXPECT_EQ(sheet->SearchId->text(), "D003");
    sheet->BtnSave->click();
    EXPECT_EQ(scalarText("select CdName_TCdResource from TRentList"), "甜蜜蜜");
}

// Another program on the same file may have lent the last copy since the lookup.
TEST_F(SheetTest, SavingChecksTheStockAgainAndRefusesWhenTheLastCopyIsGone) {
    addTitle("A1", "英雄", 1, "2");
    const qint64 series = addTitle("S1", "天龙八部", 2, "3", "是");
    addVolume(series, "S1-12", "天龙八部", 1);
    dialogs->on("TServalRecordRentFm", [](QDialog* d) { static_cast<TServalRecordRentFm*>(d)->BtnOk->click(); });
    struct Case {
        const char* typed;
        const char* elsewhere;
        const char* message;
    } cases[] = {
        {"A1", "update TCdResource set stock=0 where CountId=\"A1\"", "对不起,此碟片已无库存,不能进行出租操作!"},
        {"S1", "update Sitcom set Stock=0 where CdCountId=\"S1-12\"", "对不起,连续剧的此集已无库存,不能进行出租操作!"},
    };
    open(0);
    // Each case empties the stock after the lookup and before saving. The save checks again,
    // refuses, keeps the entry open and writes nothing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        sheet->BtnAdd->click();
        enter(sheet->SearchId, c.typed);
        exec(c.elsewhere);
        messages->expect(mkNotice, c.message);
        sheet->BtnSave->click();
        EXPECT_TRUE(entryShown());
        EXPECT_EQ(count("TRentList"), 0);
        sheet->BtnCancel->click();
    }
    EXPECT_EQ(stockOf("A1"), 0);
    EXPECT_EQ(volumeStock("S1-12"), 0);
}

// The first lookup holds S1-12, whose only copy is then the entry's own. The second opening
// therefore shows its stock as 0 and refuses it. S1-34 is chosen instead, and since nothing is
// saved, neither stock moves.
TEST_F(SheetTest, TheVolumeListShowsTheVolumeHeldForTheEntryAsTaken) {
    const qint64 series = addTitle("S1", "天龙八部", 2, "3", "是");
    addVolume(series, "S1-12", "天龙八部", 1);
    addVolume(series, "S1-34", "天龙八部", 2);
    open(0);
    sheet->BtnAdd->click();
    dialogs->on("TServalRecordRentFm", [](QDialog* d) { static_cast<TServalRecordRentFm*>(d)->BtnOk->click(); });
    QStringList shown;
    dialogs->on("TServalRecordRentFm", [this, &shown](QDialog* d) {
        auto* list = static_cast<TServalRecordRentFm*>(d);
        for (int row = 0; row < list->Q->recordCount(); ++row)
            shown << list->Q->displayText(row, list->Q->columnIndex("Stock"));
        // The last copy of the held volume is the entry's own already.
        messages->expect(mkNotice, "对不起,连续剧的此集已无库存,不能进行出租操作!");
        list->BtnOk->click();
        list->Q->moveTo(1);
        list->BtnOk->click();
    });
    enter(sheet->SearchId, "S1");
    EXPECT_EQ(sheet->SearchId->text(), "S1-12");
    enter(sheet->SearchId, "S1");
    EXPECT_EQ(shown, (QStringList{"0", "2"}));
    EXPECT_EQ(sheet->SearchId->text(), "S1-34");
    EXPECT_EQ(volumeStock("S1-12"), 1);
    EXPECT_EQ(volumeStock("S1-34"), 2);
}

// A scanner types the number and Enter: the Enter is the lookup's alone, the focus waits on "保存", and a second
// Enter there is the operator's deliberate save.
TEST_F(SheetTest, EnterAfterANumberLooksUpOnceAndTheFocusWaitsWhereTheNextKeyGoes) {
    addTitle("A1", "英雄", 2, "2");
    addTitle("A10", "英雄本色", 2, "3");
    const qint64 series = addTitle("S1", "天龙八部", 2, "3", "是");
    addVolume(series, "S1-12", "天龙八部", 2);
    open(0);
    sheet->activateWindow();
    // The window must be active before the focus checks can hold.
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet.get()));
    auto focus = [this] { return sheet->focusWidget() ? sheet->focusWidget()->objectName() : QString(); };

    // One match: filled, the focus on "保存"; Enter there saves, then the focus waits on "新增记录".
    sheet->BtnAdd->click();
    enter(sheet->SearchId, "10");
    EXPECT_EQ(sheet->SearchId->text(), "A10");
    EXPECT_EQ(focus(), "BtnSave");
    EXPECT_EQ(count("TRentList"), 0);
    // Return on the focused 保存 saves once, and the focus moves to 新增记录 for the next item.
    QTest::keyClick(sheet->BtnSave, Qt::Key_Return);
    EXPECT_EQ(count("TRentList"), 1);
    EXPECT_EQ(focus(), "BtnAdd");

    // Several matches: the Enter that chose in the list does not also save.
    sheet->BtnAdd->click();
    // The list opened by the Enter takes A1. That Enter must not also reach 保存, so the count stays
    // 1.
    dialogs->on("TSelectcdFm", [](QDialog* d) { static_cast<TSelectcdFm*>(d)->BtnOk->click(); });
    enter(sheet->SearchId, "A1");
    EXPECT_EQ(dialogs->opened("TSelectcdFm"), 1);
    EXPECT_EQ(count("TRentList"), 1);
    EXPECT_EQ(focus(), "BtnSave");
    sheet->BtnCancel->click();

    // A series volume: a second Enter in the number box neither says "not found" nor opens the list again.
    sheet->BtnAdd->click();
    dialogs->on("TServalRecordRentFm", [](QDialog* d) { static_cast<TServalRecordRentFm*>(d)->BtnOk->click(); });
    enter(sheet->SearchId, "S1");
    EXPECT_EQ(sheet->SearchId->text(), "S1-12");
    // A second Enter on the filled volume number is ignored, and the list does not open again.
    QTest::keyClick(sheet->SearchId, Qt::Key_Return);
    EXPECT_EQ(dialogs->opened("TServalRecordRentFm"), 1);
    EXPECT_EQ(count("TRentList"), 1);
    // A number changed by hand must be looked up again before it can be saved.
    QTest::keyClick(sheet->SearchId, Qt::Key_Backspace);
    // The edit drops the lookup, which empties the price.
    EXPECT_EQ(sheet->RentPrice->text(), "");
}

// A member sheet with no member id: the new item is refused, and 删除 stays off until a row moves.
// 查找 stays shown and enabled.
TEST_F(SheetTest, AfterARefusedNewItemDeleteFollowsTheListAndFindStaysAtHand) {
    const qint64 id = addSheet("会员", "0", "");
    addItem(id, "A1", "0", 1);
    addItem(id, "A2", "0", 1);
    open(id);
    messages->expect(mkNotice, "请你输入的租借人为会员,请输入其会员ID号!");
    sheet->BtnAdd->click();
    EXPECT_FALSE(sheet->BtnDel->isEnabled());
    EXPECT_TRUE(sheet->findmember->isVisible());
    EXPECT_TRUE(sheet->findmember->isEnabled());
    sheet->Q->moveTo(1);
    EXPECT_TRUE(sheet->BtnDel->isEnabled());
}

// Declining the second question keeps the sheet open. The item is still deleted and its copy
// returned, 2 to 3.
TEST_F(SheetTest, DeletingTheOnlyItemAsksFirstAndASheetKeptOpenEmptyGoesWhenTheDialogCloses) {
    addTitle("A1", "英雄", 2);
    const qint64 id = addSheet("零客户", "50");
    addItem(id, "A1", "2", 1);
    open(id);
    messages->expect(mkConfirm, "注意:此操作会删除该光盘出租记录,是否继续?", true);
    // Asked before anything is written.
    messages->expect(mkConfirm,
                     "此笔业务中只有这一项出租记录,将它删除后,若不再新增其它出租记录请点击确定,若要继续出租请点击取消.",
                     false);
    sheet->BtnDel->click();
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(count("TRentList"), 0);
    EXPECT_EQ(stockOf("A1"), 3);
    // Confirming a sheet without items is refused; closing it drops the empty sheet.
    messages->expect(mkNotice, "出租清单中必须有一个以上的出租记录!");
    sheet->BtnEnter->click();
    // The header row is still there after the refusal.
    EXPECT_EQ(count("TRentOperation"), 1);
    sheet->BtnEnd->click();
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(count("TRentOperation"), 0);
}

// Whatever sheet action the engine refuses halfway, the operator sees its one error, nothing of it stays, and the
// dialog stays open on the items as they are.
TEST_F(SheetTest, AnActionTheEngineRefusesShowsOneErrorAndLeavesTheSheetAsItWas) {
    addTitle("A1", "英雄", 5, "2");
    const QString kAskDelete = QStringLiteral("注意:此操作会删除该光盘出租记录,是否继续?");
    // Each case starts from empty sheet tables and aborts a different statement with its trigger.
    // The button is picked through a member pointer. A new sheet's item is added under id 0, the
    // id open(0) lists.
    struct Case {
        const char* name;
        bool continued;
        const char* trigger;
        QString question;  // answered 确定 before the error
        QPushButton* TCdRentListFm::*button;
    } cases[] = {
        {"confirming a new sheet", false, "BEFORE UPDATE ON TRentList", {}, &TCdRentListFm::BtnEnter},
        {"confirming a continued sheet", true, "BEFORE UPDATE ON TRentOperation", {}, &TCdRentListFm::BtnEnter},
        {"cancelling a new sheet", false, "BEFORE DELETE ON TRentList", kAskCancel, &TCdRentListFm::BtnEnd},
        {"deleting an item", true, "BEFORE UPDATE ON TCdResource", kAskDelete, &TCdRentListFm::BtnDel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("delete from TRentList");
        exec("delete from TRentOperation");
        qint64 id = 0;
        if (c.continued) {
            id = addSheet("零客户", "50");
            addItem(id, "A1", "2", 1);
        }
        addItem(id, "A1", "2", 1);
        open(id);
        const QStringList before = snapshot();
        db::Connection::shared().execEngine(QStringLiteral("CREATE TEMP TRIGGER injected ") + c.trigger +
                                            QStringLiteral(" BEGIN SELECT RAISE(ABORT,'injected'); END"));
        // The question, if any, is answered yes, so the action reaches the statement the trigger
        // aborts.
        if (!c.question.isEmpty()) messages->expect(mkConfirm, c.question, true);
        messages->expect(kErrorBoxKind, "injected");
        (sheet.get()->*c.button)->click();
        db::Connection::shared().execEngine("DROP TRIGGER injected");
        messages->verifyDone();
        EXPECT_EQ(snapshot(), before);
        EXPECT_TRUE(sheet->isVisible());
        EXPECT_EQ(sheet->Q->recordCount(), c.continued ? 2 : 1);
        // The count label must agree with the session's own count after the abort.
        EXPECT_EQ(sheet->LabelCount->text(), QString::number(sheet->session().itemCount()));
    }
}

}  // namespace

namespace {

// A wrong return taken back out on the sheet: refused with its reason, asked first, then the disc is out again and
// the desk follows; a sheet the return settled lends nothing until the undo opens it again.
TEST_F(SheetTest, AWrongReturnIsTakenBackOutOnTheSheetAfterAQuestion) {
    addTitle("A1", "甲", 5);
    const qint64 id = addSheet("零客户", "50");
    const qint64 first = addItem(id, "A1", "2", 1);
    const qint64 second = addItem(id, "A1", "3", 1);
    // The first item is returned through rentals at 2 before the sheet opens, leaving one item
    // out.
    rentals.applyReturn(rentals.planReturn(id, {first}), {db::Money::fromInt(2), false});
    const QString question = QStringLiteral("是否撤销碟片A1《片名》的归还?撤销后该碟片重新算作未归还。");

    open(id);
    EXPECT_TRUE(sheet->BtnUndoBack->isVisible());
    EXPECT_TRUE(sheet->BtnUndoBack->isEnabled());
    EXPECT_EQ(sheet->QBack->recordCount(), 1);
    // Signed in as another operator, the undo is refused because the super user made the return.
    loginAs(QStringLiteral("李四"), kOperator);
    messages->expect(mkNotice, QStringLiteral("对不起,此碟片由超级用户归还,只有归还人本人或超级用户才能撤销这次归还!"));
    sheet->BtnUndoBack->click();
    loginAs(QStringLiteral("超级用户"), kSuperUser);
    // Declining the question changes nothing: one item is still listed as out.
    messages->expect(mkConfirm, question, false);
    sheet->BtnUndoBack->click();
    EXPECT_EQ(sheet->Q->recordCount(), 1);

    QSignalSpy lists(sheet.get(), &TCdRentListFm::deskListsChanged);
    QSignalSpy out(sheet.get(), &TCdRentListFm::deskNotBackCountChanged);
    messages->expect(mkConfirm, question, true);
    // Accepted: the item is out again, the returned list is empty and undo goes off. The desk is
    // told once, with two discs not back.
    sheet->BtnUndoBack->click();
    EXPECT_EQ(sheet->Q->recordCount(), 2);
    EXPECT_EQ(sheet->LabelCount->text(), "2");
    EXPECT_EQ(sheet->QBack->recordCount(), 0);
    EXPECT_FALSE(sheet->BtnUndoBack->isEnabled());
    EXPECT_EQ(lists.count(), 1);
    ASSERT_EQ(out.count(), 1);
    EXPECT_EQ(out.at(0).at(0).toInt(), 2);

    // The whole sheet comes back and settles it: opened again, it lends nothing and 确定 writes nothing.
    rentals.applyReturn(rentals.planReturn(id, {first, second}), {db::Money::fromInt(5), false});
    // Returning both items settles the sheet, so when it is opened again it offers no 新增记录.
    // Undoing one return reopens it, sets BackStatus back to 否 and lists that one item.
    open(id);
    EXPECT_FALSE(sheet->BtnAdd->isEnabled());
    EXPECT_EQ(sheet->QBack->recordCount(), 2);
    messages->expect(mkConfirm, question, true);
    sheet->BtnUndoBack->click();
    EXPECT_EQ(scalarText("select BackStatus from TRentOperation"), "否");
    EXPECT_TRUE(sheet->BtnAdd->isEnabled());
    EXPECT_EQ(sheet->Q->recordCount(), 1);
    // Any other disc is refused once the day is over.
    db::Clock::setFixed(kNow.addDays(1));
    // With the clock a day on, an undo is refused because it is not on the return's own day. The
    // clock is set back afterwards.
    messages->expect(
        mkNotice,
        QStringLiteral("对不起,此碟片是%1归还的,只能撤销当天的归还!").arg(db::dates::toDateText(kNow.date())));
    sheet->BtnUndoBack->click();
    db::Clock::setFixed(kNow);
}

}  // namespace
