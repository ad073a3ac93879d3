// Hostile and damaged archives: nothing is written outside the destination,
// nothing damaged is left behind, and the call reports it.
#include "tests/unzip/unzip_fixture.h"

#include <sys/stat.h>
#include <unistd.h>

using namespace qv;
using namespace qv::test;

namespace {
// Long, repetitive body for the damaged and truncated cases; at 100,000 bytes it is far past the
// 100-byte size one row declares for it.
const std::string kBig(100000, 'z');
}

// Each traversal form is cleaned rather than refused: ".." parts are dropped, and a leading "/"
// and "./" are removed, so a/../../b.txt ends at a/b.txt. Unzip() returns true here, as these
// tests expect whenever LastResult() is nonzero.
TEST_F(UnzipFixture, TraversalNamesStayInside) {
    make({{"../evil.txt", "1"}, {"/abs.txt", "2"}, {"a/../../b.txt", "3"}, {"./c.txt", "4"}});
    EXPECT_TRUE(u.Unzip());  // warnings
    EXPECT_EQ(u.LastResult(), zip::PK_WARN);
    EXPECT_EQ(Tree(dest), (std::set<std::string>{"evil.txt", "abs.txt", "a/", "a/b.txt", "c.txt"}));
    EXPECT_TRUE(said("skipped \"../\" path component(s) in ../evil.txt"));
    EXPECT_TRUE(said("stripped the leading \"/\" from /abs.txt"));
    expectNothingOutside();
}

// Names that cannot be cleaned are skipped whole: an embedded NUL (kept by the length 12), a
// control byte, 256 bytes (one past the limit) and ".", which cleans to nothing.
TEST_F(UnzipFixture, RefusedNamesAreSkippedNotRewritten) {
    make({{std::string("nul\0name.txt", 12), "1"},
          {"ctl\x01.txt", "2"},
          {std::string(256, 'n'), "3"},
          {".", "4"},
          {"ok.txt", "5"}});
    EXPECT_TRUE(u.Unzip());
    EXPECT_EQ(Tree(dest), (std::set<std::string>{"ok.txt"}));
    EXPECT_TRUE(said("NUL byte"));
    EXPECT_TRUE(said("control character"));
    EXPECT_TRUE(said("longer than 255"));
    EXPECT_TRUE(said("empty name"));
}

TEST_F(UnzipFixture, SymlinkEntryThenFileThroughIt) {
    const fs::path outside = tmp.path() / "outside";
    fs::create_directories(outside);
    // 0120777 is the Unix symlink type with 0777 permissions, and the entry's data is the link
    // target. Since no link is made, link/evil.txt creates a real folder inside dest.
    make({{"link", outside.string(), false, 0120777}, {"link/evil.txt", "pwned"}});
    EXPECT_TRUE(u.Unzip());
    EXPECT_FALSE(fs::is_symlink(dest / "link"));
    EXPECT_TRUE(fs::is_empty(outside));
    EXPECT_EQ(read("link/evil.txt"), "pwned");  // a real folder now, inside
    EXPECT_TRUE(said("symbolic link not created"));
}

TEST_F(UnzipFixture, LinksPlantedInTheDestinationAreNotFollowed) {
    const fs::path outside = tmp.path() / "outside";
    fs::create_directories(outside);
    WriteBytes((outside / "victim.txt").string(), "original");
    fs::create_directories(dest);
    fs::create_directory_symlink(outside, dest / "planted");
    fs::create_symlink(outside / "victim.txt", dest / "victim.txt");
    make({{"planted/x.txt", "x"}, {"victim.txt", "overwritten?"}});
    // Without this, the existing victim.txt would be kept and skipped, as
    // FilesThatExistAreNamedWhenKept shows, and replacing the link would go untested.
    u.OverwriteExisting(true);
    EXPECT_TRUE(u.Unzip());
    EXPECT_EQ(u.LastResult(), zip::PK_ERR);
    EXPECT_TRUE(said("symbolic link; not followed"));
    EXPECT_FALSE(fs::exists(outside / "x.txt"));
    // The target still reads "original": the entry replaced the link itself instead of writing
    // through it.
    EXPECT_EQ(ReadBytes((outside / "victim.txt").string()), "original");
    // The link itself was replaced by the entry, as a plain file.
    EXPECT_FALSE(fs::is_symlink(dest / "victim.txt"));
    EXPECT_EQ(read("victim.txt"), "overwritten?");
}

