/*
 * Supplies the overdue list with its settings, query text and messages. Both settings are read
 * afresh from ShopSettings on every call.
 */
#include "rental/OverdueList.h"

#include "db/JetDialect.h"
#include "rental/ShopSettings.h"

namespace rental {

OverdueList::OverdueList(db::Connection& connection) : connection_(connection) {}

bool OverdueList::remindersOn() const {
    return ShopSettings(connection_).remindersOn();
}

qint64 OverdueList::timeLimit() const {
    return ShopSettings(connection_).timeLimit();
}

// Items on every sheet that are not back and were lent more than limitDays whole days ago.
// Example: with 7, an item lent eight days ago is listed and one lent seven days ago is not.
QString OverdueList::listSql(qint64 limitDays) {
    return QStringLiteral("select * from TRentList where DateDiff(\"d\",OccurDate,now())>") + jet::number(limitDays) +
           QStringLiteral(" and Back=false");
}

QString OverdueList::heading(qint64 limitDays) {
    return QStringLiteral("当前超过") + QString::number(limitDays) + QStringLiteral("天未归还的碟片列表如下：");
}

QString OverdueList::switchedOffNotice() {
    return QStringLiteral("对不起，当前没有启用提醒功能，若需系统提醒，请在项目设置模块中启用此功能!");
}

}  // namespace rental
