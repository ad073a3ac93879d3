/*
 * Sets up a converter script that is not the real converter, and a fixture that runs the real
 * batch run with it. SetUp writes the script from kFakeConverter into the tools folder and points
 * QUORVANE_CONVERTER at it. It also points the QV_* variables at log files in that folder, where
 * the script appends its arguments, start and end lines, pids and TMPDIRs. A test sets the
 * fixture's fields, then calls run() or convert(). run() builds a BatchRun wired to the fixture's
 * fakes. Afterwards lines(), mostAtOnce(), started(), stillAlive() and argsSeen() read those logs
 * back.
 */
#pragma once
// A stand-in converter behind the real payload launcher (QUORVANE_CONVERTER),
// and a fixture that drives the real batch run with it: real processes, real
// files in temporary folders.
#include "app/batch_run.h"
#include "tests/support/fakes.h"
#include "tests/support/system_faults.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace qv::test {

// Acts on the words of the book's name as every stand-in does
// (tests/support/stand_ins.md); records its arguments, starts and ends.
inline constexpr char kFakeConverter[] = R"SH(#!/bin/sh
# One write for all its arguments: converters running together never interleave them.
printf '%s\n' "$@" >> "$QV_ARGS_LOG"
echo "start $(basename "$1")" >> "$QV_EVENTS"
trap 'echo "end $(basename "$1")" >> "$QV_EVENTS"' EXIT
case "$1" in
  *hang*) echo $$ >> "$QV_PIDS"; sleep 30 & echo $! >> "$QV_PIDS"; wait; exit 1 ;;
  *stubborn*) trap '' TERM; echo $$ >> "$QV_PIDS"; sleep 30 & echo $! >> "$QV_PIDS"; wait; exit 1 ;;
  *slow*) sleep "${QV_SLOW:-0.3}" ;;
  *fail*) echo "Converting $1"; echo "ValueError: $(basename "$1") is not a LIT book" >&2; exit 1 ;;
  *silent*) exit 0 ;;
  *empty*) : > "$2"; exit 0 ;;
  *partial*) printf '%%PDF-1.4 half' > "$2"; echo "Error: ran out of ink" >&2; exit 1 ;;
  *crash*) printf '%%PDF-1.4 half' > "$2"; kill -9 $$ ;;
  *big*) head -c 300000 /dev/zero > "$2" || exit 1 ;;
  *progress*) printf 'noise\r30%% Reading\n6'; sleep 0.3; printf '0%% Rendering\n'; sleep "${QV_SLOW:-0.3}" ;;
  *helper*) (trap '' HUP; sleep 30 & echo $! >> "$QV_PIDS") ;;
  *burst*) i=0; while [ $i -lt 100 ]; do echo "$i% Rendering"; sleep 0.005; i=$((i + 1)); done ;;
  *scratch*) echo "$TMPDIR" >> "$QV_TMPDIRS"; mkdir "$TMPDIR/calibre_x_tmp_y" ;;
esac
[ -f "$1" ] || { echo "No such file: $1" >&2; exit 2; }
printf '%%PDF-1.4 fake of %s\n' "$(basename "$1")" > "$2"
)SH";

// Only files whose names start with a dot are listed; directories are left out because QDir::Dirs
// is not in the filter.
inline QStringList HiddenEntries(const QString& folder) {
    return QDir(folder).entryList({".*"}, QDir::Files | QDir::Hidden | QDir::System);
}

// The settings a run reads: how many at once; the rest absent.
struct RunSettings : SettingsStore {
    // Holds a reference, not a copy, so a test that changes the fixture's simultaneous after
    // construction is seen by every later read; the int must outlive this object.
    explicit RunSettings(const int& simultaneous) : simultaneous(simultaneous) {}
    QString read(const QString& key, const QString& absent) override {
        // With simultaneous 3, reading the Simultaneous key gives "3"; any other key returns the
        // caller's own default.
        return key == keys::Simultaneous.key ? QString::number(simultaneous) : absent;
    }
    // ADD_FAILURE records the failure but lets the run go on; the value is dropped.
    void write(const QString&, const QString&) override { ADD_FAILURE() << "a run writes no setting"; }
    const int& simultaneous;
};

class ConverterFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // Saved before they are overwritten so TearDown can put them back.
        savedTemp = qgetenv("TEMP");
        savedConverter = qgetenv("QUORVANE_CONVERTER");
        // tempEntries() lists this folder, so whatever lands under TEMP during a test can be
        // checked there.
        qputenv("TEMP", temp.path().toLocal8Bit());
        WriteFile(tools.filePath("fake-convert"), kFakeConverter);
        // The script is started directly through its #! line, so it needs the owner's execute bit
        // or the start fails.
        QFile::setPermissions(tools.filePath("fake-convert"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("QUORVANE_CONVERTER", tools.filePath("fake-convert").toLocal8Bit());
        // Every log lives in tools, so lines() and argsSeen() can find each one by its bare file
        // name.
        qputenv("QV_ARGS_LOG", tools.filePath("args.log").toLocal8Bit());
        qputenv("QV_EVENTS", tools.filePath("events.log").toLocal8Bit());
        qputenv("QV_PIDS", tools.filePath("pids.log").toLocal8Bit());
        qputenv("QV_TMPDIRS", tools.filePath("tmpdirs.log").toLocal8Bit());
        QDir().mkpath(out());
        // The trailing slash is kept; outputChoice hands this exact text back as the chosen folder
        // while option1 is set.
        folderText = out() + "/";
    }
    void TearDown() override {
        qputenv("TEMP", savedTemp);
        // An unset converter variable comes back as a null array, so it is unset again rather than
        // set to empty; the QV_* variables stay set.
        if (savedConverter.isNull()) qunsetenv("QUORVANE_CONVERTER");
        else qputenv("QUORVANE_CONVERTER", savedConverter);
    }
    QString out() const { return books.filePath("out"); }
    // The text is 21 bytes long, so the default size adds no padding; size 30 adds 9 dots. A size
    // under 21 still writes all 21 bytes, because leftJustified does not truncate by default.
    QString book(const QString& name, int size = 21) {
        const QString p = books.filePath(name);
        WriteFile(p, QByteArray("not really a LIT book").leftJustified(size, '.'));
        return p;
    }
    QStringList lines(const QString& log) const {
        QFile f(tools.filePath(log));
        // A log that was never written, because no converter ran, reads as an empty list.
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    }
    // The most converters that ran at once, from their start and end lines.
    int mostAtOnce() const {
        int now = 0, most = 0;
        // A start line adds one and any other line takes one away. The lines start a, start b, end
        // a, start c give counts 1, 2, 1, 2, so the result is 2.
        for (const QString& e : lines("events.log")) most = std::max(most, now += e.startsWith("start") ? 1 : -1);
        return most;
    }
    QStringList started() const {
        QStringList names;
        for (const QString& e : lines("events.log"))
            if (e.startsWith("start ")) names << e.mid(6);
        return names;
    }
    // Converter processes and their helpers still alive.
    int stillAlive() const {
        int alive = 0;
        // Only the hang, stubborn and helper cases write pids, so for other books this counts
        // nothing.
        for (const QString& pid : lines("pids.log")) alive += ProcessAlive(pid.toLongLong());
        return alive;
    }
    BatchRun& run() {
        // Each call replaces and destroys the previous BatchRun. The bar and the plain values are
        // taken now; the lambdas capture this, so option1, option2, windowActive and options are
        // read each time the run asks.
        batch = std::make_unique<BatchRun>(BatchContext{.rows = rows,
                                                        .bar = barOverride ? *barOverride : bar,
                                                        .dialogs = dialogs,
                                                        .reporter = reporter,
                                                        .settings = settings,
                                                        .outputChoice = [this]() -> OutputChoice {
                                                            if (option1) return OutputPlace{false, folderText};
                                                            // Checked after option1, so when both are true the
                                                            // folder in folderText wins; when neither is set, no
                                                            // place is chosen.
                                                            if (option2) return OutputPlace{true, {}};
                                                            return std::nullopt;
                                                        },
                                                        .setBusy = [this](bool b) { busyCalls.push_back(b); },
                                                        .shortTitle = [] { return QStringLiteral("Quorvane"); },
                                                        .programFolder = programDir.path(),
                                                        .tickMs = pollMs,
                                                        .redrawMs = redrawMs,
                                                        .setButtonCaption = [this](const QString& c) { buttonCaptions << c; },
                                                        .converterOptions = [this] { return options; },
                                                        .shell = &shell,
                                                        .desktop = desktop,
                                                        .windowActive = [this] { return windowActive; },
                                                        .noticeAfterMs = noticeAfterMs,
                                                        .historyFolder = historyFolder});
        // The reference is owned by batch and stays valid only until the next run() or the end of
        // the test.
        return *batch;
    }
    // Presses "Start Converting" and lets the event loop run until the run is over.
    void finish(BatchRun& r) { ASSERT_TRUE(QTest::qWaitFor([&] { return !r.IsConverting(); }, 60000)); }
    void convert() {
        BatchRun& r = run();
        // Builds a fresh run first, so settings changed before convert() take effect.
        r.PushButton2_Click();
        finish(r);
    }
    QStringList argsSeen() const {
        QFile f(tools.filePath("args.log"));
        if (!f.open(QIODevice::ReadOnly)) return {};
        // One entry per argument per call, in the order the converters wrote them.
        return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    }
    QStringList tempEntries() const {
        // Names only, one level deep; hidden entries count, '.' and '..' do not.
        return QDir(temp.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    // Empty when no message box was shown.
    QString lastMessage() const { return dialogs.messages.empty() ? QString() : dialogs.messages.back().text; }

    // Each folder is removed with the fixture; TEMP points into temp until TearDown.
    QTemporaryDir temp, tools, books, programDir;
    QByteArray savedTemp, savedConverter;
    VectorRows rows;
    int redrawMs = 0;  // every change drawn at once, unless a test asks for the window's pace
    SpyProgress bar;
    ProgressDisplay* barOverride = nullptr;  // a test's own display instead of bar
    FakeDialogs dialogs;
    RecordingReporter reporter;
    // By default the output goes to the out folder.
    bool option1 = true, option2 = false;
    QString folderText;
    std::vector<bool> busyCalls;
    QStringList buttonCaptions;
    int simultaneous = 1;  // one at a time unless a test says otherwise
    // Declared after simultaneous, so the referenced int is already initialized when this member
    // is built.
    RunSettings settings{simultaneous};
    // Passed as the run's tick, in milliseconds.
    int pollMs = 1;
    QStringList options;
    FakeShell shell;
    Desktop* desktop = nullptr;  // none unless a test gives one
    bool windowActive = true;
    qint64 noticeAfterMs = kNoticeAfterMs;
    QTemporaryDir historyDir;  // each test its own history
    // Relies on historyDir being declared just above, so its path exists when this member is
    // initialized.
    QString historyFolder = historyDir.path();
    // Keeps the last built run alive until the next run() or the end of the test.
    std::unique_ptr<BatchRun> batch;
};


}  // namespace qv::test
