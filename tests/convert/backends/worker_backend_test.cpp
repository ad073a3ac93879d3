#include "convert/backends/converter_process.h"
#include "convert/backends/fallback_converter.h"
#include "convert/backends/worker_backend.h"
#include "tests/support/fakes.h"
#include "tests/support/system_faults.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <csignal>
#include <sys/prctl.h>
#include <sys/wait.h>

using namespace qv;
using namespace qv::test;

namespace {

constexpr int kWaitMs = 60000;  // generous: the machine is shared

QString WriteScript(const QTemporaryDir& dir, const QString& name, const QByteArray& text) {
    const QString path = dir.filePath(name);
    WriteFile(path, text);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// Hears the converter the way the engine does.
struct Recorder {
    explicit Recorder(Converter& c) {
        QObject::connect(&c, &Converter::progress, &c, [this](quint64 id, double f) { progress[id].append(f); });
        QObject::connect(&c, &Converter::alive, &c, [this](quint64 id) { ++alive[id]; });
        QObject::connect(&c, &Converter::ended, &c, [this](quint64 id, const ConversionEnd& e) {
            ends.push_back({id, e});
            if (onEnd) onEnd(id);
        });
    }
    bool waitEnds(size_t n) const { return QTest::qWaitFor([&] { return ends.size() >= n; }, kWaitMs); }
    ConversionEnd endOf(quint64 id) const {
        for (const auto& [i, e] : ends)
            if (i == id) return e;
        ADD_FAILURE() << "no end for book " << id;
        return {};
    }
    std::vector<std::pair<quint64, ConversionEnd>> ends;
    QMap<quint64, QList<double>> progress;
    QMap<quint64, int> alive;
    std::function<void(quint64)> onEnd;
};

bool Gone(qint64 pid) { return ::kill(pid_t(pid), 0) == -1 && errno == ESRCH; }

class WorkerConverterTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Helpers orphaned by a killed worker come to this test, which reaps
        // them: this machine's init leaves orphans as zombies, and a zombie
        // still answers for its process group.
        ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    }

    ConverterSetup setup(const QString& program = {}) const {
        ConverterSetup s;
        s.program = program.isEmpty() ? m_standIn : program;
        s.workingDirectory = m_dir.path();
        s.options = {"--paper-size", "a4"};
        return s;
    }
    // A book whose input tells the stand-in what to do.
    ConversionJob book(quint64 id, const QByteArray& what) const {
        const QString name = QStringLiteral("book-%1").arg(id);
        WriteFile(m_dir.filePath(name + ".lit"), "do:" + what + "\n");
        return {id, m_dir.filePath(name + ".lit"), m_dir.filePath("." + name + ".pdf.quorvane-X.pdf"),
                m_dir.filePath(name + ".log")};
    }
    // What the stand-in noted on the first line of the book's log; empty until it is there.
    QJsonObject note(const ConversionJob& job) const {
        QFile f(job.log);
        return f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readLine()).object() : QJsonObject();
    }
    qint64 pidOf(const ConversionJob& job) const { return note(job).value("pid").toInteger(); }
    bool waitNote(const ConversionJob& job, const char* key) const {
        return QTest::qWaitFor([&] { return note(job).contains(key); }, kWaitMs);
    }

    QTemporaryDir m_dir;
    QString m_standIn = QStringLiteral(QV_SOURCE_DIR "/tests/support/stand_in_worker.py");
};

}  // namespace

TEST_F(WorkerConverterTest, OneBookByTable) {
    const QString unexpected = QStringLiteral("the converter stopped unexpectedly");
    struct Case {
        QByteArray what;
        int32_t status;
        QString reason;
        QList<double> progress;
        int alive;  // as the worker said it
    } cases[] = {
        {"good", 0, {}, {0.5, 1.0}, 1},
        {"fail:This book is DRM protected", 1, "This book is DRM protected", {}, 0},
        {"crash", -1, unexpected, {}, 0},
        {"exit", -1, unexpected, {}, 0},  // a clean exit with a book in hand is no end for the book
        {"garbage", 0, {}, {0.25, 1.0}, 0},  // another book's words are not this one's
    };
    quint64 id = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what.toStdString());
        WorkerConverter converter(setup());
        converter.setLivenessInterval(3600 * 1000);  // only what the worker says
        Recorder r(converter);
        const ConversionJob job = book(++id, c.what);
        converter.start(job);
        ASSERT_TRUE(r.waitEnds(1));
        ASSERT_EQ(r.ends.size(), 1u);
        EXPECT_EQ(r.ends[0].first, id);
        EXPECT_TRUE(r.ends[0].second.started);
        EXPECT_EQ(r.ends[0].second.status, c.status);
        EXPECT_EQ(r.ends[0].second.reason.english(), c.reason);
        EXPECT_EQ(r.progress.value(id), c.progress);
        EXPECT_EQ(r.alive.value(id), c.alive);
        // The worker was given the book as the protocol says.
        EXPECT_GT(pidOf(job), 0);
        EXPECT_EQ(note(job).value("options").toVariant().toStringList(), setup().options);
        EXPECT_EQ(note(job).value("log").toString(), job.log);
    }
}

