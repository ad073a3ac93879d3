// Real books through the real batch run and calibre's ebook-convert.
#include "app/run_words.h"
#include "convert/backends/proc_files.h"
#include "convert/run/engine.h"
#include "convert/run/converter_options.h"
#include "tests/support/fakes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

using namespace qv;
using namespace qv::test;

namespace {

QString PdfText(const QString& pdf) {
    QProcess p;
    p.start("pdftotext", {"-enc", "UTF-8", pdf, "-"});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

// The first page's size in points, as poppler reads it; {0, 0} when unreadable.
std::pair<double, double> PdfPageSize(const QString& pdf) {
    QProcess p;
    p.start("pdfinfo", {pdf});
    p.waitForFinished(60000);
    const auto m = QRegularExpression(R"(Page size:\s+([\d.]+) x ([\d.]+) pts)").match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? std::pair{m.captured(1).toDouble(), m.captured(2).toDouble()} : std::pair{0.0, 0.0};
}

// Compiles a locale from the C library's sources (Debian package "locales")
// into a folder of our own, read through LOCPATH: nothing on the system changes.
bool GenerateLocale(const QString& folder, const QString& source, const QString& name) {
    QProcess p;
    p.start("localedef", {"-i", source, "-f", "UTF-8", folder + "/" + name});
    p.waitForFinished(300000);  // localedef warns with status 1 about locales it still writes
    return QFileInfo::exists(folder + "/" + name + "/LC_PAPER");
}

// The real conversion engine, converting the rows beside their sources.
struct RealRun {
    QStringList rows;
    int stallLimit = DefaultOf(keys::StallLimit);
    std::function<void(const RunProgress&)> onProgress;
    RecordingReporter reporter;
    QTemporaryDir programDir;
    RunResult result;

    void start(QStringList options = {}) {
        ConversionEngine engine(reporter);
        RunPlan plan;
        for (const QString& row : rows) plan.rows.push_back({quint64(plan.rows.size() + 1), row});
        plan.place = OutputPlace{true, {}};
        plan.options = std::move(options);
        plan.programFolder = programDir.path();
        plan.stallLimitSeconds = stallLimit;
        if (onProgress) QObject::connect(&engine, &ConversionEngine::progressChanged, onProgress);
        bool over = false;
        QObject::connect(&engine, &ConversionEngine::finished, [&](const RunResult& r) {
            result = r;
            over = true;
        });
        ASSERT_TRUE(engine.start(std::move(plan)));
        ASSERT_TRUE(QTest::qWaitFor([&] { return over; }, 600000));
    }
    QString summary() const {
        std::vector<FailedRow> failed;
        for (const RowResult& r : result.rows)
            if (r.end == RowEnd::Failed) failed.push_back({FileNamePart(r.source), r.reason.inUsersLanguage()});
        return RunSummary(int(result.rows.size()), failed, result.stopped, result.converted);
    }
};

// Both backends: warm workers (the default), and one ebook-convert per book
// (a converter named without a worker), as QUORVANE_CONVERTER's value.
std::vector<std::pair<const char*, QByteArray>> Backends() {
    return {{"workers", QByteArray()}, {"one ebook-convert per book", QStandardPaths::findExecutable("ebook-convert").toLocal8Bit()}};
}

// One long chapter in one HTML file, made a LIT book by calibre: calibre
// renders it in one piece, seconds on end without a word.
QString LongSingleFileBook(const QString& folder) {
    const QStringList words = QStringLiteral("lamp keeper harbour hill evening tide lantern wick glass stair rope salt "
                                             "gull window door bread kettle letter map garden river stone bridge bell")
                                  .split(' ');
    QByteArray html = "<html><head><title>One Long Chapter</title></head><body><h1>One Long Chapter</h1>\n";
    quint32 seed = 7;
    for (int paragraph = 0; paragraph < 300; ++paragraph) {  // about 70 pages
        html += "<p>";
        for (int w = 0; w < 90; ++w) {
            seed = seed * 1103515245u + 12345u;
            html += words[(seed >> 16) % words.size()].toUtf8() + ' ';
        }
        html += "</p>\n";
    }
    WriteFile(folder + "/long.html", html + "</body></html>\n");
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start("ebook-convert", {folder + "/long.html", folder + "/long.lit", "--title", "One Long Chapter"});
    return p.waitForFinished(600000) && p.exitCode() == 0 ? folder + "/long.lit" : QString();
}

// Stops (SIGSTOP) every process this test started, the converter and its
// helpers; returns them, with whether a warm worker was among them.
std::pair<QList<qint64>, bool> StopOurChildren() {
    QList<qint64> stopped;
    bool worker = false;
    for (const qint64 pid : ProcessTree(::getpid())) {
        if (pid == ::getpid()) continue;
        if (::kill(pid_t(pid), SIGSTOP) == 0) stopped << pid;
        worker = worker || ReadProcFile(pid, "cmdline").contains("quorvane_worker.py");
    }
    return {stopped, worker};
}

}  // namespace

TEST(EndToEnd, SampleBooksBecomePdfsAndACorruptBookIsNamed) {
    if (QStandardPaths::findExecutable("ebook-convert").isEmpty() || QStandardPaths::findExecutable("pdftotext").isEmpty())
        GTEST_SKIP() << "needs calibre's ebook-convert and poppler's pdftotext (the README's test command installs them)";
    ScopedEnvironment env;
    env.set("QUORVANE_CONVERTER", QByteArray());  // the calibre on PATH
    QTemporaryDir books;
    const QDir samples(QStringLiteral(QV_SOURCE_DIR "/resources/samples"));
    const QStringList names = samples.entryList({"*.lit"}, QDir::Files, QDir::Name);
    ASSERT_EQ(names.size(), 3);
    RealRun real;
    for (const QString& n : names) {
        ASSERT_TRUE(QFile::copy(samples.filePath(n), books.filePath(n)));
        real.rows.append(books.filePath(n));
    }
    WriteFile(books.filePath("corrupt.lit"), QByteArray("ITOLITLS") + QByteArray(3000, '\x5a'));
    real.rows.append(books.filePath("corrupt.lit"));
    // The automatic number at once: the four books convert side by side.
    real.start();

    EXPECT_TRUE(real.reporter.reports.empty());
    const QString summary = real.summary();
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

// One book, three runs: the paper of an A4 country, of a Letter country, and
// the "PaperSize" setting over the locale.
TEST(EndToEnd, PagesHaveTheLocalesPaperUnlessASizeIsChosen) {
    if (QStandardPaths::findExecutable("ebook-convert").isEmpty() || QStandardPaths::findExecutable("pdfinfo").isEmpty())
        GTEST_SKIP() << "needs calibre's ebook-convert and poppler's pdfinfo (the README's test command installs them)";
    QTemporaryDir locales, books;
    for (const char* name : {"de_DE", "en_US"})
        ASSERT_TRUE(GenerateLocale(locales.path(), name, QStringLiteral("%1.UTF-8").arg(name)))
            << "could not generate the locale " << name << ".UTF-8 with localedef; its sources come with the "
            << "Debian package \"locales\" (./dev.sh installs it). The page sizes were not checked.";
    ScopedEnvironment env;
    env.set("LOCPATH", locales.path().toLocal8Bit());
    env.set("LC_ALL", QByteArray());  // it would win over LC_PAPER
    env.set("QUORVANE_CONVERTER", QByteArray());
    const QString book = books.filePath("The Lamp Keeper.lit"), pdf = books.filePath("The Lamp Keeper.pdf");
    ASSERT_TRUE(QFile::copy(QStringLiteral(QV_SOURCE_DIR "/resources/samples/The Lamp Keeper.lit"), book));
    ClearSettings();
    QtSettingsStore settings;
    const struct Case {
        const char *lcPaper, *paperSize;
        double width, height;  // points
    } cases[] = {
        {"de_DE.UTF-8", "", 595, 842},
        {"en_US.UTF-8", "", 612, 792},
        {"de_DE.UTF-8", "legal", 612, 1008},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lcPaper) + " PaperSize=" + c.paperSize);
        env.set("LC_PAPER", c.lcPaper);
        StoreSetting(keys::PaperSize, c.paperSize);
        QFile::remove(pdf);
        RealRun real;
        real.rows.append(book);
        real.start(ConverterOptions(settings));
        EXPECT_EQ(real.summary(), "Done.");
        const auto [width, height] = PdfPageSize(pdf);
        EXPECT_NEAR(width, c.width, 1.0);
        EXPECT_NEAR(height, c.height, 1.0);
    }
    ClearSettings();
}

