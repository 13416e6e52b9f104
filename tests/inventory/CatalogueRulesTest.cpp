/*
 * Tests the Catalogue rules class directly against a fresh database, with no form: record checks,
 * purchases, merges, series volumes, sales and write-offs, deleting, and the lists offered. The
 * helpers insert titles and volumes as Jet text, and snapshot compares the three tables the
 * catalogue writes. refuseIn installs a temporary trigger that makes the engine abort a chosen
 * statement, so a test can check that an action failing partway throws db::Error and leaves every
 * table unchanged. stopRefusing drops that trigger before the next action that must succeed.
 */
#include <QStringList>

#include "db/Connection.h"
#include "db/Errors.h"
#include "db/Sql.h"
#include "inventory/Catalogue.h"
#include "support/Fixture.h"

using inventory::Catalogue;
using inventory::MoveStartRefusal;
using inventory::RecordRefusal;
using inventory::StockMove;
using inventory::StockMoveKind;
using inventory::StockMoveRefusal;

namespace {

// The catalogue's rules on a fresh database, without any view.
class CatalogueRulesTest : public testing_support::AppTest {
protected:
    qint64 addTitle(const QString& number, const QString& name, const QString& series = QStringLiteral("否"),
                    int stock = 5, const QString& buyPrice = QStringLiteral("10")) {
        // stock fills both stock and BuySeriesCount, and RentPrice and PerPieces are both 2.
        // buyPrice is joined in without quotes, so it must be the text of a number.
        exec(QStringLiteral("insert into TCdResource (CountId, CdName, SitComYesOrNo, stock, BuySeriesCount, BuyPrice, "
                            "RentPrice, PerPieces) values (") +
             jet::quoted(number) + u',' + jet::quoted(name) + u',' + jet::quoted(series) + u',' +
             QString::number(stock) + u',' + QString::number(stock) + u',' + buyPrice + QStringLiteral(",2,2)"));
        // The newest title is taken to be the one with the highest ID.
        return scalarInt(QStringLiteral("select max(ID) from TCdResource"));
    }
    void addVolume(qint64 seriesId, const QString& number, int stock) {
        // Every volume gets the name 剧 and the discs 1,2集, and stock fills both BuySeriesCount and
        // Stock.
        exec(QStringLiteral("insert into Sitcom (CdId, CdCountId, CdCountName, CdNumber, BuySeriesCount, Stock) "
                            "values (") +
             QString::number(seriesId) + u',' + jet::quoted(number) + QStringLiteral(",\"剧\",\"1,2集\",") +
             QString::number(stock) + u',' + QString::number(stock) + u')');
    }
    // Makes the engine refuse a statement, as a full disc or a broken file would, in the middle of an action.
    void refuseIn(const QString& table, const QString& event, const QString& when = {}) {
        // The trigger is TEMP, so it exists only on this connection. when may add a WHEN clause
        // that aims the refusal at one particular row.
        db::Connection::shared().execEngine(QStringLiteral("CREATE TEMP TRIGGER injected BEFORE ") + event +
                                            QStringLiteral(" ON ") + table + u' ' + when +
                                            QStringLiteral(" BEGIN SELECT RAISE(ABORT,'injected'); END"));
    }
    // This must run before the next refuseIn in the same test, because creating a second trigger
    // with the same name fails.
    void stopRefusing() { db::Connection::shared().execEngine(QStringLiteral("DROP TRIGGER injected")); }
    // Every row of the tables the catalogue writes, to compare before and after an action.
    QStringList snapshot() {
        QStringList rows;
        for (const char* table : {"TCdResource", "Sitcom", "CdSalesDiscard"}) {
            db::Query q;
            q.reopen(QStringLiteral("select * from ") + QString::fromLatin1(table));
            for (int row = 0; row < q.recordCount(); ++row) {
                QStringList cells;
                for (int column = 0; column < q.columns().size(); ++column) cells << q.displayText(row, column);
                // Each row is prefixed with its table's name, so a row that moved from one table
                // to another also changes the list.
                rows << QString::fromLatin1(table) + u':' + cells.join(u'|');
            }
        }
        return rows;
    }
    qint64 volumeStock(const QString& number) {
        return scalarInt(QStringLiteral("select Stock from Sitcom where CdCountId=") + jet::quoted(number));
    }

