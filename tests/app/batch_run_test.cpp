// The batch run as the window shows it, with a stand-in converter behind the
// real payload launcher: row marks, the bar and its captions, the questions,
// the closing message, the pace of drawing, and a few whole runs through the
// launcher. The engine's own rules (order, how many at once, names, Stop,
// what is left on disk) are in tests/convert/run/engine_test.cpp.
#include "common/failure.h"
#include "common/location_tags.h"
#include "app/batch_run.h"
#include "convert/backends/process_backend.h"
#include "tests/support/converter_fixture.h"
#include "tests/support/fake_desktop.h"
#include "tests/support/system_faults.h"
#include "translations/translations.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTimer>
#include <QTranslator>
#include <QStandardPaths>
#include <QUrl>
#include <cmath>
#include <csignal>

using namespace qv;
using namespace qv::test;

namespace {
using BatchRunTest = ConverterFixture;
}  // namespace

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
    pollMs = 20;  // 50 polls take a second: no waiting counter or bar creep on a busy machine
    convert();
    EXPECT_EQ(lastMessage(), "Done.");
    EXPECT_TRUE(reporter.reports.empty());
    for (const char* pdf : {"Story.pdf", "-x \"quoted\" name.pdf", "a.b.pdf"})
        EXPECT_TRUE(QFileInfo(out() + "/" + pdf).size() > 0) << pdf;
    const QStringList args = argsSeen();
    ASSERT_EQ(args.size(), 6);
    EXPECT_EQ(args[2], odd);  // exactly two arguments per row, absolute paths, untouched
    // The converter writes to a hidden temporary name beside the output, still ending in ".pdf".
    EXPECT_TRUE(args[3].startsWith(out() + "/.-x \"quoted\" name.pdf.quorvane-") && args[3].endsWith(".pdf"))
        << args[3].toStdString();
    // Progress: the processing caption per row, then back to idle.
    EXPECT_EQ(bar.captions.front(), "Processing.. please wait patiently..");
    EXPECT_NE(std::find(bar.captions.begin(), bar.captions.end(), "Processing: -x \"quoted\" name.lit"), bar.captions.end());
    EXPECT_EQ(bar.captions.back(), "Progress Bar");
    // The bar shows the finished share (no progress lines from this converter) and never goes back.
    const std::vector<double> during(bar.values.begin(), bar.values.end() - 1);
    EXPECT_TRUE(std::is_sorted(during.begin(), during.end())) << ::testing::PrintToString(during);
    for (const double share : {0.0, 100.0 / 3, 200.0 / 3})
        EXPECT_TRUE(std::any_of(during.begin(), during.end(), [&](double v) { return std::abs(v - share) < 1e-9; })) << share;
    EXPECT_EQ(bar.values.back(), 0);
    EXPECT_EQ(busyCalls.front(), true);
    EXPECT_EQ(busyCalls.back(), false);
    EXPECT_TRUE(tempEntries().isEmpty()) << tempEntries().join(",").toStdString();  // the tree is gone
}

TEST_F(BatchRunTest, ConverterOptionsFollowTheTwoPathsAsSeparateArguments) {
    options = {"--paper-size", "legal", "--preserve-cover-aspect-ratio"};
    const QStringList sources = {book("Story.lit"), book("-x name.lit")};
    rows.appendRows(sources);
    convert();
    EXPECT_EQ(lastMessage(), "Done.");
    const QStringList args = argsSeen();
    ASSERT_EQ(args.size(), 10) << args.join('|').toStdString();
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(args[5 * i], sources[i]);
        EXPECT_TRUE(args[5 * i + 1].startsWith(out() + "/.") && args[5 * i + 1].endsWith(".pdf"));
        EXPECT_EQ(args.mid(5 * i + 2, 3), options);
    }
}

TEST_F(BatchRunTest, FailuresAreNamedWithTheirReasons) {
    const QString missing = books.filePath("missing.lit");
    rows.appendRows({book("good.lit"), book("fail.lit"), missing, book("silent.lit")});
    convert();
    EXPECT_EQ(lastMessage(), "Done.\r\n\r\n3 of 4 files could not be converted:\r\n"
                             "fail.lit: ValueError: fail.lit is not a LIT book\r\n"
                             "missing.lit: the file was not found\r\n"
                             "silent.lit: no PDF was written");
    EXPECT_TRUE(QFileInfo::exists(out() + "/good.pdf"));
}

