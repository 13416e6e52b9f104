/*
 * Exercises the catalogue form (TCdResourceFm) through CatalogueFixture: each test seeds tables
 * such as TCdResource, TChargeStandard, TCdType, Sitcom and CdSalesDiscard with SQL, drives the
 * form with button clicks, typed field text and menu actions, and then checks the widgets, the
 * form's query state and the rows written. Every notice or confirmation the form raises is queued
 * beforehand with messages->expect, in the order the form raises it, together with the OK or
 * Cancel answer it should get. Button states are compared as six flags in the order buy, sale,
 * depose, save, delete, cancel, as the last test maps them from PanelButtons.
 */
#include <QApplication>
#include <QTest>

#include "inventory/CatalogueFixture.h"

using inventory_tests::ButtonStates;
using inventory_tests::CatalogueTest;

namespace {

// Exact confirmation text raised when a saved title's name matches an existing non-series title;
// answering true adds the new sets to that row, false stores a separate row.
const QString kMergeQuestion = QStringLiteral(
    "系统在你所输记录中查到有相同片名的记录，请确认是否是同一部片子,"
    "是请点确认，系统自动增加库存，否请点击取消，系统再新增"
    "一个记录！");

// A freshly opened form is in record mode: record inputs enabled, sale, write-off and
// rent-standard inputs disabled, and the editable rent price shown instead of the label. Of the
// buttons, only save and cancel are off.
TEST_F(CatalogueTest, OpensWithAllTitlesSinglesFirstAndRecordMode) {
    addTitle("S1", "连续剧甲", "是");
    addTitle("A1", "单片乙");
    // The reopened query has no order clause and S1 was inserted first, so A1 in the first grid
    // row shows that singles-first ordering does not come from this SQL.
    fm->Q->reopen(QStringLiteral("select * from TCdResource"));
    EXPECT_EQ(fm->DisplayLabel->text(), QStringLiteral("[所有碟片记录]"));
    QStringList captions;
    for (const ui::GridColumn& c : fm->GridMain->model()->gridColumns()) captions << c.caption;
    EXPECT_EQ(captions.join(u','), QStringLiteral("光盘编号,光盘名称,购买价格,每套盘片数,购买总套数,当前库存,出租价格,"
                                                  "连续剧,碟片位置"));
    // Singles before series, whatever the order in the table.
    const QModelIndex firstRow = fm->GridMain->model()->index(0, 0);
    EXPECT_EQ(fm->GridMain->model()->data(firstRow, Qt::DisplayRole).toString(), QStringLiteral("A1"));
    EXPECT_FALSE(fm->LabelRentPrice->isVisible());
    EXPECT_TRUE(fm->CdRentPrice->isVisible());
    EXPECT_FALSE(fm->CdRentStandard->isEnabled());
    EXPECT_TRUE(fm->CdCountId->isEnabled());
    EXPECT_FALSE(fm->CdSaleDate->isEnabled());
    EXPECT_FALSE(fm->CdDiscardDate->isEnabled());
    EXPECT_EQ(fm->CdType1->count(), 1);
    EXPECT_EQ(fm->CdType1->itemText(0), QStringLiteral("其它类型"));
    EXPECT_EQ(buttons(), (ButtonStates{true, true, true, false, true, false}));
}

// The type list is not refreshed on its own; reloadTypeChoices re-reads TCdType and appends the
// new type after the existing entry.
TEST_F(CatalogueTest, ReloadTypeChoicesTakesNewTypes) {
    exec(QStringLiteral("insert into TCdType (CdTypes) values (\"动作片\")"));
    fm->reloadTypeChoices();
    ASSERT_EQ(fm->CdType1->count(), 2);
    EXPECT_EQ(fm->CdType1->itemText(1), QStringLiteral("动作片"));
}

// Buying switches the query to Insert, fills the preset defaults and lists every charge standard
// as its name followed by its sum and unit, with the default standard first and nothing selected
// yet. While purchasing, the read-only price label replaces the editable rent price and only save,
// delete and cancel are enabled.
TEST_F(CatalogueTest, BuyPresetsTheNewTitleAndListsStandards) {
    exec(QStringLiteral("insert into TChargeStandard (ChargeName, RentSum) values (\"新片\", 3.5)"));
    fm->BtnBuy->click();
    EXPECT_EQ(fm->Q->state(), db::Query::Insert);
    EXPECT_EQ(fm->CdType1->text(), QStringLiteral("其它类型"));
    EXPECT_EQ(fm->CdPerCount->value(), 2);
    EXPECT_EQ(fm->CdCount->value(), 1);
    EXPECT_EQ(fm->CdRegion->text(), QStringLiteral("香港"));
    EXPECT_EQ(fm->CdType2->text(), QStringLiteral("vcd"));
    EXPECT_EQ(fm->CdSitcom->text(), QStringLiteral("否"));
    EXPECT_EQ(fm->CdType3->text(), QStringLiteral("碟版"));
    EXPECT_EQ(fm->CdBuyDate->text(), QStringLiteral("2026-12-10"));
    EXPECT_EQ(fm->CdPrice->text(), QStringLiteral("0"));
    ASSERT_EQ(fm->CdRentStandard->count(), 2);
    EXPECT_EQ(fm->CdRentStandard->itemText(0), QStringLiteral("默认标准2元"));
    EXPECT_EQ(fm->CdRentStandard->itemText(1), QStringLiteral("新片3.5元"));
    EXPECT_TRUE(fm->CdRentStandard->currentText().isEmpty());
    EXPECT_TRUE(fm->CdRentStandard->isEnabled());
    EXPECT_TRUE(fm->LabelRentPrice->isVisible());
    EXPECT_FALSE(fm->CdRentPrice->isVisible());
    EXPECT_EQ(buttons(), (ButtonStates{false, false, false, true, true, true}));

    // Choosing a standard copies its sum, with the unit, into the label (3.5 becomes the label
    // text for index 1).
    chooseStandard(1);
    EXPECT_EQ(fm->LabelRentPrice->text(), QStringLiteral("3.5元"));
}

// A new title's stock starts equal to the sets bought (3 here), PerPieces keeps its preset of 2,
// and RentPrice is taken from the chosen standard's RentSum. After saving, the combo shows the
// standard by name alone and the buttons return to the record-mode set.
TEST_F(CatalogueTest, SavingANewSingleTitleWritesStockAndRentPrice) {
    exec(QStringLiteral("insert into TChargeStandard (ChargeName, RentSum) values (\"新片\", 3.5)"));
    fm->BtnBuy->click();
    fm->CdCountId->setFieldText("A100");
    fm->CdName->setFieldText("英雄");
    fm->CdPrice->setFieldText("25.5");
    fm->CdCount->setFieldText("3");
    chooseStandard(1);
    fm->BtnSave->click();

    ASSERT_EQ(count("TCdResource"), 1);
    EXPECT_EQ(scalarInt("select stock from TCdResource"), 3);
    EXPECT_EQ(scalarInt("select BuySeriesCount from TCdResource"), 3);
    EXPECT_EQ(scalarInt("select PerPieces from TCdResource"), 2);
    EXPECT_EQ(scalarMoney("select RentPrice from TCdResource"), db::Money::fromDouble(3.5));
    EXPECT_EQ(scalarMoney("select BuyPrice from TCdResource"), db::Money::fromDouble(25.5));
    EXPECT_EQ(scalarText("select BuyDate from TCdResource"), QStringLiteral("2026-12-10"));
    EXPECT_EQ(scalarText("select CdDvdOrVcd from TCdResource"), QStringLiteral("vcd"));
    EXPECT_EQ(scalarText("select Types from TCdResource"), QStringLiteral("其它类型"));
    EXPECT_EQ(scalarText("select SitComYesOrNo from TCdResource"), QStringLiteral("否"));
    EXPECT_EQ(fm->Q->state(), db::Query::Browse);
    EXPECT_EQ(fm->CdRentStandard->currentText(), QStringLiteral("新片"));
    EXPECT_EQ(buttons(), (ButtonStates{true, true, true, false, true, false}));
}

// Validation order is number blank, number taken, name blank, rent standard missing, and the first
// failure stops the save. Each case passes the earlier checks so only the intended one fires: "A1"
// with an empty name reports the duplicate, not the missing name. The cases also show that a
// blank-only number counts as empty and that "a1" clashes with "A1".
TEST_F(CatalogueTest, ChecksRunInOrderWithTheirMessages) {
    addTitle("A1", "已有");
    struct Case {
        const char* number;
        const char* name;
        bool standard;
        const char* message;
        const char* focus;
    } cases[] = {
        {"", "", false, "请输入该光盘的编号,已保证光盘资料数据录入的完整性.", "CdCountId"},
        {"  ", "片", true, "请输入该光盘的编号,已保证光盘资料数据录入的完整性.", "CdCountId"},
        {"A1", "", false, "对不起,你已经输入过这样的编号,请重新输入一个编号.", "CdCountId"},
        {"a1", "片", true, "对不起,你已经输入过这样的编号,请重新输入一个编号.", "CdCountId"},
        {"B1", "", false, "请输入该光盘的名称,已保证光盘资料数据录入的完整性.", "CdName"},
        {"B1", "片", false, "请输入该光盘的出租价格,已保证出租时候的自动计算.", nullptr},
    };
    // The window must be active for focus to land on the field named in each case.
    fm->window()->activateWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        fm->BtnBuy->click();
        fm->CdCountId->setFieldText(QString::fromUtf8(c.number));
        fm->CdName->setFieldText(QString::fromUtf8(c.name));
        if (c.standard) chooseStandard();
        messages->expect(mkNotice, QString::fromUtf8(c.message));
        fm->BtnSave->click();
        // Nothing written, the row stays in editing with what was typed.
        EXPECT_EQ(count("TCdResource"), 1);
        EXPECT_EQ(fm->Q->state(), db::Query::Insert);
        EXPECT_EQ(fm->CdCountId->text(), QString::fromUtf8(c.number));
        // Focus is checked only when the platform gives any widget focus; case six has no focus
        // expectation at all.
        if (c.focus && QApplication::focusWidget()) {
            EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::fromUtf8(c.focus));
        }
        // Cancelling returns to browse so that the next BtnBuy starts a fresh insert.
        fm->BtnCancel->click();
    }
}

