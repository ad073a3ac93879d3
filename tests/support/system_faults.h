#pragma once
// Real faults for the tests: a small file system that fills up, and code run
// as an unprivileged user (root skips every permission check).
#include <QString>
#include <QTemporaryDir>
#include <functional>

namespace qv::test {

// A tmpfs of the given size, mounted on a temporary folder (needs root).
class SmallTmpfs {
public:
    explicit SmallTmpfs(qint64 bytes);
    ~SmallTmpfs();
    bool mounted() const { return m_mounted; }
    const QString& whyNot() const { return m_whyNot; }  // the reason to skip
    QString path() const { return m_dir.path(); }
    // Writes a filler file until the file system is full.
    void fill();

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
    QString m_whyNot;
};

// A FAT file system made in a file (mkfs.vfat) and mounted through FUSE
// (fusefat): a folder that refuses the names FAT refuses. Needs /dev/fuse.
class FatFolder {
public:
    FatFolder();
    ~FatFolder();
    bool mounted() const { return m_mounted; }
    const QString& whyNot() const { return m_whyNot; }  // the reason to skip
    QString path() const { return m_dir.path() + QStringLiteral("/drive"); }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
    QString m_whyNot;
};

// A program of the system run to its end: its exit status, -1 when it could
// not start or did not end within a minute; its output in *out when asked.
int RunTool(const QString& program, const QStringList& arguments, QString* out = nullptr);

// Makes a folder whose path is so long that no run folder fits below it:
// creating one fails even for root, with the system's reason.
QString FolderNearThePathBound(const QString& under);

// Whether a process is alive; a zombie (state Z) only waits to be reaped, and
// this machine's first process does not reap orphans.
bool ProcessAlive(qint64 pid);

// Waits until nothing of a process group is left; a helper this test adopted
// (PR_SET_CHILD_SUBREAPER) is reaped meanwhile, since a zombie still answers
// for its group.
bool WaitGroupGone(qint64 group, qint64 helper, int timeoutMs = 60000);

// Runs body in a child process as uid/gid 65534 and returns its return value
// (or -1 when the child died). Only root can do this: ask CanDropToNobody first.
bool CanDropToNobody();
int RunAsNobody(const std::function<int()>& body);

// Another user (uid 65534) in a folder they may write: a child process that,
// every millisecond until stop(), replaces each hidden file it finds there
// (the form of a temporary output) with a link to target. Needs root.
class LinkPlanter {
public:
    LinkPlanter(const QString& folder, const QString& target);
    ~LinkPlanter() { stop(); }
    LinkPlanter(const LinkPlanter&) = delete;
    LinkPlanter& operator=(const LinkPlanter&) = delete;
    bool started() const { return m_pid > 0; }
    // Ends the child; returns how many links it planted.
    int stop();

private:
    int m_pid = -1;
    int m_count = -1;  // the child's end of a pipe it writes one byte to per link
    int m_planted = 0;
};

}  // namespace qv::test
