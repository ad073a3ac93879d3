/*
 * These tests check the sample list. ScrambleText and UnscrambleText must undo each other and keep
 * every character within 1–255. BuildSampleList records the Samples folder's files into the
 * snapshot setting. LoadSamplesCommand adds recorded paths not already among the rows and then
 * asks whether to open the folder. Each Samples fixture test starts from cleared settings and
 * three sample files under a temporary program folder. FormHarness tests run the same steps
 * through the main window.
 */
#include "common/location_tags.h"
#include "intake/samples.h"
#include "tests/support/form_harness.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

TEST(Scrambling, RoundTripsEveryByteAndAnyPath) {
    // Every byte 1-255 at every key position.
    QString all;
    for (int b = 1; b <= 255; ++b) all.append(QChar(char16_t(b)));
    for (int shift = 0; shift < 8; ++shift) {
        const QString text = QString(shift, 'x') + all;
        const QString scrambled = ScrambleText(text, kScrambleKey);
        for (const QChar c : scrambled) EXPECT_TRUE(c.unicode() >= 1 && c.unicode() <= 255);
        EXPECT_EQ(UnscrambleText(scrambled, kScrambleKey), text);
    }
    // Characters beyond one byte, including a surrogate pair, must survive, and so must '|'. The
    // snapshot is split on '|' when read back.
    const QString unicode = QString::fromUtf8("/home/zoë/Программы/Quorvane 📚/Samples/Étoiles de Žižkov.lit|/x");
    EXPECT_EQ(UnscrambleText(ScrambleText(unicode, kScrambleKey), kScrambleKey), unicode);
    EXPECT_EQ(ScrambleText("", kScrambleKey), "");
    EXPECT_EQ(UnscrambleText("", kScrambleKey), "");
}

TEST(Scrambling, KnownForm) {
    // "abc" + È: a(97)+t(116)=213, b(98)+a(97)=195, c(99)+r(114)=213;
    // È is C3 88 in UTF-8: C3(195)+n(110)=305-255=50 "2", 88(136)+w(119)=255.
    EXPECT_EQ(ScrambleText(QString::fromUtf8("abcÈ"), kScrambleKey),
              QString::fromUtf16(u"\u00d5\u00c3\u00d5" u"2" u"\u00ff"));
}

namespace {

class Samples : public ::testing::Test {
protected:
    void SetUp() override {
        ClearSettings();
        QDir().mkpath(samples());
        // One name has a space and one has non-ASCII letters, so recorded paths are compared as
        // exact text.
        for (const char* n : {"One.lit", "Two Words.lit", "Ünïcode.lit"}) WriteFile(samples() + "/" + QString::fromUtf8(n));
    }
    QString samples() const { return SamplesFolder(program.path()); }
    SampleContext context() {
        return SampleContext{rows, settings, dialogs, shell, reporter, program.path(), QStringLiteral("Quorvane")};
    }
    QTemporaryDir program;
    QtSettingsStore settings;
    VectorRows rows;
    FakeDialogs dialogs;
    FakeShell shell;
    RecordingReporter reporter;
};

QStringList Sorted(QStringList l) {
    l.sort();
    return l;
}

}  // namespace

TEST_F(Samples, FirstStartRecordsTheSamples) {
    BuildSampleList(program.path(), settings);
    const QString stored = StoredSetting(keys::Snapshot);  // through the settings file
    // The value is read back from the settings file, unscrambled and split on '|'. Recording order
    // is not fixed, so both lists are sorted before comparing.
    const QStringList recorded = UnscrambleText(stored, kScrambleKey).split('|');
    EXPECT_EQ(Sorted(recorded), Sorted({samples() + "/One.lit", samples() + "/Two Words.lit",
                                        samples() + QString::fromUtf8("/Ünïcode.lit")}));
}

