/*
 * Tests the catalogue's query dialog, TQueryFm, from the main window's query menu through to the
 * list it leaves in the catalogue. The fixture seeds three titles, gives two of them format,
 * region, director and actor values by direct SQL, and opens the dialog in SetUp, so every test
 * starts with it shown. The tests check the nine criteria and their reset on reopening, the SQL
 * lines buildSql assembles, what confirming lists, how a bad purchase range is refused, and what
 * the Return key does. Criteria are addressed by index in the order the first test pins down.
 */
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include "inventory/CatalogueFixture.h"
#include "inventory/TQueryFm.h"

using inventory_tests::CatalogueTest;

namespace {

// Fixture shared by every test here; `query` is the dialog that SetUp found through views() and
// has already shown.
class QueryDialogTest : public CatalogueTest {
protected:
    void SetUp() override {
        CatalogueTest::SetUp();
        query = views().query;
        ASSERT_NE(query, nullptr);
        // The third argument is the series flag that criterion 4 tests: only B2 has "是", which is
        // why the "name and series flag" case keeps A1 alone.
        addTitle("A1", "英雄", "否", 1, "10", "2026-12-01");
        addTitle("B2", "英雄本色", "是", 1, "10", "2026-12-05");
        addTitle("C3", "十面埋伏", "否", 1, "10", "2026-12-10");
        // C3's format is stored in lower case on purpose, so the "VCD finds vcd" case can show
        // that matching ignores case. B2 gets the upper-case value, and A1 keeps whatever addTitle
        // stores.
        exec(
            "update TCdResource set CdDvdOrVcd=\"vcd\", CdRegion=\"大陆\", CdDirector=\"张艺谋\" where CountId=\"C3\"");
        exec("update TCdResource set CdDvdOrVcd=\"DVD\", CdMainPlayer=\"周润发\" where CountId=\"B2\"");
        // Opening last means the dialog sees the titles as edited above.
        open();
    }
    // Goes through the menu action, the same path a user takes, rather than calling show()
    // directly.
    void open() { fm->MenuQuery->trigger(); }
    // Selects the criterion's custom radio button, which enables its inputs (the first test checks
    // that they start disabled).
    void choose(int criterion) { query->criteria()[criterion].custom->click(); }
    // Walks the catalogue dataset from first to eof and moves its cursor as it does. The numbers
    // are sorted so that expectations do not depend on the row order the query returns.
    QStringList listed() {
        QStringList numbers;
        for (fm->Q->first(); !fm->Q->eof(); fm->Q->next()) numbers << fm->Q->field("CountId").asString();
        numbers.sort();
        return numbers;
    }

