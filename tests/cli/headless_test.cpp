// The headless command as a real process: the built executable with no
// display at all, the stand-in converter behind the real payload launcher,
// real files and real signals.
#include "tests/support/converter_fixture.h"
#include "tests/support/fakes.h"
#include "tests/support/system_faults.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace qv;
using namespace qv::test;

namespace {

struct Outcome {
    bool ended = false;  // by itself, not killed by a signal or the hang guard
    int status = -1;
    QString out, err;
    QStringList lines() const { return out.split('\n', Qt::SkipEmptyParts); }
};

struct ArgumentCase {
    const char* name;
    QStringList args;
    int status;
    QString err;
    QStringList books;  // the book lines, in any order
    QString summary;    // empty: a usage error, and no converter may run
};

class HeadlessCommand : public ::testing::Test {
protected:
    void SetUp() override {
        ClearSettings();
        WriteFile(tools.filePath("fake-convert"), kFakeConverter);
        QFile::setPermissions(tools.filePath("fake-convert"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QUORVANE_WORKER", "LANGUAGE",
                                 "LC_ALL", "LC_MESSAGES"})
            env.remove(name);
        env.insert("LANG", "C.UTF-8");  // the messages these tests read are the English ones
        env.insert("TEMP", temp.path());
        env.insert("QUORVANE_CONVERTER", tools.filePath("fake-convert"));
        for (const char* log : {"ARGS_LOG", "EVENTS", "PIDS", "TMPDIRS"})
            env.insert(QStringLiteral("QV_") + log, tools.filePath(QString::fromLatin1(log).toLower()));
    }
    void TearDown() override {
        for (const QString& pid : logLines("pids")) ::kill(pid_t(pid.toLongLong()), SIGKILL);
        ClearSettings();
    }
    QString book(const QString& name) {
        WriteFile(books.filePath(name), "not really a LIT book");
        return books.filePath(name);
    }
    void start(QProcess& p, const QStringList& args, const QString& folder = {},
               const QString& program = QStringLiteral(QV_QUORVANE), bool ignoreHangUp = false) {
        // The quit signals as a terminal's foreground job has them, whatever this
        // test inherited: a background job of a script starts with SIGINT ignored.
        p.setChildProcessModifier([ignoreHangUp] {
            for (const int s : {SIGINT, SIGTERM, SIGHUP}) ::signal(s, SIG_DFL);
            if (ignoreHangUp) ::signal(SIGHUP, SIG_IGN);
        });
        p.setProcessEnvironment(env);
        if (!folder.isEmpty()) p.setWorkingDirectory(folder);
        p.start(program, args);
    }
    static Outcome finish(QProcess& p) {
        Outcome o;
        if (!p.waitForFinished(120000)) p.kill();  // a hang guard only
        p.waitForFinished();
        o.ended = p.exitStatus() == QProcess::NormalExit;
        o.status = p.exitCode();
        o.out = QString::fromUtf8(p.readAllStandardOutput());
        o.err = QString::fromUtf8(p.readAllStandardError());
        return o;
    }
    Outcome run(const QStringList& args, const QString& folder = {}) {
        QProcess p;
        start(p, args, folder);
        return finish(p);
    }
    QStringList logLines(const QString& log) const {
        QFile f(tools.filePath(log));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts) : QStringList();
    }
    void clearLogs() {
        for (const char* log : {"args_log", "events", "pids", "tmpdirs"}) QFile::remove(tools.filePath(log));
    }
    // The most converters that ran at once, from the stand-in's start and end lines.
    int mostAtOnce() const {
        int now = 0, most = 0;
        for (const QString& e : logLines("events")) most = std::max(most, now += e.startsWith("start") ? 1 : -1);
        return most;
    }
    bool convertersGone() const {
        return QTest::qWaitFor([&] {
            for (const QString& pid : logLines("pids"))
                if (ProcessAlive(pid.toLongLong())) return false;
            return true;
        }, 10000);
    }
    QStringList pdfs(const QString& folder) const { return QDir(folder).entryList({"*.pdf"}, QDir::Files); }
    QStringList hiddenOutputs(const QString& folder) const {
        return QDir(folder).entryList({".*.quorvane-*.pdf"}, QDir::Files | QDir::Hidden);
    }
    QStringList runFolders() const { return QDir(temp.path()).entryList({"quorvane-run-*"}, QDir::Dirs | QDir::Hidden); }
    void expectOutcome(const ArgumentCase& c, const Outcome& r, const QString& outputFolder) const;

    QTemporaryDir temp, tools, books, out;
    QProcessEnvironment env;
};

QString SummaryPattern(int converted, int failed, int skipped) {
    return QStringLiteral("^%1 converted, %2 failed, %3 skipped in \\d+\\.\\d s$").arg(converted).arg(failed).arg(skipped);
}

}  // namespace

void HeadlessCommand::expectOutcome(const ArgumentCase& c, const Outcome& r, const QString& outputFolder) const {
    ASSERT_TRUE(r.ended);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, c.err);  // stderr is no terminal: no progress line
    QStringList lines = r.lines();
    if (c.summary.isEmpty()) {
        EXPECT_TRUE(lines.isEmpty()) << r.out.toStdString();
        EXPECT_TRUE(logLines("events").isEmpty()) << "no converter ran";
        return;
    }
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(QRegularExpression(c.summary).match(lines.takeLast()).hasMatch()) << r.out.toStdString();
    lines.sort();
    QStringList expected = c.books;
    expected.sort();
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(pdfs(outputFolder).size(), lines.filter(QRegularExpression("^converted: ")).size());
    EXPECT_TRUE(runFolders().isEmpty());
}

