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

[[noreturn]] void throwErrno(const std::string& what, int e) {
    const int number = (e == ENOENT || e == ENOTDIR) ? err::FileNotFound
                       : (e == EACCES || e == EPERM) ? err::PermissionDenied
                                                     : err::InvalidProcedureCall;
    throw Failure(QStringLiteral("%1: %2").arg(QString::fromLocal8Bit(what.c_str()),
                                               QString::fromLocal8Bit(std::strerror(e))),
                  number);
}

// Lets the owner list and empty the folder: the Linux form of "normal attributes".
void makeUsable(int fd, const struct stat& st, const std::string& what) {
    if ((st.st_mode & S_IRWXU) == S_IRWXU) return;
    if (::fchmod(fd, (st.st_mode & 07777) | S_IRWXU) != 0) throwErrno(what, errno);
}

// Empties the folder open at dirFd; the caller removes the folder itself.
void emptyFolder(int dirFd, const std::string& where) {
    // Phase 1: collect every name before deleting anything (no entry limit).
    std::vector<std::string> names;
    {
        const int listFd = ::dup(dirFd);
        if (listFd < 0) throwErrno(where, errno);
        DIR* d = ::fdopendir(listFd);
        if (!d) {
            const int e = errno;
            ::close(listFd);
            throwErrno(where, e);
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
        if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) throwErrno(path, errno);
        if (S_ISDIR(st.st_mode)) {
            const int sub = ::openat(dirFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (sub < 0) {
                // Swapped for a link meanwhile: remove it as a link, never follow it.
                if (errno == ELOOP || errno == ENOTDIR) {
                    ::unlinkat(dirFd, name.c_str(), 0);
                    continue;
                }
                throwErrno(path, errno);
            }
            try {
                makeUsable(sub, st, path);
                emptyFolder(sub, path);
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

}  // namespace

void DeleteFolderTree(const QString& path) {
    if (!IsFolder(path)) return;
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ELOOP || errno == ENOTDIR) return;  // the top folder is a link: not ours to empty
        throwErrno(native.toStdString(), errno);
    }
    try {
        struct stat st {};
        if (::fstat(fd, &st) != 0) throwErrno(native.toStdString(), errno);
        makeUsable(fd, st, native.toStdString());
        emptyFolder(fd, native.toStdString());
    } catch (...) {
        ::close(fd);
        throw;
    }
    ::close(fd);
    RemoveFolderQuietly(path);
}

}  // namespace qv
