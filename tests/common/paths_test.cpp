/*
 * Exercises the path helpers: splitting a path into folder and file name, stripping extensions and
 * collapsing doubled separators. It also covers existence and folder queries, writing a byte block
 * only when its target is absent, creating unique files, replacing one file with another, and
 * deleting folder trees. Filesystem cases run inside a QTemporaryDir, so each starts from an empty
 * folder. Cases that need a small tmpfs or a switch to an unprivileged user skip themselves when
 * the machine cannot provide that. Failures are checked by their description, which must carry the
 * system's own error text.
 */
#include "common/failure.h"
#include "common/paths.h"
#include "tests/support/fakes.h"
#include "tests/support/system_faults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace qv;
using qv::test::WriteFile;

// The folder keeps its trailing slash, so folder plus file name gives back the path: "/books/"
// plus "x.lit".
struct SplitCase {
    const char* path;
    const char* fileName;
    const char* folder;
};

TEST(PathSplit, FileNameAndFolderParts) {
    // A path ending in a slash has an empty file name, and a bare name has an empty folder.
    const SplitCase cases[] = {
        {"/books/x.lit", "x.lit", "/books/"},
        {"x.lit", "x.lit", ""},
        {"/books/", "", "/books/"},
        {"/", "", "/"},
        {"", "", ""},
        {"/a/b/c.d.lit", "c.d.lit", "/a/b/"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FileNamePart(QString::fromUtf8(c.path)), QString::fromUtf8(c.fileName)) << c.path;
        EXPECT_EQ(FolderPart(QString::fromUtf8(c.path)), QString::fromUtf8(c.folder)) << c.path;
    }
}

