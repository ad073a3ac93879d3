// "Start Converting" on the real window: row marks, the closing message,
// quitting mid-run, and the caption cut to the bar's width.
#include "app/caption_progress.h"
#include "app/log_window.h"
#include "app/qt_seams.h"
#include "common/paths.h"
#include "history/conversion_history.h"
#include "tests/support/converter_fixture.h"
#include "tests/support/form_harness.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolTip>
#include <chrono>
#include <csignal>
#include <thread>

using namespace qv;
using namespace qv::test;

namespace {
using WindowRunTest = ConverterFixture;

// Puts the working folder back however the test ends.
struct WorkingFolder {
    explicit WorkingFolder(const QString& folder) { QDir::setCurrent(folder); }
    ~WorkingFolder() { QDir::setCurrent(saved); }
    QString saved = QDir::currentPath();
};

// Answers every message box the real dialogs open, keeping what it showed.
struct MessageBoxReader {
    MessageBoxReader() {
        QObject::connect(&poll, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            shown << (label ? AsShown(label->text(), label->textFormat()) : QStringLiteral("(no label)"));
            box->button(box->button(QMessageBox::Ok) ? QMessageBox::Ok : QMessageBox::No)->click();
        });
        poll.start(20);
    }
    QTimer poll;
    QStringList shown;
};

// The tooltip Qt shows over a row, as the user reads it.
QString RowTipAsShown(JobList& list, int row) {
    const QPoint at = list.visualItemRect(list.topLevelItem(row - 1)).center();
    QHelpEvent help(QEvent::ToolTip, at, list.viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(list.viewport(), &help);
    const QString tip = QToolTip::text();
    QToolTip::hideText();
    return AsShown(tip);
}
}  // namespace

TEST(CaptionFit, LongNamesAreCutAndTheCounterKept) {
    CaptionProgressBar bar(nullptr);
    bar.resize(520, 20);  // as on the window
    const QString names = "Processing: " + QString("A very long book title indeed.lit, ").repeated(5);
    const QString text = bar.fitted(names, ", Please wait.. 12");
    EXPECT_TRUE(text.endsWith(QString::fromUtf8("\u2026, Please wait.. 12"))) << text.toStdString();
    EXPECT_TRUE(text.startsWith("Processing: A")) << text.toStdString();
    EXPECT_LE(QFontMetrics(bar.font()).horizontalAdvance(text), 520);
    EXPECT_EQ(bar.fitted("Processing: a.lit", ""), "Processing: a.lit");  // what fits stays whole
}

// The bar shows its caption as it is: one "%" stays one, and a "%p" in a
// book's name is no placeholder.
TEST(CaptionFit, PercentSignsAreShownOnce) {
    CaptionProgressBar bar(nullptr);
    bar.resize(520, 20);
    for (const int percent : {0, 70, 100}) {
        const QString caption = QString("Processing: novel.lit %1%").arg(percent);
        bar.setCaption(caption);
        bar.setValue(percent);
        EXPECT_EQ(bar.text(), caption);
        QImage shown(bar.size(), QImage::Format_ARGB32);
        bar.render(&shown);  // painting asks the same text
    }
    bar.setValue(40);
    bar.setCaption("Processing: 100%p of %v.lit");
    EXPECT_EQ(bar.text(), "Processing: 100%p of %v.lit");
}

TEST_F(WindowRunTest, StartConvertingOnTheWindow) {
    FormHarness h;
    Form1& f = h.make();
    f.Text1->setText(folderText);
    f.ListView1->appendRows({book("Story.lit")});
    f.PushButton2->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.batchRun().IsConverting(); }, 60000));
    ASSERT_FALSE(h.dialogs.messages.empty());
    EXPECT_EQ(h.dialogs.messages.back().text, "Done.");
    EXPECT_EQ(h.dialogs.messages.back().caption, "Quorvane");
    EXPECT_TRUE(QFileInfo::exists(out() + "/Story.pdf"));
    EXPECT_EQ(f.ProgressBar1->caption(), "Progress Bar");
    EXPECT_EQ(f.ProgressBar1->value(), 0);
    EXPECT_FALSE(f.isBusy());
    EXPECT_EQ(f.ListView1->rowCount(), 1);  // rows stay
    EXPECT_EQ(f.ListView1->rowStatus(1), RowStatus::Converted);
    EXPECT_EQ(f.PushButton2->text(), '&' + kStartCaption);
}