// Single and double quotes survive in both number and name, and still take part in the duplicate
// and same-title checks. Trace: the first save stores one set, the repeated name with a new number
// is merged on OK, so stock goes 1 to 2 and no row is added.
TEST_F(CatalogueTest, QuotesInNumbersAndTitlesAreOrdinaryText) {
    startPurchase("A\"1'", "他说\"好\"'吧'");
    fm->BtnSave->click();
    EXPECT_EQ(scalarText("select CountId from TCdResource"), QStringLiteral("A\"1'"));
    startPurchase("A\"1'", "别的");
    messages->expect(mkNotice, QStringLiteral("对不起,你已经输入过这样的编号,请重新输入一个编号."));
    fm->BtnSave->click();
    fm->BtnCancel->click();
    startPurchase("B2", "他说\"好\"'吧'");
    messages->expect(mkConfirm, kMergeQuestion, true);
    fm->BtnSave->click();
    EXPECT_EQ(count("TCdResource"), 1);
    EXPECT_EQ(scalarInt("select stock from TCdResource"), 2);
}

// With A1 holding 4 sets, buying 3 more under the same name and answering OK raises A1's
// BuySeriesCount and stock to 4 + 3 = 7 and ends in Browse; answering Cancel instead stores A2
// with its own stock of 3 and leaves A1 at 7.
TEST_F(CatalogueTest, SameTitleMergesOnOkAndAddsARowOnCancel) {
    addTitle("A1", "英雄", "否", 4);
    startPurchase("A2", "英雄", 2, 3);
    messages->expect(mkConfirm, kMergeQuestion, true);
    fm->BtnSave->click();
    EXPECT_EQ(count("TCdResource"), 1);
    EXPECT_EQ(scalarInt("select BuySeriesCount from TCdResource where CountId=\"A1\""), 7);
    EXPECT_EQ(scalarInt("select stock from TCdResource where CountId=\"A1\""), 7);
    EXPECT_EQ(fm->Q->state(), db::Query::Browse);
    EXPECT_EQ(fm->Q->recordCount(), 1);
    EXPECT_EQ(fm->Q->field("stock").asInteger(), 7);

    startPurchase("A2", "英雄", 2, 3);
    messages->expect(mkConfirm, kMergeQuestion, false);
    fm->BtnSave->click();
    EXPECT_EQ(count("TCdResource"), 2);
    EXPECT_EQ(scalarInt("select stock from TCdResource where CountId=\"A2\""), 3);
    EXPECT_EQ(scalarInt("select stock from TCdResource where CountId=\"A1\""), 7);
}

