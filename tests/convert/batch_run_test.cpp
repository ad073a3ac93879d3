// The whole "Start Converting" road with a fake converter behind the real
// payload launcher (QUORVANE_CONVERTER), real processes and real files.
#include "common/location_tags.h"
#include "convert/batch_run.h"
#include "convert/parallelism.h"
#include "convert/process_runner.h"
#include "common/settings.h"
#include "tests/support/form_harness.h"
#include "tests/support/system_faults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QElapsedTimer>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFontMetrics>
#include "app/caption_progress.h"
#include <gtest/gtest.h>
#include <csignal>
#include <sys/stat.h>

using namespace qv;
using namespace qv::test;

namespace {

// Writes a PDF-looking file; fails with a message for names holding "fail";
// exits 0 without output for "silent"; sleeps for "slow". Records its arguments.
const char kFakeConverter[] = R"SH(#!/bin/sh
for a in "$@"; do printf '%s\n' "$a" >> "$QV_ARGS_LOG"; done
echo "start $(basename "$1")" >> "$QV_EVENTS"
trap 'echo "end $(basename "$1")" >> "$QV_EVENTS"' EXIT
case "$1" in
  *hang*) echo $$ >> "$QV_PIDS"; sleep 30 & echo $! >> "$QV_PIDS"; wait; exit 1 ;;
  *nap*) sleep "${QV_NAP:-0.3}" ;;
  *fail*) echo "Converting $1"; echo "ValueError: $(basename "$1") is not a LIT book" >&2; exit 1 ;;
  *silent*) exit 0 ;;
  *slow*) sleep 0.3 ;;
  *empty*) : > "$2"; exit 0 ;;
  *partial*) printf '%%PDF-1.4 half' > "$2"; echo "Error: ran out of ink" >&2; exit 1 ;;
  *killed*) printf '%%PDF-1.4 half' > "$2"; kill -9 $$ ;;
  *big*) head -c 300000 /dev/zero > "$2" || exit 1 ;;
esac
[ -f "$1" ] || { echo "No such file: $1" >&2; exit 2; }
printf '%%PDF-1.4 fake of %s\n' "$(basename "$1")" > "$2"
)SH";