// Its last words go to the book's log and the run's.
TEST_F(WorkerConverterTest, AWorkerThatDiesIsReplacedForTheNextBook) {
    ConverterSetup s = setup();
    s.environment.insert("TMPDIR", m_dir.path());
    s.runLog = m_dir.filePath("run.log");
    WorkerConverter converter(s);
    Recorder r(converter);
    const ConversionJob dies = book(1, "crash"), next = book(2, "good");
    converter.start(dies);
    ASSERT_TRUE(r.waitEnds(1));
    EXPECT_EQ(r.endOf(1).reason.english(), "the converter stopped unexpectedly");
    for (const QString& log : {dies.log, s.runLog})
        EXPECT_TRUE(Contents(log).contains("Fatal Python error: Segmentation fault")) << log.toStdString();
    converter.start(next);
    ASSERT_TRUE(r.waitEnds(2));
    EXPECT_EQ(r.endOf(2).status, 0);
    EXPECT_NE(pidOf(next), pidOf(dies));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Gone(pidOf(dies)); }, kWaitMs));
}

TEST_F(WorkerConverterTest, OneWorkerConvertsBooksInSequence) {
    WorkerConverter converter(setup());
    Recorder r(converter);
    const std::vector<ConversionJob> books{book(1, "good"), book(2, "fail:bad page"), book(3, "good")};
    // Like the engine: the next book starts from the last one's end.
    r.onEnd = [&](quint64 id) {
        if (id < books.size()) converter.start(books[id]);
    };
    converter.start(books[0]);
    ASSERT_TRUE(r.waitEnds(3));
    EXPECT_EQ(r.endOf(1).status, 0);
    EXPECT_EQ(r.endOf(2).status, 1);
    EXPECT_EQ(r.endOf(3).status, 0);
    EXPECT_GT(pidOf(books[0]), 0);
    EXPECT_EQ(pidOf(books[1]), pidOf(books[0]));
    EXPECT_EQ(pidOf(books[2]), pidOf(books[0]));
}

TEST_F(WorkerConverterTest, TwoBooksAtOnceUseTwoWorkersThenOneIsReused) {
    WorkerConverter converter(setup());
    Recorder r(converter);
    QSignalSpy spy(&converter, &Converter::ended);  // the end travels as a registered type
    const ConversionJob a = book(1, "good"), b = book(2, "good"), c = book(3, "good");
    converter.start(a);
    converter.start(b);
    ASSERT_TRUE(r.waitEnds(2));
    EXPECT_EQ(r.endOf(1).status, 0);
    EXPECT_EQ(r.endOf(2).status, 0);
    EXPECT_NE(pidOf(a), pidOf(b));
    converter.start(c);
    ASSERT_TRUE(r.waitEnds(3));
    EXPECT_TRUE(pidOf(c) == pidOf(a) || pidOf(c) == pidOf(b)) << pidOf(c);
    ASSERT_EQ(spy.size(), 3);
    EXPECT_EQ(spy[2][0].value<quint64>(), 3u);
    EXPECT_TRUE(spy[2][1].value<ConversionEnd>().started);
}

// Each worker holds the next book before it finishes the one it converts.
// What the engine hears of it: "began" and "ended", in order.
struct Events {
    explicit Events(Converter& c) {
        QObject::connect(&c, &Converter::began, &c, [this](quint64 id) { said << QStringLiteral("began %1").arg(id); });
        QObject::connect(&c, &Converter::ended, &c, [this](quint64 id, const ConversionEnd& e) {
            said << QStringLiteral("ended %1").arg(id);
            ends[id] = e;
        });
    }
    bool waitEnds(int n) const { return QTest::qWaitFor([&] { return int(ends.size()) >= n; }, kWaitMs); }
    QStringList said;
    std::map<quint64, ConversionEnd> ends;
};

