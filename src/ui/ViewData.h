#pragma once

#include <QString>
#include <functional>

class QObject;
namespace db {
class Query;
}

namespace ui {

// Closes every query object a view owns: after the database file under them was replaced their rows are those of
// the old file; each is read again when the view next opens it.
void closeQueriesOf(QObject* view);
// Closes a list, gives it the text and reads it.
void reopenList(db::Query* query, const QString& text);
// Reads an open list again with the text it has; a closed one stays closed.
void refreshIfOpen(db::Query* query);
// Runs an action that changes what the list shows, then reads the list again, also when the action failed, so it
// shows the rows as they are stored. After a failed action the action's error is the one the operator sees: a list
// that cannot be read again then stays as it was and is not reported a second time.
void rereadAfter(db::Query* list, const std::function<void()>& action);
// Reads the list again after a failure, dropping a pending row; a failure to read it is not reported.
void rereadQuietly(db::Query* list) noexcept;

}  // namespace ui
