/*
 * Works out where the program's files live, keeps the remembered backup path, paces the progress
 * windows, opens files with the desktop and writes copies so that they survive a crash. All state
 * that tests can change sits in function-local statics: the folder override, the settings file,
 * the pause scale, the shell opener and the write failure. Each of these is read at every call, so
 * a change takes effect on the next call. writeDurably sends every byte through writeSome, which
 * obeys write_seam, then syncs the file and checks its size on disk. partialFileTemplate and
 * removeLeftoverPartials share one naming scheme for copies still in progress.
 */
#include "common/Platform.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QThread>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <memory>

#include "db/Errors.h"

namespace {
// Empty means no override, so appDir falls back to the executable's folder.
QString& folderOverride() {
    static QString folder;
    return folder;
}
// Empty selects the per-user settings store named by organisation and application; a path selects
// that INI file.
QString& settingsFile() {
    static QString file;
    return file;
}
std::unique_ptr<QSettings> openSettings() {
    // A new QSettings is built for each call, so a file set through setSettingsFile is used from
    // the next read or write onwards.
    if (!settingsFile().isEmpty()) return std::make_unique<QSettings>(settingsFile(), QSettings::IniFormat);
    return std::make_unique<QSettings>(QStringLiteral("Orvane"), QStringLiteral("orvane"));
}
// pauseMs multiplies every pause by this factor; 1.0 keeps the pauses as written.
double& pauseScale() {
    static double scale = 1.0;
    return scale;
}
}  // namespace

QString appDir() {
    if (!folderOverride().isEmpty()) return folderOverride();
    return QCoreApplication::applicationDirPath();
}

void setAppDir(const QString& folder) {
    folderOverride() = folder;
}

QString dataDir() {
    const QString beside = appDir() + QStringLiteral("/data");
    const QFileInfo info(beside);
    // Only a symlinked data/ is resolved. A plain folder, or a path that does not exist, comes
    // back unresolved. canonicalFilePath is empty when the link's target is missing, so a broken
    // link also gives the path beside the executable.
    if (info.isSymLink()) {
        const QString target = info.canonicalFilePath();
        if (!target.isEmpty()) return target;
    }
    return beside;
}

QString databasePath() {
    return dataDir() + QStringLiteral("/discvault.mdb");
}

QString manualPath() {
    return appDir() + QStringLiteral("/help/index.html");
}

QString rememberedBackupPath() {
    // A missing key gives an invalid QVariant, whose text is empty; that is the "none" of the
    // header.
    return openSettings()->value(QStringLiteral("SOFTWARE/DISCVAULT/path")).toString();
}

void rememberBackupPath(const QString& path) {
    auto settings = openSettings();
    if (path.isEmpty())
        settings->remove(QStringLiteral("SOFTWARE/DISCVAULT/path"));
    else
        settings->setValue(QStringLiteral("SOFTWARE/DISCVAULT/path"), path);
    // Syncing here writes the change at once, so status() reports a write failure before the
    // settings object is destroyed.
    settings->sync();
    if (settings->status() != QSettings::NoError)
        throw db::Error(QStringLiteral("无法保存备份路径:设置文件“%1”不能写入。").arg(settings->fileName()));
}

void setSettingsFile(const QString& iniFile) {
    settingsFile() = iniFile;
}

void pauseMs(int milliseconds) {
    // The product is truncated to int. For example, 1500 ms at scale 0.5 waits 750 ms, and at
    // scale 0 it returns at once.
    const int wait = int(milliseconds * pauseScale());
    if (wait <= 0) return;
    // The window being shown during the pause must paint, so keep painting while waiting.
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < wait) {
        // Clicks and keys stay queued until the pause ends. Each round handles events for at most
        // 10 ms and then sleeps 5 ms, so the loop does not spin.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
        QThread::msleep(5);
    }
}

void setPauseScale(double scale) {
    pauseScale() = scale;
}

namespace {
std::function<bool(const QString&)>& shellOpener() {
    static std::function<bool(const QString&)> opener;
    return opener;
}
}  // namespace

bool openWithShell(const QString& pathOrUrl) {
    // A non-empty opener answers instead of the desktop, and its answer is returned as is.
    if (shellOpener()) return shellOpener()(pathOrUrl);
    // Only text containing "://" is treated as an address. Everything else, relative paths
    // included, becomes a local file URL.
    const QUrl url = pathOrUrl.contains(QStringLiteral("://")) ? QUrl(pathOrUrl) : QUrl::fromLocalFile(pathOrUrl);
    return QDesktopServices::openUrl(url);
}

void shell_seam::setOpener(std::function<bool(const QString&)> opener) {
    shellOpener() = std::move(opener);
}