// Runs BatchRun against a shell-script converter in the tools folder, with TEMP pointed at a
// private folder. The script appends its arguments, start and end events and pids to logs in
// tools, which the helpers read back. The fixture's fields are what BatchRun's callbacks return,
// so a test sets them before pressing the button.
class BatchRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The previous TEMP and converter values are saved here and put back in TearDown, so the
        // fake converter and the private temporary folder do not reach later tests.
        savedTemp = qgetenv("TEMP");
        savedConverter = qgetenv("QUORVANE_CONVERTER");
        qputenv("TEMP", temp.path().toLocal8Bit());
        WriteFile(tools.filePath("fake-convert"), kFakeConverter);
        // Owner read, write and execute only; without the execute bit the script could not be
        // launched as the converter.
        QFile::setPermissions(tools.filePath("fake-convert"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The variable the payload launcher reads for the converter's path now names the fake
        // script.
        qputenv("QUORVANE_CONVERTER", tools.filePath("fake-convert").toLocal8Bit());
        qputenv("QV_ARGS_LOG", tools.filePath("args.log").toLocal8Bit());
        qputenv("QV_EVENTS", tools.filePath("events.log").toLocal8Bit());
        qputenv("QV_PIDS", tools.filePath("pids.log").toLocal8Bit());
        QDir().mkpath(out());
        // The folder text ends in a separator; OutputPath.Table shows both forms join to the same
        // path.
        folderText = out() + "/";
    }
    void TearDown() override {
        qputenv("TEMP", savedTemp);
        // A null saved value means the variable was unset before the test, so it is removed rather
        // than set to an empty string.
        if (savedConverter.isNull()) qunsetenv("QUORVANE_CONVERTER");
        else qputenv("QUORVANE_CONVERTER", savedConverter);
    }
    QString out() const { return books.filePath("out"); }
    // Pads the placeholder text with dots up to size bytes. The default 21 is the text's own
    // length, and larger sizes let tests choose the largest-first start order.
    QString book(const QString& name, int size = 21) {
        const QString p = books.filePath(name);
        WriteFile(p, QByteArray("not really a LIT book").leftJustified(size, '.'));
        return p;
    }
    QStringList lines(const QString& log) const {
        QFile f(tools.filePath(log));
        // A log the script has not written yet reads as no lines rather than failing.
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    }
    // The most converters that ran at once, from their start and end lines.
    int mostAtOnce() const {
        int now = 0, most = 0;
        // Each start adds one and each end takes one away, so the running maximum is the peak
        // overlap; start, start, end, start gives 1, 2, 1, 2 and returns 2.
        for (const QString& e : lines("events.log")) most = std::max(most, now += e.startsWith("start") ? 1 : -1);
        return most;
    }
    QStringList started() const {
        QStringList names;
        for (const QString& e : lines("events.log"))
            if (e.startsWith("start ")) names << e.mid(6);
        return names;
    }
    // Converter processes and their helpers still alive.
    int stillAlive() const {
        int alive = 0;
        for (const QString& pid : lines("pids.log")) {
            QFile stat("/proc/" + pid + "/stat");  // a zombie (state Z) waits only to be reaped
            // A pid whose stat file cannot be opened is gone, so only live processes that are not
            // zombies are counted.
            if (stat.open(QIODevice::ReadOnly)) alive += !stat.readAll().contains(") Z ");
        }
        return alive;
    }
    BatchRun& run() {
        // Replaces any earlier BatchRun, so a test may call run() once per case. The lambdas read
        // the fixture fields each time they are called, so a field changed during a run is seen at
        // the next call.
        batch = std::make_unique<BatchRun>(BatchContext{.rows = rows,
                                                        .bar = bar,
                                                        .dialogs = dialogs,
                                                        .reporter = reporter,
                                                        .option1 = [this] { return option1; },
                                                        .option2 = [this] { return option2; },
                                                        .folderText = [this] { return folderText; },
                                                        .setBusy = [this](bool b) { busyCalls.push_back(b); },
                                                        .shortTitle = [] { return QStringLiteral("Quorvane"); },
                                                        .programFolder = programDir.path(),
                                                        .pollIntervalMs = pollMs,
                                                        .simultaneous = [this] { return simultaneous; },
                                                        .setButtonCaption = [this](const QString& c) { buttonCaptions << c; },
                                                        .converterOptions = [this] { return options; }});
        return *batch;
    }
    QStringList argsSeen() const {
        // Every argument of every converter call in call order, one per line, as the script
        // appended them.
        QFile f(tools.filePath("args.log"));
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    }
    QStringList tempEntries() const {
        // Hidden entries are listed too, so a leftover dot-file in TEMP still fails the emptiness
        // checks.
        return QDir(temp.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    // Most tests read the end-of-run summary through this, since it is the last dialog shown.
    QString lastMessage() const { return dialogs.messages.empty() ? QString() : dialogs.messages.back().text; }

    QTemporaryDir temp, tools, books, programDir;
    QByteArray savedTemp, savedConverter;
    VectorRows rows;
    SpyProgress bar;
    FakeDialogs dialogs;
    RecordingReporter reporter;
    bool option1 = true, option2 = false;
    QString folderText;
    std::vector<bool> busyCalls;
    QStringList buttonCaptions;
    int simultaneous = 1;  // one at a time unless a test says otherwise
    QStringList options;   // the converter options after the two paths
    // A 1 ms poll keeps runs short; ConvertsEveryRowWithExactArguments raises it so no waiting
    // counter gets into the captions.
    int pollMs = 1;
    std::unique_ptr<BatchRun> batch;
};

}  // namespace

TEST(OutputPath, Table) {
    struct Case {
        const char* source;
        bool option1;
        const char* folder;
        const char* output;
    } cases[] = {
        {"/books/Story.lit", true, "/out/", "/out/Story.pdf"},
        {"/books/a.b.lit", true, "/out/", "/out/a.b.pdf"},
        {"/books/README", true, "/out/", "/out/README.pdf"},
        {"/books/.lit", true, "/out/", "/out/.lit.pdf"},
        {"/books/Story.lit", true, "/", "/Story.pdf"},  // the root: no doubled separator
        {"/books/Story.lit", true, "/out", "/out/Story.pdf"},
        {"/books/Story.lit", false, "/ignored/", "/books/Story.pdf"},  // beside the source
        {"/books/-x \"q\" y.lit", false, "", "/books/-x \"q\" y.pdf"},
    };
    // Only the last extension becomes ".pdf", a name with none or made only of an extension gets
    // ".pdf" appended, and the folder is joined with exactly one separator. With option1 false the
    // folder is ignored and the PDF goes beside the source.
    for (const auto& c : cases)
        EXPECT_EQ(OutputPathFor(c.source, c.option1, c.folder), QString(c.output)) << c.source;
}

TEST(OutputPath, SameNamesFromDifferentSourcesGetNumbered) {
    OutputNames names;
    // The first source to claim a path keeps it. Each later, different source gets the next number
    // before the extension, and a source claiming again gets back what it had.
    EXPECT_EQ(names.claim("/a/Story.lit", "/out/Story.pdf"), "/out/Story.pdf");
    EXPECT_EQ(names.claim("/b/Story.lit", "/out/Story.pdf"), "/out/Story (2).pdf");
    EXPECT_EQ(names.claim("/c/Story.lit", "/out/Story.pdf"), "/out/Story (3).pdf");
    EXPECT_EQ(names.claim("/a/Story.lit", "/out/Story.pdf"), "/out/Story.pdf");  // the same source: same output
    EXPECT_EQ(names.claim("/b/Story.lit", "/out/Story.pdf"), "/out/Story (2).pdf");
}

TEST(RunSummaryText, ListsFailuresAndCapsLongLists) {
    EXPECT_EQ(RunSummary(3, {}), "Done.");
    EXPECT_EQ(RunSummary(3, {{"a.lit", "bad"}}), "Done.\r\n\r\n1 of 3 files could not be converted:\r\na.lit: bad");
    std::vector<FailedRow> many;
    for (int i = 0; i < 300; ++i) many.push_back({QStringLiteral("b%1.lit").arg(i), "reason"});
    // With 300 failures only 15 are listed and the rest counted: 300 - 15 = 285.
    const QString text = RunSummary(400, many);
    EXPECT_TRUE(text.startsWith("Done.\r\n\r\n300 of 400 files could not be converted:\r\nb0.lit: reason\r\n"));
    EXPECT_TRUE(text.endsWith("\r\nb14.lit: reason\r\n...and 285 more."));
    // The 18 line breaks are two after "Done.", one after the header, and one before each of the
    // 14 later entries and before the closing count.
    EXPECT_EQ(text.count("\r\n"), 2 + 15 + 1);
}

TEST_F(BatchRunTest, PreconditionMessages) {
    struct Case {
        const char* label;
        bool addRow, option1, option2;
        QString folder;
        QString message;
    } cases[] = {
        {"empty list", false, true, false, "", "No files added."},
        {"missing folder", true, true, false, "/no/such/folder/", "Folder does not exist. Please select another folder."},
        {"empty folder text", true, true, false, "", "Folder does not exist. Please select another folder."},
        {"a file, not a folder", true, true, false, QString(), "Folder does not exist. Please select another folder."},
        {"neither option", true, false, false, "/", kNoOptionMessage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        rows.rows.clear();
        if (c.addRow) rows.appendRow(book("x.lit"));
        option1 = c.option1;
        option2 = c.option2;
        // A null folder stands for a path that exists but is a plain file, so it is created here
        // as a real file.
        folderText = c.folder.isNull() ? book("plain-file.txt") : c.folder;
        dialogs.messages.clear();
        busyCalls.clear();
        BatchRun& r = run();
        // Each case must be refused before anything starts, so the checks below see one message
        // and no converter call.
        r.PushButton2_Click();
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.messages[0].text, c.message);
        EXPECT_EQ(dialogs.messages[0].caption, "Quorvane");
        EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::None);
        EXPECT_TRUE(busyCalls.empty());  // the pointer never changed
        EXPECT_TRUE(tempEntries().isEmpty());  // nothing unpacked
        EXPECT_FALSE(r.IsConverting());
        EXPECT_TRUE(argsSeen().isEmpty());
    }
}