TEST_F(HeadlessCommand, ArgumentCasesEndWithTheirStatusAndMessage) {
    const QString good = book("good.lit"), fail = book("fail.lit"), nowhere = books.filePath("nowhere");
    const QString tree = QFileInfo(book("tree/one.lit")).absolutePath();
    book("tree/deeper/two.LIT");
    book("tree/notes.txt");
    WriteFile(books.filePath("empty/sub/notes.txt"));
    const QString o = out.path(), tryHelp = "\nTry 'quorvane --help'.\n";
    const ArgumentCase cases[] = {
        {"no PATH", {"--convert", "-o", o}, 2, "quorvane: no PATH given: name the books or folders to convert" + tryHelp},
        {"missing output folder", {"--convert", "-o", nowhere, good}, 2,
         "quorvane: the output folder does not exist: " + nowhere + tryHelp},
        {"output is a file", {"--convert", "--output", good, good}, 2,
         "quorvane: the output folder is not a folder: " + good + tryHelp},
        {"--output with --beside", {"--convert", "-o", o, "--beside", good}, 2,
         "quorvane: --output and --beside cannot be used together" + tryHelp},
        {"unknown option", {"--convert", "--frobnicate", good}, 2, "quorvane: unknown option 'frobnicate'" + tryHelp},
        {"bad -j", {"--convert", "-j", "two", "-o", o, good}, 2,
         "quorvane: --jobs needs a number of books at once (0 for automatic), not 'two'" + tryHelp},
        {"bad paper size", {"--convert", "--paper-size", "folio", "-o", o, good}, 2,
         "quorvane: --paper-size: unknown paper \"folio\": give one of calibre's sizes (a0 to a6, b0 to b6, legal, "
         "letter) or WIDTHxHEIGHTmm" + tryHelp},
        {"unknown look", {"--convert", "--look", "poster", "-o", o, good}, 2,
         "quorvane: --look: unknown look \"poster\": the looks are standard, screen, printing, large-print and "
         "e-reader" + tryHelp},
        {"text size not a number", {"--convert", "--font-size", "big", "-o", o, good}, 2,
         "quorvane: --font-size: the text size must be a number of points from 6 to 144" + tryHelp},
        {"margins with no room", {"--convert", "--look", "e-reader", "--margins", "35", "-o", o, good}, 2,
         "quorvane: --margins: the margins leave no room for text: at least 25 mm of the page's width and height must "
         "remain" + tryHelp},
        {"both faces", {"--convert", "--sans", "--serif", "-o", o, good}, 2,
         "quorvane: --sans and --serif cannot be used together" + tryHelp},
        {"a look's bottom margin enlarged for its page numbers", {"--convert", "--look", "e-reader", "--page-numbers", "-o", o, good},
         0, "quorvane: bottom margin enlarged to 5.3 mm to hold the page numbers\n",
         {"converted: " + good + " -> " + o + "/good.pdf"}, SummaryPattern(1, 0, 0)},
        {"neither given nor saved", {"--convert", good}, 2,
         "quorvane: no output folder: give --output DIR or --beside (the window saved no choice)" + tryHelp},
        {"a folder with no books", {"--convert", "-o", o, books.filePath("empty")}, 2,
         "quorvane: nothing to convert: no files matching *.lit in " + books.filePath("empty") + "\n"},
        {"a failing book", {"--convert", "-o", o, good, fail}, 1, "",
         {"converted: " + good + " -> " + o + "/good.pdf", "failed: " + fail + ": ValueError: fail.lit is not a LIT book"},
         SummaryPattern(1, 1, 0)},
        {"a missing book", {"--convert", "-o", o, nowhere}, 1, "", {"failed: " + nowhere + ": the file was not found"},
         SummaryPattern(0, 1, 0)},
        {"every book good", {"--convert", "-o", o, "-j", "2", tree}, 0, "",
         {"converted: " + tree + "/one.lit -> " + o + "/one.pdf",
          "converted: " + tree + "/deeper/two.LIT -> " + o + "/two.pdf"},
         SummaryPattern(2, 0, 0)},
        {"another extension", {"--convert", "-o", o, "-e", "txt", tree, good}, 0, "",
         {"converted: " + tree + "/notes.txt -> " + o + "/notes.pdf", "converted: " + good + " -> " + o + "/good.pdf"},
         SummaryPattern(2, 0, 0)},
    };
    for (const ArgumentCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& pdf : pdfs(o)) QFile::remove(o + "/" + pdf);
        clearLogs();
        expectOutcome(c, run(c.args), o);
    }
}

TEST_F(HeadlessCommand, JsonGivesOneObjectPerBookThenTheSummary) {
    const QStringList sources = {book("a.lit"), book("say \"hi\"\n.lit"), book("-dash.lit"), book("fail.lit")};
    const Outcome r = run(QStringList{"--convert", "--json", "--beside", "--"} + sources);
    ASSERT_TRUE(r.ended);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "");
    const QStringList lines = r.lines();
    ASSERT_EQ(lines.size(), 5) << r.out.toStdString();
    QMap<QString, QJsonObject> bySource;
    for (const QString& line : lines.mid(0, 4)) {
        QJsonParseError error{};
        const QJsonObject o = QJsonDocument::fromJson(line.toUtf8(), &error).object();
        ASSERT_EQ(error.error, QJsonParseError::NoError) << line.toStdString();
        bySource[o["source"].toString()] = o;
    }
    ASSERT_EQ(bySource.keys().size(), 4);
    for (const QString& source : sources) {
        SCOPED_TRACE(source.toStdString());
        ASSERT_TRUE(bySource.contains(source));
        const QJsonObject o = bySource[source];
        const bool failing = source.endsWith("fail.lit");
        EXPECT_EQ(o["status"].toString(), failing ? "failed" : "converted");
        EXPECT_EQ(o["reason"].toString(), failing ? "ValueError: fail.lit is not a LIT book" : "");
        // A failed book's log outlives the run, and says why.
        EXPECT_EQ(o.contains("log"), failing);
        if (failing) {
            EXPECT_TRUE(Contents(o["log"].toString()).contains("ValueError: fail.lit is not a LIT book"));
        }
        EXPECT_EQ(o["output"].toString(), source.chopped(4) + ".pdf");
        if (!failing) {
            EXPECT_TRUE(Contents(o["output"].toString()).startsWith("%PDF"));
        }
    }
    const QJsonObject summary = QJsonDocument::fromJson(lines.last().toUtf8()).object();
    EXPECT_TRUE(summary["summary"].toBool());
    EXPECT_EQ(summary["converted"].toInt(-1), 3);
    EXPECT_EQ(summary["failed"].toInt(-1), 1);
    EXPECT_EQ(summary["skipped"].toInt(-1), 0);
    EXPECT_TRUE(summary["seconds"].isDouble());
}

// The first signal stops the run; the exit waits until the converters have
// gone and their temporary outputs and the run folder are removed. A second
// signal meanwhile changes nothing; a hang-up the command was started
// ignoring (nohup) stays ignored.
TEST_F(HeadlessCommand, SignalsStopTheRunAndEndWith128PlusTheirNumber) {
    for (const char* name : {"hang1.lit", "hang2.lit", "hang3.lit"}) book(QStringLiteral("hangs/") + name);
    const struct {
        int signal, second, status;
        bool ignoreHangUp = false;
    } cases[] = {{SIGINT, 0, 130}, {SIGTERM, 0, 143}, {SIGHUP, 0, 129}, {SIGTERM, SIGINT, 143}, {SIGHUP, SIGTERM, 143, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.signal << " then " << c.second << (c.ignoreHangUp ? " under nohup" : ""));
        clearLogs();
        QProcess p;
        start(p, {"--convert", "-j", "2", "-o", out.path(), books.filePath("hangs")}, {}, QStringLiteral(QV_QUORVANE),
              c.ignoreHangUp);
        // Two converters, each with its helper, have written their pids.
        ASSERT_TRUE(QTest::qWaitFor([&] { return logLines("pids").size() == 4; }, 60000))
            << p.readAllStandardError().constData();
        ASSERT_EQ(::kill(pid_t(p.processId()), c.signal), 0);
        if (c.second) {
            // Sent once the first is heard (a converter ended): two signals
            // pending together are delivered lowest number first.
            if (!c.ignoreHangUp) ASSERT_TRUE(QTest::qWaitFor([&] {
                const QStringList pids = logLines("pids");
                return std::any_of(pids.begin(), pids.end(), [](const QString& pid) { return !ProcessAlive(pid.toLongLong()); });
            }, 30000));
            // Once the command has ended, its id is 0, and kill(0) would signal this test.
            if (const qint64 pid = p.processId(); pid > 0) ::kill(pid_t(pid), c.second);
        }
        const Outcome r = finish(p);
        ASSERT_TRUE(r.ended) << "the signal killed it instead of stopping the run";
        EXPECT_EQ(r.status, c.status);
        EXPECT_TRUE(convertersGone());
        EXPECT_TRUE(hiddenOutputs(out.path()).isEmpty()) << hiddenOutputs(out.path()).join(',').toStdString();
        EXPECT_TRUE(runFolders().isEmpty()) << runFolders().join(',').toStdString();
        EXPECT_TRUE(pdfs(out.path()).isEmpty());
        QStringList lines = r.lines();
        ASSERT_EQ(lines.size(), 4) << r.out.toStdString();
        EXPECT_TRUE(QRegularExpression(SummaryPattern(0, 0, 3)).match(lines.takeLast()).hasMatch());
        EXPECT_EQ(lines.filter(QRegularExpression("^skipped: " + QRegularExpression::escape(books.path()) +
                                                  "/hangs/hang\\d\\.lit: ")).size(), 3);
    }
}

