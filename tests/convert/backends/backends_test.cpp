// What both backends must do, one table for both: one converter process per
// book, and warm workers (alone, and as the run gets them: falling back to
// one process per book). Each is driven by a stand-in that reads what to do
// from the book's first line ("do:good", "do:fail:...", "do:crash-with-helper",
// "do:stubborn": the words of tests/support/stand_ins.md). What only workers
// do (reuse, the memory bound, the protocol) is in worker_backend_test.cpp.
#include "convert/backends/backend_choice.h"
#include "convert/backends/fallback_converter.h"
#include "convert/backends/liveness.h"
#include "convert/backends/process_backend.h"
#include "convert/backends/worker_backend.h"
#include "convert/run/run_rules.h"
#include "tests/support/fakes.h"
#include "tests/support/system_faults.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>
#include <cerrno>
#include <csignal>
#include <map>
#include <sys/prctl.h>
#include <sys/wait.h>

using namespace qv;
using namespace qv::test;

namespace {

constexpr int kWaitMs = 60000;  // generous: the machine is shared

// The per-book stand-in: notes its pid (and a helper's) beside its output.
constexpr char kStandInConverter[] = R"SH(#!/bin/sh
what=$(head -n 1 "$1" | sed 's/^do://')
note() { printf '{"pid": %d, "helper": %d}' $$ "${1:-0}" > "$2.note"; }
case "$what" in
  good) note 0 "$2"; printf '%%PDF-1.4 one process' > "$2" ;;
  fail:*) note 0 "$2"; echo "${what#fail:}" >&2; sleep 0.3; exit 1 ;;
  crash-with-helper) sleep 300 & note $! "$2"; echo 'Fatal Python error: Segmentation fault' >&2; echo "on $1"
    kill -9 $$ ;;
  spin) note 0 "$2"; while :; do :; done ;;
  stubborn) trap '' TERM; sleep 300 & note $! "$2"; wait; sleep 300 ;;
esac
)SH";

struct ProcessRig {
    static QString StandIn(const QTemporaryDir& dir) {
        const QString path = dir.filePath("convert");
        WriteFile(path, kStandInConverter);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }
    static std::unique_ptr<Converter> Make(ConverterSetup setup) { return std::make_unique<ProcessConverter>(setup); }
    static QString NoteOf(const ConversionJob& job) { return job.temporary + ".note"; }
};

struct WorkerRig {
    static QString StandIn(const QTemporaryDir&) { return QStringLiteral(QV_SOURCE_DIR "/tests/support/stand_in_worker.py"); }
    static std::unique_ptr<Converter> Make(ConverterSetup setup) { return std::make_unique<WorkerConverter>(setup); }
    static QString NoteOf(const ConversionJob& job) { return job.log; }
};

struct FallbackRig : WorkerRig {
    static std::unique_ptr<Converter> Make(ConverterSetup setup) {
        return std::make_unique<FallbackConverter>(std::make_unique<WorkerConverter>(setup), setup);
    }
};

template <typename Rig>
class BackendTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Helpers orphaned by a killed converter come to this test, which reaps
        // them: a zombie would still answer for its process group.
        ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    }
    Converter& converter(const QString& program = {}) {
        m_converter = Rig::Make({program.isEmpty() ? Rig::StandIn(m_dir) : program, m_dir.path(), {"--paper-size", "a4"},
                                 ConverterEnvironment(m_dir.path())});
        QObject::connect(m_converter.get(), &Converter::ended, [this](quint64 id, ConversionEnd e) { ends[id] = e; });
        return *m_converter;
    }
    ConversionJob book(quint64 id, const QByteArray& what) const {
        const QString name = QStringLiteral("book-%1").arg(id);
        WriteFile(m_dir.filePath(name + ".lit"), "do:" + what + "\n");
        return {id, m_dir.filePath(name + ".lit"), m_dir.filePath("." + name + ".pdf.quorvane-AbC123.pdf"),
                m_dir.filePath(name + ".log")};
    }
    bool waitEnd(quint64 id) const { return QTest::qWaitFor([&] { return ends.count(id) > 0; }, kWaitMs); }
    QJsonObject note(const ConversionJob& job) const {
        QFile f(Rig::NoteOf(job));
        return f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll()).object() : QJsonObject();
    }
    bool waitNote(const ConversionJob& job) const {
        return QTest::qWaitFor([&] { return note(job).contains("helper"); }, kWaitMs);
    }
    // The reason the run would give, from the end this backend reported.
    QString reasonFor(const ConversionJob& job) {
        const ConversionEnd& e = ends[job.id];
        return FailureReason({e.started, e.status, QFileInfo(job.temporary).size() > 0, true, e.reason}).english();
    }

    QTemporaryDir m_dir;
    std::unique_ptr<Converter> m_converter;
    std::map<quint64, ConversionEnd> ends;
};