    TQueryFm* query = nullptr;
};

// Also fixes the index order used by choose(): 0 name, 1 number, 2 purchase range, 3 type, 4
// series, 5 format, 6 region, 7 director, 8 actor.
TEST_F(QueryDialogTest, OpensBesideTheCatalogueWithEveryCriterionUnlimited) {
    EXPECT_TRUE(query->isVisible());
    EXPECT_FALSE(query->isModal());
    EXPECT_EQ(query->parentWidget(), mainWindow);
    // Asserted rather than expected, so that the loop and the caption list below never read past
    // the criteria.
    ASSERT_EQ(query->criteria().size(), 9);
    QStringList captions;
    for (const TQueryFm::Criterion& c : query->criteria()) {
        // Group title and radio text are joined with '|' and compared exactly, including their
        // leading and trailing spaces.
        captions << c.group->title() + u'|' + c.custom->text();
        EXPECT_TRUE(c.unlimited->isChecked());
        for (QWidget* input : c.inputs) EXPECT_FALSE(input->isEnabled());
    }
    EXPECT_EQ(captions,
              (QStringList{"碟片名称:|自定义  包含", "碟片编号:|自定义  包含", " 购买时间范围:|自定义   从",
                           "类型范围:|自定义  属于", "是否属于连续剧:|自定义  属于", "属于DVD或VCD|自定义  属于",
                           "出产地范围:|自定义  属于", "导演|自定义  包含", "演员|自定义  包含"}));
    // Switching back to unlimited disables the input but keeps its text; only closing and
    // reopening empties it.
    choose(0);
    EXPECT_TRUE(query->QueryName->isEnabled());
    query->QueryName->setText("英");
    query->criteria()[0].unlimited->click();
    EXPECT_FALSE(query->QueryName->isEnabled());
    EXPECT_EQ(query->QueryName->text(), QStringLiteral("英"));

    // Shown again: everything unlimited and emptied.
    choose(0);
    // Cancel hides the dialog without querying. The reopen below shows every criterion reset, even
    // though criterion 0 was left custom.
    query->BtnCancel->click();
    EXPECT_FALSE(query->isVisible());
    open();
    EXPECT_TRUE(query->criteria()[0].unlimited->isChecked());
    EXPECT_TRUE(query->QueryName->text().isEmpty());
    EXPECT_EQ(query->QueryType->itemText(0), QStringLiteral("其它类型"));
}

// With nothing chosen only the frame remains. Each chosen criterion adds a clause and an "and",
// and the trailing "0=0" closes the chain.
TEST_F(QueryDialogTest, TheSqlTextIsBuiltLineByLine) {
    EXPECT_EQ(query->buildSql(), (QStringList{"select * from TCdResource ", "where", "0=0"}));
    choose(0);
    // The embedded double quote is doubled in the literal, and name matching wraps the text in *
    // wildcards with like.
    query->QueryName->setText("英\"雄");
    choose(6);
    // The region comes from the combo's edit text and is compared with "=", not like.
    query->Querycountry->setEditText("香港");
    EXPECT_EQ(query->buildSql(), (QStringList{"select * from TCdResource ", "where", "CdName like \"*英\"\"雄*\"",
                                              "and", "CdRegion=\"香港\"", "and", "0=0"}));
    for (int i = 1; i < 9; ++i) choose(i);
    query->Querystarttime->setText("2026-12-1");
    query->Queryendtime->setText("2026-12-10");
    query->QueryId->setText("A");
    query->QueryType->setEditText("其它类型");
    query->Querysitcom->setEditText("否");
    query->Querydvdvcd->setEditText("VCD");
    query->Querydirect->setText("张");
    query->Queryplayer->setText("周");
    // Clauses follow the criterion index, not the order criteria were set: region, chosen second
    // above, now sits seventh. A start day typed with a single digit comes out zero-padded between
    // # signs.
    EXPECT_EQ(query->buildSql(), (QStringList{"select * from TCdResource ",
                                              "where",
                                              "CdName like \"*英\"\"雄*\"",
                                              "and",
                                              "CountId like \"*A*\"",
                                              "and",
                                              "BuyDate >=#2026-12-01# and BuyDate <= #2026-12-10#",
                                              "and",
                                              "Types=\"其它类型\"",
                                              "and",
                                              "sitComYesOrNo=\"否\"",
                                              "and",
                                              "CdDvdOrVcd=\"VCD\"",
                                              "and",
                                              "CdRegion=\"香港\"",
                                              "and",
                                              "CdDirector like \"*张*\"",
                                              "and",
                                              "CdMainPlayer like \"*周*\"",
                                              "and",
                                              "0=0"}));
}

// Each case starts from the dialog, and confirming must hide it, replace the catalogue list with
// the matches, leave the dataset editable and relabel the list.
TEST_F(QueryDialogTest, ConfirmReopensTheCatalogueList) {
    struct Case {
        const char* label;
        std::function<void(TQueryFm*)> set;
        QStringList numbers;
    } cases[] = {
        {"no criterion", [](TQueryFm*) {}, {"A1", "B2", "C3"}},
        {"one character of the name",
         [](TQueryFm* q) {
             q->criteria()[0].custom->click();
             // This character occurs in A1's and B2's names but not in C3's.
             q->QueryName->setText("雄");
         },
         {"A1", "B2"}},
        {"name and series flag",
         [](TQueryFm* q) {
             q->criteria()[0].custom->click();
             // Both clauses must hold: the name matches A1 and B2, and the series flag then drops
             // B2.
             q->QueryName->setText("英雄");
             q->criteria()[4].custom->click();
             q->Querysitcom->setEditText("否");
         },
         {"A1"}},
        {"same-day range",
         [](TQueryFm* q) {
             // A range of a single day includes both ends, so the title bought on that day is
             // found.
             q->criteria()[2].custom->click();
             q->Querystarttime->setText("2026-12-05");
             q->Queryendtime->setText("2026-12-05");
         },
         {"B2"}},
        {"VCD finds vcd",
         [](TQueryFm* q) {
             q->criteria()[5].custom->click();
             // The case label names item 1 as VCD. C3's lower-case value still matches, and A1
             // matches through its addTitle value.
             q->Querydvdvcd->setCurrentIndex(1);
         },
         {"A1", "C3"}},
        {"director and region",
         [](TQueryFm* q) {
             // Director like and region equals must both hold, and only C3 was given both.
             q->criteria()[7].custom->click();
             q->Querydirect->setText("艺");
             q->criteria()[6].custom->click();
             q->Querycountry->setEditText("大陆");
         },
         {"C3"}},
        {"empty name matches every title", [](TQueryFm* q) { q->criteria()[0].custom->click(); }, {"A1", "B2", "C3"}},
    };
    // Shows a filtered list first, so that the label check proves the query replaced that filter's
    // label.
    fm->MenuSeries->trigger();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Reopening resets every criterion, so choices from an earlier case never carry over.
        open();
        c.set(query);
        query->BtnEnter->click();
        EXPECT_FALSE(query->isVisible());
        EXPECT_EQ(listed(), c.numbers);
        EXPECT_FALSE(fm->Q->isReadOnly());
        // The label no longer names the filter the query replaced.
        EXPECT_EQ(fm->DisplayLabel->text(), QStringLiteral("[条件查询结果]"));
    }
}

