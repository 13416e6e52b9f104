#pragma once

#include <QStringList>

#include "common/Journal.h"
#include "db/Clock.h"
#include "db/Connection.h"
#include "db/Sql.h"
#include "rental/RentalTestSupport.h"

namespace journal_tests {

using journal::Kind;

inline db::Money money(const char* text) {
    db::Money amount;
    EXPECT_TRUE(db::Money::tryParse(QString::fromUtf8(text), &amount)) << text;
    return amount;
}

// One journal entry as the tests compare it: kind, signed amount and the links it carries (0 or empty for none).
inline QString entryText(Kind kind, const char* amount, qint64 sheet = 0, qint64 item = 0, const QString& member = {},
                         qint64 cd = 0, qint64 reverses = 0) {
    return QStringLiteral("%1 %2 sheet=%3 item=%4 member=%5 cd=%6 reverses=%7")
        .arg(journal::kindText(kind), money(amount).toString())
        .arg(sheet)
        .arg(item)
        .arg(member)
        .arg(cd)
        .arg(reverses);
}

// The shop's counter, catalogue and members, driven through their rule classes as the views drive them.
class MoneyEntriesTest : public rental_tests::ShopTest {
protected:
    db::Connection& connection() { return db::Connection::shared(); }

    // Lends one item of each number to the renter and confirms the sheet with the deposit.
    qint64 lend(const rental::Renter& renter, const QStringList& numbers, const char* deposit,
                const QString& price = QStringLiteral("2")) {
        for (const QString& number : numbers) rentals.saveItem(0, renter, item(number, price));
        rental::SheetHeader header{QStringLiteral("超级用户"),     renter, money(deposit), {}, {},
                                   QString::number(numbers.size())};
        return rentals.confirmNewSheet(header);
    }
    QVector<qint64> itemsOf(qint64 sheet) {
        QVector<qint64> ids;
        db::Sql q(connection(), "select ID from TRentList where Id_RentOperation = ? order by ID", sheet);
        while (q.next()) ids.append(q.integer(0));
        return ids;
    }
    rental::ReturnResult giveBack(qint64 sheet, const QVector<qint64>& items, const char* received, bool fromDeposit) {
        const rental::ReturnPlan plan = rentals.planReturn(sheet, items);
        return rentals.applyReturn(plan, rental::Settlement{money(received), fromDeposit});
    }
    // The entries in the order written; only those of one sheet when it is given.
    QStringList entries(qint64 sheet = -1) {
        QStringList rows;
        db::Sql q(connection(),
                  "select Kind, Amount, SheetId, ItemId, MemberId, CdId, Reverses from TMoneyJournal "
                  "where ? < 0 or SheetId = ? order by Id",
                  sheet, sheet);
        while (q.next())
            rows << QStringLiteral("%1 %2 sheet=%3 item=%4 member=%5 cd=%6 reverses=%7")
                        .arg(q.text(0), q.money(1).toString())
                        .arg(q.integer(2))
                        .arg(q.integer(3))
                        .arg(q.text(4))
                        .arg(q.integer(5))
                        .arg(q.integer(6));
        return rows;
    }
    qint64 entryId(Kind kind, qint64 sheet) {
        return db::integerOf(connection(), "select min(Id) from TMoneyJournal where Kind = ? and SheetId = ?",
                             journal::kindText(kind), sheet);
    }
    // A title bought today (the clock's) at the price of one set.
    qint64 addBoughtTitle(const QString& number, const char* buyPrice, int sets) {
        const qint64 id = addTitle(number, QStringLiteral("片") + number, sets);
        db::run(connection(), "update TCdResource set BuyPrice = ?, BuyDate = ? where ID = ?", money(buyPrice),
                db::Clock::today(), id);
        return id;
    }
};

}  // namespace journal_tests
