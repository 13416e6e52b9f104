#include "app/TDmFm.h"

#include "common/Guard.h"
#include "common/Platform.h"
#include "common/ServerChoice.h"
#include "db/Errors.h"

TDmFm::TDmFm(QObject* parent) : QObject(parent), conn(db::Connection::shared()) {
    setObjectName(QStringLiteral("TDmFm"));
    if (!server_choice::load()) {
        guarded([this] { reopen(); });
        return;
    }
    // A server that cannot be reached is the start-up's question (retry or leave), not an error box.
    try {
        reopen();
    } catch (const db::Error& error) {
        serverFailure_ = error.message();
    }
}

TDmFm::~TDmFm() {
    conn.close();
}

void TDmFm::reopen() {
    conn.close();
    serverFailure_.clear();
    if (const auto server = server_choice::load())
        conn.openServer(server_choice::connectionText(*server));
    else
        conn.open(databasePath());
}
