/*
 * Drives the catalogue form through its buttons, grid and input boxes on the CatalogueTest
 * fixture, and checks both what the operator sees and what the tables hold afterwards. A message
 * box is met in one of three ways: messages->expect names the kind, the exact text and the answer
 * for the next box, message_seam::setHandler installs a callback in place of the boxes, and
 * dialogs->on answers a real dialog with keys. snapshot reads every table the catalogue writes, so
 * an action that must change nothing can be compared before and after. Tests that press keys first
 * call focusWorks and skip themselves when the platform will not give focus.
 */
#include <sqlite3.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QValidator>
#include <functional>

#include "db/Connection.h"
#include "inventory/CatalogueFixture.h"

using inventory_tests::ButtonStates;
using inventory_tests::CatalogueTest;

namespace {

// This is the exact question asked when a purchase has the same name as a single title that is
// already stored. Answering true merges the purchase into that title: in a later test, 4 sets in
// stock plus 3 merged sets gives 7.
const QString kMergeQuestion = QStringLiteral(
    "系统在你所输记录中查到有相同片名的记录，请确认是否是同一部片子,"
    "是请点确认，系统自动增加库存，否请点击取消，系统再新增"
    "一个记录！");
// expect matches the text exactly, so this confirmation must be word for word what the form shows
// before it deletes.
const QString kDeleteQuestion = QStringLiteral("注意:此操作会删除该条光盘资料数据,是否继续?");

// What the operator reads on the purchase being entered, as he types it.
class CatalogueEntryTest : public CatalogueTest {
protected:
    void SetUp() override {
        CatalogueTest::SetUp();
        // Adds a second rent standard beside the fixture's one, so the standards list gives
        // chooseStandard more than one entry.
        exec(QStringLiteral("insert into TChargeStandard (ChargeName, RentSum) values (\"新片\", 5)"));
    }
    // Every table the catalogue writes, to see that an action left them alone.
    QStringList snapshot() {
        QStringList rows;
        // Every cell of every row is joined through displayText, so a change to any value in any
        // of the three tables changes the list that is returned.
        for (const char* table : {"TCdResource", "Sitcom", "CdSalesDiscard"}) {
            db::Query q;
            q.reopen(QStringLiteral("select * from ") + QString::fromLatin1(table));
            for (int row = 0; row < q.recordCount(); ++row) {
                QStringList cells;
                for (int column = 0; column < q.columns().size(); ++column) cells << q.displayText(row, column);
                rows << cells.join(u'|');
            }
        }
        return rows;
    }
    // The price the operator sees beside the rent standard.
    QString shownRentPrice() const {
        // Exactly one of the label and the edit box may be visible at a time, and the price is
        // read from whichever of the two is shown.
        EXPECT_NE(fm->LabelRentPrice->isVisible(), fm->CdRentPrice->isVisible());
        return fm->LabelRentPrice->isVisible() ? fm->LabelRentPrice->text() : fm->CdRentPrice->text();
    }
    // A click on the title's row in the grid, which may be refused while the purchase is not saved.
    void clickRow(const QString& number) {
        // The title's query row is mapped through indexOfSourceRow before the click, so the click
        // lands on that title even when the grid shows its rows in another order.
        const int column = fm->Q->columnIndex(QStringLiteral("CountId"));
        for (int row = 0; row < fm->Q->recordCount(); ++row)
            if (fm->Q->displayText(row, column) == number)
                return fm->GridMain->clickRow(fm->GridMain->model()->indexOfSourceRow(row));
        // This is reached only when no row in the query has that number.
        ADD_FAILURE() << "no title " << number.toStdString();
    }
    // Activates the window and asks for focus on BtnBuy. It returns false where the platform will
    // not hand focus over, so tests that depend on key presses can skip instead of failing.
    bool focusWorks() {
        fm->window()->activateWindow();
        QApplication::setActiveWindow(fm->window());
        fm->BtnBuy->setFocus();
        return QApplication::focusWidget() == fm->BtnBuy;
    }
};

TEST_F(CatalogueEntryTest, DeletingAPurchaseThatTookASavedNumberDropsOnlyThePurchase) {
    // The series S1 has a volume and a sale row, so a wrong delete would show up in all three
    // tables.
    const qint64 series = addTitle("S1", "连续剧", "是", 2);
    addVolume(series, "S1-12", "连续剧", 2);
    exec("insert into CdSalesDiscard (CdId, SaleCount, CdSalePrice, CdSaleOrDiscard) values (" +
         QString::number(series) + ", 1, 5, 0)");
    addTitle("A1", "英雄");
    select("A1");
    const QStringList before = snapshot();

    // The purchase is given the number S1, which is already taken, so the save is refused with the
    // duplicate-number notice.
    startPurchase("S1", "新片");
    messages->expect(mkNotice, QStringLiteral("对不起,你已经输入过这样的编号,请重新输入一个编号."));
    fm->BtnSave->click();
    messages->expect(mkConfirm, kDeleteQuestion, true);
    // Delete, confirmed while the number box still holds S1, must discard only the unsaved
    // purchase and must not touch the stored S1.
    fm->BtnDelete->click();

    // All three tables still match the earlier snapshot, so neither S1, nor its volume, nor its
    // sale row was removed.
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(fm->Q->state(), db::Query::Browse);
    // The form is back in browse mode with the two titles that were added before the purchase.
    EXPECT_EQ(fm->Q->recordCount(), 2);
}

TEST_F(CatalogueEntryTest, EnterInTheDeleteQuestionKeepsTheTitle) {
    addTitle("A1", "英雄");
    select("A1");
    // The real box, answered with Enter.
    message_seam::setHandler({});
    dialogs->on(QStringLiteral("TMyMessageBoxFm"), [](QDialog* d) { QTest::keyClick(d, Qt::Key_Return); });
    fm->BtnDelete->click();
    // One box opened and the title is still there, so Return lands on the answer that keeps the
    // title.
    EXPECT_EQ(dialogs->opened(QStringLiteral("TMyMessageBoxFm")), 1);
    EXPECT_EQ(count("TCdResource"), 1);
}

TEST_F(CatalogueEntryTest, ThePriceBesideTheStandardIsThatOfTheRowOrPurchaseShown) {
    // A1's own rent is 2.5, which differs from every standard's rent, so any shown value that came
    // from a standard is caught.
    addTitle("A1", "英雄", "否", 4, "10", "2026-12-01", "2.5");
    struct Case {
        const char* road;
        std::function<void()> act;
    } cases[] = {
        {"a merged purchase",
         [&] {
             // The purchase A2 has the same name as A1, and confirming the question merges it into
             // A1.
             startPurchase("A2", "英雄");
             chooseStandard(1);
             messages->expect(mkConfirm, kMergeQuestion, true);
             fm->BtnSave->click();
         }},
        {"a purchase cancelled",
         [&] {
             fm->BtnBuy->click();
             chooseStandard(1);
             // Cancelling throws away the purchase and its chosen standard, and returns to the row
             // that was selected before.
             fm->BtnCancel->click();
         }},
        {"a row chosen", [] {}},
    };
    // Every road ends in browse mode on A1, where the price shown must be A1's own 2.5, whatever
    // standard was picked along the way.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.road);
        select("A1");
        c.act();
        EXPECT_EQ(fm->Q->state(), db::Query::Browse);
        EXPECT_EQ(shownRentPrice(), QStringLiteral("2.5"));

        // The next purchase has no standard chosen: no price, not the one chosen before.
        fm->BtnBuy->click();
        // A fresh purchase starts with no standard chosen, so the price is empty and does not
        // carry over the 2.5 or the standard picked in the previous case.
        EXPECT_EQ(shownRentPrice(), QString());
        chooseStandard(0);
        // Standard 0 shows its rent in the standard's own form, 2元, which is unlike the row's
        // plain 2.5.
        EXPECT_EQ(shownRentPrice(), QStringLiteral("2元"));
        fm->BtnCancel->click();
    }
    // An edit keeps the row's price whatever standard is chosen, and so does what is shown.
    select("A1");
    // Buy followed by Cancel leaves a plain edit of A1. In an edit, choosing standard 1 must not
    // replace either the shown rent or the stored rent.
    fm->BtnBuy->click();
    fm->BtnCancel->click();
    fm->CdName->setFieldText("英雄2");
    chooseStandard(1);
    EXPECT_EQ(shownRentPrice(), QStringLiteral("2.5"));
    fm->BtnSave->click();
    // The stored RentPrice is still 2.5 after the edit is saved.
    EXPECT_EQ(scalarMoney("select RentPrice from TCdResource"), db::Money::fromDouble(2.5));
}

