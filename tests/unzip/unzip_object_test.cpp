// The unzip object: listing values, selection, option storage, events and the
// binding's callbacks.
#include "tests/unzip/unzip_fixture.h"
#include "unzip/munzip.h"

#include <cmath>
#include <zip.h>

using namespace qv;
using namespace qv::test;

namespace {
const std::string kText(5000, 'a');  // compresses well
}

// The folder entry "a/" is only in the archive to be dropped from the listing; "a/b/c.txt" is
// deflated and takes the builder's default date, which the checks below expect as 2021-03-07
// 14:35.
TEST_F(UnzipFixture, ListingValues) {
    make({{"a/", "", false, 040755},
          {"a/b/c.txt", kText, true},
          {"top.bin", "0123456789", false, 0100644, 0, 1999, 12, 31, 23, 59}});
    u.Directory();
    ASSERT_EQ(u.FileCount(), 2);  // the folder entry is dropped
    EXPECT_EQ(u.Filename(1), "c.txt");
    EXPECT_EQ(u.FileDirectory(1), "a/b");
    EXPECT_EQ(u.FileDate(1), mUnzip::OleDate(2021, 3, 7, 14, 35));
    // The time is a fraction of a day: 14:35 is 875 minutes, and 875 / 1440 is about 0.6076, added
    // to the whole day number.
    EXPECT_NEAR(u.FileDate(1), 44262.0 + (14 * 60 + 35) / 1440.0, 1e-9);  // 2021-03-07 is OLE day 44262
    EXPECT_EQ(u.FileCompressionMethod(1), "Defl:N");
    EXPECT_EQ(u.FileCRC(1), Crc32(kText));
    EXPECT_FALSE(u.FileEncrypted(1));
    EXPECT_TRUE(u.FileSelected(1));
    // The ratio comes from the unpacked size (5000) and the packed size that FileSize reports, so
    // this holds only while FileSize gives the packed size.
    EXPECT_EQ(u.FileCompressionRatio(1), zip::CompressionFactor(kText.size(), uint64_t(u.FileSize(1))));
    EXPECT_GT(u.FileCompressionRatio(1), 95);
    EXPECT_LT(u.FileSize(1), 100);  // the packed size the listing reports
    EXPECT_EQ(u.Filename(2), "top.bin");
    EXPECT_EQ(u.FileDirectory(2), "");
    EXPECT_EQ(u.FileCompressionMethod(2), "Stored");
    EXPECT_EQ(u.FileSize(2), 10);
    // A stored entry packs to its own size, and equal sizes give a factor of 0.
    EXPECT_EQ(u.FileCompressionRatio(2), 0);
    EXPECT_EQ(u.FileDate(2), mUnzip::OleDate(1999, 12, 31, 23, 59));
    u.Directory();  // appends again
    EXPECT_EQ(u.FileCount(), 4);
    // ZipFile clears the listing, so entry numbers from an earlier Directory call never point into
    // a new archive.
    u.ZipFile(zipPath);  // even the same path empties the listing
    EXPECT_EQ(u.FileCount(), 0);
    EXPECT_FALSE(fs::exists(dest));  // listing writes nothing
}

TEST(UnzipHelpers, CompressionFactorAndMethodNames) {
    // The factor is the percentage saved. Zero sizes give 0 rather than a division, and 1120
    // packed over 1000 gives (1000 - 1120) / 1000 = -12%.
    EXPECT_EQ(zip::CompressionFactor(0, 0), 0);
    EXPECT_EQ(zip::CompressionFactor(1000, 500), 50);
    EXPECT_EQ(zip::CompressionFactor(1000, 1000), 0);
    EXPECT_EQ(zip::CompressionFactor(1000, 1120), -12);  // stored data can grow
    EXPECT_EQ(zip::CompressionFactor(10000000, 2500000), 75);
    EXPECT_EQ(zip::MethodName(0, 0), "Stored");
    // The second argument picks the deflate letter: 0 gives N, 2 gives X, 4 gives F and 6 gives S.
    EXPECT_EQ(zip::MethodName(8, 0), "Defl:N");
    EXPECT_EQ(zip::MethodName(8, 2), "Defl:X");
    EXPECT_EQ(zip::MethodName(8, 4), "Defl:F");
    EXPECT_EQ(zip::MethodName(8, 6), "Defl:S");
    EXPECT_EQ(zip::MethodName(12, 0), "BZip2");
    // An unknown method number is printed with three zero-padded digits.
    EXPECT_EQ(zip::MethodName(77, 0), "Unk:077");
}

