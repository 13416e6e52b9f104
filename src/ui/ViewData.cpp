#include "ui/ViewData.h"

#include <QObject>

#include "db/Query.h"

namespace ui {

void closeQueriesOf(QObject* view) {
    for (db::Query* query : view->findChildren<db::Query*>()) query->close();
}

void reopenList(db::Query* query, const QString& text) {
    query->reopen(text);
    query->refresh();
}

void refreshIfOpen(db::Query* query) {
    if (query->isActive()) query->refresh();
}

}  // namespace ui
