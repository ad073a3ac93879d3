#include "tests/support/system_faults.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <csignal>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qv::test {

SmallTmpfs::SmallTmpfs(qint64 bytes) {
    if (::geteuid() != 0) {
        m_whyNot = QStringLiteral("mounting a small tmpfs needs root");
        return;
    }
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=1777";
    if (::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", 0, options.constData()) != 0) {
        m_whyNot = QStringLiteral("cannot mount a tmpfs here: ") + QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    m_mounted = true;
}

SmallTmpfs::~SmallTmpfs() {
    if (m_mounted) ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
}

void SmallTmpfs::fill() {
    const int fd = ::open(QFile::encodeName(path() + "/filler").constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (fd < 0) return;
    char block[4096] = {};
    while (::write(fd, block, sizeof block) > 0) {
    }
    ::close(fd);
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
    return stat.open(QIODevice::ReadOnly) && !stat.readAll().contains(") Z ");
}

int RunAsNobody(const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(125);
        ::_exit(body());
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool WaitGroupGone(qint64 group, qint64 helper, int timeoutMs) {
    return QTest::qWaitFor(
        [&] {
            if (helper > 0) ::waitpid(pid_t(helper), nullptr, WNOHANG);
            return ::kill(-pid_t(group), 0) == -1 && errno == ESRCH;
        },
        timeoutMs);
}

}  // namespace qv::test
