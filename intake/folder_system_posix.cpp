#include "common/failure.h"
#include "intake/folder_system.h"

#include <QCollator>
#include <QFile>
#include <QHash>
#include <QLocale>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qv {
namespace {

[[noreturn]] void ThrowListingFailure(const QString& path) {
    const int e = errno;
    throw Failure(QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(e))),
                  ErrorNumberForErrno(e, err::PathNotFound));
}

struct Listing {
    std::vector<FolderSystem::Subfolder> folders;
    QStringList files;
    std::vector<FolderSystem::RawName> undecodable;
};

// A name that does not come back to the same bytes cannot name its file.
bool Decodes(const char* raw, QString& name) {
    const char* p = raw;
    while (*p && static_cast<unsigned char>(*p) < 0x80) ++p;
    if (!*p) {  // plain ASCII, the common case: nothing to check
        name = QString::fromLatin1(raw, p - raw);
        return true;
    }
    name = QFile::decodeName(raw);
    return QFile::encodeName(name) == raw;
}

QCollator& NaturalCollator() {
    static QCollator collator = [] {
        // The C locale compares code points only, without numbers or case: take English then.
        QLocale locale;
        if (locale.language() == QLocale::C) locale = QLocale(QLocale::English, QLocale::UnitedStates);
        QCollator c(locale);
        c.setNumericMode(true);
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator;
}

// The collator's answer, with names it holds equal ("a" and "A") put in a
// fixed order, never readdir's.
bool CollatedBefore(int collated, const QString& a, const QString& b) { return collated != 0 ? collated < 0 : a < b; }

void SortFolders(std::vector<FolderSystem::Subfolder>& folders) {
    std::sort(folders.begin(), folders.end(), [](const FolderSystem::Subfolder& a, const FolderSystem::Subfolder& b) {
        return NaturallyBefore(a.name, b.name);
    });
}

// A folder whose names can be read but that cannot be entered (r--) gives
// nothing that can be opened: it counts as one that cannot be read. Asked only
// when an execute bit is missing, which ordinary trees never make us do.
bool CanEnter(int dfd, const struct stat& self) {
    if ((self.st_mode & 0111) == 0111) return true;
    return ::faccessat(dfd, ".", X_OK, AT_EACCESS) == 0 || errno != EACCES;
}

// One pass over a folder (listFd, open for reading, is taken over): its
// subfolders and its other entries.
Listing Read(const QString& path, int listFd) {
    DIR* d = listFd < 0 ? nullptr : ::fdopendir(listFd);
    if (!d) {
        const int e = errno;
        if (listFd >= 0) ::close(listFd);
        errno = e;
        ThrowListingFailure(path);
    }
    Listing out;
    const int dfd = ::dirfd(d);
    struct stat self {};
    const bool haveSelf = ::fstat(dfd, &self) == 0;
    if (haveSelf && !CanEnter(dfd, self)) {
        ::closedir(d);
        errno = EACCES;
        ThrowListingFailure(path);
    }
    QString name;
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
        if (!Decodes(n, name)) {
            struct stat st {};
            const bool file = !isDir && ::fstatat(dfd, n, &st, 0) == 0 && S_ISREG(st.st_mode);
            out.undecodable.push_back({QByteArray(n), isDir, file});
        } else if (isDir) {
            sub.name = name;
            out.folders.push_back(std::move(sub));
        } else {
            out.files.append(name);
        }
    }
    ::closedir(d);
    SortFolders(out.folders);  // files are put in order by the lister, once it has picked them
    return out;
}

// A path split into the folder that holds it and its last name.
struct Split {
    QString folder;  // "" for the working folder
    QByteArray name;
};
// The path without its trailing slashes ("/" stays "/").
QString WithoutTrailingSlashes(QString path) {
    while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) path.chop(1);
    return path;
}
Split SplitPath(const QString& whole) {
    const QString path = WithoutTrailingSlashes(whole);
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0) return {QString(), QFile::encodeName(path)};
    return {slash == 0 ? QStringLiteral("/") : path.left(slash), QFile::encodeName(path.mid(slash + 1))};
}