TEST_F(BatchRunTest, ConvertsEveryRowWithExactArguments) {
    // The leading dash checks that a name is never read as an option; the quotes and spaces check
    // it is passed as one argument.
    const QString odd = book("-x \"quoted\" name.lit");  // a leading dash, quotes and spaces
    rows.appendRows({book("Story.lit"), odd, book("a.b.lit")});
    pollMs = 20;  // 50 polls take a second: no waiting counter or bar creep on a busy machine
    run().PushButton2_Click();
    EXPECT_EQ(lastMessage(), "Done.");
    EXPECT_TRUE(reporter.reports.empty());
    for (const char* pdf : {"Story.pdf", "-x \"quoted\" name.pdf", "a.b.pdf"})
        EXPECT_TRUE(QFileInfo(out() + "/" + pdf).size() > 0) << pdf;
    const QStringList args = argsSeen();
    // Three rows at two arguments each: the source, then the temporary output.
    ASSERT_EQ(args.size(), 6);
    EXPECT_EQ(args[2], odd);  // exactly two arguments per row, absolute paths, untouched
    // The converter writes to a hidden temporary name beside the output, still ending in ".pdf".
    EXPECT_TRUE(args[3].startsWith(out() + "/.-x \"quoted\" name.pdf.quorvane-") && args[3].endsWith(".pdf"))
        << args[3].toStdString();
    // Progress: the processing caption per row, then back to idle.
    EXPECT_EQ(bar.captions.front(), "Processing.. please wait patiently..");
    // Some caption names the odd book exactly as given, quotes and all.
    EXPECT_NE(std::find(bar.captions.begin(), bar.captions.end(), "Processing: -x \"quoted\" name.lit"), bar.captions.end());
    EXPECT_EQ(bar.captions.back(), "Progress Bar");
    // With a 20 ms poll nothing moves the bar between finishes, so its first three values are the
    // finished shares after each row: 33.3, 66.7 and 100.
    const std::vector<double> shares(bar.values.begin(), bar.values.begin() + 3);
    EXPECT_NEAR(shares[0], 100.0 / 3, 1e-9);
    EXPECT_NEAR(shares[2], 100.0, 1e-9);
    // The bar goes back to 0 once the run ends, after the last share.
    EXPECT_EQ(bar.values.back(), 0);
    EXPECT_EQ(busyCalls.front(), true);
    EXPECT_EQ(busyCalls.back(), false);
    EXPECT_TRUE(tempEntries().isEmpty()) << tempEntries().join(",").toStdString();  // the tree is gone
}

TEST_F(BatchRunTest, ConverterOptionsFollowTheTwoPathsAsSeparateArguments) {
    options = {"--paper-size", "legal", "--preserve-cover-aspect-ratio"};
    const QStringList sources = {book("Story.lit"), book("-x name.lit")};
    rows.appendRows(sources);
    run().PushButton2_Click();
    EXPECT_EQ(lastMessage(), "Done.");
    const QStringList args = argsSeen();
    ASSERT_EQ(args.size(), 10) << args.join('|').toStdString();
    // Each call has five arguments, source, temporary output and the three options, so call i
    // starts at 5 * i.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(args[5 * i], sources[i]);
        EXPECT_TRUE(args[5 * i + 1].startsWith(out() + "/.") && args[5 * i + 1].endsWith(".pdf"));
        EXPECT_EQ(args.mid(5 * i + 2, 3), options);
    }
}

TEST_F(BatchRunTest, FailuresAreNamedWithTheirReasons) {
    const QString missing = books.filePath("missing.lit");
    // missing.lit is never written, so the script finds no file and exits 2, and silent.lit exits
    // 0 without writing anything.
    rows.appendRows({book("good.lit"), book("fail.lit"), missing, book("silent.lit")});
    run().PushButton2_Click();
    // Failures follow row order and good.lit is left out. The converter's stderr line is the
    // reason for fail.lit, and fixed texts cover the missing source and a clean exit with no PDF.
    EXPECT_EQ(lastMessage(), "Done.\r\n\r\n3 of 4 files could not be converted:\r\n"
                             "fail.lit: ValueError: fail.lit is not a LIT book\r\n"
                             "missing.lit: the file was not found\r\n"
                             "silent.lit: no PDF was written");
    EXPECT_TRUE(QFileInfo::exists(out() + "/good.pdf"));
}

