// Real signals to a real program process while a stand-in converter runs:
// nothing of the run may outlive the program.
#include "common/quit_signals.h"
#include "convert/run/run_folder.h"
#include "tests/support/fakes.h"
#include "tests/support/system_faults.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <csignal>

using namespace qv;
using namespace qv::test;

namespace {

// Leaves a partial output and waits; exec keeps its pid, so the pid file names the converter itself.
const char kWaitingConverter[] = R"SH(#!/bin/sh
echo $$ >> "$QV_PIDS"
(sleep 60 & echo $! >> "$QV_HELPERS")
printf '%%PDF-1.4 half' > "$2"
exec sleep 60
)SH";


class QuitSignalsTest : public ::testing::Test {
protected:
    void SetUp() override {
        WriteFile(tools.filePath("convert"), kWaitingConverter);
        QFile::setPermissions(tools.filePath("convert"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        for (const char* name : {"one.lit", "two.lit"}) WriteFile(books.filePath(name), "not really a LIT book");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TEMP", temp.path());
        env.insert("QUORVANE_CONVERTER", tools.filePath("convert"));
        env.insert("QV_PIDS", tools.filePath("pids"));
        env.insert("QV_HELPERS", tools.filePath("helpers"));
        program.setProcessEnvironment(env);
        // Signals ignored on entry stay ignored (nohup); a script's background job would pass SIGINT on so.
        program.setChildProcessModifier([] {
            for (const int s : {SIGINT, SIGTERM, SIGHUP}) ::signal(s, SIG_DFL);
        });
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(QStringLiteral(QV_SIGNAL_DRIVER), {books.filePath("one.lit"), books.filePath("two.lit")});
        ASSERT_TRUE(program.waitForStarted());
        // Both books have their converter once both pids are written.
        // ...and their helpers once both helpers' pids are.
        ASSERT_TRUE(QTest::qWaitFor([&] { return converters().size() == 2 && converters("helpers").size() == 2; }, 60000))
            << program.readAll().constData();
    }
    void TearDown() override {
        for (const char* list : {"pids", "helpers"})
            for (const qint64 pid : converters(list)) ::kill(pid_t(pid), SIGKILL);
        if (program.state() != QProcess::NotRunning) program.kill();
        program.waitForFinished();
    }
    std::vector<qint64> converters(const char* list = "pids") const {
        QFile f(tools.filePath(list));
        std::vector<qint64> pids;
        if (f.open(QIODevice::ReadOnly))
            for (const QByteArray& line : f.readAll().split('\n'))
                if (!line.isEmpty()) pids.push_back(line.toLongLong());
        return pids;
    }
    bool convertersGone(const char* list = "pids") const {
        return QTest::qWaitFor([&] {
            for (const qint64 pid : converters(list))
                if (ProcessAlive(pid)) return false;
            return true;
        }, 10000);
    }
    QStringList hiddenOutputs() const { return QDir(books.path()).entryList({".*.pdf"}, QDir::Files | QDir::Hidden); }
    QStringList runFolders() const { return QDir(temp.path()).entryList({"quorvane-run-*"}, QDir::Dirs | QDir::Hidden); }

    QTemporaryDir temp, tools, books;
    QProcess program;
};

}  // namespace

TEST_F(QuitSignalsTest, TermIntAndHupStopTheRunThenEndTheProgram) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        if (signal != SIGTERM) {  // a fresh program for each signal
            TearDown();
            QFile::remove(tools.filePath("pids"));
            QFile::remove(tools.filePath("helpers"));
            SetUp();
        }
        ASSERT_EQ(::kill(pid_t(program.processId()), signal), 0);
        ASSERT_TRUE(program.waitForFinished(30000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);  // it ended itself, the signal did not kill it
        EXPECT_EQ(program.exitCode(), 0);
        EXPECT_TRUE(program.readAll().contains("ended"));
        EXPECT_TRUE(convertersGone());
        EXPECT_TRUE(convertersGone("helpers"));
        EXPECT_TRUE(hiddenOutputs().isEmpty()) << hiddenOutputs().join(',').toStdString();
        EXPECT_TRUE(runFolders().isEmpty()) << runFolders().join(',').toStdString();
        EXPECT_FALSE(QFile::exists(books.filePath("one.pdf")));
    }
}

// Killed outright, the program cannot clean up: its converters die with it,
// and the next run removes what it left.
TEST_F(QuitSignalsTest, KillTakesTheConvertersAlongAndTheNextRunCleansUp) {
    ASSERT_EQ(::kill(pid_t(program.processId()), SIGKILL), 0);
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_TRUE(convertersGone());
    EXPECT_EQ(hiddenOutputs().size(), 2);
    ASSERT_EQ(runFolders().size(), 1);
    EXPECT_EQ(converters("helpers").size(), 2u);
    for (const qint64 helper : converters("helpers")) EXPECT_TRUE(ProcessAlive(helper)) << "out of the kernel's reach";
    EXPECT_EQ(RunFolder::RemoveStale(temp.path()), 1);  // what the next run does first
    EXPECT_TRUE(convertersGone("helpers"));
    EXPECT_TRUE(runFolders().isEmpty());
    EXPECT_TRUE(hiddenOutputs().isEmpty()) << hiddenOutputs().join(',').toStdString();
}

// Handing the signals back: as they were when none came; ignored once one
// came, so that a second Ctrl+C on the way out cannot kill the program
// between the end of its run and its exit.
TEST(QuitSignals, OnceOneIsHeardTheRestAreIgnoredUpToTheExit) {
    struct sigaction before {};
    ASSERT_EQ(::sigaction(SIGINT, nullptr, &before), 0);
    const auto handlerAfter = [](bool signalled) {
        int heard = 0;
        {
            qv::QuitSignals quit([&heard](int s) { heard = s; });
            if (signalled) {
                ::raise(SIGTERM);
                EXPECT_TRUE(QTest::qWaitFor([&] { return heard != 0; }, 5000));
                EXPECT_EQ(heard, SIGTERM);
            }
        }
        struct sigaction now {};
        ::sigaction(SIGINT, nullptr, &now);
        return now.sa_handler;
    };
    EXPECT_EQ(handlerAfter(false), before.sa_handler);
    EXPECT_EQ(handlerAfter(true), SIG_IGN);
    ::sigaction(SIGINT, &before, nullptr);
    ::sigaction(SIGTERM, &before, nullptr);
    ::sigaction(SIGHUP, &before, nullptr);
}