// Both singles A1 and A2 are offered in turn while the series S1 is never asked about. Declining
// the first offer leaves A1 at 1, accepting the second raises A2 to 1 + 2 = 3, and no row is
// added.
TEST_F(CatalogueTest, EachMatchIsOfferedInTurnAndSeriesAreNotMatched) {
    addTitle("A1", "英雄", "否", 1);
    addTitle("A2", "英雄", "否", 1);
    addTitle("S1", "英雄", "是", 1);
    startPurchase("A3", "英雄", 2, 2);
    messages->expect(mkConfirm, kMergeQuestion, false);
    messages->expect(mkConfirm, kMergeQuestion, true);
    fm->BtnSave->click();
    EXPECT_EQ(count("TCdResource"), 3);
    EXPECT_EQ(scalarInt("select stock from TCdResource where CountId=\"A1\""), 1);
    EXPECT_EQ(scalarInt("select stock from TCdResource where CountId=\"A2\""), 3);
    EXPECT_EQ(scalarInt("select stock from TCdResource where CountId=\"S1\""), 1);
}

// Typing into a selected title puts it into editing, where buy is off and save is on. Its own
// number is not a duplicate of itself, but another title's number is, and the query then stays in
// Edit.
TEST_F(CatalogueTest, EditingKeepsItsOwnNumberAndLocksTheSeriesFlag) {
    addTitle("A1", "英雄", "否", 4);
    addTitle("A2", "十面埋伏", "否", 2);
    select("A1");
    EXPECT_EQ(fm->CdRentStandard->currentText(), QStringLiteral("默认标准"));
    fm->CdName->setFieldText("英雄 珍藏版");
    fm->CdCount->setFieldText("9");
    EXPECT_EQ(buttons(), (ButtonStates{false, true, true, true, true, true}));
    fm->BtnSave->click();
    EXPECT_EQ(scalarText("select CdName from TCdResource where CountId=\"A1\""), QStringLiteral("英雄 珍藏版"));
    // Editing the sets bought does not move the stock.
    EXPECT_EQ(scalarInt("select BuySeriesCount from TCdResource where CountId=\"A1\""), 9);
    EXPECT_EQ(scalarInt("select stock from TCdResource where CountId=\"A1\""), 4);
    EXPECT_FALSE(fm->CdSitcom->isEnabled());

    fm->CdCountId->setFieldText("A2");
    messages->expect(mkNotice, QStringLiteral("对不起,你已经输入过这样的编号,请重新输入一个编号."));
    fm->BtnSave->click();
    EXPECT_EQ(fm->Q->state(), db::Query::Edit);
    fm->BtnCancel->click();
    EXPECT_EQ(scalarText("select CountId from TCdResource where CdName=\"英雄 珍藏版\""), QStringLiteral("A1"));
}