TEST(UnzipHelpers, SlashesAndSplitNames) {
    struct Case {
        const char* in;
        const char* folder;
        const char* name;
        size_t position;
    } cases[] = {
        {"a/b/c.txt", "a/b", "c.txt", 5},
        {"c.txt", "", "c.txt", 1},
        {"/abs.txt", "", "abs.txt", 2},  // a leading "/" is not a folder; the scan ends
        {"a/", "a", "", 3},
        {"x/y.dll", "x", "y.dll", 3},
    };
    for (const auto& c : cases) {
        std::string s = c.in;
        // The expected position is 1-based and points at the first character after the last slash.
        // So "a/b/c.txt" gives 5, and a name with no slash gives 1.
        EXPECT_EQ(mUnzip::SlashesToBackslashes(s), c.position) << c.in;
        std::string name = c.in, folder;
        mUnzip::SplitArchiveName(name, folder);
        EXPECT_EQ(folder, c.folder) << c.in;
        EXPECT_EQ(name, c.name) << c.in;
    }
    // The NUL at index 3 ends the name, so "c/d" after it is ignored and "a/b" splits into folder
    // "a" and name "b".
    std::string withNul("a/b\0c/d", 7), folder;
    mUnzip::SplitArchiveName(withNul, folder);
    EXPECT_EQ(folder, "a");
    EXPECT_EQ(withNul, "b");
}

// deselect holds 1-based listing numbers. expected is the tree under dest, and result is the
// LastResult the call should leave.
struct SelectionCase {
    const char* label;
    bool list;
    std::vector<int> deselect;
    std::set<std::string> expected;
    int32_t result;
};

TEST_F(UnzipFixture, SelectionDecidesWhatIsExtracted) {
    const SelectionCase cases[] = {
        {"no listing: every entry", false, {}, {"1.txt", "d/", "d/2.txt", "3.txt"}, zip::PK_OK},
        {"all selected: every entry", true, {}, {"1.txt", "d/", "d/2.txt", "3.txt"}, zip::PK_OK},
        {"none selected: nothing", true, {1, 2, 3}, {}, zip::PK_FIND},
        {"one deselected: the other two", true, {2}, {"1.txt", "3.txt"}, zip::PK_OK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case starts from an empty destination. Rebuilding the archive calls ZipFile, which
        // clears the listing and the earlier case's deselections.
        fs::remove_all(dest);
        make({{"1.txt", "one"}, {"d/2.txt", "two", true}, {"3.txt", "three"}});
        if (c.list) u.Directory();
        for (int i : c.deselect) u.FileSelected(i, false);
        // Unzip returns true exactly when the result is not PK_OK.
        EXPECT_EQ(u.Unzip(), c.result != zip::PK_OK);
        EXPECT_EQ(u.LastResult(), c.result);
        EXPECT_EQ(Tree(dest), c.expected);
    }
}

// Names as a user gives them: missing ones are named and extract nothing,
// names of any length match, and there is no bound on how many.
TEST_F(UnzipFixture, SelectionByName) {
    // The path is 2 + 250 + 1 + 250 + 9 = 512 bytes, with two folder parts of 250 bytes each.
    const std::string longFolder = "l/" + std::string(250, 'm') + "/";
    const std::string longName = longFolder + std::string(250, 'n') + "/long.txt";
    const std::vector<ZipEntrySpec> entries = {{"a.txt", "a"}, {"d/b.txt", "b"}, {longName, "long"}};
    struct Case {
        const char* label;
        std::vector<std::string> names;
        // The long case expects the slice of longName without "long.txt" (8 bytes), which is the
        // inner folder with its slash.
        std::set<std::string> expected;
        int32_t result;
        std::vector<std::string> missing;
    } cases[] = {
        {"one present", {"d/b.txt"}, {"d/", "d/b.txt"}, zip::PK_OK, {}},
        {"one missing: nothing", {"no-such.txt"}, {}, zip::PK_FIND, {"no-such.txt"}},
        {"present and missing", {"a.txt", "b.txt", "d/"}, {"a.txt"}, zip::PK_FIND, {"b.txt", "d/"}},
        {"a name longer than 256 bytes", {longName},
         {"l/", longFolder, longName.substr(0, longName.size() - 8), longName}, zip::PK_OK, {}},
        {"no names: nothing", {}, {}, zip::PK_FIND, {}},
    };
    make(entries);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        fs::remove_all(dest);
        messages.clear();
        EXPECT_EQ(u.unzipNamed(c.names), c.result != zip::PK_OK);
        EXPECT_EQ(u.LastResult(), c.result);
        EXPECT_EQ(Tree(dest), c.expected);
        size_t cautions = 0;
        // Only messages that begin with the caution text are counted, so each missing name must be
        // reported exactly once.
        for (const std::string& m : messages) cautions += m.rfind("caution: filename not matched:  ", 0) == 0;
        EXPECT_EQ(cautions, c.missing.size());
        for (const std::string& name : c.missing) EXPECT_TRUE(said("caution: filename not matched:  " + name)) << name;
    }
    // The listing holds the long name whole, so selecting it there works too.
    fs::remove_all(dest);
    u.Directory();
    ASSERT_EQ(u.FileCount(), 3);
    // ArchivePath joins the listed folder and name back into the full 512-byte path.
    EXPECT_EQ(cUnzip::ArchivePath(u.FileDirectory(3), u.Filename(3)), longName);
    u.FileSelected(1, false);
    u.FileSelected(2, false);
    EXPECT_FALSE(u.Unzip());
    EXPECT_EQ(read(longName), "long");
    EXPECT_FALSE(fs::exists(dest / "a.txt"));
}

