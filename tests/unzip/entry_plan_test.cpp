// The entry plan on its own, no archive needed: what each name becomes, which
// names earlier entries have taken, and what happens to a file that is there.
// Every row says what it expects, a message or that there is none.
#include "unzip/entry_plan.h"

#include <gtest/gtest.h>

using namespace qv;

namespace {

// The expected text is a part of the message; an empty one means no message at all.
void ExpectMessage(const std::string& said, const std::string& expected, const std::string& name) {
    if (expected.empty())
        EXPECT_EQ(said, "") << name;
    else
        EXPECT_NE(said.find(expected), std::string::npos) << name << ": " << said;
}

}  // namespace

TEST(EntryPlanTable, NamesAndKinds) {
    struct Case {
        const char* name;
        uint32_t mode;
        bool folders;
        zip::EntryPlan::Action action;
        const char* display;
        const char* reason;   // why it is skipped
        const char* warning;  // said, and the entry still goes ahead
    } cases[] = {
        {"a/b.txt", 0100644, true, zip::EntryPlan::Action::File, "a/b.txt", "", ""},
        {"a/b.txt", 0100644, false, zip::EntryPlan::Action::File, "b.txt", "", ""},
        {"a/", 040755, false, zip::EntryPlan::Action::Skip, "", "", ""},  // flattened: nothing to make, silently
        {"a/", 0, true, zip::EntryPlan::Action::Folder, "a", "", ""},
        {"d", 040700, true, zip::EntryPlan::Action::Folder, "d", "", ""},
        {"link", 0120777, true, zip::EntryPlan::Action::Skip, "", "symbolic link not created", ""},
        {"fifo", 010644, true, zip::EntryPlan::Action::File, "fifo", "", ""},
        {"../up.txt", 0, true, zip::EntryPlan::Action::File, "up.txt", "", "skipped \"../\""},
        {"/abs.txt", 0, true, zip::EntryPlan::Action::File, "abs.txt", "", "stripped the leading"},
        {"./", 0, true, zip::EntryPlan::Action::Skip, "", "empty name", ""},
    };
    for (const auto& c : cases) {
        const zip::EntryPlan p = zip::PlanEntry(c.name, c.name, c.mode, {c.folders, false});
        EXPECT_EQ(p.action, c.action) << c.name;
        EXPECT_EQ(p.display, c.display) << c.name;
        ExpectMessage(p.reason, c.reason, c.name);
        ExpectMessage(p.warning, c.warning, c.name);
    }
}

TEST(EntryPlanTable, Claims) {
    zip::ClaimedNames claimed;
    const std::pair<const char*, const char*> claims[] = {
        {"x/y.txt", ""}, {"x/", ""}, {"x/y.txt", "an earlier entry has the same name"},
        {"x/y.txt/z", "x/y.txt is a file of an earlier entry"}, {"x", "a folder of an earlier entry has that name"},
        // Names that sort between a file and what would lie below it.
        {"f", ""}, {"f-g/h", ""}, {"f!", ""}, {"f/h", "f is a file of an earlier entry"}, {"f-g/h/i", "f-g/h is a file of an earlier entry"},
        {"p/q/r", ""}, {"p/q", "a folder of an earlier entry has that name"}, {"p/q/", ""}, {"p/", ""}, {"p/q/r/", "an earlier entry has the same name"},
    };
    for (const auto& [name, why] : claims) {
        const zip::Outcome o = claimed.claim(zip::PlanEntry(name, name, 0, {}));
        EXPECT_EQ(o.text, std::string(why)) << name;
        EXPECT_EQ(o.code, *why ? zip::PK_WARN : zip::PK_OK) << name;  // a taken name is skipped with a warning
    }
}

TEST(EntryPlanTable, Overwrite) {
    using zip::OnDisk;
    using zip::OverwriteStep;
    struct Rule {
        OnDisk there;
        int64_t thereTime, entryTime;
        zip::OverwriteRule rule;
        OverwriteStep step;
    } rules[] = {
        {OnDisk::Missing, 0, 0, {}, OverwriteStep::Write},
        {OnDisk::Folder, 0, 0, {false, true}, OverwriteStep::FolderInTheWay},
        {OnDisk::File, 0, 0, {}, OverwriteStep::Keep},
        {OnDisk::File, 0, 0, {false, true}, OverwriteStep::Replace},
        {OnDisk::File, 0, 0, {false, false, true, true}, OverwriteStep::Keep},
        {OnDisk::File, 0, 0, {false, false, false, true}, OverwriteStep::Ask},
        {OnDisk::File, 10, 20, {true}, OverwriteStep::Replace},
        {OnDisk::File, 20, 20, {true, true}, OverwriteStep::KeepAsNewer},
        {OnDisk::Other, 0, 0, {false, true}, OverwriteStep::Replace},
    };
    for (const auto& r : rules) EXPECT_EQ(zip::DecideOverwrite(r.there, r.thereTime, r.entryTime, r.rule), r.step);
}
