// The conversion engine with a scripted backend in the test's own process:
// what each book's end becomes, how many at once and in which order, Stop at
// every stage, and what is left on disk.
#include "common/paths.h"
#include "convert/run/engine.h"
#include "convert/run/run_history.h"
#include "history/conversion_history.h"
#include "tests/support/fakes.h"
#include "tests/support/system_faults.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace qv;
using namespace qv::test;

namespace {

// Acts on the words of the book's name as every stand-in does
// (tests/support/stand_ins.md), on timers; records starts and the most at once.
class ScriptedConverter : public Converter {
public:
    struct Record {
        QStringList started;
        int running = 0, most = 0, stops = 0;
        QList<quint64> abandoned;
        QStringList options;
    };
    ScriptedConverter(Record& record, QStringList options) : m_r(record) { m_r.options = std::move(options); }
    void start(const ConversionJob& job) override {
        const QString name = FileNamePart(job.input);
        m_r.started << name;
        m_r.most = std::max(m_r.most, ++m_r.running);
        m_running.insert(job.id);
        m_names[job.id] = name;
        if (name.contains("hang") || name.contains("lastword")) return;
        if (name.contains("talker") || name.contains("repeater")) {  // slow, but says so all the way
            // The talker says it is alive; the repeater only repeats how far it came.
            const bool talks = name.contains("talker");
            for (int i = 1; i <= 60; ++i)
                QTimer::singleShot(i * 25, this, [this, job, i, talks] {
                    if (talks && i > 1) emit alive(job.id);
                    else emit progress(job.id, 0.01);
                });
            QTimer::singleShot(1600, this, [this, job] {
                if (!m_running.remove(job.id)) return;
                --m_r.running;
                WriteFile(job.temporary, "%PDF-1.4 talker");
                emit ended(job.id, {true, 0, {}});
            });
            return;
        }
        if (name.contains("progress")) QTimer::singleShot(1, this, [this, job] { emit progress(job.id, 0.5); });
        QTimer::singleShot(name.contains("slow") ? 40 : 5, this, [this, job, name] { finish(job, name); });
    }
    void stop() override {
        ++m_r.stops;
        for (const quint64 id : m_running.values()) abandon(id);
    }
    void abandon(quint64 id) override {
        if (!m_running.remove(id)) return;
        --m_r.running;
        m_r.abandoned << id;
        // "lastword" failed on its own just as it was asked to end.
        const bool failedMeanwhile = m_names.value(id).contains("lastword");
        QTimer::singleShot(1, this, [this, id, failedMeanwhile] {
            if (failedMeanwhile) emit ended(id, {true, 1, NotALitBook(m_names.value(id)), false});
            else emit ended(id, {true, -1, {}, true});
        });
    }

private:
    void finish(const ConversionJob& job, const QString& name) {
        if (!m_running.remove(job.id)) return;
        --m_r.running;
        if (name.contains("fail")) return emit ended(job.id, {true, 1, NotALitBook(name)});
        if (name.contains("partial") || name.contains("crash")) WriteFile(job.temporary, "%PDF-1.4 half");
        if (name.contains("partial")) return emit ended(job.id, {true, 1, Reason::Words("Error: ran out of ink")});
        if (name.contains("crash")) return emit ended(job.id, {true, -1, {}});
        if (name.contains("big")) {
            QFile pdf(job.temporary);
            const QByteArray bytes(300000, 'p');
            if (!pdf.open(QIODevice::WriteOnly) || pdf.write(bytes) != bytes.size() || !pdf.flush())
                return emit ended(job.id, {true, 1, Reason::Words("OSError: No space left on device")});
        } else if (name.contains("empty")) {
            WriteFile(job.temporary, {});
        } else if (!name.contains("silent")) {
            WriteFile(job.temporary, "%PDF-1.4 " + name.toUtf8());
        }
        emit ended(job.id, {true, 0, {}});
    }
    static Reason NotALitBook(const QString& name) { return Reason::Words("ValueError: " + name + " is not a LIT book"); }
    Record& m_r;
    QSet<quint64> m_running;
    QHash<quint64, QString> m_names;
};

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        env.set("TEMP", temp.path().toLocal8Bit());
        QDir().mkpath(out());
    }
    QString out() const { return books.filePath("out"); }
    QString book(const QString& name, int size = 21) {
        WriteFile(books.filePath(name), QByteArray(size, 'b'));
        return books.filePath(name);
    }
    // The engine with the scripted backend; answer = false leaves the backend's choice pending.
    ConversionEngine& engine(bool answer = true) {
        factoryCalls = 0;
        m_engine = std::make_unique<ConversionEngine>(
            reporter, [this, answer](const ConverterPlace&, const QStringList& options, QObject* context, ConverterReady ready) {
                ++factoryCalls;
                pendingContext = context;
                if (answer) ready(std::make_unique<ScriptedConverter>(record, options));
            });
        m_engine->setTickInterval(1);
        QObject::connect(m_engine.get(), &ConversionEngine::rowEnded, [this](const RowResult& r) { ended.push_back(r); });
        QObject::connect(m_engine.get(), &ConversionEngine::rowStarted, [this](quint64 id) { startedIds << id; });
        QObject::connect(m_engine.get(), &ConversionEngine::finished, [this](const RunResult& r) {
            results.push_back(r);
        });
        return *m_engine;
    }
    RunPlan plan(const QStringList& sources, int simultaneous = 1) const {
        RunPlan p;
        for (const QString& s : sources) p.rows.push_back({quint64(p.rows.size() + 1), s});
        p.place = OutputPlace{false, out()};
        p.simultaneous = simultaneous;
        p.options = {"--paper-size", "a4"};
        return p;
    }
    static QStringList sources(const RunResult& r) {
        QStringList s;
        for (const RowResult& row : r.rows) s << row.source;
        return s;
    }
    bool waitFinished() { return QTest::qWaitFor([&] { return !results.empty(); }, 20000); }
    QStringList tempEntries() const { return QDir(temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot); }
    QStringList hiddenOutputs() const { return QDir(out()).entryList({".*"}, QDir::Files | QDir::Hidden); }

    ScopedEnvironment env;
    QTemporaryDir temp, books;
    RecordingReporter reporter;
    ScriptedConverter::Record record;
    std::vector<RowResult> ended;
    QList<quint64> startedIds;
    std::vector<RunResult> results;
    int factoryCalls = 0;
    QObject* pendingContext = nullptr;
    std::unique_ptr<ConversionEngine> m_engine;
};

}  // namespace