TEST_F(UnzipFixture, TwoThousandSelectedEntries) {
    std::vector<ZipEntrySpec> entries;
    std::vector<std::string> names;
    // This makes 2,001 entries, f0 to f2000. f0 is left out of the names so that the count given
    // is exactly 2,000.
    for (int i = 0; i < 2001; ++i) {
        entries.push_back({"f" + std::to_string(i) + ".txt", std::to_string(i)});
        if (i > 0) names.push_back(entries.back().name);
    }
    make(entries);
    u.MessageLevel(1);
    EXPECT_FALSE(u.unzipNamed(names));  // 2,000 names given
    EXPECT_EQ(Tree(dest).size(), 2000u);
    EXPECT_FALSE(fs::exists(dest / "f0.txt"));
    fs::remove_all(dest);
    u.Directory();
    // Listing numbers follow archive order, so number 2001 is f2000.txt.
    u.FileSelected(2001, false);  // 2,000 of 2,001 selected in the listing
    EXPECT_FALSE(u.Unzip());
    const std::set<std::string> tree = Tree(dest);
    EXPECT_EQ(tree.size(), 2000u);
    EXPECT_EQ(tree.count("f2000.txt"), 0u);
    EXPECT_EQ(read("f1999.txt"), "1999");
}

TEST_F(UnzipFixture, ObjectStateAndErrors) {
    // Booleans store 1/0; the message level is kept as given.
    u.ExtractOnlyNewer(true);
    u.SpaceToUnderScore(true);
    u.ConvertCRToCRLF(true);
    u.MessageLevel(7);
    EXPECT_EQ(u.options().ExtractOnlyNewer, 1);
    EXPECT_EQ(u.options().SpaceToUnderscore, 1);
    // naflag is the field that ConvertCRToCRLF sets.
    EXPECT_EQ(u.options().naflag, 1);
    EXPECT_EQ(u.MessageLevel(), 7);
    EXPECT_TRUE(u.ExtractOnlyNewer());
    u.ExtractOnlyNewer(false);
    EXPECT_EQ(u.options().ExtractOnlyNewer, 0);

    // Nothing has been listed yet, so 1 is out of range along with 0 and -1. Each is expected to
    // raise error 9.
    for (int32_t bad : {0, 1, -1}) {
        try {
            u.Filename(bad);
            ADD_FAILURE() << "index " << bad << " accepted";
        } catch (const UnzipError& e) {
            EXPECT_EQ(e.number(), 9);
        }
    }
    // The packed size is derived from the size and the ratio: 1001 at 50% is 500.5, reported as
    // 500.
    u.AddListingEntry("x.txt", "", 0, 1001, 0, false, 50, "Defl:N");
    EXPECT_EQ(u.FilePackedSize(1), 500);
    // 100,000,000 at 99% is expected to raise error 6 rather than return a value.
    u.AddListingEntry("big", "", 0, 100000000, 0, false, 99, "Defl:N");
    try {
        u.FilePackedSize(2);
        ADD_FAILURE() << "overflow not raised";
    } catch (const UnzipError& e) {
        EXPECT_EQ(e.number(), 6);
    }
    // An empty file name marks a folder entry, so the count stays at 2.
    u.AddListingEntry("", "dir", 0, 0, 0, false, 0, "Stored");  // folder entries are dropped
    EXPECT_EQ(u.FileCount(), 2);

    cUnzip empty;  // no archive named: nothing happens
    EXPECT_FALSE(empty.Unzip());

    int32_t major = -1, minor = -1, rev = -1;
    double date = 0;
    std::string extra;
    u.GetVersion(major, minor, rev, date, extra);
    // The version numbers must match the linked libzip's version string, and the extra text is
    // "libzip" padded to ten characters.
    EXPECT_EQ(std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(rev), std::string(zip_libzip_version()));
    EXPECT_EQ(extra, "libzip    ");
}

