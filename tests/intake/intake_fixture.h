/*
 * Test doubles for folder walks. ScriptedFolderSystem passes each FolderSystem call to
 * RealFolderSystem(), except the two listing calls. Those first report the path to onList, then
 * may throw a scripted failure, then may return scripted names instead of what is on disk. Tests
 * fill the public maps before a walk. MakeTree builds the real folders and files that such walks
 * read.
 */
#pragma once
// Real temporary trees, and a file system wrapper that can refuse to list
// chosen folders (root can read everything, so permissions cannot be used).
#include "common/failure.h"
#include "intake/add_commands.h"
#include "intake/folder_walk.h"
#include "tests/support/fakes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>

namespace qv::test {

class ScriptedFolderSystem : public FolderSystem {
public:
    int attributes(const QString& p) override { return real().attributes(p); }
    bool isRoot(const QString& p) override { return real().isRoot(p); }
    std::vector<Subfolder> subfolders(const QString& p) override {
        refuse(p);
        // A scripted entry replaces the real listing of p entirely. refuse runs first, so a path
        // that is in both failures and subfolderScript still throws.
        if (auto it = subfolderScript.find(p); it != subfolderScript.end()) return scriptedSubfolders(p, it->second);
        return real().subfolders(p);
    }
    QStringList files(const QString& f) override {
        refuse(f);
        if (auto it = fileScript.find(f); it != fileScript.end()) return it->second;
        return real().files(f);
    }
    bool identity(const QString& p, FolderIdentity& id) override { return real().identity(p, id); }
    bool fileExists(const QString& p) override { return scriptedFiles.count(p) ? true : real().fileExists(p); }
    std::vector<RawName> undecodable(const QString& f) override { return real().undecodable(f); }
    void forgetListings() override { real().forgetListings(); }

    // A negative number makes refuse throw std::runtime_error instead of a Failure.
    std::map<QString, int> failures;  // path -> error number thrown when listing it
    std::map<QString, QStringList> subfolderScript, fileScript;
    std::vector<Subfolder> scriptedSubfolders(const QString& p, const QStringList& names) {
        std::vector<Subfolder> out;
        for (const QString& n : names) {
            Subfolder s{n, {}, false};
            // Each name is joined to p with no separator. known is true only when the real system
            // finds an identity for that joined path, so scripted names absent from disk come back
            // unknown.
            s.known = real().identity(p + n, s.id);
            out.push_back(s);
        }
        return out;
    }
    std::set<QString> scriptedFiles;
    // Receives every path given to subfolders or files, before any scripted failure is thrown.
    std::function<void(const QString&)> onList;

private:
    static FolderSystem& real() { return RealFolderSystem(); }
    void refuse(const QString& p) {
        if (onList) onList(p);
        if (auto it = failures.find(p); it != failures.end()) {
            if (it->second < 0) throw std::runtime_error("disk on fire");
            throw Failure(QStringLiteral("cannot list ") + p, it->second);
        }
    }
};

// A tree under a temporary folder: paths ending in "/" are folders.
inline void MakeTree(const QString& root, const QStringList& paths) {
    for (const QString& p : paths) {
        if (p.endsWith('/')) QDir().mkpath(root + "/" + p);
        else WriteFile(root + "/" + p, "x");
    }
}

}  // namespace qv::test
