// The counter's options: a name never set reads its default, a set one reads what was stored, and a second set
// changes the one row.
#include <gtest/gtest.h>

#include "common/ShopOptions.h"
#include "db/Connection.h"
#include "db/Sql.h"
#include "support/Fixture.h"

namespace {

using testing_support::FreshDatabase;

TEST(ShopOptionsTest, AnOptionReadsItsDefaultUntilSetAndKeepsOneRow) {
    FreshDatabase database;
    const db::Connection& connection = db::Connection::shared();
    const QString fallback = QString::fromUtf8(options::kOverdueRemind);
    EXPECT_EQ(options::value(connection, options::kOverduePolicy, fallback), fallback);

    const QString shopName = QStringLiteral("影音'小店\"#*[\n");
    options::setValue(connection, options::kShopName, shopName);
    options::setValue(connection, options::kOverduePolicy, QString::fromUtf8(options::kOverdueRefuse));
    options::setValue(connection, options::kOverduePolicy, QString::fromUtf8(options::kOverdueIgnore));

    EXPECT_EQ(options::value(connection, options::kShopName, {}), shopName);
    EXPECT_EQ(options::value(connection, options::kOverduePolicy, fallback),
              QString::fromUtf8(options::kOverdueIgnore));
    EXPECT_EQ(db::integerOf(connection, "SELECT count(*) FROM TShopOption"), 2);
}

}  // namespace