TEST_F(BatchRunTest, AnOldPdfFromBeforeTheRunIsNoSuccess) {
    rows.appendRow(book("silent.lit"));
    WriteFile(out() + "/silent.pdf", "%PDF old");
    QFile old(out() + "/silent.pdf");
    ASSERT_TRUE(old.open(QIODevice::ReadWrite));
    // Dated a day back. silent.lit exits 0 without writing, so this existing PDF must not be taken
    // as the row's result.
    ASSERT_TRUE(old.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
    old.close();
    run().PushButton2_Click();
    EXPECT_EQ(lastMessage(), "Done.\r\n\r\n1 of 1 files could not be converted:\r\nsilent.lit: no PDF was written");
}

TEST_F(BatchRunTest, SameNamesInOneFolderDoNotOverwriteEachOther) {
    QDir().mkpath(books.filePath("one"));
    QDir().mkpath(books.filePath("two"));
    const QString a = book("one/Story.lit"), b = book("two/Story.lit");
    // a is listed twice: its second row claims Story.pdf again, while b, another source with the
    // same name, gets Story (2).pdf.
    rows.appendRows({a, b, a});
    run().PushButton2_Click();
    EXPECT_EQ(lastMessage(), "Done.");
    QFile first(out() + "/Story.pdf"), second(out() + "/Story (2).pdf");
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    ASSERT_TRUE(second.open(QIODevice::ReadOnly));
    // Exactly two PDFs, so the repeated row replaced its own output instead of adding a third
    // file.
    EXPECT_EQ(QDir(out()).entryList(QDir::Files).size(), 2);
    EXPECT_EQ(argsSeen().size(), 6);  // the repeated row is converted again, to the same output
    // Arguments 4 and 5 belong to the third call, which writes to a temporary name beside
    // Story.pdf again.
    EXPECT_TRUE(argsSeen()[5].startsWith(out() + "/.Story.pdf.quorvane-"));
}

TEST_F(BatchRunTest, BesideTheSourceWhateverTheFolderText) {
    // With only option2 set the folder text is not checked, so a folder that does not exist does
    // not stop the run.
    option1 = false;
    option2 = true;
    folderText = "/no/such/folder";
    rows.appendRow(book("Story.lit"));
    run().PushButton2_Click();
    EXPECT_EQ(lastMessage(), "Done.");
    EXPECT_TRUE(QFileInfo::exists(books.filePath("Story.pdf")));
}

TEST_F(BatchRunTest, NoConverterInstalled) {
    // No file at this path, so every start fails and the row's reason names the converter that was
    // not found.
    qputenv("QUORVANE_CONVERTER", tools.filePath("nothing-here").toLocal8Bit());
    rows.appendRow(book("Story.lit"));
    run().PushButton2_Click();
    EXPECT_EQ(lastMessage(), "Done.\r\n\r\n1 of 1 files could not be converted:\r\n"
                             "Story.lit: calibre's ebook-convert was not found; install the calibre package");
}

TEST_F(BatchRunTest, UndeployableConverterIsReportedOnceAndEndsWithASummary) {
    // TEMP is made so deep that the converter cannot be put there. The reporter gets one report
    // for the whole run, and every row fails with the same reason.
    qputenv("TEMP", FolderNearThePathBound(temp.path()).toLocal8Bit());
    rows.appendRows({book("Story.lit"), book("Other.lit")});
    run().PushButton2_Click();
    ASSERT_EQ(reporter.reports.size(), 1u);
    EXPECT_EQ(reporter.reports[0].line, 114);
    EXPECT_EQ(lastMessage(), "Done.\r\n\r\n2 of 2 files could not be converted:\r\n"
                             "Story.lit: the converter could not be started\r\n"
                             "Other.lit: the converter could not be started");
}

TEST_F(BatchRunTest, ASecondPressAsksToStopAndVanishedRowsAreSkipped) {
    rows.appendRows({book("slow-1.lit"), book("slow-2.lit"), book("slow-3.lit")});
    BatchRun& r = run();
    // The only queued answer is No to the stop question.
    dialogs.yesNoAnswers = {MsgAnswer::No};
    // The timer fires while the first click is still running, so the run must be handling events.
    // Rows are numbered from 1: the third and then the second row go, highest first so the second
    // index still names the same row.
    QTimer::singleShot(100, [&] {
        r.PushButton2_Click();  // a second press during the run: "No" keeps it going
        rows.removeRow(3);      // a row removed mid-run
        rows.removeRow(2);
    });
    r.PushButton2_Click();
    // Two dialogs: the stop question and the final summary.
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[0].text, kStopQuestion);
    EXPECT_EQ(dialogs.messages[0].buttons, MsgButtons::YesNoDefaultNo);
    // Removed rows are neither converted nor counted as failures, so the summary is a plain
    // "Done.".
    EXPECT_EQ(lastMessage(), "Done.");
    EXPECT_TRUE(QFileInfo::exists(out() + "/slow-1.pdf"));
    EXPECT_FALSE(QFileInfo::exists(out() + "/slow-3.pdf"));
    EXPECT_FALSE(r.IsConverting());
    // The caption changed once to Stop when the run began and once back to Start when it ended.
    EXPECT_EQ(buttonCaptions, QStringList({kStopCaption, kStartCaption}));
    // The next run works.
    rows.rows = QStringList{book("again.lit")};
    // The same BatchRun starts again after a run that was asked to stop but went on.
    r.PushButton2_Click();
    EXPECT_TRUE(QFileInfo::exists(out() + "/again.pdf"));
}

