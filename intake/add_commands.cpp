/*
 * Fills the job list from three commands: the add-files dialog, the add-folder command with an
 * extension, and dropped items. Folder trees are expanded by walking every subfolder and then
 * listing each folder against a wildcard, skipping "~" names and dot-files whose attribute word is
 * attr::HiddenFile. Each step runs through the Guard under its own report line. Names that are not
 * valid UTF-8 and folders that cannot be read are gathered in one LeftOut. That LeftOut becomes a
 * single warning, shown after the rows are appended.
 */
#include "intake/add_commands.h"

#include "common/failure.h"
#include "common/location_tags.h"
#include "common/paths.h"
#include "intake/folder_picker.h"
#include "intake/folder_walk.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace qv {
namespace {

// An empty list is never handed to appendRows.
void Append(JobRows& rows, const QStringList& paths) {
    if (!paths.isEmpty()) rows.appendRows(paths);
}

void SayLeftOut(IntakeContext& c, const LeftOut& leftOut) {
    const QString text = LeftOutMessage(leftOut);
    if (!text.isEmpty()) c.dialogs.messageBox(text, c.shortTitle(), MsgIcon::Warning, MsgButtons::Ok);
}

// The file dialog hands back names that are not valid UTF-8 with U+FFFD in
// place of the bad bytes: such a path names no file. Its raw name is looked
// up in its folder so that the message can show it.
bool IsLossyPath(const QString& path) { return path.contains(QChar(0xFFFD)) && !PathExists(path); }

// The folder is listed with files() before undecodable() is asked for its raw names. On no match,
// or on a Failure, the lossy path's own encoding is returned, U+FFFD and all.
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

// The rows of a multiple selection: the folder field joined with each name.
void AppendSelection(Guard& g, JobRows& rows, const QStringList& chosen) {
    // The folder comes from the first path only. A path from another folder is kept whole rather
    // than joined.
    const QString folder = QFileInfo(chosen.first()).absolutePath();
    QStringList joined;
    for (const QString& path : chosen) {
        g.run(136, [&] {
            const QString row = QFileInfo(path).absolutePath() == folder ? folder + kSep + FileNamePart(path) : path;
            joined.append(NormalizeSeparators(row));
        });
    }
    g.run(140, [&] { Append(rows, joined); });
}

}  // namespace

QStringList FilesOfTree(Guard& g, const TreeSteps& steps, const QString& folder, const QString& pattern,
                        ErrorReporter& reporter, FolderSystem& fs, LeftOut& leftOut) {
    // The seed entry ends in kSep, and the walk appends each folder it finds to list.
    const FolderSession session(fs);  // the listing reuses the folders the walk opened
    const Wildcard match(pattern);
    FolderList list;
    QStringList rows;
    g.run(steps.seed, [&] { list = FolderList{folder + kSep}; });
    g.run(steps.walk, [&] { GetSubDirectories2016(list, true, reporter, fs, &leftOut); });
    for (const QString& entry : list) {
        // Dropping each entry's trailing separator gives the folder's own path.
        const QString dir = entry.left(entry.size() - 1);
        QStringList names;
        g.run(steps.listing, [&] { names = ListFolderFiles(dir, match, fs, &leftOut.undecodable); });
        for (const QString& name : names) {
            // A "~" name is skipped before its row step, so it never reaches the guard.
            if (name.startsWith(QLatin1Char('~'))) continue;
            g.run(steps.row, [&] {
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

// Example: "/a/x.lit" and "/a/yy.lit" give 2 for "/a", then 1+5 and 1+6, for 14. A single path
// counts only its own length.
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
        chosen = c.dialogs.openFiles(QCoreApplication::translate("qv::Intake", "Add File(s) - Hold Ctrl to select multiple files"),
                                     QStringLiteral("LIT (*.lit)"));
    });
    if (g.jumpIf(114, [&] { return chosen.isEmpty(); })) return;
    // A selection longer than kFileDialogBuffer (30000) is refused outright and nothing is
    // appended.
    if (SelectionTextLength(chosen) > kFileDialogBuffer) {
        c.dialogs.messageBox(Translated(kTooManyFilesMessage), c.shortTitle(), MsgIcon::None, MsgButtons::Ok);
        return;
    }
    LeftOut leftOut;
    // Cached listings are dropped, so the raw-name lookups below read each folder as it is now.
    c.fs.forgetListings();
    for (const QString& path : chosen)
        if (IsLossyPath(path)) leftOut.undecodable.push_back(RawPathFor(path, c.fs));
    // After removal the selection may be empty: then no row is added, but the left-out names are
    // still shown.
    if (!leftOut.undecodable.empty()) chosen.removeIf(IsLossyPath);
    if (chosen.size() == 1) {  // one field, appended unchanged
        g.run(122, [&] { c.rows.appendRow(chosen.first()); });
    } else if (!chosen.isEmpty()) {
        AppendSelection(g, c.rows, chosen);
    }
    SayLeftOut(c, leftOut);
}

void AddFolderCommand(IntakeContext& c) {
    Guard g(c.reporter, tags::AddFolder);
    QString answer, folder;
    g.run(100, [&] {
        answer = c.dialogs.inputBox(Translated(kExtensionPrompt), c.shortTitle(), ReadSetting(c.settings, keys::Extension));
        if (!answer.isEmpty()) c.settings.write(keys::Extension, answer);
    });
    if (g.jumpIf(102, [&] { return answer.isEmpty(); })) return;
    g.run(104, [&] {
        folder = BrowseForFolder(c.dialogs, QCoreApplication::translate("qv::Intake", "Please select folder:"),
                                 ReadSetting(c.settings, keys::LastFolder));
    });
    if (g.jumpIf(106, [&] { return folder.isEmpty(); })) return;
    g.run(334, [&] { c.settings.write(keys::LastFolder, folder); });
    g.run(112, [&] { c.setBusy(true); });
    LeftOut leftOut;
    // Example: "lit" gives "*.lit". "*" gives "*.*", which the wildcard takes as every name.
    const QStringList rows =
        FilesOfTree(g, kAddFolderTreeSteps, folder, QStringLiteral("*.") + answer, c.reporter, c.fs, leftOut);
    g.run(132, [&] { Append(c.rows, rows); });
    g.run(136, [&] { c.setBusy(false); });
    SayLeftOut(c, leftOut);
}

void DropItems(IntakeContext& c, const QStringList& paths, const std::vector<QByteArray>& undecodableDrops) {
    // Nothing here may end the program: every failure is reported and the next item follows.
    Guard g(c.reporter, tags::DropFiles);
    // Dropped raw paths start the list, so they share one message with what the walk leaves out.
    LeftOut leftOut{undecodableDrops, {}};
    for (const QString& item : paths) {
        // Only folders are expanded, with "*.*". Any other item is appended as dropped, without
        // checking that it is a file.
        if (g.when(100, [&] { return IsFolder(item); })) {
            const QStringList rows = FilesOfTree(g, kDropTreeSteps, item, QStringLiteral("*.*"), c.reporter, c.fs, leftOut);
            g.run(122, [&] { Append(c.rows, rows); });
        } else {
            g.run(124, [&] { c.rows.appendRow(item); });
        }
    }
    SayLeftOut(c, leftOut);
}

}  // namespace qv
