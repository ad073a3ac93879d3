// Extraction at scale and of everyday archives: bounded descriptors, one
// reading of the archive, the same outcome for every thread count, named skips.
#include "tests/unzip/unzip_fixture.h"
#include "unzip/extraction.h"

#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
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

// Runs body in a forked child, its address space capped at what it inherits
// plus room (so that a fault fails here instead of exhausting the machine);
// its exit status and how far body raised its peak resident memory, in
// kilobytes (the child inherits the parent's pages, so the peak alone would
// measure earlier tests too).
struct ChildRun {
    int status = -1;
    long growthKb = -1;
};
ChildRun RunInChild(rlim_t room, const std::function<int()>& body) {
    long pages = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "re")) {
        if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
        std::fclose(f);
    }
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeFds[0]);
        const rlim_t cap = rlim_t(pages) * rlim_t(::sysconf(_SC_PAGESIZE)) + room;
        const rlimit limit{cap, cap};
        if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(126);
        struct rusage before {}, after {};
        ::getrusage(RUSAGE_SELF, &before);
        const int status = body();
        ::getrusage(RUSAGE_SELF, &after);
        const long growth = after.ru_maxrss - before.ru_maxrss;
        if (::write(pipeFds[1], &growth, sizeof growth) != ssize_t(sizeof growth)) ::_exit(127);
        ::_exit(status);
    }
    ::close(pipeFds[1]);
    ChildRun run;
    if (pid > 0 && ::read(pipeFds[0], &run.growthKb, sizeof run.growthKb) != ssize_t(sizeof run.growthKb))
        run.growthKb = -1;
    ::close(pipeFds[0]);
    int status = 0;
    if (pid > 0 && ::waitpid(pid, &status, 0) == pid) run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// A chain of one-letter folders, name bytes long with its trailing "/".
std::string Chain(size_t bytes) {
    std::string out;
    while (out.size() + 2 <= bytes) out += "a/";
    return out;
}

struct ScaleCase {
    const char* label;
    std::vector<ZipEntrySpec> entries;
    std::set<std::string> expected;  // what the destination holds
    int32_t result;
    std::vector<std::string> said;
    bool secondDirectory = false;
};

// 3,000 folders of one file each, and what they unpack to.
ScaleCase ManyFolders() {
    ScaleCase c{"3,000 folders", {}, {}, zip::PK_OK, {}};
    for (int i = 0; i < 3000; ++i) {
        char d[16];
        std::snprintf(d, sizeof d, "d%04d", i);
        c.entries.push_back({std::string(d) + "/f.txt", d});
        c.expected.insert(std::string(d) + "/");
        c.expected.insert(std::string(d) + "/f.txt");
    }
    return c;
}

// One file 1,500 folders deep, and every folder on its way.
ScaleCase DeepFolders() {
    ScaleCase c{"1,500 folders deep", {{Deep(1500), "deep"}}, {}, zip::PK_OK, {}};
    for (std::string p = Deep(1500); p.find('/') != std::string::npos;) {
        c.expected.insert(p);
        p = p.substr(0, p.rfind('/', p.size() - 2) + 1);
        if (p.empty()) break;
    }
    return c;
}

}  // namespace

