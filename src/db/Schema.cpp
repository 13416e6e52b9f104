#include "db/Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "db/Connection.h"
#include "db/Errors.h"

namespace db {

namespace {
// Declared types carry the column's kind (CURRENCY, DATE, BOOLEAN, MEMO) for the query objects; text compares
// ignoring letter case; AutoNumbers are never handed out twice.
const char* const kSchema = R"SQL(
CREATE TABLE TCdResource (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  CountId TEXT COLLATE NOCASE,
  CdName TEXT COLLATE NOCASE,
  Types TEXT COLLATE NOCASE,
  CdRegion TEXT COLLATE NOCASE,
  CdDvdOrVcd TEXT COLLATE NOCASE,
  CdMatieral TEXT COLLATE NOCASE,
  CdDirector TEXT COLLATE NOCASE,
  CdMainPlayer TEXT COLLATE NOCASE,
  Intrduction TEXT COLLATE NOCASE,
  CdPosition TEXT COLLATE NOCASE,
  BuyDate DATE,
  BuyPrice CURRENCY,
  PerPieces INTEGER,
  BuySeriesCount INTEGER,
  stock INTEGER,
  RentPrice CURRENCY,
  SitComYesOrNo TEXT COLLATE NOCASE
);
CREATE INDEX TCdResource_CountId ON TCdResource (CountId);
CREATE INDEX TCdResource_CdName ON TCdResource (CdName);
CREATE TABLE Sitcom (
  Id INTEGER PRIMARY KEY AUTOINCREMENT,
  CdId INTEGER,
  CdCountId TEXT COLLATE NOCASE,
  CdCountName TEXT COLLATE NOCASE,
  CdNumber TEXT COLLATE NOCASE,
  BuySeriesCount INTEGER,
  Stock INTEGER
);
CREATE INDEX Sitcom_CdId ON Sitcom (CdId);
CREATE INDEX Sitcom_CdCountId ON Sitcom (CdCountId);
CREATE TABLE CdSalesDiscard (
  CdId INTEGER,
  SaleCount INTEGER,
  CdSalePrice CURRENCY,
  CdSaleDiscardDate DATE,
  CdSaleOrDiscard INTEGER
);
CREATE INDEX CdSalesDiscard_CdId ON CdSalesDiscard (CdId);
CREATE TABLE TRentOperation (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  OccurPerson TEXT COLLATE NOCASE,
  RentPerson TEXT COLLATE NOCASE,
  PersonId TEXT COLLATE NOCASE,
  Deposit CURRENCY,
  OtherMortagage MEMO TEXT COLLATE NOCASE,
  Explain TEXT COLLATE NOCASE,
  RentCount TEXT COLLATE NOCASE,
  BackStatus TEXT COLLATE NOCASE,
  TimeLimit TEXT COLLATE NOCASE
);
CREATE TABLE TRentList (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  Id_RentOperation INTEGER,
  OccurDate DATE,
  CdCountId_TCdResource TEXT COLLATE NOCASE,
  CdName_TCdResource TEXT COLLATE NOCASE,
  RentPrice CURRENCY,
  Back BOOLEAN DEFAULT 0,
  TimeLimited TEXT COLLATE NOCASE
);
CREATE INDEX TRentList_Operation ON TRentList (Id_RentOperation);
CREATE INDEX TRentList_CountId ON TRentList (CdCountId_TCdResource);
CREATE INDEX TRentList_OccurDate ON TRentList (OccurDate);
CREATE INDEX TRentList_Back ON TRentList (Back, Id_RentOperation);
CREATE TABLE TMemberSystem (
  Id INTEGER PRIMARY KEY AUTOINCREMENT,
  SystemName TEXT COLLATE NOCASE,
  SystemType TEXT COLLATE NOCASE,
  PayCash CURRENCY,
  RewardDaysOrCounts INTEGER
);
CREATE TABLE TMemberResource (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  PersonId TEXT COLLATE NOCASE,
  MemberName TEXT COLLATE NOCASE,
  OpenAccountDate DATE,
  AttributeType TEXT COLLATE NOCASE,
  AllowDaysOrCounts INTEGER,
  RemainDaysOrCounts INTEGER
);
CREATE INDEX TMemberResource_PersonId ON TMemberResource (PersonId);
CREATE TABLE TMemberKeepOnToll (
  PersonId TEXT COLLATE NOCASE,
  MemberName TEXT COLLATE NOCASE,
  AttributeType TEXT COLLATE NOCASE,
  AllowDaysOrCounts INTEGER,
  PayCash CURRENCY,
  KeeponDate DATE
);
CREATE TABLE TPerson (
  Id INTEGER PRIMARY KEY AUTOINCREMENT,
  PersonName TEXT COLLATE NOCASE
);
CREATE TABLE TAuthority (
  UserName TEXT COLLATE NOCASE,
  Passward TEXT,
  Authority INTEGER
);
CREATE TABLE TCdType (
  Id INTEGER PRIMARY KEY AUTOINCREMENT,
  CdTypes TEXT COLLATE NOCASE
);
CREATE TABLE TChargeStandard (
  Id INTEGER PRIMARY KEY AUTOINCREMENT,
  ChargeName TEXT COLLATE NOCASE,
  RentSum CURRENCY
);
CREATE TABLE TbMortagage (MortagageSum CURRENCY);
CREATE TABLE Timelimited (timelimited INTEGER);
CREATE TABLE TbAwoke (Awoke TEXT COLLATE NOCASE);
CREATE TABLE CdCycle (Cycle INTEGER);
)SQL";

// What each version adds to the one before it, in order: version i + 1 is made by kUpgrades[i].
const char* const kUpgrades[] = {
    // 1: the money journal and the audit trail, appended to and never changed by any action.
    R"SQL(
CREATE TABLE TMoneyJournal (
  Id INTEGER PRIMARY KEY AUTOINCREMENT,
  OccurTime DATE,
  Operator TEXT COLLATE NOCASE,
  Kind TEXT COLLATE NOCASE,
  Amount CURRENCY,
  SheetId INTEGER,
  ItemId INTEGER,
  MemberId TEXT COLLATE NOCASE,
  CdId INTEGER,
  Reverses INTEGER,
  Reason TEXT COLLATE NOCASE
);
CREATE INDEX TMoneyJournal_Time ON TMoneyJournal (OccurTime);
CREATE INDEX TMoneyJournal_Sheet ON TMoneyJournal (SheetId);
CREATE TABLE TAuditLog (
  Id INTEGER PRIMARY KEY AUTOINCREMENT,
  OccurTime DATE,
  Operator TEXT COLLATE NOCASE,
  Kind TEXT COLLATE NOCASE,
  Detail MEMO TEXT COLLATE NOCASE
);
CREATE INDEX TAuditLog_Time ON TAuditLog (OccurTime);
)SQL",
    // 2: the day's cash-up, and the open sheets' deposits it lists read from one index. A reopened closing keeps its
    // row, marked with who reopened it and when; closing the day
    // again adds a new row.
    R"SQL(
CREATE TABLE TCashUp (
  Id INTEGER PRIMARY KEY AUTOINCREMENT,
  CashDay DATE,
  Operator TEXT COLLATE NOCASE,
  OpeningFloat CURRENCY,
  Expected CURRENCY,
  Counted CURRENCY,
  ClosedBy TEXT COLLATE NOCASE,
  ClosedAt DATE,
  ReopenedBy TEXT COLLATE NOCASE,
  ReopenedAt DATE
);
CREATE INDEX TCashUp_Day ON TCashUp (CashDay, Operator);
CREATE INDEX TRentOperation_Held ON TRentOperation (BackStatus, ID, Deposit, RentPerson, PersonId, OccurPerson);
CREATE INDEX TRentOperation_Person ON TRentOperation (PersonId, ID);
)SQL",
    // 3: the counter's own options (one row a name; a missing row means the option's default), a record of each
    // returned item (who took it back, when, and what the item held before, so that a wrong return can be undone the
    // same day), and the slips given to customers, kept as printed so that a reprint is the same paper.
    R"SQL(
