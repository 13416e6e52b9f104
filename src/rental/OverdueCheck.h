#pragma once

#include <QDate>
#include <QString>
#include <QVector>

// What the counter does when a member's number is accepted on a sheet while he has discs out past the time limit.
namespace rental {

// A disc out past the time limit on one of the member's open sheets.
struct OverdueDisc {
    QString number;
    QString name;
    QDate lent;
};

enum class OverdueStep {
    GoOn,         // nothing to say: lending goes on
    Notice,       // the overdue discs are named, then lending goes on
    Refuse,       // the overdue discs are named and lending stops
    AskOverride,  // as Refuse, then the super user is asked whether to lend anyway
};

// The policy is the stored option text ("提醒", "拒绝", "不检查"; anything else counts as the default "提醒");
// authority the operator's rights level (0 super user).
OverdueStep overdueStep(const QString& policy, const QVector<OverdueDisc>& overdue, int authority);

// The notice naming the member's overdue discs (number, title, date lent), one a line; refused says lending stops.
QString overdueNotice(const QString& memberId, const QVector<OverdueDisc>& overdue, bool refused);
// The audit trail's record of a lending the super user allowed in spite of the discs.
QString overrideDetail(const QString& memberId, const QVector<OverdueDisc>& overdue);

}  // namespace rental