// Renaming A2 to A1's name and accepting the merge adds A2's 2 sets to A1, giving 4 + 2 = 6, and
// A2 keeps its old name because the edit itself is not saved.
TEST_F(CatalogueTest, EditMergeAddsTheEditedSetsToTheOtherTitleAndDropsTheEdit) {
    addTitle("A1", "英雄", "否", 4);
    addTitle("A2", "英雄2", "否", 2);
    select("A2");
    fm->CdName->setFieldText("英雄");
    messages->expect(mkConfirm, kMergeQuestion, true);
    fm->BtnSave->click();
    EXPECT_EQ(scalarInt("select stock from TCdResource where CountId=\"A1\""), 6);
    EXPECT_EQ(scalarInt("select BuySeriesCount from TCdResource where CountId=\"A1\""), 6);
    EXPECT_EQ(scalarText("select CdName from TCdResource where CountId=\"A2\""), QStringLiteral("英雄2"));
    EXPECT_EQ(fm->Q->state(), db::Query::Browse);
}

// Cancel restores the field from the stored row. Deleting during an edit removes the saved A2 row
// even though its name field was blanked first.
TEST_F(CatalogueTest, CancelDropsAnEditAndDeleteDuringAnEditDeletesTheSavedRow) {
    addTitle("A1", "英雄", "否", 4);
    addTitle("A2", "十面埋伏", "否", 2);
    select("A1");
    fm->CdName->setFieldText("改名");
    fm->BtnCancel->click();
    EXPECT_EQ(fm->CdName->text(), QStringLiteral("英雄"));
    EXPECT_EQ(scalarText("select CdName from TCdResource where CountId=\"A1\""), QStringLiteral("英雄"));
    EXPECT_EQ(buttons(), (ButtonStates{true, true, true, false, true, false}));

    select("A2");
    fm->CdName->setFieldText("");
    messages->expect(mkConfirm, QStringLiteral("注意:此操作会删除该条光盘资料数据,是否继续?"), true);
    fm->BtnDelete->click();
    EXPECT_EQ(count("TCdResource"), 1);
    EXPECT_EQ(count("TCdResource", "where CountId=\"A2\""), 0);
}

