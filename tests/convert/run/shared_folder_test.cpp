// Output folders other users can write: which folders count as such, and
// another user replacing the temporary output with a link to the user's own
// file while the real calibre converts, through each backend.
#include "common/failure.h"
#include "common/paths.h"
#include "convert/run/engine.h"
#include "convert/run/temporary_output.h"
#include "tests/support/fakes.h"
#include "tests/support/system_faults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace qv;
using namespace qv::test;

namespace {

constexpr uid_t kOther = 65534;
const QByteArray kVictim = "# the user's own file\nexport PATH\n";

bool MakeFolder(const QString& path, mode_t mode, uid_t owner = 0) {
    const QByteArray p = QFile::encodeName(path);
    return ::mkdir(p.constData(), 0700) == 0 && ::chown(p.constData(), owner, owner) == 0 && ::chmod(p.constData(), mode) == 0;
}

QString PdfText(const QString& pdf) {
    QProcess p;
    p.start("pdftotext", {"-enc", "UTF-8", pdf, "-"});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

RunResult Convert(const QString& book, const QString& folder) {
    RecordingReporter reporter;
    QTemporaryDir programDir;
    ConversionEngine engine(reporter);
    RunPlan plan;
    plan.rows.push_back({1, book});
    plan.place = OutputPlace{false, folder};
    plan.programFolder = programDir.path();
    RunResult result;
    bool over = false;
    QObject::connect(&engine, &ConversionEngine::finished, [&](const RunResult& r) {
        result = r;
        over = true;
    });
    EXPECT_TRUE(engine.start(std::move(plan)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return over; }, 600000));
    EXPECT_TRUE(reporter.reports.empty());
    return result;
}

}  // namespace

