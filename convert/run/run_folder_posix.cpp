/*
 * Makes and cleans up a private folder for each run, under a base folder that other users cannot
 * change. BaseFolder tries TEMP (or the system temporary path), then XDG_RUNTIME_DIR, then a 0700
 * folder under the cache location. It takes the first whose resolved path passes the ownership and
 * permission checks below. create makes a mkdtemp folder and holds an flock on its lock file until
 * remove or destruction. RemoveStale takes a folder whose lock it can get, or an unlocked one past
 * the grace period, as abandoned. It ends leftover helpers, unlinks the temporaries listed by
 * recordTemporary, and deletes the tree.
 */
#include "convert/run/run_folder.h"

#include "common/failure.h"
#include "common/paths.h"
#include "convert/backends/proc_files.h"
#include "convert/payload/launchers.h"
#include "convert/run/temporary_output.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qv {
namespace {

const char kPrefix[] = "quorvane-run-";
const char kLockName[] = "run.lock";
constexpr time_t kUnlockedGraceSeconds = 600;  // a folder made a moment ago may not hold its lock yet

QString ErrnoText() { return QString::fromLocal8Bit(std::strerror(errno)); }

}  // namespace

// Closing the descriptor drops the flock, so a folder that was not removed becomes stale to a
// later RemoveStale.
RunFolder::~RunFolder() {
    if (m_lockFd >= 0) ::close(m_lockFd);
}

const QString& RunFolder::path() const {
    // Throws before create and after remove, since both leave m_path empty.
    check(!m_path.isEmpty(), QStringLiteral("The converter folder was not created"), err::PathNotFound);
    return m_path;
}

bool IsSafeFolderChain(const std::vector<FolderFacts>& chain, uint32_t user) {
    // An empty chain means the path could not be examined, so it is never taken as safe.
    if (chain.empty()) return false;
    return std::all_of(chain.begin(), chain.end(), [user](const FolderFacts& c) {
        // Each folder on the path must be owned by the user or by root. It must also not be
        // writable by group or others, unless it has the sticky bit. For example, a root-owned
        // /tmp with mode 1777 passes, but a user folder with mode 0775 fails.
        if (!c.isFolder || (c.owner != user && c.owner != 0)) return false;
        return (c.mode & (S_IWGRP | S_IWOTH)) == 0 || (c.mode & S_ISVTX) != 0;
    });
}

bool IsSafeBaseFolder(const BaseFolderFacts& f, uint32_t user) { return f.writable && IsSafeFolderChain(f.chain, user); }

QString ResolvedFolder(const QString& path) {
    // Only absolute paths: a relative one would mean another folder after the working folder changes.
    if (!QDir::isAbsolutePath(path)) return {};
    // realpath resolves every link and dot segment; on failure the empty result gives empty facts,
    // which are never safe.
    char* real = ::realpath(QFile::encodeName(path).constData(), nullptr);
    if (!real) return {};
    const QString resolved = QFile::decodeName(real);
    std::free(real);
    return IsFolder(resolved) ? resolved : QString();
}

BaseFolderFacts BaseFolderFactsOf(const QString& resolved) {
    BaseFolderFacts f;
    if (!QDir::isAbsolutePath(resolved)) return f;
    const QByteArray native = QFile::encodeName(resolved);
    // Every leading folder of the path in order: "/home/me/tmp" gives "/", "/home", "/home/me" and
    // "/home/me/tmp"; "/" alone gives only "/".
    QList<QByteArray> prefixes{"/"};
    for (qsizetype i = 1; i <= native.size() && native.size() > 1; ++i)
        if (i == native.size() || native[i] == '/') prefixes.append(native.left(i));
    for (const QByteArray& prefix : prefixes) {
        struct stat st {};
        // lstat: a link here was put in after resolving, and is not a folder.
        if (::lstat(prefix.constData(), &st) != 0) return {};
        // Keeps the permission, setuid, setgid and sticky bits, which IsSafeFolderChain checks.
        f.chain.push_back({S_ISDIR(st.st_mode), st.st_uid, st.st_mode & 07777u});
    }
    f.writable = ::access(native.constData(), W_OK | X_OK) == 0;  // as the real user
    return f;
}

void AnchorTemporaryFolders() {
    char cwd[PATH_MAX];
    if (!::getcwd(cwd, sizeof cwd)) return;  // left relative, so not used as a base
    // At the root, here is empty so the result is "/" + value rather than "//" + value; from
    // /home/me, TMPDIR=tmp becomes /home/me/tmp.
    const QByteArray here = QByteArray(cwd) == "/" ? QByteArray() : QByteArray(cwd);
    for (const char* name : {"TEMP", "TMPDIR"}) {
        const QByteArray value = qgetenv(name);  // bytes, so any name survives
        if (!value.isEmpty() && !value.startsWith('/')) qputenv(name, here + '/' + value);
    }
}

QString RunFolder::BaseFolder() {
    const uint32_t me = ::getuid();
    const auto safe = [me](const QString& candidate) {
        const QString resolved = ResolvedFolder(candidate);
        return IsSafeBaseFolder(BaseFolderFactsOf(resolved), me) ? resolved : QString();
    };
    const QString temp = qEnvironmentVariable("TEMP");
    // TEMP wins over QDir::tempPath, which on Unix reads TMPDIR and otherwise gives /tmp.
    const QString wanted = temp.isEmpty() ? QDir::tempPath() : temp;
    if (const QString base = safe(wanted); !base.isEmpty()) return base;
    if (const QString base = safe(qEnvironmentVariable("XDG_RUNTIME_DIR")); !base.isEmpty()) return base;
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    const QString own = cache + QStringLiteral("/quorvane");
    // mkpath's result is not checked; a missing cache folder shows up as the mkdir failure below.
    QDir().mkpath(cache);
    // An existing folder is accepted here because safe() then checks its owner and mode like any
    // other candidate.
    if (::mkdir(QFile::encodeName(own).constData(), 0700) != 0 && errno != EEXIST)
        throw Failure(QStringLiteral("Cannot create %1: %2").arg(own, ErrnoText()), err::PermissionDenied);
    const QString base = safe(own);
    check(!base.isEmpty(),
          QStringLiteral("Cannot use %1 or %2: other users could change what is written there").arg(wanted, own),
          err::PermissionDenied);
    return base;
}