TEST_F(HeadlessCommand, RelativePathsAndDashNamesAfterDoubleDash) {
    book("-x.lit");
    book("sub/b.lit");
    QDir(books.path()).mkdir("pdf");
    const Outcome r = run({"--convert", "-o", "pdf", "--", "-x.lit", "sub"}, books.path());
    ASSERT_TRUE(r.ended);
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    QStringList lines = r.lines();
    ASSERT_EQ(lines.size(), 3) << r.out.toStdString();
    lines.removeLast();
    lines.sort();
    EXPECT_EQ(lines, QStringList({"converted: " + books.filePath("-x.lit") + " -> " + books.filePath("pdf/-x.pdf"),
                                  "converted: " + books.filePath("sub/b.lit") + " -> " + books.filePath("pdf/b.pdf")}));
    EXPECT_TRUE(Contents(books.filePath("pdf/-x.pdf")).startsWith("%PDF"));
}

// A name that is not valid UTF-8 cannot reach the converter: it is named with
// its bad bytes and counted as failed; the other books still convert.
TEST_F(HeadlessCommand, AnUndecodablePathIsNamedAndCountedAsFailed) {
    WriteRawFile(QFile::encodeName(books.path()) + "/caf\xE9.lit", "not really a LIT book");
    book("ok.lit");
    QProcess p;
    // Through a shell: QProcess takes text arguments, and these bytes are none.
    start(p, {"-c", R"SH(exec "$0" --convert --beside -- "$(printf 'caf\351.lit')" ok.lit)SH", QStringLiteral(QV_QUORVANE)},
          books.path(), "sh");
    const Outcome r = finish(p);
    // Found in a folder, the same: a failed book, not a silent "every book converted".
    QProcess scan;
    start(scan, {"--convert", "--beside", "--json", books.path()});
    const Outcome scanned = finish(scan);
    ::unlink((QFile::encodeName(books.path()) + "/caf\xE9.lit").constData());  // QTemporaryDir cannot name it
    ASSERT_TRUE(scanned.ended);
    EXPECT_EQ(scanned.status, 1) << scanned.out.toStdString();
    EXPECT_TRUE(scanned.out.contains(R"("status":"failed")")) << scanned.out.toStdString();
    EXPECT_TRUE(scanned.out.contains(R"("failed":1)")) << scanned.out.toStdString();
    ASSERT_TRUE(r.ended);
    EXPECT_EQ(r.status, 1);
    const QString reason = "the name is not valid UTF-8; rename it, for example with convmv";
    const QString shown = books.path() + "/caf\\xE9.lit";
    EXPECT_EQ(r.err, "quorvane: " + shown + ": " + reason + "\n");
    const QStringList lines = r.lines();
    ASSERT_EQ(lines.size(), 3) << r.out.toStdString();
    EXPECT_EQ(lines[0], "failed: " + shown + ": " + reason);
    EXPECT_EQ(lines[1], "converted: " + books.filePath("ok.lit") + " -> " + books.filePath("ok.pdf"));
    EXPECT_TRUE(QRegularExpression(SummaryPattern(1, 1, 0)).match(lines[2]).hasMatch());
}

// A file named twice, by any spelling, through a link, or as a book and
// again inside its named folder, is one book: converted once, counted once.
TEST_F(HeadlessCommand, TheSameBookNamedTwiceIsConvertedOnce) {
    const QString a = book("shelf/a.lit"), b = book("shelf/b.lit");
    ASSERT_TRUE(QFile::link(a, books.filePath("link.lit")));
    const Outcome r = run({"--convert", "-o", out.path(), "--", "shelf/a.lit", "./shelf/a.lit", "shelf//a.lit", "link.lit",
                           "shelf", a, "gone.lit", "./gone.lit"},
                          books.path());
    ASSERT_TRUE(r.ended);
    EXPECT_EQ(r.status, 1);
    QStringList lines = r.lines();
    ASSERT_EQ(lines.size(), 4) << r.out.toStdString();
    EXPECT_TRUE(QRegularExpression(SummaryPattern(2, 1, 0)).match(lines.takeLast()).hasMatch()) << r.out.toStdString();
    lines.sort();
    EXPECT_EQ(lines, QStringList({"converted: " + a + " -> " + out.filePath("a.pdf"),  // as first named
                                  "converted: " + b + " -> " + out.filePath("b.pdf"),
                                  "failed: " + books.filePath("gone.lit") + ": the file was not found"}));
    QStringList started = logLines("events").filter(QRegularExpression("^start "));
    started.sort();
    EXPECT_EQ(started, QStringList({"start a.lit", "start b.lit", "start gone.lit"}));
    EXPECT_EQ(pdfs(out.path()), QStringList({"a.pdf", "b.pdf"}));
}

// The working folder and -o are taken as their bytes, not as Qt decodes
// them: a name that is not UTF-8 is refused as such, never "does not exist",
// and a path that leads out of such a folder works.
TEST_F(HeadlessCommand, AWorkingFolderNotUtf8IsTakenAsItsBytes) {
    const QByteArray bad = QFile::encodeName(books.path()) + "/caf\xE9";
    ASSERT_EQ(::mkdir(bad.constData(), 0700), 0);
    ASSERT_EQ(::mkdir((bad + "/out").constData(), 0700), 0);
    WriteRawFile(bad + "/a.lit", "not really a LIT book");
    const QString good = book("good/b.lit");
    QDir(books.path()).mkdir("pdf");
    const QString shown = books.path() + "/caf\\xE9", tryHelp = "\nTry 'quorvane --help'.\n";
    const struct {
        QString args;
        int status;
        QString err, out;
    } cases[] = {
        {"-o out a.lit", 2,
         "quorvane: the output folder's name is not valid UTF-8: " + shown + "/out; rename it, for example with convmv" + tryHelp, ""},
        {"-o ../pdf ../good/b.lit", 0, "", "converted: " + good + " -> " + books.filePath("pdf/b.pdf") + "\n"},
        {"--beside a.lit", 1, "quorvane: " + shown + "/a.lit: the name is not valid UTF-8; rename it, for example with convmv\n",
         "failed: " + shown + "/a.lit: the name is not valid UTF-8; rename it, for example with convmv\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.toStdString());
        QProcess p;
        // Through a shell: QProcess takes a text working folder, and this one is none.
        start(p, {"-c", R"SH(cd "$(printf '%s/caf\351' "$1")" && exec "$0" --convert $2)SH", QStringLiteral(QV_QUORVANE), books.path(), c.args},
              {}, "sh");
        const Outcome r = finish(p);
        ASSERT_TRUE(r.ended);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out.left(c.out.size()), c.out);  // then the summary
    }
    EXPECT_TRUE(Contents(books.filePath("pdf/b.pdf")).startsWith("%PDF"));
    ::unlink((bad + "/a.lit").constData());  // QTemporaryDir cannot name them
    ::rmdir((bad + "/out").constData());
    EXPECT_EQ(::rmdir(bad.constData()), 0) << "nothing else was written there";
}

