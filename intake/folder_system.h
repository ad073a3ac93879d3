#pragma once
// What the folder walk and the lister ask of the file system, behind a small
// interface so that failures (a folder that cannot be listed) can be tested
// even where permissions deny nothing (as root).
#include <QString>
#include <QByteArray>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace qv {

// The attribute bits, computed from POSIX facts.
namespace attr {
constexpr int ReadOnly = 1;   // the owner has no write permission
constexpr int Hidden = 2;     // the name starts with "."
constexpr int System = 4;     // never on Linux
constexpr int Directory = 16;
constexpr int Archive = 32;   // a regular file
constexpr int ReparsePoint = 1024;  // a symbolic link
// Hidden system folders, and links to them, are never walked (they cannot occur on Linux).
constexpr int HiddenSystemFolder = Directory | System | Hidden;           // 22
constexpr int HiddenSystemFolderLink = HiddenSystemFolder | ReparsePoint;  // 1046
// Writable dot-files are never added.
constexpr int HiddenFile = Archive | Hidden;  // 34
}  // namespace attr

// The platform's enumeration order: natural and case-insensitive ("Book 2" before "Book 10").
void SortNaturally(QStringList& names);
// The comparison of that order; names equal but for case keep one fixed order.
bool NaturallyBefore(const QString& a, const QString& b);

struct FolderIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;
    bool operator<(const FolderIdentity& o) const { return device != o.device ? device < o.device : inode < o.inode; }
};

class FolderSystem {
public:
    virtual ~FolderSystem() = default;
    // The attribute word, or -1 when it cannot be read.
    virtual int attributes(const QString& path) = 0;
    virtual bool isRoot(const QString& path) = 0;
    struct Subfolder {
        QString name;
        FolderIdentity id;
        bool known = false;  // whether id could be read
    };
    // The immediate subfolders with their identities, in the platform's enumeration order.
    // Throws Failure 70 (permission denied) or 76 (path not found) when the
    // folder cannot be listed.
    virtual std::vector<Subfolder> subfolders(const QString& path) = 0;
    // Names of the entries that are not folders, in no set order; throws likewise.
    virtual QStringList files(const QString& folder) = 0;
    virtual bool identity(const QString& path, FolderIdentity& id) = 0;
    // Asks the file system now: the path is a regular file (links followed)
    // that can be reached. Pipes, devices, sockets and folders are no files.
    virtual bool fileExists(const QString& path) = 0;
    // Entries of a folder listed by this walk whose names are not valid UTF-8:
    // they cannot be named in text, so they are in neither listing above.
    struct RawName {
        QByteArray name;
        bool folder = false;
        bool file = false;  // a regular file (links followed)
    };
    virtual std::vector<RawName> undecodable(const QString& /*folder*/) { return {}; }
    // Drops what a walk kept of folders' listings (a new walk starts afresh).
    virtual void forgetListings() {}
    // While a session is open, folders may be kept open to answer for their
    // entries by name; the outermost session's end lets them all go.
    virtual void beginSession() {}
    virtual void endSession() {}
};

class FolderSession {
public:
    explicit FolderSession(FolderSystem& fs) : m_fs(fs) { m_fs.beginSession(); }
    ~FolderSession() { m_fs.endSession(); }
    FolderSession(const FolderSession&) = delete;
    FolderSession& operator=(const FolderSession&) = delete;

private:
    FolderSystem& m_fs;
};

// The real file system.
FolderSystem& RealFolderSystem();

}  // namespace qv
