#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

namespace db {
class Connection;
}

namespace settings {

// Which entries of the audit trail to list: a period of whole days, and one operator or kind (empty: all).
struct AuditFilter {
    QDate from;
    QDate to;
    QString operatorName;
    QString kind;
};

// Reads the audit trail (TAuditLog) for its view; nothing here writes it.
class AuditTrail {
public:
    explicit AuditTrail(db::Connection& connection);
    // On the shared connection.
    AuditTrail();

    // The list of the filter's entries, newest first, for the view's query.
    static QString listText(const AuditFilter& filter);
    // The operators and kinds that occur in the trail, in alphabetical order, for the filter's choices.
    QStringList operators() const;
    QStringList kinds() const;

private:
    QStringList distinct(const char* sql) const;
    db::Connection& connection_;
};

}  // namespace settings
