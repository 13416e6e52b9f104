#include "rental/CounterScan.h"

#include "db/Connection.h"
#include "db/Sql.h"
#include "db/Vocabulary.h"

namespace rental {

CounterScan::CounterScan(db::Connection& connection) : connection_(connection) {}
CounterScan::CounterScan() : CounterScan(db::Connection::shared()) {}

ScanOutcome CounterScan::scan(const QString& code) {
    ScanOutcome outcome;
    outcome.code = code.trimmed();
    if (outcome.code.isEmpty()) return outcome;
    {
        // Found through the disc's number (a few rows), never through every disc out: the unary + keeps the engine
        // off the index of the out flag, which it would otherwise take for as selective.
        db::Sql out(connection_,
                    "SELECT l.ID, l.Id_RentOperation FROM TRentList l JOIN TRentOperation o ON o.ID = "
                    "l.Id_RentOperation WHERE l.CdCountId_TCdResource = ? AND +l.Back = 0 AND o.BackStatus = ? "
                    "ORDER BY l.OccurDate, l.ID LIMIT 1",
                    outcome.code, vocab::no());
        if (out.next()) {
            outcome.kind = ScanOutcome::DiscOut;
            outcome.itemId = out.integer(0);
            outcome.sheetId = out.integer(1);
            return outcome;
        }
    }
    DiscLookup lookup(connection_);
    const qint64 titleId =
        db::integerOf(connection_, "SELECT ID FROM TCdResource WHERE CountId = ? LIMIT 1", outcome.code);
    if (titleId != 0) {
        if (const auto title = lookup.byId(titleId)) {
            outcome.kind = title->series ? ScanOutcome::SeriesIn : ScanOutcome::DiscIn;
            outcome.title = *title;
            return outcome;
        }
    }
    const qint64 seriesId =
        db::integerOf(connection_, "SELECT CdId FROM Sitcom WHERE CdCountId = ? LIMIT 1", outcome.code);
    if (seriesId != 0) {
        if (const auto series = lookup.byId(seriesId)) {
            outcome.kind = ScanOutcome::SeriesIn;
            outcome.title = *series;
            return outcome;
        }
    }
    if (db::exists(connection_, "SELECT 1 FROM TMemberResource WHERE PersonId = ?", outcome.code)) {
        outcome.kind = ScanOutcome::Member;
        outcome.openSheets = int(db::integerOf(
            connection_,
            // Plain columns, so that the database server takes the text too: the engine reads the member's own sheets
            // or the open ones' index, never every sheet.
            "SELECT count(*) FROM TRentOperation WHERE BackStatus = ? AND RentPerson = ? AND PersonId = ?", vocab::no(),
            vocab::memberRenter(), outcome.code));
    }
    return outcome;
}

bool ScanBounce::isBounce(const QString& code, const QDateTime& at) {
    const bool bounce = code == last_ && at_.isValid() && at >= at_ && at_.msecsTo(at) < 1000;
    last_ = code;
    at_ = at;
    return bounce;
}

}  // namespace rental
