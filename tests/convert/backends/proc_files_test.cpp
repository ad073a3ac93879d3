/*
 * Tests the /proc readers. Pure parsers of stat, status or meminfo, and limits text are checked
 * against literal tables. Tree walking, resident memory, processor ticks and descriptor use are
 * then checked on real /bin/sh children. Each real test reads its children's pids and kills them
 * at the end, so that a later reading of a gone tree must come back empty or zero.
 */
#include "convert/backends/proc_files.h"
#include "tests/support/fakes.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <unistd.h>

using namespace qv;

TEST(ProcessTree, ParsesTheParentFromStat) {
    // The parent is the fourth field counted from the closing parenthesis, so a name holding
    // spaces or a ')' still parses; a missing, short or non-numeric field must give nullopt.
    const std::pair<QByteArray, std::optional<qint64>> cases[] = {
        {"1234 (python3) S 1200 1234 1234 0 -1 4194560 2000 0 0 0", 1200},
        {"77 (a b) c) R 76 77 77 0", 76},            // a name with spaces and a parenthesis
        {"5 ((sd-pam)) S 4 5 5 0", 4},
        {"1 (init) S 0 1 1 0", 0},
        {"12 (x) Z 11\n", 11},
        {"12 (x) S", std::nullopt},                   // cut short
        {"12 (x) S parent 12", std::nullopt},
        {"12 x S 11 12", std::nullopt},                // no parentheses
        {"", std::nullopt},
    };
    for (const auto& [stat, parent] : cases) EXPECT_EQ(ParseStatParent(stat), parent) << stat.toStdString();
}

