#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "db/Money.h"
#include "journal/CashUp.h"

namespace journal {

// What a printed cash-up shows: the figures of the day with the opening float and the counted cash, as stored for a
// closed day or as typed for an open one (the counted cash may be missing then).
struct CashUpSheet {
    DayFigures figures;
    db::Money openingFloat;
    std::optional<db::Money> counted;
    QString printedBy;
    QDateTime printedAt;
};

// The sheet as rich text for an A4 page.
QString cashUpHtml(const CashUpSheet& sheet);
// The sheet as the fixed-width lines of a slip printer's roll, width half-width columns a line.
QStringList cashUpSlipLines(const CashUpSheet& sheet, int width);

}  // namespace journal