TEST_F(EngineTest, EveryEndAndItsReasonByTable) {
    const QString pipe = books.filePath("pipe.lit");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    QDir().mkpath(books.filePath("folder.lit"));
    struct Case {
        QString source;
        RowEnd end;
        const char* reason;
    } cases[] = {
        {book("good.lit"), RowEnd::Converted, ""},
        {book("fail.lit"), RowEnd::Failed, "ValueError: fail.lit is not a LIT book"},
        {book("silent.lit"), RowEnd::Failed, "no PDF was written"},
        {book("crash.lit"), RowEnd::Failed, "the converter stopped unexpectedly"},
        {books.filePath("missing.lit"), RowEnd::Failed, "the file was not found"},
        {pipe, RowEnd::Failed, "not a regular file"},
        {books.filePath("folder.lit"), RowEnd::Failed, "not a regular file"},
        {book("news.recipe"), RowEnd::Failed, "a calibre recipe is a program, not a book; it is not run"},
        {book("Saved.Downloaded_Recipe"), RowEnd::Failed, "a calibre recipe is a program, not a book; it is not run"},
        {book("progress.lit"), RowEnd::Converted, ""},
    };
    QStringList sources;
    for (const Case& c : cases) sources << c.source;
    ConversionEngine& e = engine();
    ASSERT_TRUE(e.start(plan(sources)));
    EXPECT_FALSE(e.start(plan(sources)));  // one run at a time
    ASSERT_TRUE(waitFinished());
    ASSERT_EQ(results.size(), 1u);
    const RunResult& r = results[0];
    ASSERT_EQ(r.rows.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].source.toStdString());
        EXPECT_EQ(r.rows[i].id, quint64(i + 1));
        EXPECT_EQ(r.rows[i].end, cases[i].end);
        EXPECT_EQ(r.rows[i].reason.english(), QString(cases[i].reason));
    }
    EXPECT_EQ(r.converted, 2);
    EXPECT_EQ(r.failed, 8);
    EXPECT_EQ(r.notConverted, 0);
    EXPECT_FALSE(r.stopped);
    EXPECT_TRUE(r.deployed);
    EXPECT_FALSE(r.allConverted());
    EXPECT_EQ(ended.size(), std::size(cases));  // each row ended once
    EXPECT_EQ(record.options, QStringList({"--paper-size", "a4"}));
    // Refused rows never reach the converter; the missing file does (the converter names it).
    EXPECT_FALSE(record.started.contains("pipe.lit"));
    EXPECT_FALSE(record.started.contains("folder.lit"));
    EXPECT_FALSE(record.started.join('\n').contains("recipe", Qt::CaseInsensitive));  // ebook-convert would run its code
    EXPECT_EQ(Contents(out() + "/good.pdf"), "%PDF-1.4 good.lit");
    EXPECT_EQ(r.rows[0].output, out() + "/good.pdf");
    EXPECT_FALSE(QFileInfo::exists(out() + "/silent.pdf"));
    EXPECT_TRUE(hiddenOutputs().isEmpty()) << hiddenOutputs().join(',').toStdString();
    EXPECT_TRUE(tempEntries().isEmpty()) << tempEntries().join(',').toStdString();  // the run folder is gone
    EXPECT_TRUE(reporter.reports.empty());
    EXPECT_EQ(e.phase(), ConversionEngine::Phase::Idle);
}