TEST_F(UnzipFixture, ArchivesOfEveryShapeAndSize) {
    const ScaleCase cases[] = {
        ManyFolders(),
        DeepFolders(),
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
}

// The details of two rows above: data kept, folders usable.
TEST_F(UnzipFixture, SpecialEntriesKeepTheirDataAndLockedFoldersStayUsable) {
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

// Claims and pending folders cost the names' length, not its square: 1,000
// entries with 4,000-byte names each in its own chain of 2,000 folders (which
// would be 2,000,000 folders on disk, so a file stands in their way and
// nothing is written), and 1,000 folder entries along one chain, made for real.
TEST_F(UnzipFixture, MemoryStaysLinearInTheNamesLength) {
    struct Case {
        const char* label;
        std::function<ZipEntrySpec(int)> entry;
        int32_t result;
    };
    const Case cases[] = {
        {"every entry in its own deep chain, blocked by a file",
         [](int i) {
             char top[16];
             std::snprintf(top, sizeof top, "x/d%04d/", i);
             return ZipEntrySpec{top + Chain(4000 - 8 - 1) + "f", ""};
         },
         zip::PK_ERR},
        {"every folder of one deep chain as an entry",
         [](int i) { return ZipEntrySpec{Chain(3000 + size_t(i)), "", false, 040755}; }, zip::PK_OK},
    };
    constexpr long kBoundKb = 48 * 1024;  // Info-ZIP's unzip takes 7 MB here, the archive is 8 MB
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        fs::remove_all(dest);
        fs::create_directories(dest);
        ASSERT_TRUE(WriteBytes((dest / "x").string(), "in the way"));
        {
            std::vector<ZipEntrySpec> entries;
            for (int i = 0; i < 1000; ++i) entries.push_back(c.entry(i));
            ASSERT_TRUE(WriteBytes(zipPath, BuildZip(entries)));
        }
        u.ZipFile(zipPath);
        u.MessageLevel(2);
        const ChildRun run = RunInChild(rlim_t(1) << 30, [&] {
            try {
                u.Unzip();
                return int(u.LastResult());
            } catch (const UnzipError& e) {
                return 100 + e.number();
            }
        });
        EXPECT_EQ(run.status, c.result);
        EXPECT_GT(run.growthKb, 0);
        EXPECT_LT(run.growthKb, kBoundKb) << "grew by " << run.growthKb / 1024 << " MB";
        std::printf("[   info   ] %s: grew by %ld MB\n", c.label, run.growthKb / 1024);
    }
    EXPECT_TRUE(fs::is_directory(dest / Chain(3999)));
}

// A user's thread count meets a low descriptor limit: fewer workers, every entry written.
TEST_F(UnzipFixture, ThreadsNeverExhaustDescriptors) {
    std::vector<ZipEntrySpec> entries;
    std::set<std::string> expected;
    for (int i = 0; i < 3000; ++i) {
        const std::string folder = "d" + std::to_string(i % 40);
        entries.push_back({folder + "/f" + std::to_string(i) + ".txt", "entry " + std::to_string(i), i % 2 == 0});
        expected.insert(folder + "/");
        expected.insert(entries.back().name);
    }
    make(entries);
    u.MessageLevel(2);
    const ChildRun run = RunInChild(rlim_t(1) << 30, [&] {
        const rlimit few{64, 64};
        if (::setrlimit(RLIMIT_NOFILE, &few) != 0) return 125;
        zip::SetExtractionThreads(64);
        try {
            u.Unzip();
            return int(u.LastResult());
        } catch (const UnzipError& e) {
            return 100 + e.number();
        }
    });
    EXPECT_EQ(run.status, zip::PK_OK);
    const std::set<std::string> tree = Tree(dest);
    EXPECT_EQ(tree.size(), expected.size());
    EXPECT_TRUE(tree == expected);
    for (const ZipEntrySpec& e : entries) ASSERT_EQ(read(e.name), e.data) << e.name;
}

TEST(WorkerCountTable, CappedByTheDescriptorsLeft) {
    struct Case {
        unsigned wanted;
        uint64_t limit, open;
        unsigned workers;
    } cases[] = {
        {8, 1024, 5, 8},      // room for all
        {64, 64, 5, 6},       // 64 - 5 open - 32 reserved leaves 27: six workers of four
        {64, 64, 40, 1},      // nothing left: one, on the calling thread
        {20, 64, 60, 1},
        {3, 0, 1000, 3},      // no limit
        {0, 0, 0, 1},
        {300, 1056, 0, 256},  // exactly 1,024 left
    };
    for (const auto& c : cases)
        EXPECT_EQ(zip::WorkersWithinDescriptors(c.wanted, c.limit, c.open), c.workers)
            << c.wanted << " wanted, limit " << c.limit << ", " << c.open << " open";
}