// The run's own reasons in the window's language; calibre's as it said them.
TEST_F(BatchRunTest, FailuresAreNamedInTheUsersLanguage) {
    ASSERT_EQ(InstallTranslations(*qApp, {"de"}), "de");
    rows.appendRows({book("good.lit"), book("fail.lit"), books.filePath("missing.lit")});
    convert();
    for (QTranslator* t : qApp->findChildren<QTranslator*>(Qt::FindDirectChildrenOnly)) {
        QCoreApplication::removeTranslator(t);
        delete t;
    }
    EXPECT_EQ(rows.reason(2), "ValueError: fail.lit is not a LIT book");
    EXPECT_EQ(rows.reason(3), "die Datei wurde nicht gefunden");
    EXPECT_TRUE(lastMessage().endsWith("fail.lit: ValueError: fail.lit is not a LIT book\r\n"
                                       "missing.lit: die Datei wurde nicht gefunden"))
        << lastMessage().toStdString();
}

TEST_F(BatchRunTest, BesideTheSourceWhateverTheFolderText) {
    option1 = false;
    option2 = true;
    folderText = "/no/such/folder";
    rows.appendRow(book("Story.lit"));
    convert();
    EXPECT_EQ(lastMessage(), "Done.");
    EXPECT_TRUE(QFileInfo::exists(books.filePath("Story.pdf")));
}

TEST_F(BatchRunTest, NoConverterInstalled) {
    qputenv("QUORVANE_CONVERTER", tools.filePath("nothing-here").toLocal8Bit());
    rows.appendRow(book("Story.lit"));
    convert();
    EXPECT_EQ(lastMessage(), "Done.\r\n\r\n1 of 1 files could not be converted:\r\n"
                             "Story.lit: calibre's ebook-convert was not found; install the calibre package");
}

TEST_F(BatchRunTest, UndeployableConverterIsReportedOnceAndEndsWithASummary) {
    qputenv("TEMP", FolderNearThePathBound(temp.path()).toLocal8Bit());
    rows.appendRows({book("Story.lit"), book("Other.lit")});
    convert();
    ASSERT_EQ(reporter.reports.size(), 1u);
    EXPECT_EQ(reporter.reports[0].line, 114);
    EXPECT_EQ(lastMessage(), "Done.\r\n\r\n2 of 2 files could not be converted:\r\n"
                             "Story.lit: the converter could not be started\r\n"
                             "Other.lit: the converter could not be started");
}

TEST_F(BatchRunTest, ASecondPressAsksToStopAndVanishedRowsAreSkipped) {
    rows.appendRows({book("slow-1.lit"), book("slow-2.lit"), book("slow-3.lit")});
    BatchRun& r = run();
    dialogs.yesNoAnswers = {MsgAnswer::No};
    QTimer::singleShot(100, [&] {
        r.PushButton2_Click();  // a second press during the run: "No" keeps it going
        rows.removeRow(3);      // a row removed mid-run
        rows.removeRow(2);
    });
    r.PushButton2_Click();
    finish(r);
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[0].text, kStopQuestion);
    EXPECT_EQ(dialogs.messages[0].buttons, MsgButtons::YesNoDefaultNo);
    EXPECT_EQ(lastMessage(), "Done.");
    EXPECT_TRUE(QFileInfo::exists(out() + "/slow-1.pdf"));
    EXPECT_FALSE(QFileInfo::exists(out() + "/slow-3.pdf"));
    EXPECT_FALSE(r.IsConverting());
    EXPECT_EQ(buttonCaptions, QStringList({kStopCaption, kStartCaption}));
    // The next run works.
    rows.rows = QStringList{book("again.lit")};
    r.PushButton2_Click();
    finish(r);
    EXPECT_TRUE(QFileInfo::exists(out() + "/again.pdf"));
}

// However fast the news comes, the window draws it at most ten times a
// second, and what it shows is what it would show drawing every change.
TEST_F(BatchRunTest, ABurstOfNewsIsDrawnAtTheWindowsPace) {
    const std::vector<std::pair<qint64, qint64>> waits = {{-1, 0}, {0, 100}, {30, 70}, {99, 1}, {100, 0}, {5000, 0}};
    for (const auto& [since, wait] : waits) EXPECT_EQ(RedrawWait(since, kRedrawMs), wait) << since;
    EXPECT_EQ(RedrawWait(30, 0), 0);
    struct Seen {
        std::vector<std::pair<int, RowStatus>> marks;
        QStringList messages;
        size_t draws;
        qint64 ms;
    };
    const auto runWith = [&](int redraw) {
        rows.rows.clear();
        rows.statusLog.clear();
        bar.values.clear();
        rows.appendRows({book("burst-1.lit"), book("fail-2.lit"), book("burst-3.lit")});
        redrawMs = redraw;
        QElapsedTimer clock;
        clock.start();
        convert();
        Seen seen{{}, {lastMessage()}, bar.values.size(), clock.elapsed()};
        for (const auto& [id, status] : rows.statusLog)
            for (int row = 1; row <= 3; ++row)
                if (rows.rowId(row) == id) seen.marks.push_back({row, status});
        return seen;
    };
    const Seen everyChange = runWith(0), paced = runWith(kRedrawMs);
    // Every line and every 1 ms tick moved the bar: far more often than the
    // pace allows, however busy the machine made the burst.
    EXPECT_GT(everyChange.draws, size_t(everyChange.ms / kRedrawMs + 4) * 3) << everyChange.ms << " ms";
    EXPECT_LE(paced.draws, size_t(paced.ms / kRedrawMs + 4)) << paced.ms << " ms";
    EXPECT_EQ(paced.marks, everyChange.marks);  // every mark, in order
    EXPECT_EQ(paced.messages, everyChange.messages);
    EXPECT_EQ(bar.values.back(), 0);
    EXPECT_EQ(bar.captions.back(), "Progress Bar");
}

