#pragma once

#include <QtGlobal>

#include "db/Money.h"

namespace db {
class Connection;
}

namespace settings {

// The shop's defaults, one value in each of the four one-row settings tables: the deposit a new rental sheet starts
// with, the time limit of a rental, the switch of the overdue reminder, and the billing cycle. Each is read from the
// table's first row (0, or off, when the table is empty); each is written to that row, which is made again when the
// table is empty. The policy for members with overdue discs is one of the counter's options.
class Defaults {
public:
    explicit Defaults(db::Connection& connection);
    // On the shared connection.
    Defaults();

    db::Money deposit() const;
    void setDeposit(db::Money amount);
    qint64 timeLimit() const;
    void setTimeLimit(qint64 days);
    bool reminderOn() const;
    void setReminder(bool on);
    qint64 cycle() const;
    void setCycle(qint64 days);
    // What the counter does when a member with overdue discs comes to rent: "提醒" (the default), "拒绝" or "不检查".
    QString overduePolicy() const;
    // One of the three choices (anything else is an error); a change is recorded in the audit trail.
    void setOverduePolicy(const QString& policy);

private:
    db::Connection& connection_;
};

}  // namespace settings
