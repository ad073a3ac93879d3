/*
 * Creates real operating-system faults for tests: a size-limited tmpfs, a FAT image mounted
 * through FUSE, a path near the length limit, and children that drop to uid and gid 65534. The
 * mount helpers record the reason in m_whyNot instead of failing, so a test can skip, and their
 * destructors unmount only what they mounted. RunAsNobody and LinkPlanter fork. LinkPlanter's
 * child writes one byte to a pipe for each link it plants, and stop() counts those bytes after
 * killing it.
 */
#include "tests/support/system_faults.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStorageInfo>
#include <QTest>
#include <csignal>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qv::test {

SmallTmpfs::SmallTmpfs(qint64 bytes) {
    if (::geteuid() != 0) {
        m_whyNot = QStringLiteral("mounting a small tmpfs needs root");
        return;
    }
    // mode=1777 makes the mount point writable by every user, with the sticky bit, so unprivileged
    // children can use it too.
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=1777";
    if (::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", 0, options.constData()) != 0) {
        m_whyNot = QStringLiteral("cannot mount a tmpfs here: ") + QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    m_mounted = true;
}

SmallTmpfs::~SmallTmpfs() {
    // MNT_DETACH unmounts lazily, so files still open on the tmpfs do not block the unmount.
    if (m_mounted) ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
}

void SmallTmpfs::fill() {
    const int fd = ::open(QFile::encodeName(path() + "/filler").constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (fd < 0) return;
    char block[4096] = {};
    // Writes zeroed 4 KiB blocks until write fails or returns 0. The filler file is kept, so the
    // file system stays full.
    while (::write(fd, block, sizeof block) > 0) {
    }
    ::close(fd);
}

int RunTool(const QString& program, const QStringList& arguments, QString* out) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));  // names as UTF-8
    // LC_ALL would override LANG, so it is removed for the UTF-8 locale to take effect.
    env.remove(QStringLiteral("LC_ALL"));
    p.setProcessEnvironment(env);
    p.setStandardInputFile(QProcess::nullDevice());  // a question would wait for ever
    p.start(program, arguments);
    if (!p.waitForFinished(60000)) {
        // A tool still running after a minute is killed and reaped before -1 is returned.
        p.kill();
        p.waitForFinished();
        return -1;
    }
    if (out) *out = QString::fromUtf8(p.readAllStandardOutput());
    // A tool that ended by a signal also gives -1.
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

FatFolder::FatFolder() {
    const QString image = m_dir.filePath(QStringLiteral("fat.img"));
    QFile file(image);
    // A 16 MiB empty file becomes the drive image, and the mount folder is created in the same
    // step.
    if (!file.open(QIODevice::WriteOnly) || !file.resize(16 * 1024 * 1024) || !QDir().mkpath(path())) {
        m_whyNot = QStringLiteral("cannot make the drive's image");
        return;
    }
    file.close();
    if (RunTool(QStringLiteral("mkfs.vfat"), {QStringLiteral("-F"), QStringLiteral("16"), image}) != 0) {
        m_whyNot = QStringLiteral("mkfs.vfat failed (dosfstools)");
        return;
    }
    if (RunTool(QStringLiteral("fusefat"), {QStringLiteral("-o"), QStringLiteral("rw+"), image, path()}) != 0) {
        m_whyNot = QStringLiteral("cannot mount the drive with fusefat (no /dev/fuse, or fusefat missing)");
        return;
    }
    // A zero exit alone is not enough: the mount counts only when the folder then reports a FAT
    // file system type.
    m_mounted = QStorageInfo(path()).fileSystemType().contains("fat");
    if (!m_mounted) m_whyNot = QStringLiteral("fusefat mounted nothing");
}

FatFolder::~FatFolder() {
    if (m_mounted) RunTool(QStringLiteral("fusermount"), {QStringLiteral("-u"), path()});
}

QString FolderNearThePathBound(const QString& under) {
    QString p = under;
    while (p.size() < 4085) p += QLatin1Char('/') + QString(std::min<qsizetype>(200, 4084 - p.size()), QLatin1Char('d'));
    QDir().mkpath(p);
    return p;
}

bool CanDropToNobody() { return ::geteuid() == 0; }

bool ProcessAlive(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    // The state letter follows the command name's closing parenthesis in /proc/<pid>/stat. A
    // missing file means the process is gone.
    return stat.open(QIODevice::ReadOnly) && !stat.readAll().contains(") Z ");
}

int RunAsNobody(const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        // Drops supplementary groups, then the gid, then the uid, because after setuid the child
        // could no longer change its groups. Exit code 125 marks a failed drop.
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(125);
        ::_exit(body());
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A child killed by a signal gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

namespace {
// Only system calls after the fork: the test process has threads.
[[noreturn]] void PlantLinks(int dir, const char* target, int count) {
    // alignas(8) lets each dirent64 record in the buffer be read in place.
    alignas(8) char buf[16384];
    const timespec pause{0, 1000000};
    for (;;) {
        ::lseek(dir, 0, SEEK_SET);
        ssize_t n;
        while ((n = ::getdents64(dir, buf, sizeof buf)) > 0) {
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const dirent64*>(buf + at);
                at += e->d_reclen;
                const char* name = e->d_name;
                // Acts only on hidden entries that are not already links and are not . or ..; a
                // link planted on an earlier pass is skipped.
                if (name[0] != '.' || e->d_type == DT_LNK || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
                    continue;
                // Counts a link only when both the unlink and the symlink succeeded. A write to
                // the nonblocking pipe that fails because the pipe is full goes uncounted.
                if (::unlinkat(dir, name, 0) == 0 && ::symlinkat(target, dir, name) == 0)
                    [[maybe_unused]] const ssize_t w = ::write(count, "x", 1);
            }
        }
        ::nanosleep(&pause, nullptr);
    }
}
}  // namespace

LinkPlanter::LinkPlanter(const QString& folder, const QString& target) {
    const QByteArray where = QFile::encodeName(folder), to = QFile::encodeName(target);
    int fds[2];
    // Without root or a pipe, m_pid stays -1 and started() reports false. O_CLOEXEC keeps the pipe
    // from leaking into programs that are exec'd.
    if (::geteuid() != 0 || ::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(125);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // after setuid, which clears it
        const int dir = ::open(where.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        // Exit code 126 means the folder could not be opened.
        if (dir < 0) ::_exit(126);
        PlantLinks(dir, to.constData(), fds[1]);
    }
    ::close(fds[1]);
    m_count = fds[0];
    m_pid = pid;
}

int LinkPlanter::stop() {
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        while (::waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        m_pid = -1;
    }
    if (m_count >= 0) {
        char buf[4096];
        ssize_t n;
        while ((n = ::read(m_count, buf, sizeof buf)) > 0) m_planted += int(n);
        ::close(m_count);
        m_count = -1;
    }
    return m_planted;
}

bool WaitGroupGone(qint64 group, qint64 helper, int timeoutMs) {
    return QTest::qWaitFor(
        [&] {
            // Reaps the helper with WNOHANG so its zombie no longer counts as a member of the
            // group.
            if (helper > 0) ::waitpid(pid_t(helper), nullptr, WNOHANG);
            // Signal 0 sent to the negated id probes the whole group; ESRCH means no member is
            // left.
            return ::kill(-pid_t(group), 0) == -1 && errno == ESRCH;
        },
        timeoutMs);
}

}  // namespace qv::test
