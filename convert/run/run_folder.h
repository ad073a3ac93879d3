#pragma once
// Each conversion run deploys into its own new private folder under the
// temporary folder, and holds a lock in it while it lives; a later run
// removes leftover folders of the same user whose lock is free.
#include "convert/backends/backend_choice.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

namespace qv {

// Whether a process environment (NUL-separated, as /proc/PID/environ) has
// exactly this entry.
bool EnvironmentHas(const QByteArray& environ, const QByteArray& entry);

// One folder on the way from "/" down to a base, as lstat sees it.
struct FolderFacts {
    bool isFolder = false;  // a real folder, not a link
    uint32_t owner = 0;
    uint32_t mode = 0;  // permission bits with the sticky bit
};
// What decides whether a folder may hold run folders: nobody else may rename or
// replace it or any folder above it (as ssh judges the path to authorized_keys),
// and the user can create folders in it.
struct BaseFolderFacts {
    std::vector<FolderFacts> chain;  // "/" first, the base last; empty when the path leads nowhere
    bool writable = false;           // the real user may create entries in the base
};
// Every folder on the chain is a real folder of the user or root, not writable
// by group or others unless sticky: nobody else can change what a name there
// refers to. An empty chain is not safe.
bool IsSafeFolderChain(const std::vector<FolderFacts>& chain, uint32_t user);
// A safe chain, and the base is writable.
bool IsSafeBaseFolder(const BaseFolderFacts& facts, uint32_t user);
// The absolute path with every link resolved; empty when path is relative or
// does not lead to an existing folder.
QString ResolvedFolder(const QString& path);
// The facts along an absolute path that has no links (ResolvedFolder's answer).
BaseFolderFacts BaseFolderFactsOf(const QString& resolved);

// Makes a relative TEMP or TMPDIR absolute against the current folder, in the
// environment itself, so the base never moves when the working folder changes
// and the converter inherits the same folders. Call once, first thing in main().
// A base still relative later is not used.
void AnchorTemporaryFolders();

class RunFolder {
public:
    RunFolder() = default;
    ~RunFolder();
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;

    // TEMP when set and not empty, else the system's temporary folder, with its
    // links resolved; when that is not safe, XDG_RUNTIME_DIR, else a private
    // folder in the user's cache folder, each judged the same way. Throws when
    // none can be had.
    static QString BaseFolder();
    // Removes this user's run folders under base whose run has ended, with the
    // temporary outputs they recorded, and ends this user's processes still
    // running with such a folder's temporary folder (helpers of a killed run's
    // converters); returns how many folders went.
    static int RemoveStale(const QString& base);

    // Creates the folder (mode 0700, unique name) and takes its lock; throws Failure.
    void create(const QString& base);
    bool exists() const { return !m_path.isEmpty(); }
    // The paths inside; they throw while no folder was created, so that a failed
    // creation never turns into a path at the root.
    const QString& path() const;
    QString archivePath() const { return path() + QStringLiteral("/calibre.zip"); }
    QString converterFolder() const { return path() + QStringLiteral("/calibre"); }
    QString converterProgram() const;  // the per-book launcher
    QString workerLauncher() const;
    // The converters' own temporary files (their TMPDIR), removed with the folder.
    QString temporaryFolder() const { return TemporaryFolderOf(path()); }
    static QString TemporaryFolderOf(const QString& runFolder) { return runFolder + QStringLiteral("/tmp"); }
    // Where the deployed converter lives; creates the temporary folder (0700).
    ConverterPlace converterPlace() const;
    // Notes a temporary output written outside the folder, so that the run
    // that finds this folder stale (this one was killed) removes it too.
    void recordTemporary(const QString& path);
    // Deletes the folder with everything in it and lets the lock go.
    void remove();

private:
    QString m_path;
    int m_lockFd = -1;
};

}  // namespace qv
