#pragma once

#include <QObject>
#include <QString>

#include "db/Connection.h"

// The data module: owns the one connection every query object uses.
class TDmFm : public QObject {
    Q_OBJECT
public:
    // Opens data/discvault.mdb in the application folder, or the database server the super user set; a failure is shown
    // in the error box and the program goes on with the connection closed.
    explicit TDmFm(QObject* parent = nullptr);
    ~TDmFm() override;

    db::Connection& conn;
    // Closes the connection and opens the file again (after a restore), or the server when one is set.
    void reopen();
    // Why the set server could not be reached at creation; empty when it was (or no server is set).
    const QString& serverFailure() const { return serverFailure_; }

private:
    QString serverFailure_;
};
