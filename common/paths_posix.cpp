// POSIX part of the path helpers: the tree removal works on directory file
// descriptors so that no symbolic link is ever followed, even one planted
// while the removal runs.
#include "common/failure.h"
#include "common/paths.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace qv {
namespace {

[[noreturn]] void ThrowErrno(const std::string& what, int e) {
    throw Failure(QStringLiteral("%1: %2").arg(QString::fromLocal8Bit(what.c_str()),
                                               QString::fromLocal8Bit(std::strerror(e))),
                  ErrorNumberForErrno(e, err::FileNotFound));
}

// Lets the owner list and empty the folder: the Linux form of "normal
// attributes". Done by name before the folder is opened, since opening needs
// read permission; a link is never followed (its mode cannot be set: EOPNOTSUPP).
int MakeUsable(int dirFd, const char* name, const struct stat& st) {
    if ((st.st_mode & S_IRWXU) == S_IRWXU) return 0;
    return ::fchmodat(dirFd, name, (st.st_mode & 07777) | S_IRWXU, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
}

bool IsLinkError(int e) { return e == ELOOP || e == ENOTDIR || e == EOPNOTSUPP; }

// Empties the folder open at dirFd; the caller removes the folder itself.
void EmptyFolder(int dirFd, const std::string& where) {
    // Phase 1: collect every name before deleting anything (no entry limit).
    std::vector<std::string> names;
    {
        const int listFd = ::dup(dirFd);
        if (listFd < 0) ThrowErrno(where, errno);
        DIR* d = ::fdopendir(listFd);
        if (!d) {
            const int e = errno;
            ::close(listFd);
            ThrowErrno(where, e);
        }
        ::rewinddir(d);
        while (const dirent* ent = ::readdir(d)) {
            const char* n = ent->d_name;
            if (std::strcmp(n, ".") == 0 || std::strcmp(n, "..") == 0) continue;
            names.emplace_back(n);
        }
        ::closedir(d);
    }
    // Phase 2: delete in listing order.
    for (const std::string& name : names) {
        const std::string path = where + "/" + name;
        struct stat st {};
        if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) ThrowErrno(path, errno);
        if (S_ISDIR(st.st_mode)) {
            int e = MakeUsable(dirFd, name.c_str(), st);
            const int sub = e ? -1 : ::openat(dirFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (sub < 0) {
                if (!e) e = errno;
                // Swapped for a link meanwhile: remove it as a link, never follow it.
                if (IsLinkError(e)) {
                    ::unlinkat(dirFd, name.c_str(), 0);
                    continue;
                }
                ThrowErrno(path, e);
            }
            try {
                EmptyFolder(sub, path);
            } catch (...) {
                ::close(sub);
                throw;
            }
            ::close(sub);
            ::unlinkat(dirFd, name.c_str(), AT_REMOVEDIR);  // quietly
        } else {
            ::unlinkat(dirFd, name.c_str(), 0);  // links, files, specials: quietly
        }
    }
}

std::string Describe(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace

void WriteBytesIfMissing(const QByteArray& bytes, const QString& path) {
    YieldToEventLoop();
    if (PathExists(path)) return;
    const QByteArray native = QFile::encodeName(path);
    // O_EXCL and O_NOFOLLOW: never write through a file or link that appeared meanwhile.
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) ThrowErrno("Cannot create " + Describe(path), errno);
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    int e = 0;
    while (left > 0 && !e) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) e = n < 0 ? errno : EIO;
        else p += n, left -= n;
    }
    if (::close(fd) != 0 && !e) e = errno;  // a late ENOSPC shows up here on some file systems
    if (e) {
        ::unlink(native.constData());
        ThrowErrno("Cannot write " + Describe(path), e);
    }
}

QString CreateUniqueFile(const QString& pathTemplate, int suffixLength) {
    QByteArray name = QFile::encodeName(pathTemplate);
    const int fd = ::mkostemps(name.data(), suffixLength, O_CLOEXEC);
    if (fd < 0) ThrowErrno("Cannot create " + Describe(pathTemplate), errno);
    const mode_t mask = ::umask(0);
    ::umask(mask);
    const int e = ::fchmod(fd, 0666 & ~mask) == 0 ? 0 : errno;
    ::close(fd);
    if (e) {
        ::unlink(name.constData());
        ThrowErrno("Cannot create " + name.toStdString(), e);
    }
    return QFile::decodeName(name);
}

void ReplaceFile(const QString& from, const QString& to) {
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        ThrowErrno("Cannot replace " + Describe(to), errno);
}

void DeleteFolderTree(const QString& path) {
    if (!IsFolder(path)) return;
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0) ThrowErrno(native.toStdString(), errno);
    if (!S_ISDIR(st.st_mode)) return;  // the top folder is a link: not ours to empty
    int e = MakeUsable(AT_FDCWD, native.constData(), st);
    const int fd = e ? -1 : ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (!e) e = errno;
        if (IsLinkError(e)) return;
        ThrowErrno(native.toStdString(), e);
    }
    try {
        EmptyFolder(fd, native.toStdString());
    } catch (...) {
        ::close(fd);
        throw;
    }
    ::close(fd);
    RemoveFolderQuietly(path);
}

}  // namespace qv
