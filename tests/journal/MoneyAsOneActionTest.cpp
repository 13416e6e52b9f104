// An action that moves money and its journal entries stay together or not at all.
#include <functional>
#include <vector>

#include "inventory/Catalogue.h"
#include "journal/MoneyFixture.h"
#include "members/Membership.h"

using journal_tests::money;

namespace {

// Takes snapshots of every row a money action may change, so that the state after a refused action
// can be compared with the state before it.
class MoneyAsOneActionTest : public journal_tests::MoneyEntriesTest {
protected:
    // Every row a money action may touch, as text: what a failed action must leave exactly as it was.
    QStringList everything() {
        // Each row becomes its table name followed by every column as text, joined by '|'. Two
        // snapshots are equal only when each table returns the same rows with the same values in
        // the same order.
        QStringList rows;
        for (const char* table : {"TRentList", "TRentOperation", "TCdResource", "Sitcom", "TMemberResource",
                                  "TMemberKeepOnToll", "CdSalesDiscard", "TMoneyJournal"}) {
            db::Query q;
            q.reopen(QStringLiteral("select * from %1").arg(QLatin1String(table)));
            for (q.first(); !q.eof(); q.next()) {
                QStringList cells{QLatin1String(table)};
                for (int c = 0; c < q.columns().size(); ++c) cells << q.field(c).asString();
                rows << cells.join(u'|');
            }
        }
        return rows;
    }
};

// The engine refuses one write in the middle of an action: neither the action nor any of its entries stays.
TEST_F(MoneyAsOneActionTest, AnActionRefusedInTheMiddleLeavesNeitherItsRowsNorItsEntries) {
    addTitle("A1", "甲", 20);
    addMember("M01", QStringLiteral("按部数优惠"), 30, 30);
    inventory::Catalogue catalogue(connection());
    const qint64 title = addBoughtTitle(QStringLiteral("T1"), "12", 5);
    // Three sheets with separate roles: partSheet is returned in part, finalSheet in full, and
    // emptied loses its only item so that it can be dropped.
    const qint64 partSheet = lend(walkIn, {"A1", "A1"}, "50");
    const qint64 finalSheet = lend(walkIn, {"A1"}, "50");
    const qint64 emptied = lend(walkIn, {"A1"}, "50");
    rentals.deleteItem(itemsOf(emptied)[0], emptied, walkIn);
    rentals.saveItem(0, walkIn, item(QStringLiteral("A1")));  // waits on a new sheet

    // Most cases refuse the first journal insert. Two cases refuse a later table instead, so the
    // abort comes after an entry is already written, and the snapshot shows whether that entry was
    // undone with the rest.
    const QString refuseEntries = QStringLiteral("BEFORE INSERT ON main.TMoneyJournal");
    struct Case {
        const char* what;
        QString trigger;  // where the engine refuses
        std::function<void()> action;
    };
    // The order matters: the second loop runs these same actions in this order, each on the state
    // the earlier ones left.
    const std::vector<Case> cases = {
        {"confirming a sheet", refuseEntries,
         [&] {
             rentals.confirmNewSheet({QStringLiteral("超级用户"), walkIn, money("50"), {}, {}, "1"});
         }},
        {"a part return out of the deposit", refuseEntries,
         [&] { giveBack(partSheet, {itemsOf(partSheet)[0]}, "6", true); }},
        {"a final return, refused at the sheet after its rent was entered",
         QStringLiteral("BEFORE UPDATE ON main.TRentOperation"),
         [&] { giveBack(finalSheet, itemsOf(finalSheet), "6", false); }},
        {"a changed deposit", refuseEntries,
         [&] {
             rental::SheetHeader header = *rentals.sheet(partSheet);
             header.deposit = money("80");
             rentals.confirmSheet(partSheet, header);
         }},
        {"dropping a sheet", refuseEntries, [&] { rentals.dropSheet(emptied); }},
        {"a sale, refused at the stock after its entry", QStringLiteral("BEFORE UPDATE ON main.TCdResource"),
         [&] {
             catalogue.recordStockMove({title, inventory::StockMoveKind::Sale, 1, money("30")});
         }},
        {"a write-off", refuseEntries,
         [&] {
             catalogue.recordStockMove({title, inventory::StockMoveKind::WriteOff, 1, {}});
         }},
        {"a repeated purchase", refuseEntries, [&] { catalogue.mergePurchase(title, 2); }},
        {"a renewal", refuseEntries,
         [&] {
             members::Membership().renew(
                 {QStringLiteral("M01"), QStringLiteral("张三"), QStringLiteral("按部数优惠制")});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList before = everything();
        // A temporary trigger raising ABORT makes the engine fail the first write matching its
        // event. It is dropped each round so the next case can create one under the same name.
        connection().execEngine(
            QStringLiteral("CREATE TEMP TRIGGER refuse %1 BEGIN SELECT RAISE(ABORT,'refused'); END").arg(c.trigger));
        // The refusal must reach the caller as an exception; an action that swallowed it would not
        // throw.
        EXPECT_ANY_THROW(c.action());
        connection().execEngine(QStringLiteral("DROP TRIGGER temp.refuse"));
        // Every table must match its snapshot row for row, including TMoneyJournal.
        EXPECT_EQ(everything(), before);
    }
    // Without the refusal each of the same actions writes its entries.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const qint64 written = count("TMoneyJournal");
        c.action();
        EXPECT_GT(count("TMoneyJournal"), written);
    }
}

}  // namespace