// The title is seeded so that no charge standard matches it, which leaves the combo empty and
// makes every save fail the rent-price check, so the rename is never written.
TEST_F(CatalogueTest, TitleWithoutMatchingStandardCannotBeEdited) {
    addTitle("A1", "英雄", "否", 4, "10", "2026-12-01", "7");
    select("A1");
    EXPECT_TRUE(fm->CdRentStandard->currentText().isEmpty());
    fm->CdName->setFieldText("英雄2");
    messages->expect(mkNotice, QStringLiteral("请输入该光盘的出租价格,已保证出租时候的自动计算."));
    fm->BtnSave->click();
    EXPECT_EQ(scalarText("select CdName from TCdResource"), QStringLiteral("英雄"));
}

// An empty table gets a notice rather than a confirmation. Declining keeps everything; accepting
// removes S1 and both of its Sitcom volumes, leaves the other series' volume and the sales row,
// and the remaining row keeps sale and depose enabled.
TEST_F(CatalogueTest, DeleteAsksAndTakesASeriesVolumesWithIt) {
    messages->expect(mkNotice, QStringLiteral("对不起,你光盘资料库中没有记录,你不能进行删除操作."));
    fm->BtnDelete->click();

    const qint64 series = addTitle("S1", "连续剧", "是", 2);
    const qint64 other = addTitle("S2", "别的连续剧", "是", 2);
    addVolume(series, "S1-12", "连续剧", 2);
    addVolume(series, "S1-34", "连续剧", 2);
    addVolume(other, "S2-12", "别的连续剧", 2);
    exec("insert into CdSalesDiscard (CdId, SaleCount, CdSalePrice, CdSaleOrDiscard) values (" +
         QString::number(series) + ", 1, 5, 0)");
    select("S1");
    const QString question = QStringLiteral("注意:此操作会删除该条光盘资料数据,是否继续?");
    messages->expect(mkConfirm, question, false);
    fm->BtnDelete->click();
    EXPECT_EQ(count("TCdResource"), 2);

    messages->expect(mkConfirm, question, true);
    fm->BtnDelete->click();
    EXPECT_EQ(count("TCdResource"), 1);
    EXPECT_EQ(count("Sitcom"), 1);
    EXPECT_EQ(count("Sitcom", "where CdId=" + QString::number(other)), 1);
    EXPECT_EQ(count("CdSalesDiscard"), 1);
    EXPECT_EQ(fm->Q->recordCount(), 1);
    EXPECT_TRUE(fm->BtnSale->isEnabled());
    EXPECT_TRUE(fm->BtnDepose->isEnabled());
}

