#include "common/failure.h"
#include "common/location_tags.h"
#include "common/paths.h"
#include "convert/deployment.h"
#include "convert/run_folder.h"
#include "resources/payload.h"
#include "tests/support/fakes.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace qv;
using namespace qv::test;

namespace {

mode_t ModeOf(const QString& p) {
    struct stat st {};
    return ::lstat(QFile::encodeName(p).constData(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// Points TEMP at a fresh folder for one test.
class TempBase : public ::testing::Test {
protected:
    void SetUp() override {
        saved = qgetenv("TEMP");
        qputenv("TEMP", base.path().toLocal8Bit());
    }
    void TearDown() override { qputenv("TEMP", saved); }
    QStringList baseEntries() const {
        return QDir(base.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }
    QTemporaryDir base;
    QTemporaryDir programDir;
    QByteArray saved;
};

}  // namespace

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
    EXPECT_EQ(ModeOf(folder.path()), 0700u);
    EXPECT_FALSE(PathExists(folder.archivePath()));  // the archive is deleted after unpacking
    const QFileInfo launcher(folder.converterProgram());
    EXPECT_TRUE(launcher.isFile());
    EXPECT_TRUE(launcher.isExecutable());
    EXPECT_EQ(QDir::currentPath(), QFileInfo(programDir.path()).canonicalFilePath());
    folder.remove();
    EXPECT_TRUE(baseEntries().isEmpty()) << baseEntries().join(",").toStdString();
}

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
    EXPECT_EQ(QDir(outside.path()).entryList(QDir::Files), QStringList{"precious.txt"});
    EXPECT_TRUE(QFileInfo(base.filePath("calibre")).isSymLink());
    EXPECT_TRUE(PathExists(base.filePath("calibre.zip")));
}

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

    EXPECT_EQ(RunFolder::RemoveStale(base.path()), 1);
    EXPECT_FALSE(PathExists(stalePath));
    EXPECT_TRUE(IsFolder(live.path()));
    EXPECT_TRUE(IsFolder(base.filePath("quorvane-run-justmade")));
    EXPECT_TRUE(PathExists(outside.filePath("x")));
    live.remove();
}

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

TEST_F(TempBase, UnusableTemporaryFolderIsReportedAndTheStepsGoOn) {
    qputenv("TEMP", base.filePath("does/not/exist").toLocal8Bit());
    RecordingReporter rep;
    Guard g(rep, tags::StartConverting);
    RunFolder folder;
    DeployConverter(g, folder, PayloadBlock(), programDir.path());
    ASSERT_FALSE(rep.reports.empty());
    EXPECT_EQ(rep.reports[0].line, 114);
    EXPECT_EQ(rep.reports[0].tag, tags::StartConverting);
    EXPECT_FALSE(folder.exists());
    EXPECT_FALSE(PathExists("/calibre.zip"));  // never a path at the root
    EXPECT_FALSE(PathExists("/calibre"));
}
