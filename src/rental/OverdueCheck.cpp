/*
 * Turns the shop's overdue policy, a member's overdue discs and the operator's rights level into
 * the counter's next step. It also words the notice and the audit text that name those discs.
 */
#include "rental/OverdueCheck.h"

#include <QStringList>

#include "common/ShopOptions.h"
#include "db/Clock.h"

namespace rental {

// Example: under the refuse option with two overdue discs, authority 0 gives AskOverride and
// authority 1 gives Refuse. An empty list gives GoOn whatever the policy.
OverdueStep overdueStep(const QString& policy, const QVector<OverdueDisc>& overdue, int authority) {
    if (overdue.isEmpty() || policy == QString::fromUtf8(options::kOverdueIgnore)) return OverdueStep::GoOn;
    if (policy != QString::fromUtf8(options::kOverdueRefuse)) return OverdueStep::Notice;
    return authority == 0 ? OverdueStep::AskOverride : OverdueStep::Refuse;
}

namespace {
QStringList discLines(const QVector<OverdueDisc>& overdue) {
    QStringList lines;
    for (const OverdueDisc& disc : overdue)
        lines << QStringLiteral("%1 %2 (%3出租)").arg(disc.number, disc.name, db::dates::toDateText(disc.lent));
    return lines;
}
}  // namespace

QString overdueNotice(const QString& memberId, const QVector<OverdueDisc>& overdue, bool refused) {
    QString text = QStringLiteral("会员%1有%2张逾期未还的碟片:\n").arg(memberId).arg(overdue.size()) +
                   discLines(overdue).join(u'\n');
    text += refused ? QStringLiteral("\n请先归还逾期碟片,不能继续出租!") : QStringLiteral("\n请提醒会员及时归还。");
    return text;
}

QString overrideDetail(const QString& memberId, const QVector<OverdueDisc>& overdue) {
    return QStringLiteral("会员%1,逾期碟片:").arg(memberId) + discLines(overdue).join(QStringLiteral("; "));
}

}  // namespace rental