// Only the last dot starts an extension, and a name whose only dot leads keeps it: ".lit" stays
// whole, while "a." loses its trailing dot.
TEST(PathSplit, StripExtensionKeepsLeadingDotNames) {
    const std::pair<const char*, const char*> cases[] = {
        {"Story.lit", "Story"}, {"a.b.lit", "a.b"}, {"README", "README"},
        {".lit", ".lit"},       {"", ""},           {"a.", "a"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(StripExtension(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

// One left-to-right pass turns each non-overlapping "//" into "/", so a run of three or four
// slashes still leaves two.
TEST(PathSplit, NormalizeSeparatorsIsOneLeftToRightPass) {
    const std::pair<const char*, const char*> cases[] = {
        {"/books/x.lit", "/books/x.lit"},  // nothing doubled: unchanged
        {"/books//x.lit", "/books/x.lit"},
        {"//x.lit", "/x.lit"},  // no network-path rule on Linux
        {"/a///b", "/a//b"},    // three become two
        {"/a////b", "/a//b"},   // four become two
        {"", ""},
        {"x.lit", "x.lit"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(NormalizeSeparators(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

TEST(PathSplit, BareFileNameBesideItsSourceGetsARootedPath) {
    // FolderPart of a bare name is empty; joining gives "/" + name.
    EXPECT_EQ(NormalizeSeparators(FolderPart("x.lit") + "/" + "x.pdf"), QString("/x.pdf"));
}

// Both queries follow symbolic links: a link to a folder counts as an existing folder, while a
// dangling link and an empty path count as absent.
TEST(PathQueries, ExistsAndIsFolder) {
    QTemporaryDir dir;
    WriteFile(dir.filePath("file.txt"));
    QDir(dir.path()).mkdir("sub");
    // The link targets are relative, so they resolve inside the temporary folder.
    ASSERT_EQ(::symlink("sub", QFile::encodeName(dir.filePath("link-to-sub")).constData()), 0);
    ASSERT_EQ(::symlink("missing", QFile::encodeName(dir.filePath("dangling")).constData()), 0);
    struct Case {
        QString path;
        bool exists, folder;
    } cases[] = {
        {dir.filePath("file.txt"), true, false}, {dir.filePath("sub"), true, true},
        {dir.filePath("sub") + "/", true, true}, {dir.filePath("missing"), false, false},
        {QString(), false, false},               {dir.filePath("link-to-sub"), true, true},
        {dir.filePath("dangling"), false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PathExists(c.path), c.exists) << c.path.toStdString();
        EXPECT_EQ(IsFolder(c.path), c.folder) << c.path.toStdString();
    }
}

TEST(WriteBytes, WritesOnlyWhenMissing) {
    QTemporaryDir dir;
    const QString p = dir.filePath("block.bin");
    // The length is passed explicitly, so the embedded NUL and the bytes after it belong to the
    // block.
    const QByteArray block("PK\x03\x04 payload\0with nul", 22);
    WriteBytesIfMissing(block, p);
    QFile f(p);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), block);
    f.close();
    WriteBytesIfMissing("other", p);  // present, even if different: untouched
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), block);
    // A target whose folder does not exist makes the write throw Failure rather than create the
    // folder.
    EXPECT_THROW(WriteBytesIfMissing(block, dir.filePath("no/such/folder/x")), Failure);
}

// The reason a write failed is the system's, and no partial file is left to be taken for whole.
TEST(WriteBytes, AFullDiskIsNamedAndLeavesNoPartialFile) {
    // A 256 KB block cannot fit on this 64 KB filesystem, so the write has to fail with the
    // system's out-of-space text.
    qv::test::SmallTmpfs disk(64 * 1024);
    // Mounting can be impossible where the test runs; the test is then skipped with the helper's
    // own reason.
    if (!disk.mounted()) GTEST_SKIP() << disk.whyNot().toStdString();
    const QString p = disk.path() + "/calibre.zip";
    try {
        WriteBytesIfMissing(QByteArray(256 * 1024, 'x'), p);
        FAIL() << "a 256 KB block fitted on a 64 KB disk";
    } catch (const Failure& f) {
        EXPECT_TRUE(f.description().contains("No space left on device")) << f.description().toStdString();
        EXPECT_TRUE(f.description().contains(p));
    }
    // After the failure the target must be gone, not left truncated.
    EXPECT_FALSE(PathExists(p));
}

// Two calls on the same template give distinct names that keep its prefix and its ".pdf" ending.
// The second argument equals the length of what follows the X run in both calls: 4 for ".pdf", 0
// for none.
TEST(UniqueFiles, CreatedEmptyWithTheOrdinaryModeAndReplacedInOneStep) {
    QTemporaryDir dir;
    // The umask is pinned to 022 so that the expected 0644 mode does not depend on the caller's
    // environment, and it is restored right after the two creations.
    const mode_t saved = ::umask(022);
    const QString a = CreateUniqueFile(dir.filePath(".x.pdf.q-XXXXXX.pdf"), 4);
    const QString b = CreateUniqueFile(dir.filePath(".x.pdf.q-XXXXXX.pdf"), 4);
    ::umask(saved);
    EXPECT_NE(a, b);
    EXPECT_TRUE(a.startsWith(dir.filePath(".x.pdf.q-")) && a.endsWith(".pdf")) << a.toStdString();
    EXPECT_EQ(QFileInfo(a).size(), 0);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(a).constData(), &st), 0);
    // 0644 is the mode an ordinary file gets under umask 022, so the unique file is not left
    // owner-only.
    EXPECT_EQ(st.st_mode & 0777, 0644u);

    WriteFile(a, "new");
    WriteFile(dir.filePath("x.pdf"), "old");
    // ReplaceFile moves the source over the existing target: the source name is gone afterwards,
    // and the target holds the new bytes.
    ReplaceFile(a, dir.filePath("x.pdf"));
    EXPECT_FALSE(PathExists(a));
    QFile f(dir.filePath("x.pdf"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "new");

    // Both failures must carry the system's no-such-entry text: in the first the template's folder
    // does not exist, in the second the source to move does not exist.
    for (const auto& attempt : {std::function<void()>([&] { CreateUniqueFile(dir.filePath("no/such/XXXXXX"), 0); }),
                                std::function<void()>([&] { ReplaceFile(dir.filePath("missing"), dir.filePath("y")); })}) {
        try {
            attempt();
            ADD_FAILURE() << "no failure";
        } catch (const Failure& f) {
            EXPECT_TRUE(f.description().contains("No such file or directory")) << f.description().toStdString();
        }
    }
}

// Gives each test a fresh temporary folder, with the tree to delete at a fixed path inside it.
class DeleteTree : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString tree() const { return dir.filePath("tree"); }
};

// Success is judged only by the top folder being gone, so every entry below, whatever its mode,
// must have been removed first.
TEST_F(DeleteTree, RemovesReadOnlyHiddenAndLockedDownFolders) {
    WriteFile(tree() + "/a.txt");
    WriteFile(tree() + "/.hidden");
    WriteFile(tree() + "/sub/ro.txt");
    WriteFile(tree() + "/sub/deeper/.h/x");
    QFile::setPermissions(tree() + "/sub/ro.txt", QFile::ReadOwner);
    // A folder without write or search permission for its owner.
    QFile::setPermissions(tree() + "/sub/deeper", QFile::ReadOwner);
    DeleteFolderTree(tree());
    EXPECT_FALSE(PathExists(tree()));
}

// Root opens every folder whatever its mode, so the owner's own case runs as
// an unprivileged user: a folder that denies its owner reading or searching.
TEST_F(DeleteTree, EmptiesFoldersThatDenyTheirOwnerAsAnOrdinaryUser) {
    if (!qv::test::CanDropToNobody()) GTEST_SKIP() << "needs root to run a child as uid 65534";
    // The temporary folder is handed to the unprivileged user so that the child can build the tree
    // inside it.
    ASSERT_EQ(::chown(QFile::encodeName(dir.path()).constData(), 65534, 65534), 0);
    // The modes are write-and-search only, search only, and nothing. Each pass rebuilds the tree,
    // since the previous pass deleted it.
    for (const mode_t mode : {0300, 0100, 0000}) {
        SCOPED_TRACE(mode);
        // The work runs in a child as the unprivileged user, and the child's return code comes
        // back as status.
        const int status = qv::test::RunAsNobody([&] {
            WriteFile(tree() + "/locked/inner/x.txt");
            WriteFile(tree() + "/locked/y.txt");
            // Inner folders are locked before outer ones, because once an outer folder loses
            // search permission the paths below it can no longer be reached.
            if (::chmod(QFile::encodeName(tree() + "/locked/inner").constData(), mode) != 0) return 3;
            if (::chmod(QFile::encodeName(tree() + "/locked").constData(), mode) != 0) return 3;
            if (::chmod(QFile::encodeName(tree()).constData(), mode) != 0) return 3;  // the top too
            try {
                DeleteFolderTree(tree());
            } catch (const Failure&) {
                return 2;
            }
            return PathExists(tree()) ? 1 : 0;
        });
        EXPECT_EQ(status, 0) << "1: the tree stayed, 2: the removal failed, 3: setup";
    }
}

// A link inside the tree is removed as a link, whether it points to a folder or a file outside;
// the targets and their contents survive.
TEST_F(DeleteTree, NeverFollowsLinksOutOfTheTree) {
    const QString outside = dir.filePath("outside");
    WriteFile(outside + "/keep.txt");
    WriteFile(outside + "/inner/keep2.txt");
    WriteFile(tree() + "/a.txt");
    QDir().mkpath(tree() + "/sub");
    ASSERT_EQ(::symlink(QFile::encodeName(outside).constData(), QFile::encodeName(tree() + "/link").constData()), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(outside + "/keep.txt").constData(),
                        QFile::encodeName(tree() + "/sub/filelink").constData()),
              0);
    DeleteFolderTree(tree());
    EXPECT_FALSE(QFileInfo(tree()).exists());
    EXPECT_TRUE(QFileInfo::exists(outside + "/keep.txt"));
    EXPECT_TRUE(QFileInfo::exists(outside + "/inner/keep2.txt"));
}

// When the tree path is itself a link to a folder, the call leaves the contents of the folder it
// points to in place.
TEST_F(DeleteTree, ALinkGivenAsTheTreeIsLeftAlone) {
    const QString outside = dir.filePath("outside");
    WriteFile(outside + "/keep.txt");
    ASSERT_EQ(::symlink(QFile::encodeName(outside).constData(), QFile::encodeName(tree()).constData()), 0);
    DeleteFolderTree(tree());
    EXPECT_TRUE(QFileInfo::exists(outside + "/keep.txt"));
}

// A missing path and a plain file both give the call nothing to do, and the plain file is kept.
TEST_F(DeleteTree, MissingFolderOrFileDoesNothing) {
    EXPECT_NO_THROW(DeleteFolderTree(dir.filePath("missing")));
    WriteFile(dir.filePath("plain"));
    DeleteFolderTree(dir.filePath("plain"));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("plain")));
}

TEST_F(DeleteTree, HasNoEntryLimit) {
    // More entries than a 16-bit signed counter holds.
    QDir().mkpath(tree());
    // Opening for writing creates each empty file, and the file closes when f leaves scope at the
    // end of the pass.
    for (int i = 0; i < 33000; ++i) {
        QFile f(tree() + QStringLiteral("/f%1").arg(i));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    DeleteFolderTree(tree());
    EXPECT_FALSE(PathExists(tree()));
}

// The quiet helpers ignore an absent path. Removing a folder that still holds a file leaves it in
// place, and once the file is deleted the folder goes.
TEST(QuietHelpers, SwallowFailures) {
    QTemporaryDir dir;
    EXPECT_NO_THROW(DeleteFileQuietly(dir.filePath("missing")));
    EXPECT_NO_THROW(RemoveFolderQuietly(dir.filePath("missing")));
    WriteFile(dir.filePath("full/x"));
    RemoveFolderQuietly(dir.filePath("full"));  // not empty: stays
    EXPECT_TRUE(IsFolder(dir.filePath("full")));
    DeleteFileQuietly(dir.filePath("full/x"));
    RemoveFolderQuietly(dir.filePath("full"));
    EXPECT_FALSE(PathExists(dir.filePath("full")));
}