using Rigs = ::testing::Types<ProcessRig, WorkerRig, FallbackRig>;
TYPED_TEST_SUITE(BackendTest, Rigs);

}  // namespace

TYPED_TEST(BackendTest, EveryEndGivesTheRunItsReason) {
    const std::pair<QByteArray, const char*> cases[] = {
        {"good", ""},
        {"fail:Not a LIT file", "Not a LIT file"},
        {"crash-with-helper", "the converter stopped unexpectedly"},
    };
    quint64 id = 0;
    for (const auto& [what, reason] : cases) {
        SCOPED_TRACE(what.toStdString());
        Converter& c = this->converter();
        const ConversionJob job = this->book(++id, what);
        c.start(job);
        ASSERT_TRUE(this->waitEnd(id));
        EXPECT_TRUE(this->ends[id].started);
        EXPECT_FALSE(this->ends[id].interrupted);  // a failure of its own is the book's
        EXPECT_EQ(this->reasonFor(job), QString(reason));
        // A converter killed mid-book: its last line is no reason, but its words stay in the log.
        if (what.startsWith("crash")) {
            EXPECT_TRUE(Contents(job.log).contains("Fatal Python error")) << Contents(job.log).constData();
        }
        // A helper the converter left behind ends with its book.
        const qint64 helper = this->note(job).value("helper").toInteger();
        if (helper > 0) {
            EXPECT_TRUE(WaitGroupGone(this->note(job).value("pid").toInteger(), helper));
        }
    }
}

TYPED_TEST(BackendTest, AProgramThatCannotStart) {
    WriteFile(this->m_dir.filePath("plain"), "#!/bin/sh\nexit 0\n");
    const std::pair<QString, int32_t> cases[] = {
        {this->m_dir.filePath("missing"), kStartFailureMissing},
        {this->m_dir.filePath("plain"), kStartFailureNotExecutable},
    };
    quint64 id = 0;
    for (const auto& [program, code] : cases) {
        SCOPED_TRACE(program.toStdString());
        Converter& c = this->converter(program);
        c.start(this->book(++id, "good"));
        ASSERT_TRUE(this->waitEnd(id));
        EXPECT_FALSE(this->ends[id].started);
        EXPECT_EQ(this->ends[id].status, code);
        EXPECT_EQ(this->reasonFor(this->book(id, "good")), "the converter could not be started");
    }
}

// calibre says nothing while it renders one long HTML file: a converter
// whose processes use the processor is alive, in either backend; one stopped
// (SIGSTOP) is not, and is again once it goes on.
TYPED_TEST(BackendTest, AConverterIsAliveWhileItUsesTheProcessor) {
    Converter& c = this->converter();
    c.setStallLimit(1);  // looked at every quarter second
    int alive = 0;
    QObject::connect(&c, &Converter::alive, [&](quint64 id) { alive += id == 1; });
    const ConversionJob job = this->book(1, "spin");
    c.start(job);
    ASSERT_TRUE(QTest::qWaitFor([&] { return this->note(job).contains("pid"); }, kWaitMs));
    const pid_t group = pid_t(this->note(job).value("pid").toInteger());
    EXPECT_TRUE(QTest::qWaitFor([&] { return alive >= 3; }, kWaitMs));
    ASSERT_EQ(::kill(-group, SIGSTOP), 0);
    QTest::qWait(400);  // a look under way when it stopped
    const int stopped = alive;
    QTest::qWait(1500);
    EXPECT_EQ(alive, stopped);
    ::kill(-group, SIGCONT);
    EXPECT_TRUE(QTest::qWaitFor([&] { return alive > stopped; }, kWaitMs));
    c.abandon(1);
    ASSERT_TRUE(this->waitEnd(1));
    EXPECT_TRUE(this->ends[1].interrupted);
}

