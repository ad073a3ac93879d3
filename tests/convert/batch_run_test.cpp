// The whole "Start Converting" road with a fake converter behind the real
// payload launcher (QUORVANE_CONVERTER), real processes and real files.
#include "common/location_tags.h"
#include "convert/batch_run.h"
#include "tests/support/fakes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

// Writes a PDF-looking file; fails with a message for names holding "fail";
// exits 0 without output for "silent"; sleeps for "slow". Records its arguments.
const char kFakeConverter[] = R"SH(#!/bin/sh
for a in "$@"; do printf '%s\n' "$a" >> "$QV_ARGS_LOG"; done
case "$1" in
  *fail*) echo "Converting $1"; echo "ValueError: $(basename "$1") is not a LIT book" >&2; exit 1 ;;
  *silent*) exit 0 ;;
  *slow*) sleep 0.3 ;;
esac
[ -f "$1" ] || { echo "No such file: $1" >&2; exit 2; }
printf '%%PDF-1.4 fake of %s\n' "$(basename "$1")" > "$2"
)SH";

class BatchRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedTemp = qgetenv("TEMP");
        savedConverter = qgetenv("QUORVANE_CONVERTER");
        qputenv("TEMP", temp.path().toLocal8Bit());
        WriteFile(tools.filePath("fake-convert"), kFakeConverter);
        QFile::setPermissions(tools.filePath("fake-convert"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("QUORVANE_CONVERTER", tools.filePath("fake-convert").toLocal8Bit());
        qputenv("QV_ARGS_LOG", tools.filePath("args.log").toLocal8Bit());
        QDir().mkpath(out());
        folderText = out() + "/";
    }
    void TearDown() override {
        qputenv("TEMP", savedTemp);
        if (savedConverter.isNull()) qunsetenv("QUORVANE_CONVERTER");
        else qputenv("QUORVANE_CONVERTER", savedConverter);
    }
    QString out() const { return books.filePath("out"); }
    QString book(const QString& name) {
        const QString p = books.filePath(name);
        WriteFile(p, "not really a LIT book");
        return p;
    }
    BatchRun& run() {
        batch = std::make_unique<BatchRun>(BatchContext{rows, bar, dialogs, reporter, [this] { return option1; },
                                                        [this] { return option2; }, [this] { return folderText; },
                                                        [this](bool b) { busyCalls.push_back(b); },
                                                        [] { return QStringLiteral("Quorvane"); }, programDir.path(), 1});
        return *batch;
    }
    QStringList argsSeen() const {
        QFile f(tools.filePath("args.log"));
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    }
    QStringList tempEntries() const {
        return QDir(temp.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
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
    for (const auto& c : cases)
        EXPECT_EQ(OutputPathFor(c.source, c.option1, c.folder), QString(c.output)) << c.source;
}

TEST(OutputPath, SameNamesFromDifferentSourcesGetNumbered) {
    OutputNames names;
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
    const QString text = RunSummary(400, many);
    EXPECT_TRUE(text.startsWith("Done.\r\n\r\n300 of 400 files could not be converted:\r\nb0.lit: reason\r\n"));
    EXPECT_TRUE(text.endsWith("\r\nb14.lit: reason\r\n...and 285 more."));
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
        folderText = c.folder.isNull() ? book("plain-file.txt") : c.folder;
        dialogs.messages.clear();
        busyCalls.clear();
        BatchRun& r = run();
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
    const QString odd = book("-x \"quoted\" name.lit");  // a leading dash, quotes and spaces
    rows.appendRows({book("Story.lit"), odd, book("a.b.lit")});
    run().PushButton2_Click();
    EXPECT_EQ(lastMessage(), "Done.");
    EXPECT_TRUE(reporter.reports.empty());
    for (const char* pdf : {"Story.pdf", "-x \"quoted\" name.pdf", "a.b.pdf"})
        EXPECT_TRUE(QFileInfo(out() + "/" + pdf).size() > 0) << pdf;
    const QStringList args = argsSeen();
    ASSERT_EQ(args.size(), 6);
    EXPECT_EQ(args[2], odd);  // exactly two arguments per row, absolute paths, untouched
    EXPECT_EQ(args[3], out() + "/-x \"quoted\" name.pdf");
    // Progress: the processing caption per row, then back to idle.
    EXPECT_EQ(bar.captions.front(), "Processing.. please wait patiently..");
    EXPECT_NE(std::find(bar.captions.begin(), bar.captions.end(), "Processing: -x \"quoted\" name.lit"), bar.captions.end());
    EXPECT_EQ(bar.captions.back(), "Progress Bar");
    const std::vector<double> shares(bar.values.begin(), bar.values.begin() + 3);
    EXPECT_NEAR(shares[0], 100.0 / 3, 1e-9);
    EXPECT_NEAR(shares[2], 100.0, 1e-9);
    EXPECT_EQ(bar.values.back(), 0);
    EXPECT_EQ(busyCalls.front(), true);
    EXPECT_EQ(busyCalls.back(), false);
    EXPECT_TRUE(tempEntries().isEmpty()) << tempEntries().join(",").toStdString();  // the tree is gone
}

TEST_F(BatchRunTest, FailuresAreNamedWithTheirReasons) {
    const QString missing = books.filePath("missing.lit");
    rows.appendRows({book("good.lit"), book("fail.lit"), missing, book("silent.lit")});
    run().PushButton2_Click();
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
    ASSERT_TRUE(old.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
    old.close();
    run().PushButton2_Click();
    EXPECT_EQ(lastMessage(), "Done.\r\n\r\n1 of 1 files could not be converted:\r\nsilent.lit: no PDF was written");
}

TEST_F(BatchRunTest, SameNamesInOneFolderDoNotOverwriteEachOther) {
    QDir().mkpath(books.filePath("one"));
    QDir().mkpath(books.filePath("two"));
    const QString a = book("one/Story.lit"), b = book("two/Story.lit");
    rows.appendRows({a, b, a});
    run().PushButton2_Click();
    EXPECT_EQ(lastMessage(), "Done.");
    QFile first(out() + "/Story.pdf"), second(out() + "/Story (2).pdf");
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    ASSERT_TRUE(second.open(QIODevice::ReadOnly));
    EXPECT_EQ(QDir(out()).entryList(QDir::Files).size(), 2);
    EXPECT_EQ(argsSeen().size(), 6);  // the repeated row is converted again, to the same output
    EXPECT_EQ(argsSeen()[5], out() + "/Story.pdf");
}

TEST_F(BatchRunTest, BesideTheSourceWhateverTheFolderText) {
    option1 = false;
    option2 = true;
    folderText = "/no/such/folder";
    rows.appendRow(book("Story.lit"));
    run().PushButton2_Click();
    EXPECT_EQ(lastMessage(), "Done.");
    EXPECT_TRUE(QFileInfo::exists(books.filePath("Story.pdf")));
}

TEST_F(BatchRunTest, NoConverterInstalled) {
    qputenv("QUORVANE_CONVERTER", tools.filePath("nothing-here").toLocal8Bit());
    rows.appendRow(book("Story.lit"));
    run().PushButton2_Click();
    EXPECT_EQ(lastMessage(), "Done.\r\n\r\n1 of 1 files could not be converted:\r\n"
                             "Story.lit: calibre's ebook-convert was not found; install the calibre package");
}

TEST_F(BatchRunTest, UndeployableConverterStillEndsWithASummary) {
    qputenv("TEMP", books.filePath("no/such/temp").toLocal8Bit());
    rows.appendRows({book("Story.lit"), book("Other.lit")});
    run().PushButton2_Click();
    ASSERT_FALSE(reporter.reports.empty());
    EXPECT_EQ(reporter.reports[0].line, 114);
    EXPECT_EQ(lastMessage(), "Done.\r\n\r\n2 of 2 files could not be converted:\r\n"
                             "Story.lit: the converter could not be started\r\n"
                             "Other.lit: the converter could not be started");
}

TEST_F(BatchRunTest, ReentryIsRefusedAndVanishedRowsAreSkipped) {
    rows.appendRows({book("slow-1.lit"), book("slow-2.lit"), book("slow-3.lit")});
    BatchRun& r = run();
    int refusedWhileRunning = 0;
    QTimer::singleShot(100, [&] {
        const size_t before = dialogs.messages.size();
        r.PushButton2_Click();  // a second press during the run
        if (r.IsConverting() && dialogs.messages.size() == before) ++refusedWhileRunning;
        rows.rows.removeLast();  // a row removed mid-run
        rows.rows.removeLast();
    });
    r.PushButton2_Click();
    EXPECT_EQ(refusedWhileRunning, 1);
    EXPECT_EQ(lastMessage(), "Done.");
    EXPECT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(QFileInfo::exists(out() + "/slow-1.pdf"));
    EXPECT_FALSE(QFileInfo::exists(out() + "/slow-3.pdf"));
    EXPECT_FALSE(r.IsConverting());
    // The next run works.
    rows.rows = QStringList{book("again.lit")};
    r.PushButton2_Click();
    EXPECT_TRUE(QFileInfo::exists(out() + "/again.pdf"));
}

TEST_F(BatchRunTest, StartConvertingOnTheWindow) {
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
    EXPECT_EQ(f.ListView1->rowCount(), 1);  // rows stay
}
