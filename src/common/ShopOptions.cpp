/*
 * Reads and writes the shop's named options, one row per name in TShopOption; a name without a row
 * reads as the caller's fallback.
 */
#include "common/ShopOptions.h"

#include "db/Sql.h"

namespace options {

QString value(const db::Connection& connection, const char* name, const QString& fallback) {
    db::Sql q(connection, "SELECT OptionValue FROM TShopOption WHERE OptionName = ?", QString::fromUtf8(name));
    return q.next() ? q.text(0) : fallback;
}

void setValue(const db::Connection& connection, const char* name, const QString& value) {
    const QString key = QString::fromUtf8(name);
    // Zero changed rows means the name has no row yet, so one is inserted.
    if (db::run(connection, "UPDATE TShopOption SET OptionValue = ? WHERE OptionName = ?", value, key) == 0)
        db::run(connection, "INSERT INTO TShopOption (OptionName, OptionValue) VALUES (?, ?)", key, value);
}

}  // namespace options
