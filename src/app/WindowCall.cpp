/*
 * Lets a second start of the program on the same database reach the running one over a Unix stream
 * socket whose path comes from a hash of the database's path. The running side binds a nonblocking
 * listening socket, and a QSocketNotifier calls answer for each waiting caller. answer reads one
 * request line, runs the raise callback and writes the answer line. The caller connects, writes
 * the request and waits for the answer. The destructor closes the socket and removes its file only
 * after listen succeeded.
 */
#include "app/WindowCall.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>

namespace {
const QByteArray kRequest = "raise\n";
const QByteArray kAnswer = "raised\n";

bool addressFor(const QString& socketPath, sockaddr_un& address) {
    const QByteArray name = QFile::encodeName(socketPath);
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    // sun_path must also hold the terminating zero that the memset leaves, so a name as long as
    // the field or longer is refused rather than cut short.
    if (size_t(name.size()) >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    return true;
}

// Waits until fd is ready for events, at most until the deadline of timeoutMs; false on a timeout or an error.
bool waitFor(int fd, short events, int timeoutMs) {
    pollfd one{fd, events, 0};
    int rc;
    do {
        rc = ::poll(&one, 1, timeoutMs);
    } while (rc < 0 && errno == EINTR);
    // The revents test means readiness reported only as POLLERR or POLLHUP counts as failure.
    return rc > 0 && (one.revents & events);
}

// Reads one line of at most a few bytes; empty on a timeout or a closed connection.
QByteArray readLine(int fd, int timeoutMs) {
    QByteArray line;
    char c;
    // The 16-byte cap stops a caller that never sends a newline. Each byte gets the full timeout,
    // so with 500 ms a slow caller could hold the window for up to 8 seconds.
    while (line.size() < 16 && waitFor(fd, POLLIN, timeoutMs)) {
        const ssize_t got = ::read(fd, &c, 1);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        line.append(c);
        if (c == '\n') return line;
    }
    return {};
}

bool writeAll(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        // MSG_NOSIGNAL keeps a peer that already closed from raising SIGPIPE; the failure shows as
        // a negative return instead.
        const ssize_t wrote = ::send(fd, bytes.constData() + done, size_t(bytes.size() - done), MSG_NOSIGNAL);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return false;
        done += wrote;
    }
    return true;
}
}  // namespace

WindowCall::WindowCall(const QString& databasePath, QObject* parent)
    : QObject(parent), path_(socketPath(databasePath)) {}

WindowCall::~WindowCall() {
    if (fd_ < 0) return;
    delete notifier_;
    ::close(fd_);
    QFile::remove(path_);
}

QString WindowCall::socketPath(const QString& databasePath) {
    const QFileInfo database(databasePath);
    const QString canonical = database.canonicalFilePath();
    const QString name = canonical.isEmpty() ? database.absoluteFilePath() : canonical;
    // The first 16 hex digits (8 bytes of the SHA-1) name the socket. A database that does not
    // exist yet has no canonical path, so its absolute path is hashed.
    const QByteArray hash = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) folder = QStringLiteral("/tmp");
    return folder + QStringLiteral("/orvane-") + QString::fromLatin1(hash) + QStringLiteral(".sock");
}

bool WindowCall::listen(std::function<void()> raise) {
    sockaddr_un address;
    if (fd_ >= 0 || !addressFor(path_, address)) return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return false;
    QFile::remove(path_);  // left by a run that crashed
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 4) != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    raise_ = std::move(raise);
    notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &WindowCall::answer);
    return true;
}

void WindowCall::answer() {
    // The listening socket is nonblocking, so an activation with no caller left makes accept4
    // fail, and nothing else happens.
    const int caller = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (caller < 0) return;
    // The caller writes at once; one that does not is not worth keeping the window waiting for.
    if (readLine(caller, 500) == kRequest) {
        if (raise_) raise_();
        // The answer is sent only after raise_ returns, so a caller's true means the window has
        // already been raised.
        writeAll(caller, kAnswer);
    }
    ::close(caller);
}

bool WindowCall::askToRaise(const QString& databasePath, int timeoutMs) {
    sockaddr_un address;
    if (!addressFor(socketPath(databasePath), address)) return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    // Each step runs only if the one before succeeded. The answer must match exactly, newline
    // included; any other reply counts as not raised.
    const bool raised = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                        writeAll(fd, kRequest) && readLine(fd, timeoutMs) == kAnswer;
    ::close(fd);
    return raised;
}