// While a purchase is unsaved, confirming delete only discards the pending insert: the table keeps
// its one row and the query goes back to Browse.
TEST_F(CatalogueTest, DeleteDuringAPurchaseOnlyDropsTheUnsavedRow) {
    addTitle("A1", "英雄");
    startPurchase("A2", "新片");
    messages->expect(mkConfirm, QStringLiteral("注意:此操作会删除该条光盘资料数据,是否继续?"), true);
    fm->BtnDelete->click();
    EXPECT_EQ(count("TCdResource"), 1);
    EXPECT_EQ(fm->Q->state(), db::Query::Browse);
}

// A1 has one sale row (CdSaleOrDiscard 0) and A2 two write-off rows (1), so the sold and discarded
// filters each pick one title. The seeded purchase values make the by-time order A2, S1, A1,
// unlike insertion order.
TEST_F(CatalogueTest, ViewMenuFilters) {
    const qint64 sold = addTitle("A1", "卖过", "否", 3, "10", "2026-12-05");
    const qint64 discarded = addTitle("A2", "废过", "否", 3, "10", "2026-11-01");
    addTitle("S1", "连续剧", "是", 3, "10", "2026-12-03");
    for (int i = 0; i < 2; ++i)
        exec("insert into CdSalesDiscard (CdId, SaleCount, CdSalePrice, CdSaleOrDiscard) values (" +
             QString::number(discarded) + ", 1, 5, 1)");
    exec("insert into CdSalesDiscard (CdId, SaleCount, CdSalePrice, CdSaleOrDiscard) values (" + QString::number(sold) +
         ", 1, 5, 0)");
    struct Case {
        // Pointer to the form's QAction member, so each case can trigger a different menu entry on
        // the same form.
        QAction* TCdResourceFm::*entry;
        const char* label;
        QStringList numbers;  // in query order
    } cases[] = {
        {&TCdResourceFm::MenuByTime, "[按时间先后显示碟片]", {"A2", "S1", "A1"}},
        {&TCdResourceFm::MenuAll, "[显示所有碟片]", {"A1", "A2", "S1"}},
        {&TCdResourceFm::MenuSold, "[销售记录]", {"A1"}},
        {&TCdResourceFm::MenuDiscarded, "[作废记录]", {"A2"}},
        {&TCdResourceFm::MenuSingles, "[不是连续剧的碟片]", {"A1", "A2"}},
        {&TCdResourceFm::MenuSeries, "[是连续剧的碟片]", {"S1"}},
    };
    QStringList entries;
    // Separators are written as "-" so the whole menu layout, grouping included, is compared as
    // one string.
    for (QAction* action : fm->MenuView->actions()) entries << (action->isSeparator() ? "-" : action->text());
    EXPECT_EQ(entries.join(u'|'),
              QStringLiteral("按入库时间先后显示碟片记录|显示所有库存碟片记录|-|显示有销售记录的碟片"
                             "记录|显示有作废记录的碟片记录|-|显示所有不是连续剧的碟片记录|显示所"
                             "有是连续剧碟片的记录|-|条件查询"));
    EXPECT_TRUE(fm->MenuAll->isChecked());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        (fm->*(c.entry))->trigger();
        EXPECT_EQ(fm->DisplayLabel->text(), QString::fromUtf8(c.label));
        QStringList numbers;
        // Walks the form's query from first to eof to read the rows in the order the filter
        // returns them.
        for (fm->Q->first(); !fm->Q->eof(); fm->Q->next()) numbers << fm->Q->field("CountId").asString();
        EXPECT_EQ(numbers, c.numbers);
    }
}