TEST_F(WindowRunTest, QuitMidRunAsksAndStopsTheConvertersFirst) {
    FormHarness h;
    Form1& f = h.make();
    f.Text1->setText(folderText);
    f.ListView1->appendRows({book("hang-1.lit"), book("hang-2.lit")});
    h.dialogs.yesNoAnswers = {MsgAnswer::No, MsgAnswer::Yes};
    int alivesAfterNo = -1;
    bool convertingAfterNo = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (lines("pids.log").size() < 2 || h.dialogs.messages.size() >= 2) return;
        QCloseEvent close;
        QCoreApplication::sendEvent(&f, &close);
        if (h.dialogs.messages.size() == 1) {  // "No": the window and the run stay
            EXPECT_FALSE(close.isAccepted());
            convertingAfterNo = f.PushButton2->text() == '&' + kStopCaption;
            alivesAfterNo = stillAlive();
        }
    });
    poll.start(20);
    f.PushButton2->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return h.endProgramCalls > 0; }, 60000));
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

TEST_F(WindowRunTest, QuitAnsweredYesAfterTheRunEndedStillQuits) {
    FormHarness h;
    Form1& f = h.make();
    f.Text1->setText(folderText);
    f.ListView1->appendRows({book("slow-1.lit")});
    h.dialogs.yesNoAnswers = {MsgAnswer::Yes};
    h.dialogs.onMessage = [&](const ShownMessage& m) {
        // The quit question stays open until the run has ended and said so.
        if (m.text == kQuitQuestion) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return !f.batchRun().IsConverting(); }, 60000));
        }
    };
    f.PushButton2->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return started().size() == 1; }, 60000));
    QCloseEvent close;
    QCoreApplication::sendEvent(&f, &close);
    ASSERT_EQ(h.dialogs.messages.size(), 2u);
    EXPECT_EQ(h.dialogs.messages[0].text, kQuitQuestion);
    EXPECT_EQ(h.dialogs.messages[1].text, "Done.");  // shown while the question was open
    EXPECT_EQ(h.endProgramCalls, 1);  // "Yes" means quit, whether or not a run is left to stop
}

// A quit signal while a precondition's message is open ends the program at
// once: nothing was started, so nothing is left to stop.
TEST_F(WindowRunTest, AQuitSignalDuringAPreconditionMessageEndsAtOnce) {
    const struct Case {
        bool addRow;
        const char* folder;
        const char* message;
        bool noOption = false;
    } cases[] = {{false, "/", "No files added."},
                 {true, "/no/such/folder/", "Folder does not exist. Please select another folder."},
                 {true, "/", nullptr, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.noOption ? "no option" : c.message);
        FormHarness h;
        Form1& f = h.make();
        f.Text1->setText(c.folder);
        if (c.addRow) f.ListView1->appendRow(book("Story.lit"));
        if (c.noOption)
            for (QRadioButton* option : {f.Option1, f.Option2}) {
                option->setAutoExclusive(false);
                option->setChecked(false);
            }
        const QString message = c.noOption ? kNoOptionMessage : QString(c.message);
        h.dialogs.onMessage = [&](const ShownMessage& m) {
            if (m.text == message) f.quitOnSignal();
        };
        f.PushButton2->click();
        EXPECT_EQ(h.endProgramCalls, 1);
        ASSERT_EQ(h.dialogs.messages.size(), 1u);
        EXPECT_FALSE(f.batchRun().IsConverting());
        EXPECT_FALSE(f.isBusy());
        QTest::qWait(20);
        EXPECT_TRUE(tempEntries().isEmpty());
    }
}

// The hourglass is the run's for the whole run: a command that sets and
// clears its own meanwhile (the folder walk) does not clear it, and the run's
// end does not clear a command's.
TEST_F(WindowRunTest, TheRunKeepsTheHourglassWhateverOtherCommandsDo) {
    FormHarness h;
    Form1& f = h.make();
    f.Text1->setText(folderText);
    f.ListView1->appendRows({book("hang-1.lit"), book("other.lit")});
    f.PushButton2->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return lines("pids.log").size() >= 1; }, 30000));
    f.setBusy(true);
    f.setBusy(false);  // another command ends mid-run
    EXPECT_TRUE(f.isBusy());
    f.ListView1->setCurrentItem(f.ListView1->topLevelItem(1));
    f.ListView1->ListView1_KeyDown(Qt::Key_Delete);
    f.PushButton6_Click();
    EXPECT_EQ(f.ListView1->rowCount(), 2);  // refused while the run goes
    f.setBusy(true);  // a command that is still going when the run ends
    h.dialogs.yesNoAnswers = {MsgAnswer::Yes};
    f.PushButton2->click();  // Stop
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.batchRun().IsConverting(); }, 30000));
    EXPECT_TRUE(f.isBusy());
    f.setBusy(false);
    EXPECT_FALSE(f.isBusy());
    EXPECT_EQ(stillAlive(), 0);
}

