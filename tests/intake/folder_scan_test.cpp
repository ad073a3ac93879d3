/*
 * Exercises the folder walk and its helpers: GetSubDirectories2016 extending a folder list breadth
 * first, FilesOfTree turning a tree into rows for a pattern, ListFolderFiles and Wildcard matching
 * names, the natural sort, the attribute and existence checks, and the messages naming left-out
 * paths. Most tests build real trees in a temporary folder and go through RealFolderSystem; others
 * inject listing failures through ScriptedFolderSystem, and one runs the walk in a child as uid
 * 65534 so real permission bits apply even when the tests run as root. Listings kept from a walk
 * are checked against fresh ones.
 */
#include "common/failure.h"
#include "tests/intake/intake_fixture.h"

#include "tests/support/system_faults.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include <tuple>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace qv;
using namespace qv::test;

namespace {

class FolderScan : public ::testing::Test {
protected:
    QString root() const { return dir.path(); }
    QString at(const QString& rel) const { return root() + "/" + rel; }
    QTemporaryDir dir;
    RecordingReporter reporter;
    ScriptedFolderSystem fs;
};

// Sorts case-sensitively, so expected lists are written in that order; used where the walk's own
// order is not under test.
QStringList Sorted(QStringList l) {
    l.sort();
    return l;
}

// The native encoding of a path, the form in which left-out paths are stored.
QByteArray Native(const QString& p) { return QFile::encodeName(p); }

// What body returns, computed as uid 65534 in a child (root reads every
// folder); "child ended with N" when it did not finish.
QString AsNobody(const std::function<QString()>& body) {
    // Runs body in a child as uid 65534 and returns its text through a pipe; a child that cannot
    // write all its output exits 124, and any nonzero status becomes "child ended with N" in place
    // of the text.
    int fds[2];
    if (::pipe(fds) != 0) return QStringLiteral("no pipe");
    const int status = RunAsNobody([&] {
        ::close(fds[0]);
        const QByteArray out = body().toUtf8();
        return ::write(fds[1], out.constData(), size_t(out.size())) == out.size() ? 0 : 124;
    });
    ::close(fds[1]);
    // The parent's write end is closed before reading, so the loop sees end of file once the
    // child's copy is gone instead of waiting forever.
    QByteArray got;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) got.append(buffer, n);
    ::close(fds[0]);
    return status == 0 ? QString::fromUtf8(got) : QStringLiteral("child ended with %1").arg(status);
}

}  // namespace

TEST_F(FolderScan, BreadthFirstByDepth) {
    // Entries ending in "/" make empty folders; A/file.txt must not become a folder entry.
    MakeTree(root(), {"A/A1/", "B/", "A/file.txt"});
    FolderList list{at("")};
    // The seed stays first, level one follows in either order, and A/A1/ comes last, giving 4
    // entries.
    GetSubDirectories2016(list, true, reporter);
    ASSERT_EQ(list.size(), 4);
    EXPECT_EQ(list[0], at(""));
    EXPECT_EQ(Sorted(list.mid(1, 2)), QStringList({at("A/"), at("B/")}));
    EXPECT_EQ(list[3], at("A/A1/"));
    EXPECT_TRUE(reporter.reports.empty());

    FolderList oneLevel{at("")};
    // With recursion off only the seed's direct subfolders are appended.
    GetSubDirectories2016(oneLevel, false, reporter);
    EXPECT_EQ(Sorted(oneLevel), Sorted({at(""), at("A/"), at("B/")}));
}

// Hidden folders and names with control characters or "?" are entered; only
// names that are not valid UTF-8 are kept out, to be named.
TEST_F(FolderScan, HiddenFoldersAreEnteredUndecodableNamesAreNot) {
    MakeTree(root(), {".hidden/inner/", "ok/"});
    // Raw byte names are made with mkdir directly, since MakeTree takes text.
    for (const QByteArray& name : {QByteArray("ctl\x01"), QByteArray("del\x7f"), QByteArray("q?mark"),
                                   QByteArray("c1\xc2\x85"), QByteArray("notutf8\xff")})
        ASSERT_EQ(::mkdir((QFile::encodeName(root()) + "/" + name).constData(), 0755), 0);
    FolderList list{at("")};
    LeftOut left;
    GetSubDirectories2016(list, true, reporter, RealFolderSystem(), &left);
    EXPECT_EQ(Sorted(list), Sorted({at(""), at(".hidden/"), at("ok/"), at(".hidden/inner/"), at("ctl\x01/"),
                                    at("del\x7f/"), at("q?mark/"), at("c1\xc2\x85/")}));
    // Of the five raw names only notutf8 is left out, and its native path keeps the trailing
    // separator.
    EXPECT_EQ(left.undecodable, std::vector<QByteArray>{QFile::encodeName(root()) + "/notutf8\xff/"});
    EXPECT_TRUE(left.unreadable.empty());
}