// calibre says nothing while it renders a long HTML file; a short stall limit
// never stops a book being rendered, in either backend, since its
// converter's processes use the processor. One stopped (SIGSTOP) mid-render
// uses none: it is stopped and failed at the limit.
TEST(EndToEnd, ABookRenderingQuietlyIsNeverStalledButAStoppedOneIs) {
    if (QStandardPaths::findExecutable("ebook-convert").isEmpty())
        GTEST_SKIP() << "needs calibre's ebook-convert (the README's test command installs it)";
    constexpr int kLimit = 2;  // seconds; the book renders for longer than this without a word
    QTemporaryDir books;
    const QString book = LongSingleFileBook(books.path());
    ASSERT_FALSE(book.isEmpty());
    for (const auto& [backend, converter] : Backends()) {
        ScopedEnvironment env;
        env.set("QUORVANE_CONVERTER", converter);
        env.set("QUORVANE_WORKER", QByteArray());
        for (const bool stopped : {false, true}) {
            SCOPED_TRACE(std::string(backend) + (stopped ? ", stopped mid-render" : ""));
            QFile::remove(books.filePath("long.pdf"));
            RealRun real;
            real.rows = {book};
            real.stallLimit = kLimit;
            std::pair<QList<qint64>, bool> paused;
            if (stopped) real.onProgress = [&](const RunProgress& p) {
                // Once its markup is done (70%) it renders.
                if (paused.first.isEmpty() && !p.running.empty() && p.running[0].reported && p.running[0].fraction >= 0.69)
                    paused = StopOurChildren();
            };
            real.start();
            for (const qint64 pid : paused.first) ::kill(pid_t(pid), SIGCONT);  // what the run's kill left
            ASSERT_EQ(real.result.rows.size(), 1u);
            const RowResult& row = real.result.rows[0];
            if (!stopped) {
                EXPECT_EQ(row.end, RowEnd::Converted) << row.reason.english().toStdString();
                EXPECT_GT(QFileInfo(books.filePath("long.pdf")).size(), 1000);
                continue;
            }
            ASSERT_FALSE(paused.first.isEmpty());
            EXPECT_EQ(paused.second, converter.isEmpty());  // the backend meant
            EXPECT_EQ(row.end, RowEnd::Failed);
            EXPECT_EQ(row.reason.english(), StallReason(kLimit).english());
            EXPECT_FALSE(QFileInfo::exists(books.filePath("long.pdf")));
        }
    }
}

