// One sample book through the headless command and the real calibre, with no
// display: what a user without a desktop gets.
#include "tests/support/fakes.h"
#include "tests/support/pdf_probe.h"
#include "tests/support/lit_books.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qv::test;

namespace {

// No display, the real converter (no stand-in), and the run's temporary folder.
QProcessEnvironment RealConverterWithoutDisplay(const QString& temp) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QUORVANE_CONVERTER", "QUORVANE_WORKER"})
        env.remove(name);
    env.insert("TEMP", temp);
    return env;
}

}  // namespace

TEST(HeadlessCalibre, ASampleBookBecomesAPdf) {
    if (QStandardPaths::findExecutable("ebook-convert").isEmpty())
        GTEST_SKIP() << "needs calibre's ebook-convert on PATH (the README's test command installs it)";
    QTemporaryDir temp, books, pdfs;
    const QString book = books.filePath("The Lamp Keeper.lit");
    ASSERT_TRUE(QFile::copy(QStringLiteral(QV_SOURCE_DIR "/resources/samples/The Lamp Keeper.lit"), book));
    QProcess p;
    p.setProcessEnvironment(RealConverterWithoutDisplay(temp.path()));
    p.start(QStringLiteral(QV_QUORVANE), {"--convert", book, "-o", pdfs.path(), "--json"});
    ASSERT_TRUE(p.waitForFinished(600000)) << "a hang guard only";
    const QString err = QString::fromUtf8(p.readAllStandardError());
    ASSERT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0) << err.toStdString();
    EXPECT_EQ(err, "");  // stderr is no terminal: no progress line, and no warning of a process left behind
    const QList<QByteArray> lines = p.readAllStandardOutput().split('\n');
    ASSERT_GE(lines.size(), 2);
    const QJsonObject row = QJsonDocument::fromJson(lines[0]).object();
    EXPECT_EQ(row["status"].toString(), "converted") << lines[0].constData() << err.toStdString();
    const QString pdf = pdfs.filePath("The Lamp Keeper.pdf");
    EXPECT_EQ(row["output"].toString(), pdf);
    EXPECT_GT(QFileInfo(pdf).size(), 0);
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.read(4), "%PDF");
    EXPECT_EQ(QJsonDocument::fromJson(lines[1]).object()["converted"].toInt(), 1) << lines[1].constData();
    EXPECT_TRUE(QDir(temp.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

// A worker that cannot start: the real ebook-convert converts every book
// instead, and the run's log, kept though every book converted, says so and
// holds what the worker said.
TEST(HeadlessCalibre, AWorkerThatCannotStartFallsBackToEbookConvert) {
    if (QStandardPaths::findExecutable("ebook-convert").isEmpty())
        GTEST_SKIP() << "needs calibre's ebook-convert on PATH (the README's test command installs it)";
    QTemporaryDir temp, books, pdfs, home;
    const QString broken = books.filePath("broken-worker");
    WriteFile(broken, "#!/bin/sh\necho 'ImportError: this calibre-debug cannot start' >&2\nexit 1\n");
    QFile::setPermissions(broken, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QStringList sources;
    for (const char* name : {"The Lamp Keeper.lit", "The Cartographer's Garden.lit"}) {
        sources << books.filePath(name);
        ASSERT_TRUE(QFile::copy(QStringLiteral(QV_SOURCE_DIR "/resources/samples/") + name, sources.back()));
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QUORVANE_CONVERTER"}) env.remove(name);
    env.insert("TEMP", temp.path());
    env.insert("QUORVANE_WORKER", broken);
    env.insert("HOME", home.path());
    env.insert("XDG_CONFIG_HOME", home.filePath(".config"));
    env.insert("XDG_STATE_HOME", home.filePath(".local/state"));
    env.insert("XDG_DATA_HOME", home.filePath(".local/share"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(QV_QUORVANE), QStringList{"--convert", "-o", pdfs.path(), "--json", "--"} + sources);
    ASSERT_TRUE(p.waitForFinished(600000)) << "a hang guard only";
    const QString err = QString::fromUtf8(p.readAllStandardError());
    EXPECT_EQ(p.exitCode(), 0) << err.toStdString();
    const QList<QByteArray> lines = p.readAllStandardOutput().split('\n');
    ASSERT_GE(lines.size(), 3);
    for (int i = 0; i < 2; ++i) {
        const QJsonObject row = QJsonDocument::fromJson(lines[i]).object();
        EXPECT_EQ(row["status"].toString(), "converted") << lines[i].constData();
        QFile pdf(row["output"].toString());
        ASSERT_TRUE(pdf.open(QIODevice::ReadOnly)) << lines[i].constData();
        EXPECT_EQ(pdf.read(4), "%PDF");
    }
    const QDir logs(home.filePath(".local/state/Quorvane/logs"));
    const QStringList runs = logs.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(runs.size(), 1);
    EXPECT_EQ(QDir(logs.filePath(runs[0])).entryList(QDir::Files), QStringList{"run.log"});  // the books' logs went
    const QByteArray runLog = Contents(logs.filePath(runs[0] + "/run.log"));
    EXPECT_EQ(runLog.count("The conversion worker could not start"), 1) << runLog.constData();
    EXPECT_TRUE(runLog.contains("ImportError: this calibre-debug cannot start")) << runLog.constData();
}

// A look and a change of it from the command line, through the real calibre:
// large print with 20 pt text gives a PDF whose body text is 20 pt (27 CSS
// pixels, 20.25 pt), sans-serif, with page numbers; the settings stay as they were.
TEST(HeadlessCalibre, ALookAndItsTextSizeFromTheCommandLine) {
    if (QStandardPaths::findExecutable("ebook-convert").isEmpty() || !PopplerInstalled())
        GTEST_SKIP() << "needs calibre's ebook-convert and poppler-utils (the README's test command installs them)";
    QTemporaryDir temp, books, pdfs;
    ClearSettings();
    StoreSetting("Look", "screen");  // named otherwise on the command line
    StoreSetting("LookTextSize", "9");
    const QString settings = QSettings(QSettings::NativeFormat, QSettings::UserScope, "Vellmark", "Quorvane").fileName();
    const QByteArray settingsBefore = Contents(settings);
    const QString book = books.filePath("The Lamp Keeper.lit");
    ASSERT_TRUE(QFile::copy(QStringLiteral(QV_SOURCE_DIR "/resources/samples/The Lamp Keeper.lit"), book));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QUORVANE_CONVERTER", "QUORVANE_WORKER", "LC_ALL"})
        env.remove(name);
    env.insert("LC_PAPER", "C");  // A4
    env.insert("TEMP", temp.path());
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(QV_QUORVANE), {"--convert", "--look", "large-print", "--font-size", "20", "-o", pdfs.path(), book});
    ASSERT_TRUE(p.waitForFinished(600000)) << "a hang guard only";
    const QString err = QString::fromUtf8(p.readAllStandardError());
    EXPECT_EQ(p.exitCode(), 0) << err.toStdString();
    EXPECT_EQ(err, "");
    const QString pdf = pdfs.filePath("The Lamp Keeper.pdf");
    ASSERT_TRUE(QFileInfo(pdf).isFile()) << p.readAllStandardOutput().constData();
    const PdfBodyFont body = BodyFontOf(pdf);
    EXPECT_NEAR(body.pt, 20, 0.34);
    EXPECT_EQ(body.family, "LiberationSans");
    EXPECT_NEAR(PdfPageSize(pdf).width(), 595.3, 1);
    const int pages = PdfPages(pdf);
    ASSERT_GE(pages, 2);
    const QStringList last = PdfPageLines(pdf, pages);
    ASSERT_FALSE(last.isEmpty());
    EXPECT_EQ(last.constLast(), QString::number(pages)) << "the last page ends with its number";
    EXPECT_EQ(Contents(settings), settingsBefore);
    ClearSettings();
}

// The PDFs carry their books' titles and authors, so that a reader app shows
// the title rather than the file name: a book of odd metadata (a title of
// every kind of character, three authors), and the samples as they are.
TEST(HeadlessCalibre, ThePdfsCarryTheBooksTitlesAndAuthors) {
    if (QStandardPaths::findExecutable("ebook-convert").isEmpty() || QStandardPaths::findExecutable("pdfinfo").isEmpty())
        GTEST_SKIP() << "needs calibre's ebook-convert and poppler's pdfinfo on PATH";
    QTemporaryDir temp, books, pdfs;
    const QString oddTitle = QString::fromUtf8("Who? AC/DC: <Fire> & \"Ice\" — 東京 🚀 100%");
    const QStringList oddAuthors{QString::fromUtf8("Zoë O'Brien"), QString::fromUtf8("Jean-Luc Ñúñez"),
                                 QString::fromUtf8("村上 春樹")};
    const struct {
        QString book, title, author;
    } cases[] = {
        {MakeLitBook(books.path(), "0001.lit", {oddTitle, oddAuthors}), oddTitle, oddAuthors.join(" & ")},
        {SampleCopy(books.path(), "Étoiles de Žižkov.lit", "0002.lit"), QString::fromUtf8("Étoiles de Žižkov — Ein Märchen"),
         "Quorvane Samples"},
        {SampleCopy(books.path(), "The Lamp Keeper.lit", "0003.lit"), "The Lamp Keeper", "Quorvane Samples"},
    };
    QStringList sources;
    for (const auto& c : cases) sources << c.book;
    QProcess p;
    p.setProcessEnvironment(RealConverterWithoutDisplay(temp.path()));
    p.start(QStringLiteral(QV_QUORVANE), QStringList{"--convert", "-o", pdfs.path(), "--"} + sources);
    ASSERT_TRUE(p.waitForFinished(600000)) << "a hang guard only";
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    for (const auto& c : cases) {
        const QString pdf = pdfs.filePath(QFileInfo(c.book).completeBaseName() + ".pdf");
        SCOPED_TRACE(pdf.toStdString());
        QProcess info;
        info.start("pdfinfo", {"-enc", "UTF-8", pdf});
        ASSERT_TRUE(info.waitForFinished(60000));
        ASSERT_EQ(info.exitCode(), 0) << info.readAllStandardError().toStdString();
        QMap<QString, QString> fields;
        for (const QString& line : QString::fromUtf8(info.readAllStandardOutput()).split('\n'))
            fields.insert(line.section(':', 0, 0), line.section(':', 1).trimmed());
        EXPECT_EQ(fields.value("Title"), c.title);
        EXPECT_EQ(fields.value("Author"), c.author);
    }
}

// A collection of numbered books converted with "--name title-author" as a
// folder: each PDF is named after its book's title and authors and carries
// that title; two books of one title are told apart; a book without a title,
// a broken one and a locked one keep their file names (and calibre converts
// none of them). One reader reads them all.
TEST(HeadlessCalibre, NumberedBooksBecomePdfsNamedAfterTheirTitles) {
    if (QStandardPaths::findExecutable("ebook-convert").isEmpty() || QStandardPaths::findExecutable("pdfinfo").isEmpty() ||
        QStandardPaths::findExecutable("calibre-debug").isEmpty())
        GTEST_SKIP() << "needs calibre's ebook-convert and calibre-debug, and poppler's pdfinfo on PATH";
    QTemporaryDir temp, books, pdfs, tools;
    const std::vector<NumberedBook> numbered = NumberedBooks(books.path());
    // calibre-debug as it is, each start recorded.
    WriteFile(tools.filePath("calibre-debug"), "#!/bin/sh\necho \"$*\" >> \"$QV_CALIBRE_LOG\"\nexec " +
                                                   QStandardPaths::findExecutable("calibre-debug").toUtf8() + " \"$@\"\n");
    QFile::setPermissions(tools.filePath("calibre-debug"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = RealConverterWithoutDisplay(temp.path());
    env.insert("PATH", tools.path() + ":" + env.value("PATH"));
    env.insert("QV_CALIBRE_LOG", tools.filePath("calibre.log"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(QV_QUORVANE), {"--convert", "--json", "--name", "title-author", "-o", pdfs.path(), books.path()});
    ASSERT_TRUE(p.waitForFinished(600000)) << "a hang guard only";
    const QString err = QString::fromUtf8(p.readAllStandardError());
    EXPECT_EQ(p.exitCode(), 1) << "the damaged books fail: " << err.toStdString();
    QMap<QString, QJsonObject> bySource;
    for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
        const QJsonObject o = QJsonDocument::fromJson(line).object();
        if (o.contains("source")) bySource.insert(o["source"].toString(), o);
    }
    ASSERT_EQ(bySource.size(), 6) << err.toStdString();
    for (const NumberedBook& b : numbered) {
        SCOPED_TRACE(b.pdf.toStdString());
        const QJsonObject row = bySource.value(b.path);
        EXPECT_EQ(row["output"].toString(), pdfs.filePath(b.pdf));
        EXPECT_FALSE(row.contains("renamed_from"));
        // The untitled book fails too: its metadata, blanked, is part of its text's key.
        const bool converts = !b.title.isEmpty();
        EXPECT_EQ(row["status"].toString(), converts ? "converted" : "failed") << row["reason"].toString().toStdString();
        EXPECT_EQ(QFileInfo::exists(pdfs.filePath(b.pdf)), converts);
        if (!b.title.isEmpty()) EXPECT_EQ(PdfInfoField(pdfs.filePath(b.pdf), "Title"), b.title);
    }
    EXPECT_EQ(QString::fromUtf8(Contents(tools.filePath("calibre.log"))).count("quorvane_meta.py"), 1);
}