TEST_F(CatalogueEntryTest, APurchasePaysItsPriceForEverySetWithTheTitleAndAnEditPaysNothing) {
    // The purchase is 3 sets at 12.5 each, so the journal should receive one payment of -12.5 × 3
    // = -37.5.
    startPurchase("B1", "新片", 2, 3);
    fm->CdPrice->setFieldText("12.5");
    // Refused by the engine, the purchase leaves neither the title nor its payment.
    db::Connection::shared().execEngine(QStringLiteral(
        "CREATE TEMP TRIGGER refuse BEFORE INSERT ON main.TMoneyJournal BEGIN SELECT RAISE(ABORT,'refused'); END"));
    // The engine's own message is expected in an error box.
    messages->expect(kErrorBoxKind, QStringLiteral("refused"));
    fm->BtnSave->click();
    EXPECT_EQ(count("TCdResource"), 0);
    EXPECT_EQ(count("TMoneyJournal"), 0);
    db::Connection::shared().execEngine(QStringLiteral("DROP TRIGGER temp.refuse"));
    // Once the trigger is dropped, the same purchase, still open in the form, is saved again and
    // this time succeeds.
    fm->BtnSave->click();
    const qint64 title = scalarInt("select ID from TCdResource where CountId=\"B1\"");
    // The single payment is negative and is tied to the ID of the title that was just written.
    EXPECT_EQ(count("TMoneyJournal", "where Kind=\"购进光盘\" and Amount=-37.5 and CdId=" + QString::number(title)), 1);
    select("B1");
    // Buy followed by Cancel turns the form into an edit of B1, and saving that edit renames the
    // title without adding a second payment.
    fm->BtnBuy->click();
    fm->BtnCancel->click();
    fm->CdName->setFieldText("新片2");
    fm->BtnSave->click();
    EXPECT_EQ(scalarText("select CdName from TCdResource"), QStringLiteral("新片2"));
    EXPECT_EQ(count("TMoneyJournal"), 1);
}