    // A single Catalogue on the shared connection serves the whole test.
    Catalogue catalogue{db::Connection::shared()};
};

TEST_F(CatalogueRulesTest, RecordChecksRunInOrder) {
    const qint64 used = addTitle("A1", "已有");
    struct Case {
        qint64 id;
        const char* number;
        const char* name;
        const char* standard;
        // When an entry has several faults, only the first is reported, in the order no number,
        // number in use, no name, no rent standard. For example, A1 with no name and no standard
        // gives NumberInUse. Blanks count as empty, and a title's own number is not in use for
        // that title.
        RecordRefusal expected;
    } cases[] = {
        {0, "", "", "", RecordRefusal::NoNumber},
        {0, "  ", "片", "默认标准", RecordRefusal::NoNumber},
        {0, "A1", "", "", RecordRefusal::NumberInUse},
        {0, "a1", "片", "默认标准", RecordRefusal::NumberInUse},  // the database's text equality
        {used + 1, "A1", "片", "默认标准", RecordRefusal::NumberInUse},
        {used, "A1", "片", "默认标准", RecordRefusal::None},  // its own number
        {0, "B1", " ", "默认标准", RecordRefusal::NoName},
        {0, "B1", "片", "", RecordRefusal::NoRentStandard},
        {0, "B\"1", "他说\"好\"", "默认标准", RecordRefusal::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.number) + "/" + c.name);
        EXPECT_EQ(catalogue.checkRecord(
                      {c.id, QString::fromUtf8(c.number), QString::fromUtf8(c.name), QString::fromUtf8(c.standard)}),
                  c.expected);
    }
}

TEST_F(CatalogueRulesTest, APurchaseBringsSetsAtNoNegativePrice) {
    const qint64 used = addTitle("A1", "已有");
    struct Case {
        qint64 id;
        double price;
        int sets;
        RecordRefusal expected;
    } cases[] = {
        {0, -0.01, 1, RecordRefusal::NegativePrice},
        {used, -5, 1, RecordRefusal::NegativePrice},
        {0, 0, 0, RecordRefusal::NoSetsBought},
        {0, 0, -1, RecordRefusal::NoSetsBought},
        {0, 0, 1, RecordRefusal::None},
        {used, 0, 0, RecordRefusal::None},  // an edit keeps its count
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " price " + std::to_string(c.price) + " sets " + std::to_string(c.sets));
        // An id of 0 is a new title with the number B1, and any other id is an edit of A1 itself,
        // so the number check never fires here.
        inventory::TitleEntry entry{c.id, c.id ? QStringLiteral("A1") : QStringLiteral("B1"), QStringLiteral("片"),
                                    QStringLiteral("默认标准")};
        entry.buyPrice = db::Money::fromDouble(c.price);
        entry.setsBought = c.sets;
        // Sets of 0 or fewer are refused only for a new title, while a negative price is refused
        // for both a new title and an edit.
        EXPECT_EQ(catalogue.checkRecord(entry), c.expected);
    }

    // Nor is a sale paid with a negative amount; a write-off has no price of its own.
    const QStringList before = snapshot();
    const db::Money negative = db::Money::fromDouble(-3);
    // recordStockMove checks before it writes: a negative sale price is refused and the snapshot
    // stays the same.
    EXPECT_EQ(catalogue.recordStockMove({used, StockMoveKind::Sale, 1, negative}).reason,
              StockMoveRefusal::NegativePrice);
    EXPECT_EQ(snapshot(), before);
    // A write-off passes with the same negative amount, because the price stored for it comes from
    // the title's buy price.
    EXPECT_EQ(catalogue.checkStockMove(StockMove{used, StockMoveKind::WriteOff, 1, negative}).reason,
              StockMoveRefusal::None);
}