CREATE TABLE TShopOption (
  OptionName TEXT PRIMARY KEY COLLATE NOCASE,
  OptionValue TEXT COLLATE NOCASE
);
CREATE TABLE TReturnLog (
  Id INTEGER PRIMARY KEY AUTOINCREMENT,
  ItemId INTEGER,
  SheetId INTEGER,
  ReturnedAt DATE,
  Operator TEXT COLLATE NOCASE,
  RentPriceBefore CURRENCY,
  DepositBefore CURRENCY,
  SheetSettled BOOLEAN DEFAULT 0,
  UndoneAt DATE,
  UndoneBy TEXT COLLATE NOCASE
);
CREATE INDEX TReturnLog_Item ON TReturnLog (ItemId, Id);
CREATE INDEX TReturnLog_Sheet ON TReturnLog (SheetId, Id);
CREATE TABLE TSlip (
  Id INTEGER PRIMARY KEY AUTOINCREMENT,
  SheetId INTEGER,
  Kind TEXT COLLATE NOCASE,
  MadeAt DATE,
  Operator TEXT COLLATE NOCASE,
  Body MEMO TEXT COLLATE NOCASE
);
CREATE INDEX TSlip_Sheet ON TSlip (SheetId, Id);
)SQL",
    // 4: the catalogue's grid lists single titles before series: read in that order through an index, its first rows
    // show without the engine reading every title.
    R"SQL(