namespace {
constexpr char kTemporariesName[] = "temporaries";

// A killed run's converters died with it, but helpers they started may live
// on; their TMPDIR names the run folder, which no other process of ours has.
void EndOrphansOf(const QString& dir) {
    const QByteArray entry = TemporaryFolderEntry(RunFolder::TemporaryFolderOf(dir));
    for (const qint64 pid : ProcessIds()) {
        struct stat st {};
        const QByteArray proc = "/proc/" + QByteArray::number(pid);
        // Skips this process and any process another user owns.
        if (pid == ::getpid() || ::stat(proc.constData(), &st) != 0 || st.st_uid != ::getuid()) continue;
        if (EnvironmentHas(ReadProcFile(pid, "environ"), entry)) ::kill(pid_t(pid), SIGKILL);
    }
}

void RemoveRecordedTemporaries(const QString& dir) {
    const QByteArray list = QFile::encodeName(dir + QLatin1Char('/') + QLatin1String(kTemporariesName));
    // O_NOFOLLOW: a link put where the list should be is not read.
    const int fd = ::open(list.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;
    QFile f;
    // QFile did not take the descriptor when open failed, so it is closed here.
    if (!f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return;
    }
    for (const QByteArray& path : f.readAll().split('\0'))
        if (!path.isEmpty() && IsTemporaryOutputName(FileNamePart(QFile::decodeName(path)))) ::unlink(path.constData());
}
}  // namespace

bool EnvironmentHas(const QByteArray& environ, const QByteArray& entry) {
    for (const QByteArray& e : environ.split('\0'))
        if (e == entry) return true;
    return false;
}

void RunFolder::recordTemporary(const QString& path) {
    const QByteArray list = QFile::encodeName(this->path() + QLatin1Char('/') + QLatin1String(kTemporariesName));
    // Opened per call in append mode; if it cannot be opened, the path simply goes unrecorded.
    const int fd = ::open(list.constData(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return;
    // The trailing NUL is the separator that RemoveRecordedTemporaries splits on.
    const QByteArray entry = QFile::encodeName(path) + '\0';
    [[maybe_unused]] const ssize_t n = ::write(fd, entry.constData(), size_t(entry.size()));
    ::close(fd);
}

QString RunFolder::converterProgram() const { return converterFolder() + kSep + launchers::kPerBook; }
QString RunFolder::workerLauncher() const { return converterFolder() + kSep + launchers::kWorker; }

ConverterPlace RunFolder::converterPlace() const {
    const QString temporary = temporaryFolder();
    ::mkdir(QFile::encodeName(temporary).constData(), 0700);
    return {converterProgram(), workerLauncher(), temporary};
}

int RunFolder::RemoveStale(const QString& base) {
    int removed = 0;
    // Hidden and System also list dot-names and broken links; the lstat below filters out
    // everything but real folders.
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
            // The lock can be taken only when no live run holds it; closing releases it at once.
            stale = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
            ::close(fd);
        } else {
            // A folder with no lock file is stale only when its change time is more than
            // kUnlockedGraceSeconds old.
            stale = std::time(nullptr) - st.st_mtime > kUnlockedGraceSeconds;
        }
        if (!stale) continue;
        // Helpers are ended before their files go, so none is still writing a temporary or the
        // folder while they are deleted.
        EndOrphansOf(dir);
        RemoveRecordedTemporaries(dir);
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
    // mkdtemp replaces the six X's and creates the folder with mode 0700.
    QByteArray tmpl = QFile::encodeName(base + kSep + QLatin1String(kPrefix)) + "XXXXXX";
    if (!::mkdtemp(tmpl.data()))
        throw Failure(QStringLiteral("Cannot create a folder in %1: %2").arg(base, ErrnoText()), err::PermissionDenied);
    m_path = QFile::decodeName(tmpl);
    // The lock file appears under its name already locked: another run
    // sweeping stale folders between its creation and its lock would take
    // it for stale, lock it first and remove a folder in use.
    const QByteArray lock = tmpl + "/" + kLockName, pending = lock + ".new";
    // O_EXCL creates the file fresh; a failed open, lock or rename throws, and m_path stays set
    // for remove.
    m_lockFd = ::open(pending.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (m_lockFd < 0 || ::flock(m_lockFd, LOCK_EX | LOCK_NB) != 0 || ::rename(pending.constData(), lock.constData()) != 0)
        throw Failure(QStringLiteral("Cannot lock %1: %2").arg(m_path, ErrnoText()), err::PermissionDenied);
}

void RunFolder::remove() {
    if (m_path.isEmpty()) return;
    const QString path = m_path;
    // Cleared first, so a second remove does nothing and path() throws, even when the delete below
    // fails.
    m_path.clear();
    // Delete while still holding the lock, so no other run takes the folder for stale meanwhile.
    try {
        DeleteFolderTree(path);
    } catch (...) {
        // On failure the lock is still dropped and the descriptor invalidated before the Failure
        // goes on.
        if (m_lockFd >= 0) ::close(m_lockFd);
        m_lockFd = -1;
        throw;
    }
    if (m_lockFd >= 0) ::close(m_lockFd);
    m_lockFd = -1;
}

}  // namespace qv