TEST_F(BatchRunTest, StartConvertingOnTheWindow) {
    // The same run driven through the window's own widgets. The harness has its own dialogs, so
    // messages are read from h.dialogs, while the fixture's environment still supplies the fake
    // converter.
    FormHarness h;
    Form1& f = h.make();
    f.Text1->setText(folderText);
    f.ListView1->appendRows({book("Story.lit")});
    f.PushButton2->click();
    ASSERT_FALSE(h.dialogs.messages.empty());
    EXPECT_EQ(h.dialogs.messages.back().text, "Done.");
    EXPECT_EQ(h.dialogs.messages.back().caption, "Quorvane");
    EXPECT_TRUE(QFileInfo::exists(out() + "/Story.pdf"));
    EXPECT_EQ(f.ProgressBar1->caption(), "Progress Bar");
    EXPECT_EQ(f.ProgressBar1->value(), 0);
    EXPECT_FALSE(f.isBusy());
    // The list keeps its rows after a successful run.
    EXPECT_EQ(f.ListView1->rowCount(), 1);  // rows stay
}

QStringList HiddenEntries(const QString& folder) {
    // The converter's temporary outputs are dot-files beside the real one, so an empty list means
    // none was left behind.
    return QDir(folder).entryList({".*"}, QDir::Files | QDir::Hidden | QDir::System);
}