// One row holds a trace label, the entries, the layout passed to make, the expected LastResult()
// and a text the messages must contain.
struct DamagedCase {
    const char* label;
    std::vector<ZipEntrySpec> entries;
    ZipLayout layout;
    int32_t result;
    const char* message;
};

TEST_F(UnzipFixture, DamagedArchivesLeaveNothingBehind) {
    // WithCrc and WithDeclaredSize each forge one field. The last row declares 5000 bytes for the
    // 4-byte "tiny", and its message must quote both numbers.
    const DamagedCase cases[] = {
        {"overlapping entries", {{"a.txt", kBig, true}, {"b.txt", "b"}, {"bomb.txt", "c"}}, {0}, zip::PK_BADERR,
         "overlapped components"},
        {"bad CRC, deflated", {WithCrc({"crc.txt", kBig, true}, 0x12345678)}, {},
         zip::PK_ERR, "CRC"},
        {"bad CRC, stored", {WithCrc({"crc.txt", "stored text"}, 0x1)}, {},
         zip::PK_ERR, "CRC"},
        {"more data than declared",
         {WithDeclaredSize({"long.txt", kBig, true}, 100)}, {}, zip::PK_ERR,
         "size mismatch"},
        {"less data than declared",
         {WithDeclaredSize({"short.txt", "tiny", true}, 5000)}, {}, zip::PK_ERR,
         "size mismatch: declared 5000 bytes, data holds 4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Each row starts from an empty dest and an empty message list, so nothing carries over
        // from the row before.
        fs::remove_all(dest);
        messages.clear();
        make(c.entries, c.layout);
        EXPECT_TRUE(u.Unzip());
        EXPECT_EQ(u.LastResult(), c.result);
        // The streamed name is evaluated only when the check fails, which means the set is
        // non-empty, so begin() is never dereferenced on an empty set.
        EXPECT_TRUE(Tree(dest).empty()) << *Tree(dest).begin();  // no partial or temporary files
        EXPECT_TRUE(said(c.message));
        u.TestZip(true);  // testing finds the same fault and writes nothing
        EXPECT_TRUE(u.Unzip());
        u.TestZip(false);
        EXPECT_TRUE(Tree(dest).empty());
    }
}

TEST_F(UnzipFixture, TruncatedEmptyAndForeignFiles) {
    const std::string good = BuildZip({{"a.txt", kBig, true}, {"b.txt", "bee"}});
    // The first cut ends inside the entries' data; the second drops the 22-byte end record and 8
    // bytes of the central directory.
    const std::pair<const char*, std::string> cases[] = {
        {"truncated in the middle", good.substr(0, good.size() / 2)},
        {"truncated central directory", good.substr(0, good.size() - 30)},
        {"empty", ""},
        {"not a zip", "just some text that is not an archive at all"},
    };
    for (const auto& [label, bytes] : cases) {
        SCOPED_TRACE(label);
        messages.clear();
        ASSERT_TRUE(WriteBytes(zipPath, bytes));
        u.ZipFile(zipPath);
        u.Directory();
        EXPECT_EQ(u.FileCount(), 0);
        EXPECT_TRUE(u.Unzip());
        EXPECT_NE(u.LastResult(), 0);
        EXPECT_FALSE(messages.empty());
        EXPECT_TRUE(Tree(dest).empty());
    }
    u.ZipFile((tmp.path() / "missing.zip").string());
    EXPECT_TRUE(u.Unzip());
    EXPECT_EQ(u.LastResult(), zip::PK_NOZIP);
}

TEST_F(UnzipFixture, PermissionsAndTimes) {
    make({{"run.sh", "#!/bin/sh\n", false, 0100755},
          {"setuid", "x", false, 0104755},
          {"plain.txt", "x", false, 0},  // no Unix bits
          {"private/", "", false, 040700},
          {"private/data", "x", false, 0100600},
          {"empty.bin", "", false},
          {"withdata/", "a folder entry carrying data", false, 040755}});
    EXPECT_FALSE(u.Unzip());
    EXPECT_TRUE(fs::is_directory(dest / "withdata"));  // the folder, and the data ignored
    EXPECT_TRUE(fs::is_empty(dest / "withdata"));
    // umask can only be read by setting it, so it is restored at once. The expected modes are the
    // archive's bits less this mask.
    const mode_t mask = [] {
        const mode_t m = ::umask(0);
        ::umask(m);
        return m;
    }();
    auto mode = [&](const std::string& rel) {
        struct stat st {};
        EXPECT_EQ(::stat((dest / rel).c_str(), &st), 0) << rel;
        // 07777 keeps the setuid, setgid and sticky bits beside the permissions, so a leaked
        // setuid bit would fail the checks; the type bits are dropped.
        return st.st_mode & 07777;
    };
    EXPECT_EQ(mode("run.sh"), 0755u & ~mask);
    EXPECT_EQ(mode("setuid"), 0755u & ~mask);  // never setuid
    EXPECT_EQ(mode("plain.txt"), 0644u & ~mask);
    EXPECT_EQ(mode("private"), 0700u & ~mask);
    EXPECT_EQ(mode("private/data"), 0600u & ~mask);
    EXPECT_EQ(fs::file_size(dest / "empty.bin"), 0u);
    // tm_year counts from 1900 and tm_mon from 0. tm_isdst = -1 lets mktime settle daylight
    // saving, so the entry time is read as local time.
    std::tm tm{};
    tm.tm_year = 121;
    tm.tm_mon = 2;
    tm.tm_mday = 7;
    tm.tm_hour = 14;
    tm.tm_min = 35;
    tm.tm_isdst = -1;
    struct stat st {};
    ASSERT_EQ(::stat((dest / "run.sh").c_str(), &st), 0);
    EXPECT_EQ(st.st_mtime, std::mktime(&tm));
    // The folder time holds only if it is set after private/data was created, because creating a
    // file changes its folder's time.
    ASSERT_EQ(::stat((dest / "private").c_str(), &st), 0);
    EXPECT_EQ(st.st_mtime, std::mktime(&tm));
}

TEST_F(UnzipFixture, UnicodeAndCp437Names) {
    const std::string unicode = "B\xc3\xbc" "cher/\xe2\x80\x9cTitel\xe2\x80\x9d \xf0\x9f\x93\x9a.txt";  // Bücher/“Titel” 📚.txt
    // The first name is marked as UTF-8 (bit 11); CP437 0x81 is ü.
    std::string bytes = BuildZip({WithFlags({unicode, "u"}, 0x800), {"\x81" "ber.txt", "c"}});
    ASSERT_TRUE(WriteBytes(zipPath, bytes));
    u.ZipFile(zipPath);
    u.Directory();
    ASSERT_EQ(u.FileCount(), 2);
    EXPECT_EQ(u.FileDirectory(1), "B\xc3\xbc" "cher");
    EXPECT_EQ(u.Filename(2), "\xc3\xbc" "ber.txt");
    EXPECT_FALSE(u.Unzip());
    EXPECT_EQ(read(unicode), "u");
    EXPECT_EQ(read("\xc3\xbc" "ber.txt"), "c");
}

TEST_F(UnzipFixture, ParallelAndSerialExtractionAgree) {
    std::vector<ZipEntrySpec> entries;
    for (int i = 0; i < 60; ++i) {
        // Sixty distinct bodies, each 1000 + i*997 bytes of one letter followed by the index
        // (19,943 letters then "19" for i = 19). Every third entry is stored and the rest are
        // deflated.
        const std::string data = std::string(size_t(1000 + i * 997), char('a' + i % 26)) + std::to_string(i);
        entries.push_back({"d" + std::to_string(i % 7) + "/f" + std::to_string(i) + ".txt", data, i % 3 != 0});
    }
    make(entries);
    for (unsigned threads : {1u, 4u}) {
        SCOPED_TRACE(threads);
        fs::remove_all(dest);
        zip::SetExtractionThreads(threads);
        EXPECT_FALSE(u.Unzip());
        for (int i = 0; i < 60; ++i) EXPECT_EQ(read(entries[size_t(i)].name), entries[size_t(i)].data);
        // Flattened, later entries meet the files of earlier ones: the first one stays.
        fs::remove_all(dest);
        u.UseFolderNames(false);
        EXPECT_FALSE(u.Unzip());
        u.UseFolderNames(true);
        EXPECT_EQ(read("f0.txt"), entries[0].data);
    }
    // Zero restores one worker per core, as qunzip's usage puts it, so later tests do not inherit
    // four.
    zip::SetExtractionThreads(0);
}
