#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// The engine SQL the rules, the schema and the query objects write (SQLite's), made into PostgreSQL's. The text
// keeps its meaning; no value is ever joined in: `?` parameters become numbered ones, and now() becomes one more
// parameter that the statement binds to the program's clock when it runs.
namespace db::server {

struct Translated {
    QString sql;
    int parameters = 0;       // the `?` of the source, numbered $1 ... $parameters
    QVector<int> clockSlots;  // numbers of the added parameters that take the program's clock
};

// One statement: `?` -> $n, now() -> a clock parameter, last_insert_rowid() -> lastval(), like -> the dialect's
// pattern operator (* ? # [..], case ignored), COLLATE NOCASE dropped (text columns ignore case themselves).
Translated statement(const QString& sql);

// A script of statements separated by `;`, as the schema writes it: each CREATE TABLE with the server's column
// types (money numeric(19,4), dates as their stored texts, flags as 0/1 integers, case-ignoring texts as citext,
// AutoNumbers as serial), every table with a `rowid` as the file engine gives it, and each column's declared type
// of the file engine kept as its comment for the query objects; every other statement as above.
QStringList script(const QString& sql);

// What a fresh server database needs before its tables: the text type that ignores case, DateDiff on stored
// dates, and the pattern operator.
QString preamble();

}  // namespace db::server