QByteArray Contents(const QString& path) {
    QFile f(path);
    // A missing file reads as "<missing>", which never equals any expected content.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// An existing PDF is either replaced whole by a good new one or left exactly as it was.
TEST_F(BatchRunTest, OutputsAreReplacedWholeOrNotAtAll) {
    // partial and killed both leave half a PDF at the temporary name before failing; neither may
    // reach the real path.
    struct Case {
        const char* book;
        const char* reason;  // empty: converted
    } cases[] = {
        {"good.lit", ""},
        {"fail.lit", "ValueError: fail.lit is not a LIT book"},
        {"silent.lit", "no PDF was written"},
        {"empty.lit", "no PDF was written"},
        {"partial.lit", "Error: ran out of ink"},
        {"killed.lit", "the converter stopped with status -1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.book);
        const QString pdf = out() + "/" + StripExtension(c.book) + ".pdf";
        // Each case starts from a good old PDF at the output path.
        WriteFile(pdf, "%PDF old and good");
        rows.rows = QStringList{book(c.book)};
        dialogs.messages.clear();
        run().PushButton2_Click();
        // An empty reason marks the one case that must succeed and replace the old content.
        if (QString(c.reason).isEmpty()) {
            EXPECT_EQ(lastMessage(), "Done.");
            EXPECT_EQ(Contents(pdf), "%PDF-1.4 fake of good.lit\n");
        } else {
            EXPECT_EQ(lastMessage(), "Done.\r\n\r\n1 of 1 files could not be converted:\r\n" + QString(c.book) + ": " + c.reason);
            EXPECT_EQ(Contents(pdf), "%PDF old and good");
        }
        // Whether the row succeeded or failed, no hidden temporary file is left.
        EXPECT_TRUE(HiddenEntries(out()).isEmpty()) << HiddenEntries(out()).join(",").toStdString();
    }
}

TEST_F(BatchRunTest, NumberedNamesSkipFilesAlreadyOnDisk) {
    QDir().mkpath(books.filePath("one"));
    QDir().mkpath(books.filePath("two"));
    // small (2).pdf belongs to an unrelated file, so the second source must skip to (3); small.pdf
    // counts as this program's earlier output, and the first source replaces it.
    WriteFile(out() + "/small (2).pdf", "someone else's");
    WriteFile(out() + "/small.pdf", "an earlier run's");
    rows.appendRows({book("one/small.lit"), book("two/small.lit")});
    run().PushButton2_Click();
    EXPECT_EQ(lastMessage(), "Done.");
    EXPECT_EQ(Contents(out() + "/small.pdf"), "%PDF-1.4 fake of small.lit\n");  // a rerun replaces its own output
    EXPECT_EQ(Contents(out() + "/small (2).pdf"), "someone else's");
    EXPECT_EQ(Contents(out() + "/small (3).pdf"), "%PDF-1.4 fake of small.lit\n");
}

TEST(OutputNamesOnDisk, Table) {
    const QStringList onDisk = {"/o/a.pdf", "/o/a (2).pdf", "/o/a (3).pdf", "/o/b (2).pdf"};
    // Paths in onDisk count as existing. The first source for a name takes the plain name even if
    // it exists; later sources take the lowest number that is neither claimed nor on disk.
    const auto exists = [&](const QString& p) { return onDisk.contains(p); };
    OutputNames names;
    struct Case {
        const char* source;
        const char* path;
        const char* claimed;
    } cases[] = {
        {"/x/a.lit", "/o/a.pdf", "/o/a.pdf"},      // the first keeps the plain name, even on disk
        {"/y/a.lit", "/o/a.pdf", "/o/a (4).pdf"},  // (2) and (3) are on disk
        {"/z/a.lit", "/o/a.pdf", "/o/a (5).pdf"},
        {"/y/a.lit", "/o/a.pdf", "/o/a (4).pdf"},  // the same source again
        {"/x/b.lit", "/o/b.pdf", "/o/b.pdf"},
        {"/y/b.lit", "/o/b.pdf", "/o/b (3).pdf"},
        {"/x/c.lit", "/o/c.pdf", "/o/c.pdf"},
        {"/y/c.lit", "/o/c.pdf", "/o/c (2).pdf"},
    };
    for (const auto& c : cases) EXPECT_EQ(names.claim(c.source, c.path, exists), QString(c.claimed)) << c.source;
}

TEST(FailureReasonTable, OneReasonPerOutcome) {
    struct Case {
        RowOutcome outcome;
        const char* reason;
    } cases[] = {
        {{true, 0, true, true, ""}, ""},
        {{true, 0, true, true, "some chatter"}, ""},  // a good result whatever it printed
        {{false, 0, false, true, ""}, "the converter could not be started"},
        {{true, kStartFailureMissing, false, true, ""}, "the converter could not be started"},
        {{true, 2, false, false, "No such file"}, "the file was not found"},
        {{true, 1, false, true, "ValueError: bad book"}, "ValueError: bad book"},
        {{true, 1, true, true, ""}, "the converter stopped with status 1"},
        {{true, -1, false, true, ""}, "the converter stopped with status -1"},
        {{true, 0, false, true, ""}, "no PDF was written"},
    };
    // The fields are given by position. Only status 0 with the third field set succeeds, whatever
    // was printed. kStartFailureMissing counts as a failed start, like a false first field.
    // Printed text becomes the reason; with nothing printed, the exit status is named, or for
    // status 0 the missing PDF.
    for (const auto& c : cases) EXPECT_EQ(FailureReason(c.outcome), QString(c.reason)) << c.reason;
}

// On a full disk the converter fails part-way: the good PDF already there survives, and no empty PDF is left.
TEST_F(BatchRunTest, AFullDiskKeepsTheOldPdf) {
    // A 128 KiB tmpfs; the test is skipped wherever it cannot be mounted.
    SmallTmpfs disk(128 * 1024);
    if (!disk.mounted()) GTEST_SKIP() << disk.whyNot().toStdString();
    folderText = disk.path();
    // The 40 KiB old PDF leaves about 88 KiB free, far below the 300000 bytes each "big" book
    // writes, so both rows fail part-way.
    WriteFile(disk.path() + "/big-novel.pdf", QByteArray(40 * 1024, 'p'));
    rows.appendRows({book("big-novel.lit"), book("big-other.lit")});
    run().PushButton2_Click();
    EXPECT_TRUE(lastMessage().startsWith("Done.\r\n\r\n2 of 2 files could not be converted:")) << lastMessage().toStdString();
    EXPECT_EQ(Contents(disk.path() + "/big-novel.pdf"), QByteArray(40 * 1024, 'p'));
    // Only the old PDF remains: no hidden temporary file and no partial or empty big-other.pdf.
    EXPECT_EQ(QDir(disk.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"big-novel.pdf"});
}

TEST(Simultaneous, HowManyAtOnce) {
    const qint64 GB = 1000LL * 1000 * 1000;
    struct Case {
        int setting, cores, rows;
        qint64 available;
        int expected;
    } cases[] = {
        {0, 2, 10, 24 * GB, 4},  // twice the cores
        {0, 8, 10, 24 * GB, 10},  // no more than the rows
        {0, 8, 100, 5 * GB, 8},  // no more than memory / 600 MB
        {0, 2, 10, 0, 4},        // memory unknown
        {0, 4, 10, GB / 2, 1},   // at least one
        {0, 2, 0, 24 * GB, 1},
        {3, 2, 10, GB / 2, 3},   // the user's number stands...
        {8, 2, 5, 24 * GB, 5},   // ...but not above the rows
        {1, 16, 50, 64 * GB, 1},
    };
    // With setting 0 the count is twice the cores, capped by the rows and by available memory over
    // 600 MB, and never below 1; 5 GB / 600 MB = 8.3 gives 8. A positive setting stands even
    // against memory, but is still capped by the rows.
    for (const auto& c : cases)
        EXPECT_EQ(SimultaneousConversions(c.setting, c.cores, c.rows, c.available), c.expected)
            << c.setting << " " << c.cores << " " << c.rows << " " << c.available;
}

TEST(Simultaneous, StartOrderIsLargestFirstTiesInRowOrder) {
    const std::vector<qint64> sizes = {10, 50, 10, 70, 50};
    EXPECT_EQ(StartOrder(sizes, 1), (std::vector<size_t>{0, 1, 2, 3, 4}));
    // One at a time keeps row order. With more, sizes go largest first and equal sizes keep row
    // order: 70 (index 3), the 50s (1, 4), then the 10s (0, 2).
    EXPECT_EQ(StartOrder(sizes, 2), (std::vector<size_t>{3, 1, 4, 0, 2}));
}

TEST(Simultaneous, SettingIsANumberOrAutomatic) {
    // Settings are cleared before and after, so the stored value does not reach other tests.
    ClearSettings();
    CountingSettings settings;
    // Surrounding spaces are tolerated; empty, zero, negative or non-numeric text all mean
    // automatic, returned as 0.
    const std::pair<const char*, int> cases[] = {{"", 0}, {"3", 3}, {" 2 ", 2}, {"0", 0}, {"-4", 0}, {"many", 0}};
    for (const auto& [stored, expected] : cases) {
        StoreSetting(keys::Simultaneous, stored);
        EXPECT_EQ(SimultaneousSetting(settings), expected) << stored;
    }
    ClearSettings();
}

TEST_F(BatchRunTest, SeveralAtOnceLargestFirstFailuresInRowOrder) {
    simultaneous = 2;
    // The sizes 30, 50, 90, 40 and 60 give the start order nap-c, nap-e, fail-b, fail-d, nap-a.
    rows.appendRows({book("nap-a.lit", 30), book("fail-b.lit", 50), book("nap-c.lit", 90), book("fail-d.lit", 40),
                     book("nap-e.lit", 60)});
    run().PushButton2_Click();
    EXPECT_EQ(mostAtOnce(), 2);
    // Largest first; books started in the same poll may log their start in either order.
    QStringList order = started();
    ASSERT_EQ(order.size(), 5);
    // A pair started in one poll may log in either order, so the first two and the next two are
    // each sorted before comparing.
    std::sort(order.begin(), order.begin() + 2);
    std::sort(order.begin() + 2, order.begin() + 4);
    EXPECT_EQ(order, QStringList({"nap-c.lit", "nap-e.lit", "fail-b.lit", "fail-d.lit", "nap-a.lit"}));
    // The failures are listed in row order, not in the order they finished.
    EXPECT_EQ(lastMessage(), "Done.\r\n\r\n2 of 5 files could not be converted:\r\n"
                             "fail-b.lit: ValueError: fail-b.lit is not a LIT book\r\n"
                             "fail-d.lit: ValueError: fail-d.lit is not a LIT book");
    for (const char* pdf : {"nap-a.pdf", "nap-c.pdf", "nap-e.pdf"}) EXPECT_TRUE(QFileInfo(out() + "/" + pdf).size() > 0);
    EXPECT_TRUE(HiddenEntries(out()).isEmpty());
    EXPECT_TRUE(tempEntries().isEmpty());
    EXPECT_EQ(bar.values.back(), 0);
    EXPECT_EQ(bar.captions.back(), "Progress Bar");
}

// What the bar shows at a few moments of a run with two at a time.
TEST_F(BatchRunTest, BarAndCaptionWithTwoAtOnce) {
    simultaneous = 2;
    // nap-1 and nap-2 are the largest, so they start together and quick.lit waits.
    rows.appendRows({book("nap-1.lit", 40), book("nap-2.lit", 30), book("quick.lit", 20)});
    qputenv("QV_NAP", "1");  // 50 polls of 1 ms fit many times over, however busy the machine
    run().PushButton2_Click();
    qunsetenv("QV_NAP");
    const auto firstIndex = [&](const QString& caption) {
        return std::find(bar.captions.begin(), bar.captions.end(), caption) - bar.captions.begin();
    };
    const auto shown = [&](const QString& caption) { return firstIndex(caption) < qsizetype(bar.captions.size()); };
    // The running books' names, joined by commas after "Processing: ".
    EXPECT_TRUE(shown("Processing: nap-1.lit, nap-2.lit"));
    // A second without a finish is far more than 50 polls of 1 ms: the counter follows the names.
    EXPECT_TRUE(shown("Processing: nap-1.lit, nap-2.lit, Please wait.. 0"));
    EXPECT_TRUE(shown("Processing: nap-1.lit, nap-2.lit, Please wait.. 1"));
    EXPECT_LT(firstIndex("Processing: nap-1.lit, nap-2.lit"), firstIndex("Processing: nap-1.lit, nap-2.lit, Please wait.. 0"));
    // The value is the finished share, and never goes back while the run goes.
    std::vector<double> shares;
    // Repeated values in a row are collapsed, so shares holds each distinct bar value in turn.
    for (double v : bar.values)
        if (shares.empty() || v != shares.back()) shares.push_back(v);
    ASSERT_GE(shares.size(), 3u);
    EXPECT_EQ(shares.front(), 0);
    EXPECT_EQ(shares.back(), 0);  // reset at the end
    EXPECT_TRUE(std::is_sorted(shares.begin(), shares.end() - 1));
    EXPECT_NEAR(shares[shares.size() - 2], 200.0 / 3, 1e-9);  // the last bar before the end: two of three done
    EXPECT_EQ(lastMessage(), "Done.");
}

TEST(CaptionFit, LongNamesAreCutAndTheCounterKept) {
    CaptionProgressBar bar(nullptr);
    bar.resize(520, 20);  // as on the window
    const QString names = "Processing: " + QString("A very long book title indeed.lit, ").repeated(5);
    // fitted cuts the names with an ellipsis so names plus suffix fit the 520-pixel width, and
    // keeps the suffix whole.
    const QString text = bar.fitted(names, ", Please wait.. 12");
    EXPECT_TRUE(text.endsWith(QString::fromUtf8("\u2026, Please wait.. 12"))) << text.toStdString();
    EXPECT_TRUE(text.startsWith("Processing: A")) << text.toStdString();
    EXPECT_LE(QFontMetrics(bar.font()).horizontalAdvance(text), 520);
    EXPECT_EQ(bar.fitted("Processing: a.lit", ""), "Processing: a.lit");  // what fits stays whole
}

TEST_F(BatchRunTest, StopEndsEveryConverterAndStartsNoMore) {
    // Once with one converter at a time and once with two.
    for (const int n : {1, 2}) {
        SCOPED_TRACE(n);
        simultaneous = n;
        QFile::remove(tools.filePath("events.log"));
        QFile::remove(tools.filePath("pids.log"));
        rows.rows.clear();
        for (int i = 1; i <= 5; ++i) rows.appendRow(book(QString("hang-%1.lit").arg(i)));
        dialogs.messages.clear();
        // The stop question is answered Yes.
        dialogs.yesNoAnswers = {MsgAnswer::Yes};
        buttonCaptions.clear();
        BatchRun& r = run();
        QElapsedTimer t;
        // Press Stop once every converter that may start has started.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            // Each hanging converter logs two pids, the shell and its sleeping child, so 2 * n
            // pids means all n have started. The empty-messages check makes the press happen only
            // once.
            if (lines("pids.log").size() >= 2 * n && dialogs.messages.empty()) r.PushButton2_Click();
        });
        poll.start(10);
        t.start();
        r.PushButton2_Click();
        poll.stop();
        // Well below the 30-second sleep, so the converters were ended rather than waited for.
        EXPECT_LT(t.elapsed(), 20000);  // not the converters' 30 s
        ASSERT_EQ(dialogs.messages.size(), 2u);
        EXPECT_EQ(dialogs.messages[0].text, kStopQuestion);
        // A stopped run ends with a count of converted books instead of the failure list.
        EXPECT_EQ(lastMessage(), "Stopped.\r\n\r\n0 of 5 books were converted.");
        EXPECT_EQ(started().size(), qsizetype(n));  // the waiting rows never started
        // Every logged pid, the shells and their sleep children alike, is gone.
        EXPECT_EQ(stillAlive(), 0);
        EXPECT_TRUE(HiddenEntries(out()).isEmpty());
        EXPECT_TRUE(tempEntries().isEmpty());
        EXPECT_EQ(buttonCaptions, QStringList({kStopCaption, kStartCaption}));
        EXPECT_FALSE(r.IsConverting());
    }
}

