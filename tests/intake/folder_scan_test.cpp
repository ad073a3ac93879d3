#include "common/failure.h"
#include "tests/intake/intake_fixture.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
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

QStringList Sorted(QStringList l) {
    l.sort();
    return l;
}

}  // namespace

TEST_F(FolderScan, BreadthFirstByDepth) {
    MakeTree(root(), {"A/A1/", "B/", "A/file.txt"});
    FolderList list{at("")};
    GetSubDirectories2016(list, true, reporter);
    ASSERT_EQ(list.size(), 4);
    EXPECT_EQ(list[0], at(""));
    EXPECT_EQ(Sorted(list.mid(1, 2)), QStringList({at("A/"), at("B/")}));
    EXPECT_EQ(list[3], at("A/A1/"));
    EXPECT_TRUE(reporter.reports.empty());

    FolderList oneLevel{at("")};
    GetSubDirectories2016(oneLevel, false, reporter);
    EXPECT_EQ(Sorted(oneLevel), Sorted({at(""), at("A/"), at("B/")}));
}

TEST_F(FolderScan, HiddenFoldersAreEnteredUnsafeNamesAreNot) {
    MakeTree(root(), {".hidden/inner/", "ok/"});
    for (const QByteArray& bad : {QByteArray("ctl\x01"), QByteArray("del\x7f"), QByteArray("q?mark"),
                                  QByteArray("c1\xc2\x85"), QByteArray("notutf8\xff")})
        ASSERT_EQ(::mkdir((QFile::encodeName(root()) + "/" + bad).constData(), 0755), 0);
    FolderList list{at("")};
    GetSubDirectories2016(list, true, reporter);
    EXPECT_EQ(Sorted(list), Sorted({at(""), at(".hidden/"), at("ok/"), at(".hidden/inner/")}));
}

TEST(FolderNames, UnsafeCharacters) {
    const std::pair<QString, bool> cases[] = {
        {"", false}, {"Books", false}, {QString::fromUtf8("Bücher Ž"), false}, {"a\x1f", true},
        {QString(QChar(0x7f)), true}, {QString(QChar(0x9f)), true}, {QString(QChar(0xa0)), false},
        {"what?", true}, {QString(QChar(0xfffd)), true},
    };
    for (const auto& [name, unsafe] : cases) EXPECT_EQ(HasUnsafeChars(name), unsafe) << name.toStdString();
}

TEST_F(FolderScan, LinkLoopsEndAtOnce) {
    MakeTree(root(), {"A/B/", "C/"});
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
    GetSubDirectories2016(list, true, reporter, fs);
    EXPECT_EQ(Sorted(list), Sorted({at("two/"), at("three/"), at("three/d/")}));
    EXPECT_TRUE(reporter.reports.empty());  // handled per folder, never reported
}

TEST_F(FolderScan, RealPermissionDenied) {
    if (::geteuid() == 0) GTEST_SKIP() << "root can list any folder; the listing failure is covered through the seam";
    MakeTree(root(), {"locked/inner/", "open/"});
    ::chmod(QFile::encodeName(at("locked")).constData(), 0);
    FolderList list{at("")};
    GetSubDirectories2016(list, true, reporter);
    ::chmod(QFile::encodeName(at("locked")).constData(), 0755);
    EXPECT_EQ(Sorted(list), Sorted({at(""), at("open/")}));
}

TEST_F(FolderScan, EmptyAndNonFolderSeeds) {
    FolderList empty;
    GetSubDirectories2016(empty, true, reporter);
    EXPECT_TRUE(empty.isEmpty());
    WriteFile(at("file.txt"));
    FolderList notFolder{at("file.txt/"), at("missing/")};
    GetSubDirectories2016(notFolder, true, reporter);
    EXPECT_EQ(notFolder, FolderList({at("file.txt/"), at("missing/")}));
}

TEST_F(FolderScan, ListerMatchesLikeTheReferencePlatform) {
    MakeTree(root(), {"BOOK.LIT", "story.lit", "notes.txt", "README", ".hidden.lit", "a.lit.bak", "ab.txt",
                      "abc.txt", "[x].lit", "sub.lit/", "sub/inner.lit"});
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
    EXPECT_EQ(Sorted(ListFolderFiles(root() + "/", "*.LIT")), Sorted(ListFolderFiles(root(), "*.lit")));
    EXPECT_TRUE(ListFolderFiles(at("missing"), "*.*").isEmpty());  // no folder, no matches
}

TEST_F(FolderScan, AttributeWords) {
    MakeTree(root(), {"plain.txt", ".dot", ".ro-dot", "dir/", ".dotdir/"});
    ::chmod(QFile::encodeName(at(".ro-dot")).constData(), 0444);
    ASSERT_EQ(::symlink("plain.txt", QFile::encodeName(at("link")).constData()), 0);
    FolderSystem& real = RealFolderSystem();
    EXPECT_EQ(real.attributes(at("plain.txt")), 32);
    EXPECT_EQ(real.attributes(at(".dot")), 34);
    EXPECT_EQ(real.attributes(at(".ro-dot")), 35);
    EXPECT_EQ(real.attributes(at("dir")), 16);
    EXPECT_EQ(real.attributes(at(".dotdir/")), 18);
    EXPECT_EQ(real.attributes(at("link")), 32 | 1024);
    EXPECT_EQ(real.attributes(at("missing")), -1);
    EXPECT_TRUE(FileExists(at("plain.txt")));
    EXPECT_FALSE(FileExists(at("dir")));
    EXPECT_FALSE(FileExists(at("missing")));
    EXPECT_FALSE(FileExists(""));
}