// Results that could not be written are no success: a full disk behind
// stdout ends the run with 1 and says so, while the books still convert.
TEST_F(HeadlessCommand, AnUnwritableStdoutFailsTheRunAndSaysSo) {
    book("a.lit");
    for (const QString& json : {QString(), QStringLiteral("--json")}) {
        SCOPED_TRACE(json.toStdString());
        QFile::remove(books.filePath("a.pdf"));
        QProcess p;
        start(p, {"-c", R"SH(exec "$0" --convert --beside $1 -- a.lit > /dev/full)SH", QStringLiteral(QV_QUORVANE), json},
              books.path(), "sh");
        const Outcome r = finish(p);
        ASSERT_TRUE(r.ended);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "quorvane: could not write to stdout: No space left on device\n");
        EXPECT_TRUE(Contents(books.filePath("a.pdf")).startsWith("%PDF"));
    }
}

// A stdout another program made non-blocking (the mode is the stream's, shared
// by all who hold it) fills up while its reader is slow: the command waits for
// room, as with a blocking one, and loses no line.
TEST_F(HeadlessCommand, ANonBlockingStdoutThatFillsUpLosesNoLine) {
    QStringList args{"--convert", "--beside", "--json", "--"};
    for (int i = 0; i < 100; ++i) args << books.filePath(QStringLiteral("a book that is not there, named at length %1.lit").arg(i));
    const Outcome reference = run(args);
    int fds[2];
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    ASSERT_GT(::fcntl(fds[1], F_SETPIPE_SZ, 4096), 0);
    ASSERT_EQ(::fcntl(fds[1], F_SETFL, O_NONBLOCK), 0);
    ASSERT_GT(reference.out.toUtf8().size(), 4 * 4096) << "too little output to fill the pipe";
    QProcess p;
    p.setChildProcessModifier([w = fds[1]] {
        for (const int s : {SIGINT, SIGTERM, SIGHUP}) ::signal(s, SIG_DFL);
        ::dup2(w, STDOUT_FILENO);
    });
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(QV_QUORVANE), args);
    ::close(fds[1]);
    ASSERT_TRUE(p.waitForStarted());
    QTest::qWait(1500);  // the reader is slow: the pipe is full by now
    QByteArray out;
    char chunk[4096];
    for (ssize_t n; (n = ::read(fds[0], chunk, sizeof chunk)) != 0;)
        if (n > 0) out.append(chunk, n);
        else if (errno != EINTR) break;
    ::close(fds[0]);
    const Outcome r = finish(p);
    ASSERT_TRUE(r.ended);
    EXPECT_EQ(r.status, reference.status);
    EXPECT_EQ(r.err, reference.err);
    EXPECT_EQ(out.count('\n'), reference.out.toUtf8().count('\n'));
}

namespace {

// A README recipe: the lines from its comment up to the next blank line or the block's end.
QString Recipe(const QString& readme, const QString& comment) {
    QStringList lines;
    bool in = false;
    for (const QString& line : readme.split('\n')) {
        if (line == comment) in = true;
        else if (in && (line.isEmpty() || line.startsWith("```"))) break;
        if (in) lines << line;
    }
    return lines.join('\n');
}

// Stand-ins for what one machine lacks: every ssh host is this machine, and
// sbatch runs each index of its --array in turn, logging each task's status.
constexpr char kStandInSsh[] = R"SH(#!/bin/sh
while [ $# -gt 0 ]; do case "$1" in -l|-p|-o|-i) shift 2 ;; -*) shift ;; *) break ;; esac; done
shift
[ "$1" = "--" ] && shift
exec sh -c "$*"
)SH";
constexpr char kStandInSbatch[] = R"SH(#!/bin/sh
range=${1#--array=}; range=${range%%\%*}; i=${range%-*}; last=${range#*-}
while [ "$i" -le "$last" ]; do SLURM_ARRAY_TASK_ID=$i "./$2"; echo "task $i $?" >> tasks.log; i=$((i + 1)); done
)SH";

}  // namespace

