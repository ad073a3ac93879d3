// "quorvane --thumbnail BOOK PNG SIZE" as a file manager runs it: the built
// program as a child process with no display, on books made here by calibre
// and on broken, locked, coverless and huge ones. A cover is written whole
// and fits SIZE; otherwise nothing at all is written, anywhere.
#include "metadata/reader_launch.h"
#include "tests/support/fakes.h"
#include "tests/support/lit_books.h"

#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace qv::test;

namespace {

struct Ran {
    int status = -1;
    QString err;
};

class Thumbnail : public CoverBookSuite {
protected:
    // Run with a home and a temporary folder of its own, which must stay empty.
    Ran run(const QStringList& args) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(name);
        env.insert("HOME", home.path());
        env.insert("XDG_CONFIG_HOME", home.filePath(".config"));
        env.insert("XDG_CACHE_HOME", home.filePath(".cache"));
        env.insert("TMPDIR", tmp.path());
        QProcess p;
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(out.path());
        p.start(QStringLiteral(QV_QUORVANE), QStringList{"--thumbnail"} + args);
        EXPECT_TRUE(p.waitForFinished(120000)) << "a hang guard only";
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardError())};
    }
    static QStringList Everything(const QString& folder) {
        QStringList found;
        for (QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                             QDirIterator::Subdirectories);
             it.hasNext();)
            found << it.next().mid(folder.size() + 1);
        return found;
    }
    void expectNothingElseWritten() {
        EXPECT_EQ(Everything(home.path()), QStringList()) << "the home, calibre's settings with it";
        EXPECT_EQ(Everything(tmp.path()), QStringList()) << "the temporary folder";
    }

    QTemporaryDir here, out, home, tmp;
};

}  // namespace

// The cover fits the box, keeps its shape and is never enlarged; a huge file
// holding the same book is as quick; the PNG replaces what was there.
TEST_F(Thumbnail, ACoverIsWrittenToFitTheSize) {
    const QString huge = here.filePath("huge.lit");
    ASSERT_TRUE(QFile::copy(withCover, huge));
    ASSERT_TRUE(GrowTo(huge, qint64(4) << 30));
    const struct {
        QString book, size;
        QSize shown;
    } cases[] = {
        {withCover, "128", {128, 80}},
        {withCover, "16", {16, 10}},
        {withCover, "1024", {320, 200}},  // as big as the cover is
        {huge, "256", {256, 160}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size.toStdString());
        WriteFile(out.filePath("thumb.png"), "an older picture");
        const Ran r = run({c.book, "thumb.png", c.size});  // relative to where it was started
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        EXPECT_EQ(r.err, "");
        const QImage png(out.filePath("thumb.png"), "png");
        EXPECT_EQ(png.size(), c.shown);
        EXPECT_EQ(Everything(out.path()), QStringList{"thumb.png"});
    }
    expectNothingElseWritten();
}

// Whatever the file, no picture: exit 1, a line on stderr, and no file
// written (an older picture stays as it was).
TEST_F(Thumbnail, NoCoverNoFile) {
    const QString locked = SampleCopy(here.path(), "The Lamp Keeper.lit", "locked.lit");
    ASSERT_TRUE(LockToOwner(locked));
    const QString cut = here.filePath("cut.lit");
    ASSERT_TRUE(QFile::copy(withCover, cut));
    ASSERT_TRUE(CutShort(cut, 4000));
    const QString hugeCoverless = SampleCopy(here.path(), "The Lamp Keeper.lit", "huge.lit");
    ASSERT_TRUE(GrowTo(hugeCoverless, qint64(4) << 30));
    const QString junk = here.filePath("junk.lit");
    WriteFile(junk, QByteArray(100000, '\x5a'));
    const QString fifo = here.filePath("fifo.lit");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const struct {
        QString book;
        const char* why;
    } cases[] = {
        {SampleCopy(here.path(), "The Lamp Keeper.lit", "plain.lit"), "the book has no cover"},
        {hugeCoverless, "the book has no cover"},
        {locked, "no cover: the book is protected by DRM"},
        {cut, "no cover: it cannot be read as a LIT book"},
        {junk, "no cover: it cannot be read as a LIT book (Not a valid LIT file)"},
        {here.filePath("gone.lit"), "no cover: the file was not found"},
        {here.path(), "no cover: not a regular file"},
        {fifo, "no cover: not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QFileInfo(c.book).fileName().toStdString());
        WriteFile(out.filePath("kept.png"), "an older picture");
        const Ran r = run({c.book, out.filePath("kept.png"), "128"});
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("quorvane: ") + c.why)) << r.err.toStdString();
        EXPECT_EQ(Contents(out.filePath("kept.png")), "an older picture");
        EXPECT_EQ(Everything(out.path()), QStringList{"kept.png"});
    }
    expectNothingElseWritten();
}

// The arguments' own table is in command_line_test.cpp.
TEST_F(Thumbnail, AUsageErrorWritesNothing) {
    const Ran r = run({withCover, "t.png", "0"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "quorvane: --thumbnail needs a SIZE from 1 to 4096 pixels, not '0'\nTry 'quorvane --help'.\n");
    EXPECT_EQ(Everything(out.path()), QStringList());
    expectNothingElseWritten();
}

// Only a regular file at PNG is replaced: a pipe or a link there is left as
// it is (run as root, a device there was renamed over).
TEST_F(Thumbnail, WhatIsNoRegularFileAtThePngIsLeftAlone) {
    const QString fifo = out.filePath("pipe.png"), link = out.filePath("link.png"), target = out.filePath("target");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    WriteFile(target, "kept");
    ASSERT_TRUE(QFile::link(target, link));
    for (const QString& png : {fifo, link}) {
        SCOPED_TRACE(png.toStdString());
        const Ran r = run({withCover, png, "64"});
        EXPECT_NE(r.status, 0);
        EXPECT_TRUE(r.err.contains("not a regular file")) << r.err.toStdString();
    }
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(fifo).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(Contents(target), "kept");
    expectNothingElseWritten();
}