TEST_F(CatalogueEntryTest, AMergedPurchaseEndsTheSaveWithSaleAndWriteOffOpen) {
    addTitle("A1", "英雄", "否", 4);
    startPurchase("A2", "英雄", 2, 3);
    messages->expect(mkConfirm, kMergeQuestion, true);
    fm->BtnSave->click();
    // 4 sets already in stock plus the 3 sets bought gives 7.
    EXPECT_EQ(scalarInt("select stock from TCdResource"), 7);
    // The flags follow the order buy, sale, depose, save, delete, cancel. After the merge, buy,
    // sale, depose and delete are enabled, while save and cancel are off.
    EXPECT_EQ(buttons(), (ButtonStates{true, true, true, false, true, false}));
}

TEST_F(CatalogueEntryTest, NoMessageWaitsInsideAnOpenTransaction) {
    addTitle("A1", "英雄", "否", 4);
    addTitle("B1", "别的");
    struct Seen {
        QString text;
        bool inTransaction;
    };
    std::vector<Seen> seen;
    message_seam::setHandler([&](int, const QString& text) {
        // sqlite3_get_autocommit returns 0 while a transaction is open, so each entry records
        // whether its message appeared in the middle of a write. Returning true answers yes to
        // every box.
        seen.push_back({text, sqlite3_get_autocommit(db::Connection::shared().handle()) == 0});
        return true;
    });
    struct Case {
        const char* how;
        std::function<void()> save;
    } cases[] = {
        {"保存", [&] { fm->BtnSave->click(); }},
        {"leaving the row",
         [&] {
             // Clicking another row saves the purchase as the form leaves it. The form stays in
             // Insert until the posted events have run, and the row change then completes.
             clickRow("B1");
             // The row is not left while a question is open; it is saved once the write is over.
             EXPECT_EQ(fm->Q->state(), db::Query::Insert);
             QApplication::sendPostedEvents();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        seen.clear();
        const qint64 stock = scalarInt("select stock from TCdResource where CountId=\"A1\"");
        // First a refusal, then the same-name question.
        startPurchase("A1", "英雄", 2, 2);
        c.save();
        fm->CdCountId->setFieldText("A9");
        c.save();
        // Exactly two messages must appear: the refusal and the question, and nothing else.
        ASSERT_EQ(seen.size(), 2u);
        EXPECT_EQ(seen[0].text, QStringLiteral("对不起,你已经输入过这样的编号,请重新输入一个编号."));
        EXPECT_EQ(seen[1].text, kMergeQuestion);
        for (const Seen& s : seen) EXPECT_FALSE(s.inTransaction) << s.text.toStdString();
        // Confirming the merge adds the 2 sets bought to A1's stock.
        EXPECT_EQ(scalarInt("select stock from TCdResource where CountId=\"A1\""), stock + 2);
        EXPECT_EQ(fm->Q->state(), db::Query::Browse);
    }
    // Both passes merged into A1, so only A1 and B1 remain.
    EXPECT_EQ(count("TCdResource"), 2);
}

TEST_F(CatalogueEntryTest, NegativeAmountsAndNoSetsAreRefusedNamingTheBox) {
    addTitle("A1", "英雄");
    struct Case {
        const char* price;
        const char* sets;
        const char* message;
        const char* focus;
    } cases[] = {
        {"-5", "1", "购进价格不能小于0,请重新输入.", "CdPrice"},
        {"999999999999", "1", "购进价格必须是不大于1000000000的金额,请重新输入.", "CdPrice"},
        {"0", "0", "购买套数必须大于0,请重新输入.", "CdCount"},
    };
    // Activating the window lets focus move to the refused box on platforms that allow it.
    fm->window()->activateWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        startPurchase("B1", "新片");
        // The validators checked at the end of this test refuse these texts, so here they reach
        // the save's own checks only because the text is set into the box directly.
        fm->CdPrice->setFieldText(QString::fromUtf8(c.price));
        fm->CdCount->setFieldText(QString::fromUtf8(c.sets));
        messages->expect(mkNotice, QString::fromUtf8(c.message));
        fm->BtnSave->click();
        // The only row is the A1 added before the loop, so no refused purchase was written.
        EXPECT_EQ(count("TCdResource"), 1);
        EXPECT_EQ(fm->Q->state(), db::Query::Insert);
        // Focus is checked only when some widget has it, because on some platforms no widget ever
        // does.
        if (QApplication::focusWidget()) {
            EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::fromUtf8(c.focus));
        }
        fm->BtnCancel->click();
    }

    // An existing title may not be given a negative price either.
    select("A1");
    // Editing the existing A1 to a price of -1 is refused, and the following Cancel leaves its
    // stored BuyPrice at 10.
    fm->CdPrice->setFieldText("-1");
    messages->expect(mkNotice, QStringLiteral("购进价格不能小于0,请重新输入."));
    fm->BtnSave->click();
    fm->BtnCancel->click();
    EXPECT_EQ(scalarMoney("select BuyPrice from TCdResource"), db::Money::fromInt(10));

    // A sale is not paid with a negative amount, nor with more than an amount can hold.
    struct SaleCase {
        const char* price;
        const char* message;
    } sales[] = {{"-3", "销售价格不能小于0,请重新输入."},
                 {"9999999999", "销售价格必须是不大于1000000000的金额,请重新输入."}};
    select("A1");
    fm->BtnSale->click();
    // The sale form stays open across both cases, and neither refused sale writes a row.
    for (const SaleCase& c : sales) {
        SCOPED_TRACE(c.price);
        fm->CdSaleCount->setValue(1);
        fm->CdSalePrice->setText(QString::fromUtf8(c.price));
        messages->expect(mkNotice, QString::fromUtf8(c.message));
        fm->BtnSave->click();
        EXPECT_EQ(count("CdSalesDiscard"), 0);
    }

    // The amount boxes take only what the database can hold.
    for (QLineEdit* box : {static_cast<QLineEdit*>(fm->CdPrice), fm->CdSalePrice}) {
        SCOPED_TRACE(box->objectName().toStdString());
        for (const char* text : {"-1", "1000000000", "12.34567"}) {
            QString typed = QString::fromUtf8(text);
            int position = 0;
            EXPECT_EQ(box->validator()->validate(typed, position), QValidator::Invalid) << text;
        }
        QString typed = QStringLiteral("999999999.9999");
        int position = 0;
        EXPECT_EQ(box->validator()->validate(typed, position), QValidator::Acceptable);
    }
}

