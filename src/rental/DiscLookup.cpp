#include "rental/DiscLookup.h"

#include "db/Connection.h"
#include "db/Grams.h"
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

// Whether none, one or several titles match is all the lookup needs: one pass that stops at the second. On the file,
// a text with a run of three plain characters first asks the index of the pieces for the few titles that can hold it
// (db/Grams.h), and like() decides among those, in the order the index of the numbers (or names) gives; a shorter
// text, and the server, read the index of the numbers (or names) alone, not the whole rows of every title. The first
// match is then read by its key.
Matches DiscLookup::byNumber(const QString& text) {
    const QString pattern = u'*' + text + u'*';
    const QString pieces = piecesOf(pattern, db::grams::kNumber);
    if (pieces.isEmpty())
        return matchesOf(db::Sql(connection_, "select ID from TCdResource where CountId like ? limit 2", pattern));
    return matchesOf(db::Sql(connection_,
                             "select ID from TCdResource where ID in (select docid from TCdGrams where Grams match ?) "
                             "and CountId like ? order by CountId, ID limit 2",
                             pieces, pattern));
}

Matches DiscLookup::byName(const QString& text) {
    const QString pattern = u'*' + text + u'*';
    const QString pieces = piecesOf(pattern, db::grams::kName);
    if (pieces.isEmpty())
        return matchesOf(db::Sql(connection_, "select ID from TCdResource where CdName like ? limit 2", pattern));
    return matchesOf(db::Sql(connection_,
                             "select ID from TCdResource where ID in (select docid from TCdGrams where Grams match ?) "
                             "and CdName like ? order by CdName, ID limit 2",
                             pieces, pattern));
}

QString DiscLookup::piecesOf(const QString& pattern, char16_t column) const {
    if (connection_.isServer()) return {};
    return db::grams::ofPattern(pattern, column);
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

QString DiscLookup::listSql(const QString& number, const QString& name) const {
    // The matching keys are found among the candidates of the index of the pieces where it serves, else in the index
    // of the numbers (or names) alone; only the titles found are read whole.
    const bool byNumber = !number.isEmpty();
    const QString pattern = u'*' + (byNumber ? number : name) + u'*';
    const QString column = byNumber ? QStringLiteral("CountId") : QStringLiteral("CdName");
    const QString pieces = piecesOf(pattern, byNumber ? db::grams::kNumber : db::grams::kName);
    if (pieces.isEmpty())
        return QStringLiteral("select * from TCdResource Where ID in (select ID from TCdResource where ") + column +
               QStringLiteral(" like") + jet::containsPattern(byNumber ? number : name) + u')';
    return QStringLiteral("select * from TCdResource Where ID in (select docid from TCdGrams where Grams match ") +
           jet::quoted(pieces) + QStringLiteral(") and ") + column + QStringLiteral(" like") +
           jet::containsPattern(byNumber ? number : name);
}

}  // namespace rental
