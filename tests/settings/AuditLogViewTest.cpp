// The audit trail's view: reached by the super user from the menu, filtered, and exported as every list.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include "app/TProjectMainFm.h"
#include "common/FileDialog.h"
#include "common/MyMessageBox.h"
#include "common/Session.h"
#include "db/JetDialect.h"
#include "settings/TAuditLogFm.h"
#include "support/Fixture.h"
#include "ui/DataGrid.h"
#include "ui/DockArea.h"
#include "ui/GridModel.h"

using testing_support::AppTest;

namespace {

class AuditLogViewTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // Three days of entries by two operators; the last is on the last moment of today.
        const char* const rows[][4] = {
            {"2026-12-01 09:00:00", "小王", "删除出租项目", "出租单3"},
            {"2026-12-09 10:00:00", "小李", "修改默认设置", "默认押金:10元改为20元"},
            {"2026-12-09 18:30:00", "小王", "删除出租单", "出租单5"},
            {"2026-12-10 23:59:59", "超级用户", "备份", "备份到“x”"},
        };
        // Each row goes in through jet::quoted with its own OccurTime, so the date filter and the
        // newest-first order can be checked against known times.
        for (const auto& r : rows)
            exec(QStringLiteral("insert into TAuditLog (OccurTime, Operator, Kind, Detail) values (%1, %2, %3, %4)")
                     .arg(jet::quoted(QString::fromUtf8(r[0])), jet::quoted(QString::fromUtf8(r[1])),
                          jet::quoted(QString::fromUtf8(r[2])), jet::quoted(QString::fromUtf8(r[3]))));
    }
    void TearDown() override {
        // Clears the file name that the export test hands to the dialog seam, so no later dialog
        // is answered with it.
        file_dialog_seam::setNextFileName(QString());
        AppTest::TearDown();
    }
    TAuditLogFm* openLog() {
        // Opens the log the way a user does, through the menu; the cast yields nullptr when the
        // menu left another panel current.
        mainWindow->MenuAuditLog->trigger();
        return dynamic_cast<TAuditLogFm*>(mainWindow->PanelMain->current());
    }
    QStringList details(TAuditLogFm* fm) {
        QStringList shown;
        // Walks fm->Q from first() to eof(), so the list keeps the order the view shows.
        for (fm->Q->first(); !fm->Q->eof(); fm->Q->next()) shown << fm->Q->field(QStringLiteral("Detail")).asString();
        return shown;
    }
};

TEST_F(AuditLogViewTest, OnlyTheSuperUserMayOpenIt) {
    // Levels 1 and 2 are both refused; the fixture is torn down and set up again after each, so
    // the next login starts fresh.
    for (int level : {1, 2}) {
        SCOPED_TRACE(level);
        loginAs(QStringLiteral("小王"), level);
        startViews();
        QWidget* before = mainWindow->PanelMain->current();
        // The notice is queued before the trigger, and verifyDone below fails if it was never
        // shown.
        messages->expect(mkNotice, QString::fromUtf8(kSuperUserOnlyText));
        mainWindow->MenuAuditLog->trigger();
        EXPECT_EQ(mainWindow->PanelMain->current(), before);
        EXPECT_EQ(mainWindow->PanelMain->findChild<TAuditLogFm*>(), nullptr);
        messages->verifyDone();
        TearDown();
        SetUp();
    }
    startViews();  // the fixture's super user
    TAuditLogFm* fm = openLog();
    ASSERT_NE(fm, nullptr);
    EXPECT_EQ(mainWindow->MenuAuditLog->text(), QStringLiteral("操作日志"));
    EXPECT_EQ(fm->windowTitle(), QStringLiteral("操作日志"));
    EXPECT_EQ(mainWindow->LabTitle->text(), QStringLiteral("操作日志"));
    // The last thirty days, newest first; nothing in it can be edited.
    EXPECT_EQ(details(fm), (QStringList{QStringLiteral("备份到“x”"), QStringLiteral("出租单5"),
                                        QStringLiteral("默认押金:10元改为20元"), QStringLiteral("出租单3")}));
    ui::GridModel* model = fm->GridMain->model();
    // Only the first cell is checked; its flags must lack ItemIsEditable.
    EXPECT_FALSE(model->flags(model->index(0, 0)) & Qt::ItemIsEditable);
}