// A failed row's log opens from its menu, a double-click and Enter; a
// converted row keeps its old double-click (it is removed).
TEST_F(WindowRunTest, AFailedRowShowsItsLog) {
    FormHarness h;
    Form1& f = h.make();
    f.Text1->setText(folderText);
    f.ListView1->appendRows({book("good.lit"), book("fail.lit")});
    f.PushButton2->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.batchRun().IsConverting(); }, 60000));
    ASSERT_EQ(f.ListView1->rowStatus(2), RowStatus::Failed);
    JobList& list = *f.ListView1;
    list.setCurrentItem(list.topLevelItem(1));
    std::unique_ptr<QMenu> menu(list.rowMenu());
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions()[0]->text(), "Show Log");
    ASSERT_TRUE(menu->actions()[0]->isEnabled());
    menu->actions()[0]->trigger();
    list.ListView1_DblClick();
    QTest::keyClick(&list, Qt::Key_Return);
    ASSERT_EQ(h.logViewer.shown.size(), 3u);
    const QString log = h.logViewer.shown[0];
    EXPECT_EQ(h.logViewer.shown[1], log);
    EXPECT_EQ(h.logViewer.shown[2], log);
    EXPECT_EQ(list.rowCount(), 2);  // nothing removed
    EXPECT_TRUE(FileNamePart(log).endsWith("fail.lit.log")) << log.toStdString();
    // The real window shows that log, whole, and copies it.
    LogWindow window(log, nullptr);
    EXPECT_TRUE(window.text().startsWith("Quorvane conversion log\nBook: " + books.filePath("fail.lit")));
    EXPECT_TRUE(window.text().contains("ValueError: fail.lit is not a LIT book")) << window.text().toStdString();
    window.copy();
    EXPECT_EQ(QApplication::clipboard()->text(), window.text());
    // The converted row has no log to show: its menu says so, and a double-click removes it.
    list.setCurrentItem(list.topLevelItem(0));
    menu.reset(list.rowMenu());
    EXPECT_FALSE(menu->actions()[0]->isEnabled());
    list.ListView1_DblClick();
    EXPECT_EQ(list.rowCount(), 1);
    EXPECT_EQ(h.logViewer.shown.size(), 3u);
    // A log removed meanwhile is not offered.
    ASSERT_TRUE(QFile::remove(log));
    list.setCurrentItem(list.topLevelItem(0));
    list.ListView1_DblClick();
    EXPECT_EQ(h.logViewer.shown.size(), 3u);
}

TEST(LogText, ALongLogKeepsItsEndAndAMissingOneSaysSo) {
    QTemporaryDir dir;
    const QString path = dir.filePath("book.log");
    WriteFile(path, QByteArray(100, 'a') + "Traceback: the end\n");
    EXPECT_EQ(LogTextForDisplay(path, 19), "[the first 100 bytes are left out]\nTraceback: the end\n");
    EXPECT_EQ(LogTextForDisplay(path), QString(100, 'a') + "Traceback: the end\n");
    EXPECT_TRUE(LogTextForDisplay(dir.filePath("gone.log")).startsWith("The log cannot be read: "));
    // The window shows a huge log's end; Copy takes all of it, heading first.
    const QString huge = dir.filePath("huge.log");
    WriteFile(huge, "Quorvane conversion log\n" + QByteArray(9 * 1024 * 1024, 'x') + "\nFailed: the end\n");
    LogWindow window(huge, nullptr);
    EXPECT_TRUE(window.text().startsWith("[the first "));
    window.copy();
    const QString copied = QApplication::clipboard()->text();
    EXPECT_TRUE(copied.startsWith("Quorvane conversion log\n"));
    EXPECT_EQ(copied.size(), QFileInfo(huge).size());
}

// A relative output folder is read against the folder the program started in,
// at every press, though each run moves the working folder to the program's.
TEST_F(WindowRunTest, ARelativeOutputFolderHoldsForEveryRun) {
    ASSERT_TRUE(QDir().mkpath(books.filePath("rel")));
    WorkingFolder start(books.path());
    FormHarness h;
    Form1& f = h.make();
    f.Text1->setText("rel");
    for (const QString stem : {"first", "second"}) {
        f.PushButton6_Click();
        f.ListView1->appendRows({book(stem + ".lit")});
        f.PushButton2->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !f.batchRun().IsConverting(); }, 60000)) << stem.toStdString();
        ASSERT_FALSE(h.dialogs.messages.empty());
        EXPECT_EQ(h.dialogs.messages.back().text, "Done.") << stem.toStdString();
        EXPECT_TRUE(QFileInfo::exists(books.filePath("rel/" + stem + ".pdf"))) << stem.toStdString();
        EXPECT_EQ(QDir::currentPath(), QFileInfo(h.programDir.path()).canonicalFilePath());  // the run moved it
    }
}

