#pragma once
// Writing below the destination folder without ever following a link:
// folders are opened relative to their parent with no-follow, files are
// written to a fresh temporary name and renamed into place. Only a few
// folders are held open at a time, whatever the size of the tree.
#include "unzip/entry_plan.h"
#include "unzip/outcome.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qv::zip {

class Destination {
public:
    ~Destination();

    // Opens the destination folder, creating it (and its parents) when missing (else PK_DISK).
    Outcome open(const std::string& folder);
    // The folder below the destination named by the components, created as
    // needed, into fd; PK_ERR with why when a component is not a real folder.
    // The descriptor is lent until a few more folders have been asked for:
    // keep it to hold on to it.
    Outcome folder(const std::vector<std::string>& components, int& fd);

    // A folder descriptor of the caller's own, for a job that outlives the loan (else PK_DISK).
    static Outcome keep(int dirFd, int& kept);
    static void release(int dirFd);

    static OnDisk existing(int dirFd, const std::string& leaf, int64_t* mtime = nullptr);

    // The permission bits to give: the archive's rwx bits, or the default, under the umask.
    uint32_t fileMode(uint32_t archiveMode) const;
    uint32_t folderMode(uint32_t archiveMode) const;
    // Modes and times of folder entries are set last (a read-only folder
    // would refuse the files that go into it).
    void setFolderAttributesLater(const std::vector<std::string>& components, uint32_t mode, int64_t mtime);
    void finish();

private:
    static constexpr size_t kOpenFolders = 16;
    int m_root = -1;
    uint32_t m_umask = 022;
    std::vector<std::pair<std::string, int>> m_open;  // relative path -> open folder, most recent last
    struct Pending {
        std::string path;  // the components joined with "/"
        uint32_t mode;
        int64_t mtime;
    };
    std::vector<Pending> m_pending;
};

// One file being written under a temporary name in its folder.
class OutputFile {
public:
    explicit OutputFile(int dirFd) : m_dir(dirFd) {}
    ~OutputFile();
    Outcome create();                                  // PK_DISK on failure
    Outcome write(const char* data, size_t size);      // PK_DISK on failure
    // Sets mode and time, then renames into place; replace=false refuses an
    // existing name. PK_ERR on failure.
    Outcome commit(const std::string& leaf, bool replace, uint32_t mode, int64_t mtime);
    void abandon();

private:
    int m_dir;
    int m_fd = -1;
    std::string m_tmp;
};

}  // namespace qv::zip
