#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

#include "db/Money.h"
#include "rental/Rentals.h"
#include "ui/SlipPrint.h"

namespace db {
class Connection;
}

// The slips given to the customer: one when discs are lent, one when discs come back with their money. A slip is
// made from what the action wrote, once its transaction has committed, and kept as made so that a reprint is the
// same paper.
namespace rental {

using ui::SlipPaper;
enum class SlipPrinting { Never, Ask, Always };

// The counter's slip options as stored; a file that never had them reads the defaults (no shop name, a 58 mm
// roll, no printing), so the counter works as it always did.
struct SlipOptions {
    QString shopName;
    SlipPaper paper = SlipPaper::Roll58;
    SlipPrinting printing = SlipPrinting::Never;
    bool operator==(const SlipOptions& o) const {
        return shopName == o.shopName && paper == o.paper && printing == o.printing;
    }
};

SlipOptions readSlipOptions(const db::Connection& connection);
// Stores the options that changed, each recorded in the audit trail, in one transaction.
void saveSlipOptions(db::Connection& connection, const SlipOptions& options);

using ui::paperText;
using ui::slipColumns;
// The stored text of a printing choice.
QString printingText(SlipPrinting printing);

// The two kinds, as stored in TSlip.Kind.
QString lendingSlipKind();
QString returnSlipKind();

struct Slip {
    qint64 id = 0;  // 0 until kept
    qint64 sheetId = 0;
    QString kind;
    QDateTime madeAt;
    QString operatorName;
    QString body;  // the lines, joined by line breaks
    QStringList lines() const { return body.split(u'\n'); }
};

// What a return slip needs that the return itself overwrites: each ticked item's price per day and days out, read
// just before the return is applied.
struct ReturnedItem {
    qint64 itemId = 0;
    QString number;
    QString name;
    QDate lentOn;
    qint64 daysOut = 0;
    db::Money pricePerDay;
};
struct ReturnSlipFacts {
    ReturnPlan plan;
    QVector<ReturnedItem> items;
};

class SlipMaker {
public:
    explicit SlipMaker(db::Connection& connection);
    SlipMaker();

    // The lending slip of a confirmed sheet: every item of a new sheet (items empty), or the items lent on a
    // continued sheet in this visit that are still on it. None when there is no such item.
    std::optional<Slip> lendingSlip(qint64 sheetId, const QVector<qint64>& items, const QString& operatorName,
                                    SlipPaper paper);
    // Read before the return is applied: the items as they are out.
    ReturnSlipFacts beforeReturn(const ReturnPlan& plan);
    // The return slip once the return committed: the items with their rent, the money as settled, the sheet's
    // deposit and items out as they are now.
    Slip returnSlip(const ReturnSlipFacts& facts, const Settlement& settlement, const QString& operatorName,
                    SlipPaper paper);

    // Keeps the slip in TSlip (its own small insert) and returns it with its id.
    Slip keep(Slip slip);
    // The sheet's last slip kept; none when it has none.
    std::optional<Slip> lastSlip(qint64 sheetId);

private:
    struct Heading {
        QString renterKind;
        QString memberId;
        QString memberName;
        db::Money deposit;
        QString otherPledge;
        bool settled = false;
    };
    Heading heading(qint64 sheetId);
    QStringList header(const QString& kind, qint64 sheetId, const Heading& h, const QDateTime& at,
                       const QString& operatorName, int width);

    db::Connection& connection_;
};

}  // namespace rental