// Folder names are names, never patterns: each book is found once, near the
// top (folders listed by whole path) and deep down (by name from their parent).
// "Whyx", "aZZb" and "x" are what the patterns would have matched instead.
TEST_F(FolderScan, FoldersWithAnyValidNameAreScanned) {
    const QStringList names = {"Why?", "a*b", "[x]", "tab\there", "Who Moved My Cheese?", "back\\slash", "ctl\x01",
                               "c1\xc2\x85", QString(QChar(0xfffd)) + "mark", "Whyx", "aZZb", "x"};
    // Thirty more levels push the second base deep enough that its folders are answered by name
    // from their parent.
    QString deep = root() + "/deep";
    for (int i = 0; i < 30; ++i) deep += "/d";
    for (const QString& base : {root(), deep}) {
        // Books in folders whose names look like patterns, and a book named "?.lit", must each
        // come back exactly once.
        QStringList books = {"Why?/[x]/inner.lit", "a*b/?.lit"};
        for (const QString& name : names) books << name + "/book.lit";
        MakeTree(base, books);
        RecordingReporter rep;
        Guard g(rep, "test");
        LeftOut left;
        const QStringList rows = FilesOfTree(g, kAddFolderTreeSteps, base, "*.lit", rep, RealFolderSystem(), left);
        QStringList expected;
        for (const QString& book : books) expected << base + "/" + book;
        // The base length is printed to tell which of the two runs failed.
        EXPECT_EQ(Sorted(rows), Sorted(expected)) << base.size();
        EXPECT_TRUE(left.undecodable.empty());
        EXPECT_TRUE(left.unreadable.empty());
        EXPECT_TRUE(rep.reports.empty());
    }
}

TEST_F(FolderScan, LinkLoopsEndAtOnce) {
    MakeTree(root(), {"A/B/", "C/"});
    // An absolute link back to root makes a loop; a relative link to C makes C reachable twice.
    ASSERT_EQ(::symlink(QFile::encodeName(root()).constData(), QFile::encodeName(at("A/B/up")).constData()), 0);
    ASSERT_EQ(::symlink("../C", QFile::encodeName(at("A/toC")).constData()), 0);
    FolderList list{at("")};
    GetSubDirectories2016(list, true, reporter);
    // C is listed once (under its own name or the link's, whichever came first); the loop adds nothing.
    EXPECT_EQ(list.size(), 4) << list.join(" ").toStdString();
    EXPECT_FALSE(list.contains(at("A/B/up/")));
}

TEST_F(FolderScan, FoldersThatCannotBeListedAreRemoved) {
    MakeTree(root(), {"one/a/", "two/b/", "three/c/", "three/d/"});
    fs.failures[at("one/")] = err::PermissionDenied;
    fs.failures[at("three/c/")] = err::PathNotFound;
    fs.failures[at("two/")] = -1;  // any other failure: the folder keeps its place
    FolderList list{at("one/"), at("two/"), at("three/")};
    LeftOut left;
    GetSubDirectories2016(list, true, reporter, fs, &left);
    // Worked: one/ (denied) and three/c/ (not found) are removed, two/ stays but its b/ is not
    // added, and three/ gains only d/.
    EXPECT_EQ(Sorted(list), Sorted({at("two/"), at("three/"), at("three/d/")}));
    EXPECT_TRUE(reporter.reports.empty());  // handled per folder, never reported
    // Only the folder closed to us is named; a vanished one needs no word.
    EXPECT_EQ(left.unreadable, std::vector<QByteArray>{Native(at("one/"))});
}