TEST_F(WorkerConverterTest, ABookQueuedBehindAnotherBeginsAsThatOneEnds) {
    WorkerConverter converter(setup());
    converter.setShare(1, 1, 2);
    Events e(converter);
    const ConversionJob a = book(1, "fail:slow to fail"), b = book(2, "good"), c = book(3, "good");
    converter.start(a);
    converter.start(b);  // queued behind a, its line already written
    ASSERT_TRUE(e.waitEnds(2));
    converter.start(c);
    ASSERT_TRUE(e.waitEnds(3));
    EXPECT_EQ(e.said, QStringList({"began 1", "ended 1", "began 2", "ended 2", "began 3", "ended 3"}));
    EXPECT_EQ(e.ends[1].status, 1);
    EXPECT_EQ(e.ends[2].status, 0);
    EXPECT_EQ(pidOf(b), pidOf(a));  // one worker, as the pool's size says
    EXPECT_EQ(pidOf(c), pidOf(a));
}

TEST_F(WorkerConverterTest, WhatHappensToABookQueuedBehindAnother) {
    enum class Then { Stop, Abandon, Dies };
    for (const Then then : {Then::Stop, Then::Abandon, Then::Dies}) {
        SCOPED_TRACE(int(then));
        WorkerConverter converter(setup());
        converter.setShare(1, 1, 2);
        Events e(converter);
        const quint64 base = 10 * (int(then) + 1);
        const ConversionJob current = book(base + 1, then == Then::Dies ? "crash" : "hang"), queued = book(base + 2, "good");
        converter.start(current);
        converter.start(queued);
        if (then != Then::Dies) {
            ASSERT_TRUE(waitNote(current, "pid"));
            if (then == Then::Stop) converter.stop();
            else converter.abandon(current.id);
        }
        ASSERT_TRUE(e.waitEnds(2));
        EXPECT_EQ(e.ends[current.id].started, true);
        EXPECT_EQ(e.ends[current.id].interrupted, then != Then::Dies);
        if (then == Then::Stop) {
            // Never begun: nothing of it was written, and the run is told so.
            EXPECT_EQ(e.said, QStringList({QStringLiteral("began %1").arg(current.id), QStringLiteral("ended %1").arg(queued.id),
                                           QStringLiteral("ended %1").arg(current.id)}));
            EXPECT_FALSE(e.ends[queued.id].started);
            EXPECT_TRUE(e.ends[queued.id].interrupted);
            EXPECT_FALSE(QFileInfo::exists(queued.log));
            EXPECT_FALSE(QFileInfo::exists(queued.temporary));
        } else {
            // Only the book it converted is lost; the queued one goes to a new worker.
            EXPECT_EQ(e.said.count(QStringLiteral("began %1").arg(queued.id)), 1);
            EXPECT_EQ(e.ends[queued.id].status, 0);
            EXPECT_NE(pidOf(queued), pidOf(current));
        }
    }
}