// Modes read along the whole resolved path, as for the run folder: a folder
// the user owns in a folder others may rename it from counts as shared.
TEST(SharedOutputFolder, WhichFoldersOthersCanChange) {
    if (::geteuid() != 0) GTEST_SKIP() << "folders of another owner need root";
    QTemporaryDir base;
    ASSERT_EQ(::chmod(QFile::encodeName(base.path()).constData(), 0755), 0);
    const struct Case {
        const char* path;
        mode_t mode;
        uid_t owner;
        bool shared;
    } cases[] = {
        {"mine", 0755, 0, false},
        {"mine/inner", 0700, 0, false},
        {"anyone", 0777, 0, true},
        {"group", 0770, 0, true},
        {"setgid-group", 02775, 0, true},
        {"sticky", 01777, 0, false},
        {"sticky-theirs", 01777, kOther, true},
        {"theirs", 0755, kOther, true},
        {"anyone/mine", 0755, 0, true},
        {"sticky/mine", 0755, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        ASSERT_TRUE(MakeFolder(base.filePath(c.path), c.mode, c.owner));
        EXPECT_EQ(OthersCanChange(base.filePath(c.path) + "/"), c.shared);
    }
    ASSERT_TRUE(QFile::link(base.filePath("anyone"), base.filePath("mine/link")));
    EXPECT_TRUE(OthersCanChange(base.filePath("mine/link/")));  // judged where the link leads
    EXPECT_TRUE(OthersCanChange(base.filePath("missing/")));
}

// A private folder reached through a link in a shared one (shared/out ->
// mine): the other user points the link at a folder of theirs holding a link
// named as the temporary, to the user's own file, while the book converts.
// The converter writes, and the PDF is put in place, where the folder was
// judged, never through the link again.
TEST(SharedOutputFolder, ALinkInASharedFolderToAPrivateOneIsNotFollowedAgain) {
    if (!CanDropToNobody()) GTEST_SKIP() << "the other user (uid 65534) needs root";
    QTemporaryDir base, run, victimDir;
    ASSERT_EQ(::chmod(QFile::encodeName(base.path()).constData(), 0755), 0);
    ASSERT_TRUE(MakeFolder(base.filePath("mine"), 0700));
    ASSERT_TRUE(MakeFolder(base.filePath("anyone"), 0777));
    ASSERT_TRUE(MakeFolder(base.filePath("theirs"), 0755, kOther));
    ASSERT_TRUE(QFile::link(base.filePath("mine"), base.filePath("anyone/out")));
    const QString victim = victimDir.filePath(".bashrc"), output = base.filePath("anyone/out/Book.pdf");
    WriteFile(victim, kVictim);
    const TemporaryOutput t = CreateTemporaryOutput(output, run.path());
    ASSERT_FALSE(t.apart);
    const QByteArray name = QFile::encodeName(FileNamePart(t.path)), theirs = QFile::encodeName(base.filePath("theirs"));
    const QByteArray link = QFile::encodeName(base.filePath("anyone/out")), victimPath = QFile::encodeName(victim);
    EXPECT_EQ(RunAsNobody([&] {
                  const QByteArray swap = link + ".new";
                  const bool ok = ::symlink(victimPath.constData(), (theirs + '/' + name).constData()) == 0 &&
                                  ::symlink(theirs.constData(), swap.constData()) == 0 &&
                                  ::rename(swap.constData(), link.constData()) == 0;
                  return ok ? 0 : 1;
              }),
              0);
    ASSERT_EQ(QFileInfo(base.filePath("anyone/out")).symLinkTarget(), base.filePath("theirs"));
    {
        QFile converter(t.path);  // as calibre writes its output: by name, truncated
        ASSERT_TRUE(converter.open(QIODevice::WriteOnly | QIODevice::Truncate));
        converter.write("%PDF-1.4\n");
    }
    ReplaceFile(t.path, t.place);
    EXPECT_TRUE(Contents(victim) == kVictim) << "written through a link: " << Contents(victim).left(8).constData();
    EXPECT_EQ(Contents(base.filePath("mine/Book.pdf")), QByteArray("%PDF-1.4\n"));
    EXPECT_FALSE(QFileInfo::exists(base.filePath("theirs/Book.pdf")));
}

// A PDF written apart and renamed into a group's setgid folder is the
// group's, as the temporary made beside it used to be.
TEST(SharedOutputFolder, APdfRenamedIntoAGroupsFolderTakesItsGroup) {
    if (::geteuid() != 0) GTEST_SKIP() << "a folder of another group needs root";
    QTemporaryDir base;
    const QString run = base.filePath("run"), group = base.filePath("group"), output = group + "/Book.pdf";
    ASSERT_TRUE(MakeFolder(run, 0700));
    const QByteArray g = QFile::encodeName(group);
    ASSERT_TRUE(::mkdir(g.constData(), 0700) == 0 && ::chown(g.constData(), 0, kOther) == 0 && ::chmod(g.constData(), 02775) == 0);
    const QString written = run + "/.Book.pdf.quorvane-abcdef.pdf";
    WriteFile(written, "%PDF-1.4\n");
    const FileStamp placed = PlaceApart(written, output, {});
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(output).constData(), &st), 0);
    EXPECT_EQ(st.st_gid, kOther);
    EXPECT_EQ(placed.inode, quint64(st.st_ino));  // renamed, not copied
}

// Across file systems the PDF is copied into a file of our own in the shared
// folder: a link put in that file's place while it fills never goes over
// the output, and the book fails rather than claim a PDF that is not there.
TEST(SharedOutputFolder, ACopySwappedForALinkNeverTakesTheOutputsPlace) {
    if (!CanDropToNobody()) GTEST_SKIP() << "the other user (uid 65534) needs root";
    SmallTmpfs shared(160 << 20);
    if (!shared.mounted()) GTEST_SKIP() << shared.whyNot().toStdString();
    ASSERT_EQ(::chmod(QFile::encodeName(shared.path()).constData(), 0777), 0);
    QTemporaryDir mine, victimDir;
    const QString victim = victimDir.filePath(".bashrc"), output = shared.path() + "/Book.pdf";
    const QString written = mine.filePath(".Book.pdf.quorvane-abcdef.pdf");
    WriteFile(victim, kVictim);
    WriteFile(written, "%PDF-1.4\n" + QByteArray(96 << 20, 'p'));  // long enough to copy for the other user to act
    LinkPlanter other(shared.path(), victim);
    ASSERT_TRUE(other.started());
    QStringList noted;
    QString failure;
    try {
        PlaceApart(written, output, [&](const QString& path) { noted << path; });
    } catch (const Failure& f) {
        failure = f.description();
    }
    const int planted = other.stop();
    std::cout << "    " << planted << " links planted\n";
    EXPECT_TRUE(Contents(victim) == kVictim) << "written through a link: " << Contents(victim).left(8).constData();
    ASSERT_EQ(noted.size(), 1);
    EXPECT_TRUE(IsTemporaryOutputName(FileNamePart(noted[0])));
    if (planted > 0) {
        EXPECT_TRUE(failure.endsWith(": The file was replaced while it was put in place")) << failure.toStdString();
        EXPECT_FALSE(QFileInfo(output).isSymLink());
    } else {
        EXPECT_EQ(failure, "");
        EXPECT_EQ(QFileInfo(output).size(), QFileInfo(written).size());
    }
}

