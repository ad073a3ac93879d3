/*
 * Tests RunAndWait, which starts a program, polls it at the RunOptions interval while Qt's event
 * loop keeps running, and returns its exit status. A death by signal returns -1, and a failed
 * start returns a negative code. While the program runs, RunAndWait sets captions and values on a
 * progress bar; SpyProgress records them. From the 50th poll on the caption adds a counter, and
 * the bar creeps by the step and cap that BarMovementFor gives. Window styles and redirection of
 * output to a log file are checked as well.
 */
#include "common/failure.h"
#include "convert/process_runner.h"
#include "tests/support/fakes.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {
// The first field is the poll interval in milliseconds; the second is the output log path, left
// empty here.
RunOptions Fast(int pollMs = 1) { return RunOptions{pollMs, {}, {}}; }

// A child that runs until the test says so: it ends once the bar has seen
// enough captions, however slow the machine (and after 30 s at the latest).
class HeldChild {
public:
    // A 1 ms timer watches the spy's caption count and creates the release file once the count
    // reaches the target. m_dir is declared before m_flag, so the path is built from an existing
    // folder.
    HeldChild(const SpyProgress& bar, size_t captions) : m_flag(m_dir.filePath("release")) {
        QObject::connect(&m_timer, &QTimer::timeout, [this, &bar, captions] {
            if (bar.captions.size() >= captions) WriteFile(m_flag, "");
        });
        m_timer.start(1);
    }
    QStringList args() const {
        // "sh" fills $0, so $1 is the flag path. The loop checks 3000 times at 0.01 s, which gives
        // 30 s at most.
        return {"-c", "i=0; while [ ! -e \"$1\" ] && [ $i -lt 3000 ]; do sleep 0.01; i=$((i+1)); done", "sh", m_flag};
    }

private:
    QTemporaryDir m_dir;
    QString m_flag;
    QTimer m_timer;
};
}  // namespace

TEST(RunAndWait, ExitStatusOfRealProcesses) {
    const std::pair<const char*, int32_t> cases[] = {
        {"exit 0", 0}, {"exit 3", 3}, {"exit 255", 255}, {"kill -9 $$", -1}};
    for (const auto& [script, status] : cases)
        EXPECT_EQ(RunAndWait("/bin/sh", {"-c", script}, 0, nullptr, {}, 0, 1, Fast()), status) << script;
}

TEST(RunAndWait, StartFailureCodes) {
    QTemporaryDir dir;
    WriteFile(dir.filePath("not-executable.sh"), "#!/bin/sh\nexit 0\n");
    QFile::setPermissions(dir.filePath("not-executable.sh"), QFile::ReadOwner | QFile::WriteOwner);
    SpyProgress bar;
    // A missing path and a name not found on PATH both count as missing. A file without the
    // execute bit, and a folder, both count as not executable.
    const std::pair<QString, int32_t> cases[] = {
        {dir.filePath("missing-program"), kStartFailureMissing},
        {QStringLiteral("surely-no-such-program-on-path"), kStartFailureMissing},
        {dir.filePath("not-executable.sh"), kStartFailureNotExecutable},
        {dir.path(), kStartFailureNotExecutable},
    };
    for (const auto& [program, code] : cases) {
        const int32_t r = RunAndWait(program, {}, 0, &bar, "base", 10, 1, Fast());
        EXPECT_EQ(r, code) << program.toStdString();
        EXPECT_TRUE(IsStartFailure(r));
        EXPECT_LT(r, 0);
    }
    EXPECT_TRUE(bar.captions.empty());  // the bar is left untouched
    EXPECT_TRUE(bar.values.empty());
}

