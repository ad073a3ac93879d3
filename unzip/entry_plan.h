#pragma once
// What extraction does with each entry, decided before any file is touched:
// the name checks, the kind of entry, flattening, which earlier entry a name
// belongs to, and what happens to a file that is there already. No I/O here.
#include "unzip/outcome.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace qv::zip {

struct PlanOptions {
    bool useFolderNames = true;
    bool spaceToUnderscore = false;
};

struct EntryPlan {
    enum class Action { Skip, Folder, File };
    Action action = Action::Skip;
    std::vector<std::string> parts;  // the folder's components, or the file's folders and leaf
    std::string display;             // parts joined with "/"
    std::string warning;             // said, and the entry still goes ahead
    std::string reason;              // why it is skipped; empty for a silent skip
};

// rawName: the bytes stored; name: as libzip gives it (UTF-8); unixMode: the
// archive's Unix mode bits (0 when the entry was not made on Unix).
EntryPlan PlanEntry(const std::string& rawName, const std::string& name, uint32_t unixMode, const PlanOptions& options);

// Names taken by earlier entries of one extraction: the first entry in
// archive order wins, whatever the number of threads that write them.
// Only the entries' own paths are kept, never their parent folders, so memory
// stays linear in the names' length however deep they go. Paths are ordered
// component by component ("/" before any other byte): everything below a path
// then sorts right after it, which answers "is a parent a file?" and "is this
// a folder of an earlier entry?" from the neighbours of one look-up.
class ClaimedNames {
public:
    // Good when the entry may go ahead (and its name is now taken); otherwise PK_WARN and why not.
    Outcome claim(const EntryPlan& plan);

    struct ComponentOrder {
        bool operator()(const std::string& a, const std::string& b) const;
    };

private:
    std::map<std::string, bool, ComponentOrder> m_isFolder;  // entry path -> taken as a folder (true) or a file
};

// What is at an entry's name on disk already, and what to do about it.
enum class OnDisk { Missing, File, Folder, Other };
struct OverwriteRule {
    bool extractOnlyNewer = false;
    bool overwriteAll = false;
    bool skipAll = false;
    bool prompt = false;  // ask through the replace callback
};
enum class OverwriteStep {
    Write,           // nothing there: write
    Replace,         // replace what is there
    Ask,             // ask, then replace or keep
    KeepAsNewer,     // the file there is as new as the entry
    Keep,            // neither overwrite nor ask: the file there stays
    FolderInTheWay,  // a folder has the name
};
OverwriteStep DecideOverwrite(OnDisk there, int64_t thereTime, int64_t entryTime, const OverwriteRule& rule);

}  // namespace qv::zip
