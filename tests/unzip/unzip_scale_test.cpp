// Extraction at scale and of everyday archives: bounded descriptors, one
// reading of the archive, the same outcome for every thread count, named skips.
#include "tests/unzip/unzip_fixture.h"
#include "unzip/entry_plan.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace qv;
using namespace qv::test;

namespace {

// A second directory and end record after the first, over the same entries:
// both lead to a directory, so two readers could disagree.
std::string WithSecondDirectory(const std::string& zip) {
    const size_t eocd = zip.size() - 22;
    const uint32_t cdSize = uint32_t(uint8_t(zip[eocd + 12])) | uint32_t(uint8_t(zip[eocd + 13])) << 8 |
                            uint32_t(uint8_t(zip[eocd + 14])) << 16 | uint32_t(uint8_t(zip[eocd + 15])) << 24;
    std::string out = zip;
    const uint32_t secondOffset = uint32_t(out.size());
    out += zip.substr(eocd - cdSize, cdSize);
    std::string end = zip.substr(eocd, 22);
    for (int i = 0; i < 4; ++i) end[16 + i] = char((secondOffset >> (8 * i)) & 0xff);
    return out + end;
}

std::string Deep(int levels) {
    std::string name;
    for (int i = 0; i < levels; ++i) name += "a/";
    return name + "f.txt";
}

// The descriptor limit, lowered for one scope.
class FewDescriptors {
public:
    explicit FewDescriptors(rlim_t soft) {
        ::getrlimit(RLIMIT_NOFILE, &m_saved);
        rlimit lowered = m_saved;
        lowered.rlim_cur = soft;
        ::setrlimit(RLIMIT_NOFILE, &lowered);
    }
    ~FewDescriptors() { ::setrlimit(RLIMIT_NOFILE, &m_saved); }

private:
    rlimit m_saved{};
};

struct ScaleCase {
    const char* label;
    std::vector<ZipEntrySpec> entries;
    std::set<std::string> expected;  // what the destination holds
    int32_t result;
    std::vector<std::string> said;
    bool secondDirectory = false;
};

}  // namespace