TEST_F(FolderScan, RealPermissionDenied) {
    if (::geteuid() == 0) GTEST_SKIP() << "root can list any folder; the listing failure is covered through the seam";
    MakeTree(root(), {"locked/inner/", "open/"});
    ::chmod(QFile::encodeName(at("locked")).constData(), 0);
    FolderList list{at("")};
    GetSubDirectories2016(list, true, reporter);
    ::chmod(QFile::encodeName(at("locked")).constData(), 0755);
    // Permissions are restored before checking, so the temporary folder can still be removed if an
    // expectation fails.
    EXPECT_EQ(Sorted(list), Sorted({at(""), at("open/")}));
}

TEST_F(FolderScan, EmptyAndNonFolderSeeds) {
    FolderList empty;
    GetSubDirectories2016(empty, true, reporter);
    EXPECT_TRUE(empty.isEmpty());
    WriteFile(at("file.txt"));
    // A seed that is a file or is missing is neither expanded nor dropped.
    FolderList notFolder{at("file.txt/"), at("missing/")};
    GetSubDirectories2016(notFolder, true, reporter);
    EXPECT_EQ(notFolder, FolderList({at("file.txt/"), at("missing/")}));
}

TEST_F(FolderScan, ListerMatchesLikeTheReferencePlatform) {
    MakeTree(root(), {"BOOK.LIT", "story.lit", "notes.txt", "README", ".hidden.lit", "a.lit.bak", "ab.txt",
                      "abc.txt", "[x].lit", "sub.lit/", "sub/inner.lit"});
    // Matches are bare names of files only: sub.lit/ is a folder and is never listed, case is
    // ignored, dot names match, "*.*" matches a name with no dot, and brackets are literal.
    const std::pair<const char*, QStringList> cases[] = {
        {"*.lit", {".hidden.lit", "BOOK.LIT", "[x].lit", "story.lit"}},
        {"*.*", {".hidden.lit", "BOOK.LIT", "README", "[x].lit", "a.lit.bak", "ab.txt", "abc.txt", "notes.txt",
                 "story.lit"}},
        {"a?.txt", {"ab.txt"}},
        {"[x].lit", {"[x].lit"}},
        {"*.pdf", {}},
    };
    for (const auto& [pattern, expected] : cases)
        EXPECT_EQ(Sorted(ListFolderFiles(root(), pattern)), expected) << pattern;
    // A trailing separator on the folder and an upper-case pattern give the same names.
    EXPECT_EQ(Sorted(ListFolderFiles(root() + "/", "*.LIT")), Sorted(ListFolderFiles(root(), "*.lit")));
    EXPECT_TRUE(ListFolderFiles(at("missing"), "*.*").isEmpty());  // no folder, no matches
}

TEST_F(FolderScan, AttributeWords) {
    MakeTree(root(), {"plain.txt", ".dot", ".ro-dot", "dir/", ".dotdir/"});
    ::chmod(QFile::encodeName(at(".ro-dot")).constData(), 0444);
    ASSERT_EQ(::symlink("plain.txt", QFile::encodeName(at("link")).constData()), 0);
    FolderSystem& real = RealFolderSystem();
    // Worked: a plain file gives 32; a dot name adds 2 (34); making it read-only adds 1 more (35);
    // a folder gives 16 and a dot folder 18; a link adds 1024 to its target's word; a missing path
    // gives -1.
    EXPECT_EQ(real.attributes(at("plain.txt")), 32);
    EXPECT_EQ(real.attributes(at(".dot")), 34);
    EXPECT_EQ(real.attributes(at(".ro-dot")), 35);
    EXPECT_EQ(real.attributes(at("dir")), 16);
    EXPECT_EQ(real.attributes(at(".dotdir/")), 18);
    EXPECT_EQ(real.attributes(at("link")), 32 | 1024);
    EXPECT_EQ(real.attributes(at("missing")), -1);
    // FileExists is true only for files: folders, missing paths and the empty path are false.
    EXPECT_TRUE(FileExists(at("plain.txt")));
    EXPECT_FALSE(FileExists(at("dir")));
    EXPECT_FALSE(FileExists(at("missing")));
    EXPECT_FALSE(FileExists(""));
}

