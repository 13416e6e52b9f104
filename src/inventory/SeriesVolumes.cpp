/*
 * Splits a series title into volume rows of the Sitcom table and keeps those rows in step with the
 * title. make inserts one row per volume inside a transaction. rename and removeAll follow the
 * title by its CdId. smallestStock and lowerStock read and move the stock of all the volumes
 * together.
 */
#include "inventory/SeriesVolumes.h"

#include <QStringList>

#include "db/Connection.h"
#include "db/Sql.h"
#include "db/Transaction.h"

namespace inventory {

QVector<VolumeUnit> volumeUnits(const QString& seriesNumber, int discsPerSet) {
    QVector<VolumeUnit> units;
    auto add = [&](std::initializer_list<int> discs) {
        QString suffix;
        QStringList listed;
        for (int disc : discs) {
            suffix += QString::number(disc);
            listed.append(QString::number(disc));
        }
        units.append({seriesNumber + u'-' + suffix, listed.join(u',') + QStringLiteral("集")});
    };
    // Discs are paired into volumes, and when exactly three discs remain they form one volume. So
    // 5 discs give N-12 (1,2集) and N-345 (3,4,5集), 4 discs give N-12 and N-34, and fewer than 2
    // give none.
    for (int first = 1; first + 1 <= discsPerSet; first += 2) {
        if (first + 2 == discsPerSet) {
            add({first, first + 1, first + 2});
            break;
        }
        add({first, first + 1});
    }
    return units;
}

SeriesVolumes::SeriesVolumes(db::Connection& connection) : connection_(connection) {}

int SeriesVolumes::make(qint64 seriesId, const QString& seriesNumber, const QString& seriesName, int discsPerSet,
                        int setsBought) {
    const QVector<VolumeUnit> units = volumeUnits(seriesNumber, discsPerSet);
    db::Transaction action(connection_);
    // Each volume starts with BuySeriesCount and Stock both set to the sets bought; commit runs
    // only once every insert has run.
    for (const VolumeUnit& unit : units)
        db::run(connection_,
                "insert into Sitcom (CdCountId, CdNumber, CdId, CdCountName, BuySeriesCount, Stock) "
                "values (?, ?, ?, ?, ?, ?)",
                unit.number, unit.discs, seriesId, seriesName, setsBought, setsBought);
    action.commit();
    // Returns the number of volumes, which is 0 when discsPerSet is below 2.
    return int(units.size());
}

bool SeriesVolumes::exist(qint64 seriesId) const {
    return db::exists(connection_, "select 1 from Sitcom where CdId = ?", seriesId);
}

void SeriesVolumes::rename(qint64 seriesId, const QString& seriesName) {
    db::run(connection_, "update Sitcom set CdCountName = ? where CdId = ?", seriesName, seriesId);
}

void SeriesVolumes::removeAll(qint64 seriesId) {
    db::run(connection_, "delete from Sitcom where CdId = ?", seriesId);
}

std::optional<qint64> SeriesVolumes::smallestStock(qint64 seriesId) const {
    // A volume without a stock value has none.
    db::Sql volumes(connection_, "select count(*), min(coalesce(Stock, 0)) from Sitcom where CdId = ?", seriesId);
    // Without any volume rows the result is nullopt, so a series with no volumes is told apart
    // from one whose lowest stock is 0.
    if (!volumes.next() || volumes.integer(0) == 0) return std::nullopt;
    return volumes.integer(1);
}

void SeriesVolumes::lowerStock(qint64 seriesId, int sets) {
    // One statement: every volume moves or none does.
    db::run(connection_, "update Sitcom set Stock = coalesce(Stock, 0) - ? where CdId = ?", sets, seriesId);
}

}  // namespace inventory
