/*
 * Turns one archive entry's name and mode into a plan before anything is written, then settles
 * which entry gets a name and what to do with existing files. PlanEntry runs CheckName to split
 * and check the name, then picks the action and applies the options. A rejected entry comes back
 * as Skip with its reason. ClaimedNames::claim is given each plan in archive order and keeps the
 * paths already taken in a map sorted by ComponentOrder. DecideOverwrite makes a choice from what
 * is on disk and the overwrite rule alone.
 */
#include "unzip/entry_plan.h"

#include <algorithm>

namespace qv::zip {
namespace {

constexpr size_t kMaxComponent = 255;
constexpr size_t kMaxPath = 4096;

constexpr uint32_t kTypeMask = 0170000;
constexpr uint32_t kTypeDir = 0040000;
constexpr uint32_t kTypeLink = 0120000;

// Names are checked, never silently rewritten into something else: "../"
// components and a leading "/" are dropped (with a warning), anything else
// that could escape, collide or mislead is refused.
bool CheckName(const std::string& raw, const std::string& name, EntryPlan& plan) {
    // The stored bytes are searched for a NUL before anything is split.
    if (raw.find('\0') != std::string::npos) {
        plan.reason = "name holds a NUL byte";
        return false;
    }
    // Both forms: libzip maps CP437 control bytes to printable characters.
    for (unsigned char ch : raw + name) {
        if (ch < 0x20 || ch == 0x7f) {
            plan.reason = "name holds a control character";
            return false;
        }
    }
    size_t start = 0;
    while (start < name.size() && name[start] == '/') ++start;
    if (start > 0) plan.warning = "warning:  stripped the leading \"/\" from " + name;
    bool dotdot = false;
    size_t total = 0;
    // Running pos up to name.size() gives the part after the last '/' its turn, and a trailing '/'
    // then yields an empty part that is skipped. For "/a/../b/", start is 1, the parts "a", "..",
    // "b" and "" leave parts as [a, b], and dotdot is set.
    for (size_t pos = start; pos <= name.size();) {
        size_t end = name.find('/', pos);
        if (end == std::string::npos) end = name.size();
        std::string part = name.substr(pos, end - pos);
        pos = end + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            dotdot = true;
            continue;
        }
        if (part.size() > kMaxComponent) {
            plan.reason = "name component longer than 255 bytes";
            return false;
        }
        // Each part counts with one separator, so "ab/c" totals 3 + 2 = 5 bytes against kMaxPath.
        total += part.size() + 1;
        plan.parts.push_back(std::move(part));
    }
    if (dotdot) plan.warning = "warning:  skipped \"../\" path component(s) in " + name;
    // Reached when every component was empty, "." or "..", as for "/" or "../..".
    if (plan.parts.empty()) {
        plan.reason = "empty name";
        return false;
    }
    if (total > kMaxPath) {
        plan.reason = "path longer than 4096 bytes";
        return false;
    }
    return true;
}

std::string Joined(const std::vector<std::string>& parts, size_t count) {
    std::string out;
    // Joins the first count parts with "/" and no leading or trailing one, so [a, b] gives "a/b".
    for (size_t i = 0; i < count; ++i) out += (i ? "/" : "") + parts[i];
    return out;
}

}  // namespace