// What the bar shows at a few moments of a run with two at a time.
TEST_F(BatchRunTest, BarAndCaptionWithTwoAtOnce) {
    simultaneous = 2;
    rows.appendRows({book("slow-1.lit", 40), book("slow-2.lit", 30), book("quick.lit", 20)});
    qputenv("QV_SLOW", "1");  // 50 polls of 1 ms fit many times over, however busy the machine
    convert();
    qunsetenv("QV_SLOW");
    const auto firstIndex = [&](const QString& caption) {
        return std::find(bar.captions.begin(), bar.captions.end(), caption) - bar.captions.begin();
    };
    const auto shown = [&](const QString& caption) { return firstIndex(caption) < qsizetype(bar.captions.size()); };
    EXPECT_TRUE(shown("Processing: slow-1.lit, slow-2.lit"));
    // A second without a finish is far more than 50 polls of 1 ms: the counter follows the names.
    EXPECT_TRUE(shown("Processing: slow-1.lit, slow-2.lit, Please wait.. 0"));
    EXPECT_TRUE(shown("Processing: slow-1.lit, slow-2.lit, Please wait.. 1"));
    EXPECT_LT(firstIndex("Processing: slow-1.lit, slow-2.lit"), firstIndex("Processing: slow-1.lit, slow-2.lit, Please wait.. 0"));
    // The value is the finished share, and never goes back while the run goes.
    std::vector<double> shares;
    for (double v : bar.values)
        if (shares.empty() || v != shares.back()) shares.push_back(v);
    ASSERT_GE(shares.size(), 3u);
    EXPECT_EQ(shares.front(), 0);
    EXPECT_EQ(shares.back(), 0);  // reset at the end
    EXPECT_TRUE(std::is_sorted(shares.begin(), shares.end() - 1));
    EXPECT_NEAR(shares[shares.size() - 2], 200.0 / 3, 1e-9);  // the last bar before the end: two of three done
    EXPECT_EQ(lastMessage(), "Done.");
}

// Stop through the real launcher: the question, every converter process
// ended (not their 30 s), the closing message and the button back at rest.
TEST_F(BatchRunTest, StopEndsEveryConverterAndStartsNoMore) {
    simultaneous = 2;
    for (int i = 1; i <= 5; ++i) rows.appendRow(book(QString("hang-%1.lit").arg(i)));
    dialogs.yesNoAnswers = {MsgAnswer::Yes};
    BatchRun& r = run();
    QElapsedTimer t;
    // Press Stop once every converter that may start has started.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (lines("pids.log").size() >= 4 && dialogs.messages.empty()) r.PushButton2_Click();
    });
    poll.start(10);
    t.start();
    r.PushButton2_Click();
    finish(r);
    poll.stop();
    EXPECT_LT(t.elapsed(), 20000);  // not the converters' 30 s
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[0].text, kStopQuestion);
    EXPECT_EQ(lastMessage(), "Stopped.\r\n\r\n0 of 5 books were converted.");
    EXPECT_EQ(started().size(), 2);
    EXPECT_EQ(stillAlive(), 0);
    EXPECT_TRUE(HiddenEntries(out()).isEmpty());
    EXPECT_TRUE(tempEntries().isEmpty());
    EXPECT_EQ(buttonCaptions, QStringList({kStopCaption, kStartCaption}));
    EXPECT_FALSE(r.IsConverting());
}

