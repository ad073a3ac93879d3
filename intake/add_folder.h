#pragma once
// Folder services and the commands that fill the job list: the add-files
// dialog, the add-folder command and dropped files and folders.
#include "common/guard.h"
#include "common/job_rows.h"
#include "common/seams.h"
#include "common/settings.h"
#include "intake/folder_system.h"

#include <QByteArray>
#include <QStringList>
#include <functional>
#include <vector>

namespace qv {

// A folder list: folder paths, each ending in "/".
using FolderList = QStringList;

// What a scan left out, to be named to the user after the rest is added (raw
// paths; a folder's ends in "/").
struct LeftOut {
    std::vector<QByteArray> undecodable;  // names that are not valid UTF-8
    std::vector<QByteArray> unreadable;   // folders that could not be read
};

// Appends the folders below the list's entries, breadth-first by depth (one
// level when recurse is false); removes entries that cannot be listed. A
// folder already entered (same device and inode) is never entered again.
// When leftOut is given, folders whose names are not valid UTF-8 and folders
// that could not be read (permission denied) are added to it.
void GetSubDirectories2016(FolderList& list, bool recurse, ErrorReporter& reporter,
                           FolderSystem& fs = RealFolderSystem(), LeftOut* leftOut = nullptr);

// Bare names of the regular files of one folder matching a wildcard pattern,
// case-insensitively ("*.*" matches every name), in natural name order.
// Matching files whose names are not valid UTF-8 are added to undecodable
// (raw paths) when it is given.
QStringList ListFolderFiles(const QString& folder, const QString& pattern, FolderSystem& fs = RealFolderSystem(),
                            std::vector<QByteArray>* undecodable = nullptr);
// The path is a regular file (or a link to one) that can be reached now.
bool FileExists(const QString& path, FolderSystem& fs = RealFolderSystem());

// Every file of the tree below folder matching the pattern, in walk order, as
// rows: "~" names and writable dot-files (attribute word exactly 34) left out.
// Names that are not valid UTF-8 and folders that cannot be read go to leftOut.
QStringList FilesOfTree(Guard& g, int firstLine, const QString& folder, const QString& pattern,
                        ErrorReporter& reporter, FolderSystem& fs, LeftOut& leftOut);

// A raw path for showing: bytes that are not valid UTF-8 as "\xE9".
QString ShowableName(const QByteArray& raw);
// What a command says after it added the rest, when names were left out
// because they are not valid UTF-8 (raw paths; a folder's ends in "/").
QString UndecodableNamesMessage(const std::vector<QByteArray>& rawPaths);
// The same for folders that could not be read (raw paths ending in "/").
QString UnreadableFoldersMessage(const std::vector<QByteArray>& rawPaths);
// A command's closing message for what it left out; empty when nothing was.
QString LeftOutMessage(const LeftOut& leftOut);

struct IntakeContext {
    Dialogs& dialogs;
    ErrorReporter& reporter;
    SettingsStore& settings;
    JobRows& rows;
    std::function<void(bool)> setBusy;
    std::function<QString()> shortTitle;
    FolderSystem& fs = RealFolderSystem();
};

inline constexpr int kFileDialogBuffer = 30000;
inline const QString kTooManyFilesMessage =
    QStringLiteral("You've selected too many files to add.\r\rPlease try adding via the \"Add All\" button.");
inline const QString kExtensionPrompt = QStringLiteral(
    "Enter file extension to load:\r\r(* for all files, txt for all txt files, doc for all doc files, etc.)");

// The length of a selection in the dialog's NUL-separated form (folder, then names).
qsizetype SelectionTextLength(const QStringList& paths);

void AddFilesCommand(IntakeContext& c);   // "Add LIT File(s)"
void AddFolderCommand(IntakeContext& c);  // "Add All LIT File(s) In Folder"
// Dropped items: files as dropped, folders expanded into every file of their
// tree. Dropped paths that are not valid UTF-8 come raw, to be named.
void DropItems(IntakeContext& c, const QStringList& paths, const std::vector<QByteArray>& undecodable = {});

}  // namespace qv
