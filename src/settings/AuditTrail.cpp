#include "settings/AuditTrail.h"

#include "db/Connection.h"
#include "db/JetDialect.h"
#include "db/Sql.h"

namespace settings {

AuditTrail::AuditTrail(db::Connection& connection) : connection_(connection) {}

AuditTrail::AuditTrail() : AuditTrail(db::Connection::shared()) {}

// The period runs from the start of its first day to the start of the day after its last, so that the entries of
// the last day, which carry their time, are in it.
QString AuditTrail::listText(const AuditFilter& filter) {
    QString text = QStringLiteral("select * from TAuditLog where OccurTime>=") + jet::dateLiteral(filter.from) +
                   QStringLiteral(" and OccurTime<") + jet::dateLiteral(filter.to.addDays(1));
    if (!filter.operatorName.isEmpty()) text += QStringLiteral(" and Operator=") + jet::quoted(filter.operatorName);
    if (!filter.kind.isEmpty()) text += QStringLiteral(" and Kind=") + jet::quoted(filter.kind);
    return text + QStringLiteral(" order by OccurTime desc, Id desc");
}

QStringList AuditTrail::operators() const {
    return distinct("select distinct Operator from TAuditLog where Operator<>'' order by Operator");
}

QStringList AuditTrail::kinds() const {
    return distinct("select distinct Kind from TAuditLog where Kind<>'' order by Kind");
}

QStringList AuditTrail::distinct(const char* sql) const {
    QStringList values;
    db::Sql q(connection_, sql);
    while (q.next()) values << q.text(0);
    return values;
}

}  // namespace settings