TEST(RenderersGranted, TheIdleCoresAreSplitAmongTheBusyWorkers) {
    struct Case {
        int workers, each, busy, cores, granted;
    } cases[] = {
        {2, 1, 1, 2, 2}, {2, 1, 2, 2, 1}, {4, 1, 1, 4, 4}, {4, 1, 2, 4, 2}, {4, 1, 3, 4, 1}, {3, 2, 2, 6, 3},
        {1, 2, 1, 2, 2},                   // one worker already has every core
        {4, 1, 1, 2, 2}, {4, 1, 3, 2, 1},  // a fixed number above the cores: never more than the cores
        {3, 2, 1, 0, 6},                   // cores unknown
        {2, 0, 1, 2, 0},                   // calibre's own number: nothing to grant
        {0, 1, 1, 2, 0}, {INT_MAX, 1, 1, 2, 0}, {2, 1, 0, 2, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RenderersGranted(c.workers, c.each, c.busy, c.cores), c.granted)
            << c.workers << " " << c.each << " " << c.busy << " " << c.cores;
}

// The run's last book gets the idle worker's renderers, and only once no
// book waits: the stand-in's book converts only when it hears its grant.
// Also when its worker is ready only after the other finished every other book.
TEST_F(WorkerConverterTest, TheLastBookGetsTheIdleWorkersRenderers) {
    const QString slowFirst = WriteScript(m_dir, "slow-first",
                                          "#!/bin/sh\nif mkdir \"$0.first\" 2>/dev/null; then sleep 2; fi\nexec python3 " +
                                              m_standIn.toUtf8() + "\n");
    for (const QString& program : {m_standIn, slowFirst}) {
        SCOPED_TRACE(program.toStdString());
        ConverterSetup s = setup(program);
        const QString events = m_dir.filePath(QFileInfo(program).fileName() + ".events");
        s.environment.insert("QV_EVENTS", events);
        WorkerConverter converter(s);
        converter.setShare(2, 1, 2);
        Events e(converter);
        const quint64 base = program == m_standIn ? 0 : 10;
        const ConversionJob last = book(base + 1, "await-grant"), b = book(base + 2, "good"), c = book(base + 3, "good");
        converter.start(last);
        converter.start(b);
        converter.start(c);  // queued: while it waits, the other worker is not idle
        ASSERT_TRUE(e.waitEnds(3));
        EXPECT_EQ(e.ends[last.id].status, 0) << e.ends[last.id].reason.english().toStdString();
        EXPECT_EQ(e.said.mid(e.said.size() - 1), QStringList({QStringLiteral("ended %1").arg(last.id)}));
        EXPECT_TRUE(Contents(last.log).contains("\ngranted 2\n"));
        QByteArray grants;
        for (const QByteArray& line : Contents(events).split('\n'))
            if (line.startsWith("grant")) grants += line + '\n';
        EXPECT_EQ(grants, QByteArray("grant ") + QByteArray::number(last.id) + " 2\n");  // once, to the one busy worker
        // The idle worker went with its renderers; the busy one converts on.
        EXPECT_TRUE(QTest::qWaitFor([&] { return Gone(pidOf(c)); }, kWaitMs));
        EXPECT_FALSE(Gone(pidOf(last)));
    }
}

// A worker replaced for its memory leaves the next book to its replacement.
TEST_F(WorkerConverterTest, AWorkerPastTheMemoryBoundLeavesTheQueueToANewOne) {
    WorkerConverter converter(setup());
    converter.setShare(1, 1, 2);
    converter.setMemoryBound(1);
    Events e(converter);
    const ConversionJob first = book(1, "good"), queued = book(2, "fail:slow to fail"), third = book(3, "good");
    converter.start(first);
    converter.start(queued);
    ASSERT_TRUE(e.waitEnds(2));
    EXPECT_EQ(e.ends[2].status, 1);
    EXPECT_EQ(e.ends[2].reason.english(), "slow to fail");  // its own end, not a kill
    EXPECT_NE(pidOf(queued), pidOf(first));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Gone(pidOf(first)); }, kWaitMs));
    converter.start(third);
    ASSERT_TRUE(e.waitEnds(3));
    EXPECT_EQ(e.said, QStringList({"began 1", "ended 1", "began 2", "ended 2", "began 3", "ended 3"}));
}

// The renderers' share reaches the worker; the per-book converters keep calibre's own.
TEST_F(WorkerConverterTest, EachWorkerIsToldItsShareOfRenderers) {
    const QString env = WriteScript(m_dir, "env-worker",
                                    "#!/bin/sh\necho \"${QUORVANE_RENDERERS:-none}\" > \"$0.said\"\nexec python3 " +
                                        m_standIn.toUtf8() + "\n");
    for (const auto& [share, said] : {std::pair{3, "3"}, std::pair{0, "none"}}) {
        ConverterSetup s = setup(env);
        s.environment.insert("QUORVANE_RENDERERS", "9");  // an old value is never passed on
        WorkerConverter converter(s);
        converter.setShare(2, share, 2);
        Events e(converter);
        converter.start(book(share + 1, "good"));
        ASSERT_TRUE(e.waitEnds(1));
        EXPECT_EQ(Contents(env + ".said").trimmed(), QByteArray(said));
    }
}

