// The "删除" of the operator, disc type and charge standard lists pressed while a row started in the grid is not
// saved yet: only that row goes; the stored rows, also those of the same name, stay.
#include <gtest/gtest.h>

#include <QPushButton>
#include <vector>

#include "db/Query.h"
#include "settings/TChargefm.h"
#include "settings/TPersonFm.h"
#include "settings/TcdTypeFm.h"
#include "support/Fixture.h"

using testing_support::AppTest;

namespace {

class DeleteDuringEntryTest : public AppTest {
protected:
    // Every row of the tables the three lists keep, in storage order.
    QStringList listTables() {
        QStringList rows;
        for (const char* table : {"TPerson", "TAuthority", "TCdType", "TChargeStandard"}) {
            db::Query q;
            q.reopen(QStringLiteral("select * from ") + QString::fromUtf8(table));
            for (int r = 0; r < q.recordCount(); ++r) {
                QStringList cells{QString::fromUtf8(table)};
                for (int c = 0; c < q.columns().size(); ++c) cells << q.displayText(r, c);
                rows << cells.join(u'|');
            }
        }
        return rows;
    }
};

TEST_F(DeleteDuringEntryTest, OnlyTheUnsavedRowGoes) {
    exec(QStringLiteral("insert into TPerson (PersonName) values (\"张三\")"));
    exec(QStringLiteral("insert into TAuthority (UserName, Passward, Authority) values (\"张三\",\"862\",2)"));
    exec(QStringLiteral("insert into TPerson (PersonName) values (\"李四\")"));
    exec(QStringLiteral("insert into TAuthority (UserName, Passward, Authority) values (\"李四\",\"862\",1)"));
    exec(QStringLiteral("insert into TCdType (CdTypes) values (\"动作片\")"));
    exec(QStringLiteral("insert into TCdType (CdTypes) values (\"爱情片\")"));
    exec(QStringLiteral("insert into TChargeStandard (ChargeName, RentSum) values (\"新片\", 3)"));
    exec(QStringLiteral("insert into TChargeStandard (ChargeName, RentSum) values (\"旧片\", 1)"));
    TPersonFm persons;
    TcdTypeFm types;
    TChargefm charges;
    struct Case {
        const char* list;
        db::Query* query;
        QPushButton* remove;
        const char* field;
        const char* typed;  // the name of a stored row, typed into the new one
    };
    const std::vector<Case> cases = {
        {"operators", persons.Qperson, persons.PbtnDel, "PersonName", "张三"},
        {"disc types", types.Qtype, types.RzBitBtn3, "CdTypes", "动作片"},
        {"charge standards", charges.Qcharge, charges.chargedel, "ChargeName", "新片"},
    };
    const QStringList before = listTables();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        const int rows = c.query->recordCount();
        c.query->append();  // the grid's Insert key
        c.query->field(QString::fromUtf8(c.field)).setString(QString::fromUtf8(c.typed));
        ASSERT_TRUE(c.remove->isEnabled());
        c.remove->click();
        EXPECT_EQ(c.query->state(), db::Query::Browse);
        EXPECT_EQ(c.query->recordCount(), rows);
        EXPECT_EQ(listTables(), before);
    }
}

}  // namespace