namespace {

void MakeSocket(const QString& path) {
    // sun_path is zero-initialised and at most its size less one bytes are copied, so the path
    // stays terminated; binding creates the socket file, which stays on disk after close.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const QByteArray n = Native(path);
    std::memcpy(addr.sun_path, n.constData(), std::min<size_t>(size_t(n.size()), sizeof addr.sun_path - 1));
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::close(fd);
}

}  // namespace

// Only regular files (or links to them) become rows, in the order a file
// manager shows; names that are not valid UTF-8 are kept apart to be named.
TEST_F(FolderScan, RowsAreRealFilesInNaturalOrder) {
    MakeTree(root(), {"a2.lit", "A10.lit", "a1.lit", "b.lit", "Book 10/x.lit", "Book 2/y.lit", "book 1/z.lit",
                      "Book 2/Part 10.lit", "Book 2/part 9.lit"});
    // A fifo, a socket, a link to a file, a link to the fifo and a dangling link all end in .lit;
    // of these only link.lit is expected as a row.
    ASSERT_EQ(::mkfifo(Native(at("fifo.lit")).constData(), 0644), 0);
    MakeSocket(at("sock.lit"));
    ASSERT_TRUE(QFileInfo(at("sock.lit")).exists());
    ASSERT_EQ(::symlink("a1.lit", Native(at("link.lit")).constData()), 0);
    ASSERT_EQ(::symlink("fifo.lit", Native(at("pipelink.lit")).constData()), 0);
    ASSERT_EQ(::symlink("missing.lit", Native(at("dangling.lit")).constData()), 0);
    WriteRawFile(Native(root()) + "/caf\xE9.lit");  // Latin-1, as copied from Windows
    // A folder with an undecodable name is named with a trailing separator, and the book inside it
    // is never reached.
    const QByteArray badFolder = Native(root()) + "/dir\xFF";
    ASSERT_EQ(::mkdir(badFolder.constData(), 0755), 0);
    WriteRawFile(badFolder + "/inside.lit");
    WriteRawFile(Native(root()) + "/caf\xE9.txt");  // not asked for: not named either

    RecordingReporter rep;
    Guard g(rep, "test");
    LeftOut left;
    const QStringList rows = FilesOfTree(g, kAddFolderTreeSteps, root(), "*.lit", rep, RealFolderSystem(), left);
    // Worked: the root's files first in natural order (a1, a2, A10, b, link), then each subfolder
    // by number ("book 1", "Book 2", "Book 10"), and within Book 2 part 9 before Part 10 before y.
    EXPECT_EQ(rows, QStringList({at("a1.lit"), at("a2.lit"), at("A10.lit"), at("b.lit"), at("link.lit"),
                                 at("book 1/z.lit"), at("Book 2/part 9.lit"), at("Book 2/Part 10.lit"),
                                 at("Book 2/y.lit"), at("Book 10/x.lit")}));
    std::sort(left.undecodable.begin(), left.undecodable.end());
    EXPECT_EQ(left.undecodable, (std::vector<QByteArray>{Native(root()) + "/caf\xE9.lit", badFolder + "/"}));
    EXPECT_TRUE(left.unreadable.empty());
    EXPECT_TRUE(rep.reports.empty());

    // The listing kept from the walk answers as a fresh listing would.
    FolderList list{at("")};
    GetSubDirectories2016(list, true, rep);
    const QStringList cached = ListFolderFiles(root(), "*.*");
    // Dropping the kept listings makes the next call list afresh; both answers must be only the
    // five regular files, in natural order.
    RealFolderSystem().forgetListings();
    EXPECT_EQ(cached, ListFolderFiles(root(), "*.*"));
    EXPECT_EQ(cached, QStringList({"a1.lit", "a2.lit", "A10.lit", "b.lit", "link.lit"}));
}

TEST_F(FolderScan, FileChecksAskTheFileSystemNow) {
    MakeTree(root(), {"kept.lit", "deleted.lit", "replaced.lit"});
    FolderList list{at("")};
    GetSubDirectories2016(list, true, reporter);  // the walk keeps the folder's listing
    // After the walk keeps the listing, one file is deleted and another replaced by a fifo; the
    // listing and FileExists must both reflect the change.
    QFile::remove(at("deleted.lit"));
    QFile::remove(at("replaced.lit"));
    ASSERT_EQ(::mkfifo(Native(at("replaced.lit")).constData(), 0644), 0);
    EXPECT_EQ(ListFolderFiles(root(), "*.lit"), QStringList{"kept.lit"});
    const std::pair<QString, bool> cases[] = {
        {at("kept.lit"), true}, {at("deleted.lit"), false}, {at("replaced.lit"), false}, {root(), false}, {"", false}};
    for (const auto& [path, exists] : cases) EXPECT_EQ(FileExists(path), exists) << path.toStdString();
}