TEST_F(WorkerConverterTest, AWorkerPastTheMemoryBoundIsReplacedBetweenBooks) {
    WorkerConverter converter(setup());
    converter.setMemoryBound(1);  // any living worker holds more than a byte
    Recorder r(converter);
    const ConversionJob first = book(1, "good"), second = book(2, "good");
    converter.start(first);
    ASSERT_TRUE(r.waitEnds(1));
    EXPECT_EQ(r.endOf(1).status, 0);  // the book itself is not harmed
    converter.start(second);
    ASSERT_TRUE(r.waitEnds(2));
    EXPECT_EQ(r.endOf(2).status, 0);
    EXPECT_NE(pidOf(second), pidOf(first));
    // The replaced worker left when its input closed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Gone(pidOf(first)); }, kWaitMs));
}

TEST_F(WorkerConverterTest, StopEndsAWorkerThatNeverSaidReady) {
    const QString silent = WriteScript(m_dir, "silent", "#!/bin/sh\nsleep 300 &\necho $$ $! > \"$0.pid\"\nwait\n");
    WorkerConverter converter(setup(silent));
    Recorder r(converter);
    converter.start(book(1, "good"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile(silent + ".pid").size() > 0; }, kWaitMs));
    QFile f(silent + ".pid");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> pids = f.readAll().simplified().split(' ');  // the worker, its helper
    ASSERT_EQ(pids.size(), 2);
    converter.stop();
    ASSERT_TRUE(r.waitEnds(1));
    EXPECT_FALSE(r.endOf(1).started);
    EXPECT_TRUE(WaitGroupGone(pids[0].toLongLong(), pids[1].toLongLong()));
}

TEST_F(WorkerConverterTest, DestructionLeavesNoProcess) {
    const std::pair<QByteArray, bool> cases[] = {{"hang", false}, {"good", true}};  // busy, idle
    quint64 id = 0;
    for (const auto& [what, idle] : cases) {
        SCOPED_TRACE(what.toStdString());
        auto converter = std::make_unique<WorkerConverter>(setup());
        Recorder r(*converter);
        const ConversionJob job = book(++id, what);
        converter->start(job);
        ASSERT_TRUE(idle ? r.waitEnds(1) : waitNote(job, "helper"));
        const qint64 group = pidOf(job), helper = note(job).value("helper").toInteger();
        ASSERT_TRUE(::kill(-pid_t(group), 0) == 0);
        converter.reset();
        EXPECT_TRUE(WaitGroupGone(group, helper));
        EXPECT_EQ(r.ends.size(), idle ? 1u : 0u);  // nothing is told after destruction
    }
}

// Workers that end before they are ready (a missing or plain program is in the
// suite both backends share).
TEST_F(WorkerConverterTest, WorkersThatCannotStart) {
    const QString early = WriteScript(m_dir, "early", "#!/bin/sh\nexit 127\n");
    const QString crash = WriteScript(m_dir, "crash", "#!/bin/sh\nkill -9 $$\n");
    struct Case {
        QString program;
        int32_t status;
    } cases[] = {
        {early, 127},
        {crash, -1},
        {m_dir.path(), kStartFailureNotExecutable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program.toStdString());
        WorkerConverter converter(setup(c.program));
        Recorder r(converter);
        converter.start(book(7, "good"));
        ASSERT_TRUE(r.waitEnds(1));
        EXPECT_EQ(r.ends.size(), 1u);
        EXPECT_EQ(r.endOf(7).started, false);
        EXPECT_EQ(r.endOf(7).status, c.status);
    }
}