// The recipes for many machines as the README writes them, run on this
// machine with stand-ins for ssh and sbatch, over a library of folders.
class ReadmeRecipes : public HeadlessCommand {
protected:
    void SetUp() override {
        HeadlessCommand::SetUp();
        if (QStandardPaths::findExecutable("parallel").isEmpty()) GTEST_SKIP() << "GNU parallel is not installed";
        readme = QString::fromUtf8(Contents(QStringLiteral(QV_SOURCE_DIR "/README.md")));
        for (const char* b : {"a/a.lit", "b/b.lit", "c/c.lit", "c/fail.lit", "new\nline/n.lit"}) WriteFile(library + "/" + b, "x");
        QDir().mkpath(work);
        for (const auto& [name, text] : {std::pair{"ssh", kStandInSsh}, std::pair{"sbatch", kStandInSbatch}}) {
            WriteFile(tools.filePath(name), text);
            QFile::setPermissions(tools.filePath(name), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        env.insert("HOME", temp.filePath("home"));
        env.insert("PATH", QFileInfo(QV_QUORVANE).absolutePath() + ":" + tools.path() + ":" + env.value("PATH"));
    }
    void startRecipe(const QString& comment, QProcess& p) {
        const QString script = Recipe(readme, comment);
        EXPECT_FALSE(script.isEmpty()) << comment.toStdString();
        start(p, {"-c", QString(script).replace("/srv/books", library)}, work, "bash");
    }
    Outcome runRecipe(const QString& comment) {
        clearLogs();
        QProcess p;
        startRecipe(comment, p);
        return finish(p);
    }
    QStringList started() {
        QStringList names = logLines("events").filter(QRegularExpression("^start ")).replaceInStrings("start ", "");
        names.sort();
        return names;
    }
    QString readme;
    const QString library = temp.filePath("home/Books");
    const QString work = temp.filePath("work");
};

constexpr char kPerFolder[] = "# one command per top-level folder, two at a time, two books at once each";

// The folder list sorted and kept, so that a resume reruns the failed folder
// only, however the folders changed since; NUL-separated lists that a folder
// name with a newline cannot break; the Slurm script as written.
TEST_F(ReadmeRecipes, AResumeListsAndASlurmArrayConvertWhatTheySay) {
    Outcome r = runRecipe(kPerFolder);
    EXPECT_EQ(r.status, 1) << "one folder failed: " << r.err.toStdString();
    EXPECT_EQ(started(), QStringList({"a.lit", "b.lit", "c.lit", "fail.lit", "n.lit"}));
    // The failed folder mended, and folders come and go meanwhile.
    QFile::remove(library + "/c/fail.lit");
    WriteFile(library + "/0 first/z.lit", "x");
    QDir(library + "/b").removeRecursively();
    WriteFile(library + "/b/b.lit", "x");
    r = runRecipe("# later: the parts that failed, again (the same list, so the same numbers)");
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(started(), QStringList({"c.lit"}));

    r = runRecipe("# lists of 100 books across machines that see the files at the same path");
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(started(), QStringList({"a.lit", "b.lit", "c.lit", "n.lit", "z.lit"}));

    const qsizetype at = readme.indexOf("#!/bin/bash\n#SBATCH");
    ASSERT_GE(at, 0);
    WriteFile(work + "/convert-folder.sh", readme.mid(at, readme.indexOf("```", at) - at).toUtf8());
    QFile::setPermissions(work + "/convert-folder.sh", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    r = runRecipe("# a Slurm array: each task takes one folder of the list");
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(started(), QStringList({"a.lit", "b.lit", "c.lit", "n.lit", "z.lit"}));
    EXPECT_EQ(QString::fromUtf8(Contents(work + "/tasks.log")), "task 1 0\ntask 2 0\ntask 3 0\ntask 4 0\ntask 5 0\n");
    EXPECT_TRUE(Contents(library + "/new\nline/n.pdf").startsWith("%PDF"));
}

// Ctrl-C for parallel while a converter takes the whole grace to end: the
// command has the time to end its converters and clear up.
TEST_F(ReadmeRecipes, ACtrlCLeavesTheCommandTheTimeToEndItsConverters) {
    QDir(library).removeRecursively();
    WriteFile(library + "/stop/stubborn.lit", "x");
    clearLogs();
    QProcess p;
    startRecipe(kPerFolder, p);
    ASSERT_TRUE(QTest::qWaitFor([&] { return logLines("pids").size() >= 2; }, 60000));
    const QStringList children = QString::fromUtf8(Contents(QStringLiteral("/proc/%1/task/%1/children").arg(p.processId())))
                                     .split(' ', Qt::SkipEmptyParts);
    ASSERT_EQ(children.size(), 1) << "parallel, started by the recipe's shell";
    ASSERT_EQ(::kill(pid_t(children[0].toLongLong()), SIGINT), 0);
    finish(p);
    EXPECT_TRUE(convertersGone());
    EXPECT_TRUE(runFolders().isEmpty()) << "the command was killed before it had ended its converters";
    EXPECT_TRUE(hiddenOutputs(library + "/stop").isEmpty());
}

// Without --output or --beside the window's saved choice decides; the
// settings file is read and left exactly as it was.
TEST_F(HeadlessCommand, TheSavedChoiceDecidesAndTheSettingsStayUntouched) {
    const QStringList sources = {book("a.lit"), book("b slow.lit"), book("c slow.lit")};
    env.remove("LC_ALL");
    env.insert("LC_PAPER", "C");  // the locale's paper, when no size is chosen: A4
    const struct {
        const char* name;
        QMap<QString, QString> stored;
        QStringList options;
        QString folder;  // where the PDFs go
        QString paper;   // the --paper-size each book gets; empty: none
        int mostAtOnce;  // 0: not checked
        QStringList look = {};    // options each book gets after the paper's, in this order
        QStringList absent = {};  // options no book gets
    } cases[] = {
        {"saved beside", {{"Option2", "True"}, {"Option1", "False"}, {"Simultaneous", "1"}}, {}, books.path(), "a4", 1},
        {"saved folder", {{"Option1", "True"}, {"Text1", out.path() + "/"}, {"PaperSize", "b5"}}, {}, out.path(), "b5", 0},
        {"options over saved", {{"Option2", "True"}, {"Simultaneous", "4"}, {"PaperSize", "b5"}},
         {"-o", out.path(), "-j", "1", "--paper-size", "Legal"}, out.path(), "legal", 1},
        {"saved look", {{"Option2", "True"}, {"Look", "printing"}, {"LookTextSize", "14"}}, {}, books.path(), "a4", 0,
         {"--pdf-default-font-size", "19", "--change-justification", "justify", "--pdf-page-numbers", "--pdf-add-toc"}},
        {"saved look, the command's changes over it",
         {{"Option2", "True"}, {"Look", "printing"}, {"LookTextSize", "14"}, {"LookPaper", "b5"}},
         {"--font-size", "10", "--no-contents"}, books.path(), "b5", 0,
         {"--pdf-default-font-size", "13", "--change-justification", "justify", "--pdf-page-numbers"},
         {"--pdf-add-toc"}},
        {"another look named, the saved changes left out",
         {{"Option2", "True"}, {"Look", "printing"}, {"LookTextSize", "14"}, {"LookPaper", "b5"}},
         {"--look", "screen", "--paper-size", "100x150mm"}, books.path(), {}, 0,
         {"--custom-size", "100x150", "--unit", "millimeter", "--preserve-cover-aspect-ratio", "--pdf-page-margin-top",
          "36"},
         {"--pdf-page-numbers", "--change-justification", "--pdf-add-toc"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClearSettings();
        for (auto it = c.stored.begin(); it != c.stored.end(); ++it) StoreSetting(it.key(), it.value());
        const QString file = QSettings(QSettings::NativeFormat, QSettings::UserScope, "Vellmark", "Quorvane").fileName();
        const QByteArray before = Contents(file);
        const QDateTime modified = QFileInfo(file).lastModified();
        for (const QString& folder : {books.path(), out.path()})
            for (const QString& pdf : pdfs(folder)) QFile::remove(folder + "/" + pdf);
        clearLogs();
        QProcess p;
        start(p, QStringList{"--convert"} + c.options + sources);
        const Outcome r = finish(p);
        ASSERT_TRUE(r.ended);
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        EXPECT_EQ(pdfs(c.folder), QStringList({"a.pdf", "b slow.pdf", "c slow.pdf"}));
        const QStringList args = logLines("args_log");
        EXPECT_EQ(args.count("--paper-size"), c.paper.isEmpty() ? 0 : 3);
        for (qsizetype i = args.indexOf("--paper-size"); i >= 0; i = args.indexOf("--paper-size", i + 1))
            EXPECT_EQ(args.value(i + 1), c.paper);
        if (!c.look.isEmpty()) {
            EXPECT_EQ(args.count(c.look[0]), 3);
            for (qsizetype i = args.indexOf(c.look[0]); i >= 0; i = args.indexOf(c.look[0], i + 1))
                EXPECT_EQ(args.mid(i, c.look.size()), c.look);
        }
        for (const QString& option : c.absent) EXPECT_EQ(args.count(option), 0) << option.toStdString();
        if (c.mostAtOnce) {
            EXPECT_EQ(mostAtOnce(), c.mostAtOnce);
        }
        EXPECT_EQ(Contents(file), before);
        EXPECT_EQ(QFileInfo(file).lastModified(), modified);
    }
}

// A book's log names the look it was converted with and every option calibre
// got; the same book converted with another look is not "converted before".
TEST_F(HeadlessCommand, TheLookTakesPartInTheLogAndTheHistory) {
    const QString source = book("fail.lit"), good = book("good.lit");
    Outcome r = run({"--convert", "--json", "--look", "printing", "--font-size", "14", "-o", out.path(), source});
    ASSERT_TRUE(r.ended);
    EXPECT_EQ(r.status, 1) << r.err.toStdString();
    const QString log = QJsonDocument::fromJson(r.lines().value(0).toUtf8()).object()["log"].toString();
    ASSERT_FALSE(log.isEmpty()) << r.out.toStdString();
    const QStringList heading = QString::fromUtf8(Contents(log)).split('\n');
    EXPECT_TRUE(heading.contains("Look: Printing, 14 pt")) << heading.join('\n').toStdString();
    EXPECT_TRUE(heading.contains("Options: --paper-size a4 --preserve-cover-aspect-ratio --pdf-default-font-size 19 "
                                 "--change-justification justify --pdf-page-numbers --pdf-add-toc"))
        << heading.join('\n').toStdString();
    // Converted before only with the same look and the same changes.
    const QStringList printing14 = {"--look", "printing", "--font-size", "14"};
    const struct {
        QStringList look;
        bool before;
    } runs[] = {
        {printing14, false},
        {printing14, true},
        {{"--look", "printing", "--font-size", "14,0"}, true},  // the same size typed otherwise
        {{"--look", "printing", "--font-size", "15"}, false},
        {{"--look", "screen"}, false},
        {printing14, false},
        {{"--look", "printing", "--font-size", "14", "--no-contents"}, false},
    };
    for (const auto& c : runs) {
        SCOPED_TRACE(c.look.join(' ').toStdString());
        r = run(QStringList{"--convert", "--skip-converted", "-o", out.path()} + c.look + QStringList{good});
        ASSERT_TRUE(r.ended);
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        EXPECT_EQ(r.lines().value(0).startsWith("converted before: "), c.before) << r.out.toStdString();
    }
}

// A settings file the program wrote before its settings were declared in one
// table decides as it did (beside the sources, on Letter paper); a saved
// choice the window never writes is a usage error that names it, as the
// window reports it, where it was once taken for no choice.
TEST_F(HeadlessCommand, AFileWrittenBeforeDecidesAsBefore) {
    const QStringList sources = {book("a.lit"), book("b.lit")};
    UseSettingsFile(QStringLiteral(QV_SOURCE_DIR "/tests/data/saved_settings.conf"));
    Outcome r = run(QStringList{"--convert"} + sources);
    ASSERT_TRUE(r.ended);
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(pdfs(books.path()), QStringList({"a.pdf", "b.pdf"}));
    const QStringList args = logLines("args_log");
    EXPECT_EQ(args.count("--paper-size"), 2);
    EXPECT_EQ(args.value(args.indexOf("--paper-size") + 1), "letter");
    for (const char* bad : {"maybe", ""}) {
        SCOPED_TRACE(bad);
        StoreSetting(keys::Option1, bad);
        clearLogs();
        r = run(QStringList{"--convert"} + sources);
        ASSERT_TRUE(r.ended);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, QStringLiteral("quorvane: the saved output choice cannot be read: Option1 is '%1' "
                                        "(give --output DIR or --beside)\nTry 'quorvane --help'.\n").arg(bad));
        EXPECT_TRUE(logLines("events").isEmpty()) << "no converter ran";
    }
}

TEST_F(HeadlessCommand, HelpListsTheOptionsAndVersionNamesTheProject) {
    const Outcome help = run({"--help"});
    ASSERT_TRUE(help.ended);
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.startsWith("Usage: quorvane [options] PATH...\n")) << help.out.toStdString();
    EXPECT_TRUE(help.out.contains("Converts LIT e-books to PDF")) << help.out.toStdString();
    QStringList options;
    for (const QString& line : help.out.split('\n'))
        if (line.startsWith("  -")) options << line.trimmed().section("  ", 0, 0);
    options.sort();
    QStringList expected = {"-h, --help", "--help-all", "-v, --version", "--convert", "-o, --output <DIR>", "--beside",
                            "-e, --extension <EXT>", "-j, --jobs <N>", "--look <NAME>", "--paper-size <P>",
                            "--font-size <PT>", "--margins <MM>", "--margin-top <MM>", "--margin-bottom <MM>",
                            "--margin-left <MM>", "--margin-right <MM>", "--page-numbers", "--no-page-numbers",
                            "--contents", "--no-contents", "--sans", "--serif", "--stall-limit <SECONDS>",
                            "--skip-converted", "--json", "--name <HOW>", "--thumbnail"};
    expected.sort();
    EXPECT_EQ(options, expected);
    EXPECT_TRUE(help.out.contains(QRegularExpression("\n  PATH +A book, or a folder of books.\n")));
    for (const char* flag : {"-v", "--version"}) {
        const Outcome version = run({flag});
        ASSERT_TRUE(version.ended);
        EXPECT_EQ(version.status, 0);
        EXPECT_EQ(version.out, "quorvane " QV_PROJECT_VERSION "\n");
    }
}

// On a terminal (here a pseudo-terminal from util-linux's script) one line on
// stderr shows the share done and the running books; it is cleared before
// each book's line and before the summary. Elsewhere it never appears, as the
// argument cases show with their exact stderr.
TEST_F(HeadlessCommand, ProgressIsDrawnOnlyOnATerminal) {
    const QString script = QStandardPaths::findExecutable("script");
    if (script.isEmpty()) GTEST_SKIP() << "needs script (Debian package bsdutils) for a pseudo-terminal";
    book("books/one slow.lit");
    book("books/two slow.lit");
    env.insert("QV_SLOW", "1");
    QProcess p;
    start(p, {"-qec", QStringLiteral("'%1' --convert --beside -j 2 '%2'").arg(QV_QUORVANE, books.filePath("books")),
              "/dev/null"}, {}, script);
    const Outcome r = finish(p);
    ASSERT_TRUE(r.ended);
    EXPECT_EQ(r.status, 0);
    const QString clear = "\r\x1B[K";
    EXPECT_TRUE(QRegularExpression("^\r\x1B\\[K  0% 0 of 2 done; converting (one|two) slow\\.lit").match(r.out).hasMatch())
        << r.out.toStdString();
    for (const char* name : {"one", "two"}) {
        const QString line = QStringLiteral("converted: %1/books/%2 slow.lit").arg(books.path(), name);
        EXPECT_TRUE(r.out.contains(clear + line)) << r.out.toStdString();
    }
    EXPECT_TRUE(QRegularExpression("\n2 converted, 0 failed, 0 skipped in [\\d.]+ s\r\n$").match(r.out).hasMatch())
        << r.out.toStdString();
}

// A reader that goes away early (| head, a dead jq) does not end the run
// halfway: every book still converts and nothing temporary is left.
TEST_F(HeadlessCommand, AClosedPipeOnStdoutDoesNotStopTheRun) {
    const QStringList sources = {book("a slow.lit"), book("b slow.lit")};
    QProcess p;
    start(p, QStringList{"-c", R"SH({ "$0" --convert --beside -- "$@"; echo "status $?" >&2; } | true)SH",
                         QStringLiteral(QV_QUORVANE)} + sources,
          {}, "sh");
    const Outcome r = finish(p);
    ASSERT_TRUE(r.ended);
    EXPECT_EQ(r.err, "status 0\n");
    EXPECT_EQ(pdfs(books.path()), QStringList({"a slow.pdf", "b slow.pdf"}));
    EXPECT_TRUE(hiddenOutputs(books.path()).isEmpty());
    EXPECT_TRUE(runFolders().isEmpty());
}

// A reader that stops reading (a pipe nobody empties) never holds up the run:
// a quit signal still stops it and ends the converters.
TEST_F(HeadlessCommand, AStalledReaderDoesNotHoldUpAQuitSignal) {
    for (const char* name : {"hang1.lit", "hang2.lit"}) book(QStringLiteral("stall/") + name);
    QStringList args{"--convert", "-j", "4", "-o", out.path(), books.filePath("stall")};
    // Enough failed books' lines to fill the pipe many times over.
    for (int i = 0; i < 300; ++i) args << books.filePath(QStringLiteral("missing-%1-").arg(i) + QString(400, 'm') + ".lit");
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    QProcess p;
    p.setProcessEnvironment(env);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setChildProcessModifier([pipeFds] {
        for (const int s : {SIGINT, SIGTERM, SIGHUP}) ::signal(s, SIG_DFL);
        ::dup2(pipeFds[1], STDOUT_FILENO);  // a pipe this test never reads
    });
    p.start(QStringLiteral(QV_QUORVANE), args);
    ASSERT_TRUE(p.waitForStarted());
    ::close(pipeFds[1]);
    ASSERT_TRUE(QTest::qWaitFor([&] { return logLines("pids").size() >= 4; }, 60000));
    QTest::qWait(2000);  // the failed books' lines have long filled the pipe
    ASSERT_EQ(::kill(pid_t(p.processId()), SIGTERM), 0);
    const Outcome r = finish(p);
    ::close(pipeFds[0]);
    ASSERT_TRUE(r.ended) << "the signal killed it, or it hung";
    EXPECT_EQ(r.status, 143);
    EXPECT_TRUE(convertersGone());
    EXPECT_TRUE(runFolders().isEmpty());
}

// Started with every standard stream closed, the program's own messages go
// nowhere instead of into a descriptor opened later (its signals' socket).
TEST_F(HeadlessCommand, ClosedStandardStreamsAreNoSignal) {
    book("one.lit");
    QProcess p;
    start(p, {"-c", R"SH(exec "$0" --convert --beside one.lit <&- >&- 2>&-)SH", QStringLiteral(QV_QUORVANE)},
          books.path(), "sh");
    const Outcome r = finish(p);
    ASSERT_TRUE(r.ended);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(Contents(books.filePath("one.pdf")).startsWith("%PDF"));
}

// A stalled book does not hold the run: it fails with its reason after the
// limit, its converter and helper are ended, and the other book converts.
TEST_F(HeadlessCommand, AStalledBookFailsAfterTheLimitAndTheRunGoesOn) {
    book("stalls/hang.lit");
    book("stalls/good.lit");
    QProcess p;
    start(p, {"--convert", "-j", "2", "--stall-limit", "1", "--beside", books.filePath("stalls")});
    const Outcome r = finish(p);
    ASSERT_TRUE(r.ended);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.out.contains("failed: " + books.filePath("stalls/hang.lit") +
                               ": no progress for 1 second; the conversion was stopped")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("converted: " + books.filePath("stalls/good.lit"))) << r.out.toStdString();
    EXPECT_TRUE(convertersGone());
    EXPECT_TRUE(hiddenOutputs(books.filePath("stalls")).isEmpty());
}

// The same through warm workers (the stand-in worker): the hung book's worker
// is replaced and the other book converts.
TEST_F(HeadlessCommand, AStalledBookOfAWorkerFailsAfterTheLimitToo) {
    WriteFile(books.filePath("stalls/hang.lit"), "do:hang\n");
    WriteFile(books.filePath("stalls/good.lit"), "do:good\n");
    env.remove("QUORVANE_CONVERTER");
    env.insert("QUORVANE_WORKER", QStringLiteral(QV_SOURCE_DIR "/tests/support/stand_in_worker.py"));
    // Long enough for the stand-in to say ready: one that does not is no stalled book but a worker that cannot start.
    const Outcome r = run({"--convert", "-j", "2", "--stall-limit", "3", "--beside", books.filePath("stalls")});
    ASSERT_TRUE(r.ended);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.out.contains("failed: " + books.filePath("stalls/hang.lit") +
                               ": no progress for 3 seconds; the conversion was stopped")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("converted: " + books.filePath("stalls/good.lit"))) << r.out.toStdString();
    EXPECT_TRUE(hiddenOutputs(books.filePath("stalls")).isEmpty());
    EXPECT_EQ(r.err, "");
}

// A second command leaves out what it converted before only when asked to;
// a changed book is converted again either way.
TEST_F(HeadlessCommand, SkipConvertedLeavesOutOnlyWhatDidNotChange) {
    const QStringList sources = {book("a.lit"), book("b.lit")};
    Outcome r = run(QStringList{"--convert", "-o", out.path(), "--"} + sources);
    ASSERT_TRUE(r.ended);
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    r = run(QStringList{"--convert", "-o", out.path(), "--"} + sources);  // without the flag: all again
    EXPECT_EQ(logLines("events").filter(QRegularExpression("^start")).size(), 4);
    WriteFile(sources[1], "changed");
    r = run(QStringList{"--convert", "--skip-converted", "-o", out.path(), "--"} + sources);
    ASSERT_TRUE(r.ended);
    EXPECT_EQ(r.status, 0);
    QStringList lines = r.lines();
    ASSERT_EQ(lines.size(), 3) << r.out.toStdString();
    EXPECT_TRUE(QRegularExpression("^1 converted, 0 failed, 0 skipped, 1 converted before in \\d+\\.\\d s$")
                    .match(lines.takeLast()).hasMatch()) << r.out.toStdString();
    lines.sort();
    EXPECT_EQ(lines, (QStringList{"converted before: " + sources[0] + " -> " + out.path() + "/a.pdf",
                                  "converted: " + sources[1] + " -> " + out.path() + "/b.pdf"}));
    EXPECT_EQ(logLines("events").filter(QRegularExpression("^start")).size(), 5);
}

// --name title-author: names any drive takes (no title known: the file's
// name, made portable), told apart without case, the change said in the JSON;
// the other naming choice converts the books again under its names.
TEST_F(HeadlessCommand, NamesForAnyDriveAndTheNamingChoiceAsAnOption) {
    const QStringList sources = {book("What?.lit"), book("con.lit"), book("Dune.lit"), book("DUNE.lit")};
    Outcome r = run(QStringList{"--convert", "--json", "--name", "title-author", "-o", out.path(), "--"} + sources);
    ASSERT_TRUE(r.ended);
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    QStringList lines = r.lines();
    ASSERT_EQ(lines.size(), 5) << r.out.toStdString();
    QMap<QString, QJsonObject> bySource;
    for (const QString& line : lines.mid(0, 4)) {
        const QJsonObject o = QJsonDocument::fromJson(line.toUtf8()).object();
        bySource[o["source"].toString()] = o;
    }
    const struct {
        QString output, renamedFrom;
    } expected[] = {{"What_.pdf", "What?.pdf"}, {"con_.pdf", "con.pdf"}, {"Dune.pdf", ""}, {"DUNE (2).pdf", ""}};
    for (int i = 0; i < 4; ++i) {
        const QJsonObject o = bySource.value(sources[i]);
        EXPECT_EQ(o["output"].toString(), out.path() + "/" + expected[i].output) << sources[i].toStdString();
        EXPECT_EQ(o["renamed_from"].toString(), expected[i].renamedFrom);
        EXPECT_EQ(o.contains("renamed_from"), !expected[i].renamedFrom.isEmpty());
    }
    r = run(QStringList{"--convert", "--skip-converted", "--name=title-author", "-o", out.path(), "--"} + sources);
    EXPECT_EQ(r.lines().filter(QRegularExpression("^converted before: ")).size(), 4) << r.out.toStdString();
    r = run(QStringList{"--convert", "--skip-converted", "-o", out.path(), "--"} + sources);  // the file names
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    lines = r.lines();
    EXPECT_EQ(lines.filter(QRegularExpression("^converted: ")).size(), 4) << r.out.toStdString();
    EXPECT_TRUE(lines.contains("converted: " + sources[0] + " -> " + out.path() + "/What?.pdf")) << r.out.toStdString();
    EXPECT_EQ(pdfs(out.path()).size(), 7) << pdfs(out.path()).join(" | ").toStdString();  // Dune.pdf is both choices'
}

// The books' titles are read only where the names need them: the file name
// choice starts no reader at all. Under "Title - Author" a reader that cannot
// start (calibre missing, or broken) leaves every book its file name and is
// said once on stderr, however many books there are; the run goes on.
TEST_F(HeadlessCommand, AReaderThatCannotStartLeavesFileNamesAndSaysSoOnce) {
    const QStringList sources = {book("a.lit"), book("b.lit"), book("c.lit")};
    // A calibre-debug that records how it was started and cannot start.
    QTemporaryDir broken, missing;
    WriteFile(broken.filePath("calibre-debug"), "#!/bin/sh\necho \"$*\" >> \"$QV_CALIBRE_LOG\"\nexit 1\n");
    QFile::setPermissions(broken.filePath("calibre-debug"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    env.insert("QV_CALIBRE_LOG", tools.filePath("calibre_log"));
    // Every program of the system but calibre's.
    for (const QFileInfo& program : QDir("/usr/bin").entryInfoList(QDir::Files | QDir::System))
        if (!program.fileName().startsWith("calibre") && !program.fileName().startsWith("ebook-"))
            QFile::link(program.filePath(), missing.filePath(program.fileName()));
    const QString systemPath = env.value("PATH");
    const QString note = "quorvane: the books' titles cannot be read (calibre could not be started to read them): "
                         "the PDFs are named after the books' files\n";
    const struct {
        const char* label;
        QString path, naming;
        int readerStarts;
        QString err;
    } cases[] = {
        {"the file names", broken.path() + ":" + systemPath, "file", 0, ""},
        {"a calibre that cannot start", broken.path() + ":" + systemPath, "title-author", 2, note},
        {"no calibre", missing.path(), "title-author", 0, note},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        QDir(out.path()).removeRecursively();
        QDir().mkpath(out.path());
        QFile::remove(tools.filePath("calibre_log"));
        env.insert("PATH", c.path);
        const Outcome r = run(QStringList{"--convert", "--name", c.naming, "-o", out.path(), "--"} + sources);
        ASSERT_TRUE(r.ended);
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        EXPECT_EQ(r.err, c.err);  // stderr is no terminal: no progress line
        EXPECT_EQ(pdfs(out.path()), (QStringList{"a.pdf", "b.pdf", "c.pdf"}));
        EXPECT_EQ(logLines("calibre_log").filter("quorvane_meta.py").size(), c.readerStarts);
    }
}

// A quit signal while the books' titles are read (calibre slow to start):
// the run ends at once as one stopped before any book started, the reader
// with it, and no converter runs.
TEST_F(HeadlessCommand, ASignalWhileTheTitlesAreReadStopsTheRun) {
    const QStringList sources = {book("a.lit"), book("b.lit")};
    QTemporaryDir slow;
    WriteFile(slow.filePath("calibre-debug"), "#!/bin/sh\necho $$ >> \"$QV_PIDS\"\nexec sleep 60\n");
    QFile::setPermissions(slow.filePath("calibre-debug"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    env.insert("PATH", slow.path() + ":" + env.value("PATH"));
    QProcess p;
    start(p, QStringList{"--convert", "--name", "title-author", "-o", out.path(), "--"} + sources);
    ASSERT_TRUE(QTest::qWaitFor([&] { return logLines("pids").size() == 1; }, 60000)) << "the reader started";
    ASSERT_EQ(::kill(pid_t(p.processId()), SIGINT), 0);
    const Outcome r = finish(p);
    ASSERT_TRUE(r.ended);
    EXPECT_EQ(r.status, 130) << r.err.toStdString();
    EXPECT_TRUE(convertersGone()) << "the reader too";
    EXPECT_TRUE(logLines("events").isEmpty()) << logLines("events").join(' ').toStdString();
    QStringList lines = r.lines();
    ASSERT_EQ(lines.size(), 3) << r.out.toStdString();
    EXPECT_TRUE(QRegularExpression(SummaryPattern(0, 0, 2)).match(lines.takeLast()).hasMatch());
    EXPECT_EQ(lines.filter(QRegularExpression("^skipped: ")).size(), 2) << r.out.toStdString();
    EXPECT_TRUE(pdfs(out.path()).isEmpty());
}

// Two books of one name share a folder as "x.pdf" and "x (2).pdf": each
// converted-before row names its own PDF. A conversion into another folder
// since does not hide the one into this folder.
TEST_F(HeadlessCommand, SkipConvertedNamesEachRowsOwnPdfAndRemembersEachFolder) {
    const QStringList sources = {book("A/x.lit"), book("B/x.lit")};
    QTemporaryDir other;
    for (const QString& folder : {out.path(), other.path(), out.path()}) {
        const Outcome r = run(QStringList{"--convert", "--skip-converted", "-o", folder, "--"} + sources);
        ASSERT_TRUE(r.ended);
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
    }
    EXPECT_EQ(logLines("events").filter(QRegularExpression("^start")).size(), 4);  // the third run converted none
    const Outcome r = run(QStringList{"--convert", "--skip-converted", "-o", out.path(), "--", sources[1]});
    QStringList lines = r.lines();
    ASSERT_EQ(lines.size(), 2) << r.out.toStdString();
    EXPECT_EQ(lines[0], "converted before: " + sources[1] + " -> " + out.path() + "/x (2).pdf");
}

// The user's language for messages and --help; the book lines and the JSON
// stay as scripts read them. A language not shipped is English.
TEST_F(HeadlessCommand, MessagesInTheUsersLanguageBookLinesAsTheyAre) {
    const QString source = book("a.lit");
    const struct {
        const char *language, *lang, *usage;
    } cases[] = {
        {"de", "de_DE.UTF-8", "quorvane: --output und --beside schließen einander aus\n„quorvane --help“ gibt weitere Hinweise.\n"},
        {"", "fr_FR.UTF-8",
         "quorvane: --output et --beside ne peuvent pas être utilisés ensemble\nEssayez « quorvane --help ».\n"},
        {"ja", "ja_JP.UTF-8", "quorvane: --output and --beside cannot be used together\nTry 'quorvane --help'.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lang);
        env.insert("LANGUAGE", c.language);
        env.insert("LANG", c.lang);
        Outcome r = run({"--convert", "-o", out.path(), "--beside", source});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, QString(c.usage));
        // --help says what the command does in the same language.
        EXPECT_EQ(run({"--help"}).out.contains("Converts LIT e-books to PDF"), QString(c.language) == "ja");
        r = run({"--convert", "--json", "-o", out.path(), source});
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        EXPECT_TRUE(r.out.startsWith("{")) << r.out.toStdString();
        EXPECT_TRUE(r.out.contains("\"status\":\"converted\"") || r.out.contains("\"status\": \"converted\""))
            << r.out.toStdString();
    }
}