class PosixFolderSystem : public FolderSystem {
public:
    int attributes(const QString& path) override {
        const Use use(*this);
        struct stat st {};
        // One look when it is no link: lstat, then stat only for a link's target.
        if (!statAt(path, st, false)) return -1;
        const bool link = S_ISLNK(st.st_mode);
        if (link && !statAt(path, st, true)) return -1;
        int word = 0;
        if (!(st.st_mode & S_IWUSR)) word |= attr::ReadOnly;
        if (SplitPath(path).name.startsWith('.')) word |= attr::Hidden;
        if (S_ISDIR(st.st_mode)) word |= attr::Directory;
        if (S_ISREG(st.st_mode)) word |= attr::Archive;
        if (link) word |= attr::ReparsePoint;
        return word;
    }
    bool isRoot(const QString& path) override {
        return !path.isEmpty() && path.count(QLatin1Char('/')) == path.size();
    }
    // A walk reads each folder once: the files seen while looking for
    // subfolders are kept until the listing asks for them. Only names are
    // kept; whether each is a file is asked anew.
    std::vector<Subfolder> subfolders(const QString& path) override {
        const Use use(*this);
        Listing l = Read(path, openForReading(path));
        std::vector<Subfolder> folders = std::move(l.folders);
        keepUndecodable(path, l.undecodable);
        m_pending.insert(path, std::move(l.files));
        return folders;
    }
    QStringList files(const QString& folder) override {
        if (auto it = m_pending.find(folder); it != m_pending.end()) {
            QStringList names = std::move(*it);
            m_pending.erase(it);
            return names;
        }
        const Use use(*this);
        Listing l = Read(folder, openForReading(folder));
        keepUndecodable(folder, l.undecodable);
        return l.files;
    }
    std::vector<RawName> undecodable(const QString& folder) override { return m_undecodable.value(folder); }
    void forgetListings() override {
        m_pending.clear();
        m_undecodable.clear();
    }
    bool identity(const QString& path, FolderIdentity& id) override {
        struct stat st {};
        if (::stat(QFile::encodeName(path).constData(), &st) != 0) return false;
        id = {uint64_t(st.st_dev), uint64_t(st.st_ino)};
        return true;
    }
    bool fileExists(const QString& path) override {
        const Use use(*this);
        struct stat st {};
        return !path.isEmpty() && statAt(path, st, true) && S_ISREG(st.st_mode);
    }
    void beginSession() override { ++m_sessions; }
    void endSession() override {
        if (--m_sessions == 0) closeFolders();
    }

private:
    // Calls outside a session keep nothing open.
    struct Use {
        explicit Use(PosixFolderSystem& fs) : fs(fs) { fs.beginSession(); }
        ~Use() { fs.endSession(); }
        PosixFolderSystem& fs;
    };
    // stat (follow) or lstat of a path, by name in its folder.
    bool statAt(const QString& path, struct stat& st, bool follow) {
        if (path.isEmpty()) return false;
        const Split at = SplitPath(path);
        const int flags = follow ? 0 : AT_SYMLINK_NOFOLLOW;
        if (at.name.isEmpty()) return ::fstatat(AT_FDCWD, QFile::encodeName(path).constData(), &st, flags) == 0;  // "/"
        // A short path costs less to look up whole than its folder costs to open.
        if (!isOpen(at.folder) && !isOpen(SplitPath(at.folder).folder) && at.folder.count(QLatin1Char('/')) < kShortPath)
            return ::fstatat(AT_FDCWD, QFile::encodeName(path).constData(), &st, flags) == 0;
        const int dir = folderFd(at.folder);
        return (dir >= 0 || dir == AT_FDCWD) && ::fstatat(dir, at.name.constData(), &st, flags) == 0;
    }
    // A descriptor to list a folder with. A short path with nothing on the way
    // held open costs less to open whole than to keep.
    int openForReading(const QString& path) {
        const QString folder = SplitPath(path).folder;
        if (!isOpen(path) && !isOpen(folder) && path.count(QLatin1Char('/')) < kShortPath)
            return ::open(path.isEmpty() ? "." : QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const int fd = folderFd(path);
        return fd < 0 && fd != AT_FDCWD ? -1 : ::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }
    // A descriptor for a folder (links followed), -1 with errno set when it
    // cannot be opened. A folder is opened by name from its parent when the
    // parent is still open: a walk down a deep tree then costs the same at
    // every level, where whole paths cost more the deeper they reach.
    int folderFd(const QString& folderPath) {
        const QString path = WithoutTrailingSlashes(folderPath);
        if (path.isEmpty()) return AT_FDCWD;
        for (size_t i = 0; i < m_open.size(); ++i)
            if (m_open[i].first == path) return m_open[i].second;
        const Split at = SplitPath(path);
        int parent = -1;
        for (const auto& [p, fd] : m_open)
            if (p == at.folder) parent = fd;
        const int fd = parent >= 0 && !at.name.isEmpty()
                           ? ::openat(parent, at.name.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC)
                           : ::open(QFile::encodeName(path).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return -1;
        if (m_open.size() >= kOpenFolders) {
            ::close(m_open.front().second);
            m_open.erase(m_open.begin());
        }
        m_open.emplace_back(path, fd);
        return fd;
    }
    bool isOpen(const QString& folder) const {
        const QString path = WithoutTrailingSlashes(folder);
        return std::any_of(m_open.begin(), m_open.end(), [&](const auto& e) { return e.first == path; });
    }
    void closeFolders() {
        for (const auto& [p, fd] : m_open) ::close(fd);
        m_open.clear();
    }
    void keepUndecodable(const QString& folder, std::vector<RawName>& names) {
        if (names.empty()) m_undecodable.remove(folder);
        else m_undecodable.insert(folder, std::move(names));
    }
    static constexpr size_t kOpenFolders = 8;
    static constexpr qsizetype kShortPath = 24;  // folders deep
    std::vector<std::pair<QString, int>> m_open;  // oldest first
    int m_sessions = 0;
    QHash<QString, QStringList> m_pending;
    QHash<QString, std::vector<RawName>> m_undecodable;  // only folders that have such names
};

}  // namespace

bool NaturallyBefore(const QString& a, const QString& b) { return CollatedBefore(NaturalCollator().compare(a, b), a, b); }

void SortNaturally(QStringList& names) {
    if (names.size() < 2) return;
    if (names.size() <= 16) {  // a few names: comparing costs less than making keys
        std::sort(names.begin(), names.end(), NaturallyBefore);
        return;
    }
    QCollator& c = NaturalCollator();
    std::vector<std::pair<QCollatorSortKey, qsizetype>> keys;
    keys.reserve(size_t(names.size()));
    for (qsizetype i = 0; i < names.size(); ++i) keys.emplace_back(c.sortKey(names[i]), i);
    std::sort(keys.begin(), keys.end(), [&](const auto& a, const auto& b) {
        return CollatedBefore(a.first.compare(b.first), names[a.second], names[b.second]);
    });
    QStringList sorted;
    sorted.reserve(names.size());
    for (const auto& k : keys) sorted.append(names[k.second]);
    names = std::move(sorted);
}

FolderSystem& RealFolderSystem() {
    static PosixFolderSystem fs;
    return fs;
}

}  // namespace qv
