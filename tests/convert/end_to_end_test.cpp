// Real books through the real batch run and calibre's ebook-convert.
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
            if (r.end == RowEnd::Failed) failed.push_back({FileNamePart(r.source), r.reason});
        return RunSummary(int(result.rows.size()), failed, result.stopped, result.converted);
    }
};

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