TEST_F(CatalogueEntryTest, EveryBoundBoxIsNamedByItsLabel) {
    const QList<QWidget*> bound{fm->CdCountId,  fm->CdName,   fm->CdBuyDate,  fm->CdPrice,     fm->CdType1,
                                fm->CdPerCount, fm->CdCount,  fm->CdRegion,   fm->CdType2,     fm->CdSitcom,
                                fm->CdType3,    fm->CdPlayer, fm->CdDirector, fm->CdIntroduce, fm->CdPosition};
    for (QWidget* box : bound) {
        SCOPED_TRACE(box->objectName().toStdString());
        int labels = 0;
        // buddy() pairs a label with its box. Counting over every child label catches a box that
        // has no label as well as a box that is named by two labels.
        for (const QLabel* label : fm->findChildren<QLabel*>()) labels += label->buddy() == box;
        EXPECT_EQ(labels, 1);
    }
    // A text that is no date is refused in the operator's words, naming the box.
    startPurchase("B1", "新片");
    // Month 13 and day 45 make the text invalid as a date. The save's message names the date box
    // and repeats the text that was typed.
    fm->CdBuyDate->setFieldText("2026-13-45");
    messages->expect(
        mkNotice, QStringLiteral("对不起,“购进日期”中输入的“2026-13-45”不是有效的日期(格式为yyyy-MM-dd),请重新输入!"));
    fm->BtnSave->click();
    EXPECT_EQ(count("TCdResource"), 0);
    // The refusal keeps the purchase open in Insert and writes nothing.
    EXPECT_EQ(fm->Q->state(), db::Query::Insert);
}

