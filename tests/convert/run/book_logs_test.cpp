// Kept logs: which runs pruning deletes, how a log is named and headed, and
// a real prune of a state folder that another run is still writing.
#include "convert/run/book_logs.h"
#include "convert/run/looks.h"
#include "tests/support/fakes.h"
#include "tests/support/system_faults.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

TEST(BookLogs, OnlyALogThatEndsConvertedSaysSo) {
    const QByteArray head = LogHeader({"/b/x.lit", "/o/x.pdf", {}, "calibre 6.13.0", {}}).toUtf8();
    const QByteArray twoLines = LogHeader({"/b/Converted: /o/x.pdf\nPDF: /o/y.pdf", "/o/x.pdf", {}, "c", {}}).toUtf8();
    struct Case {
        const char* what;
        QByteArray log;
        bool converted;
    } const cases[] = {
        {"converted", head + "converting...\n\nConverted: /o/x.pdf\n", true},
        {"a name that looks like a heading stays in its line", twoLines + "\nConverted: /o/x.pdf\n", true},
        {"failed", head + "Converted: /o/x.pdf\n\nFailed: not a LIT file\n", false},
        {"converted into another PDF", head + "\nConverted: /o/y.pdf\n", false},
        {"the converter still writing (no heading yet)", "converting...\n\nConverted: /o/x.pdf\n", false},
        {"no last line end", head + "\nConverted: /o/x.pdf", false},
        {"empty", "", false},
    };
    for (const Case& c : cases) EXPECT_EQ(LogSaysConverted(c.log, c.log), c.converted) << c.what;
    // A long log: the heading at its head, the end at its tail.
    EXPECT_TRUE(LogSaysConverted(head + "...", "...\nConverted: /o/x.pdf\n"));
}