// Failures keep their rows' order whatever order the books ran in.
TEST_F(EngineTest, NeverMoreThanNAtOnceAndTheLargestFirst) {
    for (const int n : {1, 2, 3, 4}) {
        SCOPED_TRACE(n);
        record = {};
        results.clear();
        const QStringList sources = {book("slow-a.lit", 10), book("fail-b.lit", 50), book("slow-c.lit", 30),
                                     book("fail-d.lit", 40), book("slow-e.lit", 20), book("slow-f.lit", 60)};
        ConversionEngine& e = engine();
        ASSERT_TRUE(e.start(plan(sources, n)));
        ASSERT_TRUE(waitFinished());
        EXPECT_EQ(record.most, n);
        EXPECT_EQ(e.simultaneous(), n);
        const RunResult& r = results[0];
        EXPECT_EQ(r.converted, 4);
        EXPECT_EQ(r.failed, 2);
        EXPECT_EQ(this->sources(r), sources);
        for (const int row : {1, 3})
            EXPECT_EQ(r.rows[size_t(row)].reason.english(), "ValueError: " + FileNamePart(sources[row]) + " is not a LIT book");
        const QStringList expected = n == 1 ? QStringList{"slow-a.lit", "fail-b.lit", "slow-c.lit", "fail-d.lit", "slow-e.lit", "slow-f.lit"}
                                            : QStringList{"slow-f.lit", "fail-b.lit", "fail-d.lit", "slow-c.lit", "slow-e.lit", "slow-a.lit"};
        EXPECT_EQ(record.started, expected);
        EXPECT_TRUE(hiddenOutputs().isEmpty());
        EXPECT_TRUE(tempEntries().isEmpty());
    }
}

// A failed book's log outlives the run, headed by what it was converted
// with and ending with how it ended; a converted book's goes with the run
// unless asked to stay; a state folder that takes nothing loses no book.
TEST_F(EngineTest, FailedBooksKeepTheirLogs) {
    const QString state = temp.filePath("state");
    struct Case {
        const char* name;
        bool keepConverted;
        bool stateWritable;
    } cases[] = {{"failed only", false, true}, {"all kept", true, true}, {"no state folder", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        results.clear();
        QDir(state).removeRecursively();
        if (!c.stateWritable) WriteFile(state, "a file where the folder would go");
        env.set("XDG_STATE_HOME", QFile::encodeName(state));
        ConversionEngine& e = engine();
        RunPlan p = plan({book("good.lit"), book("fail.lit")});
        p.keepConvertedLogs = c.keepConverted;
        ASSERT_TRUE(e.start(p));
        ASSERT_TRUE(waitFinished());
        const RunResult& r = results[0];
        EXPECT_EQ(r.rows[1].reason.english(), "ValueError: fail.lit is not a LIT book");  // from the converter, whatever became of its log
        if (!c.stateWritable) {
            EXPECT_TRUE(r.rows[0].log.isEmpty());
            EXPECT_TRUE(r.rows[1].log.isEmpty());
            QFile::remove(state);
            continue;
        }
        const QString failedLog = r.rows[1].log;
        ASSERT_TRUE(failedLog.startsWith(state + "/Quorvane/logs/")) << failedLog.toStdString();
        EXPECT_TRUE(FileNamePart(failedLog).endsWith(" fail.lit.log"));
        const QString text = QString::fromUtf8(Contents(failedLog));
        EXPECT_TRUE(text.startsWith("Quorvane conversion log\nBook: " + sources(r)[1] + "\nPDF: " + out() + "/fail.pdf\n"))
            << text.toStdString();
        EXPECT_TRUE(text.contains("\nOptions: --paper-size a4\n"));
        EXPECT_TRUE(text.contains("\nConverter: calibre"));
        EXPECT_TRUE(text.endsWith("\nFailed: ValueError: fail.lit is not a LIT book\n")) << text.toStdString();
        EXPECT_EQ(r.rows[0].log.isEmpty(), !c.keepConverted);
        const QStringList kept = QDir(QFileInfo(failedLog).path()).entryList(QDir::Files);
        EXPECT_EQ(kept.size(), c.keepConverted ? 2 : 1) << kept.join(',').toStdString();
        if (c.keepConverted) {
            EXPECT_TRUE(QString::fromUtf8(Contents(r.rows[0].log)).endsWith("\nConverted: " + out() + "/good.pdf\n"));
        }
    }
}

// The time left is told once three books have been converted, and shrinks.
TEST_F(EngineTest, TimeLeftOnceThreeBooksHaveFinished) {
    QStringList sources;
    for (int i = 1; i <= 6; ++i) sources << book(QString("slow-%1.lit").arg(i), 4000);
    ConversionEngine& e = engine();
    std::vector<std::pair<int, std::optional<qint64>>> seen;  // finished, seconds left
    QObject::connect(&e, &ConversionEngine::progressChanged,
                     [&](const RunProgress& p) { seen.push_back({p.finished, p.secondsLeft}); });
    ASSERT_TRUE(e.start(plan(sources)));
    ASSERT_TRUE(waitFinished());
    std::optional<qint64> atThree, atFive;
    for (const auto& [finished, left] : seen) {
        if (finished < 3) {
            EXPECT_FALSE(left.has_value()) << finished;
        }
        if (finished == 3 && left) atThree = left;
        if (finished == 5 && left) atFive = left;
    }
    ASSERT_TRUE(atThree && atFive);
    EXPECT_LE(*atFive, *atThree);
}

// A folder that takes no new file: the reason names the PDF and its folder,
// never the hidden temporary name.
TEST_F(EngineTest, AReadOnlyOutputFolderIsNamedInTheUsersWords) {
    SmallTmpfs disk(64 * 1024);
    if (!disk.mounted()) GTEST_SKIP() << disk.whyNot().toStdString();
    QProcess remount;
    remount.start("mount", {"-o", "remount,ro", disk.path()});
    if (!remount.waitForFinished(10000) || remount.exitCode() != 0) GTEST_SKIP() << "cannot remount read-only";
    ConversionEngine& e = engine();
    RunPlan p = plan({book("The Lamp Keeper.lit")});
    p.place = OutputPlace{false, disk.path()};
    ASSERT_TRUE(e.start(p));
    ASSERT_TRUE(waitFinished());
    EXPECT_EQ(results[0].rows[0].end, RowEnd::Failed);
    EXPECT_EQ(results[0].rows[0].reason.english(), "cannot write The Lamp Keeper.pdf in " + disk.path() + ": Read-only file system");
    QProcess::execute("mount", {"-o", "remount,rw", disk.path()});
}

TEST_F(EngineTest, StopEndsRunningBooksAndStartsNoMore) {
    const QStringList sources = {book("good.lit", 90), book("hang-1.lit", 80), book("lastword.lit", 70),
                                 book("fail.lit", 75), book("later.lit", 10)};
    ConversionEngine& e = engine();
    ASSERT_TRUE(e.start(plan(sources, 2)));
    // good and fail ended on their own; hang-1 and lastword run
    ASSERT_TRUE(QTest::qWaitFor([&] { return record.started.size() == 4 && ended.size() == 2; }, 10000));
    e.stop();
    e.stop();  // a second Stop changes nothing
    ASSERT_TRUE(waitFinished());
    const RunResult& r = results[0];
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(record.stops, 1);
    const std::pair<RowEnd, const char*> expected[] = {
        {RowEnd::Converted, ""},
        {RowEnd::NotConverted, "stopped before it was converted"},
        {RowEnd::Failed, "ValueError: lastword.lit is not a LIT book"},  // its failure came as Stop did: it keeps it
        {RowEnd::Failed, "ValueError: fail.lit is not a LIT book"},  // failed before Stop
        {RowEnd::NotConverted, "not started: the run was stopped"},
    };
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(r.rows[i].end, expected[i].first) << i;
        EXPECT_EQ(r.rows[i].reason.english(), QString(expected[i].second)) << i;
    }
    EXPECT_EQ(r.converted, 1);
    EXPECT_EQ(r.failed, 2);
    EXPECT_EQ(r.notConverted, 2);
    EXPECT_FALSE(record.started.contains("later.lit"));
    EXPECT_TRUE(hiddenOutputs().isEmpty());
    EXPECT_TRUE(tempEntries().isEmpty());
    // The next run works.
    results.clear();
    ASSERT_TRUE(e.start(plan({book("again.lit")})));
    ASSERT_TRUE(waitFinished());
    EXPECT_TRUE(results[0].allConverted());
}