// Cancel returns the buttons to the record-mode set but leaves the last mode's inputs enabled:
// record inputs after a purchase, sale inputs after a sale. Saving a write-off or a purchase ends
// with delete and cancel off as well.
TEST_F(CatalogueTest, ButtonTableThroughPurchaseSaleAndCancel) {
    addTitle("A1", "英雄", "否", 3);
    select("A1");
    EXPECT_EQ(buttons(), (ButtonStates{true, true, true, false, true, false}));
    fm->BtnBuy->click();
    EXPECT_EQ(buttons(), (ButtonStates{false, false, false, true, true, true}));
    fm->BtnCancel->click();
    EXPECT_EQ(buttons(), (ButtonStates{true, true, true, false, true, false}));
    EXPECT_TRUE(fm->CdCountId->isEnabled());  // the mode stays

    fm->BtnSale->click();
    EXPECT_EQ(buttons(), (ButtonStates{false, false, false, true, false, true}));
    fm->BtnCancel->click();
    EXPECT_EQ(buttons(), (ButtonStates{true, true, true, false, true, false}));
    EXPECT_TRUE(fm->CdSaleDate->isEnabled());
    EXPECT_FALSE(fm->CdCountId->isEnabled());

    fm->BtnDepose->click();
    fm->CdDiscardCount->setValue(1);
    fm->BtnSave->click();
    // A single title's stock moves through the main query, which ends browsing.
    EXPECT_EQ(buttons(), (ButtonStates{true, true, true, false, false, false}));

    fm->BtnBuy->click();
    EXPECT_TRUE(fm->CdCountId->isEnabled());
    EXPECT_FALSE(fm->CdDiscardDate->isEnabled());
    fm->CdCountId->setFieldText("A9");
    fm->CdName->setFieldText("新片");
    chooseStandard();
    fm->BtnSave->click();
    EXPECT_EQ(buttons(), (ButtonStates{true, true, true, false, false, false}));
}

// Return on a focused button clicks it, and entering a purchase puts focus on the number field.
// Return in a field moves focus to another widget of the form without saving. Skipped where the
// platform gives no focus.
TEST_F(CatalogueTest, EnterClicksAFocusedButtonAndOtherwiseMovesOn) {
    addTitle("A1", "英雄", "否", 3);
    fm->window()->activateWindow();
    QApplication::setActiveWindow(fm->window());
    fm->BtnBuy->setFocus();
    if (QApplication::focusWidget() != fm->BtnBuy) GTEST_SKIP() << "no focus on this platform";
    QTest::keyClick(fm->BtnBuy, Qt::Key_Return);
    EXPECT_EQ(fm->Q->state(), db::Query::Insert);
    EXPECT_EQ(QApplication::focusWidget(), fm->CdCountId);
    QTest::keyClick(fm->CdCountId, Qt::Key_Return);
    EXPECT_NE(QApplication::focusWidget(), fm->CdCountId);
    EXPECT_TRUE(fm->isAncestorOf(QApplication::focusWidget()));
    EXPECT_EQ(fm->Q->state(), db::Query::Insert);
}

}  // namespace

