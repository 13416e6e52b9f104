/*
 * Checks that values bound through db::run, db::Sql, db::exists and db::integerOf reach the
 * database and come back unchanged on the shared connection. Each test writes with one bound
 * statement and reads back with another, so a value changed on the way in or the way out fails the
 * comparison. The cases are awkward texts, an embedded NUL, dates, money, flags and integers,
 * missing rows and nulls, and an engine error that comes back as db::Error.
 */
#include <gtest/gtest.h>

#include "db/Connection.h"
#include "db/Errors.h"
#include "db/JetDialect.h"
#include "db/Query.h"
#include "db/Sql.h"
#include "support/Fixture.h"

using namespace testing_support;

namespace {

class SqlTest : public AppTest {
protected:
    // Every statement in these tests goes through the one shared connection, so a row written by
    // one statement is visible to the next statement in the same test.
    db::Connection& connection() { return db::Connection::shared(); }
};

// Texts that broke statements joined from pieces: each goes in bound and comes back as it was.
TEST_F(SqlTest, TextsRoundTripThroughBoundStatements) {
    // Each text holds something that has a meaning inside a Jet statement: double and single
    // quotes, the # date delimiters, pattern characters, a line break, a 10000-character run, an
    // injected statement, and the character 0xFEFF both leading a text and standing alone twice.
    const QString cases[] = {
        QStringLiteral("他说\"好\""),
        QStringLiteral("it's"),
        QStringLiteral("#2004-5-1#"),
        QStringLiteral("*甜蜜*"),
        QStringLiteral("[a-z]"),
        QStringLiteral("第一行\n第二行"),
        QString(10000, QChar(u'碟')),
        QStringLiteral("'); drop table TCdType; --"),
        QString(QChar(0xFEFF)) + QStringLiteral("甜蜜蜜"),
        QString(2, QChar(0xFEFF)),
    };
    for (const QString& text : cases) {
        // Only the first 40 characters go into the trace, so a failure in the 10000-character case
        // does not flood the output.
        SCOPED_TRACE(text.left(40).toStdString());
        db::run(connection(), "insert into TCdType (CdTypes) values (?)", text);
        // The row is found by equality with the same bound text, which shows that the stored value
        // compares equal and not merely that some row was stored.
        db::Sql q(connection(), "select CdTypes from TCdType where CdTypes = ?", text);
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.text(0), text);
        // Exactly one deleted row proves that the equality matched only the row just inserted, and
        // it leaves the table as it was before the next case runs.
        EXPECT_EQ(db::run(connection(), "delete from TCdType where CdTypes = ?", text), 1);
    }
    // The row that was present before the loop still exists, so no case's delete and no injected
    // text reached any other row.
    EXPECT_TRUE(db::exists(connection(), "select 1 from TCdType where CdTypes = ?", QStringLiteral("其它类型")));
}

// A pasted NUL is invisible; it must neither break a statement nor be stored.
TEST_F(SqlTest, ANulNeverReachesTheDatabase) {
    const QString typed = QStringLiteral("甜") + QChar(0) + QStringLiteral("蜜\"");
    // The stored value is expected to be the typed text with only the NUL removed; the trailing
    // quote is kept.
    const QString kept = QStringLiteral("甜蜜\"");
    db::run(connection(), "insert into TCdType (CdTypes) values (?)", typed);
    EXPECT_TRUE(db::exists(connection(), "select 1 from TCdType where CdTypes = ?", kept));
    // The same text joined into a Jet statement through the quoting helper.
    db::Query q(nullptr, QStringLiteral("Q"), &connection());
    // jet::quoted builds a literal that is joined into the statement text instead of being bound,
    // and the lookup must still match the row that was stored without the NUL.
    q.reopen(QStringLiteral("select CdTypes from TCdType where CdTypes=") + jet::quoted(typed));
    // Exactly one row comes back, so the quoted literal dropped the NUL in the same way that
    // binding did.
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.field(0).asString(), kept);
    // And written through a query object's field.
    q.reopen(QStringLiteral("select * from TCdType"));
    // append, setString and post write a new row through the query object's own field, which is a
    // third path that the NUL has to pass through.
    q.append();
    q.field(QStringLiteral("CdTypes")).setString(QStringLiteral("新") + QChar(0) + QStringLiteral("类"));
    q.post();
    EXPECT_TRUE(db::exists(connection(), "select 1 from TCdType where CdTypes = ?", QStringLiteral("新类")));
}

TEST_F(SqlTest, ValuesBindInTheFormsTheTablesStore) {
    const QDate day(2024, 5, 1);
    // db::Money::fromUnits(25000) is compared below with RentPrice=2.5, so one unit is one
    // ten-thousandth: 25000 / 10000 = 2.5.
    db::run(connection(),
            "insert into TRentList (Id_RentOperation, OccurDate, CdCountId_TCdResource, CdName_TCdResource, "
            "RentPrice, Back) values (?, ?, ?, ?, ?, ?)",
            qint64(7), day, QStringLiteral("D001"), QStringLiteral("甜蜜蜜"), db::Money::fromUnits(25000), true);
    // What a Jet text reads back must be what the bound values meant.
    EXPECT_EQ(scalarInt("select count(*) from TRentList where OccurDate=#2024-5-1# and Back=true and "
                        "RentPrice=2.5 and Id_RentOperation=7"),
              1);
    // Reading the same row back through the typed getters must give the exact values that were
    // bound: the QDate, the money, the flag and the integer.
    db::Sql q(connection(), "select OccurDate, RentPrice, Back, Id_RentOperation from TRentList");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.date(0), day);
    EXPECT_EQ(q.money(1), db::Money::fromUnits(25000));
    EXPECT_TRUE(q.flag(2));
    EXPECT_EQ(q.integer(3), 7);
    // Only one row was inserted, so a second next() finds nothing.
    EXPECT_FALSE(q.next());
}

TEST_F(SqlTest, MissingRowsNullsAndEngineErrors) {
    // integerOf gives 0 in two situations: when no row matches, and when the single value returned
    // is null.
    EXPECT_EQ(db::integerOf(connection(), "select ID from TCdType where CdTypes = ?", QStringLiteral("无")), 0);
    EXPECT_EQ(db::integerOf(connection(), "select null"), 0);
    db::Sql q(connection(), "select null, null");
    ASSERT_TRUE(q.next());
    EXPECT_TRUE(q.isNull(0));
    // A null column reads as a default db::Money and as an invalid QDate, and neither read throws.
    EXPECT_EQ(q.money(0), db::Money());
    EXPECT_FALSE(q.date(1).isValid());
    // An insert into a table that does not exist reaches the caller as a db::Error thrown from
    // run.
    EXPECT_THROW(db::run(connection(), "insert into NoSuchTable values (?)", qint64(1)), db::Error);
    // run returns the number of rows it changed, so a where clause that is always false gives 0
    // and raises no error.
    EXPECT_EQ(db::run(connection(), "update TCdType set CdTypes = ? where 0", QStringLiteral("x")), 0);
}

}  // namespace
