/*
 * Checks how the server dialect rewrites the file engine's SQL and table scripts, then runs bound
 * statements and nested transactions on the shared connection the fixture opens. Statement cases
 * check the placeholder numbering, the slots taken by the clock, the swapped operators and
 * functions, and that quoted text is left alone. The script case checks the column types, a
 * comment per column holding its file engine type, and the added rowid. The two fixture tests use
 * only `db::run`, `db::integerOf`, `db::exists`, `db::Sql` and `db::Transaction`, so they do not
 * depend on which engine is behind the connection.
 */
#include <gtest/gtest.h>

#include "db/Connection.h"
#include "db/Errors.h"
#include "db/ServerDialect.h"
#include "db/Sql.h"
#include "db/Transaction.h"
#include "support/Fixture.h"

using namespace testing_support;

namespace {

// The file engine's SQL as the server reads it: the meaning kept, values still bound, quoted text untouched.
TEST(ServerDialect, StatementsKeepTheirMeaning) {
    // `parameters` counts the source's question marks. `clockSlots` lists the placeholder numbers
    // given to each now(), which are numbered after the bound ones. In the third case the single ?
    // becomes $1 and now() becomes $2::text, so the list is {2}.
    struct Case {
        const char* source;
        const char* server;
        int parameters;
        QVector<int> clockSlots;
    } cases[] = {
        {"select * from TCdType where CdTypes = ?", "select * from TCdType where CdTypes = $1", 1, {}},
        {"update T set a = ?, b = ? where c = ?", "update T set a = $1, b = $2 where c = $3", 3, {}},
        {"select datediff('d', OccurDate, now()) from TRentList where ID = ?",
         "select datediff('d', OccurDate, $2::text) from TRentList where ID = $1",
         1,
         {2}},
        {"select now(), NOW ( ) where x = ?", "select $2::text, $3::text where x = $1", 1, {2, 3}},
        {"SELECT last_insert_rowid()", "SELECT lastval()", 0, {}},
        {"select * from TCdResource where CdName like ? limit 2",
         "select * from TCdResource where CdName ~~~ $1 limit 2",
         1,
         {}},
        {"select 1 where a NOT like 'x*'", "select 1 where a !~~~ 'x*'", 0, {}},
        {"select 1 from T where a = ? COLLATE NOCASE", "select 1 from T where a = $1 ", 1, {}},
        {"select ifnull(a, 0) from T", "select coalesce(a, 0) from T", 0, {}},
        // Inside quotes nothing changes: a question mark, now() and like are text there.
        {"select 'now() like ?' from T where b = ?", "select 'now() like ?' from T where b = $1", 1, {}},
        {"select 'it''s ?' from T", "select 'it''s ?' from T", 0, {}},
        // The file engine's "+column" (no index for it) is the column itself; a sum keeps its plus.
        {"select 1 from T where a = ? AND +b = 0 and (+c < ?) and d = e + f and g = 1+h",
         "select 1 from T where a = $1 AND b = 0 and (c < $2) and d = e + f and g = 1+h",
         2,
         {}},
        // A word that only starts like a keyword stays what it is.
        {"select likes, nowhere, unlike from T", "select likes, nowhere, unlike from T", 0, {}},
    };
    // All three parts of the translation are compared for each case, so a right text with a wrong
    // slot list still fails.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        const db::server::Translated t = db::server::statement(QString::fromUtf8(c.source));
        EXPECT_EQ(t.sql.toStdString(), std::string(c.server));
        EXPECT_EQ(t.parameters, c.parameters);
        EXPECT_EQ(t.clockSlots, c.clockSlots);
    }
}

// Table A declares its own autoincrement key, while B has a text key and no integer one.
TEST(ServerDialect, TablesTakeTheServersTypesAndARowid) {
    const QStringList script = db::server::script(QStringLiteral(
        "CREATE TABLE A (\n  ID INTEGER PRIMARY KEY AUTOINCREMENT,\n  Name TEXT COLLATE NOCASE,\n  Secret TEXT,\n"
        "  Price CURRENCY,\n  Day DATE,\n  Back BOOLEAN DEFAULT 0,\n  Note MEMO TEXT COLLATE NOCASE\n);\n"
        "CREATE INDEX A_Name ON A (Name);\n"
        "CREATE TABLE B (Key TEXT PRIMARY KEY COLLATE NOCASE, Amount INTEGER);"));
    // There are twelve statements: table A, one comment for each of A's seven columns, the index,
    // table B, and B's two comments.
    ASSERT_EQ(script.size(), 12);
    // A's rowid is generated from ID, so both name the same number. B's rowid at the next check is
    // a serial of its own. NOCASE text becomes citext, CURRENCY becomes numeric(19,4) and DATE
    // becomes plain text.
    EXPECT_EQ(script[0].simplified().toStdString(),
              "CREATE TABLE A ( ID serial PRIMARY KEY, Name citext, Secret text, Price numeric(19,4), Day text, "
              "Back integer DEFAULT 0, Note citext, rowid integer GENERATED ALWAYS AS (ID) STORED )");
    // Each comment keeps the declared type without its collation. For ID it also keeps
    // AUTOINCREMENT, which the serial type replaced.
    const char* comments[] = {"COMMENT ON COLUMN A.ID IS 'INTEGER AUTOINCREMENT'",
                              "COMMENT ON COLUMN A.Name IS 'TEXT'",
                              "COMMENT ON COLUMN A.Secret IS 'TEXT'",
                              "COMMENT ON COLUMN A.Price IS 'CURRENCY'",
                              "COMMENT ON COLUMN A.Day IS 'DATE'",
                              "COMMENT ON COLUMN A.Back IS 'BOOLEAN'",
                              "COMMENT ON COLUMN A.Note IS 'MEMO TEXT'"};
    // Comments follow the column order, right after their table and before the index.
    for (int i = 0; i < 7; ++i) EXPECT_EQ(script[1 + i].toStdString(), comments[i]);
    EXPECT_EQ(script[8].toStdString(), "CREATE INDEX A_Name ON A (Name)");
    EXPECT_EQ(script[9].simplified().toStdString(),
              "CREATE TABLE B ( Key citext PRIMARY KEY, Amount integer, rowid serial )");
    EXPECT_EQ(script[10].toStdString(), "COMMENT ON COLUMN B.Key IS 'TEXT'");
    EXPECT_EQ(script[11].toStdString(), "COMMENT ON COLUMN B.Amount IS 'INTEGER'");
}