namespace {
// after counts down the bytes still allowed to land; silently makes the exhausted writes claim
// success; syncs makes every sync fail.
struct WriteFailure {
    qint64 after = -1;  // bytes still written normally; negative: no failure
    bool silently = false;
    bool syncs = false;
};
WriteFailure& writeFailure() {
    static WriteFailure failure;
    return failure;
}
QString systemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// Writes as much as the disk takes: the byte count that landed, or -1 with errno set.
qint64 writeSome(int fd, const char* data, qint64 size) {
    WriteFailure& failure = writeFailure();
    // Trace with failAfter(10) and a 25-byte write: this call is clipped to 10 bytes and after
    // drops to 0. The next call fails with ENOSPC, or, when silently is set, claims the remaining
    // 15 bytes.
    if (failure.after >= 0) {
        if (failure.after == 0) {
            if (failure.silently) return size;  // claims all, lands nothing
            errno = ENOSPC;
            return -1;
        }
        size = std::min(size, failure.after);
    }
    const ssize_t written = ::write(fd, data, size_t(size));
    // Only positive counts are reduced; the -1 of "no failure" never changes.
    if (written > 0 && failure.after > 0) failure.after -= written;
    return written;
}
}  // namespace

void write_seam::failAfter(qint64 bytes, bool silently) {
    writeFailure().after = bytes;
    writeFailure().silently = silently;
}
void write_seam::failSyncs(bool on) {
    writeFailure().syncs = on;
}

// For example, target "/tmp/a.mdb" in process 4321 gives "/tmp/a.mdb.orvane-4321-XXXXXX.part", and
// QTemporaryFile replaces the six X's.
QString partialFileTemplate(const QString& target) {
    const QFileInfo info(target);
    return info.absolutePath() + u'/' + info.fileName() +
           QStringLiteral(".orvane-%1-XXXXXX.part").arg(QCoreApplication::applicationPid());
}

void removeLeftoverPartials(const QString& folder) {
    // The pattern matches partialFileTemplate's names: any prefix, the pid, six alphanumerics and
    // ".part". It also matches the engine's "-journal" file next to such a part.
    static const QRegularExpression ours(QStringLiteral("^.+\\.orvane-(\\d+)-[A-Za-z0-9]{6}\\.part(-journal)?$"));
    const QDir dir(folder);
    // Hidden is needed because dotted names would otherwise not be listed.
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QRegularExpressionMatch match = ours.match(name);
        if (!match.hasMatch()) continue;
        bool numeric = false;
        const qint64 pid = match.captured(1).toLongLong(&numeric);
        // A pid of 0 is skipped: kill(0, ...) would address the whole process group rather than
        // one process.
        if (!numeric || pid <= 0) continue;
        // One run copies one file at a time: a file of this run is left from a copy that failed. Another run's
        // file is removed only once that run is gone.
        const bool running =
            pid != QCoreApplication::applicationPid() && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
        if (!running) QFile::remove(dir.filePath(name));
    }
}

QString writeDurably(QFile& file, const QByteArray& bytes) {
    // Qt's buffer goes out first; the bytes below go straight to the descriptor, and anything
    // still buffered would land after them.
    if (!file.flush()) return file.errorString();  // nothing of Qt's own buffer may come after our bytes
    const int fd = file.handle();
    if (fd < 0) return QStringLiteral("文件没有打开");
    const char* at = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const qint64 written = writeSome(fd, at, left);
        if (written < 0) {
            // An interrupted call wrote nothing, so the same chunk is tried again.
            if (errno == EINTR) continue;
            return systemError(errno);
        }
        // A write that lands nothing is reported as a full disk instead of looping for ever.
        if (written == 0) return systemError(ENOSPC);
        at += written;
        left -= written;
    }
    // With failSyncs on, fsync is not called and EIO is reported in its place.
    if (writeFailure().syncs || ::fsync(fd) != 0) return systemError(writeFailure().syncs ? EIO : errno);
    // What the disk holds, not what the calls reported: a silently short write shows here.
    struct stat written {};
    if (::fstat(fd, &written) != 0) return systemError(errno);
    // The size is compared with bytes alone, so this check assumes the file was empty before the
    // call. A silently short write of 10 out of 25 bytes stops here with 10 against 25.
    if (written.st_size != bytes.size())
        return QStringLiteral("只写入了%1字节,应为%2字节(磁盘可能已满)").arg(qint64(written.st_size)).arg(bytes.size());
    return {};
}

QString syncToDisk(const QString& path) {
    // Read-only access is enough for fsync, and it also opens a folder, which is how a rename's
    // new directory entry is synced.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return systemError(errno);
    const bool synced = !writeFailure().syncs && ::fsync(fd) == 0;
    // errno is taken before close(), which could overwrite it.
    const int error = writeFailure().syncs ? EIO : errno;
    ::close(fd);
    return synced ? QString() : systemError(error);
}
