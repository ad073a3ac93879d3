// Kept logs: which runs pruning deletes, how a log is named and headed, and
// a real prune of a state folder that another run is still writing.
#include "convert/run/book_logs.h"
#include "tests/support/fakes.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

constexpr qint64 MB = 1024 * 1024;

std::vector<LoggedRun> Runs(const std::vector<qint64>& megabytes) {
    std::vector<LoggedRun> runs;
    for (size_t i = 0; i < megabytes.size(); ++i) runs.push_back({QString("r%1").arg(i), megabytes[i] * MB});
    return runs;
}

TEST(BookLogs, PruningKeepsTheNewestWithinBothBounds) {
    struct Case {
        const char* what;
        std::vector<qint64> megabytes;  // newest first
        QStringList pruned;
    } cases[] = {
        {"few and small", {1, 1, 1}, {}},
        {"too many", std::vector<qint64>(22, 1), {"r20", "r21"}},
        {"too big", {150, 40, 20, 1}, {"r2", "r3"}},  // 190 MB kept; 210 would pass the bound
        {"the newest alone too big", {300, 1}, {"r1"}},
        {"exactly the bound", {100, 100}, {}},
        {"none", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RunsToPrune(Runs(c.megabytes)), c.pruned);
    }
}

TEST(BookLogs, NamesAndHeadings) {
    EXPECT_EQ(LogFileName(7, "/books/Moby Dick.lit"), "0007 Moby Dick.lit.log");
    EXPECT_EQ(LogFileName(12345, "/b/a\nb\tc.lit"), "12345 a_b_c.lit.log");
    const QString longName = LogFileName(1, "/b/" + QString(200, QChar(0x00e9)) + ".lit");  // two bytes each
    EXPECT_LE(longName.toUtf8().size(), 130);
    EXPECT_TRUE(longName.endsWith(QString(QChar(0x00e9)) + ".log"));
    const QString emoji = LogFileName(1, "/b/" + QString::fromUtf8("\xF0\x9F\x93\x9A").repeated(60));
    EXPECT_FALSE(emoji.contains(QChar::ReplacementCharacter));
    EXPECT_FALSE(emoji.at(emoji.size() - 5).isHighSurrogate());

    EXPECT_EQ(CalibreVersionFrom("import os\nnumeric_version = (6, 13, 0)\n__version__ = 'x'\n"), "6.13.0");
    EXPECT_EQ(CalibreVersionFrom("numeric_version = (7,0,12)"), "7.0.12");
    EXPECT_EQ(CalibreVersionFrom("# numeric_version = (6, 13, 0)\n"), "");
    EXPECT_EQ(CalibreVersionFrom(""), "");
}

// The installed converter's version, as dpkg knows it.
TEST(BookLogs, TheInstalledCalibreIsNamed) {
    QProcess dpkg;
    dpkg.start("dpkg-query", {"-W", "-f=${Version}", "calibre"});
    if (!dpkg.waitForFinished(10000) || dpkg.exitCode() != 0) GTEST_SKIP() << "calibre is not installed from a package";
    const QString packaged = QString::fromUtf8(dpkg.readAllStandardOutput()).section('+', 0, 0).section('-', 0, 0);
    EXPECT_EQ(ConverterVersion(), "calibre " + packaged);
    // A converter named for the run is the one its books get.
    qputenv("QUORVANE_CONVERTER", "/opt/stand-in");
    EXPECT_EQ(ConverterVersion(), "/opt/stand-in (QUORVANE_CONVERTER)");
    qunsetenv("QUORVANE_CONVERTER");
}