// A question left open does not hold the run up: books that finish meanwhile
// are collected and the next ones start.
TEST_F(BatchRunTest, AQuestionLeftOpenDoesNotStallTheRun) {
    simultaneous = 2;
    for (int i = 1; i <= 6; ++i) rows.appendRow(book(QString("slow-%1.lit").arg(i)));
    BatchRun& r = run();
    int endedWhileOpen = 0;
    dialogs.onMessage = [&](const ShownMessage& m) {
        if (m.text != kStopQuestion) return;
        const int before = int(lines("events.log").filter("end ").size());
        // The box stays open (its own event loop runs) until four more books have ended.
        EXPECT_TRUE(QTest::qWaitFor([&] { return lines("events.log").filter("end ").size() >= before + 4; }, 30000));
        endedWhileOpen = int(lines("events.log").filter("end ").size()) - before;
    };
    dialogs.yesNoAnswers = {MsgAnswer::No};
    QTimer poll;  // "Stop Converting" pressed once the first two books are under way
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (started().size() >= 2 && dialogs.messages.empty()) r.PushButton2_Click();
    });
    poll.start(5);
    r.PushButton2_Click();
    finish(r);
    poll.stop();
    EXPECT_GE(endedWhileOpen, 4);
    EXPECT_EQ(lastMessage(), "Done.");
    for (int i = 1; i <= 6; ++i) EXPECT_TRUE(QFileInfo::exists(out() + QString("/slow-%1.pdf").arg(i))) << i;
}

TEST_F(BatchRunTest, EveryRowShowsHowItWent) {
    simultaneous = 1;
    rows.appendRows({book("good.lit"), book("fail.lit"), books.filePath("missing.lit"), book("hang-1.lit"), book("later.lit")});
    BatchRun& r = run();
    dialogs.yesNoAnswers = {MsgAnswer::Yes};
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!lines("pids.log").isEmpty() && dialogs.messages.empty()) r.PushButton2_Click();  // Stop during hang-1
    });
    poll.start(5);
    r.PushButton2_Click();
    finish(r);
    poll.stop();
    const std::pair<RowStatus, const char*> expected[] = {
        {RowStatus::Converted, ""},
        {RowStatus::Failed, "ValueError: fail.lit is not a LIT book"},
        {RowStatus::Failed, "the file was not found"},
        {RowStatus::NotStarted, "stopped before it was converted"},
        {RowStatus::NotStarted, "not started: the run was stopped"},
    };
    for (int row = 1; row <= 5; ++row) {
        EXPECT_EQ(rows.status(row), expected[row - 1].first) << row;
        EXPECT_EQ(rows.reason(row), QString(expected[row - 1].second)) << row;
    }
    // While it ran, every row was waiting first and the first was converting before it converted.
    const quint64 first = rows.rowId(1);
    std::vector<RowStatus> firstRow;
    for (const auto& [id, status] : rows.statusLog)
        if (id == first) firstRow.push_back(status);
    EXPECT_EQ(firstRow, (std::vector<RowStatus>{RowStatus::Waiting, RowStatus::Converting, RowStatus::Converted}));
    // A new run clears the marks first.
    rows.rows = QStringList{book("again.lit")};
    rows.statusLog.clear();
    r.PushButton2_Click();
    finish(r);
    EXPECT_EQ(rows.status(1), RowStatus::Converted);
    EXPECT_TRUE(rows.statusOf.size() == 1);
}

TEST_F(BatchRunTest, ProgressLinesMoveTheBar) {
    rows.appendRows({book("progress-a.lit"), book("progress-b.lit")});
    pollMs = 1000;  // no waiting counter or creep: only the converter's own lines move the bar
    convert();
    EXPECT_EQ(lastMessage(), "Done.");
    const auto seen = [&](double v) {
        return std::any_of(bar.values.begin(), bar.values.end(), [&](double x) { return std::abs(x - v) < 1e-9; });
    };
    EXPECT_TRUE(seen(15)) << "30% of the first of two books";
    EXPECT_TRUE(seen(30)) << "its 60%";
    EXPECT_TRUE(seen(65)) << "the second book's 30% after the first";
    EXPECT_TRUE(std::find(bar.captions.begin(), bar.captions.end(), "Processing: progress-a.lit 60%") != bar.captions.end());
    const std::vector<double> during(bar.values.begin(), bar.values.end() - 1);
    EXPECT_TRUE(std::is_sorted(during.begin(), during.end()));
}