TEST(ProcessTree, ParsesProcessorTimeFromStat) {
    // utime stime cutime cstime are the 14th to 17th fields.
    const QByteArray full = "9 (a b) c) R 1 9 9 0 -1 4194560 10 0 0 0 700 50 3 2 20 0 1 0 100 2000 30";
    // Worked: in full the fields after the name run R, 1, 9, 9, 0, -1, 4194560, 10, 0, 0, 0, so
    // the 14th to 17th are 700, 50, 3 and 2, and 700+50+3+2 = 755.
    const std::pair<QByteArray, std::optional<qint64>> cases[] = {
        {full, 755},
        {"9 (x) S 1 9 9 0 -1 0 0 0 0 0 0 0 0 0", 0},
        {"9 (x) S 1 9 9 0 -1 0 0 0 0 0 5 5 5", std::nullopt},  // cut short
        {"9 (x) S 1 9 9 0 -1 0 0 0 0 0 5 five 5 5", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [stat, ticks] : cases) EXPECT_EQ(ParseStatCpuTicks(stat), ticks) << stat.toStdString();
}

// One reader for every "Key: N kB" line: a process's status and the system's meminfo.
TEST(ProcessTree, ParsesKbFieldsByTable) {
    // Values are kB scaled by 1024. A missing key, a non-numeric value or empty text reads as 0.
    const std::tuple<QByteArray, const char*, qint64> cases[] = {
        {"Name:\tpython3\nVmPeak:\t  9000 kB\nVmRSS:\t   10240 kB\nRssAnon:\t 5000 kB\n", "VmRSS", 10240 * 1024},
        {"VmRSS: 1 kB", "VmRSS", 1024},
        {"Name:\tkthreadd\nState:\tS (sleeping)\n", "VmRSS", 0},  // kernel threads have none
        {"VmRSS:\tmany kB\n", "VmRSS", 0},
        {"", "VmRSS", 0},
        {"MemTotal:       24000000 kB\nMemAvailable:   20000000 kB\n", "MemAvailable", 20000000LL * 1024},
        {"MemAvailableX:  5 kB\nMemAvailable: 7 kB\n", "MemAvailable", 7 * 1024},  // the whole key only
    };
    for (const auto& [text, key, bytes] : cases) EXPECT_EQ(ParseKbField(text, key), bytes) << text.toStdString();
}

TEST(ProcessTree, WalksDescendantsByTable) {
    // Pairs of (pid, parent): 30 and 31 name each other and 40 names itself, so the walk must
    // visit each pid at most once.
    const QList<std::pair<qint64, qint64>> table{
        {1, 0}, {10, 1}, {11, 10}, {12, 10}, {13, 12}, {20, 1}, {21, 20}, {30, 31}, {31, 30}, {40, 40},
    };
    const std::pair<qint64, QList<qint64>> cases[] = {
        {10, {10, 11, 12, 13}},
        {12, {12, 13}},
        {13, {13}},
        {20, {20, 21}},
        {30, {30, 31}},  // a cycle does not loop
        {40, {40}},      // nor a process that names itself
        {99, {}},        // gone
    };
    for (const auto& [root, members] : cases) {
        QList<qint64> found = TreeMembers(root, table);
        std::sort(found.begin(), found.end());  // siblings come in no particular order
        EXPECT_EQ(found, members) << root;
    }
}

TEST(ProcessTree, SeesARealChildAndItsMemory) {
    QTemporaryDir dir;
    const QString childPid = dir.filePath("child");
    QProcess parent;
    // The shell writes the background sleep's pid to the file named by $1, then waits, so it stays
    // the sleep's parent throughout.
    parent.start("/bin/sh", {"-c", "sleep 60 & echo $! > \"$1\"; wait", "sh", childPid});
    ASSERT_TRUE(parent.waitForStarted());
    // The file exists before echo fills it; waiting for a nonzero size avoids reading an empty
    // pid.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile(childPid).size() > 0; }, 30000));
    QFile f(childPid);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const qint64 child = f.readAll().trimmed().toLongLong();

    const qint64 shell = parent.processId();
    // The root comes first, then its descendants.
    EXPECT_EQ(ProcessTree(shell), (QList<qint64>{shell, child}));
    // The shell's tree total includes the sleep's memory, so it must exceed the sleep's own.
    EXPECT_GT(ProcessTreeRssBytes(shell), ProcessTreeRssBytes(child));
    EXPECT_GT(ProcessTreeRssBytes(child), 0);
    const QList<qint64> ours = ProcessTree(::getpid());  // this test, the shell, its sleep
    EXPECT_EQ(ours.first(), ::getpid());
    EXPECT_TRUE(ours.contains(shell) && ours.contains(child));

    ::kill(pid_t(child), SIGKILL);
    // Killing the sleep ends the shell's wait, so the shell exits and QProcess reaps it; a gone
    // root then gives an empty tree and zero memory.
    ASSERT_TRUE(parent.waitForFinished(30000));
    EXPECT_TRUE(ProcessTree(shell).isEmpty());
    EXPECT_EQ(ProcessTreeRssBytes(shell), 0);
}

// A child that works uses processor time; one that sleeps does not.
TEST(ProcessTree, CountsTheProcessorTimeOfARealTree) {
    QProcess busy, idle;
    // The loop runs in a background child, so the busy ticks belong to a descendant and only a
    // whole-tree sum sees them.
    busy.start("/bin/sh", {"-c", "while :; do :; done & wait"});
    idle.start("/bin/sh", {"-c", "sleep 60 & wait"});
    ASSERT_TRUE(busy.waitForStarted() && idle.waitForStarted());
    // Lets both trees start before the baseline is taken.
    QTest::qWait(300);
    const qint64 busyBefore = ProcessTreeCpuTicks(busy.processId()), idleBefore = ProcessTreeCpuTicks(idle.processId());
    QTest::qWait(700);
    EXPECT_GT(ProcessTreeCpuTicks(busy.processId()), busyBefore);
    EXPECT_EQ(ProcessTreeCpuTicks(idle.processId()), idleBefore);
    for (QProcess* p : {&busy, &idle}) {
        // Every member is killed, because killing the shell alone would leave its background child
        // running.
        for (const qint64 pid : ProcessTree(p->processId())) ::kill(pid_t(pid), SIGKILL);
        p->waitForFinished(30000);
    }
    EXPECT_EQ(ProcessTreeCpuTicks(busy.processId()), 0);
}

TEST(ProcFiles, DescriptorLimitAndUse) {
    const QByteArray limits =
        "Limit                     Soft Limit           Hard Limit           Units     \n"
        "Max processes             63429                63429                processes \n"
        "Max open files            1024                 524288               files     \n";
    // The soft limit column is the one read; "unlimited" gives nullopt.
    EXPECT_EQ(ParseOpenFilesLimit(limits), 1024);
    EXPECT_EQ(ParseOpenFilesLimit("Max open files            unlimited            unlimited            files\n"),
              std::nullopt);
    EXPECT_EQ(ParseOpenFilesLimit(""), std::nullopt);
    const struct {
        qint64 open;
        std::optional<qint64> limit;
        bool near;
    } cases[] = {{512, 1024, false}, {513, 1024, true}, {40, 64, true}, {5000, std::nullopt, false}};
    for (const auto& c : cases) EXPECT_EQ(NearDescriptorLimit(c.open, c.limit), c.near) << c.open;
    // This very process, as /proc and getrlimit see it.
    rlimit rl{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &rl), 0);
    const auto [open, limit] = DescriptorUse(::getpid());
    // Standard input, output and error alone make three open descriptors.
    EXPECT_GT(open, 2);
    EXPECT_EQ(limit, qint64(rl.rlim_cur));
}
