#pragma once

#include "common/Journal.h"
#include "common/Session.h"
#include "db/Clock.h"
#include "db/Connection.h"
#include "db/Sql.h"
#include "journal/CashUp.h"
#include "support/Fixture.h"

namespace cashup_testing {

inline db::Money yuan(double amount) {
    return db::Money::fromDouble(amount);
}

// One day of two operators at the counter, worked out by hand (the day is the fixture's today, 2026-12-10):
//
//   小王  收取押金 +20, 租金收入 +6, 退还押金 -14, 销售收入 +15, 押金抵租金 +4 (no cash),
//         冲销 of the sale -15 (cash)                              cash 12, no cash 4
//   小李  收取押金 +30, 续费 +50, 报废 -25 (no cash), 购进光盘 -40,
//         冲销 of 小王's 押金抵租金 -4 (no cash)                   cash 40, no cash -29
//   all                                                            cash 52, no cash -25
//
// Entries a second before and at the very start of the next day belong to neither. Open sheets hold 30 (walk-in,
// 小李) and 10 (member M001, 小王); a settled sheet and an open one without a deposit owe nothing: 40 held.
class CashUpDay : public testing_support::AppTest {
protected:
    static inline const QDate kDay{2026, 12, 10};

    void SetUp() override {
        AppTest::SetUp();
        using journal::Kind;
        at(QDateTime(kDay.addDays(-1), QTime(23, 59, 59)), QStringLiteral("小王"), Kind::RentReceived, 100);
        at(QDateTime(kDay.addDays(1), QTime(0, 0, 0)), QStringLiteral("小王"), Kind::RentReceived, 200);
        const QString wang = QStringLiteral("小王");
        const QString li = QStringLiteral("小李");
        at(moment(8, 0), wang, Kind::DepositTaken, 20);
        at(moment(8, 5), li, Kind::DepositTaken, 30);
        at(moment(9, 0), wang, Kind::RentReceived, 6);
        at(moment(9, 0), wang, Kind::DepositReturned, -14);
        const qint64 sale = at(moment(11, 0), wang, Kind::Sale, 15);
        const qint64 kept = at(moment(12, 0), wang, Kind::DepositKeptForRent, 4);
        at(moment(13, 0), li, Kind::RenewalFee, 50);
        at(moment(14, 0), li, Kind::WriteOff, -25);
        at(moment(15, 0), li, Kind::Purchase, -40);
        at(moment(16, 0), wang, Kind::Reversal, -15, sale);
        at(moment(23, 59), li, Kind::Reversal, -4, kept);
        db::Clock::setFixed(kNow);
        loginAs(QStringLiteral("超级用户"), kSuperUser);

        sheet(QStringLiteral("否"), 30, QStringLiteral("零客户"), {}, li);
        sheet(QStringLiteral("是"), 20, QStringLiteral("零客户"), {}, wang);
        sheet(QStringLiteral("否"), 10, QStringLiteral("会员"), QStringLiteral("M001"), wang);
        sheet(QStringLiteral("否"), 0, QStringLiteral("会员"), QStringLiteral("M002"), wang);
    }

    static QDateTime moment(int hour, int minute) { return QDateTime(kDay, QTime(hour, minute)); }

    qint64 at(const QDateTime& when, const QString& who, journal::Kind kind, double amount, qint64 reverses = 0) {
        db::Clock::setFixed(when);
        loginAs(who, kOperator);
        journal::Entry entry;
        entry.kind = kind;
        entry.amount = yuan(amount);
        entry.reverses = reverses;
        if (reverses != 0) entry.reason = QStringLiteral("操作有误");
        return journal::append(connection(), entry);
    }

    void sheet(const QString& backStatus, double deposit, const QString& renter, const QString& member,
               const QString& handler) {
        db::run(connection(),
                "INSERT INTO TRentOperation (OccurPerson, RentPerson, PersonId, Deposit, BackStatus) "
                "VALUES (?, ?, ?, ?, ?)",
                handler, renter, member, yuan(deposit), backStatus);
    }

    static db::Connection& connection() { return db::Connection::shared(); }
    static journal::CashUp cashUp(const QString& operatorName = {}, const QDate& day = kDay) {
        return journal::CashUp(connection(), day, operatorName);
    }
    qint64 rows(const char* table) {
        return db::integerOf(connection(), (QByteArray("SELECT count(*) FROM ") + table).constData());
    }
};

}  // namespace cashup_testing