TEST_F(BatchRunTest, TheClosingMessageOffersTheResultsFolder) {
    rows.appendRow(book("good.lit"));
    dialogs.openFolderAnswer = MsgAnswer::OpenFolder;
    dialogs.onMessage = [&](const ShownMessage&) { EXPECT_EQ(buttonCaptions.back(), kStartCaption); };  // over before it shows
    convert();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].buttons, MsgButtons::OkOpenFolder);
    ASSERT_EQ(shell.opened.size(), 1u);
    EXPECT_EQ(shell.opened[0], QUrl::fromLocalFile(out()));
    // Nothing converted, or results beside their sources: no folder to offer.
    for (const bool beside : {false, true}) {
        option1 = !beside;
        option2 = beside;
        rows.rows = QStringList{book(beside ? "good.lit" : "fail.lit")};
        dialogs.messages.clear();
        convert();
        EXPECT_EQ(dialogs.messages.back().buttons, MsgButtons::Ok) << beside;
    }
    EXPECT_EQ(shell.opened.size(), 1u);
}

// Where the file manager offers it, the folder opens with the first PDF
// selected; where it does not, the folder opens as before.
TEST_F(BatchRunTest, OpenFolderSelectsTheFirstPdf) {
    FakeDesktop fake;
    desktop = &fake;
    dialogs.openFolderAnswer = MsgAnswer::OpenFolder;
    rows.appendRows({book("fail.lit"), book("first.lit"), book("second.lit")});
    convert();
    ASSERT_EQ(fake.shown.size(), 1u);
    EXPECT_EQ(fake.shown[0], QStringList{out() + "/first.pdf"});
    EXPECT_TRUE(shell.opened.empty());
    fake.showsItems = false;
    dialogs.yesNoAnswers = {MsgAnswer::Yes};  // converted before: again
    convert();
    EXPECT_EQ(fake.shown.size(), 2u);
    ASSERT_EQ(shell.opened.size(), 1u);
    EXPECT_EQ(shell.opened[0], QUrl::fromLocalFile(out()));
}

// A long run's end is told to the desktop only when the window is not the active one.
TEST_F(BatchRunTest, ALongRunEndsWithANoticeWhenTheWindowIsNotActive) {
    FakeDesktop fake;
    desktop = &fake;
    const struct {
        qint64 afterMs;
        bool active;
        bool told;
    } cases[] = {{0, false, true}, {0, true, false}, {3600 * 1000, false, false}};
    for (const auto& c : cases) {
        noticeAfterMs = c.afterMs;
        windowActive = c.active;
        fake.notices.clear();
        rows.rows = QStringList{book("good.lit"), book("fail.lit"), book("other.lit")};
        convert();
        ASSERT_EQ(fake.notices.size(), c.told ? 1u : 0u) << c.afterMs << c.active;
        if (!c.told) continue;
        EXPECT_EQ(fake.notices[0].summary, "Quorvane: conversion finished");
        EXPECT_EQ(fake.notices[0].body, "2 converted, 1 failed");
    }
}

// Helpers a converter leaves in its group, and its own temporary files, go with the run.
TEST_F(BatchRunTest, NothingOfAConverterOutlivesTheRun) {
    simultaneous = 2;
    rows.appendRows({book("helper-1.lit"), book("helper-2.lit"), book("scratch.lit")});
    convert();
    EXPECT_EQ(lastMessage(), "Done.");
    ASSERT_EQ(lines("pids.log").size(), 2);
    EXPECT_EQ(stillAlive(), 0);  // already at "Done.", not a grace period later
    const QStringList tmpdirs = lines("tmpdirs.log");
    ASSERT_EQ(tmpdirs.size(), 1);
    EXPECT_TRUE(tmpdirs[0].startsWith(temp.path() + "/quorvane-run-")) << tmpdirs[0].toStdString();
    EXPECT_TRUE(tempEntries().isEmpty()) << tempEntries().join(",").toStdString();
}

TEST_F(BatchRunTest, WarmWorkersConvertBookAfterBookAndOneThatDiesIsReplaced) {
    // The tests' one stand-in worker: "drm" fails as a protected book, "crash" dies mid-book.
    qputenv("QUORVANE_WORKER", QV_SOURCE_DIR "/tests/support/stand_in_worker.py");
    simultaneous = 1;
    options = {"--paper-size", "a4"};
    rows.appendRows({book("good-1.lit", 40), book("drm-2.lit", 30), book("crash-3.lit", 20), book("good-4.lit", 10)});
    convert();
    qunsetenv("QUORVANE_WORKER");
    EXPECT_EQ(lastMessage(), "Done.\r\n\r\n2 of 4 files could not be converted:\r\n"
                             "drm-2.lit: the book is protected by DRM; it cannot be converted\r\n"
                             "crash-3.lit: the converter stopped unexpectedly");
    EXPECT_EQ(Contents(out() + "/good-1.pdf"), "%PDF-1.4 from the worker");
    EXPECT_EQ(Contents(out() + "/good-4.pdf"), "%PDF-1.4 from the worker");
    EXPECT_TRUE(argsSeen().isEmpty());  // no per-book converter ran
    QStringList pids;
    for (const QString& e : lines("events.log")) {
        const QStringList f = e.split(' ');
        ASSERT_EQ(f.size(), 5) << e.toStdString();
        EXPECT_EQ(f.mid(3), options);
        pids << f[1];
    }
    ASSERT_EQ(pids.size(), 4);
    // One worker, warm for the first three books, and a new one after the crash.
    EXPECT_EQ(pids[0], pids[1]);
    EXPECT_EQ(pids[1], pids[2]);
    EXPECT_NE(pids[2], pids[3]);
    EXPECT_TRUE(HiddenEntries(out()).isEmpty());
    EXPECT_TRUE(tempEntries().isEmpty());
}

