/*
 * Runs actions through a Guard and checks that it catches both the program's Failure and standard
 * exceptions. Each caught exception is handed to the ErrorReporter with the guard's tag and the
 * action's line, and the next action still runs. Recorder keeps the reports in order so that each
 * test can compare tag, line and English description.
 */
#include "common/failure.h"
#include "common/guard.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

using namespace qv;

namespace {
// Keeps each report in arrival order, so the tests can check them by index.
struct Recorder : ErrorReporter {
    struct Entry {
        QString tag;
        int line;
        QString description;
    };
    std::vector<Entry> reports;
    void ShowErrorReport(const QString& tag, int line, const Reason& r) override { reports.push_back({tag, line, r.english()}); }
};
void fail(const char* what) { throw Failure(QString::fromUtf8(what)); }
}  // namespace

TEST(Guard, AFailingActionIsReportedAndTheNextActionRuns) {
    Recorder r;
    Guard g(r, "in X.Y ");
    std::vector<int> ran;
    g.run(100, [&] { ran.push_back(1); });
    g.run(102, [&] {
        fail("boom");
        ran.push_back(99);  // the rest of the failing action is abandoned
    });
    g.run(102, [&] { ran.push_back(2); });  // same line, next action
    g.run(104, [&] { throw std::runtime_error("std failure"); });
    g.run(106, [&] { ran.push_back(3); });
    // Only the actions that finished count here: 99 is absent because the throw in the second
    // action cut it short.
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
    ASSERT_EQ(r.reports.size(), 2u);
    EXPECT_EQ(r.reports[0].tag, "in X.Y ");
    EXPECT_EQ(r.reports[0].line, 102);
    EXPECT_EQ(r.reports[0].description, "boom");
    EXPECT_EQ(r.reports[1].line, 104);
    EXPECT_EQ(r.reports[1].description, "std failure");
}

TEST(Guard, FailingTestsEnterGuardedActionsButDoNotJump) {
    Recorder r;
    Guard g(r, "t ");
    // When the test throws, the failure is reported and when returns true, so the guarded action
    // is entered. jumpIf reports the failure too but returns false, so no jump is taken.
    EXPECT_TRUE(g.when(110, [] () -> bool { fail("t1"); return false; }));
    EXPECT_FALSE(g.jumpIf(112, [] () -> bool { fail("t2"); return true; }));
    EXPECT_FALSE(g.when(114, [] { return false; }));
    EXPECT_TRUE(g.jumpIf(116, [] { return true; }));
    ASSERT_EQ(r.reports.size(), 2u);
    EXPECT_EQ(r.reports[0].line, 110);
    EXPECT_EQ(r.reports[1].line, 112);
}

TEST(Guard, LoopGoesOnWithOneReportPerFailingPass) {
    Recorder r;
    Guard g(r, "loop ");
    int after = 0;
    for (int i = 0; i < 5; ++i) {
        g.run(120, [&] { if (i % 2 == 0) fail("even"); });
        g.run(122, [&] { ++after; });
    }
    EXPECT_EQ(after, 5);
    EXPECT_EQ(r.reports.size(), 3u);
    // Passes i = 0, 2 and 4 fail, giving three reports and a failure count of three, while the
    // second action ran on all five passes.
    EXPECT_EQ(g.failures(), 3);
}