TEST_F(BatchRunTest, RowsThatAreNoFilesAreNamedNotStarted) {
    simultaneous = 2;
    const QString pipe = books.filePath("pipe.lit");
    // A named pipe and a folder with a .lit name both exist but are not regular files, so neither
    // is started.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    QDir().mkpath(books.filePath("folder.lit"));
    rows.appendRows({book("good.lit"), pipe, books.filePath("folder.lit")});
    run().PushButton2_Click();
    EXPECT_EQ(lastMessage(), "Done.\r\n\r\n2 of 3 files could not be converted:\r\n"
                             "pipe.lit: not a regular file\r\nfolder.lit: not a regular file");
    // Only good.lit ever reached the converter.
    EXPECT_EQ(started(), QStringList{"good.lit"});
}

TEST_F(BatchRunTest, ARowRemovedMidRunIsSkippedAndNoOtherIs) {
    for (const int n : {1, 2}) {
        SCOPED_TRACE(n);
        simultaneous = n;
        QFile::remove(tools.filePath("events.log"));
        rows.rows.clear();
        rows.appendRows({book("nap-1.lit", 50), book("nap-2.lit", 40), book("nap-3.lit", 30), book("nap-4.lit", 20)});
        dialogs.messages.clear();
        BatchRun& r = run();
        // Once the first book has started, an earlier row (the first) and a later, waiting one go.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            // The row count check makes the removal happen once, after the first start.
            if (!started().isEmpty() && rows.rowCount() == 4) {
                // Rows are numbered from 1: the third row (nap-3, still waiting) and the first
                // (nap-1, already started) go, highest first so the lower index is unchanged.
                rows.removeRow(3);
                rows.removeRow(1);
                poll.stop();
            }
        });
        poll.start(5);
        r.PushButton2_Click();
        QStringList names = started();
        names.sort();
        // A started row that is removed is neither started again nor makes another row skipped;
        // the waiting nap-3 never starts.
        EXPECT_EQ(names, QStringList({"nap-1.lit", "nap-2.lit", "nap-4.lit"}));  // each once
        EXPECT_EQ(lastMessage(), "Done.");
        EXPECT_FALSE(QFileInfo::exists(out() + "/nap-3.pdf"));
        EXPECT_TRUE(QFileInfo::exists(out() + "/nap-4.pdf"));
    }
}