TEST_F(UnzipFixture, ArchivesOfEveryShapeAndSize) {
    std::vector<ZipEntrySpec> manyFolders;
    std::set<std::string> manyExpected;
    for (int i = 0; i < 3000; ++i) {
        char d[16];
        std::snprintf(d, sizeof d, "d%04d", i);
        manyFolders.push_back({std::string(d) + "/f.txt", d});
        manyExpected.insert(std::string(d) + "/");
        manyExpected.insert(std::string(d) + "/f.txt");
    }
    std::set<std::string> deepExpected;
    for (std::string p = Deep(1500); p.find('/') != std::string::npos;) {
        deepExpected.insert(p);
        p = p.substr(0, p.rfind('/', p.size() - 2) + 1);
        if (p.empty()) break;
    }
    const ScaleCase cases[] = {
        {"3,000 folders", manyFolders, manyExpected, zip::PK_OK, {}},
        {"1,500 folders deep", {{Deep(1500), "deep"}}, deepExpected, zip::PK_OK, {}},
        {"two end records", {{"a.txt", "a"}, {"b.txt", "b"}}, {}, zip::PK_BADERR, {"ambiguous archive"}, true},
        {"data descriptors (streaming writers)",
         {WithFlags({"s.txt", "stored data"}, 8), WithFlags({"d.txt", std::string(5000, 'd'), true}, 8)},
         {"s.txt", "d.txt"}, zip::PK_OK, {}},
        {"pipe, device and socket entries with data",
         {{"pipe", "p", false, 010644}, {"dev", "d", false, 020644}, {"sock", "s", false, 0140644}},
         {"pipe", "dev", "sock"}, zip::PK_OK, {}},
        {"a folder entry without search permission", {{"locked/", "", false, 040600}, {"locked/in.txt", "in"}},
         {"locked/", "locked/in.txt"}, zip::PK_OK, {}},
        {"cleaned names that coincide", {{"x/y.txt", "first"}, {"x//y.txt", "second"}, {"./x/y.txt", "third"}},
         {"x/", "x/y.txt"}, zip::PK_WARN,
         {"skipping: x//y.txt  (an earlier entry has the same name)",
          "skipping: ./x/y.txt  (an earlier entry has the same name)"}},
        {"exact duplicate names", {{"same.txt", "1"}, {"same.txt", "2"}}, {"same.txt"}, zip::PK_WARN,
         {"skipping: same.txt  (an earlier entry has the same name)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        fs::remove_all(dest);
        messages.clear();
        std::string bytes = BuildZip(c.entries);
        if (c.secondDirectory) bytes = WithSecondDirectory(bytes);
        ASSERT_TRUE(WriteBytes(zipPath, bytes));
        u.ZipFile(zipPath);
        {
            const FewDescriptors few(64);
            u.Unzip();
        }
        EXPECT_EQ(u.LastResult(), c.result);
        const std::set<std::string> tree = Tree(dest);
        if (c.expected.size() > 10) {
            EXPECT_EQ(tree.size(), c.expected.size());
            EXPECT_TRUE(tree == c.expected);
        } else {
            EXPECT_EQ(tree, c.expected);
        }
        for (const std::string& m : c.said) EXPECT_TRUE(said(m)) << m;
    }
    // The details: data kept, folders usable, first entry's data.
    fs::remove_all(dest);
    make({{"pipe", "p-data", false, 010644}, {"locked/", "", false, 040600}, {"locked/in.txt", "in"}});
    u.Unzip();
    EXPECT_TRUE(fs::is_regular_file(dest / "pipe"));
    EXPECT_EQ(read("pipe"), "p-data");
    struct stat st {};
    ASSERT_EQ(::stat((dest / "locked").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0700, 0700u);
}

TEST_F(UnzipFixture, TheSameOutcomeForEveryThreadCount) {
    for (const unsigned threads : {1u, 4u}) {
        SCOPED_TRACE(threads);
        zip::SetExtractionThreads(threads);
        fs::remove_all(dest);
        messages.clear();
        make({{"a", "file"}, {"a/", "", false, 040755}, {"a/b.txt", "b"}, {"c.txt", "c"}});
        u.Unzip();
        EXPECT_EQ(Tree(dest), (std::set<std::string>{"a", "c.txt"}));  // the first entry in archive order wins
        EXPECT_EQ(read("a"), "file");
        EXPECT_EQ(u.LastResult(), zip::PK_WARN);
        EXPECT_TRUE(said("skipping: a/  (an earlier entry has the same name)"));
        EXPECT_TRUE(said("skipping: a/b.txt  (a is a file of an earlier entry)"));
    }
    zip::SetExtractionThreads(0);
}

TEST_F(UnzipFixture, FilesThatExistAreNamedWhenKept) {
    fs::create_directories(dest);
    WriteBytes((dest / "there.txt").string(), "mine");
    make({{"there.txt", "archive"}, {"new.txt", "new"}});
    u.Unzip();
    EXPECT_EQ(read("there.txt"), "mine");
    EXPECT_EQ(read("new.txt"), "new");
    EXPECT_EQ(u.LastResult(), zip::PK_WARN);
    EXPECT_TRUE(said("skipping: there.txt  (already exists; not overwritten)"));
}

// The archive shrinks once extraction has begun: an error for the entry, no
// crash, nothing half written left behind.
TEST_F(UnzipFixture, AnArchiveTruncatedWhileItIsReadIsAnError) {
    const std::string big(8 << 20, 'z');
    for (const unsigned threads : {1u, 4u}) {
        SCOPED_TRACE(threads);
        zip::SetExtractionThreads(threads);
        fs::remove_all(dest);
        messages.clear();
        make({{"first.txt", "1"}, {"big.bin", big}, {"after.txt", "2"}});
        bool truncated = false;
        u.Progress = [&](int32_t, const std::string& m) {
            messages.push_back(m);
            if (!truncated && m.find("extracting:") != std::string::npos) {
                truncated = true;
                std::thread([&] { ::truncate(zipPath.c_str(), 4096); }).join();
            }
        };
        u.Unzip();
        EXPECT_TRUE(truncated);
        EXPECT_GE(u.LastResult(), zip::PK_ERR);
        EXPECT_TRUE(said("big.bin")) << "the entry is named";
        EXPECT_FALSE(fs::exists(dest / "big.bin"));
        for (const std::string& f : Tree(dest)) EXPECT_EQ(f.find(".qvunzip-"), std::string::npos) << f;
    }
    zip::SetExtractionThreads(0);
}

TEST(EntryPlanTable, NamesKindsAndClaims) {
    struct Case {
        const char* name;
        uint32_t mode;
        bool folders;
        zip::EntryPlan::Action action;
        const char* display;
        const char* reasonOrWarning;
    } cases[] = {
        {"a/b.txt", 0100644, true, zip::EntryPlan::Action::File, "a/b.txt", ""},
        {"a/b.txt", 0100644, false, zip::EntryPlan::Action::File, "b.txt", ""},
        {"a/", 040755, false, zip::EntryPlan::Action::Skip, "", ""},  // flattened: nothing to make
        {"a/", 0, true, zip::EntryPlan::Action::Folder, "a", ""},
        {"d", 040700, true, zip::EntryPlan::Action::Folder, "d", ""},
        {"link", 0120777, true, zip::EntryPlan::Action::Skip, "", "symbolic link not created"},
        {"fifo", 010644, true, zip::EntryPlan::Action::File, "fifo", ""},
        {"../up.txt", 0, true, zip::EntryPlan::Action::File, "up.txt", "skipped \"../\""},
        {"/abs.txt", 0, true, zip::EntryPlan::Action::File, "abs.txt", "stripped the leading"},
        {"./", 0, true, zip::EntryPlan::Action::Skip, "", "empty name"},
    };
    for (const auto& c : cases) {
        const zip::EntryPlan p = zip::PlanEntry(c.name, c.name, c.mode, {c.folders, false});
        EXPECT_EQ(p.action, c.action) << c.name;
        EXPECT_EQ(p.display, c.display) << c.name;
        EXPECT_NE((p.reason + p.warning).find(c.reasonOrWarning), std::string::npos) << c.name;
    }
    zip::ClaimedNames claimed;
    const std::pair<const char*, const char*> claims[] = {
        {"x/y.txt", ""}, {"x/", ""}, {"x/y.txt", "an earlier entry has the same name"},
        {"x/y.txt/z", "x/y.txt is a file of an earlier entry"}, {"x", "a folder of an earlier entry has that name"},
    };
    for (const auto& [name, why] : claims)
        EXPECT_EQ(claimed.claim(zip::PlanEntry(name, name, 0, {})), std::string(why)) << name;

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
