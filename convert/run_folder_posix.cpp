/*
 * Chooses a base folder that other users cannot change, makes one private folder per run inside
 * it, and clears leftovers from earlier runs. BaseFolder picks the base; RemoveStale deletes this
 * user's run folders whose lock file is free; create makes a new folder and holds an flock on its
 * lock file for as long as the descriptor stays open. remove deletes the folder while still
 * holding that lock. The destructor only lets the lock go, so an undeleted folder is left for a
 * later run's RemoveStale.
 */
#include "common/failure.h"
#include "common/paths.h"
#include "convert/run_folder.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qv {
namespace {

// Both create and RemoveStale use this prefix, so only folders named this way are ever judged
// stale.
const char kPrefix[] = "quorvane-run-";
const char kLockName[] = "run.lock";
// create makes the folder before its lock file, so a young folder without a lock file may belong
// to a run that is still starting.
constexpr time_t kUnlockedGraceSeconds = 600;  // a folder made a moment ago may not hold its lock yet

QString ErrnoText() { return QString::fromLocal8Bit(std::strerror(errno)); }

}  // namespace

// Closing the descriptor frees the flock; any folder still on disk then counts as stale to a later
// run.
RunFolder::~RunFolder() {
    if (m_lockFd >= 0) ::close(m_lockFd);
}

const QString& RunFolder::path() const {
    check(!m_path.isEmpty(), QStringLiteral("The converter folder was not created"), err::PathNotFound);
    return m_path;
}

// For example, 01777 owned by root passes because the sticky bit is set, while 0775 owned by the
// user fails because the group can write and there is no sticky bit.
bool IsSafeBaseFolder(const BaseFolderFacts& f, uint32_t user) {
    if (!f.absolute || !f.isFolder) return false;
    if (f.owner != user && f.owner != 0) return false;
    return (f.mode & (S_IWGRP | S_IWOTH)) == 0 || (f.mode & S_ISVTX) != 0;
}

BaseFolderFacts BaseFolderFactsOf(const QString& path) {
    BaseFolderFacts f;
    f.absolute = QDir::isAbsolutePath(path);
    struct stat st {};
    // On failure isFolder stays false, so the folder is judged unsafe; an unset XDG_RUNTIME_DIR
    // gives an empty path and ends here.
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0) return f;
    f.isFolder = S_ISDIR(st.st_mode);
    f.owner = st.st_uid;
    f.mode = st.st_mode & 07777;
    return f;
}

QString RunFolder::BaseFolder() {
    const QString temp = qEnvironmentVariable("TEMP");
    // Made absolute once, before anything changes the working folder.
    const QString wanted = QDir::cleanPath(QDir::current().absoluteFilePath(temp.isEmpty() ? QDir::tempPath() : temp));
    const uint32_t me = ::getuid();
    if (IsSafeBaseFolder(BaseFolderFactsOf(wanted), me)) return wanted;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (IsSafeBaseFolder(BaseFolderFactsOf(runtime), me)) return runtime;
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    const QString own = cache + QStringLiteral("/quorvane");
    QDir().mkpath(cache);
    // An existing folder (EEXIST) is accepted, but only after the check below judges its owner and
    // mode.
    if (::mkdir(QFile::encodeName(own).constData(), 0700) != 0 && errno != EEXIST)
        throw Failure(QStringLiteral("Cannot create %1: %2").arg(own, ErrnoText()), err::PermissionDenied);
    check(IsSafeBaseFolder(BaseFolderFactsOf(own), me),
          QStringLiteral("Cannot use %1 or %2: other users could change what is written there").arg(wanted, own),
          err::PermissionDenied);
    return own;
}

int RunFolder::RemoveStale(const QString& base) {
    int removed = 0;
    const QStringList names = QDir(base).entryList({QString::fromLatin1(kPrefix) + QLatin1Char('*')},
                                                   QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System);
    for (const QString& name : names) {
        const QString dir = base + kSep + name;
        struct stat st {};
        const QByteArray native = QFile::encodeName(dir);
        // Only real folders of this user; a link or someone else's folder is left alone.
        if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) continue;
        const int fd = ::open(QFile::encodeName(dir + QLatin1Char('/') + QLatin1String(kLockName)).constData(),
                              O_RDWR | O_NOFOLLOW | O_CLOEXEC);
        bool stale = false;
        if (fd >= 0) {
            // Getting the lock means no living run holds it; closing the descriptor releases it
            // again at once.
            stale = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
            ::close(fd);
        } else {
            // Without a lock file, the folder's modification time decides against the grace
            // period.
            stale = std::time(nullptr) - st.st_mtime > kUnlockedGraceSeconds;
        }
        if (!stale) continue;
        try {
            DeleteFolderTree(dir);
            ++removed;
        } catch (const Failure&) {
            // Left for a later run.
        }
    }
    return removed;
}

void RunFolder::create(const QString& base) {
    QByteArray tmpl = QFile::encodeName(base + kSep + QLatin1String(kPrefix)) + "XXXXXX";
    // mkdtemp fills in the XXXXXX and creates the folder with mode 0700.
    if (!::mkdtemp(tmpl.data()))
        throw Failure(QStringLiteral("Cannot create a folder in %1: %2").arg(base, ErrnoText()), err::PermissionDenied);
    // m_path is set before locking, so a failed lock still leaves a folder that remove() can
    // delete.
    m_path = QFile::decodeName(tmpl);
    const QByteArray lock = tmpl + "/" + kLockName;
    // O_EXCL and O_NOFOLLOW make the lock a file created here, never an existing file or link.
    m_lockFd = ::open(lock.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (m_lockFd < 0 || ::flock(m_lockFd, LOCK_EX | LOCK_NB) != 0)
        throw Failure(QStringLiteral("Cannot lock %1: %2").arg(m_path, ErrnoText()), err::PermissionDenied);
}

void RunFolder::remove() {
    if (m_path.isEmpty()) return;
    const QString path = m_path;
    // Cleared first, so path() throws afterwards and a second remove() does nothing, even when
    // deletion fails.
    m_path.clear();
    // Delete while still holding the lock, so no other run takes the folder for stale meanwhile.
    try {
        DeleteFolderTree(path);
    } catch (...) {
        // The lock is released even when deletion throws, and then the failure is passed on.
        if (m_lockFd >= 0) ::close(m_lockFd);
        m_lockFd = -1;
        throw;
    }
    if (m_lockFd >= 0) ::close(m_lockFd);
    m_lockFd = -1;
}

}  // namespace qv
