#pragma once
// The commands that fill the job list: the add-files dialog, the add-folder
// command and dropped files and folders.
#include "common/guard.h"
#include "common/job_rows.h"
#include "common/seams.h"
#include "common/settings.h"
#include "intake/folder_system.h"
#include "intake/left_out.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QStringList>
#include <functional>
#include <vector>

namespace qv {

// The report lines of a command's steps over a folder tree.
struct TreeSteps {
    int seed;     // the folder list holding the chosen folder
    int walk;     // the walk below it
    int listing;  // one folder's matching files
    int row;      // one file's row
};
inline constexpr TreeSteps kAddFolderTreeSteps{114, 116, 122, 132};
inline constexpr TreeSteps kDropTreeSteps{102, 104, 110, 120};

// Every file of the tree below folder matching the pattern, in walk order, as
// rows: "~" names and writable dot-files (attribute word exactly 34) left out.
// Names that are not valid UTF-8 and folders that cannot be read go to leftOut.
QStringList FilesOfTree(Guard& g, const TreeSteps& steps, const QString& folder, const QString& pattern,
                        ErrorReporter& reporter, FolderSystem& fs, LeftOut& leftOut);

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
// Shown through Translated(): the user's language where there is a translation.
inline const QString kTooManyFilesMessage = QStringLiteral(QT_TRANSLATE_NOOP(
    "qv::Intake", "You've selected too many files to add.\r\rPlease try adding via the \"Add All\" button."));
inline const QString kExtensionPrompt = QStringLiteral(QT_TRANSLATE_NOOP(
    "qv::Intake", "Enter file extension to load:\r\r(* for all files, txt for all txt files, doc for all doc files, etc.)"));
inline QString Translated(const QString& text) { return QCoreApplication::translate("qv::Intake", text.toUtf8().constData()); }

// The length of a selection in the dialog's NUL-separated form (folder, then names).
qsizetype SelectionTextLength(const QStringList& paths);

void AddFilesCommand(IntakeContext& c);   // "Add LIT File(s)"
void AddFolderCommand(IntakeContext& c);  // "Add All LIT File(s) In Folder"
// Dropped items: files as dropped, folders expanded into every file of their
// tree. Dropped paths that are not valid UTF-8 come raw, to be named.
void DropItems(IntakeContext& c, const QStringList& paths, const std::vector<QByteArray>& undecodable = {});

}  // namespace qv