class EngineTest : public AppTest {
protected:
    db::Connection& connection() { return db::Connection::shared(); }
};

// What the rules rely on from either engine, through bound statements: text compared ignoring case, the dialect's
// patterns, the day difference on the program's clock, money to the ten-thousandth, the new row's number.
TEST_F(EngineTest, RulesSeeTheSameValuesOnEitherEngine) {
    // The name mixes Latin letters with Chinese, and the lookup below uses upper case. Finding the
    // same Id shows that text compares ignoring case.
    db::run(connection(), "insert into TCdType (CdTypes) values (?)", QStringLiteral("Action 动作"));
    const qint64 id = connection().lastInsertRowId();
    EXPECT_EQ(db::integerOf(connection(), "select Id from TCdType where CdTypes = ?", QStringLiteral("ACTION 动作")),
              id);
    // The patterns use `*`, `?`, `[a-b]` and `[!a]`. "Action" alone fails because the stored text
    // is longer, and "*ction动*" fails because the space is missing.
    struct Pattern {
        const char* pattern;
        bool matches;
    } patterns[] = {{"*动作", true},       {"act*", true},       {"?ction*", true}, {"[a-b]ction*", true},
                    {"[!a]ction*", false}, {"*#*", false},       {"Action", false}, {"*.*", false},
                    {"*CTION 动*", true},  {"*ction动*", false}, {"**", true}};
    for (const Pattern& p : patterns)
        EXPECT_EQ(db::exists(connection(), "select 1 from TCdType where CdTypes like ?", QString::fromUtf8(p.pattern)),
                  p.matches)
            << p.pattern;

    // The difference is taken against `kNow`, the fixture's clock, not the machine's. A date two
    // days ahead gives -2.
    struct Day {
        QDate lent;
        qint64 days;
    } days[] = {
        {kNow.date(), 0}, {kNow.date().addDays(-1), 1}, {kNow.date().addDays(-40), 40}, {kNow.date().addDays(2), -2}};
    for (const Day& d : days)
        EXPECT_EQ(db::integerOf(connection(), "select datediff('d', ?, now())", d.lent), d.days) << d.days;

    // Four decimals is the ten-thousandth the money type must keep exactly.
    db::Money price;
    ASSERT_TRUE(db::Money::tryParse(QStringLiteral("2.3456"), &price));
    db::run(connection(), "insert into TChargeStandard (ChargeName, RentSum) values (?, ?)", QStringLiteral("x"),
            price);
    // Looking up "X" for the stored "x" again relies on case being ignored. The group count of 1
    // shows one row holds that exact amount.
    db::Sql read(connection(), "select RentSum, count(*) from TChargeStandard where ChargeName = ? group by RentSum",
                 QStringLiteral("X"));
    ASSERT_TRUE(read.next());
    EXPECT_EQ(read.money(0), price);
    EXPECT_EQ(read.integer(1), 1);
}

// A failed action leaves nothing behind on either engine, nested scopes included, and the connection stays usable.
TEST_F(EngineTest, AFailedActionLeavesNothing) {
    const qint64 before = db::integerOf(connection(), "select count(*) from TCdType");
    try {
        db::Transaction outer(connection());
        db::run(connection(), "insert into TCdType (CdTypes) values (?)", QStringLiteral("a"));
        {
            // The inner commit only closes the inner scope. When the insert into a missing table
            // throws, the outer scope ends without a commit and takes "a" and "b" away together.
            db::Transaction inner(connection());
            db::run(connection(), "insert into TCdType (CdTypes) values (?)", QStringLiteral("b"));
            inner.commit();
        }
        db::run(connection(), "insert into NoSuchTable (x) values (?)", 1);
        outer.commit();
        ADD_FAILURE() << "the statement on a missing table ran";
    } catch (const db::Error&) {
    }
    EXPECT_EQ(db::integerOf(connection(), "select count(*) from TCdType"), before);
    // A new transaction after the rollback still commits, which shows the failure left no
    // transaction open.
    db::Transaction after(connection());
    db::run(connection(), "insert into TCdType (CdTypes) values (?)", QStringLiteral("c"));
    after.commit();
    EXPECT_EQ(db::integerOf(connection(), "select count(*) from TCdType"), before + 1);
}

}  // namespace