// A warm worker holds the next book before it finishes the one it converts,
// yet a row shows "converting" only in its own turn, and Stop leaves the book
// held behind the current one not converted, with nothing of it written.
TEST_F(BatchRunTest, AWorkerHoldsTheNextBookYetEachRowKeepsItsTurn) {
    qputenv("QUORVANE_WORKER", QV_SOURCE_DIR "/tests/support/stand_in_worker.py");
    simultaneous = 1;
    const QString hang = books.filePath("hang-2.lit");
    WriteFile(hang, "do:hang\n");
    rows.appendRows({book("good-1.lit"), hang, book("good-3.lit"), book("good-4.lit")});
    BatchRun& r = run();
    dialogs.yesNoAnswers = {MsgAnswer::Yes};
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // Stop while hang-2 converts and good-3 is held behind it.
        if (rows.status(2) == RowStatus::Converting && lines("events.log").size() == 2 && dialogs.messages.empty())
            r.PushButton2_Click();
    });
    poll.start(5);
    r.PushButton2_Click();
    finish(r);
    poll.stop();
    qunsetenv("QUORVANE_WORKER");
    EXPECT_EQ(rows.status(1), RowStatus::Converted);
    EXPECT_EQ(rows.reason(2), "stopped before it was converted");
    EXPECT_EQ(rows.reason(3), "not started: the run was stopped");  // held by the worker, never begun
    EXPECT_EQ(rows.reason(4), "not started: the run was stopped");
    ASSERT_EQ(lines("events.log").size(), 2);  // the worker began only good-1 and hang-2
    // Marks in turn: a row converts only after the one before it ended.
    const auto mark = [](int row, RowStatus s) { return QStringLiteral("%1:%2").arg(row).arg(int(s)); };
    QStringList marks;
    for (const auto& [id, status] : rows.statusLog)
        for (int row = 1; row <= 4; ++row)
            if (rows.rowId(row) == id && status != RowStatus::Waiting) marks << mark(row, status);
    // Stop: the waiting row and the one held for the next free worker at once, the converting one as its worker ends.
    EXPECT_EQ(marks, QStringList({mark(1, RowStatus::Converting), mark(1, RowStatus::Converted),
                                  mark(2, RowStatus::Converting), mark(4, RowStatus::NotStarted),
                                  mark(3, RowStatus::NotStarted), mark(2, RowStatus::NotStarted)}))
        << marks.join(' ').toStdString();
    EXPECT_TRUE(QFileInfo::exists(out() + "/good-1.pdf"));
    EXPECT_FALSE(QFileInfo::exists(out() + "/good-3.pdf"));
    EXPECT_TRUE(HiddenEntries(out()).isEmpty());
}

// Without calibre-debug and without a named converter, each book gets its own
// ebook-convert as before.
TEST_F(BatchRunTest, WithoutAWorkerEachBookGetsItsOwnConverter) {
    QTemporaryDir bin;
    QFile::link(tools.filePath("fake-convert"), bin.filePath("ebook-convert"));
    for (const char* tool : {"basename", "dirname", "readlink", "head", "sleep"})
        QFile::link(QStandardPaths::findExecutable(tool), bin.filePath(tool));
    const QByteArray savedPath = qgetenv("PATH");
    qputenv("PATH", bin.path().toLocal8Bit());
    qunsetenv("QUORVANE_CONVERTER");
    rows.appendRows({book("one.lit"), book("two.lit")});
    convert();
    qputenv("PATH", savedPath);
    EXPECT_EQ(lastMessage(), "Done.");
    EXPECT_EQ(started(), QStringList({"one.lit", "two.lit"}));
    EXPECT_EQ(Contents(out() + "/two.pdf"), "%PDF-1.4 fake of two.lit\n");
}