// A refused range shows the notice, keeps the dialog open and leaves the non-series list shown
// before (A1, C3) active and unchanged.
TEST_F(QueryDialogTest, ARangeWithAMissingOrBadDateIsRefused) {
    const QString notice = QStringLiteral("请输入正确的购买时间范围,日期的格式为yyyy-MM-dd,例如2004-05-01.");
    struct Case {
        const char* start;
        const char* end;
    } cases[] = {{"", "2026-12-10"}, {"2026-12-01", ""}, {"2026-13-01", "2026-12-10"}, {"昨天", "2026-12-10"}};
    fm->MenuSingles->trigger();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        open();
        choose(2);
        query->Querystarttime->setText(QString::fromUtf8(c.start));
        query->Queryendtime->setText(QString::fromUtf8(c.end));
        // The expectation must be registered before the click, because the notice is raised during
        // the click.
        messages->expect(mkNotice, notice);
        query->BtnEnter->click();
        EXPECT_TRUE(query->isVisible());
        EXPECT_TRUE(fm->Q->isActive());
        EXPECT_EQ(listed(), (QStringList{"A1", "C3"}));
    }
}

// Return in a line edit only moves focus onward and runs no query; Return on a focused button
// clicks it.
TEST_F(QueryDialogTest, EnterClicksAFocusedButtonAndOtherwiseMovesOn) {
    QApplication::setActiveWindow(query);
    choose(0);
    query->QueryName->setFocus();
    // Headless platforms may not give focus at all, and then the key test means nothing.
    if (QApplication::focusWidget() != query->QueryName) GTEST_SKIP() << "no focus on this platform";
    query->QueryName->setText("十面");
    QTest::keyClick(query->QueryName, Qt::Key_Return);
    EXPECT_TRUE(query->isVisible());
    EXPECT_NE(QApplication::focusWidget(), query->QueryName);
    query->BtnEnter->setFocus();
    QTest::keyClick(query->BtnEnter, Qt::Key_Return);
    EXPECT_FALSE(query->isVisible());
    // Only C3's name contains the typed text.
    EXPECT_EQ(listed(), (QStringList{"C3"}));
}

}  // namespace