TEST_F(CatalogueEntryTest, ASaleOrWriteOffSaysItWasSaved) {
    addTitle("A1", "英雄", "否", 5);
    select("A1");
    fm->BtnSale->click();
    fm->CdSaleCount->setValue(2);
    fm->BtnSave->click();
    // The status line names the title and the number of sets that were saved.
    EXPECT_EQ(fm->LabStatus->text(), QStringLiteral("已保存销售记录:英雄 2套."));
    fm->BtnDepose->click();
    fm->CdDiscardCount->setValue(1);
    fm->BtnSave->click();
    EXPECT_EQ(fm->LabStatus->text(), QStringLiteral("已保存作废记录:英雄 1套."));
    fm->BtnBuy->click();
    // Starting a purchase clears the status line left by the previous save.
    EXPECT_TRUE(fm->LabStatus->text().isEmpty());
}

TEST_F(CatalogueEntryTest, AfterASaveEnterGoesOnWithTheNextPurchase) {
    addTitle("A1", "英雄", "否", 5);
    if (!focusWorks()) GTEST_SKIP() << "no focus on this platform";
    startPurchase("B1", "新片");
    fm->BtnSave->setFocus();
    // Return on a focused Save saves the purchase, the same as a click does.
    QTest::keyClick(fm->BtnSave, Qt::Key_Return);
    EXPECT_EQ(count("TCdResource"), 2);
    // After the save, focus goes to Buy, so the next Return starts the next purchase.
    EXPECT_EQ(QApplication::focusWidget(), fm->BtnBuy);

    select("A1");
    fm->BtnSale->click();
    fm->CdSaleCount->setValue(1);
    fm->BtnSave->setFocus();
    QTest::keyClick(fm->BtnSave, Qt::Key_Return);
    EXPECT_EQ(count("CdSalesDiscard"), 1);
    EXPECT_EQ(QApplication::focusWidget(), fm->BtnBuy);
}

