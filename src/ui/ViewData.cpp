/*
 * Keeps a view's query lists in step with the stored rows by closing, reopening or re-reading
 * them, including after an action that throws.
 */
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

void rereadAfter(db::Query* list, const std::function<void()>& action) {
    try {
        action();
    } catch (...) {
        rereadQuietly(list);
        // Rethrown after the quiet re-read, so the caller gets the action's own error.
        throw;
    }
    list->refresh();
}

void rereadQuietly(db::Query* list) noexcept {
    try {
        if (list->isEditing()) list->cancel();
        list->refresh();
    } catch (...) {
    }
}

}  // namespace ui