CREATE INDEX TCdResource_Series ON TCdResource (SitComYesOrNo);
)SQL",
    // 5: the stock in the shop, a figure of every statistics period, is summed from an index of the stock alone.
    R"SQL(
CREATE INDEX TCdResource_Stock ON TCdResource (stock);
)SQL",
    // 6: a lookup by part of a title's number or name asks the index of the three-character pieces (db/Grams.h)
    // for the few titles that can match instead of reading every title; kept by the table's own triggers, filled for
    // the titles already there. The file engine only: the server finds the texts its own way.
    R"SQL(
CREATE VIRTUAL TABLE TCdGrams USING fts4 (Grams);
CREATE TRIGGER TCdResource_GramsInsert AFTER INSERT ON TCdResource BEGIN
  INSERT INTO TCdGrams (docid, Grams) VALUES (new.ID, title_grams(new.CountId, new.CdName));
END;
CREATE TRIGGER TCdResource_GramsUpdate AFTER UPDATE OF ID, CountId, CdName ON TCdResource BEGIN
  DELETE FROM TCdGrams WHERE docid = old.ID;
  INSERT INTO TCdGrams (docid, Grams) VALUES (new.ID, title_grams(new.CountId, new.CdName));
END;
CREATE TRIGGER TCdResource_GramsDelete AFTER DELETE ON TCdResource BEGIN
  DELETE FROM TCdGrams WHERE docid = old.ID;
END;
INSERT INTO TCdGrams (docid, Grams) SELECT ID, title_grams(CountId, CdName) FROM TCdResource;
)SQL",
};
// The steps the server leaves out (it has its own ways for what they make).
bool fileEngineOnly(int step) {
    return step == 5;
}
static_assert(sizeof(kUpgrades) / sizeof(kUpgrades[0]) == kSchemaVersion, "one upgrade per version");

void applyUpgrades(Connection& connection, int from) {
    for (int version = from; version < kSchemaVersion; ++version)
        if (!(connection.isServer() && fileEngineOnly(version)))
            connection.execEngine(QString::fromUtf8(kUpgrades[version]));
    connection.setSchemaVersion(kSchemaVersion);
}

