#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QSocketNotifier;

// A second start on a database that a run has open asks that run to bring its window to the front, and ends. The
// run listens on a local socket named after the database, in the user's own runtime folder: another user's run
// (another desktop, whose window nobody here would see) cannot be reached, and the second start then says the
// database is in use.
class WindowCall : public QObject {
    Q_OBJECT
public:
    explicit WindowCall(const QString& databasePath, QObject* parent = nullptr);
    ~WindowCall() override;

    // The running program: answers each second start after calling raise. A socket left by a run that crashed is
    // replaced (whoever listens holds the database's lock, so nobody else listens on it). False when it cannot
    // listen; the program then runs on and a second start says the database is in use.
    bool listen(std::function<void()> raise);

    // A second start: true once the running program answered that it raised its window, false when it cannot be
    // reached or does not answer within timeoutMs (busy in a long task).
    static bool askToRaise(const QString& databasePath, int timeoutMs = 3000);

    // <runtime folder>/orvane-<hash of the database's path>.sock
    static QString socketPath(const QString& databasePath);

private:
    void answer();

    QString path_;
    int fd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    std::function<void()> raise_;
};