TEST(BookLogs, CloseRemovesConvertedLogsAndPrunesAllButRunsInUse) {
    QTemporaryDir state;
    ScopedEnvironment env;
    env.set("XDG_STATE_HOME", QFile::encodeName(state.path()));
    const QDateTime old(QDate(2020, 1, 1), QTime(0, 0));
    RunLogs stillRunning;  // the oldest, and another run holds it
    ASSERT_TRUE(stillRunning.open(old));
    for (int i = 1; i <= 25; ++i) {
        RunLogs earlier;
        ASSERT_TRUE(earlier.open(old.addDays(i)));
        ASSERT_FALSE(earlier.begin(1, "/b/x.lit").isEmpty());
        earlier.close({});
    }
    RunLogs now;
    ASSERT_TRUE(now.open(QDateTime::currentDateTime()));
    const QString failed = now.begin(1, "/b/bad.lit");
    const QString converted = now.begin(2, "/b/good.lit");
    ASSERT_FALSE(failed.isEmpty());
    EXPECT_TRUE(now.begin(1, "/b/bad.lit").isEmpty());  // never over another log
    WriteFile(failed, "converting...\nValueError: not a LIT file");
    RunLogs::finish(failed, {"/b/bad.lit", "/o/bad.pdf", {"--paper-size", "a5"}, "calibre 6.13.0", old}, "Failed: not a LIT file");
    EXPECT_EQ(QString::fromUtf8(Contents(failed)),
              "Quorvane conversion log\nBook: /b/bad.lit\nPDF: /o/bad.pdf\nConverter: calibre 6.13.0\n"
              "Options: --paper-size a5\nStarted: 2020-01-01T00:00:00\n\n"
              "converting...\nValueError: not a LIT file\n\nFailed: not a LIT file\n");
    // A name's line end or escape stays inside its line.
    EXPECT_TRUE(LogHeader({"/b/two\nlines\x1b[2J.lit", "/o/x.pdf", {}, "calibre", old})
                    .startsWith("Quorvane conversion log\nBook: /b/two\\nlines\\x1B[2J.lit\nPDF: /o/x.pdf\n"));
    // So does the last line, which names the PDF or quotes a reason; and a
    // reordering mark shows as itself rather than turning the line around.
    WriteFile(converted, "done");
    RunLogs::finish(converted, {"/b/ev\u202Eil.lit", "/o/ev\u202Eil.pdf", {}, "calibre", old}, "Converted: /o/ev\u202Eil\n.pdf");
    const QString escaped = QString::fromUtf8(Contents(converted));
    EXPECT_TRUE(escaped.contains("\nBook: /b/ev\\u202Eil.lit\nPDF: /o/ev\\u202Eil.pdf\n")) << escaped.toStdString();
    EXPECT_TRUE(escaped.endsWith("done\n\nConverted: /o/ev\\u202Eil\\n.pdf\n")) << escaped.toStdString();
    const QString folder = now.folder();
    now.close({converted});
    EXPECT_TRUE(QFile::exists(failed));
    EXPECT_FALSE(QFile::exists(converted));
    const QDir logs(LogsFolder());
    EXPECT_EQ(LogsFolder(), state.path() + "/Quorvane/logs");
    EXPECT_EQ(QFile::permissions(LogsFolder()) & (QFile::ReadOther | QFile::ReadGroup), 0);
    const QStringList left = logs.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::Reversed);
    ASSERT_EQ(left.size(), 21);  // the 20 newest, and the one in use
    EXPECT_EQ(left.first(), QFileInfo(folder).fileName());
    EXPECT_EQ(left.last(), QFileInfo(stillRunning.folder()).fileName());
    EXPECT_TRUE(left[19].startsWith("20200108"));  // days 25 down to 7 are kept with the newest
    // A run whose books all converted leaves no folder behind.
    RunLogs clean;
    ASSERT_TRUE(clean.open(QDateTime::currentDateTime().addSecs(5)));
    const QString only = clean.begin(1, "/b/good.lit");
    const QString cleanFolder = clean.folder();
    clean.close({only});
    EXPECT_FALSE(QFileInfo::exists(cleanFolder));
    // Twenty runs named later (the clock was ahead): this run's log still stays.
    for (int i = 1; i <= 20; ++i) ASSERT_TRUE(logs.mkdir(QStringLiteral("2099010%1-000000-000-1").arg(i, 2, 10, QLatin1Char('0'))));
    RunLogs behind;
    ASSERT_TRUE(behind.open(QDateTime::currentDateTime().addSecs(10)));
    const QString kept = behind.begin(1, "/b/bad.lit");
    WriteFile(kept, "ValueError: not a LIT file");
    behind.close({});
    EXPECT_TRUE(QFile::exists(kept));
    // A logs folder the user set up keeps the mode they gave it.
    ASSERT_TRUE(QFile::setPermissions(LogsFolder(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup));
    RunLogs again;
    again.open(QDateTime::currentDateTime().addSecs(20));
    EXPECT_EQ(QFile::permissions(LogsFolder()) & QFile::WriteOwner, 0);
    ASSERT_TRUE(QFile::setPermissions(LogsFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

}  // namespace
