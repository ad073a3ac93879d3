/*
 * Tests the output-folder controls: the "..." picker button (PushButton9), the two save options
 * and typing in Text1, each checked against the settings store. FormHarness supplies fake dialogs
 * that hand out queued folder answers and record every picker request. A second h.make() builds a
 * fresh form from the same store and the same harness, which is how these tests stand for a
 * restart. StoreSetting before make sets up stored state, and StoredSetting reads back what the
 * form wrote.
 */
#include "app/form1.h"
#include "common/failure.h"
#include "common/location_tags.h"
#include "tests/support/form_harness.h"

#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

// An empty picker answer counts as a cancel: Text1 and both stored keys stay as they were. The
// picker still opens at the stored LastFolderDot.
TEST(OutputLocation, PickerCancelChangesNothing) {
    FormHarness h;
    Form1& f = h.make();
    StoreSetting(keys::LastFolderDot, "/previous");
    const QString before = f.Text1->text();
    h.dialogs.folderAnswers = {""};
    f.PushButton9_Click();
    ASSERT_EQ(h.dialogs.folderRequests.size(), 1u);
    EXPECT_EQ(h.dialogs.folderRequests[0].prompt, "Please select folder:");
    EXPECT_EQ(h.dialogs.folderRequests[0].initialFolder, "/previous");
    EXPECT_EQ(f.Text1->text(), before);
    EXPECT_EQ(StoredSetting(keys::LastFolderDot), "/previous");
    EXPECT_EQ(StoredSetting(keys::Text1), before);
}

// Text1 gets a trailing '/' added to the picked folder, and "/" stays as it is. LastFolderDot
// keeps the pick without that separator, and that value is where the next picker opens.
TEST(OutputLocation, PickedFoldersAndTheNextPickerPreselection) {
    struct Case {
        const char* picked;
        const char* text;
    } cases[] = {
        {"/", "/"},  // the root keeps its one separator
        {"/home/u/Books", "/home/u/Books/"},
        {"/home/u/My Books", "/home/u/My Books/"},
    };
    for (const auto& c : cases) {
        FormHarness h;
        Form1& f = h.make();
        // The second, empty answer serves the restarted form's click, so that click cancels and
        // the restored text must survive it.
        h.dialogs.folderAnswers = {c.picked, ""};
        f.PushButton9_Click();
        EXPECT_EQ(f.Text1->text(), c.text);
        EXPECT_EQ(StoredSetting(keys::Text1), c.text);
        EXPECT_EQ(StoredSetting(keys::LastFolderDot), c.picked);
        // Even after a restart, the picker opens at the last pick.
        Form1& again = h.make();
        // The request list lives in the harness, not the form, so it holds both forms' requests;
        // index 1 is the restarted form's.
        again.PushButton9_Click();
        ASSERT_EQ(h.dialogs.folderRequests.size(), 2u);
        EXPECT_EQ(h.dialogs.folderRequests[1].initialFolder, c.picked);
        EXPECT_EQ(again.Text1->text(), c.text);
    }
}

TEST(OutputLocation, PickerFailureIsReportedAndEndsTheCommand) {
    struct ThrowingDialogs : FakeDialogs {
        QString browseForFolder(const QString&, const QString&) override { throw Failure("picker broke"); }
    };
    // This test builds the form by hand rather than through the harness, so the store is cleared
    // here first.
    ClearSettings();
    ThrowingDialogs d;
    FakeShell shell;
    CountingSettings settings;
    FakeRandom random;
    FakeClock clock;
    Form1 f(FormServices{d, shell, settings, random, clock, "/nonexistent", "x@y", QUrl(), [] {}});
    f.Form_Load();
    const QString before = f.Text1->text();
    f.PushButton9_Click();
    const auto reports = ReportsIn(d);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].tag, tags::BrowseOutput);
    EXPECT_EQ(reports[0].line, 100);
    EXPECT_EQ(f.Text1->text(), before);
}

// Choosing Option2 stores Option1 "False" and Option2 "True" and disables Frame3 and PushButton9.
// Choosing Option1 reverses this, and Text1 is never touched.
TEST(OutputLocation, OptionClicksStoreBothKeysAndToggleTheFolderRow) {
    FormHarness h;
    Form1& f = h.make();
    // The form is shown so the simulated mouse clicks reach real on-screen buttons.
    f.show();
    f.Text1->setText("/keep/me/");
    QTest::mouseClick(f.Option2, Qt::LeftButton);
    EXPECT_TRUE(f.Option2->isChecked());
    EXPECT_EQ(StoredSetting(keys::Option1), "False");
    EXPECT_EQ(StoredSetting(keys::Option2), "True");
    EXPECT_FALSE(f.Frame3->isEnabled());
    EXPECT_FALSE(f.PushButton9->isEnabled());
    EXPECT_EQ(f.Text1->text(), "/keep/me/");
    QTest::mouseClick(f.Option1, Qt::LeftButton);
    EXPECT_EQ(StoredSetting(keys::Option1), "True");
    EXPECT_EQ(StoredSetting(keys::Option2), "False");
    EXPECT_TRUE(f.Frame3->isEnabled());
    EXPECT_EQ(f.Text1->text(), "/keep/me/");
    // Restart: the choice comes back.
    QTest::mouseClick(f.Option2, Qt::LeftButton);
    Form1& again = h.make();
    EXPECT_TRUE(again.Option2->isChecked());
    EXPECT_FALSE(again.Frame3->isEnabled());
    EXPECT_EQ(again.Text1->text(), "/keep/me/");
}

// Each keystroke stores the whole current text, so typing "/data" makes 5 writes of Text1, ending
// with "/data".
TEST(OutputLocation, OneWritePerKeystrokeWithTheFullText) {
    FormHarness h;
    Form1& f = h.make();
    f.show();
    f.Text1->clear();
    // Counting starts after the clear on the line above, so only the five keystrokes are counted.
    h.settings.writes.clear();
    f.Text1->setFocus();
    QTest::keyClicks(f.Text1, "/data");
    EXPECT_EQ(h.settings.writes.value(keys::Text1), 5);
    EXPECT_EQ(StoredSetting(keys::Text1), "/data");
    f.Text1->clear();
    EXPECT_EQ(StoredSetting(keys::Text1), "");
    // The next start shows the empty text: the default applies only to a missing key.
    EXPECT_EQ(h.make().Text1->text(), "");
}