// A Stop pressed while the converter is still being set up ends the run as one
// run: one closing message, every row not converted, nothing started, the
// window back at rest, and the next run works.
TEST_F(BatchRunTest, AStopDuringSetUpEndsTheRunWhole) {
    rows.appendRows({book("one.lit"), book("two.lit")});
    dialogs.yesNoAnswers = {MsgAnswer::Yes};
    BatchRun& r = run();
    r.PushButton2_Click();
    r.PushButton2_Click();  // a second press that arrives at once: "Stop converting?" Yes
    finish(r);
    EXPECT_TRUE(reporter.reports.empty());
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[0].text, kStopQuestion);
    EXPECT_EQ(lastMessage(), "Stopped.\r\n\r\n0 of 2 books were converted.");
    EXPECT_EQ(rows.status(1), RowStatus::NotStarted);
    EXPECT_EQ(rows.status(2), RowStatus::NotStarted);
    EXPECT_TRUE(argsSeen().isEmpty());
    EXPECT_EQ(bar.values.back(), 0);
    EXPECT_EQ(bar.captions.back(), "Progress Bar");
    EXPECT_EQ(busyCalls.back(), false);
    EXPECT_EQ(buttonCaptions, QStringList({kStopCaption, kStartCaption}));
    EXPECT_TRUE(tempEntries().isEmpty());
    dialogs.messages.clear();
    r.PushButton2_Click();
    finish(r);
    EXPECT_EQ(lastMessage(), "Done.");
}

// A quit asked for while one of the run's last reports is open shows no
// closing message: the run ends, and with it the program.
TEST_F(BatchRunTest, AQuitDuringTheLastReportsShowsNoClosingMessage) {
    struct FailingBar : SpyProgress {
        void setCaption(const QString& c) override {
            SpyProgress::setCaption(c);
            if (c == "Progress Bar") throw Failure("the bar has gone");
        }
    } failing;
    barOverride = &failing;
    rows.appendRow(book("good.lit"));
    BatchRun& r = run();
    int finishedSignals = 0;
    QObject::connect(&r, &BatchRun::finished, [&] { ++finishedSignals; });
    reporter.onReport = [&](const Report& report) {
        if (report.line == 170) r.RequestStop(true);  // SIGTERM while the report is open
    };
    r.PushButton2_Click();
    finish(r);
    ASSERT_TRUE(QTest::qWaitFor([&] { return finishedSignals == 1; }, 10000));
    ASSERT_EQ(reporter.reports.size(), 1u);
    EXPECT_EQ(reporter.reports[0].line, 170);
    EXPECT_TRUE(dialogs.messages.empty());  // no "Done."
    EXPECT_TRUE(QFileInfo::exists(out() + "/good.pdf"));
}

// A press that a precondition refuses keeps the last run's marks.
TEST_F(BatchRunTest, ARefusedPressKeepsTheLastMarks) {
    rows.appendRow(book("good.lit"));
    BatchRun& r = run();
    r.PushButton2_Click();
    finish(r);
    ASSERT_EQ(rows.status(1), RowStatus::Converted);
    folderText = "/no/such/folder/";
    r.PushButton2_Click();
    EXPECT_EQ(lastMessage(), "Folder does not exist. Please select another folder.");
    EXPECT_EQ(rows.status(1), RowStatus::Converted);
}

// A relative output folder means the folder the program was in when the run
// was asked for, though the run moves the working folder to the program's.
TEST_F(BatchRunTest, ARelativeOutputFolderIsTakenBeforeTheRunMoves) {
    QDir().mkpath(books.filePath("rel"));
    QDir().mkpath(programDir.filePath("rel"));
    const QString saved = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(books.path()));
    folderText = "rel";
    rows.appendRow(book("good.lit"));
    convert();
    QDir::setCurrent(saved);
    EXPECT_EQ(lastMessage(), "Done.");
    EXPECT_TRUE(QFileInfo::exists(books.filePath("rel/good.pdf")));
    EXPECT_FALSE(QFileInfo::exists(programDir.filePath("rel/good.pdf")));
}

// One book's caption is its whole name (and the counter); several names are cut to the bar.
TEST_F(BatchRunTest, OneBooksCaptionIsNeverCut) {
    struct NarrowBar : SpyProgress {
        QString fitted(const QString& text, const QString& suffix) const override {
            return text.left(14) + QChar(0x2026) + suffix;
        }
    } narrow;
    barOverride = &narrow;
    const QString name = "a rather long name-slow.lit";
    rows.appendRow(book(name));
    qputenv("QV_SLOW", "1.5");  // far more than 50 ticks of 1 ms, however busy the machine
    convert();
    const auto has = [&](const QString& caption) {
        return std::find(narrow.captions.begin(), narrow.captions.end(), caption) != narrow.captions.end();
    };
    EXPECT_TRUE(has("Processing: " + name));
    EXPECT_TRUE(has("Processing: " + name + ", Please wait.. 0"));
    for (const QString& c : narrow.captions) EXPECT_FALSE(c.contains(QChar(0x2026))) << c.toStdString();
    // Two at once: the names are cut to the bar, the counter kept.
    simultaneous = 2;
    rows.rows = QStringList{book("first-slow.lit", 40), book("second-slow.lit", 30)};
    narrow.captions.clear();
    convert();
    qunsetenv("QV_SLOW");
    EXPECT_TRUE(has(QString("Processing: fi") + QChar(0x2026))) << narrow.captions.size();
}