// Folders closed to us, met as an ordinary user meets them: ones that deny
// listing (0000, -wx) and one whose names can be read but not opened (r--).
// No rows come from them and each is named, the chosen folder too.
TEST_F(FolderScan, FoldersThatCannotBeReadAreNamed) {
    if (!CanDropToNobody()) GTEST_SKIP() << "needs root to run a child as uid 65534";
    // The temporary root is handed to uid 65534 so the child can build the tree inside it.
    ASSERT_EQ(::chown(Native(root()).constData(), 65534, 65534), 0);
    const QString seen = AsNobody([&] {
        MakeTree(root(), {"open/a.lit", "open/inner/b.lit", "none/c.lit", "none/sub/", "wx/d.lit", "open/tab\tx/e.lit",
                          "ro/f.lit", "ro/sub/g.lit"});
        // none and open/tab\tx deny everything, wx can be entered but not listed, and ro can be
        // listed but not entered.
        for (const auto& [folder, mode] : {std::pair{"none", 0000}, {"wx", 0300}, {"open/tab\tx", 0000}, {"ro", 0444}})
            ::chmod(Native(at(folder)).constData(), mode_t(mode));
        QStringList lines;
        // Two seeds: the whole root, and the closed folder none itself, which must be named too.
        for (const QString& seed : {root(), at("none")}) {
            RecordingReporter rep;
            Guard g(rep, "test");
            LeftOut left;
            lines << FilesOfTree(g, kAddFolderTreeSteps, seed, "*.lit", rep, RealFolderSystem(), left);
            for (const QByteArray& raw : left.unreadable) lines << "unreadable " + ShowableName(raw);
            lines << QString("undecodable %1, reports %2").arg(left.undecodable.size()).arg(rep.reports.size());
        }
        return lines.join('\n');
    });
    // Only open's readable books become rows; the four closed folders are named with the tab shown
    // escaped, and there are no undecodable names and no reports.
    EXPECT_EQ(seen, QStringList({at("open/a.lit"), at("open/inner/b.lit"), "unreadable " + at("none/"),
                                 "unreadable " + at("ro/"), "unreadable " + at("wx/"), "unreadable " + at("open/tab\\x09x/"),
                                 "undecodable 0, reports 0",
                                 "unreadable " + at("none/"), "undecodable 0, reports 0"})
                        .join('\n'));
}

TEST(UnreadableFolders, NamedAfterTheUndecodableNames) {
    // One folder takes the singular wording, and the message ends with a chmod hint.
    EXPECT_EQ(UnreadableFoldersMessage({"/b/locked/"}),
              "1 folder was left out because it cannot be read:\r\n/b/locked/\r\n\r\n"
              "Make them readable (for example with chmod) and add them again.");
    std::vector<QByteArray> many = {"/b/tab\tx/"};
    for (int i = 0; i < 16; ++i) many.push_back("/b/closed " + QByteArray::number(i) + "/");
    const QString text = UnreadableFoldersMessage(many);
    // Worked: 17 folders show the first 15 (the tab folder and closed 0 to 13), then "...and 2
    // more." for 14 and 15.
    EXPECT_TRUE(text.startsWith("17 folders were left out because they cannot be read:\r\n/b/tab\\x09x/\r\n"));
    EXPECT_TRUE(text.contains("\r\n/b/closed 13/\r\n...and 2 more.\r\n\r\nMake them")) << text.toStdString();

    // Nothing left out gives an empty message; with both kinds, the undecodable part comes first,
    // then a blank line, then the folders.
    EXPECT_EQ(LeftOutMessage({}), QString());
    const QByteArray bad = "/b/caf\xE9.lit";
    EXPECT_EQ(LeftOutMessage({{bad}, {}}), UndecodableNamesMessage({bad}));
    EXPECT_EQ(LeftOutMessage({{}, {"/b/locked/"}}), UnreadableFoldersMessage({"/b/locked/"}));
    EXPECT_EQ(LeftOutMessage({{bad}, {"/b/locked/"}}),
              UndecodableNamesMessage({bad}) + "\r\n\r\n" + UnreadableFoldersMessage({"/b/locked/"}));
}

