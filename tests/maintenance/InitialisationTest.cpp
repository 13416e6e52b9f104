// Clearing groups of data for a fresh start, as rules on a database and through the dialog.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include "MaintenanceSupport.h"
#include "app/TProjectMainFm.h"
#include "app/Views.h"
#include "common/Session.h"
#include "db/Connection.h"
#include "db/Errors.h"
#include "inventory/TCdResourceFm.h"
#include "members/TCdMemberFm.h"
#include "rental/TCdRentBackFm.h"
#include "settings/Initialisation.h"
#include "settings/TSystemInitialFm.h"
#include "support/Fixture.h"

using maintenance_test::dumpTables;
using maintenance_test::fillShop;
using settings::Initialisation;
using settings::InitialisationGroups;
using testing_support::AppTest;

namespace {

// Every test here starts from the fixture's database with fillShop's rows added on top, so each
// count below is measured against that same small shop.
class InitialisationTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        fillShop();
    }
    // Counts a table's rows; the optional where clause is raw SQL appended to the select, and an
    // empty clause counts the whole table.
    qint64 rows(const char* table, const char* where = "") {
        return count(QString::fromUtf8(table), QString::fromUtf8(where));
    }
    // Stock counts that differ from the count bought, titles and volumes together.
    qint64 stockOff() {
        // With fillShop's data this is 3. Title A001 has 1 in stock of 3 bought and S001 has 2 of
        // 2, which adds 1. Both S001 volumes sit below their count of 2, which adds 2, giving 1 +
        // 2.
        return rows("TCdResource", "where stock<>BuySeriesCount") + rows("Sitcom", "where Stock<>BuySeriesCount");
    }
};