EntryPlan PlanEntry(const std::string& rawName, const std::string& name, uint32_t unixMode, const PlanOptions& options) {
    EntryPlan plan;
    if (!CheckName(rawName, name, plan)) {
        // A rejected plan carries no parts, only its reason, and its action stays Skip.
        plan.parts.clear();
        return plan;
    }
    const uint32_t type = unixMode & kTypeMask;
    // name is not empty here because CheckName found at least one part. A trailing '/' or the
    // directory type bits make the entry a folder.
    const bool isFolder = name.back() == '/' || type == kTypeDir;
    // A link is refused with a reason and stays Skip, keeping its parts. An entry named with a
    // trailing '/' counts as a folder even with link bits.
    if (!isFolder && type == kTypeLink) {
        plan.reason = "symbolic link not created";
        return plan;
    }
    // Pipes, devices and sockets that carry data are written as plain files,
    // as other unzip tools do; no special file is ever made.
    if (options.spaceToUnderscore)
        for (auto& p : plan.parts) std::replace(p.begin(), p.end(), ' ', '_');
    // Without folder names, a file keeps only its leaf, so "a/b/c.txt" becomes "c.txt". A folder
    // becomes a silent Skip with no reason and no display.
    if (!options.useFolderNames) {
        if (isFolder) return plan;  // flattened: folder entries have nothing to make
        plan.parts.erase(plan.parts.begin(), plan.parts.end() - 1);
    }
    plan.display = Joined(plan.parts, plan.parts.size());
    plan.action = isFolder ? EntryPlan::Action::Folder : EntryPlan::Action::File;
    return plan;
}

bool ClaimedNames::ComponentOrder::operator()(const std::string& a, const std::string& b) const {
    // '/' ranks 0 and every other byte its value plus one, so '/' sorts before every byte, even
    // those below it such as '-'. Plain byte order gives "a-b" < "a/b", but here the order is "a",
    // "a/b", "a-b", which keeps everything below "a" directly after it.
    const auto rank = [](char c) { return c == '/' ? 0 : int(static_cast<unsigned char>(c)) + 1; };
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [&](char x, char y) { return rank(x) < rank(y); });
}

Outcome ClaimedNames::claim(const EntryPlan& plan) {
    const bool folder = plan.action == EntryPlan::Action::Folder;
    const std::string& path = plan.display;
    const auto below = [&](const std::string& parent, const std::string& child) {
        return child.size() > parent.size() && child[parent.size()] == '/' && child.compare(0, parent.size(), parent) == 0;
    };
    const auto taken = [](std::string why) { return Outcome{PK_WARN, std::move(why)}; };
    // This is the first taken key not before path: path itself, the first taken path below it, or
    // a later sibling.
    const auto at = m_isFolder.lower_bound(path);
    // Nothing is ever taken below a file, so a file above this path is its nearest predecessor.
    if (at != m_isFolder.begin()) {
        const auto before = std::prev(at);
        if (!before->second && below(before->first, path))
            return taken(before->first + " is a file of an earlier entry");
    }
    // The same path again is accepted only when both it and the earlier entry are folders.
    if (at != m_isFolder.end() && at->first == path) {
        if (!at->second) return taken("an earlier entry has the same name");
        return folder ? Outcome{} : taken("a folder of an earlier entry has that name");
    }
    if (at != m_isFolder.end() && below(path, at->first))  // a folder only by what lies below it
        return folder ? Outcome{} : taken("a folder of an earlier entry has that name");
    // Reached only for a path with nothing taken at, above or below it. A folder accepted in the
    // branch above is not stored, since the paths below it already stand for it.
    m_isFolder.emplace_hint(at, path, folder);
    return {};
}

OverwriteStep DecideOverwrite(OnDisk there, int64_t thereTime, int64_t entryTime, const OverwriteRule& rule) {
    switch (there) {
    case OnDisk::Missing: return OverwriteStep::Write;
    case OnDisk::Folder: return OverwriteStep::FolderInTheWay;
    case OnDisk::File:
    // Anything on disk that is not a folder goes through the same rules as a file.
    case OnDisk::Other: break;
    }
    // This rule is checked ahead of overwriteAll and skipAll. Equal times keep the file: both 100
    // gives KeepAsNewer.
    if (rule.extractOnlyNewer) return thereTime >= entryTime ? OverwriteStep::KeepAsNewer : OverwriteStep::Replace;
    if (rule.overwriteAll) return OverwriteStep::Replace;
    if (rule.skipAll) return OverwriteStep::Keep;
    if (rule.prompt) return OverwriteStep::Ask;
    // With no rule set, an existing file is kept.
    return OverwriteStep::Keep;
}

}  // namespace qv::zip