TEST(UndecodableNames, ShownWithTheirBadBytes) {
    // Invalid bytes and control characters are shown as \xHH escapes, while valid UTF-8 around
    // them stays as text.
    const std::pair<QByteArray, const char*> names[] = {
        {"/b/caf\xE9.lit", "/b/caf\\xE9.lit"},
        {"/b/\xC5\xBDi\xC5\xBEkov \xFF.lit", "/b/\xC5\xBDi\xC5\xBEkov \\xFF.lit"},  // the valid part stays text
        {"/b/cut\xC3", "/b/cut\\xC3"},
        {"/b/ctl\x01.lit", "/b/ctl\\x01.lit"},
        {"/b/\xE2\x82.x", "/b/\\xE2\\x82.x"},
        {"/b/\xE2\x80\xAE" "fdp.lit\xE9", "/b/\\u202Efdp.lit\\xE9"},  // a right-to-left override beside a bad byte
    };
    for (const auto& [raw, shown] : names) EXPECT_EQ(ShowableName(raw), QString::fromUtf8(shown)) << shown;

    // One file takes the singular wording, and the message ends with a convmv hint.
    EXPECT_EQ(UndecodableNamesMessage({"/b/caf\xE9.lit"}),
              "1 file was left out because its name is not valid UTF-8:\r\n/b/caf\\xE9.lit\r\n\r\n"
              "Rename them to UTF-8 names (for example with convmv) and add them again.");
    std::vector<QByteArray> many;
    for (int i = 0; i < 17; ++i) many.push_back("/b/n\xE9" + QByteArray::number(i) + ".lit");
    many.push_back("/b/d\xE9/");
    // Worked: 17 files and one folder give the mixed "files or folders" heading; 15 names (n0 to
    // n14) are shown and the other 3 counted.
    const QString text = UndecodableNamesMessage(many);
    EXPECT_TRUE(text.startsWith("18 files or folders were left out because their names are not valid UTF-8:\r\n"
                                "/b/n\\xE90.lit\r\n"));
    EXPECT_TRUE(text.contains("\r\n/b/n\\xE914.lit\r\n...and 3 more.\r\n\r\nRename them")) << text.toStdString();
}

// Deep folders are answered by name from their open parent: the answers must
// be those of whole paths, on the odd cases too.
TEST_F(FolderScan, DeepFoldersAnswerAsWholePathsDo) {
    QString deep = root();
    // Forty "level N" folders make a path deep enough to be answered by name from an open parent.
    for (int i = 0; i < 40; ++i) deep += QString("/level %1").arg(i);
    MakeTree(deep, {"book.lit", "gone.lit", "sub/inner.lit"});
    ASSERT_EQ(::mkfifo(Native(deep + "/pipe.lit").constData(), 0644), 0);
    ASSERT_EQ(::symlink("missing", Native(deep + "/dangling.lit").constData()), 0);
    WriteRawFile(Native(deep) + "/caf\xE9.lit");
    const QStringList paths = {deep + "/book.lit", deep + "/gone.lit", deep + "/pipe.lit", deep + "/dangling.lit",
                               deep + "/sub", deep + "/sub/inner.lit", deep + "/missing.lit"};
    FolderSystem& fs = RealFolderSystem();
    // Whole-path answers are taken first, with no session open, as the reference for the session's
    // answers below.
    std::vector<bool> whole;
    std::vector<int> wholeWords;
    for (const QString& p : paths) {  // no session: whole paths
        whole.push_back(fs.fileExists(p));
        wholeWords.push_back(fs.attributes(p));
    }
    // Only regular files exist: the fifo, the dangling link, the folder and the missing name are
    // all false.
    EXPECT_EQ(whole, (std::vector<bool>{true, true, false, false, false, true, false}));

    RecordingReporter rep;
    Guard g(rep, "test");
    LeftOut left;
    // The session stays open for the rest of the test, so the checks below are answered through
    // the folders the walk opened.
    FolderSession session(fs);
    const QStringList rows = FilesOfTree(g, kAddFolderTreeSteps, root(), "*.lit", rep, fs, left);
    // Rows are only the two regular books and the subfolder's book; the undecodable name is kept
    // apart.
    EXPECT_EQ(rows, QStringList({deep + "/book.lit", deep + "/gone.lit", deep + "/sub/inner.lit"}));
    EXPECT_EQ(left.undecodable, std::vector<QByteArray>{Native(deep) + "/caf\xE9.lit"});
    QFile::remove(deep + "/gone.lit");  // vanished while the folders are held open
    whole[1] = false;
    // Each answer must match the whole-path one, except gone.lit, now missing, whose attribute
    // word becomes -1.
    for (qsizetype i = 0; i < paths.size(); ++i) EXPECT_EQ(fs.fileExists(paths[i]), whole[size_t(i)]) << paths[i].toStdString();
    for (qsizetype i = 0; i < paths.size(); ++i)
        if (i != 1) EXPECT_EQ(fs.attributes(paths[i]), wholeWords[size_t(i)]) << paths[i].toStdString();
    EXPECT_EQ(fs.attributes(paths[1]), -1);
}