// A Stop while the converter is being unpacked, or while the backend is still
// being chosen, ends the run without converting anything and leaves nothing.
TEST_F(EngineTest, StopDuringSetUp) {
    for (const bool whileChoosing : {false, true}) {
        SCOPED_TRACE(whileChoosing);
        record = {};
        results.clear();
        ConversionEngine& e = engine(!whileChoosing);
        ASSERT_TRUE(e.start(plan({book("one.lit"), book("two.lit")})));
        if (whileChoosing) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return factoryCalls == 1; }, 10000));
        }
        EXPECT_EQ(e.phase(), ConversionEngine::Phase::SettingUp);
        e.stop();
        ASSERT_TRUE(waitFinished());
        QTest::qWait(20);
        EXPECT_EQ(results.size(), 1u);  // finished once
        EXPECT_TRUE(results[0].stopped);
        EXPECT_EQ(results[0].notConverted, 2);
        for (const RowResult& row : results[0].rows) EXPECT_EQ(row.reason.english(), "not started: the run was stopped");
        EXPECT_TRUE(record.started.isEmpty());
        EXPECT_TRUE(startedIds.isEmpty());
        EXPECT_TRUE(tempEntries().isEmpty()) << tempEntries().join(',').toStdString();
        EXPECT_EQ(e.phase(), ConversionEngine::Phase::Idle);
    }
}

// A row whose PDF name cannot be made fails with that reason, reported at its
// step; it is never said to be a converter that could not start.
TEST_F(EngineTest, AnOutputNameThatCannotBeMadeIsNamed) {
    const QString deep = books.filePath(QString(4100, 'd') + ".lit");
    ConversionEngine& e = engine();
    RunPlan p = plan({deep, book("good.lit")});
    p.place = OutputPlace{true, {}};
    ASSERT_TRUE(e.start(p));
    ASSERT_TRUE(waitFinished());
    EXPECT_EQ(results[0].rows[0].end, RowEnd::Failed);
    EXPECT_EQ(results[0].rows[0].reason.english(), "the PDF's path would be longer than the system allows (4096 bytes)");
    ASSERT_EQ(reporter.reports.size(), 1u);
    EXPECT_EQ(reporter.reports[0].line, 148);
    EXPECT_TRUE(reporter.reports[0].reason == results[0].rows[0].reason);  // worded by each face
    EXPECT_EQ(record.started, QStringList{"good.lit"});
    EXPECT_EQ(results[0].converted, 1);
}

