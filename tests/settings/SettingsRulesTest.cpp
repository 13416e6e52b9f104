// The defaults, charge standards and disc types on a fresh database through their rules, without any view.
#include <gtest/gtest.h>

#include "db/Connection.h"
#include "db/Sql.h"
#include "settings/Defaults.h"
#include "settings/PriceAndTypeLists.h"
#include "support/Fixture.h"

using db::Money;
using settings::ChargeStandard;
using settings::Defaults;
using settings::PriceAndTypeLists;
using testing_support::AppTest;

namespace {

class SettingsRulesTest : public AppTest {
protected:
    // Tests use the same shared connection the settings classes read through, so direct queries
    // see their writes.
    db::Connection& connection() { return db::Connection::shared(); }
    Defaults defaults;
    PriceAndTypeLists lists;
};

TEST_F(SettingsRulesTest, DefaultsReadAndWriteTheFirstRow) {
    // On a fresh database the defaults are a deposit of 10, a limit of 7, the reminder on and a
    // cycle of 1.
    EXPECT_EQ(defaults.deposit(), Money::fromInt(10));
    EXPECT_EQ(defaults.timeLimit(), 7);
    EXPECT_TRUE(defaults.reminderOn());
    EXPECT_EQ(defaults.cycle(), 1);

    // A second row is never read nor written.
    exec(QStringLiteral("insert into TbMortagage (MortagageSum) values (99)"));
    // Adds a second "否" row, so the count below shows which row a setter touched.
    exec(QStringLiteral("insert into TbAwoke (Awoke) values (\"否\")"));
    defaults.setDeposit(Money::fromUnits(25000));
    defaults.setTimeLimit(0);
    defaults.setReminder(false);
    defaults.setCycle(3);
    EXPECT_EQ(defaults.deposit(), Money::fromUnits(25000));
    // The inserted row of 99 is unchanged after setDeposit, so only the first row was written.
    EXPECT_EQ(scalarMoney(QStringLiteral("select MortagageSum from TbMortagage where MortagageSum>50")),
              Money::fromInt(99));
    EXPECT_EQ(defaults.timeLimit(), 0);
    EXPECT_FALSE(defaults.reminderOn());
    // After setReminder(false) there are two "否" rows: the first row, now changed, and the
    // inserted one. Had the setter touched every row, the count would stay 2 but the next
    // setReminder(true) would leave none.
    EXPECT_EQ(count(QStringLiteral("TbAwoke"), QStringLiteral("where Awoke=\"否\"")), 2);
    defaults.setReminder(true);
    EXPECT_TRUE(defaults.reminderOn());
    EXPECT_EQ(defaults.cycle(), 3);
}

TEST_F(SettingsRulesTest, EmptiedTablesReadAsNothingAndGetOneRowBack) {
    // Rows are deleted directly through the engine, leaving the tables empty, a state the setters
    // alone never produce.
    for (const char* table : {"TbMortagage", "Timelimited", "TbAwoke", "CdCycle"})
        db::Connection::shared().execEngine(QStringLiteral("delete from ") + QString::fromUtf8(table));
    // With no row, each reader falls back to its empty value: a zero Money, 0, false and 0.
    EXPECT_EQ(defaults.deposit(), Money());
    EXPECT_EQ(defaults.timeLimit(), 0);
    EXPECT_FALSE(defaults.reminderOn());
    EXPECT_EQ(defaults.cycle(), 0);
    defaults.setDeposit(Money::fromInt(15));
    defaults.setTimeLimit(5);
    defaults.setReminder(true);
    defaults.setCycle(2);
    EXPECT_EQ(defaults.deposit(), Money::fromInt(15));
    EXPECT_EQ(defaults.timeLimit(), 5);
    EXPECT_TRUE(defaults.reminderOn());
    EXPECT_EQ(defaults.cycle(), 2);
    // Each setter on an empty table inserted exactly one row, and a read then returns it.
    for (const char* table : {"TbMortagage", "Timelimited", "TbAwoke", "CdCycle"})
        EXPECT_EQ(count(QString::fromUtf8(table)), 1) << table;
}

// Names that a joined SQL text would break on are stored and read back as typed, in both lists and both modes.
TEST_F(SettingsRulesTest, HostileNamesRoundTripThroughBothLists) {
    const QStringList hostile{QStringLiteral("O\"Brien's"), QStringLiteral("#2026-01-01#"), QStringLiteral("*"),
                              QStringLiteral("[a-z]"),      QStringLiteral("甲\n乙"),       QString(10000, u'长')};
    for (const QString& name : hostile) {
        SCOPED_TRACE(name.left(20).toStdString());
        // Id 0 asks for a new row. The test finds it again as the highest Id carrying that name.
        lists.saveStandard(0, {name, Money::fromUnits(12345)});
        const qint64 standardId =
            db::integerOf(connection(), "select max(Id) from TChargeStandard where ChargeName=?", name);
        ASSERT_NE(standardId, 0);
        EXPECT_EQ(lists.standard(standardId)->name, name);
        EXPECT_EQ(lists.standard(standardId)->rentSum, Money::fromUnits(12345));
        // Saving under an existing Id renames in place. A std::nullopt rent is stored and read
        // back as no rent rather than zero.
        lists.saveStandard(standardId, {name + QStringLiteral("'2"), std::nullopt});
        EXPECT_EQ(lists.standard(standardId)->name, name + QStringLiteral("'2"));
        EXPECT_EQ(lists.standard(standardId)->rentSum, std::nullopt);

        // The disc-type list follows the same rule: 0 adds, an Id renames.
        lists.saveType(0, name);
        const qint64 typeId = db::integerOf(connection(), "select max(Id) from TCdType where CdTypes=?", name);
        ASSERT_NE(typeId, 0);
        EXPECT_EQ(lists.typeName(typeId), name);
        lists.saveType(typeId, name + QStringLiteral("'2"));
        EXPECT_EQ(lists.typeName(typeId), name + QStringLiteral("'2"));
    }
    // A fresh database starts with one row in each list. Each hostile name adds one, and renames
    // add none: 1 + 6 = 7.
    EXPECT_EQ(count(QStringLiteral("TChargeStandard")), 1 + hostile.size());
    EXPECT_EQ(count(QStringLiteral("TCdType")), 1 + hostile.size());
}

TEST_F(SettingsRulesTest, AGoneRowIsAddedAgainAndAnEmptyNameIsNoName) {
    // An Id with no row reads as std::nullopt in both lists.
    EXPECT_EQ(lists.standard(999), std::nullopt);
    EXPECT_EQ(lists.typeName(999), std::nullopt);
    // Saving under an absent Id adds a new row instead of failing. The empty QString is stored as
    // a null name.
    lists.saveStandard(999, {QString(), Money::fromInt(3)});
    lists.saveType(999, QString());
    EXPECT_EQ(count(QStringLiteral("TChargeStandard"), QStringLiteral("where ChargeName is null and RentSum=3")), 1);
    EXPECT_EQ(count(QStringLiteral("TCdType"), QStringLiteral("where CdTypes is null")), 1);
    // The added row does not take the requested Id 999.
    EXPECT_EQ(count(QStringLiteral("TChargeStandard"), QStringLiteral("where Id=999")), 0);
}

}  // namespace
