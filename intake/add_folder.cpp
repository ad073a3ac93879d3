#include "intake/add_folder.h"

#include "common/failure.h"
#include "common/location_tags.h"
#include "common/paths.h"
#include "intake/folder_picker.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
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

void Walk(FolderList& list, bool recurse, ErrorReporter& reporter, FolderSystem& fs, WalkMemory& memory) {
    Guard g(reporter, tags::FolderScan);
    FolderList fresh;  // 104
    const FolderList entries = list;
    for (const QString& current : entries) {  // 106
        if (!g.when(108, [&] { return memory.isFolder(fs, current); })) continue;
        if (!g.when(110, [&] { return current.size() < kMaxPath; })) continue;
        g.run(114, [&] { memory.yield(); });
        if (!g.when(116, [&] {
                const int a = memory.word(fs, current);
                return fs.isRoot(current) || (a != 22 && a != 1046);
            }))
            continue;
        // From here to the end of the enumeration a failure is handled per folder.
        try {
            for (const FolderSystem::Subfolder& sub : fs.subfolders(current)) {  // 118
                memory.yield();                                                  // 120
                const QString& name = sub.name;
                if (name.size() >= kNameBound || HasUnsafeChars(name) || name.contains(QLatin1Char('?')) ||
                    name == QLatin1String(".") || name == QLatin1String(".."))
                    continue;  // 124-130
                const QString path = current + name;  // 132
                if (sub.known && !memory.seen.insert(sub.id).second) continue;  // entered already
                fresh.append(path + kSep);  // 134
            }
        } catch (const Failure& f) {  // 138
            if (f.number() == err::PermissionDenied || f.number() == err::PathNotFound) {
                const qsizetype at = list.indexOf(current);  // 142-146
                if (at >= 0) list.removeAt(at);              // 148
            }
        } catch (...) {
            // Another failure: the folder keeps its place and what was gathered stays.
        }
    }
    if (recurse && !fresh.isEmpty()) Walk(fresh, true, reporter, fs, memory);  // 150
    for (const QString& entry : fresh) {                                      // 152
        if (!g.when(154, [&] { return memory.isFolder(fs, entry); })) continue;
        g.run(156, [&] { memory.yield(); });
        if (!g.when(158, [&] {
                const int a = memory.word(fs, entry);
                return fs.isRoot(entry) || (a != 22 && a != 1046);
            }))
            continue;
        g.run(160, [&] { list.append(entry); });
    }
}

// Qt's wildcards with the reference platform's sense: "*" and "?" only,
// letters without regard to case, and "*.*" for every name.
QRegularExpression WildcardFor(const QString& pattern) {
    QString p = pattern == QLatin1String("*.*") ? QStringLiteral("*") : pattern;
    p.replace(QLatin1Char('['), QLatin1String("[[]"));
    return QRegularExpression::fromWildcard(p, Qt::CaseInsensitive, QRegularExpression::DefaultWildcardConversion);
}

void Append(JobRows& rows, const QStringList& paths) {
    if (!paths.isEmpty()) rows.appendRows(paths);
}

}  // namespace

void GetSubDirectories2016(FolderList& list, bool recurse, ErrorReporter& reporter, FolderSystem& fs) {
    fs.forgetListings();
    WalkMemory memory;
    for (const QString& seed : list) {
        FolderIdentity id;
        if (fs.identity(seed, id)) memory.seen.insert(id);
    }
    Walk(list, recurse, reporter, fs, memory);
}

bool FileExists(const QString& path, FolderSystem& fs) { return fs.fileExists(path); }

bool HasUnsafeChars(const QString& name) {
    for (const QChar ch : name) {
        const char16_t u = ch.unicode();
        if (u < 0x20 || (u >= 0x7f && u <= 0x9f) || u == u'?' || u == 0xfffd) return true;
    }
    return false;
}

QStringList ListFolderFiles(const QString& folder, const QString& pattern, FolderSystem& fs) {
    const QString dir = folder.endsWith(kSep) ? folder : folder + kSep;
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
    return out;
}

QStringList FilesOfTree(Guard& g, int firstLine, const QString& folder, const QString& pattern,
                        ErrorReporter& reporter, FolderSystem& fs) {
    FolderList list;
    QStringList rows;
    g.run(firstLine, [&] { list = FolderList{folder + kSep}; });
    g.run(firstLine + 2, [&] { GetSubDirectories2016(list, true, reporter, fs); });
    for (const QString& entry : list) {
        const QString dir = entry.left(entry.size() - 1);
        QStringList names;
        g.run(firstLine + 6, [&] { names = ListFolderFiles(dir, pattern, fs); });
        for (const QString& name : names) {
            if (name.startsWith(QLatin1Char('~'))) continue;
            g.run(firstLine + 18, [&] {
                const QString path = dir + kSep + name;
                // Only a dot-name can have the word 34 (archive + hidden): others need no look.
                if (fs.fileExists(path) &&
                    (!name.startsWith(QLatin1Char('.')) || fs.attributes(path) != (attr::Archive | attr::Hidden)))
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
    if (chosen.size() == 1) {  // 118-122: one field, appended unchanged
        g.run(122, [&] { c.rows.appendRow(chosen.first()); });
        return;
    }
    // 124-142: the folder field joined with each name.
    const QString folder = QFileInfo(chosen.first()).absolutePath();
    QStringList rows;
    for (const QString& path : chosen) {
        g.run(136, [&] {
            const QString joined = QFileInfo(path).absolutePath() == folder ? folder + kSep + FileNamePart(path) : path;
            rows.append(NormalizeSeparators(joined));
        });
    }
    g.run(140, [&] { Append(c.rows, rows); });
}

void AddFolderCommand(IntakeContext& c) {
    Guard g(c.reporter, tags::AddFolder);
    QString answer, folder;
    g.run(100, [&] {
        const QString stored = c.settings.read(keys::Extension, defaults::Extension);
        answer = c.dialogs.inputBox(kExtensionPrompt, c.shortTitle(), stored);
        if (!answer.isEmpty()) c.settings.write(keys::Extension, answer);
    });
    if (g.jumpIf(102, [&] { return answer.isEmpty(); })) return;
    g.run(104, [&] {
        folder = BrowseForFolder(c.dialogs, QStringLiteral("Please select folder:"),
                                 c.settings.read(keys::LastFolder, defaults::Empty));
    });
    if (g.jumpIf(106, [&] { return folder.isEmpty(); })) return;
    g.run(334, [&] { c.settings.write(keys::LastFolder, folder); });
    g.run(112, [&] { c.setBusy(true); });
    const QStringList rows = FilesOfTree(g, 114, folder, QStringLiteral("*.") + answer, c.reporter, c.fs);
    g.run(132, [&] { Append(c.rows, rows); });
    g.run(136, [&] { c.setBusy(false); });
}

void DropItems(IntakeContext& c, const QStringList& paths) {
    // Nothing here may end the program: every failure is reported and the next item follows.
    Guard g(c.reporter, tags::DropFiles);
    for (const QString& item : paths) {
        if (g.when(100, [&] { return IsFolder(item); })) {
            const QStringList rows = FilesOfTree(g, 102, item, QStringLiteral("*.*"), c.reporter, c.fs);
            g.run(122, [&] { Append(c.rows, rows); });
        } else {
            g.run(124, [&] { c.rows.appendRow(item); });
        }
    }
}

}  // namespace qv
