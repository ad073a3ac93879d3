#pragma once
// The folder walk, which expands folders into the whole tree below them, and
// the lister, which gives the files of one folder that match a wildcard.
#include "common/guard.h"
#include "intake/folder_system.h"
#include "intake/left_out.h"

#include <QRegularExpression>
#include <QStringList>

namespace qv {

// A folder list: folder paths, each ending in "/".
using FolderList = QStringList;

// Appends the folders below the list's entries, breadth-first by depth (one
// level when recurse is false); removes entries that cannot be listed. A
// folder already entered (same device and inode) is never entered again.
// When leftOut is given, folders whose names are not valid UTF-8 and folders
// that could not be read (permission denied) are added to it.
void GetSubDirectories2016(FolderList& list, bool recurse, ErrorReporter& reporter,
                           FolderSystem& fs = RealFolderSystem(), LeftOut* leftOut = nullptr);

// A file-name wildcard with the reference platform's sense: "*" and "?" only,
// letters without regard to case, and "*.*" for every name. The caller
// compiles it once: a walk lists thousands of folders with one pattern.
class Wildcard {
public:
    explicit Wildcard(const QString& pattern);
    bool matches(const QString& name) const { return m_compiled.match(name).hasMatch(); }

private:
    QRegularExpression m_compiled;
};

// Bare names of the regular files of one folder matching the wildcard, in
// natural name order. Matching files whose names are not valid UTF-8 are
// added to undecodable (raw paths) when it is given.
QStringList ListFolderFiles(const QString& folder, const Wildcard& match, FolderSystem& fs = RealFolderSystem(),
                            std::vector<QByteArray>* undecodable = nullptr);
// The same for a pattern compiled for this one listing.
QStringList ListFolderFiles(const QString& folder, const QString& pattern, FolderSystem& fs = RealFolderSystem(),
                            std::vector<QByteArray>* undecodable = nullptr);
// The path is a regular file (or a link to one) that can be reached now.
bool FileExists(const QString& path, FolderSystem& fs = RealFolderSystem());

}  // namespace qv