// The whole conversion is the other user's window on the temporary; the
// PDF is written beside it only where nobody else can replace it.
TEST(SharedOutputFolder, ALinkPlantedWhileTheBookConvertsWritesNothingThroughIt) {
    const QString ebookConvert = QStandardPaths::findExecutable("ebook-convert");
    if (ebookConvert.isEmpty() || QStandardPaths::findExecutable("pdftotext").isEmpty())
        GTEST_SKIP() << "needs calibre's ebook-convert and poppler's pdftotext (the README's test command installs them)";
    if (!CanDropToNobody()) GTEST_SKIP() << "the other user (uid 65534) needs root";
    QTemporaryDir temp, books, victimDir, place;
    SmallTmpfs otherDisk(64 << 20);
    ASSERT_EQ(::chmod(QFile::encodeName(place.path()).constData(), 0755), 0);
    ScopedEnvironment env;
    env.set("TEMP", temp.path().toLocal8Bit());
    const QString book = books.filePath("The Lamp Keeper.lit"), victim = victimDir.filePath(".bashrc");
    ASSERT_TRUE(QFile::copy(QStringLiteral(QV_SOURCE_DIR "/resources/samples/The Lamp Keeper.lit"), book));
    const struct Case {
        const char* label;
        QString converter;  // empty: the warm worker, as the probe finds it
        QString folder;
    } cases[] = {
        {"per book, one file system", ebookConvert, place.filePath("per-book")},
        {"worker, one file system", {}, place.filePath("worker")},
        {"per book, another file system", ebookConvert, otherDisk.mounted() ? otherDisk.path() : QString()},
    };
    for (const Case& c : cases) {
        if (c.folder.isEmpty()) continue;  // no tmpfs: said below
        SCOPED_TRACE(c.label);
        WriteFile(victim, kVictim);
        ASSERT_TRUE(QDir().mkpath(c.folder));
        ASSERT_EQ(::chmod(QFile::encodeName(c.folder).constData(), 0777), 0);
        env.set("QUORVANE_CONVERTER", c.converter.toLocal8Bit());
        LinkPlanter other(c.folder, victim);
        ASSERT_TRUE(other.started());
        const RunResult r = Convert(book, c.folder);
        const int planted = other.stop();
        EXPECT_TRUE(Contents(victim) == kVictim) << "written through a link: " << Contents(victim).left(8).constData();
        std::cout << "    " << c.label << ": " << planted << " links planted\n";
        ASSERT_EQ(r.rows.size(), 1u);
        EXPECT_EQ(r.renderers > 0, c.converter.isEmpty());  // the backend asked for
        if (r.rows[0].end != RowEnd::Converted) {
            EXPECT_EQ(r.rows[0].end, RowEnd::Failed);
            EXPECT_TRUE(r.rows[0].reason.english().startsWith("cannot write")) << r.rows[0].reason.english().toStdString();
            continue;
        }
        const QString pdf = c.folder + "/The Lamp Keeper.pdf";
        EXPECT_TRUE(QFileInfo(pdf).isFile() && !QFileInfo(pdf).isSymLink());
        EXPECT_TRUE(PdfText(pdf).contains("climbed the hill above the harbour"));
    }
    if (!otherDisk.mounted()) std::cout << "[ SKIPPED  ] another file system: " << otherDisk.whyNot().toStdString() << "\n";
}