// A worker that cannot start hands its book and every later one to the
// per-book converter; the run's log says so once and, with the book's log,
// keeps what the worker said. Without that converter, what it said is the reason.
TEST_F(WorkerConverterTest, AWorkerThatCannotStartFallsBackToOneConverterPerBook) {
    const QString broken = WriteScript(m_dir, "broken",
                                       "#!/bin/sh\necho \"$$\" >> \"$0.runs\"\n"
                                       "echo 'Traceback (most recent call last):' >&2\n"
                                       "echo 'ImportError: libicu72.so: cannot open shared object file' >&2\nexit 1\n");
    const QString perBook = WriteScript(m_dir, "per-book", "#!/bin/sh\necho converting\nprintf '%%PDF-1.4 per book' > \"$2\"\n");
    ConverterSetup workers = setup(broken);
    workers.environment.insert("TMPDIR", m_dir.path());
    workers.runLog = m_dir.filePath("run.log");
    {
        WorkerConverter alone(workers);
        Recorder r(alone);
        alone.start(book(1, "good"));
        ASSERT_TRUE(r.waitEnds(1));
        EXPECT_FALSE(r.endOf(1).started);
        EXPECT_EQ(r.endOf(1).reason.english(), "ImportError: libicu72.so: cannot open shared object file");
    }
    FallbackConverter converter(std::make_unique<WorkerConverter>(workers), setup(perBook));
    Recorder r(converter);
    const ConversionJob first = book(2, "good"), second = book(3, "good");
    converter.start(first);
    ASSERT_TRUE(r.waitEnds(1));
    EXPECT_TRUE(converter.fellBack());
    converter.start(second);
    ASSERT_TRUE(r.waitEnds(2));
    for (const ConversionJob& job : {first, second}) {
        EXPECT_EQ(r.endOf(job.id).status, 0);
        EXPECT_TRUE(r.endOf(job.id).started);
        QFile pdf(job.temporary);
        ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
        EXPECT_EQ(pdf.readAll(), "%PDF-1.4 per book");
    }
    QFile log(first.log);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray said = log.readAll();
    EXPECT_TRUE(said.contains("The conversion worker could not start")) << said.constData();
    EXPECT_TRUE(said.contains("ImportError: libicu72.so")) << said.constData();
    EXPECT_TRUE(said.contains("converting")) << said.constData();  // then the per-book converter's own output
    QFile runs(broken + ".runs");
    ASSERT_TRUE(runs.open(QIODevice::ReadOnly));
    EXPECT_EQ(runs.readAll().count('\n'), 2);  // once alone, once here: no worker tried for the second book
    const QByteArray runLog = Contents(workers.runLog);
    EXPECT_EQ(runLog.count("The conversion worker could not start"), 1) << runLog.constData();
    EXPECT_EQ(runLog.count("ImportError: libicu72.so"), 2) << runLog.constData();  // both workers' words
}

// A worker killed while it starts (short of memory, a user's kill) is
// followed by another, a few times, before the run falls back: one such kill
// leaves the books with the workers.
TEST_F(WorkerConverterTest, AWorkerKilledWhileItStartsIsTriedAgainBeforeFallingBack) {
    const QString perBook = WriteScript(m_dir, "per-book", "#!/bin/sh\nprintf '%%PDF-1.4 per book' > \"$2\"\n");
    const struct Case {
        int kills;
        bool fallsBack;
        int runs;
    } cases[] = {{1, false, 2}, {kWorkerStartRetries + 5, true, 1 + kWorkerStartRetries}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kills);
        // Killed by a real signal as it starts, the first c.kills times.
        const QString fragile = WriteScript(
            m_dir, QStringLiteral("fragile-%1").arg(c.kills),
            QStringLiteral("#!/bin/sh\nruns=$(cat \"$0.runs\" 2>/dev/null | wc -l)\necho $$ >> \"$0.runs\"\n"
                           "[ \"$runs\" -lt %1 ] && kill -9 $$\nexec python3 \"%2\"\n")
                .arg(c.kills)
                .arg(m_standIn)
                .toUtf8());
        ConverterSetup workers = setup(fragile);
        workers.runLog = m_dir.filePath(QStringLiteral("run-%1.log").arg(c.kills));
        auto worker = std::make_unique<WorkerConverter>(workers);
        worker->setRestartPause(100);
        FallbackConverter converter(std::move(worker), setup(perBook));
        Recorder r(converter);
        const ConversionJob first = book(1, "good"), second = book(2, "good");
        converter.start(first);
        ASSERT_TRUE(r.waitEnds(1));
        converter.start(second);
        ASSERT_TRUE(r.waitEnds(2));
        EXPECT_EQ(converter.fellBack(), c.fallsBack);
        for (const ConversionJob& job : {first, second}) {
            EXPECT_EQ(r.endOf(job.id).status, 0);
            EXPECT_EQ(Contents(job.temporary), c.fallsBack ? "%PDF-1.4 per book" : "%PDF-1.4 from the worker");
        }
        EXPECT_EQ(Contents(fragile + ".runs").count('\n'), c.runs);  // the second book went to a worker already there
        EXPECT_EQ(Contents(workers.runLog).count("killed while it started"), std::min(c.kills, kWorkerStartRetries));
    }
}