TEST_F(EngineTest, RelativePathsAreTakenAgainstTheFolderOfTheStart) {
    const QString saved = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(books.path()));
    book("rel.lit");
    ConversionEngine& e = engine();
    RunPlan p = plan({"rel.lit"});
    p.place = OutputPlace{false, "out"};
    QTemporaryDir programDir;
    p.programFolder = programDir.path();  // the run moves the working folder here
    ASSERT_TRUE(e.start(p));
    ASSERT_TRUE(waitFinished());
    QDir::setCurrent(saved);
    EXPECT_EQ(results[0].rows[0].source, books.filePath("rel.lit"));
    EXPECT_EQ(results[0].place.folder, out());
    EXPECT_TRUE(QFileInfo::exists(out() + "/rel.pdf"));
}

TEST_F(EngineTest, ProgressCarriesTheRunningBooksAndTheBar) {
    std::vector<RunProgress> seen;
    ConversionEngine& e = engine();
    QObject::connect(&e, &ConversionEngine::progressChanged, [&](const RunProgress& p) { seen.push_back(p); });
    ASSERT_TRUE(e.start(plan({book("good.lit"), book("progress.lit")})));
    ASSERT_TRUE(waitFinished());
    const auto half = std::find_if(seen.begin(), seen.end(), [](const RunProgress& p) {
        return p.running.size() == 1 && p.running[0].reported;
    });
    ASSERT_NE(half, seen.end());
    EXPECT_EQ(half->running[0].name, "progress.lit");
    EXPECT_DOUBLE_EQ(half->running[0].fraction, 0.5);
    EXPECT_EQ(half->finished, 1);
    EXPECT_DOUBLE_EQ(half->barValue(), 75);
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_GE(seen[i].barValue(), seen[i - 1].barValue());
}

// A Stop while a row's report is open ends each row once: the row reported
// keeps its reason, the rest are not converted, and none is left waiting.
TEST_F(EngineTest, AStopDuringAReportEndsEachRowOnce) {
    const QString deep = books.filePath(QString(4100, 'd') + ".lit");
    ConversionEngine& e = engine();
    reporter.onReport = [&](const Report& r) {
        if (r.line == 148) e.stop();
    };
    QList<quint64> waiting;
    QObject::connect(&e, &ConversionEngine::rowWaiting, [&](quint64 id) { waiting << id; });
    RunPlan p = plan({deep, book("two.lit"), book("three.lit")});
    p.place = OutputPlace{true, {}};
    ASSERT_TRUE(e.start(p));
    ASSERT_TRUE(waitFinished());
    EXPECT_EQ(waiting, (QList<quint64>{1, 2, 3}));
    ASSERT_EQ(ended.size(), 3u);  // once each
    EXPECT_EQ(ended[0].id, 1u);
    EXPECT_EQ(ended[0].end, RowEnd::Failed);
    EXPECT_EQ(results[0].rows[1].end, RowEnd::NotConverted);
    EXPECT_EQ(results[0].rows[2].end, RowEnd::NotConverted);
    EXPECT_TRUE(record.started.isEmpty());
}

// The run's own rules hold whatever converts: " (k)" names against the disk,
// and an output never replaces a row's own file.
TEST_F(EngineTest, NamesAreClaimedAgainstTheDiskAndTheRows) {
    QDir().mkpath(books.filePath("one"));
    QDir().mkpath(books.filePath("two"));
    WriteFile(out() + "/Story (2).pdf", "someone else's");
    WriteFile(books.filePath("Mine.pdf"), "%PDF the user's own");
    ConversionEngine& e = engine();
    RunPlan p = plan({book("one/Story.lit"), book("two/Story.lit"), books.filePath("Mine.pdf")});
    ASSERT_TRUE(e.start(p));
    ASSERT_TRUE(waitFinished());
    EXPECT_EQ(results[0].rows[0].output, out() + "/Story.pdf");
    EXPECT_EQ(results[0].rows[1].output, out() + "/Story (3).pdf");
    EXPECT_EQ(Contents(out() + "/Story (2).pdf"), "someone else's");
    // Beside its source, a PDF row's output takes the next name, never its own.
    results.clear();
    ConversionEngine& again = engine();
    p = plan({books.filePath("Mine.pdf")});
    p.place = OutputPlace{true, {}};
    ASSERT_TRUE(again.start(p));
    ASSERT_TRUE(waitFinished());
    EXPECT_EQ(results[0].rows[0].output, books.filePath("Mine (2).pdf"));
    EXPECT_EQ(Contents(books.filePath("Mine.pdf")), "%PDF the user's own");
}