// A LIT book cut short fails inside calibre's reader with "unpack requires a
// buffer of 4 bytes": the run says the file is damaged, the log keeps
// calibre's words, in either backend.
TEST(EndToEnd, ABookCutShortIsSaidToBeDamaged) {
    if (QStandardPaths::findExecutable("ebook-convert").isEmpty())
        GTEST_SKIP() << "needs calibre's ebook-convert (the README's test command installs it)";
    QTemporaryDir books;
    const QByteArray whole = Contents(QStringLiteral(QV_SOURCE_DIR "/resources/samples/The Lamp Keeper.lit"));
    for (const auto& [backend, converter] : Backends()) {
        SCOPED_TRACE(backend);
        ScopedEnvironment env;
        env.set("QUORVANE_CONVERTER", converter);
        env.set("QUORVANE_WORKER", QByteArray());
        RealRun real;
        for (const int bytes : {8, 64}) {
            real.rows << books.filePath(QStringLiteral("cut-%1.lit").arg(bytes));
            WriteFile(real.rows.back(), whole.left(bytes));
        }
        real.start();
        ASSERT_EQ(real.result.rows.size(), 2u);
        for (const RowResult& row : real.result.rows) {
            SCOPED_TRACE(row.source.toStdString());
            EXPECT_EQ(row.end, RowEnd::Failed);
            EXPECT_EQ(row.reason.english(), "the file is damaged or cut short");
            ASSERT_FALSE(row.log.isEmpty());
            EXPECT_TRUE(Contents(row.log).contains("unpack requires a buffer of 4 bytes")) << row.log.toStdString();
        }
    }
}
