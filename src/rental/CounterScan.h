#pragma once

#include <QDateTime>
#include <QString>

#include "rental/DiscLookup.h"

namespace db {
class Connection;
}

namespace rental {

// What a code scanned (or typed) at the desk names, found by exact number through the indexes, so a scan costs the
// same in a small shop and a large one.
struct ScanOutcome {
    enum Kind {
        DiscOut,   // a disc (title or series volume) out on an open sheet: the oldest such item
        DiscIn,    // a single title to lend
        SeriesIn,  // a series title, or one of its volumes: lent by choosing the volume
        Member,    // a member's number
        Unknown,
    };
    Kind kind = Unknown;
    QString code;
    qint64 sheetId = 0;  // DiscOut
    qint64 itemId = 0;   // DiscOut
    Title title;         // DiscIn, SeriesIn (the series)
    int openSheets = 0;  // Member: his sheets with discs still out
};

class CounterScan {
public:
    explicit CounterScan(db::Connection& connection);
    CounterScan();

    // A disc out comes first (it is being brought back), then a disc to lend, then a member.
    ScanOutcome scan(const QString& code);

private:
    db::Connection& connection_;
};

// A scanner may send the same code twice in quick succession: the second, within a second, is not taken.
class ScanBounce {
public:
    bool isBounce(const QString& code, const QDateTime& at);

private:
    QString last_;
    QDateTime at_;
};

}  // namespace rental
