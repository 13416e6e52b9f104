#pragma once

#include <QString>

#include "db/Money.h"

namespace db {
class Connection;
}

namespace rental {

// The shop's one-row settings as the counter reads them: the deposit a new sheet starts with, the billing cycle
// shown beside a walk-in price, the time limit and the reminder switch, and the
// policy for members with overdue discs. Only reads.
class ShopSettings {
public:
    explicit ShopSettings(db::Connection& connection);
    ShopSettings();

    // MortagageSum; 0 when the table holds no row.
    db::Money defaultDeposit() const;
    // Cycle in days as the hint shows it; empty when the table holds no row.
    QString billingCycle() const;
    // timelimited in days; 0 when the table holds no row.
    qint64 timeLimit() const;
    // Awoke: only "否" turns reminders off.
    bool remindersOn() const;
    // What to do when a member with overdue discs comes to rent ("提醒" when never set).
    QString overduePolicy() const;

private:
    db::Connection& connection_;
};

}  // namespace rental
