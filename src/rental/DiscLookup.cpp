#include "rental/DiscLookup.h"

#include "db/Connection.h"
#include "db/JetDialect.h"
#include "db/Sql.h"
#include "db/Vocabulary.h"

namespace rental {

namespace {
// The columns titleOf reads, in its order.
#define TITLE_COLUMNS "ID, CountId, CdName, Types, RentPrice, stock, SitComYesOrNo"

Title titleOf(const db::Sql& q) {
    Title t;
    t.id = q.integer(0);
    t.countId = q.text(1);
    t.name = q.text(2);
    t.types = q.text(3);
    t.rentPrice = q.money(4);
    t.stock = q.integer(5);
    t.series = vocab::isSeries(q.text(6));
    return t;
}
}  // namespace

DiscLookup::DiscLookup(db::Connection& connection) : connection_(connection) {}

DiscLookup::DiscLookup() : DiscLookup(db::Connection::shared()) {}

// Whether none, one or several titles match is all the lookup needs: one pass that stops at the second. The pass
// reads the index of the numbers (or names) alone, not the whole rows of every title; the first match is then read
// by its key.
Matches DiscLookup::byNumber(const QString& text) {
    return matchesOf(
        db::Sql(connection_, "select ID from TCdResource where CountId like ? limit 2", u'*' + text + u'*'));
}

Matches DiscLookup::byName(const QString& text) {
    return matchesOf(
        db::Sql(connection_, "select ID from TCdResource where CdName like ? limit 2", u'*' + text + u'*'));
}

Matches DiscLookup::matchesOf(db::Sql&& q) {
    Matches matches;
    qint64 firstId = 0;
    while (q.next()) {
        if (matches.count++ == 0) firstId = q.integer(0);
    }
    if (matches.count > 0) {
        // The title cannot go between the two reads: one thread, one connection, nothing written in between.
        if (const std::optional<Title> first = byId(firstId)) matches.first = *first;
    }
    return matches;
}

std::optional<Title> DiscLookup::byId(qint64 id) {
    db::Sql q(connection_, "select " TITLE_COLUMNS " from TCdResource where ID = ?", id);
    if (!q.next()) return std::nullopt;
    return titleOf(q);
}

QString DiscLookup::listSql(const QString& number, const QString& name) {
    // The matching keys are found in the index of the numbers (or names) alone; only the titles found are read whole.
    if (!number.isEmpty())
        return QStringLiteral("select * from TCdResource Where ID in (select ID from TCdResource where CountId like") +
               jet::containsPattern(number) + u')';
    return QStringLiteral("select * from TCdResource Where ID in (select ID from TCdResource where CdName like") +
           jet::containsPattern(name) + u')';
}

}  // namespace rental
