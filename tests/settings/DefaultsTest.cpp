// Default deposit, time limit with its reminder switch, and billing cycle.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <memory>
#include <vector>

#include "settings/SettingsValues.h"
#include "settings/TCycleFm.h"
#include "settings/TMortagageFm.h"
#include "settings/TSetCycleFm.h"
#include "settings/TSetMortagageFm.h"
#include "settings/TSetTimelimitedFm.h"
#include "settings/TTimelimitFm.h"
#include "support/Fixture.h"
#include "ui/DataGrid.h"

using db::Money;
using testing_support::AppTest;

namespace {

class DefaultsTest : public AppTest {
protected:
    // The text shown in the first cell of a settings grid.
    static QString firstCell(ui::DataGrid* grid) {
        return grid->model()->data(grid->model()->index(0, 0), Qt::DisplayRole).toString();
    }
    // Each "设置" dialog types `typed` and presses "确定"; `shown` is the text it opened with.
    void SetUp() override {
        AppTest::SetUp();
        dialogs->on(QStringLiteral("TSetMortagageFm"), [this](QDialog* d) {
            auto* fm = static_cast<TSetMortagageFm*>(d);
            act(fm->CaleMortagage, fm->BtnEnter);
        });
        dialogs->on(QStringLiteral("TSetTimelimitedFm"), [this](QDialog* d) {
            auto* fm = static_cast<TSetTimelimitedFm*>(d);
            act(fm->SetTimelimited, fm->BtnOk);
        });
        dialogs->on(QStringLiteral("TSetCycleFm"), [this](QDialog* d) {
            auto* fm = static_cast<TSetCycleFm*>(d);
            act(fm->SetCycle, fm->BtnEnter);
        });
    }
    // Records what the box showed on opening before typing over it, then confirms.
    void act(QLineEdit* box, QPushButton* ok) {
        shown = box->text();
        box->setText(typed);
        ok->click();
    }
    // Returns the text the dialog opened with, so tests can check which value the dialog read.
    QString press(QPushButton* set, const QString& text) {
        typed = text;
        set->click();
        return shown;
    }
    QString setDeposit(TMortagageFm& view, const QString& text) { return press(view.MortagageSet, text); }
    QString setTimelimit(TTimelimitFm& view, const QString& text) { return press(view.TimeSet, text); }
    QString setCycle(TCycleFm& view, const QString& text) { return press(view.CycleSet, text); }

