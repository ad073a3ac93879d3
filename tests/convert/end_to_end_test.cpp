// Real books through the real batch run and calibre's ebook-convert.
#include "convert/batch_run.h"
#include "tests/support/fakes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

QString PdfText(const QString& pdf) {
    QProcess p;
    p.start("pdftotext", {"-enc", "UTF-8", pdf, "-"});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

}  // namespace

TEST(EndToEnd, SampleBooksBecomePdfsAndACorruptBookIsNamed) {
    if (QStandardPaths::findExecutable("ebook-convert").isEmpty() || QStandardPaths::findExecutable("pdftotext").isEmpty())
        GTEST_SKIP() << "needs calibre's ebook-convert and poppler's pdftotext (the README's test command installs them)";
    const QByteArray savedConverter = qgetenv("QUORVANE_CONVERTER");
    qunsetenv("QUORVANE_CONVERTER");
    QTemporaryDir books, programDir;
    const QDir samples(QStringLiteral(QV_SOURCE_DIR "/resources/samples"));
    const QStringList names = samples.entryList({"*.lit"}, QDir::Files, QDir::Name);
    ASSERT_EQ(names.size(), 3);
    VectorRows rows;
    for (const QString& n : names) {
        ASSERT_TRUE(QFile::copy(samples.filePath(n), books.filePath(n)));
        rows.appendRow(books.filePath(n));
    }
    WriteFile(books.filePath("corrupt.lit"), QByteArray("ITOLITLS") + QByteArray(3000, '\x5a'));
    rows.appendRow(books.filePath("corrupt.lit"));

    SpyProgress bar;
    FakeDialogs dialogs;
    RecordingReporter reporter;
    // The automatic number at once: the four books convert side by side.
    BatchRun run(BatchContext{.rows = rows,
                              .bar = bar,
                              .dialogs = dialogs,
                              .reporter = reporter,
                              .outputChoice = [] { return OutputPlace{true, {}}; },
                              .setBusy = [](bool) {},
                              .shortTitle = [] { return QStringLiteral("Quorvane"); },
                              .programFolder = programDir.path()});
    run.PushButton2_Click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !run.IsConverting(); }, 600000));
    qputenv("QUORVANE_CONVERTER", savedConverter);

    EXPECT_TRUE(reporter.reports.empty());
    ASSERT_FALSE(dialogs.messages.empty());
    const QString summary = dialogs.messages.back().text;
    EXPECT_TRUE(summary.startsWith("Done.\r\n\r\n1 of 4 files could not be converted:\r\ncorrupt.lit: ")) << summary.toStdString();
    const std::pair<const char*, QStringList> expected[] = {
        {"The Lamp Keeper.pdf", {"The Lamp Keeper", "climbed the hill above the harbour"}},
        {"Étoiles de Žižkov.pdf", {"Étoiles de Žižkov", "Anežka", "Zürich"}},
        {"The Cartographer's Garden.pdf", {"The Cartographer's Garden", "Lake Pellow"}},
    };
    for (const auto& [pdf, words] : expected) {
        const QString path = books.filePath(QString::fromUtf8(pdf));
        ASSERT_TRUE(QFileInfo(path).size() > 1000) << pdf;
        const QString text = PdfText(path);
        for (const QString& w : words) EXPECT_TRUE(text.contains(w)) << pdf << ": " << w.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(books.filePath("corrupt.pdf")));
    EXPECT_TRUE(QDir(books.path()).entryList({".*"}, QDir::Files | QDir::Hidden).isEmpty());  // no temporary output left
}
