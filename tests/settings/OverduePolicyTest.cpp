// What the counter does with a member who has discs overdue: one of three choices, set on the settings hub.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>

#include "app/TProjectMainFm.h"
#include "app/Views.h"
#include "db/Errors.h"
#include "settings/Defaults.h"
#include "settings/TSetOverduePolicyFm.h"
#include "settings/TcdsetFm.h"
#include "support/Fixture.h"

using testing_support::AppTest;

namespace {

class OverduePolicyTest : public AppTest {
protected:
    // Counts the audit-trail rows of the kind written when a default setting changes, so each case
    // can check whether a set call left an entry.
    qint64 changes() { return count("TAuditLog", "where Kind=\"修改默认设置\""); }
};

TEST_F(OverduePolicyTest, ThePolicyIsOneOfThreeChoicesAndAChangeIsInTheTrail) {
    settings::Defaults defaults;
    // A fresh database holds no stored choice, so the policy reads as "提醒".
    EXPECT_EQ(defaults.overduePolicy(), "提醒");
    struct Case {
        const char* set;
        const char* stored;
        // Running total of trail entries after this case. The second "拒绝" keeps it at 1, so
        // setting the value already stored adds no entry. The last three cases keep it at 3, so a
        // refused value adds none either.
        int trail;  // entries after it
    } cases[] = {
        {"拒绝", "拒绝", 1}, {"拒绝", "拒绝", 1}, {"不检查", "不检查", 2}, {"提醒", "提醒", 3},
        {"", "提醒", 3},     {"拒", "提醒", 3},   {"提醒 ", "提醒", 3},
    };
    for (const Case& c : cases) {
        const QString value = QString::fromUtf8(c.set);
        // A value that must not be stored is expected to throw db::Error. Here that is empty, a
        // fragment, or a trailing space. The next check then shows the earlier choice still in
        // force.
        if (QString::fromUtf8(c.stored) != value)
            EXPECT_THROW(defaults.setOverduePolicy(value), db::Error) << c.set;
        else
            defaults.setOverduePolicy(value);
        EXPECT_EQ(defaults.overduePolicy(), QString::fromUtf8(c.stored)) << c.set;
        EXPECT_EQ(changes(), c.trail) << c.set;
    }
    // The newest entry records the old and the new choice of the last accepted change, "不检查" then
    // "提醒", joined in one detail text.
    EXPECT_EQ(scalarText("select Detail from TAuditLog order by Id desc"), "会员有逾期碟片时:不检查改为提醒");
}

TEST_F(OverduePolicyTest, TheHubsButtonOpensTheDialogWithTheStoredChoice) {
    TProjectMainFm* main = startViews();
    main->CdProjectButton->click();
    TcdsetFm* hub = views().cdset;
    EXPECT_EQ(hub->OverdueManage->text(), "逾期出租设置");
    // The new button sits below the cycle button on the hub.
    EXPECT_GT(hub->OverdueManage->y(), hub->CycleManage->y());
    QStringList shown;
    // Builds one dialog handler per opening. It records the choice the dialog showed on opening,
    // picks the given choice, then confirms or cancels.
    auto choose = [&shown](const char* choice, bool ok) {
        return [&shown, choice, ok](QDialog* d) {
            auto* dialog = static_cast<TSetOverduePolicyFm*>(d);
            shown << dialog->OverduePolicy->currentText();
            dialog->OverduePolicy->setCurrentText(QString::fromUtf8(choice));
            (ok ? dialog->BtnOk : dialog->BtnCancel)->click();
        };
    };
    // The two handlers are registered in order for two openings. The first confirms "拒绝", so the
    // second opening shows "拒绝". The second picks "不检查" but cancels, so nothing more is stored and
    // the trail stays at one entry.
    dialogs->on("TSetOverduePolicyFm", choose("拒绝", true));
    dialogs->on("TSetOverduePolicyFm", choose("不检查", false));
    hub->OverdueManage->click();
    hub->OverdueManage->click();
    EXPECT_EQ(shown, (QStringList{"提醒", "拒绝"}));
    EXPECT_EQ(settings::Defaults().overduePolicy(), "拒绝");
    EXPECT_EQ(changes(), 1);
}

}  // namespace