TEST_F(UnzipFixture, AnyNumberOfIncludeNamesAndTheFailurePath) {
    make({{"1.txt", "one"}});
    zip::DCL dcl;
    dcl.lpszZipFN = zipPath;
    dcl.lpszExtractDir = dest.string();
    dcl.ndflag = 1;
    dcl.fQuiet = 1;
    // 1,999 of the names match nothing, so the result is PK_FIND. The one name that does match is
    // still extracted.
    std::vector<std::string> names(2000, "nothing.txt");
    names[0] = "1.txt";
    EXPECT_EQ(mUnzip::RunUnzipLibrary(u, dcl, 2000, names, 0, {}), zip::PK_FIND);
    EXPECT_EQ(read("1.txt"), "one");
    // After a call that runs, the binding keeps pointing at u.
    EXPECT_EQ(mUnzip::CurrentUnzip(), &u);
    try {
        // A count larger than the name list raises error 9, sourced from the program's short name
        // plus ".VBUnzip". It also clears the binding's current object.
        mUnzip::RunUnzipLibrary(u, dcl, 2001, names, 0, {});  // a count past the names given
        ADD_FAILURE() << "a count of 2001 over 2000 names accepted";
    } catch (const UnzipError& e) {
        EXPECT_EQ(e.number(), 9);
        EXPECT_EQ(e.source(), std::string(program_invocation_short_name) + ".VBUnzip");
        EXPECT_EQ(mUnzip::CurrentUnzip(), nullptr);
    }
}

TEST_F(UnzipFixture, CaseInsensitiveIncludeNames) {
    make({{"Dir/File.TXT", "x"}, {"other.txt", "y"}});
    zip::DCL dcl;
    dcl.lpszZipFN = zipPath;
    dcl.lpszExtractDir = dest.string();
    dcl.ndflag = 1;
    // Without C_flag, include names are compared case-sensitively, so the lower-case name finds
    // nothing. Setting C_flag makes the same name match.
    EXPECT_EQ(mUnzip::RunUnzipLibrary(u, dcl, 1, {"dir/file.txt"}, 0, {}), zip::PK_FIND);
    EXPECT_FALSE(fs::exists(dest / "Dir/File.TXT"));
    dcl.C_flag = 1;
    EXPECT_EQ(mUnzip::RunUnzipLibrary(u, dcl, 1, {"dir/file.txt"}, 0, {}), zip::PK_OK);
    EXPECT_EQ(Tree(dest), (std::set<std::string>{"Dir/", "Dir/File.TXT"}));
}

TEST_F(UnzipFixture, PrintPassesMessagesOfAnyLength) {
    make({{"1.txt", "one"}});
    u.Directory();  // the binding now dispatches to u
    messages.clear();
    const std::string longText(100000, 'm');
    const size_t sizes[] = {1, 2, 1023, 1024, 100000};
    for (size_t n : sizes) mUnzip::OnPrint(longText.data(), n);
    ASSERT_EQ(messages.size(), 4u);  // a lone byte is dropped
    // Messages are compared against sizes shifted by one, because the 1-byte message is the one
    // dropped. Every longer one, up to 100,000 bytes, arrives whole.
    for (size_t i = 0; i < messages.size(); ++i) EXPECT_EQ(messages[i].size(), sizes[i + 1]);
    // A message that looks like a path keeps its forward slashes.
    mUnzip::OnPrint("x/y.dll", 7);
    EXPECT_EQ(messages.back(), "x/y.dll");
}