// Names and converters' words that look like markup are shown as typed: in the
// rows' tooltips, the closing message and every other message box, the log
// window, and what a screen reader is told.
TEST_F(WindowRunTest, MarkupInNamesIsShownAsTyped) {
    const QStringList names = {"<b>bold fail.lit", "<img src=probe.png width=20 height=20> fail.lit",
                               "<font size=7>big fail.lit", "a &amp; b fail.lit"};
    FormHarness h;
    QtDialogs dialogs;
    Form1 f(FormServices{dialogs, h.shell, h.settings, h.random, h.clock, h.programDir.path(), h.supportAddress,
                         QUrl(), [] {}, h.tickMs, nullptr, &h.logViewer, &h.desktop});
    dialogs.setOwner(&f);
    f.Form_Load();
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    f.Text1->setText(folderText);
    QStringList paths;
    for (const QString& name : names) paths << book(name);
    f.ListView1->appendRows(paths);
    MessageBoxReader boxes;
    f.PushButton2->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.batchRun().IsConverting() && !boxes.shown.isEmpty(); }, 60000));
    ASSERT_EQ(boxes.shown.size(), 1);  // the closing message
    JobList& list = *f.ListView1;
    for (int row = 1; row <= names.size(); ++row) {
        const QString& name = names[row - 1];
        SCOPED_TRACE(name.toStdString());
        ASSERT_EQ(list.rowStatus(row), RowStatus::Failed);
        EXPECT_TRUE(boxes.shown[0].contains(name)) << boxes.shown[0].toStdString();
        const QString tip = RowTipAsShown(list, row);
        EXPECT_TRUE(tip.startsWith("Failed: ") && tip.contains(name)) << tip.toStdString();
        EXPECT_TRUE(list.topLevelItem(row - 1)->data(0, Qt::AccessibleDescriptionRole).toString().endsWith(paths[row - 1]));
        list.setCurrentItem(list.topLevelItem(row - 1));
        ASSERT_TRUE(list.showSelectedLog());
        LogWindow window(h.logViewer.shown.back(), nullptr);
        const auto* where = window.findChild<QLabel*>();
        ASSERT_TRUE(where);
        EXPECT_TRUE(AsShown(where->text(), where->textFormat()).endsWith(name + ".log")) << where->text().toStdString();
    }
    // An error report says what it was told, as told.
    MessageBoxErrorReporter(dialogs, h.supportAddress).ShowErrorReport("Tag", 100, Reason::Words("Cannot open " + names[1]));
    ASSERT_EQ(boxes.shown.size(), 2);
    EXPECT_TRUE(boxes.shown[1].startsWith("Cannot open " + names[1] + "\n")) << boxes.shown[1].toStdString();
}

// The books a history file says converted from source, as another reader sees it now.
static int ConvertedRowsOf(const QString& source) {
    int rows = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("reader"));
        db.setDatabaseName(HistoryFolder() + QStringLiteral("/history.sqlite"));
        QSqlQuery q(db);
        if (db.open() && q.prepare(QStringLiteral("SELECT COUNT(*) FROM books WHERE source = ? AND outcome = 'converted'"))) {
            q.addBindValue(source);
            if (q.exec() && q.next()) rows = q.value(0).toInt();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("reader"));
    return rows;
}

// The program ends at once when it quits: the history is handed each book on
// a thread of its own, and what it still holds is written before that end.
TEST_F(WindowRunTest, QuittingAfterARunWritesTheHistorysLastBooksFirst) {
    ASSERT_TRUE(ConversionHistory().usable());  // made and laid out
    QProcess holder;  // another program holds the history's lock while the book converts
    holder.start(QV_HISTORY_WRITER, {"hold", HistoryFolder(), "60000"});
    ASSERT_TRUE(holder.waitForReadyRead(60000)) << holder.readAllStandardError().data();
    ASSERT_EQ(holder.readLine().trimmed(), "held");
    FormHarness h;
    Form1& f = h.make();
    f.Text1->setText(folderText);
    const QString source = book("Story.lit");
    f.ListView1->appendRows({source});
    f.PushButton2->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.batchRun().IsConverting(); }, 60000));
    ASSERT_EQ(f.ListView1->rowStatus(1), RowStatus::Converted);
    int recorded = -1;
    h.onEndProgram = [&] { recorded = ConvertedRowsOf(source); };
    // It lets go of the lock a moment after the quit, well within the closing history's patience.
    std::thread release([pid = holder.processId()] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ::kill(pid_t(pid), SIGKILL);
    });
    f.quitOnSignal();
    release.join();
    holder.waitForFinished(60000);
    EXPECT_EQ(h.endProgramCalls, 1);
    EXPECT_EQ(recorded, 1);
}
