#pragma once

#include <QString>
#include <optional>

#include "db/Money.h"

namespace db {
class Connection;
}

namespace settings {

// A named rental price (TChargeStandard).
struct ChargeStandard {
    QString name;
    std::optional<db::Money> rentSum;  // none: the amount box was left empty
};

// The charge standards and disc types that the catalogue offers, as their dialogs read and write them: by Id, 0 for a
// new row. Neither list checks its names: empty and repeated names are stored as typed (an empty one as no name).
class PriceAndTypeLists {
public:
    explicit PriceAndTypeLists(db::Connection& connection);
    // On the shared connection.
    PriceAndTypeLists();

    // None when no standard has that Id.
    std::optional<ChargeStandard> standard(qint64 id) const;
    // Changes the standard with that Id; a new one for Id 0, or when it is gone.
    void saveStandard(qint64 id, const ChargeStandard& standard);

    // None when no type has that Id.
    std::optional<QString> typeName(qint64 id) const;
    // Changes the type with that Id; a new one for Id 0, or when it is gone.
    void saveType(qint64 id, const QString& name);

private:
    db::Connection& connection_;
};

}  // namespace settings
