/*
 * Tests how the run folder is made and how the converter is deployed into it. The TempBase fixture
 * points TEMP at a fresh temporary folder for each test and puts the old value back afterwards. A
 * successful DeployConverter must leave a 0700 folder named quorvane-run-… holding an executable
 * converter, with the archive already deleted. RemoveStale must delete only unlocked run folders.
 * Each failure must reach the Guard's reporter exactly once, and BaseFolder must fall back from an
 * unsafe TEMP to XDG_RUNTIME_DIR and then to a private cache folder.
 */
#include "common/failure.h"
#include "common/location_tags.h"
#include "common/paths.h"
#include "convert/deployment.h"
#include "convert/run_folder.h"
#include "resources/payload.h"
#include "tests/support/fakes.h"
#include "tests/support/system_faults.h"
#include "tests/support/zip_builder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace qv;
using namespace qv::test;

namespace {

// Uses lstat, so a symlink's own mode is read and its target is never followed. Masking with 07777
// keeps the setuid, setgid and sticky bits as well as the permission bits. A path that cannot be
// read gives 0, which never equals an expected mode such as 0700.
mode_t ModeOf(const QString& p) {
    struct stat st {};
    return ::lstat(QFile::encodeName(p).constData(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// Points TEMP at a fresh folder for one test.
class TempBase : public ::testing::Test {
protected:
    // TEMP is saved before it is overridden so that TearDown can put it back, even after a test
    // changes it again.
    void SetUp() override {
        saved = qgetenv("TEMP");
        qputenv("TEMP", base.path().toLocal8Bit());
    }
    void TearDown() override { qputenv("TEMP", saved); }
    // Hidden and system entries are listed too, so a leftover dotfile or a dangling symlink still
    // shows up as residue.
    QStringList baseEntries() const {
        return QDir(base.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }
    // Both folders exist from fixture construction and are deleted when the fixture is destroyed,
    // which happens after TearDown.
    QTemporaryDir base;
    QTemporaryDir programDir;
    QByteArray saved;
};

}  // namespace

// An empty TEMP and an unset TEMP both fall back to Qt's temporary folder, so BaseFolder never
// returns an empty string.
TEST_F(TempBase, BaseFolderIsTempOrTheSystemTemporaryFolder) {
    EXPECT_EQ(RunFolder::BaseFolder(), base.path());
    qputenv("TEMP", "");
    EXPECT_EQ(RunFolder::BaseFolder(), QDir::tempPath());
    qunsetenv("TEMP");
    EXPECT_EQ(RunFolder::BaseFolder(), QDir::tempPath());
    EXPECT_FALSE(RunFolder::BaseFolder().isEmpty());
}

TEST_F(TempBase, DeploysIntoAPrivateFolderAndRemovesEverything) {
    RecordingReporter rep;
    Guard g(rep, tags::StartConverting);
    RunFolder folder;
    ASSERT_GT(PayloadBlock().size(), 0);
    DeployConverter(g, folder, PayloadBlock(), programDir.path());
    EXPECT_TRUE(rep.reports.empty());
    ASSERT_TRUE(folder.exists());
    EXPECT_TRUE(folder.path().startsWith(base.path() + "/quorvane-run-"));
    // Exactly 0700: group and others get no access at all.
    EXPECT_EQ(ModeOf(folder.path()), 0700u);
    EXPECT_FALSE(PathExists(folder.archivePath()));  // the archive is deleted after unpacking
    const QFileInfo launcher(folder.converterProgram());
    EXPECT_TRUE(launcher.isFile());
    EXPECT_TRUE(launcher.isExecutable());
    // Deployment also switches the working folder to the program folder. The expected path is
    // canonicalised because the temporary path need not be.
    EXPECT_EQ(QDir::currentPath(), QFileInfo(programDir.path()).canonicalFilePath());
    folder.remove();
    // Once remove returns, nothing at all may remain in the base: no lock file, no archive and no
    // run folder.
    EXPECT_TRUE(baseEntries().isEmpty()) << baseEntries().join(",").toStdString();
}

// A file named calibre.zip and a symlink named calibre are planted directly in the base.
// Deployment must work only inside its own run folder, so it neither reads the planted file nor
// writes through the link.
TEST_F(TempBase, PlantedArchiveAndLinkInTheBaseAreNeverUsed) {
    QTemporaryDir outside;
    WriteFile(outside.filePath("precious.txt"), "keep");
    WriteFile(base.filePath("calibre.zip"), "planted, not a zip");
    ASSERT_EQ(::symlink(QFile::encodeName(outside.path()).constData(), QFile::encodeName(base.filePath("calibre")).constData()), 0);
    RecordingReporter rep;
    Guard g(rep, tags::StartConverting);
    RunFolder folder;
    DeployConverter(g, folder, PayloadBlock(), programDir.path());
    EXPECT_TRUE(rep.reports.empty());
    EXPECT_TRUE(QFileInfo(folder.converterProgram()).isExecutable());
    folder.remove();
    // The folder outside still holds only its file, so neither the unpack nor the removal went
    // through the planted link.
    EXPECT_EQ(QDir(outside.path()).entryList(QDir::Files), QStringList{"precious.txt"});
    EXPECT_TRUE(QFileInfo(base.filePath("calibre")).isSymLink());
    EXPECT_TRUE(PathExists(base.filePath("calibre.zip")));
}

// RemoveStale deletes a run folder only when its run.lock exists and no process holds that lock. A
// live folder holds its lock, and a fresh folder has no lock yet.
TEST_F(TempBase, StaleRunFoldersGoLiveOnesStay) {
    RunFolder live;
    live.create(base.path());
    // An interrupted run: its lock file is there, but nobody holds it.
    const QString stalePath = base.filePath("quorvane-run-old123");
    WriteFile(stalePath + "/run.lock", "");
    WriteFile(stalePath + "/calibre/ebook-convert", "left behind");
    QTemporaryDir outside;
    WriteFile(outside.filePath("x"), "x");
    ASSERT_EQ(::symlink(QFile::encodeName(outside.path()).constData(),
                        QFile::encodeName(base.filePath("quorvane-run-link")).constData()), 0);
    QDir().mkpath(base.filePath("quorvane-run-justmade"));  // no lock yet, but fresh

    // Exactly one folder is counted. The symlink with the run prefix is neither followed nor
    // removed, as the surviving outside file shows.
    EXPECT_EQ(RunFolder::RemoveStale(base.path()), 1);
    EXPECT_FALSE(PathExists(stalePath));
    EXPECT_TRUE(IsFolder(live.path()));
    EXPECT_TRUE(IsFolder(base.filePath("quorvane-run-justmade")));
    EXPECT_TRUE(PathExists(outside.filePath("x")));
    live.remove();
}

// Each folder gets its own path and keeps holding its lock, so a second run's stale sweep and the
// other folder's removal leave it alone.
TEST_F(TempBase, TwoRunsAtOnceGetTheirOwnFolders) {
    RunFolder a, b;
    a.create(base.path());
    b.create(base.path());
    EXPECT_NE(a.path(), b.path());
    RunFolder::RemoveStale(base.path());  // as a second run starting would
    EXPECT_TRUE(IsFolder(a.path()));
    EXPECT_TRUE(IsFolder(b.path()));
    a.remove();
    EXPECT_TRUE(IsFolder(b.path()));
    b.remove();
}

TEST_F(TempBase, AFailedRunFolderIsReportedOnceWithItsReason) {
    // The base path is nearly as long as a path can be, so making the run folder beneath it fails
    // with "File name too long".
    const QString deep = FolderNearThePathBound(base.path());
    ASSERT_TRUE(IsFolder(deep));
    // TEMP is overridden again inside the test; TearDown still restores the value saved in SetUp.
    qputenv("TEMP", deep.toLocal8Bit());
    RecordingReporter rep;
    Guard g(rep, tags::StartConverting);
    RunFolder folder;
    EXPECT_FALSE(DeployConverter(g, folder, PayloadBlock(), programDir.path()));
    ASSERT_EQ(rep.reports.size(), 1u);
    // The line field pins which step reported the failure, so moving that reporting call changes
    // this expectation.
    EXPECT_EQ(rep.reports[0].line, 114);
    EXPECT_EQ(rep.reports[0].tag, tags::StartConverting);
    EXPECT_TRUE(rep.reports[0].description.contains(deep)) << rep.reports[0].description.toStdString();
    EXPECT_TRUE(rep.reports[0].description.contains("File name too long"));
    EXPECT_FALSE(folder.exists());
    EXPECT_FALSE(PathExists("/calibre.zip"));  // never a path at the root
    EXPECT_FALSE(PathExists("/calibre"));
}

TEST_F(TempBase, AFullTemporaryFolderIsNamedOnce) {
    // The tmpfs is only 64 KiB, and it is filled completely, so writing the archive fails with "No
    // space left on device". The test is skipped where no such mount can be made.
    SmallTmpfs disk(64 * 1024);
    if (!disk.mounted()) GTEST_SKIP() << disk.whyNot().toStdString();
    disk.fill();
    qputenv("TEMP", disk.path().toLocal8Bit());
    RecordingReporter rep;
    Guard g(rep, tags::StartConverting);
    RunFolder folder;
    EXPECT_FALSE(DeployConverter(g, folder, PayloadBlock(), programDir.path()));
    ASSERT_EQ(rep.reports.size(), 1u);
    EXPECT_EQ(rep.reports[0].line, 116);
    EXPECT_TRUE(rep.reports[0].description.contains("calibre.zip: No space left on device"))
        << rep.reports[0].description.toStdString();
    folder.remove();
    // After remove, only the filler file is left, so the partly written run folder and its archive
    // are gone.
    EXPECT_EQ(QDir(disk.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"filler"});
}

TEST_F(TempBase, AnIncompleteUnpackNamesTheFirstEntryLeftOut) {
    // The mode 0100755 marks a regular executable file, and 0120777 marks a symbolic link whose
    // target is the entry's content. The link entry is the one the unpack leaves out, and the
    // report names it.
    const std::string payload = BuildZip({{"ebook-convert", "#!/bin/sh\n", false, 0100755},
                                          {"lib/link", "/etc/passwd", false, 0120777},
                                          {"lib/data.txt", "data"}});
    RecordingReporter rep;
    Guard g(rep, tags::StartConverting);
    RunFolder folder;
    EXPECT_FALSE(DeployConverter(g, folder, QByteArrayView(payload.data(), qsizetype(payload.size())),
                                 programDir.path()));
    ASSERT_EQ(rep.reports.size(), 1u);
    EXPECT_EQ(rep.reports[0].line, 128);
    EXPECT_TRUE(rep.reports[0].description.startsWith("The converter was not fully unpacked into " +
                                                      folder.converterFolder() + ": "));
    EXPECT_TRUE(rep.reports[0].description.contains("lib/link")) << rep.reports[0].description.toStdString();
    // The unpack goes on past the refused entry, and the archive is deleted even though the run
    // fails.
    EXPECT_TRUE(PathExists(folder.converterFolder() + "/lib/data.txt"));  // the rest is there
    EXPECT_FALSE(PathExists(folder.archivePath()));
    folder.remove();
}

// In these rows a folder is safe only if it is absolute, exists and is owned by the user or by
// root. Group or other write access passes only with the sticky bit on a root-owned folder, as in
// the /tmp row. The facts are given in the order absolute, exists, owner, mode.
TEST(BaseFolderRule, OnlyFoldersNobodyElseCanChange) {
    const uint32_t me = 1000, other = 1001;
    struct Case {
        const char* label;
        BaseFolderFacts facts;
        bool safe;
    } cases[] = {
        {"mine 0700", {true, true, me, 0700}, true},
        {"mine 0755", {true, true, me, 0755}, true},
        {"root's /tmp 1777", {true, true, 0, 01777}, true},
        {"root's 0755", {true, true, 0, 0755}, true},
        {"mine 0777, no sticky bit", {true, true, me, 0777}, false},
        {"mine 0775: the group may write", {true, true, me, 0775}, false},
        {"root's 0777", {true, true, 0, 0777}, false},
        {"another user's 0700", {true, true, other, 0700}, false},
        {"another user's 1777", {true, true, other, 01777}, false},
        {"relative", {false, true, me, 0700}, false},
        {"missing", {true, false, 0, 0}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsSafeBaseFolder(c.facts, me), c.safe) << c.label;
}

// An unsafe or missing TEMP falls back to XDG_RUNTIME_DIR without any report. When that is
// relative too, the fallback is the cache folder plus "quorvane".
TEST_F(TempBase, BaseFolderFallsBackToAPrivateFolderSilently) {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + "/quorvane";
    QDir().mkpath(base.filePath("shared"));
    ::chmod(QFile::encodeName(base.filePath("shared")).constData(), 0777);
    QDir().mkpath(base.filePath("sticky"));
    ::chmod(QFile::encodeName(base.filePath("sticky")).constData(), 01777);
    QDir().mkpath(base.filePath("rel"));
    const QString saved = QDir::currentPath();
    // The working folder is the base, so the relative TEMP "rel" resolves to the base's rel
    // folder.
    QDir::setCurrent(base.path());
    struct Case {
        const char* label;
        QString temp, runtime, expected;
    } cases[] = {
        {"safe TEMP", base.path(), runtime, base.path()},
        {"sticky TEMP", base.filePath("sticky"), runtime, base.filePath("sticky")},
        {"relative TEMP, made absolute", "rel", runtime, base.filePath("rel")},
        {"shared TEMP without sticky bit", base.filePath("shared"), runtime, runtime},
        {"missing TEMP", base.filePath("missing"), runtime, runtime},
        {"no usable runtime folder either", base.filePath("shared"), "relative/run", cache},
    };
    // The rows expect the real runtime folder to pass the safety rule; the original value is
    // restored before the working folder is.
    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    for (const auto& c : cases) {
        qputenv("TEMP", c.temp.toLocal8Bit());
        qputenv("XDG_RUNTIME_DIR", c.runtime.toLocal8Bit());
        EXPECT_EQ(RunFolder::BaseFolder(), c.expected) << c.label;
    }
    qputenv("XDG_RUNTIME_DIR", savedRuntime);
    QDir::setCurrent(saved);
    // The cache fallback is created private, with mode 0700.
    EXPECT_EQ(ModeOf(cache), 0700u);
}

// A relative TEMP used to break every row once the working folder changed, and leak the folder.
TEST_F(TempBase, ARelativeTempDeploysAndCleansUp) {
    // The working folder moves to the base so the relative "reltemp" resolves there. It is moved
    // back before the checks, so every later path must already be absolute.
    const QString saved = QDir::currentPath();
    QDir::setCurrent(base.path());
    qputenv("TEMP", "reltemp");
    QDir().mkpath(base.filePath("reltemp"));
    RecordingReporter rep;
    Guard g(rep, tags::StartConverting);
    RunFolder folder;
    EXPECT_TRUE(DeployConverter(g, folder, PayloadBlock(), programDir.path()));
    QDir::setCurrent(saved);
    EXPECT_TRUE(rep.reports.empty());
    EXPECT_TRUE(folder.path().startsWith(base.filePath("reltemp/quorvane-run-")));
    EXPECT_TRUE(QFileInfo(folder.converterProgram()).isExecutable());  // found after the working folder changed
    folder.remove();
    // Removing the run leaves the relative base folder itself in place but empty.
    EXPECT_TRUE(QDir(base.filePath("reltemp")).isEmpty());
}