// Named after their titles and authors: made fit for any drive, told apart
// without case, the changed name said; the history counts the naming choice
// as an option, so the other choice converts the books again.
TEST_F(EngineTest, TitleAuthorNamesAndTheHistoryThatKnowsThem) {
    QTemporaryDir historyFolder;
    ConversionHistory history(historyFolder.path());
    const QHash<QString, BookFacts> facts{{"0001.lit", {"Dune", {"Frank Herbert"}}},
                                          {"0002.lit", {"DUNE", {"FRANK HERBERT"}}},
                                          {"0003.lit", {"Who?", {"AC/DC"}}}};
    RunPlan p = plan({book("0001.lit"), book("0002.lit"), book("0003.lit"), book("0004.lit")});
    p.naming = Naming::TitleAuthor;
    p.facts = [&facts](const QString& source) -> std::optional<BookFacts> {
        const auto it = facts.constFind(FileNamePart(source));
        return it == facts.constEnd() ? std::nullopt : std::optional<BookFacts>(*it);
    };
    p.history = &history;
    const RunPlan again = p;
    ASSERT_TRUE(engine().start(p));
    ASSERT_TRUE(waitFinished());
    const RunResult& r = results[0];
    ASSERT_EQ(r.converted, 4);
    const QStringList outputs{out() + "/Dune - Frank Herbert.pdf", out() + "/DUNE - FRANK HERBERT (2).pdf",
                              out() + "/Who_ - AC_DC.pdf", out() + "/0004.pdf"};
    const QStringList renamed{"", "", "Who? - AC/DC.pdf", ""};
    for (size_t i = 0; i < r.rows.size(); ++i) {
        EXPECT_EQ(r.rows[i].output, outputs[qsizetype(i)]);
        EXPECT_EQ(r.rows[i].renamedFrom, renamed[qsizetype(i)]);
        const auto end = std::find_if(ended.begin(), ended.end(), [&](const RowResult& e) { return e.id == r.rows[i].id; });
        ASSERT_NE(end, ended.end());
        EXPECT_EQ(end->renamedFrom, r.rows[i].renamedFrom) << "each row says it as it ends";
        EXPECT_TRUE(Contents(outputs[qsizetype(i)]).startsWith("%PDF"));
    }
    RunPlan sameChoice = again, fileNames = again;
    EXPECT_EQ(MarkConvertedBefore(sameChoice, history), 4);
    fileNames.naming = Naming::FileName;
    EXPECT_EQ(MarkConvertedBefore(fileNames, history), 0) << "another naming choice is another option";
}