// A run killed before its end leaves its converted books' logs: a later run
// removes them, keeps the others, and leaves a run that is still going alone.
TEST(BookLogs, ALaterRunRemovesTheConvertedLogsOfARunThatWasKilled) {
    QTemporaryDir state;
    ScopedEnvironment env;
    env.set("XDG_STATE_HOME", QFile::encodeName(state.path()));
    const QDateTime old(QDate(2020, 1, 1), QTime(0, 0));
    const auto book = [&](RunLogs& logs, int row, const QString& end) {
        const QString log = logs.begin(row, QStringLiteral("/b/%1.lit").arg(row));
        WriteFile(log, "converting...\n");
        if (!end.isEmpty()) RunLogs::finish(log, {QStringLiteral("/b/%1.lit").arg(row), "/o/x.pdf", {}, "calibre", old}, end);
        return log;
    };
    RunLogs going;  // another run, still under way
    ASSERT_TRUE(going.open(old));
    const QString goingConverted = book(going, 1, "Converted: /o/x.pdf");
    const pid_t killed = ::fork();
    ASSERT_GE(killed, 0);
    if (killed == 0) {
        RunLogs logs;
        if (!logs.open(old.addDays(1))) ::_exit(1);
        book(logs, 1, "Converted: /o/x.pdf");
        book(logs, 2, "Failed: not a LIT file");
        book(logs, 3, {});  // its converter was still at work
        book(logs, 4, "Converted: /o/x.pdf");
        ::raise(SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(killed, &status, 0), killed);
    ASSERT_TRUE(WIFSIGNALED(status));
    const QDir logs(LogsFolder());
    const QString killedRun = logs.entryList({"20200102-*"}, QDir::Dirs).value(0);
    ASSERT_FALSE(killedRun.isEmpty());
    const auto left = [&] { return QDir(logs.filePath(killedRun)).entryList({"*.log"}, QDir::Files, QDir::Name); };
    ASSERT_EQ(left().size(), 4);

    RunLogs kept;  // a run that ended keeping its converted books' logs on purpose
    ASSERT_TRUE(kept.open(old.addDays(2)));
    const QString keptConverted = book(kept, 1, "Converted: /o/x.pdf");
    kept.close({}, true);
    ASSERT_TRUE(QFile::exists(keptConverted));

    RunLogs keeping;  // a run that keeps converted books' logs keeps others' too
    ASSERT_TRUE(keeping.open(QDateTime::currentDateTime()));
    keeping.close({}, true);
    EXPECT_EQ(left().size(), 4);
    RunLogs later;
    ASSERT_TRUE(later.open(QDateTime::currentDateTime().addSecs(1)));
    later.close({});
    EXPECT_EQ(left(), (QStringList{"0002 2.lit.log", "0003 3.lit.log"}));
    EXPECT_TRUE(QFile::exists(goingConverted));
    EXPECT_TRUE(QFile::exists(keptConverted));  // it was not killed
}

// Each run's folder is the user's alone, whatever the folder above lets others see.
TEST(BookLogs, ARunsLogsAreTheUsersAlone) {
    if (!CanDropToNobody()) GTEST_SKIP() << "running as uid 65534 needs root";
    QTemporaryDir state;
    ScopedEnvironment env;
    env.set("XDG_STATE_HOME", QFile::encodeName(state.path()));
    ASSERT_TRUE(QDir().mkpath(LogsFolder()));
    const auto open = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                      QFile::ReadOther | QFile::ExeOther;
    for (QString folder = LogsFolder(); folder.startsWith(state.path()); folder = QFileInfo(folder).path())
        ASSERT_TRUE(QFile::setPermissions(folder, open));
    RunLogs run;
    ASSERT_TRUE(run.open(QDateTime::currentDateTime()));
    const QString log = run.begin(1, "/b/Private Title.lit");
    WriteFile(log, "converting Private Title...\n");
    ::chmod(QFile::encodeName(log).constData(), 0644);  // even a log others could read
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(run.folder()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    const int seen = RunAsNobody([&] {
        QFile f(log);
        const bool listed = !QDir(run.folder()).entryList(QDir::Files).isEmpty();
        return int(QDir(LogsFolder()).exists()) | int(listed) << 1 | int(f.open(QIODevice::ReadOnly)) << 2;
    });
    EXPECT_EQ(seen, 1) << "1 the logs folder, 2 the run's logs listed, 4 a log read";
    run.close({log});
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

// A finished log names the book, the PDF, the converter and its options
// above the converter's words, and its reason below; names stay on their line.
TEST(BookLogs, AFinishedLogSaysWhatWasConvertedHowOneNameALine) {
    QTemporaryDir state;
    ScopedEnvironment env;
    env.set("XDG_STATE_HOME", QFile::encodeName(state.path()));
    const QDateTime old(QDate(2020, 1, 1), QTime(0, 0));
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
    now.close({converted});
    EXPECT_TRUE(QFile::exists(failed));
    EXPECT_FALSE(QFile::exists(converted));
}

// The heading names the look the options give, with its changes, in English
// whatever the user's language, and every option; options no look gives name none.
TEST(BookLogs, TheHeadingNamesTheLookAndEveryOption) {
    const auto options = [](LookId id, const LookChanges& changes) {
        return CalibreOptionsFor(std::get<PageLook>(ApplyLook(id, changes, {"a4", true})));
    };
    const struct {
        QStringList options;
        const char* look;  // nullptr: no line
    } cases[] = {
        {options(LookId::Standard, {}), "Standard"},
        {options(LookId::Printing, {.textPt = 14}), "Printing, 14 pt"},
        {options(LookId::LargePrint, {.textPt = 20, .pageNumbers = false}), "Large print, 20 pt, no page numbers"},
        {options(LookId::EReader, {.paper = PaperChoice{PaperChoice::Custom, {}, 100, 150}, .leftMm = 0}),
         "E-reader (6 inch), 100 × 150 mm, left margin 0 mm"},
        {{"--paper-size", "a5"}, nullptr},
    };
    for (const auto& c : cases) {
        const QStringList lines = LogHeader({"/b/x.lit", "/o/x.pdf", c.options, "calibre 6.13.0", {}}).split('\n');
        ASSERT_GE(lines.size(), 6);
        EXPECT_EQ(lines[3], "Converter: calibre 6.13.0");
        const int options = c.look ? 5 : 4;
        if (c.look) {
            EXPECT_EQ(lines[4], QString("Look: ") + QString::fromUtf8(c.look));
        }
        EXPECT_EQ(lines[options], "Options: " + c.options.join(' '));
    }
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
    WriteFile(now.begin(1, "/b/bad.lit"), "ValueError: not a LIT file");
    const QString folder = now.folder();
    now.close({});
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
