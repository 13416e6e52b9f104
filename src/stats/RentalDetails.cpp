#include "stats/RentalDetails.h"

#include "db/Sql.h"

namespace stats {

QString RentalDetails::listSql(const Period& period) {
    return QStringLiteral(
               "select ID,Id_RentOperation,OccurDate,CdCountId_TCdResource,CdName_TCdResource,Back,RentPrice,"
               "iif(Back=false,\"否\",\"是\") as backvalue from TRentList where ") +
           periodCondition(QStringLiteral("OccurDate"), period) + QStringLiteral(" order by OccurDate,ID");
}

DetailTotals RentalDetails::totals(db::Connection& connection, const Period& period) {
    // Each price is rounded to 1/10000 yuan before it is added, so that the sum is exact; the period is its first day
    // and the day before the day after its last, as in the list.
    db::Sql q(connection,
              "select count(*), sum(case when Back=1 then round(RentPrice*10000) else 0 end), "
              "sum(case when Back=1 then 0 else round(RentPrice*10000) end) "
              "from TRentList where OccurDate>=? and OccurDate<?",
              period.start, period.end.addDays(1));
    DetailTotals totals;
    if (!q.next()) return totals;
    totals.itemCount = q.integer(0);
    totals.collected = db::Money::fromUnits(q.integer(1));
    totals.outstanding = db::Money::fromUnits(q.integer(2));
    return totals;
}

}  // namespace stats
