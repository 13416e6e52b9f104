// The administration actions of the settings leave one entry each in the audit trail, written with the action.
#include <gtest/gtest.h>

#include <functional>

#include "db/Connection.h"
#include "db/Errors.h"
#include "db/JetDialect.h"
#include "db/Money.h"
#include "db/Sql.h"
#include "settings/Defaults.h"
#include "settings/Operators.h"
#include "settings/PriceAndTypeLists.h"
#include "settings/TPersonFm.h"
#include "support/Fixture.h"
#include "ui/DataGrid.h"

using testing_support::AppTest;

namespace {

// The password that the NewPassword case types; every entry's detail is checked not to contain it,
// so no expected detail may hold it either.
const char* const kSecret = "s3cret-密码";

// One operator 张三 (level 2, password "abc"), a charge standard 新片 at 3 元, and the super user's assistant logged
// in.
class AuditEntriesTest : public AppTest {
public:
    // The shop is arranged before logging in as 店长, whose name every entry's operator field must
    // then carry.
    void SetUp() override {
        AppTest::SetUp();
        arrange();
        loginAs(QStringLiteral("店长"), 0);
    }
    // Each case starts from the same shop.
    void arrange() {
        // Rows named 超级用户 and 默认标准 survive the wipe, and all others go, including those that an
        // earlier case added or renamed.
        exec(QStringLiteral("delete * from TPerson where PersonName<>\"超级用户\""));
        exec(QStringLiteral("delete * from TAuthority where UserName<>\"超级用户\""));
        exec(QStringLiteral("delete * from TChargeStandard where ChargeName<>\"默认标准\""));
        // The defaults are written through settings::Defaults so that the old values 10, 7,
        // enabled and 1 are what the Deposit, TimeLimit, Reminder and Cycle details name.
        settings::Defaults defaults;
        defaults.setDeposit(db::Money::fromInt(10));
        defaults.setTimeLimit(7);
        defaults.setReminder(true);
        defaults.setCycle(1);
        exec(QStringLiteral("insert into TPerson (PersonName) values (\"张三\")"));
        exec(QStringLiteral("insert into TAuthority (UserName, Passward, Authority) values (\"张三\", \"abc\", 2)"));
        exec(QStringLiteral("insert into TChargeStandard (ChargeName, RentSum) values (\"新片\", 3)"));
        // The trail is cleared last, after the setters above, because those setters write entries
        // of their own, as the Deposit case expects; clearing it earlier would add them to every
        // case's count.
        exec(QStringLiteral("delete * from TAuditLog"));
    }
    // Gives the Id that Rename and DeleteOperator pass, since those actions take an Id rather than
    // a name.
    qint64 personId(const char* name) {
        return scalarInt(QStringLiteral("select Id from TPerson where PersonName=") +
                         jet::quoted(QString::fromUtf8(name)));
    }
    qint64 standardId() {
        return scalarInt(QStringLiteral("select Id from TChargeStandard where ChargeName=\"新片\""));
    }
    // Every row of the tables the settings' actions write, for comparing before and after.
    QStringList settingsRows() {
        QStringList rows;
        for (const char* sql : {"select PersonName from TPerson order by Id",
                                "select UserName||'/'||Passward||'/'||Authority from "
                                "TAuthority order by rowid",
                                "select ChargeName||'/'||RentSum from TChargeStandard order by Id",
                                "select MortagageSum from TbMortagage", "select timelimited from Timelimited",
                                "select Awoke from TbAwoke", "select Cycle from CdCycle"}) {
            db::Sql q(db::Connection::shared(), sql);
            while (q.next()) rows << q.text(0);
        }
        return rows;
    }
    struct Entry {
        QString operatorName, kind, detail;
    };
    // Entries are read in Id order, so back() is the latest one.
    std::vector<Entry> entries() {
        std::vector<Entry> all;
        db::Sql q(db::Connection::shared(), "select Operator, Kind, Detail from TAuditLog order by Id");
        while (q.next()) all.push_back({q.text(0), q.text(1), q.text(2)});
        return all;
    }
};

// One administration action and the entry it must leave; the failure test splices refusingTrigger
// into CREATE TEMP TRIGGER.
struct ActionCase {
    const char* name;
    std::function<void(AuditEntriesTest&)> action;
    const char* kind;
    const char* detail;
    const char* refusingTrigger;  // makes the engine refuse the action's own write
};

// Both the success test and the failure test walk this table; the details use the values arrange()
// writes, e.g. Price moves 新片 from 3 to 2.5, so its detail reads 租金3元改为2.5元.
const ActionCase kActions[] = {
    {"NewOperator",
     [](AuditEntriesTest&) {
         settings::Operators ops;
         ASSERT_EQ(ops.setLevel(QStringLiteral("赵六"), 1), std::nullopt);  // the rights window, an action of its own
         ASSERT_EQ(ops.add(QStringLiteral("赵六")), std::nullopt);
     },
     "新增操作员", "“赵六”,权限:管理员", "BEFORE INSERT ON TPerson"},
    {"Rename", [](AuditEntriesTest& t) { settings::Operators().rename(t.personId("张三"), QStringLiteral("张小三")); },
     "操作员改名", "“张三”改为“张小三”", "BEFORE UPDATE ON TPerson"},
    {"RenameInTheGrid",
     [](AuditEntriesTest&) {
         // The rename goes through the list's grid model, and only post() writes the row; that
         // write is the one the entry must accompany.
         TPersonFm list;
         ui::GridModel* model = list.dxDBGrid5->model();
         ASSERT_TRUE(model->setData(model->index(0, 0), QStringLiteral("张四"), Qt::EditRole));
         list.Qperson->post();
     },
     "操作员改名", "“张三”改为“张四”", "BEFORE UPDATE ON TPerson"},
    {"OtherRights", [](AuditEntriesTest&) { settings::Operators().setLevel(QStringLiteral("张三"), 1); }, "修改权限",
     "“张三”:一般操作员改为管理员", "BEFORE UPDATE ON TAuthority"},
    {"NewPassword",
     [](AuditEntriesTest&) { settings::Operators().setPassword(QStringLiteral("张三"), QString::fromUtf8(kSecret)); },
     "修改密码", "“张三”的密码已更改", "BEFORE UPDATE ON TAuthority"},
    {"DeleteOperator", [](AuditEntriesTest& t) { settings::Operators().remove(t.personId("张三")); }, "删除操作员",
     "“张三”及其权限", "BEFORE DELETE ON TPerson"},
    {"Price",
     [](AuditEntriesTest& t) {
         // A nonzero Id saves over that standard, whereas NewStandard passes 0 to insert one, so
         // its trigger refuses BEFORE INSERT rather than BEFORE UPDATE.
         settings::PriceAndTypeLists().saveStandard(t.standardId(),
                                                    {QStringLiteral("新片"), db::Money::fromDouble(2.5)});
     },
     "修改资费标准", "“新片”:租金3元改为2.5元", "BEFORE UPDATE ON TChargeStandard"},
    {"NewStandard",
     [](AuditEntriesTest&) {
         settings::PriceAndTypeLists().saveStandard(0, {QStringLiteral("老片"), db::Money::fromInt(1)});
     },
     "修改资费标准", "新增“老片”,租金1元", "BEFORE INSERT ON TChargeStandard"},
    {"Deposit", [](AuditEntriesTest&) { settings::Defaults().setDeposit(db::Money::fromInt(20)); }, "修改默认设置",
     "默认押金:10元改为20元", "BEFORE UPDATE ON TbMortagage"},
    {"TimeLimit", [](AuditEntriesTest&) { settings::Defaults().setTimeLimit(3); }, "修改默认设置",
     "时间限制:7天改为3天", "BEFORE UPDATE ON Timelimited"},
    {"Reminder", [](AuditEntriesTest&) { settings::Defaults().setReminder(false); }, "修改默认设置",
     "到期提醒:启用改为不启用", "BEFORE UPDATE ON TbAwoke"},
    {"Cycle", [](AuditEntriesTest&) { settings::Defaults().setCycle(2); }, "修改默认设置", "计费周期:1天改为2天",
     "BEFORE UPDATE ON CdCycle"},
};

TEST_F(AuditEntriesTest, EachActionWritesOneEntryNamingWhatChanged) {
    for (const ActionCase& c : kActions) {
        SCOPED_TRACE(c.name);
        // Re-arranging for each case also empties the trail, so the count below is only what this
        // action wrote.
        arrange();
        c.action(*this);
        const auto all = entries();
        // NewOperator expects two entries because its rights are set as a separate action first;
        // back() is then the entry from add.
        ASSERT_EQ(all.size(), c.name == std::string("NewOperator") ? 2u : 1u);
        const Entry& e = all.back();
        EXPECT_EQ(e.operatorName, QStringLiteral("店长"));
        EXPECT_EQ(e.kind, QString::fromUtf8(c.kind));
        EXPECT_EQ(e.detail, QString::fromUtf8(c.detail));
        // No entry ever holds a password: neither one typed, nor the initial one, nor the one replaced.
        for (const Entry& any : all)
            for (const char* password : {kSecret, "862", "abc"})
                EXPECT_FALSE(any.detail.contains(QString::fromUtf8(password))) << any.detail.toStdString();
    }
}

TEST_F(AuditEntriesTest, AnActionThatChangesNothingRecordsNothing) {
    // Each call writes the value arrange() already stored: level 2, deposit 10, cycle 1, 新片 at 3,
    // and 张三's own name, so none of them is a change.
    settings::Operators().setLevel(QStringLiteral("张三"), 2);
    settings::Defaults().setDeposit(db::Money::fromInt(10));
    settings::Defaults().setCycle(1);
    settings::PriceAndTypeLists().saveStandard(standardId(), {QStringLiteral("新片"), db::Money::fromInt(3)});
    settings::Operators().rename(personId("张三"), QStringLiteral("张三"));
    EXPECT_EQ(count(QStringLiteral("TAuditLog")), 0);
}

// Whether the engine refuses the action's own write or the entry, neither the change nor the entry stays.
TEST_F(AuditEntriesTest, AFailedActionLeavesNoEntryAndAFailedEntryNoAction) {
    for (const ActionCase& c : kActions) {
        // Each action runs twice, once with its own table write refused and once with the entry's
        // insert refused; in both runs the error must reach the caller and neither write may
        // remain.
        for (const char* trigger : {c.refusingTrigger, "BEFORE INSERT ON TAuditLog"}) {
            SCOPED_TRACE(std::string(c.name) + " / " + trigger);
            // The new operator's rights row is written first, as its own action.
            if (c.name == std::string("NewOperator")) settings::Operators().setLevel(QStringLiteral("赵六"), 1);
            // The snapshot is taken after that rights row, so the comparison covers only what add
            // itself writes.
            const QStringList arranged = settingsRows();
            const qint64 entriesArranged = count(QStringLiteral("TAuditLog"));
            // execEngine sends the SQL straight to the engine; RAISE(ABORT) makes the matching
            // statement fail, and the action sees that as db::Error.
            db::Connection::shared().execEngine(QStringLiteral("CREATE TEMP TRIGGER injected ") +
                                                QString::fromUtf8(trigger) +
                                                QStringLiteral(" BEGIN SELECT RAISE(ABORT,'injected'); END"));
            // For NewOperator only add runs under the trigger, because the rights step already ran
            // above.
            if (c.name == std::string("NewOperator"))
                EXPECT_THROW(settings::Operators().add(QStringLiteral("赵六")), db::Error);
            else
                EXPECT_THROW(c.action(*this), db::Error);
            // The trigger is dropped before comparing and re-arranging, so those reads and writes
            // are not refused and the next iteration can create a trigger with the same name.
            db::Connection::shared().execEngine(QStringLiteral("DROP TRIGGER injected"));
            EXPECT_EQ(settingsRows(), arranged);
            EXPECT_EQ(count(QStringLiteral("TAuditLog")), entriesArranged);
            // Restores the shop, which also removes the NewOperator rights row, before the next
            // trigger or case.
            arrange();
        }
    }
}

}  // namespace