TEST_F(UnzipFixture, ProgressMessagesAndLevels) {
    make({{"d/", "", false, 040755}, {"d/a.txt", kText, true}, {"b.txt", "stored"}});
    EXPECT_FALSE(u.Unzip());
    // The verb depends on the entry: "creating" for a folder, "inflating" for a deflated file and
    // "extracting" for a stored one, each right-aligned as shown.
    EXPECT_EQ(messages, (std::vector<std::string>{"Archive:  " + zipPath, "   creating: d/", "  inflating: d/a.txt",
                                                  " extracting: b.txt"}));
    messages.clear();
    fs::remove_all(dest);
    // Level 2 silences Progress but still extracts everything.
    u.MessageLevel(2);
    EXPECT_FALSE(u.Unzip());
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(read("d/a.txt"), kText);
}

TEST_F(UnzipFixture, ServiceStopEndsTheCall) {
    make({{"1.txt", "one"}, {"2.txt", "two"}, {"3.txt", "three"}});
    std::vector<std::string> offered;
    // Cancel is offered each name before it is extracted. Cancelling on 2.txt stops the whole
    // call, so 2.txt is not written and 3.txt is never offered.
    u.Cancel = [&](const std::string& name, bool& cancel) {
        offered.push_back(name);
        cancel = name == "2.txt";
    };
    EXPECT_TRUE(u.Unzip());
    EXPECT_EQ(u.LastResult(), zip::IZ_CTRLC);
    EXPECT_EQ(offered, (std::vector<std::string>{"1.txt", "2.txt"}));
    EXPECT_EQ(Tree(dest), (std::set<std::string>{"1.txt"}));
}

// Each message comes again with its level, whatever the quiet level shows:
// information when nothing was lost (even when the wording says "error" or
// "warning"), a warning when an entry was left out, an error when one was not written.
TEST_F(UnzipFixture, EveryMessageComesWithItsLevel) {
    // Each entry draws one kind of message. errors.txt has "error" only in its name, the leading
    // "/" is stripped, the link is skipped, and in-the-way.txt is blocked by the folder made
    // below. crc.txt is expected to fail its CRC check.
    make({{"errors.txt", "e"},
          {"/abs.txt", "a"},
          {"link", "errors.txt", false, 0120777},
          {"in-the-way.txt", "w"},
          {"crc.txt", kText, true, 0100644, 0, 2021, 3, 7, 14, 35, 0, 0, 0x12345678u}});
    fs::create_directories(dest / "in-the-way.txt");
    std::vector<std::pair<zip::Level, std::string>> levels;
    u.Message = [&](zip::Level level, const std::string& text) { levels.emplace_back(level, text); };
    // levelOf returns the level of the first message holding part, or -1 with a test failure when
    // none does.
    const auto levelOf = [&](const std::string& part) {
        for (const auto& [level, text] : levels)
            if (text.find(part) != std::string::npos) return int(level);
        ADD_FAILURE() << "no message holds " << part;
        return -1;
    };
    for (int32_t quiet : {0, 2}) {
        SCOPED_TRACE(quiet);
        levels.clear();
        messages.clear();
        u.MessageLevel(quiet);
        EXPECT_TRUE(u.Unzip());
        EXPECT_EQ(u.LastResult(), zip::PK_ERR);
        // crc.txt reports inflating as information before its CRC error is reported as an error.
        EXPECT_EQ(levelOf("inflating: crc.txt"), int(zip::Level::Information));
        EXPECT_EQ(levelOf("extracting: errors.txt"), int(zip::Level::Information));
        EXPECT_EQ(levelOf("stripped the leading \"/\" from /abs.txt"), int(zip::Level::Information));
        EXPECT_EQ(levelOf("skipping: link"), int(zip::Level::Warning));
        EXPECT_EQ(levelOf("in-the-way.txt: a folder of that name exists"), int(zip::Level::Error));
        EXPECT_EQ(levelOf("crc.txt: CRC error"), int(zip::Level::Error));
        EXPECT_EQ(messages.size(), quiet == 0 ? levels.size() : 0u);  // print is filtered, levels are not
        EXPECT_EQ(read("errors.txt"), "e");
        EXPECT_EQ(read("abs.txt"), "a");  // a cleaned-up name: written whole
        fs::remove(dest / "errors.txt");  // so that the next run writes them again
        fs::remove(dest / "abs.txt");
    }
}