TEST_F(InitialisationTest, EachGroupClearsItsOwnTablesAndNoOther) {
    // The state after a run: a row count per table, the stockOff value, and the cycle and deposit
    // settings read back as text.
    struct Expect {
        qint64 titles, volumes, sheets, items, sales, members, schemes, renewals, persons, rights, types, charges;
        qint64 stockOff;
        const char* cycle;
        const char* deposit;
    };
    // The shop as fillShop leaves it. There are two of each record kind except one member, one
    // scheme and one renewal. Persons, rights, types and charges each hold their fixed row plus
    // one added row.
    const Expect untouched{2, 2, 2, 2, 2, 1, 1, 1, 2, 2, 2, 2, 3, "3", "20"};
    struct Case {
        const char* name;
        InitialisationGroups groups;
        Expect after;
        // What run should return; it is true only in the cases that clear rental records, and the
        // titles case counts because it pulls rentals along.
        bool rentalsCleared;
    };
    // Builds a selection with only the flag named by the pointer-to-member set, so each case
    // differs from the default in exactly one group.
    auto only = [](bool InitialisationGroups::*group) {
        InitialisationGroups g;
        g.*group = true;
        return g;
    };
    // Against untouched: titles also empties rentals and sales. Clearing rentals or sales alone
    // brings stockOff to 0 and keeps the titles. Members leaves renewals in place. Settings cuts
    // the four lookup tables to their fixed row and resets cycle and deposit to 1 and 10.
    const Case cases[] = {
        {"nothing", {}, untouched, false},
        {"titles", only(&InitialisationGroups::resources), {0, 0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 2, 0, "3", "20"}, true},
        {"rentals", only(&InitialisationGroups::rentals), {2, 2, 0, 0, 2, 1, 1, 1, 2, 2, 2, 2, 0, "3", "20"}, true},
        {"sales", only(&InitialisationGroups::sales), {2, 2, 2, 2, 0, 1, 1, 1, 2, 2, 2, 2, 0, "3", "20"}, false},
        {"members", only(&InitialisationGroups::members), {2, 2, 2, 2, 2, 0, 0, 1, 2, 2, 2, 2, 3, "3", "20"}, false},
        {"settings", only(&InitialisationGroups::settings), {2, 2, 2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 3, "1", "10"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("delete * from TCdResource"));  // each case starts from the same shop
        for (const char* t : {"Sitcom", "CdSalesDiscard", "TRentOperation", "TRentList", "TMemberSystem",
                              "TMemberResource", "TMemberKeepOnToll"})
            exec(QStringLiteral("delete * from ") + QString::fromLatin1(t));
        // The fixed rows are kept while everything fillShop added is removed, so the refill gives
        // each lookup table the same two rows in every case.
        exec(QStringLiteral("delete * from TPerson where PersonName<>\"超级用户\""));
        exec(QStringLiteral("delete * from TAuthority where UserName<>\"超级用户\""));
        exec(QStringLiteral("delete * from TCdType where CdTypes<>\"其它类型\""));
        exec(QStringLiteral("delete * from TChargeStandard where ChargeName<>\"默认标准\""));
        // Besides the rows, fillShop puts the deposit and cycle back to 20 and 3, undoing the
        // settings case for the cases that follow.
        fillShop();

        // A new Initialisation on the shared connection for each case, so only the database
        // carries over between runs.
        EXPECT_EQ(Initialisation(db::Connection::shared()).run(c.groups), c.rentalsCleared);
        const Expect& e = c.after;
        EXPECT_EQ(rows("TCdResource"), e.titles);
        EXPECT_EQ(rows("Sitcom"), e.volumes);
        EXPECT_EQ(rows("TRentOperation"), e.sheets);
        EXPECT_EQ(rows("TRentList"), e.items);
        EXPECT_EQ(rows("CdSalesDiscard"), e.sales);
        EXPECT_EQ(rows("TMemberResource"), e.members);
        EXPECT_EQ(rows("TMemberSystem"), e.schemes);
        EXPECT_EQ(rows("TMemberKeepOnToll"), e.renewals);
        EXPECT_EQ(rows("TPerson"), e.persons);
        EXPECT_EQ(rows("TAuthority"), e.rights);
        EXPECT_EQ(rows("TCdType"), e.types);
        EXPECT_EQ(rows("TChargeStandard"), e.charges);
        EXPECT_EQ(stockOff(), e.stockOff);
        EXPECT_EQ(scalarText(QStringLiteral("select Cycle from CdCycle")), QString::fromUtf8(e.cycle));
        EXPECT_EQ(scalarText(QStringLiteral("select MortagageSum from TbMortagage")), QString::fromUtf8(e.deposit));
        // The fixed rows and the settings the groups do not name always stay.
        EXPECT_EQ(rows("TPerson", "where PersonName=\"超级用户\""), 1);
        EXPECT_EQ(rows("TAuthority", "where UserName=\"超级用户\""), 1);
        EXPECT_EQ(rows("TCdType", "where CdTypes=\"其它类型\""), 1);
        EXPECT_EQ(rows("TChargeStandard", "where ChargeName=\"默认标准\""), 1);
        // Timelimited and TbAwoke keep their single row even when the settings group runs.
        EXPECT_EQ(rows("Timelimited"), 1);
        EXPECT_EQ(rows("TbAwoke"), 1);
    }
}

TEST_F(InitialisationTest, TitlesTakeTheirRentalAndSaleRecordsAlong) {
    InitialisationGroups titles;
    titles.resources = true;
    // withDependencies widens a selection: titles bring in rentals and sales, and no unrelated
    // group is switched on.
    const InitialisationGroups all = Initialisation::withDependencies(titles);
    EXPECT_TRUE(all.rentals);
    EXPECT_TRUE(all.sales);
    EXPECT_FALSE(all.members);
    EXPECT_FALSE(all.settings);
}

TEST_F(InitialisationTest, AFailingStatementLeavesEveryGroupAsItWas) {
    // A snapshot of every system table and its id counters, taken before the refused run.
    const QStringList before = dumpTables();
    // The settings group runs last but one; its failure must take back the groups before it.
    db::Connection::shared().execEngine(QStringLiteral(
        "CREATE TEMP TRIGGER refuse BEFORE DELETE ON TChargeStandard BEGIN SELECT RAISE(ABORT,'injected'); END"));
    // With titles, members and settings chosen, titles, rentals, sales and members are already
    // cleared when the settings step reaches the refusing trigger.
    InitialisationGroups everything;
    everything.resources = everything.members = everything.settings = true;
    // The trigger's abort comes out of run as db::Error, and the equal snapshot afterwards shows
    // that the earlier deletions were rolled back with it.
    EXPECT_THROW(Initialisation(db::Connection::shared()).run(everything), db::Error);
    // The TEMP trigger exists only on this connection; dropping it before the comparison keeps
    // later statements on that connection from being refused.
    db::Connection::shared().execEngine(QStringLiteral("DROP TRIGGER refuse"));
    EXPECT_EQ(dumpTables(), before);
}

TEST_F(InitialisationTest, TheJournalAndTrailGoOnlyWithTheirGroupAndTheInitialisationIsAlwaysRecorded) {
    struct Case {
        const char* name;
        InitialisationGroups groups;
        qint64 journalLeft;
        qint64 earlierEntriesLeft;
        const char* detail;
    };
    InitialisationGroups journalOnly;
    journalOnly.journal = true;
    InitialisationGroups titlesAndJournal;
    titlesAndJournal.resources = titlesAndJournal.journal = true;
    InitialisationGroups members;
    members.members = true;
    // The detail names the cleared groups with dependencies included, so titles plus journal lists
    // four items. With nothing chosen, an entry is still written saying nothing was selected.
    const Case cases[] = {
        {"nothing", {}, 1, 1, "未选择要删除的资料"},
        {"members", members, 1, 1, "删除:会员制度记录及会员资料记录"},
        {"journal", journalOnly, 0, 0, "删除:资金流水和操作日志"},
        {"titles and journal", titlesAndJournal, 0, 0,
         "删除:光盘资料记录,光盘出租记录,光盘销售报废记录,资金流水和操作日志"},
    };
    // Logs in under a named operator, so the entry's Operator column can be checked against it.
    loginAs(QStringLiteral("店长"), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from one journal row and one earlier trail entry, to see which of them
        // survive the run.
        exec(QStringLiteral("delete * from TMoneyJournal"));
        exec(QStringLiteral("delete * from TAuditLog"));
        exec(QStringLiteral("insert into TMoneyJournal (Operator, Kind, Amount) values (\"小王\", \"销售收入\", 5)"));
        exec(QStringLiteral("insert into TAuditLog (Operator, Kind, Detail) values (\"小王\", \"备份\", \"x\")"));
        Initialisation(db::Connection::shared()).run(c.groups);
        // The journal and the earlier trail entries go only when the journal group is chosen;
        // members alone leaves both.
        EXPECT_EQ(rows("TMoneyJournal"), c.journalLeft);
        EXPECT_EQ(rows("TAuditLog", "where Kind<>\"系统初始化\""), c.earlierEntriesLeft);
        // Its own entry comes after the clearing, so it is there in every case.
        EXPECT_EQ(rows("TAuditLog", "where Kind=\"系统初始化\""), 1);
        EXPECT_EQ(scalarText(QStringLiteral("select Detail from TAuditLog where Kind=\"系统初始化\"")),
                  QString::fromUtf8(c.detail));
        EXPECT_EQ(scalarText(QStringLiteral("select Operator from TAuditLog where Kind=\"系统初始化\"")),
                  QStringLiteral("店长"));
    }
}

TEST_F(InitialisationTest, AnEntryThatCannotBeWrittenTakesTheClearingBack) {
    const QStringList before = dumpTables();
    const qint64 entries = rows("TAuditLog");
    // Refusing every insert into the trail makes the initialisation's own entry fail after its
    // deletions have run.
    db::Connection::shared().execEngine(QStringLiteral(
        "CREATE TEMP TRIGGER refuse BEFORE INSERT ON TAuditLog BEGIN SELECT RAISE(ABORT,'injected'); END"));
    InitialisationGroups everything;
    everything.resources = everything.members = everything.settings = everything.journal = true;
    EXPECT_THROW(Initialisation(db::Connection::shared()).run(everything), db::Error);
    db::Connection::shared().execEngine(QStringLiteral("DROP TRIGGER refuse"));
    // The deletions come back too, which shows the entry is written in the same transaction as the
    // clearing.
    EXPECT_EQ(dumpTables(), before);
    // The trail keeps its count, with no partial entry left behind.
    EXPECT_EQ(rows("TAuditLog"), entries);
}

// The dialog over the rules, opened from the main window's menu.
class InitialisationDialogTest : public InitialisationTest {
protected:
    // Registers a handler that receives the TSystemInitialFm dialog when it opens, cast to its
    // type so the test can reach its controls.
    void choose(const std::function<void(TSystemInitialFm*)>& act) {
        dialogs->on(QStringLiteral("TSystemInitialFm"), [act](QDialog* d) { act(static_cast<TSystemInitialFm*>(d)); });
    }
};

TEST_F(InitialisationDialogTest, ShowsItsTextsAndTheTitleBoxLocksTheTwoThatDependOnIt) {
    bool looked = false;
    choose([&](TSystemInitialFm* fm) {
        looked = true;
        EXPECT_EQ(fm->windowTitle(), QStringLiteral("系统初始化"));
        EXPECT_EQ(fm->LabelWarning->text(), QStringLiteral("警告：系统初始化将删除所有光盘资料记录和出租记录！"));
        EXPECT_EQ(fm->LabelPrompt->text(), QStringLiteral("请选择你在系统初始化时要删除的资料:"));
        for (QCheckBox* b : {fm->ResourceCheck, fm->RentCheck, fm->MemberCheck, fm->SettingCheck, fm->SaleCheck})
            EXPECT_FALSE(b->isChecked()) << b->objectName().toStdString();
        // Ticking titles ticks and locks rentals and sales, since clearing titles takes their
        // records along.
        fm->ResourceCheck->click();
        EXPECT_TRUE(fm->RentCheck->isChecked() && fm->SaleCheck->isChecked());
        EXPECT_FALSE(fm->RentCheck->isEnabled() || fm->SaleCheck->isEnabled());
        // Unticking titles unlocks the two again but leaves them ticked.
        fm->ResourceCheck->click();
        EXPECT_TRUE(fm->RentCheck->isChecked() && fm->SaleCheck->isChecked());
        EXPECT_TRUE(fm->RentCheck->isEnabled() && fm->SaleCheck->isEnabled());
        // Cancel closes the dialog without running anything; the unchanged TRentList count below
        // confirms it.
        fm->Btncancle->click();
    });
    startViews();
    mainWindow->MenuInitial->trigger();
    EXPECT_TRUE(looked);
    EXPECT_EQ(rows("TRentList"), 2);
}

TEST_F(InitialisationDialogTest, CancellingTheQuestionDeletesNothingAndKeepsTheDialogOpen) {
    const QStringList before = dumpTables();
    bool stillOpen = false;
    choose([&](TSystemInitialFm* fm) {
        fm->ResourceCheck->click();
        fm->MemberCheck->click();
        fm->BtnOk->click();
        // The confirmation was answered no, yet the dialog is still showing, so the handler closes
        // it itself with cancel.
        stillOpen = fm->isVisible();
        fm->Btncancle->click();
    });
    messages->expect(mkConfirm, QStringLiteral("系统初始化将删除你所选择的资料,删除后只能从备份中恢复,是否继续?"),
                     false);
    startViews();
    mainWindow->MenuInitial->trigger();
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(dumpTables(), before);
}

TEST_F(InitialisationDialogTest, ClearingRentalsRefreshesTheListsAndZeroesTheDeskCounters) {
    startViews();
    AppViews& v = views();
    QLabel* counter = v.cdRentBack->RecordCount;
    // Preset to a nonzero text, so reading "0条" afterwards proves the counter was rewritten.
    counter->setText(QStringLiteral("2条"));
    // Both lists are loaded before the run, so their later counts show a refresh.
    v.cdRentBack->Q->reopen(QStringLiteral("select * from TRentOperation"));
    v.cdMember->Q2->reopen(QStringLiteral("select * from TMemberResource"));
    ASSERT_EQ(v.cdRentBack->Q->recordCount(), 2);
    choose([](TSystemInitialFm* fm) {
        fm->RentCheck->click();
        fm->MemberCheck->click();
        fm->BtnOk->click();
    });
    messages->expect(mkConfirm, QStringLiteral("系统初始化将删除你所选择的资料,删除后只能从备份中恢复,是否继续?"));
    mainWindow->MenuInitial->trigger();
    EXPECT_EQ(v.cdRentBack->Q->recordCount(), 0);
    // The list is reloaded with its own SQL rather than replaced by another query.
    EXPECT_EQ(v.cdRentBack->Q->sqlText(), QStringLiteral("select * from TRentOperation"));
    EXPECT_EQ(v.cdMember->Q2->recordCount(), 0);
    EXPECT_EQ(counter->text(), QStringLiteral("0条"));
    // Clearing rentals puts every stock count back to the count bought.
    EXPECT_EQ(stockOff(), 0);
}

TEST_F(InitialisationDialogTest, OnlyTheSuperUserMayRestoreOrInitialise) {
    startViews();
    const QStringList before = dumpTables();
    // Neither level below the super user gets through: each of the two menu items shows the
    // super-user-only notice instead of opening its dialog.
    for (int level : {kAdministrator, kOperator}) {
        SCOPED_TRACE(level);
        loginAs(QStringLiteral("李四"), level);
        for (QAction* item : {mainWindow->MenuInitial, mainWindow->MenuRestore}) {
            messages->expect(mkNotice, QString::fromUtf8(kSuperUserOnlyText));
            item->trigger();
        }
    }
    EXPECT_EQ(dialogs->opened(QStringLiteral("TSystemInitialFm")), 0);
    EXPECT_EQ(dialogs->opened(QStringLiteral("TBackupFm")), 0);
    EXPECT_EQ(dumpTables(), before);
    // Backing up stays open to every level.
    dialogs->on(QStringLiteral("TBackupFm"), [](QDialog* d) { d->reject(); });
    mainWindow->MenuBak->trigger();
    EXPECT_EQ(dialogs->opened(QStringLiteral("TBackupFm")), 1);
}

}  // namespace
