#pragma once

#include <QString>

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

}  // namespace ui