    QString typed;
    QString shown;
};

TEST_F(DefaultsTest, DepositIsSavedAsTypedAndShownInTheGrid) {
    TMortagageFm view;
    // 10 is the deposit the fixture starts with.
    EXPECT_EQ(firstCell(view.dxDBGrid8), QStringLiteral("10"));
    struct Case {
        const char* typed;
        const char* stored;
    };
    // Each value is stored and shown exactly as typed, including four decimals in 7.1234 and zero
    // itself.
    for (const Case& c : {Case{"20", "20"}, Case{"2.5", "2.5"}, Case{"0", "0"}, Case{"7.1234", "7.1234"}}) {
        setDeposit(view, QString::fromUtf8(c.typed));
        EXPECT_EQ(scalarMoney(QStringLiteral("select * from TbMortagage")).toString(), QString::fromUtf8(c.stored));
        EXPECT_EQ(firstCell(view.dxDBGrid8), QString::fromUtf8(c.stored)) << c.typed;
    }
    // Every save rewrites the single row, and none adds a row.
    EXPECT_EQ(count(QStringLiteral("TbMortagage")), 1);
}

TEST_F(DefaultsTest, NewRentalSheetDepositIsReadFromTheTable) {
    TMortagageFm view;
    // defaultDeposit reads the table on each call, so it follows a save at once; when the table is
    // emptied it gives an empty Money.
    EXPECT_EQ(settings::defaultDeposit(), Money::fromInt(10));
    setDeposit(view, QStringLiteral("20"));
    EXPECT_EQ(settings::defaultDeposit(), Money::fromInt(20));
    exec(QStringLiteral("delete * from TbMortagage"));
    EXPECT_EQ(settings::defaultDeposit(), Money());
}

TEST_F(DefaultsTest, DepositDialogReadsTheTableAfreshWhileTheViewKeepsWhatItRead) {
    TMortagageFm view;
    // The row is changed behind the view's back: the grid keeps the 10 it read, while the dialog
    // reads 35 afresh when it opens.
    exec(QStringLiteral("update TbMortagage set MortagageSum=35"));
    EXPECT_EQ(firstCell(view.dxDBGrid8), QStringLiteral("10"));
    EXPECT_EQ(setDeposit(view, QStringLiteral("35")), QStringLiteral("35"));
}

// Every text a box cannot store is refused with a notice naming the box; the stored value stays as it was.
TEST_F(DefaultsTest, TextsThatCannotBeStoredAreRefusedNamingTheBox) {
    TMortagageFm deposit;
    TTimelimitFm limit;
    TCycleFm cycle;
    enum Setting { Deposit, Limit, Cycle };
    struct Case {
        Setting setting;
        const char* typed;
        const char* notice;
    };
    // A refusal has three wordings: for an empty box, for a negative value, and for a text that is
    // no amount or no whole number of days; 2.5 and 3天 fail as days, and so does a digits-only
    // text this long.
    const std::vector<Case> cases = {
        {Deposit, "abc", "对不起,“设置默认押金”中输入的“abc”不是有效的金额,请重新输入!"},
        {Deposit, "", "对不起,请输入“设置默认押金”!"},
        {Deposit, "-10", "对不起,“设置默认押金”不能为负数,请重新输入!"},
        {Deposit, ".", "对不起,“设置默认押金”中输入的“.”不是有效的金额,请重新输入!"},
        {Limit, "abc", "对不起,“设置默认时间限制”中输入的“abc”不是有效的天数,请重新输入!"},
        {Limit, "3天", "对不起,“设置默认时间限制”中输入的“3天”不是有效的天数,请重新输入!"},
        {Limit, "2.5", "对不起,“设置默认时间限制”中输入的“2.5”不是有效的天数,请重新输入!"},
        {Limit, "-5", "对不起,“设置默认时间限制”不能为负数,请重新输入!"},
        {Limit, "99999999999", "对不起,“设置默认时间限制”中输入的“99999999999”不是有效的天数,请重新输入!"},
        {Cycle, "", "对不起,请输入“设置默认计费周期”!"},
        {Cycle, "-1", "对不起,“设置默认计费周期”不能为负数,请重新输入!"},
    };
    for (const Case& c : cases) {
        // The expected notice is queued, and the last shown message is compared as well, so each
        // case is tied to its own text.
        messages->expect(mkNotice, QString::fromUtf8(c.notice));
        const QString typedText = QString::fromUtf8(c.typed);
        if (c.setting == Deposit) setDeposit(deposit, typedText);
        if (c.setting == Limit) setTimelimit(limit, typedText);
        if (c.setting == Cycle) setCycle(cycle, typedText);
        EXPECT_EQ(messages->shown().back().text, QString::fromUtf8(c.notice)) << c.typed;
    }
    // After every refusal the stored values are still the fixture's 10, 7 and 1, each in a single
    // row.
    EXPECT_EQ(scalarMoney(QStringLiteral("select * from TbMortagage")), Money::fromInt(10));
    EXPECT_EQ(scalarInt(QStringLiteral("select * from Timelimited")), 7);
    EXPECT_EQ(scalarInt(QStringLiteral("select * from CdCycle")), 1);
    EXPECT_EQ(count(QStringLiteral("TbMortagage")), 1);
    EXPECT_EQ(count(QStringLiteral("CdCycle")), 1);
}

// A value typed straight into a grid passes the same refusal as the dialog's box, before anything is written; the
// row stays pending, and a corrected value is then saved.
TEST_F(DefaultsTest, NegativeValuesTypedIntoTheGridsAreRefusedNamingTheDialogsBox) {
    TMortagageFm deposit;
    TTimelimitFm limit;
    TCycleFm cycle;
    struct Case {
        ui::DataGrid* grid;
        const char* table;
        const char* negative;
        const char* notice;
        const char* corrected;
    };
    const Case cases[] = {
        {deposit.dxDBGrid8, "TbMortagage", "-0.5", "对不起,“设置默认押金”不能为负数,请重新输入!", "12.5"},
        {limit.dxDBGrid10, "Timelimited", "-3", "对不起,“设置默认时间限制”不能为负数,请重新输入!", "0"},
        {cycle.dxDBGrid9, "CdCycle", "-1", "对不起,“设置默认计费周期”不能为负数,请重新输入!", "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        const QString select = QStringLiteral("select * from ") + QString::fromUtf8(c.table);
        const QString before = scalarText(select);
        ui::GridModel* model = c.grid->model();
        // The grid has the focus so that Return posts the edited row.
        c.grid->view()->setFocus();
        ASSERT_TRUE(model->setData(model->index(0, 0), QString::fromUtf8(c.negative), Qt::EditRole));
        messages->expect(mkNotice, QString::fromUtf8(c.notice));
        // Return posts the row, and the check refuses it before anything is written.
        QTest::keyClick(c.grid->view(), Qt::Key_Return);
        // &c - cases is this case's index, so the shown count grows by exactly one per case, and
        // the corrected values add no notice.
        EXPECT_EQ(messages->shown().size(), size_t(&c - cases + 1));
        EXPECT_EQ(scalarText(select), before);
        // The refused row stays in edit mode, so the correction below is made on the same pending
        // row.
        EXPECT_TRUE(c.grid->query()->isEditing());
        ASSERT_TRUE(model->setData(model->index(0, 0), QString::fromUtf8(c.corrected), Qt::EditRole));
        QTest::keyClick(c.grid->view(), Qt::Key_Return);
        EXPECT_FALSE(c.grid->query()->isEditing());
        // The corrected value, including 0 for the time limit, is saved to the single row.
        EXPECT_EQ(scalarText(select), QString::fromUtf8(c.corrected));
        EXPECT_EQ(count(QString::fromUtf8(c.table)), 1);
    }
}

TEST_F(DefaultsTest, TheBoxesTakeOnlyTheCharactersOfANumber) {
    TSetTimelimitedFm limit;
    TSetMortagageFm deposit;
    limit.SetTimelimited->clear();
    QTest::keyClicks(limit.SetTimelimited, QStringLiteral("1x2.5"));
    // Only the digits are taken: the letter and the point are dropped, so 1x2.5 becomes 125.
    EXPECT_EQ(limit.SetTimelimited->text(), QStringLiteral("125"));
    deposit.CaleMortagage->clear();
    QTest::keyClicks(deposit.CaleMortagage, QStringLiteral("12.34567"));
    // The deposit box keeps at most four decimals, so the final 7 of 12.34567 is not taken.
    EXPECT_EQ(deposit.CaleMortagage->text(), QStringLiteral("12.3456"));
}

TEST_F(DefaultsTest, RefusalKeepsTheDialogOpenWithTheFocusOnTheBoxAndTheNextOkSaves) {
    TCycleFm view;
    TSetCycleFm dialog;
    messages->expect(mkNotice, QStringLiteral("对不起,“设置默认计费周期”中输入的“x”不是有效的天数,请重新输入!"));
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    // The focus starts on the button, so the check below shows that the refusal moved it to the
    // box.
    dialog.BtnEnter->setFocus();
    dialog.SetCycle->setText(QStringLiteral("x"));
    dialog.BtnEnter->click();
    // The refusal leaves the dialog open and the stored cycle at 1.
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.SetCycle->hasFocus());
    EXPECT_EQ(scalarInt(QStringLiteral("select * from CdCycle")), 1);
    dialog.SetCycle->setText(QStringLiteral("3"));
    dialog.BtnEnter->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(scalarInt(QStringLiteral("select * from CdCycle")), 3);
}

TEST_F(DefaultsTest, TimeLimitAndCycleTakeZero) {
    TTimelimitFm limit;
    TCycleFm cycle;
    // The returned 7 and 1 are the old values the dialogs opened with, and zero is accepted for
    // both settings.
    EXPECT_EQ(setTimelimit(limit, QStringLiteral("0")), QStringLiteral("7"));
    EXPECT_EQ(scalarInt(QStringLiteral("select * from Timelimited")), 0);
    EXPECT_EQ(firstCell(limit.dxDBGrid10), QStringLiteral("0"));
    EXPECT_EQ(setCycle(cycle, QStringLiteral("0")), QStringLiteral("1"));
    EXPECT_EQ(scalarInt(QStringLiteral("select * from CdCycle")), 0);
}

TEST_F(DefaultsTest, SentenceKeepsTheLimitItReadAtCreation) {
    TTimelimitFm view;
    // Label2 is read once, when the view is built; a save changes the grid but not this text, and
    // only a new view shows 3.
    EXPECT_EQ(view.Label2->text(), QStringLiteral("7"));
    setTimelimit(view, QStringLiteral("3"));
    EXPECT_EQ(firstCell(view.dxDBGrid10), QStringLiteral("3"));
    EXPECT_EQ(view.Label2->text(), QStringLiteral("7"));
    TTimelimitFm nextRun;
    EXPECT_EQ(nextRun.Label2->text(), QStringLiteral("3"));
}

TEST_F(DefaultsTest, ReminderSwitchIsStoredAtOnce) {
    TTimelimitFm view;
    EXPECT_TRUE(view.AwokeCheckBox->isChecked());
    // Each click stores 否 or 是 at once without a dialog, and a new view reads a stored 否 as
    // unchecked.
    view.AwokeCheckBox->click();
    EXPECT_EQ(scalarText(QStringLiteral("select Awoke from TbAwoke")), QStringLiteral("否"));
    view.AwokeCheckBox->click();
    EXPECT_EQ(scalarText(QStringLiteral("select Awoke from TbAwoke")), QStringLiteral("是"));
    exec(QStringLiteral("update TbAwoke set Awoke=\"否\""));
    TTimelimitFm off;
    EXPECT_FALSE(off.AwokeCheckBox->isChecked());
    EXPECT_EQ(count(QStringLiteral("TbAwoke")), 1);
}

TEST_F(DefaultsTest, EmptiedTablesReadAsZeroAndGetTheirRowBack) {
    exec(QStringLiteral("delete * from CdCycle"));
    exec(QStringLiteral("delete * from Timelimited"));
    exec(QStringLiteral("delete * from TbMortagage"));
    exec(QStringLiteral("delete * from TbAwoke"));
    TCycleFm cycle;
    TTimelimitFm limit;
    TMortagageFm deposit;
    // Empty tables read as 0 and as unchecked.
    EXPECT_EQ(limit.Label2->text(), QStringLiteral("0"));
    EXPECT_FALSE(limit.AwokeCheckBox->isChecked());
    // Each dialog opens on 0, and saving puts a row back, so every table ends with exactly one
    // row.
    EXPECT_EQ(setCycle(cycle, QStringLiteral("2")), QStringLiteral("0"));
    EXPECT_EQ(setTimelimit(limit, QStringLiteral("5")), QStringLiteral("0"));
    EXPECT_EQ(setDeposit(deposit, QStringLiteral("15")), QStringLiteral("0"));
    limit.AwokeCheckBox->click();
    EXPECT_EQ(scalarInt(QStringLiteral("select * from CdCycle")), 2);
    EXPECT_EQ(scalarInt(QStringLiteral("select * from Timelimited")), 5);
    EXPECT_EQ(scalarMoney(QStringLiteral("select * from TbMortagage")), Money::fromInt(15));
    EXPECT_EQ(scalarText(QStringLiteral("select Awoke from TbAwoke")), QStringLiteral("是"));
    for (const char* table : {"CdCycle", "Timelimited", "TbMortagage", "TbAwoke"})
        EXPECT_EQ(count(QString::fromUtf8(table)), 1) << table;
    EXPECT_EQ(firstCell(cycle.dxDBGrid9), QStringLiteral("2"));
}

TEST_F(DefaultsTest, CycleRowDeletedInTheGridAfterTheQuestion) {
    TCycleFm view;
    view.dxDBGrid9->view()->setFocus();
    // Both answers are queued in order: the first Ctrl+Delete is declined and the second is
    // confirmed.
    messages->expect(mkConfirm, QStringLiteral("Delete record?"), false);
    messages->expect(mkConfirm, QStringLiteral("Delete record?"), true);
    QTest::keyClick(view.dxDBGrid9->view(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(count(QStringLiteral("CdCycle")), 1);
    QTest::keyClick(view.dxDBGrid9->view(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(count(QStringLiteral("CdCycle")), 0);
    // The cycle dialog opens on 0 for the emptied table, and saving gives the table its row back.
    EXPECT_EQ(setCycle(view, QStringLiteral("1")), QStringLiteral("0"));
    EXPECT_EQ(count(QStringLiteral("CdCycle")), 1);
}

TEST_F(DefaultsTest, CancelSavesNothing) {
    TSetMortagageFm dialog;
    dialog.show();
    dialog.CaleMortagage->setText(QStringLiteral("99"));
    // Cancel hides the dialog, and the deposit stays at 10.
    dialog.BtnCancel->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(scalarMoney(QStringLiteral("select * from TbMortagage")), Money::fromInt(10));
}

}  // namespace