// A FAT drive refuses "What?.pdf": the file name choice keeps the book's
// name and fails its row saying which character, before converting it.
TEST_F(EngineTest, ANameAFatDriveRefusesFailsItsRowSayingWhichCharacter) {
    FatFolder fat;
    if (!fat.mounted()) GTEST_SKIP() << fat.whyNot().toStdString();
    RunPlan p = plan({book("What?.lit")});
    p.place = OutputPlace{false, fat.path()};
    ASSERT_TRUE(engine().start(p));
    ASSERT_TRUE(waitFinished());
    EXPECT_EQ(results[0].rows[0].end, RowEnd::Failed);
    EXPECT_EQ(results[0].rows[0].reason.english(),
              "cannot write What?.pdf in " + fat.path() + ": the folder's file system does not allow '?' in a name");
    EXPECT_TRUE(record.started.isEmpty());
    EXPECT_TRUE(QDir(fat.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// A book whose converter says nothing for the stall limit is stopped and
// failed with that reason, and the run goes on; a slow book that says it is
// alive is never stopped, one that only repeats how far it came is.
TEST_F(EngineTest, AStalledBookIsStoppedAndTheRunGoesOn) {
    ConversionEngine& e = engine();
    RunPlan p = plan({book("hang.lit", 90), book("talker.lit", 80), book("repeater.lit", 70), book("after.lit", 10)}, 3);
    p.stallLimitSeconds = 1;
    ASSERT_TRUE(e.start(p));
    ASSERT_TRUE(waitFinished());
    const RunResult& r = results[0];
    const QString stalled = "no progress for 1 second; the conversion was stopped";
    EXPECT_EQ(r.rows[0].end, RowEnd::Failed);
    EXPECT_EQ(r.rows[0].reason.english(), stalled);
    EXPECT_EQ(r.rows[1].end, RowEnd::Converted);  // 1.6 s, never 1 s without a word
    EXPECT_EQ(r.rows[2].end, RowEnd::Failed);
    EXPECT_EQ(r.rows[2].reason.english(), stalled);
    EXPECT_EQ(r.rows[3].end, RowEnd::Converted);
    EXPECT_EQ(record.abandoned, (QList<quint64>{1, 3}));
    EXPECT_FALSE(r.stopped);
    EXPECT_TRUE(hiddenOutputs().isEmpty());
}

// Another run writing the same names into the folder at the same moment: its
// PDF replaces ours as soon as ours is in place (a thread answering each new
// PDF at once). The history keeps what this run wrote, so none of those books
// counts as converted before: the PDF there is the other run's.
TEST_F(EngineTest, TheHistoryKeepsThePdfThisRunWroteNotAnotherRunsOfTheSameName) {
    QTemporaryDir historyFolder, theirs;
    ConversionHistory history(historyFolder.path());
    QStringList sources{book("mine.lit")};  // the other run has no such book
    for (int i = 0; i < 60; ++i) {
        sources << book(QStringLiteral("b%1.lit").arg(i));
        WriteFile(theirs.filePath(QStringLiteral("b%1.pdf").arg(i)), "X");
    }
    const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    ASSERT_GE(::inotify_add_watch(watch, QFile::encodeName(out()).constData(), IN_MOVED_TO), 0);
    const int from = ::open(QFile::encodeName(theirs.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const int to = ::open(QFile::encodeName(out()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    std::atomic<bool> over{false};
    std::thread other([&] {
        alignas(inotify_event) char buf[8192];
        while (!over) {
            pollfd p{watch, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            const ssize_t n = ::read(watch, buf, sizeof buf);
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
                at += ssize_t(sizeof(inotify_event) + e->len);
                if (e->len > 0 && e->name[0] == 'b') ::renameat(from, e->name, to, e->name);  // once: then it is gone
            }
        }
    });
    RunPlan p = plan(sources, 2);
    p.history = &history;
    ASSERT_TRUE(engine().start(std::move(p)));
    const bool finished = waitFinished();
    const bool allTheirs = QTest::qWaitFor([&] { return QDir(theirs.path()).isEmpty(); }, 10000);
    over = true;
    other.join();
    for (const int fd : {watch, from, to}) ::close(fd);
    ASSERT_TRUE(finished);
    ASSERT_TRUE(allTheirs) << "the other run left PDFs unwritten: " << QDir(theirs.path()).entryList().join(',').toStdString();
    ASSERT_EQ(results[0].converted, sources.size());
    const std::vector<bool> before = history.convertedBefore(sources, {"--paper-size", "a4"});
    ASSERT_EQ(before.size(), size_t(sources.size()));
    EXPECT_TRUE(before[0]) << "mine.pdf is still this run's";
    for (qsizetype i = 1; i < sources.size(); ++i) EXPECT_FALSE(before[size_t(i)]) << sources[i].toStdString();
}

// An existing PDF is either replaced whole by a good new one or left exactly
// as it was, however old it is; nothing half-written is left beside it.
TEST_F(EngineTest, OutputsAreReplacedWholeOrNotAtAll) {
    const struct {
        const char* book;
        const char* reason;  // empty: converted
    } cases[] = {
        {"good.lit", ""},
        {"fail.lit", "ValueError: fail.lit is not a LIT book"},
        {"silent.lit", "no PDF was written"},
        {"empty.lit", "no PDF was written"},
        {"partial.lit", "Error: ran out of ink"},
        {"crash.lit", "the converter stopped unexpectedly"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.book);
        results.clear();
        const QString pdf = out() + "/" + StripExtension(c.book) + ".pdf";
        WriteFile(pdf, "%PDF old and good");
        QFile old(pdf);
        ASSERT_TRUE(old.open(QIODevice::ReadWrite));
        ASSERT_TRUE(old.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
        old.close();
        ASSERT_TRUE(engine().start(plan({book(c.book)})));
        ASSERT_TRUE(waitFinished());
        const RowResult& row = results[0].rows[0];
        EXPECT_EQ(row.reason.english(), QString(c.reason));
        EXPECT_EQ(row.end, *c.reason ? RowEnd::Failed : RowEnd::Converted);
        EXPECT_EQ(Contents(pdf), *c.reason ? QByteArray("%PDF old and good") : "%PDF-1.4 " + QByteArray(c.book));
        EXPECT_TRUE(hiddenOutputs().isEmpty()) << hiddenOutputs().join(',').toStdString();
    }
}

// On a full disk the converter fails part-way: the good PDF already there
// survives, and nothing else is left.
TEST_F(EngineTest, AFullDiskKeepsTheOldPdf) {
    SmallTmpfs disk(128 * 1024);
    if (!disk.mounted()) GTEST_SKIP() << disk.whyNot().toStdString();
    WriteFile(disk.path() + "/big-novel.pdf", QByteArray(40 * 1024, 'p'));
    RunPlan p = plan({book("big-novel.lit"), book("big-other.lit")});
    p.place = OutputPlace{false, disk.path()};
    ASSERT_TRUE(engine().start(p));
    ASSERT_TRUE(waitFinished());
    EXPECT_EQ(results[0].failed, 2);
    EXPECT_EQ(Contents(disk.path() + "/big-novel.pdf"), QByteArray(40 * 1024, 'p'));
    EXPECT_EQ(QDir(disk.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"big-novel.pdf"});
}

// Output names by table: rows of the same name, files already on disk, a
// row's own file, and a row that is a link to where an output would go.
TEST_F(EngineTest, OutputNamesByTable) {
    struct Case {
        const char* label;
        bool beside;
        std::vector<std::pair<const char*, const char*>> before;  // books-relative files and their bytes
        const char* link;  // a row that is a link to out/Story.pdf
        QStringList rows;  // books-relative
        QStringList outputs;  // books-relative
        std::vector<std::pair<const char*, const char*>> after;
    } cases[] = {
        {"same names in one folder", false, {}, nullptr,
         {"one/Story.lit", "two/Story.lit", "one/Story.lit"},
         {"out/Story.pdf", "out/Story (2).pdf", "out/Story.pdf"},  // the repeated row again, to the same output
         {{"out/Story.pdf", "%PDF-1.4 Story.lit"}, {"out/Story (2).pdf", "%PDF-1.4 Story.lit"}}},
        {"numbered names skip files on disk", false,
         {{"out/small (2).pdf", "someone else's"}, {"out/small.pdf", "an earlier run's"}}, nullptr,
         {"one/small.lit", "two/small.lit"},
         {"out/small.pdf", "out/small (3).pdf"},  // a rerun replaces its own output
         {{"out/small.pdf", "%PDF-1.4 small.lit"}, {"out/small (2).pdf", "someone else's"},
          {"out/small (3).pdf", "%PDF-1.4 small.lit"}}},
        {"beside: never a row's own file", true,
         {{"Book.pdf", "%PDF the user's own"}, {"Only.pdf", "%PDF only"}}, nullptr,
         {"Book.lit", "Book.pdf", "Only.pdf"},
         {"Book (2).pdf", "Book (3).pdf", "Only (2).pdf"},
         {{"Book.pdf", "%PDF the user's own"}, {"Only.pdf", "%PDF only"}, {"Book (2).pdf", "%PDF-1.4 Book.lit"},
          {"Book (3).pdf", "%PDF-1.4 Book.pdf"}, {"Only (2).pdf", "%PDF-1.4 Only.pdf"}}},
        {"a link to another row's output", false, {{"out/Story.pdf", "%PDF kept"}}, "link.pdf",
         {"Story.lit", "link.pdf"},
         {"out/Story (2).pdf", "out/link.pdf"},
         {{"out/Story.pdf", "%PDF kept"}, {"out/Story (2).pdf", "%PDF-1.4 Story.lit"}, {"out/link.pdf", "%PDF-1.4 link.pdf"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        results.clear();
        record = {};
        QDir(out()).removeRecursively();
        QDir().mkpath(out());
        for (const char* folder : {"one", "two"}) QDir().mkpath(books.filePath(folder));
        for (const auto& [file, bytes] : c.before) WriteFile(books.filePath(file), bytes);
        if (c.link) {
            ASSERT_TRUE(QFile::link(out() + "/Story.pdf", books.filePath(c.link)));
        }
        QStringList sources;
        for (const QString& row : c.rows)
            sources << (QFileInfo::exists(books.filePath(row)) ? books.filePath(row) : book(row));
        RunPlan p = plan(sources);
        if (c.beside) p.place = OutputPlace{true, {}};
        ASSERT_TRUE(engine().start(p));
        ASSERT_TRUE(waitFinished());
        const RunResult& r = results[0];
        EXPECT_EQ(r.converted, int(c.rows.size()));
        EXPECT_EQ(record.started.size(), c.rows.size());
        for (qsizetype i = 0; i < c.outputs.size(); ++i) {
            EXPECT_EQ(r.rows[size_t(i)].output, books.filePath(c.outputs[i])) << i;
        }
        for (const auto& [file, bytes] : c.after) EXPECT_EQ(Contents(books.filePath(file)), QByteArray(bytes)) << file;
        if (!c.beside) {
            EXPECT_EQ(QDir(out()).entryList(QDir::Files).size(), qsizetype(c.after.size()));
        }
        EXPECT_TRUE(hiddenOutputs().isEmpty());
        for (const char* file : {"Book.pdf", "Only.pdf", "Story.lit", "link.pdf"}) QFile::remove(books.filePath(file));
    }
}

// Stop with one or two at once: the running books end, the waiting ones never start.
TEST_F(EngineTest, StopStartsNoMoreWhateverHowManyAtOnce) {
    for (const int n : {1, 2}) {
        SCOPED_TRACE(n);
        record = {};
        results.clear();
        QStringList sources;
        for (int i = 1; i <= 5; ++i) sources << book(QString("hang-%1.lit").arg(i));
        ConversionEngine& e = engine();
        ASSERT_TRUE(e.start(plan(sources, n)));
        ASSERT_TRUE(QTest::qWaitFor([&] { return record.started.size() == n; }, 10000));
        e.stop();
        ASSERT_TRUE(waitFinished());
        const RunResult& r = results[0];
        EXPECT_TRUE(r.stopped);
        EXPECT_EQ(r.converted, 0);
        EXPECT_EQ(r.notConverted, 5);
        EXPECT_EQ(record.started.size(), n);  // the waiting rows never started
        EXPECT_EQ(record.abandoned.size(), n);
        EXPECT_TRUE(hiddenOutputs().isEmpty());
        EXPECT_TRUE(tempEntries().isEmpty());
        EXPECT_EQ(e.phase(), ConversionEngine::Phase::Idle);
    }
}

// A row no longer wanted (the window's row removed) is skipped if it has not
// started; one that has started, or comes later, is converted once.
TEST_F(EngineTest, ARowNoLongerWantedIsSkippedAndNoOtherIs) {
    for (const int n : {1, 2}) {
        SCOPED_TRACE(n);
        record = {};
        results.clear();
        QDir(out()).removeRecursively();
        QDir().mkpath(out());
        const QStringList sources = {book("slow-1.lit", 50), book("slow-2.lit", 40), book("slow-3.lit", 30),
                                     book("slow-4.lit", 20)};
        QSet<quint64> gone;
        RunPlan p = plan(sources, n);
        p.wanted = [&gone](quint64 id) { return !gone.contains(id); };
        ConversionEngine& e = engine();
        QObject::connect(&e, &ConversionEngine::rowStarted, [&](quint64) {
            if (gone.isEmpty()) gone = {1, 3};  // once the first book has started, an earlier row and a later one go
        });
        ASSERT_TRUE(e.start(p));
        ASSERT_TRUE(waitFinished());
        QStringList names = record.started;
        names.sort();
        EXPECT_EQ(names, QStringList({"slow-1.lit", "slow-2.lit", "slow-4.lit"}));  // each once
        EXPECT_EQ(results[0].rows[2].end, RowEnd::Skipped);
        EXPECT_FALSE(QFileInfo::exists(out() + "/slow-3.pdf"));
        EXPECT_TRUE(QFileInfo::exists(out() + "/slow-4.pdf"));
    }
}
