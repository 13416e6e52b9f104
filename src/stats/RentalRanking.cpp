#include "stats/RentalRanking.h"

#include "db/Sql.h"
#include "db/Vocabulary.h"

namespace stats {

QVector<RankingSlice> RentalRanking::read(db::Connection& connection) {
    // Rentals are counted per number first and the catalogue is read once per number, not once per rented item:
    // the ranking is read again each time the view comes up. Series are left out.
    db::Sql q(connection,
              "SELECT TCdResource.Types, sum(rented.counts) FROM (SELECT CdCountId_TCdResource, count(*) AS counts "
              "FROM TRentList GROUP BY CdCountId_TCdResource) AS rented INNER JOIN TCdResource ON TCdResource.CountId "
              "= rented.CdCountId_TCdResource WHERE TCdResource.SitComYesOrNo <> ? GROUP BY TCdResource.Types",
              vocab::yes());
    QVector<RankingSlice> slices;
    while (q.next()) slices.push_back({q.text(0), q.integer(1)});
    return slices;
}

}  // namespace stats