TEST_F(AuditLogViewTest, FiltersByPeriodOperatorAndKind) {
    startViews();
    TAuditLogFm* fm = openLog();
    ASSERT_NE(fm, nullptr);
    EXPECT_EQ(fm->OperatorBox->count(), 4);  // 全部 and the three operators in the trail
    // Index 0 stands for all kinds, as the cases below use it, and the other four are the distinct
    // kinds in the trail.
    EXPECT_EQ(fm->KindBox->count(), 5);
    struct Case {
        const char* name;
        QDate from, to;
        const char* operatorName;  // "" for all
        const char* kind;
        QStringList details;
    };
    // Operator and kind are combined: 小李 has only a 修改默认设置 entry, so asking for 小李 with 删除出租单
    // shows nothing, even though that kind exists.
    const Case cases[] = {
        {"one day, its last second included",
         {2026, 12, 9},
         {2026, 12, 9},
         "",
         "",
         {QStringLiteral("出租单5"), QStringLiteral("默认押金:10元改为20元")}},
        {"today", {2026, 12, 10}, {2026, 12, 10}, "", "", {QStringLiteral("备份到“x”")}},
        {"one operator",
         {2026, 12, 1},
         {2026, 12, 10},
         "小王",
         "",
         {QStringLiteral("出租单5"), QStringLiteral("出租单3")}},
        {"one kind", {2026, 12, 1}, {2026, 12, 10}, "", "删除出租项目", {QStringLiteral("出租单3")}},
        {"operator and kind", {2026, 12, 1}, {2026, 12, 10}, "小李", "删除出租单", {}},
        {"a period without entries", {2026, 11, 1}, {2026, 11, 30}, "", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fm->DateFrom->setDate(c.from);
        fm->DateTo->setDate(c.to);
        const QString who = QString::fromUtf8(c.operatorName), kind = QString::fromUtf8(c.kind);
        // Index 0 means all; otherwise findText picks the named operator or kind.
        fm->OperatorBox->setCurrentIndex(who.isEmpty() ? 0 : fm->OperatorBox->findText(who));
        fm->KindBox->setCurrentIndex(kind.isEmpty() ? 0 : fm->KindBox->findText(kind));
        // The dates and boxes take effect only when the query runs.
        fm->BtnQuery->click();
        EXPECT_EQ(details(fm), c.details);
    }
    // The last case left both boxes at index 0 and a period without entries, so the one row shown
    // afterwards proves the menu both moved the period to today and re-ran the query.
    fm->MenuToday->trigger();
    EXPECT_EQ(fm->DateFrom->date(), QDate(2026, 12, 10));
    EXPECT_EQ(details(fm), QStringList{QStringLiteral("备份到“x”")});
}

TEST_F(AuditLogViewTest, ExportsTheListAsShown) {
    startViews();
    TAuditLogFm* fm = openLog();
    ASSERT_NE(fm, nullptr);
    fm->OperatorBox->setCurrentIndex(fm->OperatorBox->findText(QStringLiteral("小王")));
    fm->BtnQuery->click();
    QTemporaryDir out;
    const QString path = out.filePath(QStringLiteral("log.csv"));
    // The seam answers the save dialog with this path instead of asking.
    file_dialog_seam::setNextFileName(path);
    // 小王 has two rows, so the notice counts 2, and the path appears with native separators.
    messages->expect(mkNotice, QStringLiteral("已将2条记录导出到文件 ") + QDir::toNativeSeparators(path));
    fm->exportList();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("时间,经手人,操作类别,内容")));
    EXPECT_TRUE(text.contains(QStringLiteral("2026-12-09 18:30:00,小王,删除出租单,出租单5")));
    // 小李's row is absent because the export follows the filtered list, not the whole trail.
    EXPECT_FALSE(text.contains(QStringLiteral("小李")));
}

}  // namespace