// A worker that never says ready (a calibre-debug that hangs) cannot start
// either: after the ready time-out, or when the watchdog gives up on its
// book, the book goes to the per-book converter.
TEST_F(WorkerConverterTest, AWorkerThatNeverSaysReadyFallsBackToo) {
    const QString silent = WriteScript(m_dir, "silent", "#!/bin/sh\necho 'loading calibre' >&2\nexec sleep 300\n");
    const QString perBook = WriteScript(m_dir, "per-book", "#!/bin/sh\nprintf '%%PDF-1.4 per book' > \"$2\"\n");
    for (const bool byWatchdog : {false, true}) {
        SCOPED_TRACE(byWatchdog ? "the watchdog" : "the ready time-out");
        ConverterSetup workers = setup(silent);
        workers.environment.insert("TMPDIR", m_dir.path());
        auto worker = std::make_unique<WorkerConverter>(workers);
        worker->setReadyTimeout(byWatchdog ? kWaitMs * 10 : 300);
        FallbackConverter converter(std::move(worker), setup(perBook));
        Recorder r(converter);
        const ConversionJob job = book(byWatchdog ? 2 : 1, "good");
        converter.start(job);
        if (byWatchdog) {
            QTest::qWait(300);
            converter.abandon(job.id);
        }
        ASSERT_TRUE(r.waitEnds(1));
        EXPECT_EQ(r.endOf(job.id).status, 0);
        EXPECT_FALSE(r.endOf(job.id).interrupted);
        EXPECT_TRUE(converter.fellBack());
        EXPECT_EQ(Contents(job.temporary), "%PDF-1.4 per book");
        EXPECT_TRUE(Contents(job.log).contains("loading calibre"));
    }
}

// A worker that gained descriptors book after book is replaced before it
// nears its limit; no book fails for it.
TEST_F(WorkerConverterTest, AWorkerNearItsDescriptorLimitIsReplacedBetweenBooks) {
    const QString limited = WriteScript(m_dir, "limited", "#!/bin/sh\nulimit -n 64\nexec python3 \"" +
                                                              m_standIn.toUtf8() + "\"\n");
    WorkerConverter converter(setup(limited));
    Recorder r(converter);
    std::vector<ConversionJob> books;
    for (quint64 id = 1; id <= 4; ++id) {
        books.push_back(book(id, "leak"));  // 40 more each: the second would pass 64
        converter.start(books.back());
        ASSERT_TRUE(r.waitEnds(int(id)));
        EXPECT_EQ(r.endOf(id).status, 0) << id;
    }
    for (size_t i = 1; i < books.size(); ++i) EXPECT_NE(pidOf(books[i]), pidOf(books[i - 1])) << i;
}

// The probe is heard from the event loop; a probe that hangs counts as no,
// and deleting its owner abandons it without an answer.
TEST_F(WorkerConverterTest, ProbeAsksTheLauncherWithoutWaitingInTheCall) {
    const QString probe =
        WriteScript(m_dir, "probe", "#!/bin/sh\n[ \"$1\" = --probe ] && [ -n \"$PROBE_OK\" ] && exit 0\nexit 127\n");
    QProcessEnvironment with = QProcessEnvironment::systemEnvironment(), without = with;
    with.insert("PROBE_OK", "1");
    without.remove("PROBE_OK");
    const std::tuple<QString, QProcessEnvironment, bool> cases[] = {
        {probe, with, true},
        {probe, without, false},
        {m_dir.filePath("missing"), with, false},
        {m_dir.path(), with, false},
    };
    for (const auto& [launcher, environment, available] : cases) {
        QObject owner;
        std::optional<bool> answer;
        WorkerConverter::Probe(launcher, environment, &owner, [&](bool yes) { answer = yes; });
        EXPECT_FALSE(answer.has_value());  // never inside the call
        ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 30000)) << launcher.toStdString();
        EXPECT_EQ(*answer, available) << launcher.toStdString();
    }
    const QString hang = WriteScript(m_dir, "hang", "#!/bin/sh\necho $$ > \"$0.pid\"\nexec sleep 60\n");
    auto owner = std::make_unique<QObject>();
    bool told = false;
    WorkerConverter::Probe(hang, with, owner.get(), [&](bool) { told = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(hang + ".pid"); }, 10000));
    QFile pidFile(hang + ".pid");
    ASSERT_TRUE(pidFile.open(QIODevice::ReadOnly));
    const qint64 pid = pidFile.readAll().trimmed().toLongLong();
    EndChildProcesses(*owner);
    owner.reset();
    QTest::qWait(50);
    EXPECT_FALSE(told);
    EXPECT_FALSE(ProcessAlive(pid));
}