TEST_F(CatalogueEntryTest, TabAndEnterWalkTheInputsAsTheyStand) {
    const QList<QWidget*> expected{fm->CdCountId, fm->CdName,     fm->CdBuyDate,   fm->CdPrice,
                                   fm->CdType1,   fm->CdPerCount, fm->CdCount,     fm->CdRegion,
                                   fm->CdType2,   fm->CdSitcom,   fm->CdType3,     fm->CdPosition,
                                   fm->CdPlayer,  fm->CdDirector, fm->CdIntroduce, fm->CdRentStandard};
    QList<QWidget*> walked;
    // Walks the focus chain from CdCountId and keeps only the expected inputs, in the order each
    // is first seen. It stops at BtnCancel or once every input has been seen, so other widgets
    // between the inputs do not matter.
    for (QWidget* w = fm->CdCountId; walked.size() < expected.size(); w = w->nextInFocusChain()) {
        if (expected.contains(w) && !walked.contains(w)) walked << w;
        if (w == fm->BtnCancel) break;
    }
    EXPECT_EQ(walked, expected);

    if (!focusWorks()) GTEST_SKIP() << "no focus on this platform";
    fm->BtnBuy->click();
    // In these two list boxes, Return moves focus on to the next input in the expected order, so
    // the key is not used up by the list.
    for (QWidget* list : {static_cast<QWidget*>(fm->CdRegion), static_cast<QWidget*>(fm->CdType3)}) {
        SCOPED_TRACE(list->objectName().toStdString());
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), expected[expected.indexOf(list) + 1]);
    }
}

TEST_F(CatalogueEntryTest, TheFilterLabelNamesTheListShown) {
    fm->MenuSeries->trigger();
    EXPECT_EQ(fm->DisplayLabel->text(), QStringLiteral("[是连续剧的碟片]"));
    // A refresh keeps the list and its label.
    fm->Q->refresh();
    EXPECT_EQ(fm->DisplayLabel->text(), QStringLiteral("[是连续剧的碟片]"));
    // A restore reads the whole list again.
    fm->reloadAfterCopy(true);
    EXPECT_EQ(fm->DisplayLabel->text(), QStringLiteral("[所有碟片记录]"));
    // showQueryResult takes the condition statement in pieces, and a condition query gets a label
    // of its own.
    fm->showQueryResult({QStringLiteral("select * from TCdResource "), QStringLiteral("where"), QStringLiteral("0=0")});
    EXPECT_EQ(fm->DisplayLabel->text(), QStringLiteral("[条件查询结果]"));
}

}  // namespace
