// A lookup by part of a number or name narrows the titles through the index of the pieces: it must find exactly what
// like() over every title finds, after the titles were added, renamed or removed.
#include "db/Connection.h"
#include "db/JetDialect.h"
#include "db/Query.h"
#include "rental/DiscLookup.h"
#include "support/Fixture.h"

namespace {

class PieceLookupTest : public testing_support::AppTest {
protected:
    void addTitle(const char* number, const char* name) {
        exec(QStringLiteral("insert into TCdResource (CountId, CdName, stock) values (") +
             jet::quoted(QString::fromUtf8(number)) + u',' + jet::quoted(QString::fromUtf8(name)) +
             QStringLiteral(",1)"));
    }

    // The lookups against like() over every title, for every text of the table, by number and by name.
    void expectLikeEverywhere(const char* when) {
        const char* const texts[] = {"a",         "ab",        "abc",    "ABC",
                                     "bc-1",      "C-12",      "影片",   "影片12",
                                     "片12号",    "影片2",     "\"q\"",  "o\"q",
                                     "it's",      "a*c",       "a?c",    "##3",
                                     "C-##",      "[a]bc",     "[!x]b",  "[影]片12",
                                     "abc-123xx", "-123",      "straße", "STRASSE",
                                     "zzz",       "cd-12 abc", "12",     "c-",
                                     "[",         "[ab",       "",       "ABC-123 long name that no title holds"};
        rental::DiscLookup lookup;
        for (const char* raw : texts) {
            const QString text = QString::fromUtf8(raw);
            for (const bool byNumber : {true, false}) {
                const QString column = byNumber ? QStringLiteral("CountId") : QStringLiteral("CdName");
                const QString where =
                    QStringLiteral("where ") + column + QStringLiteral(" like ") + jet::containsPattern(text);
                const qint64 all = count(QStringLiteral("TCdResource"), where);
                const rental::Matches m = byNumber ? lookup.byNumber(text) : lookup.byName(text);
                EXPECT_EQ(m.count, std::min<qint64>(all, 2)) << when << ' ' << raw << ' ' << byNumber;
                if (all == 1)
                    EXPECT_EQ(m.first.id, scalarInt(QStringLiteral("select ID from TCdResource ") + where))
                        << when << ' ' << raw;
                db::Query list;
                list.reopen(byNumber ? lookup.listSql(text, {}) : lookup.listSql({}, text));
                EXPECT_EQ(list.recordCount(), text.isEmpty() ? count(QStringLiteral("TCdResource")) : all)
                    << when << ' ' << raw << ' ' << byNumber;
            }
        }
    }
};

TEST_F(PieceLookupTest, FindsWhatLikeFindsAfterTitlesAreAddedRenamedAndRemoved) {
    addTitle("ABC-123", "影片12号");
    addTitle("abc-124", "影片123号 it's");
    addTitle("xbc-9", "Straße \"q\"");
    addTitle("CD-12 ABC", "[a]bc");  // "abc" is a piece of two titles, in both columns
    addTitle("12", "影");
    expectLikeEverywhere("added");

    exec(QStringLiteral("update TCdResource set CountId = 'zzz-1', CdName = 'o\"q 影片2' where CountId = 'ABC-123'"));
    expectLikeEverywhere("renamed");

    exec(QStringLiteral("delete from TCdResource where CountId = 'abc-124'"));
    expectLikeEverywhere("removed");
}

}  // namespace