// The figures of a period read these instead of the wide rows: a month's rentals lie scattered over the whole table.
const char* const kStatisticsIndexes = R"SQL(
CREATE INDEX IF NOT EXISTS TRentList_Period ON TRentList (OccurDate, Id_RentOperation, Back, RentPrice);
CREATE INDEX IF NOT EXISTS TRentOperation_Open ON TRentOperation (BackStatus, ID, Deposit);
CREATE INDEX IF NOT EXISTS TCdResource_Bought ON TCdResource (BuyDate, BuyPrice, stock);
)SQL";
}  // namespace

const AddedTable kAddedTables[7] = {{"TMoneyJournal", 1}, {"TAuditLog", 1}, {"TCashUp", 2},       {"TShopOption", 3},
                                    {"TReturnLog", 3},    {"TSlip", 3},     {"TCdGrams", 6, true}};

void createSchema(Connection& connection) {
    connection.execEngine(QString::fromUtf8(kSchema));
    connection.execEngine(QString::fromUtf8(kStatisticsIndexes));
    applyUpgrades(connection, 0);
    connection.execEngine(
        QStringLiteral("INSERT INTO TPerson (PersonName) VALUES ('%1');"
                       "INSERT INTO TAuthority (UserName, Passward, Authority) VALUES ('%1', '%2', 0);"
                       "INSERT INTO TCdType (CdTypes) VALUES ('%3');"
                       "INSERT INTO TChargeStandard (ChargeName, RentSum) VALUES ('%4', %5);"
                       "INSERT INTO TbMortagage (MortagageSum) VALUES (%6);"
                       "INSERT INTO Timelimited (timelimited) VALUES (%7);"
                       "INSERT INTO TbAwoke (Awoke) VALUES ('%8');"
                       "INSERT INTO CdCycle (Cycle) VALUES (%9);")
            .arg(QString::fromUtf8(fresh::kSuperUser), QString::fromUtf8(fresh::kSuperUserPassword),
                 QString::fromUtf8(fresh::kOtherType), QString::fromUtf8(fresh::kDefaultStandard))
            .arg(fresh::kDefaultStandardRent)
            .arg(fresh::kDeposit)
            .arg(fresh::kTimeLimitDays)
            .arg(QString::fromUtf8(fresh::kReminderOn))
            .arg(fresh::kCycleDays));
}

int schemaVersion(Connection& connection) {
    return connection.schemaVersion();
}

void upgradeSchema(Connection& connection) {
    const int version = schemaVersion(connection);
    if (version >= kSchemaVersion) return;
    // IMMEDIATE: no other program may write between the version read and the upgrade.
    connection.execEngine(QStringLiteral("BEGIN IMMEDIATE"));
    try {
        applyUpgrades(connection, version);
        connection.execEngine(QStringLiteral("COMMIT"));
    } catch (...) {
        connection.execEngine(QStringLiteral("ROLLBACK"));
        throw;
    }
}

void writeFreshDatabase(const QString& path) {
    if (QFileInfo::exists(path)) throw Error(QStringLiteral("文件“%1”已经存在，不会覆盖它。").arg(path));
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Build under a temporary name so that a failure never leaves a half-made database where the program looks.
    const QString partial = path + QStringLiteral(".partial");
    QFile::remove(partial);
    try {
        Connection connection;
        connection.create(partial);
        connection.execEngine(QStringLiteral("BEGIN"));
        createSchema(connection);
        connection.execEngine(QStringLiteral("COMMIT"));
        connection.close();
    } catch (...) {
        QFile::remove(partial);
        throw;
    }
    if (!QFile::rename(partial, path)) {
        QFile::remove(partial);
        throw Error(QStringLiteral("无法写入文件“%1”。").arg(path));
    }
}

}  // namespace db