TEST_F(BatchRunTest, QuitMidRunAsksAndStopsTheConvertersFirst) {
    FormHarness h;
    Form1& f = h.make();
    f.Text1->setText(folderText);
    f.ListView1->appendRows({book("hang-1.lit"), book("hang-2.lit")});
    // The quit question is answered No at the first close and Yes at the second.
    h.dialogs.yesNoAnswers = {MsgAnswer::No, MsgAnswer::Yes};
    int alivesAfterNo = -1;
    bool convertingAfterNo = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // At least two logged pids means a converter is running; once two dialogs have been shown,
        // no more close events are sent.
        if (lines("pids.log").size() < 2 || h.dialogs.messages.size() >= 2) return;
        QCloseEvent close;
        // sendEvent delivers the close at once, so isAccepted and the dialog count already reflect
        // the answer when it returns.
        QCoreApplication::sendEvent(&f, &close);
        if (h.dialogs.messages.size() == 1) {  // "No": the window and the run stay
            EXPECT_FALSE(close.isAccepted());
            convertingAfterNo = f.PushButton2->text() == kStopCaption;
            // After No, at least two converter processes must still be alive.
            alivesAfterNo = stillAlive();
        }
    });
    poll.start(20);
    f.PushButton2->click();
    poll.stop();
    ASSERT_EQ(h.dialogs.messages.size(), 2u);  // the two questions, and no closing message
    EXPECT_EQ(h.dialogs.messages[0].text, kQuitQuestion);
    EXPECT_EQ(h.dialogs.messages[0].buttons, MsgButtons::YesNoDefaultNo);
    EXPECT_TRUE(convertingAfterNo);
    EXPECT_GE(alivesAfterNo, 2);
    EXPECT_EQ(h.endProgramCalls, 1);  // "Yes" stopped, then quit
    EXPECT_EQ(stillAlive(), 0);
    EXPECT_TRUE(HiddenEntries(out()).isEmpty());
}