TEST(RunAndWait, WaitingCounterAndCreepingBar) {
    // Captions from the 50th poll on (counter 0) and at the 200th (counter 150);
    // bar values at counter 0 and 150.
    struct Case {
        const char* base;
        int32_t start, jobs;
        const char* atFirst;
        const char* at150;
        const char* atEnd;
        double value0, value150;
    } cases[] = {
        // 3 jobs, start 33: 33 at the 50th poll, 36 at the 200th.
        {"Processing: Story.lit", 33, 3, "Processing: Story.lit, Please wait.. 0",
         "Processing: Story.lit, Please wait.. 150", "Processing: Story.lit", 33, 36},
        // An empty base: no comma, and "Progress Bar" at the end; 20 or more jobs never move the bar.
        {"", 0, 25, "Please wait.. 0", "Please wait.. 150", "Progress Bar", 0, 0},
        // One job from 100: values above 100 do not fail.
        {"b", 100, 1, "b, Please wait.. 0", "b, Please wait.. 150", "b", 100, 110},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.base);
        SpyProgress bar;
        // It waits for 152 captions, so entries 0 and 150 exist before release, and the final
        // caption comes after the child exits.
        HeldChild child(bar, 152);
        RunAndWait("/bin/sh", child.args(), 0, &bar, c.base, c.start, c.jobs, Fast(1));
        ASSERT_GE(bar.captions.size(), 152u);
        EXPECT_EQ(bar.captions[0], c.atFirst);
        EXPECT_EQ(bar.captions[150], c.at150);
        EXPECT_EQ(bar.captions.back(), c.atEnd);
        ASSERT_GE(bar.values.size(), 2u);
        EXPECT_EQ(bar.values[0], c.value0);
        EXPECT_EQ(bar.values[1], c.value150);
    }
}

TEST(RunAndWait, ShortProcessNeverShowsTheCounter) {
    SpyProgress bar;
    // With a 5 ms poll, a child that exits at once ends before the counter's 50th poll, so only
    // the base caption is set.
    EXPECT_EQ(RunAndWait("/bin/sh", {"-c", "exit 0"}, 0, &bar, "base", 50, 2, Fast(5)), 0);
    EXPECT_EQ(bar.captions, std::vector<QString>{"base"});
    EXPECT_TRUE(bar.values.empty());
}

TEST(RunAndWait, BarMovementTable) {
    struct Case {
        int32_t jobs, start, step, cap;
    } cases[] = {{1, 100, 10, 190}, {2, 50, 5, 95}, {3, 33, 3, 63}, {4, 25, 2, 48},
                 {10, 10, 1, 19},    {19, 5, 1, 9},   {20, 5, 0, 10}, {100, 1, 0, 2}};
    for (const auto& c : cases) {
        const BarMovement m = BarMovementFor(c.start, c.jobs);
        EXPECT_EQ(m.step, c.step) << c.jobs;
        EXPECT_EQ(m.cap, c.cap) << c.jobs;
    }
    EXPECT_THROW(BarMovementFor(0, 0), Failure);
}

TEST(RunAndWait, WindowStyles) {
    for (auto [in, out] : std::vector<std::pair<std::optional<int>, int>>{
             {std::nullopt, 6}, {9, 6}, {-1, 6}, {0, 0}, {6, 6}, {7, 6}})
        EXPECT_EQ(SettleWindowStyle(in), out);
    EXPECT_EQ(RunAndWait("/bin/sh", {"-c", "exit 4"}, 9, nullptr, {}, 0, 1, Fast()), 4);
    EXPECT_EQ(RunAndWait("/bin/sh", {"-c", "exit 4"}, -1, nullptr, {}, 0, 1, Fast()), 4);
}

TEST(RunAndWait, OutputGoesToTheFileAndArgumentsArriveIntact) {
    QTemporaryDir dir;
    const QString log = dir.filePath("out.log");
    // The arguments hold quotes, a leading dash and "$HOME". They must arrive literally, and
    // stderr must land in the same log after stdout.
    const QStringList args = {"-c", "printf '%s|' \"$@\"; echo err >&2", "sh", "a \"quoted\" name", "-dash", "$HOME"};
    EXPECT_EQ(RunAndWait("/bin/sh", args, 0, nullptr, {}, 0, 1, RunOptions{1, log, {}}), 0);
    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("a \"quoted\" name|-dash|$HOME|err\n"));
}

TEST(RunAndWait, TheEventLoopKeepsRunningDuringTheWait) {
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(10);
    RunAndWait("/bin/sleep", {"0.3"}, 0, nullptr, {}, 0, 1, Fast(20));
    // A 300 ms wait allows about 30 ticks; requiring 5 leaves room for slow machines.
    EXPECT_GE(ticks, 5);  // a 10 ms timer over a 300 ms wait
}

TEST(RunAndWait, ZeroJobsIsAFailureOnceTheBarMoves) {
    SpyProgress bar;
    // Zero jobs fails only once the bar starts to move, after two captions; the Failure thrown by
    // BarMovementFor reaches the caller.
    HeldChild child(bar, 2);
    EXPECT_THROW(RunAndWait("/bin/sh", child.args(), 0, &bar, "b", 0, 0, Fast(1)), Failure);
}