TEST(LivenessInterval, SeveralLooksWithinTheStallLimit) {
    const std::pair<int, int> cases[] = {{0, 10000}, {300, 10000}, {40, 10000}, {20, 5000}, {2, 500}, {1, 250}, {-1, 10000}};
    for (const auto& [limit, ms] : cases) EXPECT_EQ(LivenessIntervalMs(limit), ms) << limit;
}

// TERM ignored: the group is killed after the grace period, helper and all,
// and the book ends as stopped, not as a surprise.
TYPED_TEST(BackendTest, StopEndsAConverterThatIgnoresItAndItsHelper) {
    Converter& c = this->converter();
    const ConversionJob job = this->book(1, "stubborn");
    c.start(job);
    ASSERT_TRUE(this->waitNote(job));
    c.stop();
    ASSERT_TRUE(this->waitEnd(1));
    EXPECT_EQ(this->ends[1].status, -1);
    EXPECT_TRUE(this->ends[1].interrupted);
    const QJsonObject n = this->note(job);
    EXPECT_TRUE(WaitGroupGone(n.value("pid").toInteger(), n.value("helper").toInteger()));
}

// A Stop that comes before the converter's start has been heard (its group may
// not exist yet) still ends it.
TYPED_TEST(BackendTest, StopRightAfterStartReachesTheConverter) {
    Converter& c = this->converter();
    c.start(this->book(1, "stubborn"));
    c.stop();  // no event loop in between
    ASSERT_TRUE(QTest::qWaitFor([&] { return this->ends.count(1) > 0; }, 15000));  // not the stand-in's 300 s
}

// One book's converter ended (the stall watchdog's request), helper and all;
// a book beside it goes on.
TYPED_TEST(BackendTest, AbandonEndsOneBookOnly) {
    Converter& c = this->converter();
    const ConversionJob stuck = this->book(1, "stubborn");
    c.start(stuck);
    ASSERT_TRUE(this->waitNote(stuck));
    c.abandon(1);
    c.start(this->book(2, "good"));
    ASSERT_TRUE(this->waitEnd(1));
    ASSERT_TRUE(this->waitEnd(2));
    EXPECT_EQ(this->ends[1].status, -1);
    EXPECT_TRUE(this->ends[1].interrupted);
    EXPECT_EQ(this->ends[2].status, 0);
    EXPECT_FALSE(this->ends[2].interrupted);
    const QJsonObject n = this->note(stuck);
    EXPECT_TRUE(WaitGroupGone(n.value("pid").toInteger(), n.value("helper").toInteger()));
}

// A book that failed on its own just before Stop (its end not yet heard)
// keeps its failure and its reason.
TYPED_TEST(BackendTest, AFailureJustBeforeStopStaysTheBooks) {
    Converter& c = this->converter();
    const ConversionJob job = this->book(1, "fail:Broken book");
    c.start(job);
    ASSERT_TRUE(QTest::qWaitFor([&] { return this->note(job).contains("pid"); }, kWaitMs));
    ASSERT_EQ(this->ends.count(1), 0u);
    QThread::msleep(1500);  // it has ended; no event loop has heard it yet
    c.stop();
    ASSERT_TRUE(this->waitEnd(1));
    EXPECT_FALSE(this->ends[1].interrupted);
    EXPECT_EQ(this->reasonFor(job), "Broken book");
}
