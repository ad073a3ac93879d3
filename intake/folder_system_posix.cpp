#include "common/failure.h"
#include "intake/folder_system.h"

#include <QFile>
#include <QHash>
#include <QSet>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qv {
namespace {

[[noreturn]] void ThrowListingFailure(const QString& path) {
    const int e = errno;
    const int number = (e == ENOENT || e == ENOTDIR) ? err::PathNotFound
                       : (e == EACCES || e == EPERM) ? err::PermissionDenied
                                                     : err::InvalidProcedureCall;
    throw Failure(QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(e))), number);
}

struct Listing {
    std::vector<FolderSystem::Subfolder> folders;
    QStringList files;
    QStringList regularFiles;  // plain files known from the listing itself, no stat needed
};

// One pass over a folder: its subfolders and its other entries.
Listing Read(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    DIR* d = ::opendir(native.isEmpty() ? "." : native.constData());
    if (!d) ThrowListingFailure(path);
    Listing out;
    const int dfd = ::dirfd(d);
    struct stat self {};
    const bool haveSelf = ::fstat(dfd, &self) == 0;
    while (const dirent* e = ::readdir(d)) {
        const char* n = e->d_name;
        if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0))) continue;
        bool isDir = e->d_type == DT_DIR;
        FolderSystem::Subfolder sub;
        if (isDir && haveSelf) {
            sub.id = {uint64_t(self.st_dev), uint64_t(e->d_ino)};
            sub.known = true;
        }
        if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) {
            struct stat st {};  // links count as what they point to
            isDir = ::fstatat(dfd, n, &st, 0) == 0 && S_ISDIR(st.st_mode);
            if (isDir) {
                sub.id = {uint64_t(st.st_dev), uint64_t(st.st_ino)};
                sub.known = true;
            }
        }
        const QString name = QFile::decodeName(n);
        if (isDir) {
            sub.name = name;
            out.folders.push_back(std::move(sub));
        } else {
            out.files.append(name);
            if (e->d_type == DT_REG) out.regularFiles.append(name);
        }
    }
    ::closedir(d);
    return out;
}

class PosixFolderSystem : public FolderSystem {
public:
    int attributes(const QString& path) override {
        QByteArray native = QFile::encodeName(path);
        while (native.size() > 1 && native.endsWith('/')) native.chop(1);
        struct stat st {};
        // One look when it is no link: lstat, then stat only for a link's target.
        if (native.isEmpty() || ::lstat(native.constData(), &st) != 0) return -1;
        const bool link = S_ISLNK(st.st_mode);
        if (link && ::stat(native.constData(), &st) != 0) return -1;
        int word = 0;
        if (!(st.st_mode & S_IWUSR)) word |= attr::ReadOnly;
        QString name = path;
        while (name.size() > 1 && name.endsWith(QLatin1Char('/'))) name.chop(1);
        if (name.mid(name.lastIndexOf(QLatin1Char('/')) + 1).startsWith(QLatin1Char('.'))) word |= attr::Hidden;
        if (S_ISDIR(st.st_mode)) word |= attr::Directory;
        if (S_ISREG(st.st_mode)) word |= attr::Archive;
        if (link) word |= attr::ReparsePoint;
        return word;
    }
    bool isRoot(const QString& path) override {
        return !path.isEmpty() && path.count(QLatin1Char('/')) == path.size();
    }
    // A walk reads each folder once: the files seen while looking for
    // subfolders are kept until the listing asks for them.
    std::vector<Subfolder> subfolders(const QString& path) override {
        Listing l = Read(path);
        std::vector<Subfolder> folders = std::move(l.folders);
        m_pending.insert(path, std::move(l));
        return folders;
    }
    QStringList files(const QString& folder) override {
        auto it = m_pending.find(folder);
        Listing l = it != m_pending.end() ? std::move(*it) : Read(folder);
        if (it != m_pending.end()) m_pending.erase(it);
        m_regularFolder = folder;
        m_regular = QSet<QString>(l.regularFiles.begin(), l.regularFiles.end());
        return l.files;
    }
    void forgetListings() override {
        m_pending.clear();
        m_regular.clear();
    }
    bool identity(const QString& path, FolderIdentity& id) override {
        struct stat st {};
        if (::stat(QFile::encodeName(path).constData(), &st) != 0) return false;
        id = {uint64_t(st.st_dev), uint64_t(st.st_ino)};
        return true;
    }
    bool fileExists(const QString& path) override {
        if (path.startsWith(m_regularFolder) && m_regular.contains(path.mid(m_regularFolder.size()))) return true;
        struct stat st {};
        const QByteArray native = QFile::encodeName(path);
        return !native.isEmpty() && ::stat(native.constData(), &st) == 0 && !S_ISDIR(st.st_mode);
    }

private:
    QHash<QString, Listing> m_pending;
    QString m_regularFolder;
    QSet<QString> m_regular;
};

}  // namespace

FolderSystem& RealFolderSystem() {
    static PosixFolderSystem fs;
    return fs;
}

}  // namespace qv