TEST_F(Samples, EmptyFolderLeavesSnapshotEmptyAndStartUpTriesAgain) {
    FormHarness h;
    QDir().mkpath(h.programDir.filePath("Samples"));
    h.make();
    EXPECT_EQ(StoredSetting(keys::Snapshot), "");
    EXPECT_EQ(h.settings.writes.value(keys::Snapshot), 2);  // lines 108 and 128
    WriteFile(h.programDir.filePath("Samples/Late.lit"));
    h.make();  // the next start records it
    EXPECT_EQ(UnscrambleText(StoredSetting(keys::Snapshot), kScrambleKey), h.programDir.filePath("Samples/Late.lit"));
    WriteFile(h.programDir.filePath("Samples/Later.lit"));
    h.make();  // a recorded list is final
    EXPECT_EQ(UnscrambleText(StoredSetting(keys::Snapshot), kScrambleKey), h.programDir.filePath("Samples/Late.lit"));
}

TEST_F(Samples, LoadAddsOnceAndAsksEveryTime) {
    BuildSampleList(program.path(), settings);
    SampleContext c = context();
    // The first load answers No, so nothing is opened. The second answers Yes, so exactly one open
    // is recorded, and it is the Samples folder as a local-file URL.
    dialogs.yesNoAnswers = {MsgAnswer::No, MsgAnswer::Yes};
    LoadSamplesCommand(c);
    EXPECT_EQ(rows.rows.size(), 3);
    EXPECT_TRUE(shell.opened.empty());
    LoadSamplesCommand(c);
    EXPECT_EQ(rows.rows.size(), 3);  // nothing new the second time
    ASSERT_EQ(dialogs.messages.size(), 2u);
    for (const auto& m : dialogs.messages) {
        EXPECT_EQ(m.text, kOpenSamplesQuestion);
        EXPECT_EQ(m.caption, "Quorvane");
        EXPECT_EQ(m.buttons, MsgButtons::YesNo);
        EXPECT_EQ(m.icon, MsgIcon::None);
    }
    ASSERT_EQ(shell.opened.size(), 1u);
    EXPECT_EQ(shell.opened[0], QUrl::fromLocalFile(samples()));
}

TEST_F(Samples, RenamedSkippedAndCaseDifferentAddedAgain) {
    BuildSampleList(program.path(), settings);
    ASSERT_TRUE(QFile::rename(samples() + "/One.lit", samples() + "/Renamed.lit"));
    // The row differs from a recorded path only in letter case. It is expected to count as a
    // different path, so "Two Words.lit" is still added. The renamed One.lit no longer exists and
    // is left out without any report.
    rows.appendRow((samples() + "/TWO WORDS.LIT"));  // different letter case: not the same text
    SampleContext c = context();
    dialogs.yesNoAnswers = {MsgAnswer::No};
    LoadSamplesCommand(c);
    EXPECT_EQ(Sorted(rows.rows), Sorted({samples() + "/TWO WORDS.LIT", samples() + "/Two Words.lit",
                                         samples() + QString::fromUtf8("/Ünïcode.lit")}));
    EXPECT_TRUE(reporter.reports.empty());
}

// With no BuildSampleList call there is no snapshot, so nothing is added, yet the question is
// still asked once.
TEST_F(Samples, NoSnapshotAddsNothingButStillAsks) {
    SampleContext c = context();
    dialogs.yesNoAnswers = {MsgAnswer::No};
    LoadSamplesCommand(c);
    EXPECT_TRUE(rows.rows.isEmpty());
    EXPECT_EQ(dialogs.messages.size(), 1u);
}

TEST_F(Samples, ButtonOnTheWindowWithTheShippedBooks) {
    FormHarness h;
    const QDir shipped(QStringLiteral(QV_SOURCE_DIR "/resources/samples"));
    QDir().mkpath(h.programDir.filePath("Samples"));
    // Every shipped .lit book is copied in before the window is made, so the first start records
    // them and clicking PushButton7 loads them.
    for (const QString& n : shipped.entryList({"*.lit"}, QDir::Files))
        ASSERT_TRUE(QFile::copy(shipped.filePath(n), h.programDir.filePath("Samples/" + n)));
    Form1& f = h.make();
    h.dialogs.yesNoAnswers = {MsgAnswer::No};
    f.PushButton7->click();
    EXPECT_EQ(f.ListView1->rowCount(), 3);
    // The count of 3 assumes the shipped folder holds three .lit books. Rows are read with indices
    // 1 to 3, and each row's text must name an existing file.
    for (int i = 1; i <= 3; ++i) EXPECT_TRUE(QFile::exists(f.ListView1->rowText(i)));
}
