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

// Whether none, one or several titles match is all the lookup needs: one pass that stops at the second.
Matches DiscLookup::byNumber(const QString& text) {
    return matchesOf(db::Sql(connection_, "select " TITLE_COLUMNS " from TCdResource where CountId like ? limit 2",
                             u'*' + text + u'*'));
}

Matches DiscLookup::byName(const QString& text) {
    return matchesOf(db::Sql(connection_, "select " TITLE_COLUMNS " from TCdResource where CdName like ? limit 2",
                             u'*' + text + u'*'));
}

Matches DiscLookup::matchesOf(db::Sql&& q) {
    Matches matches;
    while (q.next()) {
        if (matches.count++ == 0) matches.first = titleOf(q);
    }
    return matches;
}

std::optional<Title> DiscLookup::byId(qint64 id) {
    db::Sql q(connection_, "select " TITLE_COLUMNS " from TCdResource where ID = ?", id);
    if (!q.next()) return std::nullopt;
    return titleOf(q);
}

QString DiscLookup::listSql(const QString& number, const QString& name) {
    if (!number.isEmpty())
        return QStringLiteral("select * from TCdResource Where CountId like") + jet::containsPattern(number);
    return QStringLiteral("select * from TCdResource Where CdName like") + jet::containsPattern(name);
}

}  // namespace rental
