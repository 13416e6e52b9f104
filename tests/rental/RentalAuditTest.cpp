// Items deleted from confirmed sheets and sheets cancelled or dropped leave their entry in the audit trail.
#include <gtest/gtest.h>

#include <functional>

#include "db/Connection.h"
#include "db/Errors.h"
#include "db/Sql.h"
#include "rental/RentalTestSupport.h"

using rental_tests::ShopTest;

namespace {

// Re-exports the helpers ShopTest keeps protected so the case lambdas, which take the fixture by
// reference from outside the class, can reach them.
class RentalAuditTest : public ShopTest {
public:
    using ShopTest::addItem;
    using ShopTest::addSheet;
    using ShopTest::item;
    using ShopTest::rentals;
    using ShopTest::walkIn;

protected:
    void SetUp() override {
        ShopTest::SetUp();
        // Every expected audit line starts with the operator logged in here, and title A1 must
        // exist before any case lends from it.
        loginAs(QStringLiteral("小王"), 2);
        addTitle("A1", "甲");
    }
    // Joins operator, kind and detail with '|' in Id order, so comparing against a list also
    // checks the order of entries and that none is written twice.
    QStringList trail() {
        QStringList lines;
        db::Sql q(db::Connection::shared(), "select Operator, Kind, Detail from TAuditLog order by Id");
        while (q.next()) lines << q.text(0) + u'|' + q.text(1) + u'|' + q.text(2);
        return lines;
    }
};

TEST_F(RentalAuditTest, EachDeletionOrCancellationIsRecordedOnce) {
    struct Case {
        const char* name;
        // Arranges the counter and runs the action; returns the entries expected.
        std::function<QStringList(RentalAuditTest&)> act;
    };
    // The cases run in turn on one database; only the audit table is cleared between them, so
    // sheets and items from earlier cases stay.
    const Case cases[] = {
        {"an item of a confirmed sheet",
         [](RentalAuditTest& t) {
             const qint64 sheet = t.addSheet("零客户", "50");
             t.addItem(sheet, "A1", "2", 1);
             // Two items are added so that deleting the second leaves the sheet with one, and only
             // the item's deletion is expected.
             const qint64 item = t.addItem(sheet, "A1", "2", 1);
             t.rentals.deleteItem(item, sheet, t.walkIn);
             return QStringList{QStringLiteral("小王|删除出租项目|出租单%1,项目%2,光盘编号A1").arg(sheet).arg(item)};
         }},
        {"the last item, the sheet dropped with it",
         [](RentalAuditTest& t) {
             const qint64 sheet = t.addSheet("零客户", "50");
             const qint64 item = t.addItem(sheet, "A1", "2", 1);
             // The item entry is expected before the sheet entry, so the order in which the two
             // are written is part of the rule.
             t.rentals.deleteItem(item, sheet, t.walkIn, {}, true);
             return QStringList{QStringLiteral("小王|删除出租项目|出租单%1,项目%2,光盘编号A1").arg(sheet).arg(item),
                                QStringLiteral("小王|删除出租单|出租单%1").arg(sheet)};
         }},
        {"an emptied sheet dropped when it closes",
         [](RentalAuditTest& t) {
             const qint64 sheet = t.addSheet("零客户", "50");
             t.rentals.closeSheet(sheet);
             return QStringList{QStringLiteral("小王|删除出租单|出租单%1").arg(sheet)};
         }},
        {"a new sheet cancelled with its items",
         [](RentalAuditTest& t) {
             t.rentals.saveItem(0, t.walkIn, t.item("A1"));
             t.rentals.saveItem(0, t.walkIn, t.item("A1"));
             // The cancelled sheet yields one entry that counts its two items, not one entry per
             // item.
             t.rentals.cancelNewSheet();
             return QStringList{QStringLiteral("小王|取消出租单|未确认的新出租单,2个项目")};
         }},
        // Corrections while a new sheet is entered are no deletions of anything lent.
        {"an item of a sheet being entered",
         [](RentalAuditTest& t) {
             const qint64 item = t.rentals.saveItem(0, t.walkIn, t.item("A1")).itemId;
             t.rentals.deleteItem(item, 0, t.walkIn);
             return QStringList{};
         }},
        {"a new sheet closed without items",
         [](RentalAuditTest& t) {
             // Sheet 0 is the one being entered; closing it with nothing on it writes no entry.
             t.rentals.closeSheet(0);
             return QStringList{};
         }},
        {"a sheet that still has items is not dropped",
         [](RentalAuditTest& t) {
             const qint64 sheet = t.addSheet("零客户", "50");
             t.addItem(sheet, "A1", "2", 1);
             // A refused drop returns false and must leave the trail empty.
             EXPECT_FALSE(t.rentals.dropSheet(sheet));
             return QStringList{};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("delete * from TAuditLog"));
        const QStringList expected = c.act(*this);
        EXPECT_EQ(trail(), expected);
    }
}

// The entry and the deletion are one: whichever the engine refuses, neither stays.
TEST_F(RentalAuditTest, ARefusedDeletionLeavesNoEntryAndARefusedEntryNoDeletion) {
    struct Case {
        const char* name;
        const char* trigger;
        std::function<void(RentalAuditTest&, qint64 sheet, qint64 item)> act;
    };
    const Case cases[] = {
        {"item, refused deletion", "BEFORE DELETE ON TRentList",
         [](RentalAuditTest& t, qint64 sheet, qint64 item) { t.rentals.deleteItem(item, sheet, t.walkIn, {}, true); }},
        {"item, refused entry", "BEFORE INSERT ON TAuditLog",
         [](RentalAuditTest& t, qint64 sheet, qint64 item) { t.rentals.deleteItem(item, sheet, t.walkIn, {}, true); }},
        {"new sheet, refused entry", "BEFORE INSERT ON TAuditLog",
         [](RentalAuditTest& t, qint64, qint64) { t.rentals.cancelNewSheet(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from one confirmed sheet with one item plus one unconfirmed item on
        // sheet 0, so the counts taken below are the baseline.
        exec(QStringLiteral("delete * from TRentOperation"));
        exec(QStringLiteral("delete * from TRentList"));
        exec(QStringLiteral("delete * from TAuditLog"));
        const qint64 sheet = addSheet("零客户", "50");
        const qint64 item = addItem(sheet, "A1", "2", 1);
        rentals.saveItem(0, walkIn, this->item("A1"));
        const qint64 items = count(QStringLiteral("TRentList"));
        const qint64 stock = scalarInt(QStringLiteral("select stock from TCdResource"));
        // The trigger aborts the first statement of the named kind, making the action fail
        // partway; whatever it wrote before must not stay.
        db::Connection::shared().execEngine(QStringLiteral("CREATE TEMP TRIGGER injected ") +
                                            QString::fromUtf8(c.trigger) +
                                            QStringLiteral(" BEGIN SELECT RAISE(ABORT,'injected'); END"));
        EXPECT_THROW(c.act(*this, sheet, item), db::Error);
        // Dropped before the checks and before the next case, whose own deletes would otherwise
        // fire it on TRentList.
        db::Connection::shared().execEngine(QStringLiteral("DROP TRIGGER injected"));
        EXPECT_EQ(count(QStringLiteral("TRentList")), items);
        // The confirmed sheet survives even where the action was asked to drop it with its last
        // item.
        EXPECT_EQ(count(QStringLiteral("TRentOperation")), 1);
        // Stock unchanged means neither the deleted item's nor the cancelled item's copy came
        // back.
        EXPECT_EQ(scalarInt(QStringLiteral("select stock from TCdResource")), stock);
        EXPECT_EQ(count(QStringLiteral("TAuditLog")), 0);
    }
}

}  // namespace
