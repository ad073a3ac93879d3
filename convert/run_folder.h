#pragma once
// Each conversion run deploys into its own new private folder under the
// temporary folder, and holds a lock in it while it lives; a later run
// removes leftover folders of the same user whose lock is free.
#include <QString>
#include <cstdint>

namespace qv {

// What decides whether a folder may hold run folders: others must not be able
// to rename or replace what we create there.
struct BaseFolderFacts {
    bool absolute = false;
    bool isFolder = false;  // exists and is a folder (links followed)
    uint32_t owner = 0;
    uint32_t mode = 0;  // permission bits with the sticky bit
};
// Owned by the user or root, and not writable by group or others unless sticky.
bool IsSafeBaseFolder(const BaseFolderFacts& facts, uint32_t user);
BaseFolderFacts BaseFolderFactsOf(const QString& path);

class RunFolder {
public:
    RunFolder() = default;
    ~RunFolder();
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;

    // TEMP when set and not empty, else the system's temporary folder, made
    // absolute; when that is not safe, XDG_RUNTIME_DIR, else a private folder
    // in the user's cache folder. Throws when none can be had.
    static QString BaseFolder();
    // Removes this user's run folders under base whose run has ended; returns how many.
    static int RemoveStale(const QString& base);

    // Creates the folder (mode 0700, unique name) and takes its lock; throws Failure.
    void create(const QString& base);
    bool exists() const { return !m_path.isEmpty(); }
    // The paths inside; they throw while no folder was created, so that a failed
    // creation never turns into a path at the root.
    const QString& path() const;
    QString archivePath() const { return path() + QStringLiteral("/calibre.zip"); }
    QString converterFolder() const { return path() + QStringLiteral("/calibre"); }
    QString converterProgram() const { return converterFolder() + QStringLiteral("/ebook-convert"); }
    // Deletes the folder with everything in it and lets the lock go.
    void remove();

private:
    QString m_path;
    int m_lockFd = -1;
};

}  // namespace qv