// Long listings are put in order by sort keys, short ones by comparing: one order either way.
TEST_F(FolderScan, NaturalOrderForShortAndLongListings) {
    QStringList expected;
    // Forty names alternate "Part" and "part" with numbers 1 to 40, so the order must ignore case
    // and compare numbers by value.
    for (int i = 1; i <= 40; ++i) expected << QString(i % 2 ? "Part %1.lit" : "part %1.lit").arg(i);
    QStringList shuffled = expected;
    std::reverse(shuffled.begin(), shuffled.end());
    // Reversing and then rotating by 7 leaves the names out of order, so the listing's sort does
    // all the work.
    std::rotate(shuffled.begin(), shuffled.begin() + 7, shuffled.end());
    MakeTree(root(), shuffled);
    EXPECT_EQ(ListFolderFiles(root(), "*.lit"), expected);
    // Five names take the short sort path; their expected order is their positions in the long
    // result.
    QStringList few = shuffled.mid(0, 5);
    SortNaturally(few);
    QStringList fewExpected = shuffled.mid(0, 5);
    std::sort(fewExpected.begin(), fewExpected.end(), [&](const QString& a, const QString& b) {
        return expected.indexOf(a) < expected.indexOf(b);
    });
    EXPECT_EQ(few, fewExpected);
}

// The comparison behind the order: numbers by value, case ignored, and names
// equal but for case in one fixed order (code points) whatever readdir gave.
TEST(NaturalOrder, ComparisonTable) {
    // Names equal but for case put the upper-case one first (A before a), and the empty name sorts
    // before any other.
    const std::tuple<const char*, const char*, bool> cases[] = {
        {"Book 2", "Book 10", true},  {"Book 10", "Book 2", false}, {"book 2", "Book 10", true},
        {"a", "B", true},             {"B", "a", false},            {"A", "a", true},
        {"a", "A", false},            {"x", "x", false},            {"part 9.lit", "Part 10.lit", true},
        {"", "a", true},              {"a2.lit", "A10.lit", true},  {"b.lit", "A10.lit", false},
    };
    for (const auto& [a, b, before] : cases) EXPECT_EQ(NaturallyBefore(a, b), before) << a << " | " << b;
}

TEST(Wildcard, MatchesLikeTheReferencePlatform) {
    // Matching ignores case, "*.*" matches names with no dot, "*.lit" needs the name to end there,
    // and brackets match themselves.
    const std::tuple<const char*, const char*, bool> cases[] = {
        {"*.lit", "BOOK.LIT", true}, {"*.lit", "a.lit.bak", false}, {"*.lit", ".hidden.lit", true},
        {"*.*", "README", true},     {"*.*", "notes.txt", true},    {"a?.txt", "ab.txt", true},
        {"a?.txt", "abc.txt", false}, {"[x].lit", "[x].lit", true}, {"[x].lit", "x.lit", false},
        {"*.pdf", "book.lit", false}, {"*.LIT", "story.lit", true},
    };
    for (const auto& [pattern, name, matches] : cases)
        EXPECT_EQ(Wildcard(pattern).matches(name), matches) << pattern << " | " << name;
}