// A second run leaves out what was converted before and has not changed,
// once the user says so; what changed is converted again.
TEST_F(BatchRunTest, ASecondRunConvertsOnlyWhatIsNew) {
    options = {"--paper-size", "a4"};
    const QStringList sources = {book("one.lit"), book("two.lit"), book("three.lit"), book("four.lit")};
    rows.appendRows(sources);
    convert();
    ASSERT_EQ(lastMessage(), "Done.");
    ASSERT_EQ(started().size(), 4);
    // Nothing changed, "No": nothing is converted, every row says why.
    dialogs.yesNoAnswers = {MsgAnswer::No};
    convert();
    ASSERT_GE(dialogs.messages.size(), 2u);
    const ShownMessage& question = dialogs.messages[dialogs.messages.size() - 2];
    EXPECT_EQ(question.text, "4 of 4 books were converted before and have not changed. Convert them again?");
    EXPECT_EQ(question.buttons, MsgButtons::YesNoDefaultNo);
    EXPECT_EQ(started().size(), 4);
    EXPECT_EQ(lastMessage(), "Done.\r\n\r\n4 of 4 books were converted before and left as they were.");
    for (int row = 1; row <= 4; ++row) EXPECT_EQ(rows.status(row), RowStatus::ConvertedBefore) << row;
    EXPECT_EQ(rows.reason(1), out() + "/one.pdf");
    // A touched source and a deleted PDF are converted again; the rest are not.
    QFile touched(sources[0]);
    ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
    ASSERT_TRUE(touched.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
    touched.close();
    ASSERT_TRUE(QFile::remove(out() + "/two.pdf"));
    dialogs.yesNoAnswers = {MsgAnswer::No};
    convert();
    EXPECT_EQ(started().mid(4), (QStringList{"one.lit", "two.lit"}));
    EXPECT_EQ(rows.status(1), RowStatus::Converted);
    EXPECT_EQ(rows.status(3), RowStatus::ConvertedBefore);
    EXPECT_TRUE(QFileInfo::exists(out() + "/two.pdf"));
    // Another paper size: everything again, and nothing to ask.
    options = {"--paper-size", "letter"};
    const size_t asked = dialogs.messages.size();
    convert();
    EXPECT_EQ(started().size(), 10);
    EXPECT_EQ(dialogs.messages.size(), asked + 1);  // the closing message alone
    // "Yes" converts them all again.
    dialogs.yesNoAnswers = {MsgAnswer::Yes};
    convert();
    EXPECT_EQ(started().size(), 14);
    EXPECT_EQ(lastMessage(), "Done.");
}

// A history that cannot be read or written never costs a book: a broken file
// is set aside (and said once), a full disk just keeps nothing.
TEST_F(BatchRunTest, ABrokenOrFullHistoryNeverFailsARun) {
    WriteFile(historyFolder + "/history.sqlite", QByteArray(8192, '\x5a'));
    rows.appendRows({book("one.lit")});
    convert();
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_TRUE(dialogs.messages[0].text.contains("history.sqlite.broken-")) << dialogs.messages[0].text.toStdString();
    EXPECT_EQ(lastMessage(), "Done.");
    dialogs.yesNoAnswers = {MsgAnswer::No};
    convert();  // the new history works, and the notice is not repeated
    EXPECT_EQ(dialogs.messages.size(), 4u);
    EXPECT_EQ(rows.status(1), RowStatus::ConvertedBefore);

    SmallTmpfs disk(256 * 1024);
    if (!disk.mounted()) GTEST_SKIP() << disk.whyNot().toStdString();
    historyFolder = disk.path() + "/Quorvane";
    rows.rows = QStringList{book("full-1.lit")};
    convert();  // the history is made, then the disk fills
    disk.fill();
    rows.rows = QStringList{book("full-2.lit"), book("full-3.lit")};
    convert();
    EXPECT_EQ(lastMessage(), "Done.");
    EXPECT_EQ(rows.status(1), RowStatus::Converted);
    EXPECT_EQ(rows.status(2), RowStatus::Converted);
}
