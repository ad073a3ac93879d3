#include "intake/folder_walk.h"

#include "common/failure.h"
#include "common/location_tags.h"
#include "common/paths.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <set>

namespace qv {
namespace {

constexpr int kNameBound = 256;  // a name is taken when shorter

// Identities of the folders one walk has taken, and the attribute words it
// read, shared by its levels.
struct WalkMemory {
    std::set<FolderIdentity> seen;
    QHash<QString, int> words;
    int word(FolderSystem& fs, const QString& path) {
        auto it = words.find(path);
        if (it == words.end()) it = words.insert(path, fs.attributes(path));
        return *it;
    }
    LeftOut leftOut;
    bool isFolder(FolderSystem& fs, const QString& path) {
        const int w = word(fs, path);
        return w >= 0 && (w & attr::Directory);
    }
    // The walk yields once per folder and subfolder; on a fast disk that is
    // thousands of times a second, so the event loop runs at most every few ms.
    QElapsedTimer sinceYield;
    void yield() {
        if (sinceYield.isValid() && sinceYield.elapsed() < 5) return;
        YieldToEventLoop();
        sinceYield.start();
    }
};

bool IsWalkable(FolderSystem& fs, const QString& path, int word) {
    return fs.isRoot(path) || (word != attr::HiddenSystemFolder && word != attr::HiddenSystemFolderLink);
}

// The subfolders of one folder, appended to fresh. Names that are not valid
// UTF-8 never get here: the file system keeps them apart, to be named.
void AddSubfolders(const QString& current, FolderList& fresh, FolderSystem& fs, WalkMemory& memory) {
    for (const FolderSystem::Subfolder& sub : fs.subfolders(current)) {
        memory.yield();
        const QString& name = sub.name;
        // Any character is taken ("Why?", "a*b", a tab): the path is only ever used literally.
        if (name.size() >= kNameBound || name == QLatin1String(".") || name == QLatin1String("..")) continue;
        if (sub.known && !memory.seen.insert(sub.id).second) continue;  // entered already
        fresh.append(current + name + kSep);
    }
    for (const FolderSystem::RawName& raw : fs.undecodable(current))
        if (raw.folder) memory.leftOut.undecodable.push_back(QFile::encodeName(current) + raw.name + '/');
}

// One level of the walk: the subfolders of every entry of list, in list
// order. Entries that cannot be listed are removed from list.
FolderList NextLevel(FolderList& list, ErrorReporter& reporter, FolderSystem& fs, WalkMemory& memory) {
    Guard g(reporter, tags::FolderScan);
    FolderList fresh;
    const FolderList entries = list;
    for (const QString& current : entries) {
        if (!g.when(108, [&] { return memory.isFolder(fs, current); })) continue;
        if (!g.when(110, [&] { return current.size() < kMaxPath; })) continue;
        g.run(114, [&] { memory.yield(); });
        if (!g.when(116, [&] { return IsWalkable(fs, current, memory.word(fs, current)); })) continue;
        // From here to the end of the enumeration a failure is handled per folder.
        try {
            AddSubfolders(current, fresh, fs, memory);
        } catch (const Failure& f) {
            // A folder that is gone needs no word; one that is there but closed to us does.
            if (f.number() == err::PermissionDenied)
                memory.leftOut.unreadable.push_back(QFile::encodeName(NormalizeSeparators(current)));
            if (f.number() == err::PermissionDenied || f.number() == err::PathNotFound) {
                const qsizetype at = list.indexOf(current);
                if (at >= 0) list.removeAt(at);
            }
        } catch (...) {
            // Any other failure of a folder's listing is no reason to stop the walk or to
            // report: the folder keeps its place and the subfolders found so far stay.
        }
    }
    return fresh;
}

// The whole walk, level by level. Each level's folders come after those of
// the level above, grouped by parent: breadth-first by depth, and the work
// grows with the number of folders, not with the square of the depth.
void Walk(FolderList& list, bool recurse, ErrorReporter& reporter, FolderSystem& fs, WalkMemory& memory) {
    std::vector<FolderList> levels;
    for (FolderList level = NextLevel(list, reporter, fs, memory); !level.isEmpty();) {
        levels.push_back(std::move(level));
        if (!recurse) break;
        level = NextLevel(levels.back(), reporter, fs, memory);
    }
    Guard g(reporter, tags::FolderScan);
    for (const FolderList& level : levels) {
        for (const QString& entry : level) {
            if (!g.when(154, [&] { return memory.isFolder(fs, entry); })) continue;
            g.run(156, [&] { memory.yield(); });
            if (!g.when(158, [&] { return IsWalkable(fs, entry, memory.word(fs, entry)); })) continue;
            g.run(160, [&] { list.append(entry); });
        }
    }
}

void AppendAll(std::vector<QByteArray>& to, const std::vector<QByteArray>& from) {
    to.insert(to.end(), from.begin(), from.end());
}

}  // namespace

void GetSubDirectories2016(FolderList& list, bool recurse, ErrorReporter& reporter, FolderSystem& fs,
                           LeftOut* leftOut) {
    const FolderSession session(fs);
    fs.forgetListings();
    WalkMemory memory;
    for (const QString& seed : list) {
        FolderIdentity id;
        if (fs.identity(seed, id)) memory.seen.insert(id);
    }
    Walk(list, recurse, reporter, fs, memory);
    if (leftOut) {
        AppendAll(leftOut->undecodable, memory.leftOut.undecodable);
        AppendAll(leftOut->unreadable, memory.leftOut.unreadable);
    }
}

Wildcard::Wildcard(const QString& pattern) {
    QString p = pattern == QLatin1String("*.*") ? QStringLiteral("*") : pattern;
    p.replace(QLatin1Char('['), QLatin1String("[[]"));
    m_compiled = QRegularExpression::fromWildcard(p, Qt::CaseInsensitive, QRegularExpression::DefaultWildcardConversion);
}

bool FileExists(const QString& path, FolderSystem& fs) { return fs.fileExists(path); }

QStringList ListFolderFiles(const QString& folder, const Wildcard& match, FolderSystem& fs,
                            std::vector<QByteArray>* undecodable) {
    const QString dir = folder.endsWith(kSep) ? folder : folder + kSep;
    const FolderSession session(fs);
    QStringList names;
    try {
        names = fs.files(dir);
    } catch (const Failure& f) {
        // Like the platform's enumeration: a folder that is missing or closed has no matches.
        if (f.number() != err::PathNotFound && f.number() != err::PermissionDenied) throw;
    }
    QStringList out;
    for (const QString& name : names) {
        if (match.matches(name) && fs.fileExists(dir + name)) out.append(name);
    }
    SortNaturally(out);
    if (undecodable) {
        // Named to the user when they would have matched; the bad bytes read as U+FFFD here.
        for (const FolderSystem::RawName& raw : fs.undecodable(dir))
            if (raw.file && match.matches(QFile::decodeName(raw.name))) undecodable->push_back(QFile::encodeName(dir) + raw.name);
    }
    return out;
}

QStringList ListFolderFiles(const QString& folder, const QString& pattern, FolderSystem& fs,
                            std::vector<QByteArray>* undecodable) {
    return ListFolderFiles(folder, Wildcard(pattern), fs, undecodable);
}

}  // namespace qv
