/*
 * Tests how the converter is unpacked into a private per-run folder under a base temporary folder,
 * how that base is chosen and vetted, and how leftover run folders are swept. The TempBase fixture
 * points TEMP at a fresh folder for each test, so RunFolder::BaseFolder, DeployConverter and
 * RunFolder::RemoveStale all work inside it. Helpers build folders, links and scripts with a
 * chosen mode and owner, which needs root for chown. IsSafeBaseFolder is checked on plain facts,
 * and BaseFolderFactsOf and ResolvedFolder are checked on real folders. Many tests change TEMP,
 * XDG_RUNTIME_DIR or the working folder, which are process-wide, and put them back by hand.
 */
#include "common/failure.h"
#include "common/location_tags.h"
#include "common/paths.h"
#include "convert/run/deploy_run.h"
#include "convert/run/run_folder.h"
#include "resources/payload.h"
#include "tests/support/fakes.h"
#include "tests/support/system_faults.h"
#include "tests/support/zip_builder.h"
#include "unzip/cunzip.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <atomic>
#include <cstdio>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace qv;
using namespace qv::test;

namespace {

// Second owner for chown and lchown in the tests that give folders and links away. Only root may
// do that.
constexpr uid_t kOther = 65534;  // the other user on the machine

// Uses lstat, so a link reports its own mode, not its target's. The 07777 mask keeps the setuid,
// setgid and sticky bits. A path that cannot be read gives 0, so a missing folder never matches an
// expected mode.
mode_t ModeOf(const QString& p) {
    struct stat st {};
    return ::lstat(QFile::encodeName(p).constData(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// A real folder with the given mode and owner (the tests run as root, who may give folders away).
bool MakeFolder(const QString& p, mode_t mode, uid_t owner = 0) {
    const QByteArray n = QFile::encodeName(p);
    // mkpath makes any missing parents with default modes; only the last folder gets the chmod and
    // chown. An existing folder is kept and simply gets the new mode and owner. The explicit chmod
    // is what produces modes such as 0777 or 01777 exactly.
    return QDir().mkpath(p) && ::chmod(n.constData(), mode) == 0 && ::chown(n.constData(), owner, owner) == 0;
}

bool MakeLink(const QString& link, const QString& target, uid_t owner) {
    const QByteArray n = QFile::encodeName(link);
    // lchown changes the link's own owner, not its target's. The fallback cases show that a link
    // is judged by the folder it resolves to, whoever owns it.
    return ::symlink(QFile::encodeName(target).constData(), n.constData()) == 0 &&
           ::lchown(n.constData(), owner, owner) == 0;
}

bool WriteScript(const QString& path, const QByteArray& body) {
    QFile f(path);
    // Owner gets read, write and execute; others get read and execute; the group gets nothing.
    // That way a script written by one user can be run by the other. write() > 0 only checks that
    // some bytes went out.
    return f.open(QIODevice::WriteOnly) && f.write("#!/bin/sh\n" + body) > 0 &&
           f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                            QFileDevice::ReadOther | QFileDevice::ExeOther);
}

// Points TEMP at a fresh folder for one test.
class TempBase : public ::testing::Test {
protected:
    void SetUp() override {
        // Keeps the previous TEMP so TearDown can restore it after tests that rewrite TEMP
        // part-way.
        saved = qgetenv("TEMP");
        qputenv("TEMP", base.path().toLocal8Bit());
    }
    void TearDown() override { qputenv("TEMP", saved); }
    QStringList baseEntries() const {
        // Hidden and system entries are listed too, so a leftover lock or dot-file counts as
        // something not cleaned up.
        return QDir(base.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }
    QTemporaryDir base;
    // Passed to DeployConverter as the program folder. The tests expect the working folder to end
    // up here.
    QTemporaryDir programDir;
    QByteArray saved;
};

}  // namespace

TEST_F(TempBase, BaseFolderIsTempOrTheSystemTemporaryFolder) {
    EXPECT_EQ(RunFolder::BaseFolder(), base.path());
    // Both an empty TEMP and an unset TEMP fall back to the system temporary folder.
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
    // Fails here if the built-in payload is empty, instead of that looking like a deployment
    // fault.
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
    // canonicalFilePath resolves any link in the temporary path, because the current path is
    // reported fully resolved.
    EXPECT_EQ(QDir::currentPath(), QFileInfo(programDir.path()).canonicalFilePath());
    folder.remove();
    // remove() must take the lock file and every other entry with it, leaving the base empty.
    EXPECT_TRUE(baseEntries().isEmpty()) << baseEntries().join(",").toStdString();
}

TEST_F(TempBase, PlantedArchiveAndLinkInTheBaseAreNeverUsed) {
    QTemporaryDir outside;
    WriteFile(outside.filePath("precious.txt"), "keep");
    // An archive-named file and a converter-folder-named link are placed directly in the base.
    // Deployment works only inside its own run folder, so it neither reads nor follows either one,
    // and both survive the cleanup.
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

    // Only one entry counts as stale. The live folder holds its lock. The run-named link is
    // neither followed nor removed, as the surviving file outside shows. The just-made folder
    // without a lock is left alone.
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
    // Each folder holds its lock, so a sweep leaves both, and removing one leaves the other
    // untouched.
    RunFolder::RemoveStale(base.path());  // as a second run starting would
    EXPECT_TRUE(IsFolder(a.path()));
    EXPECT_TRUE(IsFolder(b.path()));
    a.remove();
    EXPECT_TRUE(IsFolder(b.path()));
    b.remove();
}

// Runs starting together: one sweeps stale folders while another is making
// its own. The folder being made is never taken for stale, and its lock holds.
TEST_F(TempBase, AFolderBeingMadeIsNeverSweptByAnotherRun) {
    std::atomic<bool> done{false};
    // Sweeps without pause until the loop ends, so some sweeps land between a folder's creation
    // and its lock.
    std::thread sweeper([&] {
        while (!done) RunFolder::RemoveStale(base.path());
    });
    int failures = 0;
    for (int i = 0; i < 3000; ++i) {
        RunFolder run;
        try {
            run.create(base.path());
            // A failure is a create that throws Failure, or one whose lock file is missing right
            // after create returns.
            if (!PathExists(run.path() + "/run.lock")) ++failures;
            run.remove();
        } catch (const Failure&) {
            ++failures;
        }
    }
    // Set only after all 3000 rounds, then joined, so the sweeper has stopped before the count is
    // checked.
    done = true;
    sweeper.join();
    EXPECT_EQ(failures, 0);
}

// A deployment that cannot go on is reported once, at its step, with the
// folder and the system's reason, and leaves nothing behind.
TEST_F(TempBase, ADeploymentThatCannotGoOnIsReportedOnce) {
    // A 64 KiB tmpfs, filled when mounted. If it cannot be mounted, only the full-disk case is
    // skipped.
    SmallTmpfs disk(64 * 1024);
    if (disk.mounted()) disk.fill();
    // A folder so deep that any run folder made inside it gets a name too long for the system.
    const QString deep = FolderNearThePathBound(base.path());
    ASSERT_TRUE(IsFolder(deep));
    const struct Case {
        const char* what;
        QString temp;
        int line;
        // line must equal the report's line field, and says must be a substring of its
        // description.
        QString says;
    } cases[] = {
        {"a base too deep for a run folder, named", deep, 114, deep},
        {"a base too deep, the reason", deep, 114, "File name too long"},
        {"a full base", disk.path(), 116, "calibre.zip: No space left on device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The full-disk case is picked out by its line value, because it alone needs the mount.
        if (c.line == 116 && !disk.mounted()) {
            std::printf("skipped %s: %s\n", c.what, qPrintable(disk.whyNot()));  // mounting needs root
            continue;
        }
        qputenv("TEMP", c.temp.toLocal8Bit());
        RecordingReporter rep;
        Guard g(rep, tags::StartConverting);
        RunFolder folder;
        // A failed deployment returns false and produces exactly one report under the guard's tag.
        EXPECT_FALSE(DeployConverter(g, folder, PayloadBlock(), programDir.path()));
        ASSERT_EQ(rep.reports.size(), 1u);
        EXPECT_EQ(rep.reports[0].line, c.line);
        EXPECT_EQ(rep.reports[0].tag, tags::StartConverting);
        EXPECT_TRUE(rep.reports[0].description.contains(c.says)) << rep.reports[0].description.toStdString();
        folder.remove();
        EXPECT_FALSE(PathExists("/calibre.zip"));  // never a path at the root
        EXPECT_FALSE(PathExists("/calibre"));
    }
    if (disk.mounted()) {
        // Only the filler is left on the full disk, so the failed deployment removed its partial
        // run folder and archive.
        EXPECT_EQ(QDir(disk.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"filler"});
    }
}

TEST_F(TempBase, AnIncompleteUnpackNamesTheFirstEntryLeftOut) {
    // Mode 0120777 marks lib/link as a symbolic link entry. The unpack leaves it out, and the
    // report names it, while the entry after it is still unpacked.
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
    EXPECT_TRUE(PathExists(folder.converterFolder() + "/lib/data.txt"));  // the rest is there
    // The archive is deleted even when the unpack is incomplete.
    EXPECT_FALSE(PathExists(folder.archivePath()));
    folder.remove();
}

// Whether the converter unpacked whole is decided on each message's level: an
// entry named errors.py is information ("inflating: lib/errors.py"), and a
// name cleaned up makes the result a warning without leaving anything out.
TEST_F(TempBase, AMessageThatSaysErrorAtInformationLevelIsNoProblem) {
    const std::string payload = BuildZip({{"ebook-convert", "#!/bin/sh\n", false, 0100755},
                                          {"lib/errors.py", "raise SystemExit(0)\n", true},
                                          {"../up.txt", "up"}});
    {  // the payload is what this case is about: a warning result, "error" in an information line
        QTemporaryDir scratch;
        const std::string zipPath = QFile::encodeName(scratch.filePath("p.zip")).toStdString();
        ASSERT_TRUE(WriteBytes(zipPath, payload));
        // Unpacks the same payload directly to show that it alone gives PK_WARN and an information
        // line containing "error". The DeployConverter success below therefore depends on message
        // levels, not on words in the text.
        cUnzip probe;
        probe.ZipFile(zipPath);
        probe.UseFolderNames(true);
        probe.UnzipFolder(QFile::encodeName(scratch.filePath("out")).toStdString());
        bool errorInInformation = false;
        // Installed after the archive and folder are set but before Unzip, so every message of the
        // run is checked to be information level.
        probe.Message = [&](zip::Level level, const std::string& text) {
            if (level == zip::Level::Information && text.find("error") != std::string::npos) errorInInformation = true;
            EXPECT_EQ(level, zip::Level::Information) << text;
        };
        probe.Unzip();
        EXPECT_EQ(probe.LastResult(), zip::PK_WARN);
        EXPECT_TRUE(errorInInformation);
    }
    RecordingReporter rep;
    Guard g(rep, tags::StartConverting);
    RunFolder folder;
    EXPECT_TRUE(DeployConverter(g, folder, QByteArrayView(payload.data(), qsizetype(payload.size())),
                                programDir.path()));
    EXPECT_TRUE(rep.reports.empty()) << rep.reports[0].description.toStdString();
    EXPECT_TRUE(PathExists(folder.converterFolder() + "/lib/errors.py"));
    // The climbing "../" is dropped, and up.txt lands inside the converter folder.
    EXPECT_TRUE(PathExists(folder.converterFolder() + "/up.txt"));  // "../" left out, the file kept inside
    folder.remove();
}

TEST(BaseFolderRule, OnlyFoldersNobodyElseCanChange) {
    const uint32_t me = 1000, other = 1001;
    // Facts for a present folder, with the first field true. The case of a link appearing after
    // resolving sets it false.
    const auto of = [](uint32_t owner, uint32_t mode) { return FolderFacts{true, owner, mode}; };
    const FolderFacts root = of(0, 0755), tmp = of(0, 01777);
    struct Case {
        const char* label;
        // Read together, the cases say: every folder from "/" down must belong to root or the
        // user. None may be writable by its group or by others unless it has the sticky bit. An
        // empty chain is refused, and the base must be writable.
        std::vector<FolderFacts> chain;  // "/" first
        bool writable;
        bool safe;
    } cases[] = {
        {"mine 0700 in /tmp", {root, tmp, of(me, 0700)}, true, true},
        {"mine 0755 in my home", {root, of(0, 0755), of(me, 0755), of(me, 0755)}, true, true},
        {"root's /tmp 1777", {root, tmp}, true, true},
        {"root-owned all the way, 0755", {root, of(0, 0755), of(0, 0755)}, true, true},
        {"sticky parent and grandparent", {root, tmp, of(0, 01777), of(me, 0700)}, true, true},
        {"mine 0777, no sticky bit", {root, tmp, of(me, 0777)}, true, false},
        {"mine 0775: the group may write", {root, tmp, of(me, 0775)}, true, false},
        {"root's 0777", {root, of(0, 0777)}, true, false},
        {"another user's 0700", {root, tmp, of(other, 0700)}, true, false},
        {"another user's 1777", {root, tmp, of(other, 01777)}, true, false},
        {"missing", {}, true, false},
        {"unsafe parent: another user's", {root, tmp, of(other, 0755), of(me, 0700)}, true, false},
        {"unsafe parent: the group may write", {root, of(me, 0775), of(me, 0700)}, true, false},
        {"unsafe grandparent: another user's", {root, of(other, 0755), of(me, 0755), of(me, 0700)}, true, false},
        {"unsafe grandparent: anyone may write", {root, of(0, 0777), of(me, 0755), of(me, 0700)}, true, false},
        {"unsafe /", {of(0, 0777), of(me, 0700)}, true, false},
        {"another user's link, resolved into their folder", {root, tmp, of(other, 0700), of(me, 0700)}, true, false},
        {"a link put on the path after resolving", {root, tmp, {false, me, 0777}}, true, false},
        {"a base the user cannot write", {root, of(0, 0755)}, false, false},
        {"mine, but 0500", {root, tmp, of(me, 0500)}, false, false},
    };
    // The user is uid 1000 in every case.
    for (const auto& c : cases) EXPECT_EQ(IsSafeBaseFolder({c.chain, c.writable}, me), c.safe) << c.label;
}

// The facts are gathered along the resolved path, "/" first.
TEST_F(TempBase, BaseFolderFactsFollowTheResolvedPath) {
    // A folder owned by the other user, holding a root-owned 0700 folder, reached through a link
    // that the other user owns.
    ASSERT_TRUE(MakeFolder(base.filePath("theirs"), 0755, kOther));
    ASSERT_TRUE(MakeFolder(base.filePath("theirs/mine"), 0700));
    ASSERT_TRUE(MakeLink(base.filePath("link"), base.filePath("theirs/mine"), kOther));
    const QString resolved = ResolvedFolder(base.filePath("link"));
    EXPECT_EQ(resolved, base.filePath("theirs/mine"));
    const BaseFolderFacts f = BaseFolderFactsOf(resolved);
    // One entry for "/" plus one per name. For example, "/a/b" has two slashes and gives three
    // entries.
    ASSERT_EQ(f.chain.size(), size_t(resolved.count('/') + 1)) << resolved.toStdString();
    EXPECT_EQ(f.chain.front().owner, 0u);  // "/"
    // The entry before the last is the parent, owned by the other user, even though the link
    // pointed there.
    EXPECT_EQ(f.chain[f.chain.size() - 2].owner, kOther);
    EXPECT_EQ(f.chain.back().mode, 0700u);
    EXPECT_TRUE(f.writable);
    // A relative path or a missing folder resolves to an empty string, and facts of a missing
    // folder have an empty chain.
    EXPECT_EQ(ResolvedFolder("relative/path"), QString());
    EXPECT_EQ(ResolvedFolder(base.filePath("missing")), QString());
    EXPECT_TRUE(BaseFolderFactsOf(base.filePath("missing")).chain.empty());
    EXPECT_EQ(BaseFolderFactsOf("/").chain.size(), 1u);
}

TEST_F(TempBase, BaseFolderFallsBackToAPrivateFolderSilently) {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // Taken before any variable changes. This is the last fallback, and it is expected to be
    // created with mode 0700.
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + "/quorvane";
    ASSERT_TRUE(MakeFolder(base.filePath("shared"), 0777));
    ASSERT_TRUE(MakeFolder(base.filePath("sticky"), 01777));
    ASSERT_TRUE(MakeFolder(base.filePath("mine"), 0700));
    ASSERT_TRUE(MakeFolder(base.filePath("rel"), 0700));
    ASSERT_TRUE(MakeFolder(base.filePath("theirs"), 0755, kOther));
    ASSERT_TRUE(MakeFolder(base.filePath("theirs/safe"), 0700));
    ASSERT_TRUE(MakeFolder(base.filePath("theirs/run"), 0700));
    ASSERT_TRUE(MakeFolder(base.filePath("theirs/mid/safe"), 0700));
    // mid already exists from the line before, so only its mode and owner are set. Its parent
    // stays the other user's.
    ASSERT_TRUE(MakeFolder(base.filePath("theirs/mid"), 0755));
    ASSERT_TRUE(MakeLink(base.filePath("their-link-to-theirs"), base.filePath("theirs/safe"), kOther));
    ASSERT_TRUE(MakeLink(base.filePath("their-link-to-mine"), base.filePath("mine"), kOther));
    // The relative target resolves against the link's own folder, which gives base/sticky.
    ASSERT_TRUE(MakeLink(base.filePath("my-link"), "sticky", 0));
    const QString saved = QDir::currentPath();
    // Run from the base so that "rel" exists relative to the working folder, yet a relative TEMP
    // is still refused.
    QDir::setCurrent(base.path());
    struct Case {
        const char* label;
        QString temp, runtime, expected;
    } cases[] = {
        {"safe TEMP", base.path(), runtime, base.path()},
        {"sticky TEMP", base.filePath("sticky"), runtime, base.filePath("sticky")},
        {"my link: the folder it leads to", base.filePath("my-link"), runtime, base.filePath("sticky")},
        {"another user's link to my folder: that folder", base.filePath("their-link-to-mine"), runtime,
         base.filePath("mine")},
        {"another user's link into their folder", base.filePath("their-link-to-theirs"), runtime, runtime},
        {"parent belongs to another user", base.filePath("theirs/safe"), runtime, runtime},
        {"grandparent belongs to another user", base.filePath("theirs/mid/safe"), runtime, runtime},
        {"relative TEMP, not made absolute at start-up", "rel", runtime, runtime},
        {"shared TEMP without sticky bit", base.filePath("shared"), runtime, runtime},
        {"missing TEMP", base.filePath("missing"), runtime, runtime},
        {"runtime folder in another user's folder", base.filePath("shared"), base.filePath("theirs/run"), cache},
        {"no usable runtime folder either", base.filePath("shared"), "relative/run", cache},
    };
    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    for (const auto& c : cases) {
        qputenv("TEMP", c.temp.toLocal8Bit());
        qputenv("XDG_RUNTIME_DIR", c.runtime.toLocal8Bit());
        // The order is TEMP if it passes, else XDG_RUNTIME_DIR if it passes, else the cache
        // folder. Cases expecting runtime need the real runtime folder to pass.
        EXPECT_EQ(RunFolder::BaseFolder(), c.expected) << c.label;
    }
    qputenv("XDG_RUNTIME_DIR", savedRuntime);
    QDir::setCurrent(saved);
    EXPECT_EQ(ModeOf(cache), 0700u);
}

// Root may write anywhere, so the case of a base the user cannot write runs as another user.
TEST(BaseFolderAsAnotherUser, ABaseTheUserCannotWriteFallsBackToTheirCache) {
    if (!CanDropToNobody()) GTEST_SKIP() << "running as uid 65534 needs root";
    QTemporaryDir top;
    // A QTemporaryDir is 0700, so it is opened to 0755 for uid 65534 to reach the folders inside.
    ASSERT_TRUE(MakeFolder(top.path(), 0755));
    const QString rootOnly = top.filePath("root-only"), home = top.filePath("home");
    ASSERT_TRUE(MakeFolder(rootOnly, 0755));
    ASSERT_TRUE(MakeFolder(home, 0700, kOther));
    const int code = RunAsNobody([&] {
        qputenv("TEMP", QFile::encodeName(rootOnly));
        qunsetenv("XDG_RUNTIME_DIR");
        qputenv("HOME", QFile::encodeName(home));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(home + "/.cache"));
        try {
            // root-only passes the ownership rule but cannot be written by uid 65534. With
            // XDG_RUNTIME_DIR unset, the next choice is the cache under XDG_CACHE_HOME.
            if (RunFolder::BaseFolder() != home + "/.cache/quorvane") return 1;
            qputenv("TEMP", QFile::encodeName(home));
            // A 0700 home owned by the user itself is accepted as the base.
            if (RunFolder::BaseFolder() != home) return 2;
            return 0;
        } catch (...) {
            return 3;
        }
    });
    EXPECT_EQ(code, 0) << "1: the base it cannot write was kept, 2: its own folder was refused, 3: threw";
    EXPECT_EQ(ModeOf(home + "/.cache/quorvane"), 0700u);
}

// The attack: the owner of the base's parent reads the run folder's name from a
// converter's command line, renames the base away and puts a tree of their own
// with a converter at the run's paths in its place.
TEST_F(TempBase, ASwappedBaseInAnotherUsersFolderRunsNothingOfTheirs) {
    if (!CanDropToNobody()) GTEST_SKIP() << "running as uid 65534 needs root";
    // safe is root's 0700 folder inside a folder owned by the other user. As TEMP it fails, so the
    // run folder is made under XDG_RUNTIME_DIR instead.
    ASSERT_TRUE(MakeFolder(base.path(), 0755));
    const QString theirs = base.filePath("other"), safe = base.filePath("other/safe");
    ASSERT_TRUE(MakeFolder(theirs, 0755, kOther));
    ASSERT_TRUE(MakeFolder(safe, 0700));
    qputenv("TEMP", QFile::encodeName(safe));
    // Writes "ours" into the file named by its second argument.
    ASSERT_TRUE(WriteScript(programDir.filePath("ours"), "printf ours > \"$2\"\n"));
    RecordingReporter rep;
    Guard g(rep, tags::StartConverting);
    RunFolder folder;
    ASSERT_TRUE(DeployConverter(g, folder, PayloadBlock(), programDir.path()));
    EXPECT_TRUE(rep.reports.empty());
    EXPECT_TRUE(folder.path().startsWith(qEnvironmentVariable("XDG_RUNTIME_DIR") + "/quorvane-run-"))
        << folder.path().toStdString();

    // The same run-folder name under the old TEMP, where the planted converter is put.
    const QString planted = safe + "/" + QFileInfo(folder.path()).fileName() + "/calibre/ebook-convert";
    ASSERT_EQ(RunAsNobody([&] {
                  // The other user owns safe's parent, which has no sticky bit, so it may rename
                  // safe away and build its own tree at the old path.
                  if (::rename(QFile::encodeName(safe).constData(), QFile::encodeName(theirs + "/moved").constData()))
                      return 1;
                  if (!QDir().mkpath(QFileInfo(planted).path())) return 2;
                  return WriteScript(planted, "printf foreign > \"$2\"\n") ? 0 : 3;
              }),
              0);

    // The next row starts the converter as the run does.
    WriteFile(programDir.filePath("Book.lit"));
    const QString out = programDir.filePath("Book.pdf");
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The converter is started with this variable in its environment. A PDF reading "ours" shows
    // that the converter in the real run folder ran, not the planted one.
    env.insert("QUORVANE_CONVERTER", programDir.filePath("ours"));
    p.setProcessEnvironment(env);
    p.start(folder.converterProgram(), {programDir.filePath("Book.lit"), out});
    ASSERT_TRUE(p.waitForFinished(-1));
    QFile result(out);
    ASSERT_TRUE(result.open(QIODevice::ReadOnly));
    EXPECT_EQ(result.readAll(), "ours");
    folder.remove();
}

// Started in one folder with TEMP=reltemp: the first run moves the working
// folder to the program folder, and the second run must still find the first
// one's leftovers.
TEST_F(TempBase, ARelativeTempKeepsItsBaseOverRuns) {
    const QString saved = QDir::currentPath();
    QDir::setCurrent(base.path());
    qputenv("TEMP", "reltemp");
    ASSERT_TRUE(MakeFolder(base.filePath("reltemp"), 0700));
    // A same-named folder under the program folder, where a TEMP read against the new working
    // folder would lead.
    ASSERT_TRUE(MakeFolder(programDir.filePath("reltemp"), 0700));  // where a drifting TEMP would lead
    // Makes TEMP absolute against the current folder before any run changes the working folder.
    AnchorTemporaryFolders();
    EXPECT_EQ(qEnvironmentVariable("TEMP"), base.filePath("reltemp"));
    QString firstPath;
    {
        RecordingReporter rep;
        Guard g(rep, tags::StartConverting);
        // Leaving scope without remove() releases the lock, so the second deployment finds this
        // folder stale.
        RunFolder first;  // ends without remove(): an interrupted run, its lock let go
        EXPECT_TRUE(DeployConverter(g, first, PayloadBlock(), programDir.path()));
        EXPECT_TRUE(rep.reports.empty());
        firstPath = first.path();
    }
    EXPECT_EQ(QDir::currentPath(), QFileInfo(programDir.path()).canonicalFilePath());
    RecordingReporter rep;
    Guard g(rep, tags::StartConverting);
    RunFolder second;
    EXPECT_TRUE(DeployConverter(g, second, PayloadBlock(), programDir.path()));
    QDir::setCurrent(saved);
    EXPECT_TRUE(rep.reports.empty());
    EXPECT_TRUE(firstPath.startsWith(base.filePath("reltemp/quorvane-run-"))) << firstPath.toStdString();
    EXPECT_TRUE(second.path().startsWith(base.filePath("reltemp/quorvane-run-"))) << second.path().toStdString();
    // The second run's sweep removed the first run's folder, so both runs used the same base.
    EXPECT_FALSE(PathExists(firstPath));
    EXPECT_TRUE(QFileInfo(second.converterProgram()).isExecutable());
    second.remove();
    EXPECT_TRUE(QDir(base.filePath("reltemp")).isEmpty());
    EXPECT_TRUE(QDir(programDir.filePath("reltemp")).isEmpty());
}

TEST(AnchorTemporaryFolders, RelativeOnesBecomeAbsoluteAgainstTheCurrentFolder) {
    const QByteArray savedTemp = qgetenv("TEMP"), savedTmpdir = qgetenv("TMPDIR");
    const bool hadTmpdir = qEnvironmentVariableIsSet("TMPDIR");
    const QString saved = QDir::currentPath();
    QTemporaryDir start;
    QDir::setCurrent(start.path());
    // Expected values are built as bytes, so a name that is not UTF-8 is compared exactly.
    const QByteArray here = QFile::encodeName(QDir::currentPath());
    struct Case {
        const char* label;
        QByteArray temp, tmpdir, wantTemp, wantTmpdir;
    } cases[] = {
        {"relative TEMP", "t", "/tmp", here + "/t", "/tmp"},
        {"relative TEMP and TMPDIR", "a/b", "c", here + "/a/b", here + "/c"},
        {"dot", ".", "/tmp", here + "/.", "/tmp"},
        {"absolute ones stay", "/var/x", "/y", "/var/x", "/y"},
        {"empty TEMP stays empty", "", "", "", ""},
        {"a name that is not UTF-8", "b\xe9", "/tmp", here + "/b\xe9", "/tmp"},
    };
    for (const auto& c : cases) {
        qputenv("TEMP", c.temp);
        qputenv("TMPDIR", c.tmpdir);
        AnchorTemporaryFolders();
        QDir::setCurrent("/");
        // The values are already absolute by then, so a call after moving to "/" leaves them as
        // they were. "." stays as here + "/.", since it is not normalised.
        AnchorTemporaryFolders();  // a second call after the folder changed moves nothing
        QDir::setCurrent(start.path());
        EXPECT_EQ(qgetenv("TEMP"), c.wantTemp) << c.label;
        EXPECT_EQ(qgetenv("TMPDIR"), c.wantTmpdir) << c.label;
    }
    QDir::setCurrent(saved);
    qputenv("TEMP", savedTemp);
    // Restores TMPDIR as unset when it was unset at the start, rather than leaving it empty.
    if (hadTmpdir)
        qputenv("TMPDIR", savedTmpdir);
    else
        qunsetenv("TMPDIR");
}
