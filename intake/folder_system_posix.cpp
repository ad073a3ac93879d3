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

void SortFolders(std::vector<FolderSystem::Subfolder>& folders) {
    QCollator& c = NaturalCollator();
    std::sort(folders.begin(), folders.end(), [&](const FolderSystem::Subfolder& a, const FolderSystem::Subfolder& b) {
        const int r = c.compare(a.name, b.name);
        return r != 0 ? r < 0 : a.name < b.name;  // "a" and "A": a fixed order, never readdir's
    });
}

// One pass over a folder: its subfolders and its other entries.
Listing Read(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    DIR* d = ::opendir(native.isEmpty() ? "." : native.constData());
    if (!d) ThrowListingFailure(path);
    Listing out;
    const int dfd = ::dirfd(d);
    struct stat self {};
    const bool haveSelf = ::fstat(dfd, &self) == 0;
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
    SortFolders(out.folders);
    SortNaturally(out.files);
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
    // subfolders are kept until the listing asks for them. Only names are
    // kept; whether each is a file is asked anew.
    std::vector<Subfolder> subfolders(const QString& path) override {
        Listing l = Read(path);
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
        Listing l = Read(folder);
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
        struct stat st {};
        const QByteArray native = QFile::encodeName(path);
        return !native.isEmpty() && ::stat(native.constData(), &st) == 0 && S_ISREG(st.st_mode);
    }

private:
    void keepUndecodable(const QString& folder, std::vector<RawName>& names) {
        if (names.empty()) m_undecodable.remove(folder);
        else m_undecodable.insert(folder, std::move(names));
    }
    QHash<QString, QStringList> m_pending;
    QHash<QString, std::vector<RawName>> m_undecodable;  // only folders that have such names
};

}  // namespace

void SortNaturally(QStringList& names) {
    if (names.size() < 2) return;
    QCollator& c = NaturalCollator();
    std::vector<std::pair<QCollatorSortKey, qsizetype>> keys;
    keys.reserve(size_t(names.size()));
    for (qsizetype i = 0; i < names.size(); ++i) keys.emplace_back(c.sortKey(names[i]), i);
    std::sort(keys.begin(), keys.end(), [&](const auto& a, const auto& b) {
        const int r = a.first.compare(b.first);
        return r != 0 ? r < 0 : names[a.second] < names[b.second];  // "a" and "A": a fixed order, never readdir's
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