TEST_F(CatalogueRulesTest, SameNamedSinglesLeaveOutSeriesAndTheTitleItself) {
    const qint64 first = addTitle("A1", "英雄");
    const qint64 second = addTitle("A2", "英雄");
    addTitle("S1", "英雄", "是");
    addTitle("A3", "英雄2");
    const qint64 quoted = addTitle("A4", "他说\"好\"");
    // Only single titles whose name is exactly equal are listed, in ID order. The series S1, the
    // title 英雄2 and the excluded id itself are left out.
    EXPECT_EQ(catalogue.sameNamedSingles("英雄", 0), (QList<qint64>{first, second}));
    EXPECT_EQ(catalogue.sameNamedSingles("英雄", first), (QList<qint64>{second}));
    EXPECT_EQ(catalogue.sameNamedSingles("他说\"好\"", 0), (QList<qint64>{quoted}));
    EXPECT_TRUE(catalogue.sameNamedSingles("无此片", 0).isEmpty());
}

TEST_F(CatalogueRulesTest, AMergedPurchaseRaisesCountAndStockOrNothing) {
    const qint64 id = addTitle("A1", "英雄", "否", 4);
    // With 4 bought and 1 in stock, merging 3 gives BuySeriesCount 4 + 3 = 7 and stock 1 + 3 = 4,
    // so the sets on loan stay out of stock.
    exec("update TCdResource set stock=1 where ID=" + QString::number(id));  // three sets out on loan
    catalogue.mergePurchase(id, 3);
    EXPECT_EQ(scalarInt("select BuySeriesCount from TCdResource"), 7);
    EXPECT_EQ(scalarInt("select stock from TCdResource"), 4);

    const QStringList before = snapshot();
    refuseIn("TCdResource", "UPDATE");
    // When the update is refused, the throw leaves both counts as they were.
    EXPECT_THROW(catalogue.mergePurchase(id, 2), db::Error);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(CatalogueRulesTest, ANewTitleStartsWithTheSetsBoughtAndTheChosenStandardsRent) {
    exec("insert into TChargeStandard (ChargeName, RentSum) values (\"新片\", 3.5)");
    const qint64 standard = scalarInt("select Id from TChargeStandard where ChargeName=\"新片\"");
    struct Case {
        qint64 standardId;
        double rent;
    } cases[] = {{standard, 3.5}, {0, 0}, {standard + 100, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.standardId);
        const inventory::NewTitleValues values = catalogue.newTitleValues(3, c.standardId);
        EXPECT_EQ(values.stock, 3);
        EXPECT_EQ(values.rentPrice, db::Money::fromDouble(c.rent));
    }
}

TEST_F(CatalogueRulesTest, TheListsOfferedAreReadInTableOrder) {
    const QString quoted = QStringLiteral("新\"片'");
    db::run(db::Connection::shared(), "insert into TChargeStandard (ChargeName, RentSum) values (?, ?)", quoted,
            db::Money::fromDouble(3.5));
    db::run(db::Connection::shared(), "insert into TChargeStandard (ChargeName, RentSum) values (?, ?)",
            QStringLiteral("同价"), db::Money::fromDouble(3.5));
    db::run(db::Connection::shared(), "insert into TCdType (CdTypes) values (?)", quoted);
    // Disc types come back in table order, with the existing type first and the quoted text
    // unchanged.
    EXPECT_EQ(catalogue.discTypes(), (QStringList{QStringLiteral("其它类型"), quoted}));

    QStringList offered;
    for (const inventory::ChargeStandard& standard : catalogue.chargeStandards())
        offered << standard.name + standard.rent.toString();
    // Standards come in table order, and Money::toString prints 2 and 3.5 without trailing zeros.
    EXPECT_EQ(offered, (QStringList{QStringLiteral("默认标准2"), quoted + "3.5", QStringLiteral("同价3.5")}));

    // The quoted standard is picked by its rent of 3.5 and by not being named 同价.
    const qint64 id = scalarInt("select Id from TChargeStandard where RentSum=3.5 and ChargeName<>\"同价\"");
    EXPECT_EQ(catalogue.standardRent(id), db::Money::fromDouble(3.5));
    // An unknown id gives an empty result instead of a rent of 0.
    EXPECT_FALSE(catalogue.standardRent(id + 100));
    struct Case {
        double rent;
        QString name;
    } cases[] = {{3.5, quoted}, {2, QStringLiteral("默认标准")}, {0, {}}, {2.0001, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rent);
        EXPECT_EQ(catalogue.standardNameForRent(db::Money::fromDouble(c.rent)), c.name);
    }
}

TEST_F(CatalogueRulesTest, SeriesUnitsArePairsWithATripleAtAnOddEnd) {
    struct Case {
        int discs;
        QStringList units;
    } cases[] = {
        {0, {}},
        {1, {}},
        {3, {"X-123 1,2,3集"}},
        {6, {"X-12 1,2集", "X-34 3,4集", "X-56 5,6集"}},
        {9, {"X-12 1,2集", "X-34 3,4集", "X-56 5,6集", "X-789 7,8,9集"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.discs);
        QStringList units;
        for (const inventory::VolumeUnit& unit : inventory::volumeUnits("X", c.discs))
            units << unit.number + u' ' + unit.discs;
        EXPECT_EQ(units, c.units);
    }
}

TEST_F(CatalogueRulesTest, VolumesOfANewSeriesAreWrittenAllOrNone) {
    const qint64 id = addTitle("A8", "天龙八部", "是", 2);
    // 5 discs make two units, 12 and 345, so make returns 2, and each volume takes the stock of 2.
    EXPECT_EQ(catalogue.volumes().make(id, "A8", "天龙八部", 5, 2), 2);
    EXPECT_EQ(count("Sitcom", "where CdId=" + QString::number(id) +
                                  " and CdCountName=\"天龙八部\" and Stock=2 and "
                                  "BuySeriesCount=2"),
              2);
    EXPECT_TRUE(catalogue.volumes().exist(id));

    const qint64 other = addTitle("B8", "射雕", "是", 1);
    const QStringList before = snapshot();
    // 8 discs make four pairs. Refusing the third volume, B8-56, must also undo the two volumes
    // already inserted, so nothing from the call stays.
    refuseIn("Sitcom", "INSERT", "WHEN NEW.CdCountId = 'B8-56'");
    EXPECT_THROW(catalogue.volumes().make(other, "B8", "射雕", 8, 1), db::Error);
    EXPECT_EQ(snapshot(), before);
    EXPECT_FALSE(catalogue.volumes().exist(other));
}

TEST_F(CatalogueRulesTest, RenamingASeriesRenamesOnlyItsVolumes) {
    const qint64 id = addTitle("S1", "旧名", "是", 2);
    const qint64 other = addTitle("S2", "旧名", "是", 2);
    addVolume(id, "S1-12", 2);
    addVolume(id, "S1-34", 2);
    addVolume(other, "S2-12", 2);
    catalogue.volumes().rename(id, "新\"名");
    // The doubled quote is Jet's escape, so the stored name keeps its single quote, and only the
    // series with this id was renamed.
    EXPECT_EQ(count("Sitcom", "where CdCountName=\"新\"\"名\""), 2);
    EXPECT_EQ(count("Sitcom", "where CdId=" + QString::number(other) + " and CdCountName=\"剧\""), 1);
}

TEST_F(CatalogueRulesTest, WhenASaleOrWriteOffMayStart) {
    const qint64 empty = addTitle("A1", "无库存", "否", 0);
    const qint64 stocked = addTitle("A2", "有库存", "否", 1);
    const qint64 lacking = addTitle("S1", "缺一集", "是", 3);
    addVolume(lacking, "S1-12", 1);
    addVolume(lacking, "S1-34", 0);
    const qint64 full = addTitle("S2", "全在", "是", 0);  // its own row's count does not matter
    addVolume(full, "S2-12", 1);
    const qint64 bare = addTitle("S3", "无分集", "是", 0);
    struct Case {
        qint64 id;
        MoveStartRefusal expected;
    } cases[] = {{empty, MoveStartRefusal::NoStock},
                 {stocked, MoveStartRefusal::None},
                 {lacking, MoveStartRefusal::SeriesVolumeWithoutStock},
                 {full, MoveStartRefusal::None},
                 {bare, MoveStartRefusal::None}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(catalogue.checkMoveStart(c.id), c.expected);
    }
}

TEST_F(CatalogueRulesTest, SalesAndWriteOffsRecordTheirRowAndTakeTheStock) {
    struct Case {
        const char* name;
        bool series;
        StockMoveKind kind;
        int count;
        double salePrice;
        const char* buyPrice;
        double storedPrice;
        qint64 titleStock;                  // afterwards
        std::pair<qint64, qint64> volumes;  // afterwards, a series' two volumes
    } cases[] = {
        {"sale of a single title", false, StockMoveKind::Sale, 2, 8.5, "10", 8.5, 3, {}},
        {"write-off at the whole purchase price", false, StockMoveKind::WriteOff, 3, 99, "12.5", 12, 2, {}},
        {"write-off rounding up", false, StockMoveKind::WriteOff, 1, 0, "13.5", 14, 4, {}},
        {"sale of a series", true, StockMoveKind::Sale, 3, 20, "10", 20, 5, {1, 2}},
        {"write-off of a series", true, StockMoveKind::WriteOff, 1, 0, "10", 10, 5, {3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("delete * from TCdResource");
        exec("delete * from Sitcom");
        exec("delete * from CdSalesDiscard");
        const qint64 id = addTitle("T1", "片", c.series ? "是" : "否", 5, c.buyPrice);
        if (c.series) {
            addVolume(id, "T1-12", 4);
            addVolume(id, "T1-34", 5);
        }
        const StockMoveRefusal refusal =
            catalogue.recordStockMove({id, c.kind, c.count, db::Money::fromDouble(c.salePrice)});
        EXPECT_FALSE(refusal);
        ASSERT_EQ(count("CdSalesDiscard"), 1);
        EXPECT_EQ(scalarInt("select CdId from CdSalesDiscard"), id);
        EXPECT_EQ(scalarInt("select SaleCount from CdSalesDiscard"), c.count);
        EXPECT_EQ(scalarMoney("select CdSalePrice from CdSalesDiscard"), db::Money::fromDouble(c.storedPrice));
        // CdSaleOrDiscard is 0 for a sale and 1 for a write-off.
        EXPECT_EQ(scalarInt("select CdSaleOrDiscard from CdSalesDiscard"), c.kind == StockMoveKind::Sale ? 0 : 1);
        EXPECT_EQ(scalarText("select CdSaleDiscardDate from CdSalesDiscard"), QStringLiteral("2026-12-10 10:30:00"));
        EXPECT_EQ(scalarInt("select stock from TCdResource"), c.titleStock);
        if (c.series) {
            EXPECT_EQ(volumeStock("T1-12"), c.volumes.first);
            EXPECT_EQ(volumeStock("T1-34"), c.volumes.second);
        }
    }
}

TEST_F(CatalogueRulesTest, CountsOutsideTheStockAreRefusedWithoutAWrite) {
    const qint64 single = addTitle("A1", "英雄", "否", 4);
    const qint64 series = addTitle("S1", "连续剧", "是", 9);
    addVolume(series, "S1-12", 3);
    addVolume(series, "S1-34", 2);
    const qint64 bare = addTitle("S2", "无分集", "是", 1);
    struct Case {
        qint64 id;
        int count;
        StockMoveRefusal::Reason reason;
        qint64 available;
    } cases[] = {
        {single, 0, StockMoveRefusal::CountBelowOne, 0},    {single, -1, StockMoveRefusal::CountBelowOne, 0},
        {single, 5, StockMoveRefusal::AboveStock, 4},       {single, 4, StockMoveRefusal::None, 0},
        {series, 3, StockMoveRefusal::AboveSeriesStock, 2}, {series, 2, StockMoveRefusal::None, 0},
        {bare, 2, StockMoveRefusal::AboveSeriesStock, 1},
    };
    const QStringList before = snapshot();
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::number(c.id).toStdString() + " count " + std::to_string(c.count));
        const StockMoveRefusal checked = catalogue.checkStockMove(c.id, c.count);
        EXPECT_EQ(checked.reason, c.reason);
        EXPECT_EQ(checked.available, c.available);
        if (c.reason == StockMoveRefusal::None) continue;
        // recordStockMove refuses for the same reason that checkStockMove gave, and it writes
        // nothing.
        EXPECT_EQ(catalogue.recordStockMove({c.id, StockMoveKind::Sale, c.count, db::Money()}).reason, c.reason);
        EXPECT_EQ(snapshot(), before);
    }
}

TEST_F(CatalogueRulesTest, ASaleOrWriteOffThatFailsHalfwayLeavesNothing) {
    struct Case {
        const char* name;
        bool series;
        StockMoveKind kind;
        const char* table;
        const char* event;
        const char* when;
    } cases[] = {
        {"single title's stock refused", false, StockMoveKind::Sale, "TCdResource", "UPDATE", ""},
        {"second volume refused", true, StockMoveKind::WriteOff, "Sitcom", "UPDATE", "WHEN OLD.CdCountId = 'T1-34'"},
        {"row refused", true, StockMoveKind::Sale, "CdSalesDiscard", "INSERT", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("delete * from TCdResource");
        exec("delete * from Sitcom");
        const qint64 id = addTitle("T1", "片", c.series ? "是" : "否", 5);
        if (c.series) {
            addVolume(id, "T1-12", 4);
            addVolume(id, "T1-34", 5);
        }
        const QStringList before = snapshot();
        refuseIn(c.table, c.event, c.when);
        EXPECT_THROW(catalogue.recordStockMove({id, c.kind, 1, db::Money()}), db::Error);
        stopRefusing();
        EXPECT_EQ(snapshot(), before);
    }
}

// Texts that broke statements joined from pieces. Each is a title's number, name, director and synopsis at once;
// every action finds the title by them and leaves them as they were.
TEST_F(CatalogueRulesTest, HostileTextsRoundTripThroughEveryAction) {
    // A number, name, director and synopsis are each given the same text. Quotes, # dates, * and [
    // ] patterns, % and _, a line break, and a 10000-character run all have to survive every
    // action.
    const QString cases[] = {
        QStringLiteral("他说\"好\"'吧'"), QStringLiteral("#2004-5-1#"),     QStringLiteral("*英雄*"),
        QStringLiteral("[a-z]%_"),        QStringLiteral("第一行\n第二行"), QString(10000, QChar(u'碟')),
    };
    const db::Connection& connection = db::Connection::shared();
    for (const QString& text : cases) {
        SCOPED_TRACE(text.left(20).toStdString());
        exec("delete * from TCdResource");
        exec("delete * from Sitcom");
        auto add = [&](const QString& number, const QString& series) {
            db::run(connection,
                    "insert into TCdResource (CountId, CdName, CdDirector, Intrduction, SitComYesOrNo, stock, "
                    "BuySeriesCount, BuyPrice, PerPieces) values (?, ?, ?, ?, ?, 4, 4, 10, 4)",
                    number, text, text, text, series);
            return db::integerOf(connection, "select max(ID) from TCdResource");
        };
        const qint64 single = add(text, QStringLiteral("否"));
        const qint64 series = add(text + QStringLiteral("S"), QStringLiteral("是"));

        // The text counts as a number already in use for a new title, but not for the title that
        // owns it.
        EXPECT_EQ(catalogue.checkRecord({0, text, QStringLiteral("片"), QStringLiteral("默认标准")}),
                  RecordRefusal::NumberInUse);
        EXPECT_EQ(catalogue.checkRecord({single, text, text, QStringLiteral("默认标准")}), RecordRefusal::None);
        EXPECT_EQ(catalogue.sameNamedSingles(text, 0), (QList<qint64>{single}));
        // One character of the name finds nothing, so the name is compared for equality and is
        // never treated as a pattern.
        EXPECT_TRUE(catalogue.sameNamedSingles(text.left(1), 0).isEmpty());  // a name is no pattern

        // The stock of 4 plus 2 merged, minus 1 sold, leaves 5. Each of the series' two volumes
        // starts at 4 and loses 1 to the write-off, leaving 3.
        catalogue.mergePurchase(single, 2);
        EXPECT_FALSE(catalogue.recordStockMove({single, StockMoveKind::Sale, 1, db::Money::fromInt(3)}));
        EXPECT_EQ(catalogue.volumes().make(series, text, text, 4, 4), 2);
        catalogue.volumes().rename(series, text + text);
        EXPECT_FALSE(catalogue.recordStockMove({series, StockMoveKind::WriteOff, 1, db::Money()}));

        db::Sql title(connection,
                      "select CountId, CdName, CdDirector, Intrduction, stock from TCdResource where ID = ?", single);
        ASSERT_TRUE(title.next());
        EXPECT_EQ(title.text(0), text);
        EXPECT_EQ(title.text(1), text);
        EXPECT_EQ(title.text(2), text);
        EXPECT_EQ(title.text(3), text);
        EXPECT_EQ(title.integer(4), 5);
        db::Sql volumes(connection, "select CdCountId, CdCountName, Stock from Sitcom where CdId = ? order by Id",
                        series);
        for (const char* suffix : {"-12", "-34"}) {
            ASSERT_TRUE(volumes.next());
            // make was given the text as the number, so the volumes are numbered text-12 and
            // text-34, and the rename gave them the doubled text as their name.
            EXPECT_EQ(volumes.text(0), text + QString::fromLatin1(suffix));
            EXPECT_EQ(volumes.text(1), text + text);
            EXPECT_EQ(volumes.integer(2), 3);
        }

        // Deleting the series takes both of its volumes and leaves the single title in place.
        catalogue.deleteTitle(series);
        EXPECT_EQ(count("Sitcom"), 0);
        EXPECT_EQ(count("TCdResource"), 1);
    }
}

TEST_F(CatalogueRulesTest, DeletingATitleTakesItsVolumesOrNothing) {
    const qint64 series = addTitle("S1", "连续剧", "是", 2);
    const qint64 other = addTitle("S2", "别的连续剧", "是", 2);
    const qint64 single = addTitle("A1", "单片");
    addVolume(series, "S1-12", 2);
    addVolume(series, "S1-34", 2);
    addVolume(other, "S2-12", 2);
    exec("insert into CdSalesDiscard (CdId, SaleCount, CdSalePrice, CdSaleOrDiscard) values (" +
         QString::number(series) + ", 1, 5, 0)");

    const QStringList before = snapshot();
    refuseIn("TCdResource", "DELETE");
    // The refused delete must also leave the series' volumes, so nothing from the attempt stays.
    EXPECT_THROW(catalogue.deleteTitle(series), db::Error);
    stopRefusing();
    EXPECT_EQ(snapshot(), before);

    catalogue.deleteTitle(series);
    catalogue.deleteTitle(single);
    EXPECT_EQ(count("TCdResource"), 1);
    // Only the other series' volume remains, so a delete removes volumes by the title's id and
    // never by its name.
    EXPECT_EQ(count("Sitcom"), 1);
    EXPECT_EQ(count("Sitcom", "where CdId=" + QString::number(other)), 1);
    EXPECT_EQ(count("CdSalesDiscard"), 1);  // the sale stays for the statistics
}

}  // namespace