namespace {

// Uses the whole-application fixture, with the main window and its views, instead of the catalogue
// fixture.
class FirstDockingTest : public testing_support::AppTest {};

// A row inserted after the views start is not listed until the catalogue module is first selected,
// when the list is read again. Later reselection keeps the chosen series filter, which shows none
// of the singles.
TEST_F(FirstDockingTest, TheListIsReadAgainWhenTheCatalogueIsFirstOpened) {
    startViews();
    exec("insert into TCdResource (CountId, CdName, SitComYesOrNo) values (\"A1\", \"英雄\", \"否\")");
    TCdResourceFm* fm = views().cdResource;
    EXPECT_EQ(fm->Q->recordCount(), 0);
    mainWindow->selectModule(Module::CdResource);
    EXPECT_EQ(fm->Q->recordCount(), 1);
    fm->MenuSeries->trigger();
    mainWindow->selectModule(Module::CdRent);
    mainWindow->selectModule(Module::CdResource);
    // Docked again it comes back as it was left.
    EXPECT_EQ(fm->Q->recordCount(), 0);
    EXPECT_EQ(fm->DisplayLabel->text(), QStringLiteral("[是连续剧的碟片]"));
}

}  // namespace

namespace {

// The controls show the panel's state through every mode: nothing is enabled or disabled beside it.
TEST_F(CatalogueTest, TheControlsShowThePanelsState) {
    addTitle("A1", "英雄", "否", 3);
    select("A1");
    // Compares every input's enabled state and the six buttons with what the panel reports for its
    // current mode, so the form's widgets show only the panel's state.
    auto expectShown = [this](inventory::Mode mode) {
        EXPECT_EQ(fm->panel().mode(), mode);
        const inventory::PanelInputs inputs = fm->panel().inputs();
        for (QWidget* input : std::initializer_list<QWidget*>{
                 fm->CdCountId, fm->CdName, fm->CdBuyDate, fm->CdPrice, fm->CdType1, fm->CdPerCount, fm->CdCount,
                 fm->CdRegion, fm->CdType2, fm->CdType3, fm->CdPlayer, fm->CdDirector, fm->CdIntroduce, fm->CdPosition})
            EXPECT_EQ(input->isEnabled(), inputs.record) << input->objectName().toStdString();
        EXPECT_EQ(fm->CdSitcom->isEnabled(), inputs.seriesFlag);
        EXPECT_EQ(fm->CdRentStandard->isEnabled(), inputs.rentStandard);
        for (QWidget* input : std::initializer_list<QWidget*>{fm->CdSaleDate, fm->CdSalePrice, fm->CdSaleCount})
            EXPECT_EQ(input->isEnabled(), inputs.sale) << input->objectName().toStdString();
        EXPECT_EQ(fm->CdDiscardDate->isEnabled(), inputs.writeOff);
        EXPECT_EQ(fm->CdDiscardCount->isEnabled(), inputs.writeOff);
        const inventory::PanelButtons& b = fm->panel().buttons();
        EXPECT_EQ(buttons(), (ButtonStates{b.buy, b.sale, b.depose, b.save, b.del, b.cancel}));
    };
    expectShown(inventory::Mode::Record);
    fm->BtnBuy->click();
    expectShown(inventory::Mode::Purchase);
    fm->BtnCancel->click();
    fm->BtnSale->click();
    expectShown(inventory::Mode::Sale);
    // In sale mode depose is disabled, so this click leaves the panel in Sale.
    fm->BtnDepose->click();  // disabled: nothing changes
    fm->BtnCancel->click();
    fm->BtnDepose->click();
    expectShown(inventory::Mode::WriteOff);
    fm->BtnCancel->click();
    // Cancel does not leave the write-off mode; only the buttons change, and those still match the
    // panel.
    expectShown(inventory::Mode::WriteOff);
}

}  // namespace
