#include "intake/add_folder.h"

#include "common/failure.h"
#include "common/location_tags.h"
#include "common/paths.h"
#include "intake/folder_picker.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <memory>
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

// One level of the walk (104-148): the subfolders of every entry of list, in
// list order. Entries that cannot be listed are removed from list.
FolderList NextLevel(FolderList& list, ErrorReporter& reporter, FolderSystem& fs, WalkMemory& memory) {
    Guard g(reporter, tags::FolderScan);
    FolderList fresh;  // 104
    const FolderList entries = list;
    for (const QString& current : entries) {  // 106
        if (!g.when(108, [&] { return memory.isFolder(fs, current); })) continue;
        if (!g.when(110, [&] { return current.size() < kMaxPath; })) continue;
        g.run(114, [&] { memory.yield(); });
        if (!g.when(116, [&] { return IsWalkable(fs, current, memory.word(fs, current)); })) continue;
        // From here to the end of the enumeration a failure is handled per folder.
        try {
            for (const FolderSystem::Subfolder& sub : fs.subfolders(current)) {  // 118
                memory.yield();                                                  // 120
                const QString& name = sub.name;
                // Any character is taken ("Why?", "a*b", a tab): the path is only ever used
                // literally. Names that are not valid UTF-8 never get here; the file system
                // keeps them apart, to be named (below).
                if (name.size() >= kNameBound || name == QLatin1String(".") || name == QLatin1String(".."))
                    continue;  // 124-130
                const QString path = current + name;  // 132
                if (sub.known && !memory.seen.insert(sub.id).second) continue;  // entered already
                fresh.append(path + kSep);  // 134
            }
            for (const FolderSystem::RawName& raw : fs.undecodable(current))
                if (raw.folder) memory.leftOut.undecodable.push_back(QFile::encodeName(current) + raw.name + '/');
        } catch (const Failure& f) {  // 138
            // A folder that is gone needs no word; one that is there but closed to us does.
            if (f.number() == err::PermissionDenied)
                memory.leftOut.unreadable.push_back(QFile::encodeName(NormalizeSeparators(current)));
            if (f.number() == err::PermissionDenied || f.number() == err::PathNotFound) {
                const qsizetype at = list.indexOf(current);  // 142-146
                if (at >= 0) list.removeAt(at);              // 148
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
        level = NextLevel(levels.back(), reporter, fs, memory);  // 150
    }
    Guard g(reporter, tags::FolderScan);
    for (const FolderList& level : levels) {
        for (const QString& entry : level) {  // 152
            if (!g.when(154, [&] { return memory.isFolder(fs, entry); })) continue;
            g.run(156, [&] { memory.yield(); });
            if (!g.when(158, [&] { return IsWalkable(fs, entry, memory.word(fs, entry)); })) continue;
            g.run(160, [&] { list.append(entry); });
        }
    }
}

// Qt's wildcards with the reference platform's sense: "*" and "?" only,
// letters without regard to case, and "*.*" for every name.
// A walk lists thousands of folders with one pattern: it is compiled once.
const QRegularExpression& WildcardFor(const QString& pattern) {
    static QString last;
    static QRegularExpression compiled;
    static bool made = false;
    if (!made || pattern != last) {
        made = true;
        QString p = pattern == QLatin1String("*.*") ? QStringLiteral("*") : pattern;
        p.replace(QLatin1Char('['), QLatin1String("[[]"));
        compiled = QRegularExpression::fromWildcard(p, Qt::CaseInsensitive, QRegularExpression::DefaultWildcardConversion);
        last = pattern;
    }
    return compiled;
}

void Append(JobRows& rows, const QStringList& paths) {
    if (!paths.isEmpty()) rows.appendRows(paths);
}

// The paths of a left-out message, one a line; a long list is cut.
QString ListedPaths(const std::vector<QByteArray>& rawPaths) {
    constexpr size_t kListed = 15;
    QString text;
    for (size_t i = 0; i < std::min(rawPaths.size(), kListed); ++i) text += QStringLiteral("\r\n") + ShowableName(rawPaths[i]);
    if (rawPaths.size() > kListed) text += QStringLiteral("\r\n...and %1 more.").arg(rawPaths.size() - kListed);
    return text;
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
        auto add = [](std::vector<QByteArray>& to, const std::vector<QByteArray>& from) {
            to.insert(to.end(), from.begin(), from.end());
        };
        add(leftOut->undecodable, memory.leftOut.undecodable);
        add(leftOut->unreadable, memory.leftOut.unreadable);
    }
}

bool FileExists(const QString& path, FolderSystem& fs) { return fs.fileExists(path); }

QStringList ListFolderFiles(const QString& folder, const QString& pattern, FolderSystem& fs,
                            std::vector<QByteArray>* undecodable) {
    const QString dir = folder.endsWith(kSep) ? folder : folder + kSep;
    const FolderSession session(fs);
    const QRegularExpression match = WildcardFor(pattern);
    QStringList names;
    try {
        names = fs.files(dir);
    } catch (const Failure& f) {
        // Like the platform's enumeration: a folder that is missing or closed has no matches.
        if (f.number() != err::PathNotFound && f.number() != err::PermissionDenied) throw;
    }
    QStringList out;
    for (const QString& name : names) {
        if (match.match(name).hasMatch() && fs.fileExists(dir + name)) out.append(name);
    }
    SortNaturally(out);
    if (undecodable) {
        // Named to the user when they would have matched; the bad bytes read as U+FFFD here.
        for (const FolderSystem::RawName& raw : fs.undecodable(dir))
            if (raw.file && match.match(QFile::decodeName(raw.name)).hasMatch())
                undecodable->push_back(QFile::encodeName(dir) + raw.name);
    }
    return out;
}

QStringList FilesOfTree(Guard& g, int firstLine, const QString& folder, const QString& pattern,
                        ErrorReporter& reporter, FolderSystem& fs, LeftOut& leftOut) {
    const FolderSession session(fs);  // the listing reuses the folders the walk opened
    FolderList list;
    QStringList rows;
    g.run(firstLine, [&] { list = FolderList{folder + kSep}; });
    g.run(firstLine + 2, [&] { GetSubDirectories2016(list, true, reporter, fs, &leftOut); });
    for (const QString& entry : list) {
        const QString dir = entry.left(entry.size() - 1);  // firstLine + 6
        QStringList names;
        g.run(firstLine + 8, [&] { names = ListFolderFiles(dir, pattern, fs, &leftOut.undecodable); });
        for (const QString& name : names) {
            if (name.startsWith(QLatin1Char('~'))) continue;
            g.run(firstLine + 18, [&] {
                const QString path = dir + kSep + name;
                // The lister has just asked whether this is a file; only a dot-name
                // can have the word 34 (archive + hidden), so only it needs a look.
                if (!name.startsWith(QLatin1Char('.')) || fs.attributes(path) != attr::HiddenFile)
                    rows.append(NormalizeSeparators(path));
            });
        }
    }
    return rows;
}

qsizetype SelectionTextLength(const QStringList& paths) {
    if (paths.size() == 1) return paths.first().size();
    const QString folder = QFileInfo(paths.first()).absolutePath();
    qsizetype length = folder.size();
    for (const QString& p : paths) {
        const bool sameFolder = QFileInfo(p).absolutePath() == folder;
        length += 1 + (sameFolder ? FileNamePart(p).size() : p.size());
    }
    return length;
}

QString ShowableName(const QByteArray& raw) {
    QString out;
    for (qsizetype i = 0; i < raw.size();) {
        const auto c = static_cast<unsigned char>(raw[i]);
        const qsizetype len = c < 0x80 ? 1 : c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
        const QByteArray piece = raw.mid(i, len);
        const QString text = QString::fromUtf8(piece);
        if (len > 0 && piece.size() == len && text.toUtf8() == piece && !text.contains(QChar(0xFFFD)) &&
            !(len == 1 && (c < 0x20 || c == 0x7F))) {
            out += text;
            i += len;
        } else {
            out += QStringLiteral("\\x") + QString::number(c, 16).toUpper().rightJustified(2, QLatin1Char('0'));
            ++i;
        }
    }
    return out;
}

QString UndecodableNamesMessage(const std::vector<QByteArray>& rawPaths) {
    const bool folders = std::any_of(rawPaths.begin(), rawPaths.end(), [](const QByteArray& p) { return p.endsWith('/'); });
    QString text = rawPaths.size() == 1
                       ? QStringLiteral("1 %1 was left out because its name is not valid UTF-8:")
                             .arg(folders ? QStringLiteral("folder") : QStringLiteral("file"))
                       : QStringLiteral("%1 %2 were left out because their names are not valid UTF-8:")
                             .arg(rawPaths.size())
                             .arg(folders ? QStringLiteral("files or folders") : QStringLiteral("files"));
    text += ListedPaths(rawPaths);
    text += QStringLiteral("\r\n\r\nRename them to UTF-8 names (for example with convmv) and add them again.");
    return text;
}

QString UnreadableFoldersMessage(const std::vector<QByteArray>& rawPaths) {
    QString text = rawPaths.size() == 1
                       ? QStringLiteral("1 folder was left out because it cannot be read:")
                       : QStringLiteral("%1 folders were left out because they cannot be read:").arg(rawPaths.size());
    text += ListedPaths(rawPaths);
    text += QStringLiteral("\r\n\r\nMake them readable (for example with chmod) and add them again.");
    return text;
}

QString LeftOutMessage(const LeftOut& leftOut) {
    QStringList parts;
    if (!leftOut.undecodable.empty()) parts << UndecodableNamesMessage(leftOut.undecodable);
    if (!leftOut.unreadable.empty()) parts << UnreadableFoldersMessage(leftOut.unreadable);
    return parts.join(QStringLiteral("\r\n\r\n"));
}

namespace {

void SayLeftOut(IntakeContext& c, const LeftOut& leftOut) {
    const QString text = LeftOutMessage(leftOut);
    if (!text.isEmpty()) c.dialogs.messageBox(text, c.shortTitle(), MsgIcon::Warning, MsgButtons::Ok);
}

// The file dialog hands back names that are not valid UTF-8 with U+FFFD in
// place of the bad bytes: such a path names no file. Its raw name is looked
// up in its folder so that the message can show it.
bool IsLossyPath(const QString& path) { return path.contains(QChar(0xFFFD)) && !PathExists(path); }

QByteArray RawPathFor(const QString& lossy, FolderSystem& fs) {
    const QString folder = FolderPart(lossy);
    try {
        fs.files(folder);
        for (const FolderSystem::RawName& raw : fs.undecodable(folder))
            if (QFile::decodeName(raw.name) == FileNamePart(lossy)) return QFile::encodeName(folder) + raw.name;
    } catch (const Failure&) {
    }
    return QFile::encodeName(lossy);
}

}  // namespace

void AddFilesCommand(IntakeContext& c) {
    Guard g(c.reporter, tags::AddFiles);
    QStringList chosen;
    g.run(112, [&] {
        chosen = c.dialogs.openFiles(QStringLiteral("Add File(s) - Hold Ctrl to select multiple files"),
                                     QStringLiteral("LIT (*.lit)"));
    });
    if (g.jumpIf(114, [&] { return chosen.isEmpty(); })) return;
    if (SelectionTextLength(chosen) > kFileDialogBuffer) {
        c.dialogs.messageBox(kTooManyFilesMessage, c.shortTitle(), MsgIcon::None, MsgButtons::Ok);
        return;
    }
    LeftOut leftOut;
    c.fs.forgetListings();
    for (const QString& path : chosen)
        if (IsLossyPath(path)) leftOut.undecodable.push_back(RawPathFor(path, c.fs));
    if (!leftOut.undecodable.empty()) chosen.removeIf(IsLossyPath);
    if (chosen.size() == 1) {  // 118-122: one field, appended unchanged
        g.run(122, [&] { c.rows.appendRow(chosen.first()); });
    } else if (!chosen.isEmpty()) {
        // 124-142: the folder field joined with each name.
        const QString folder = QFileInfo(chosen.first()).absolutePath();
        QStringList rows;
        for (const QString& path : chosen) {
            g.run(136, [&] {
                const QString joined =
                    QFileInfo(path).absolutePath() == folder ? folder + kSep + FileNamePart(path) : path;
                rows.append(NormalizeSeparators(joined));
            });
        }
        g.run(140, [&] { Append(c.rows, rows); });
    }
    SayLeftOut(c, leftOut);
}

void AddFolderCommand(IntakeContext& c) {
    Guard g(c.reporter, tags::AddFolder);
    QString answer, folder;
    g.run(100, [&] {
        answer = c.dialogs.inputBox(kExtensionPrompt, c.shortTitle(), ReadSetting(c.settings, keys::Extension));
        if (!answer.isEmpty()) c.settings.write(keys::Extension, answer);
    });
    if (g.jumpIf(102, [&] { return answer.isEmpty(); })) return;
    g.run(104, [&] {
        folder = BrowseForFolder(c.dialogs, QStringLiteral("Please select folder:"),
                                 ReadSetting(c.settings, keys::LastFolder));
    });
    if (g.jumpIf(106, [&] { return folder.isEmpty(); })) return;
    g.run(334, [&] { c.settings.write(keys::LastFolder, folder); });
    g.run(112, [&] { c.setBusy(true); });
    LeftOut leftOut;
    const QStringList rows = FilesOfTree(g, 114, folder, QStringLiteral("*.") + answer, c.reporter, c.fs, leftOut);
    g.run(132, [&] { Append(c.rows, rows); });
    g.run(136, [&] { c.setBusy(false); });
    SayLeftOut(c, leftOut);
}

void DropItems(IntakeContext& c, const QStringList& paths, const std::vector<QByteArray>& undecodableDrops) {
    // Nothing here may end the program: every failure is reported and the next item follows.
    Guard g(c.reporter, tags::DropFiles);
    LeftOut leftOut{undecodableDrops, {}};
    for (const QString& item : paths) {
        if (g.when(100, [&] { return IsFolder(item); })) {
            const QStringList rows = FilesOfTree(g, 102, item, QStringLiteral("*.*"), c.reporter, c.fs, leftOut);
            g.run(122, [&] { Append(c.rows, rows); });
        } else {
            g.run(124, [&] { c.rows.appendRow(item); });
        }
    }
    SayLeftOut(c, leftOut);
}

}  // namespace qv
