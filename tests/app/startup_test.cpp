/*
 * Tests what Form1 shows and stores when it loads, and its fixed layout. The harness supplies fake
 * dialogs, shell, random source and settings store, and each h.make() loads a form from whatever
 * is stored at that moment. The checks cover the default output folder, options restored from
 * stored strings, and read errors reported through the dialogs as a tag, a line number and a
 * description. They also check per-key write counts, the short title, the skin file, the hover
 * pointer, the chance home-page visit, closing the window and pixel geometry.
 */
#include "app/form1.h"
#include "common/location_tags.h"
#include "tests/support/form_harness.h"

#include <QDir>
#include <QStandardPaths>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {
// The desktop folder when there is one, else the home folder.
QString DesktopFolder() {
    // This mirrors the rule under test so that other tests can expect it on any machine.
    const QString desktop = QDir::homePath() + "/Desktop/";
    return QFileInfo(desktop).isDir() ? desktop : QDir::homePath() + "/";
}
}  // namespace

// The test creates or removes ~/Desktop to check both branches, then removes it at the end. The
// default keeps its trailing '/', and load writes it to the store.
TEST(Startup, OutputFolderDefaultsToTheDesktopOrElseHome) {
    const QString desktop = QDir::homePath() + "/Desktop";
    for (const bool haveDesktop : {true, false}) {
        SCOPED_TRACE(haveDesktop);
        if (haveDesktop) QDir().mkpath(desktop);
        else QDir(desktop).removeRecursively();
        FormHarness h;
        Form1& f = h.make();
        const QString expected = haveDesktop ? desktop + "/" : QDir::homePath() + "/";
        EXPECT_EQ(f.Text1->text(), expected);
        EXPECT_EQ(StoredSetting(keys::Text1), expected);
    }
    QDir(desktop).removeRecursively();
}

// With an empty store, Option1 is selected and Frame3 is enabled. The default folder is stored,
// but the options are not written because nothing changed them.
TEST(Startup, FirstStartWithEmptyStore) {
    FormHarness h;
    Form1& f = h.make();
    EXPECT_EQ(f.Text1->text(), DesktopFolder());
    EXPECT_EQ(StoredSetting(keys::Text1), DesktopFolder());
    EXPECT_TRUE(f.Option1->isChecked());
    EXPECT_FALSE(f.Option2->isChecked());
    EXPECT_TRUE(f.Frame3->isEnabled());
    // The options did not change, so nothing wrote them.
    EXPECT_TRUE(StoredSetting(keys::Option1).isNull());
    EXPECT_TRUE(StoredSetting(keys::Option2).isNull());
    EXPECT_TRUE(h.dialogs.messages.empty());
    EXPECT_EQ(f.windowTitle(), "Quorvane");
    EXPECT_FALSE(f.windowIcon().isNull());
    EXPECT_EQ(f.shortTitle(), "Quorvane");
    EXPECT_EQ(f.ListView1->columnCount(), 1);
    EXPECT_EQ(f.ListView1->headerItem()->text(0), "LIT File(s)");
    // The column width and caption are fixed numbers this test pins.
    EXPECT_EQ(f.ListView1->columnWidth(0), 487);
    EXPECT_EQ(f.ProgressBar1->caption(), "Progress Bar");
}

// One row of the option-restore table: the stored strings and the state expected after load.
struct OptionCase {
    const char* option1;  // nullptr: absent
    const char* option2;
    bool selected1, selected2, frameEnabled;
    // This is the line number the FormLoad report must carry.
    int reportLine;  // 0: no report
};

TEST(Startup, OptionsRestoredFromTheStore) {
    const OptionCase cases[] = {
        {nullptr, nullptr, true, false, true, 0},
        {"False", "True", false, true, false, 0},
        {"False", "False", false, false, false, 0},
        {"True", "False", true, false, true, 0},
        {"0", "1", false, true, false, 0},
        {"garbage", nullptr, true, false, true, 138},  // design state kept
        {"False", "maybe", false, false, false, 140},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.option1 ? c.option1 : "-") + "/" + (c.option2 ? c.option2 : "-"));
        FormHarness h;
        if (c.option1) StoreSetting(keys::Option1, c.option1);
        if (c.option2) StoreSetting(keys::Option2, c.option2);
        Form1& f = h.make();
        EXPECT_EQ(f.Option1->isChecked(), c.selected1);
        EXPECT_EQ(f.Option2->isChecked(), c.selected2);
        EXPECT_EQ(f.Frame3->isEnabled(), c.frameEnabled);
        const auto reports = ReportsIn(h.dialogs);
        if (c.reportLine) {
            ASSERT_EQ(reports.size(), 1u);
            EXPECT_EQ(reports[0].line, c.reportLine);
            EXPECT_EQ(reports[0].tag, tags::FormLoad);
            EXPECT_EQ(reports[0].description, "Type mismatch");
        } else {
            EXPECT_TRUE(reports.empty());
        }
    }
}

// A settings file the program wrote before its settings were declared in one table.
TEST(Startup, AFileWrittenBeforeShowsTheSameChoice) {
    FormHarness h;
    // This file is used in place of the harness store. The expected folder includes non-ASCII
    // characters, so reading it must keep UTF-8 intact.
    UseSettingsFile(QStringLiteral(QV_SOURCE_DIR "/tests/data/saved_settings.conf"));
    Form1& f = h.make();
    EXPECT_FALSE(f.Option1->isChecked());
    EXPECT_TRUE(f.Option2->isChecked());
    EXPECT_FALSE(f.Frame3->isEnabled());
    EXPECT_EQ(f.Text1->text(), QString::fromUtf8("/home/reader/Bücher als PDF/"));
    EXPECT_TRUE(ReportsIn(h.dialogs).empty());
    // Loading this file must not write the Snapshot key.
    EXPECT_EQ(h.settings.writes.value(keys::Snapshot), 0);  // the samples were recorded before
}

// Restoring option two at load stores Option1 exactly once, and both keys end up holding their
// restored values.
TEST(Startup, SelectingOptionTwoAtStartWritesBothKeys) {
    FormHarness h;
    StoreSetting(keys::Option1, "False");
    StoreSetting(keys::Option2, "True");
    h.make();
    EXPECT_EQ(h.settings.writes.value(keys::Option1), 1);
    EXPECT_EQ(StoredSetting(keys::Option1), "False");
    EXPECT_EQ(StoredSetting(keys::Option2), "True");
}

// A stored empty text is used as is, not replaced by the Desktop default, and load does not write
// Text1 back.
TEST(Startup, StoredTextWinsEvenWhenEmpty) {
    FormHarness h;
    StoreSetting(keys::Text1, "");
    Form1& f = h.make();
    EXPECT_EQ(f.Text1->text(), "");
    EXPECT_EQ(h.settings.writes.value(keys::Text1), 0);
}

// Whole words are dropped from the end: ten words become eight, and "Quorvane LIT Converter"
// becomes "Quorvane LIT". A title made of one long word is kept whole.
TEST(Startup, ShortTitles) {
    const std::pair<const char*, const char*> cases[] = {
        {"Quorvane", "Quorvane"},
        {"Quorvane LIT Converter", "Quorvane LIT"},
        {"One two three four five six seven eight nine ten", "One two three four five six seven eight"},
        {"Averyveryveryveryveryveryveryveryverylongwordwithoutspaces", "Averyveryveryveryveryveryveryveryverylongwordwithoutspaces"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(ShortTitleFor(in), out) << in;
}

// Without a skin file, the style sheet stays empty, the window background is white and no message
// appears.
TEST(Startup, SkinAbsentMeansWhiteAndNoError) {
    FormHarness h;
    Form1& f = h.make();
    EXPECT_TRUE(f.styleSheet().isEmpty());
    EXPECT_EQ(f.palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_TRUE(h.dialogs.messages.empty());
}

TEST(Startup, SkinFileIsAStyleSheet) {
    FormHarness h;
    // The skin is read from x/o.cjs in the program folder and applied verbatim as the form's style
    // sheet.
    WriteFile(h.programDir.filePath("x/o.cjs"), "QPushButton { color: #123456; }");
    Form1& f = h.make();
    EXPECT_EQ(f.styleSheet(), "QPushButton { color: #123456; }");
    EXPECT_NE(f.palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_TRUE(h.dialogs.messages.empty());
}

// The pointer has three states. Busy wins over both hovering a button and the background.
TEST(Startup, HoverPointer) {
    {
        FormHarness h;
        Form1& f = h.make();
        EXPECT_FALSE(f.hasHoverImage());
        f.hoverOverButton();  // still switches to the custom state, with the default image
        EXPECT_EQ(f.pointer(), Form1::Pointer::Hover);
        f.pointerOverBackground();
        EXPECT_EQ(f.pointer(), Form1::Pointer::Default);
        f.setBusy(true);
        f.hoverOverButton();
        EXPECT_EQ(f.pointer(), Form1::Pointer::Busy);
        f.pointerOverBackground();
        EXPECT_EQ(f.pointer(), Form1::Pointer::Busy);
    }
    {
        FormHarness h;
        QImage img(32, 32, QImage::Format_ARGB32);
        img.fill(Qt::red);
        // A readable HAND-M.CUR in the program folder becomes a bitmap cursor shown while
        // hovering.
        ASSERT_TRUE(img.save(h.programDir.filePath("HAND-M.CUR"), "ICO"));
        Form1& f = h.make();
        EXPECT_TRUE(f.hasHoverImage());
        f.hoverOverButton();
        EXPECT_EQ(f.cursor().shape(), Qt::BitmapCursor);
    }
    {
        FormHarness h;  // a pointer file that is no picture: reported at line 104
        WriteFile(h.programDir.filePath("HAND-M.CUR"), "not a picture");
        h.make();
        const auto reports = ReportsIn(h.dialogs);
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].line, 104);
    }
}

// The cases bracket the visiting range: 0.06 and 0.0699 visit the page, while 0.05999 and 0.07 do
// not. The random source is seeded once with 12:34:56.789 as milliseconds since midnight, which is
// 45296789.
TEST(Startup, HomePageVisitedOnlyWhenRIsSeven) {
    struct Case {
        double u;
        bool visits;
    } cases[] = {{0.06, true}, {0.0699, true}, {0.05999, false}, {0.07, false}, {0.0, false}, {0.999, false}};
    for (const auto& c : cases) {
        FormHarness h;
        h.random.next = c.u;
        h.make();
        EXPECT_EQ(h.shell.opened.size(), c.visits ? 1u : 0u) << c.u;
        if (c.visits) {
            EXPECT_EQ(h.shell.opened[0], QUrl("https://home.example.test/"));
        }
        ASSERT_EQ(h.random.seeds.size(), 1u);
        EXPECT_EQ(h.random.seeds[0], quint64(QTime(12, 34, 56, 789).msecsSinceStartOfDay()));
    }
    FormHarness h;
    h.random.next = 0.065;
    h.shell.succeed = false;
    Form1& f = h.make();
    const auto reports = ReportsIn(h.dialogs);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].line, 106);
    EXPECT_EQ(f.Text1->text(), DesktopFolder());  // start-up went on
}

// Closing the window calls the harness's end-program callback exactly once.
TEST(Startup, ClosingTheWindowEndsTheProgram) {
    FormHarness h;
    Form1& f = h.make();
    f.show();
    f.close();
    EXPECT_EQ(h.endProgramCalls, 1);
}

TEST(Startup, LayoutInPixels) {
    FormHarness h;
    Form1& f = h.make();
    EXPECT_EQ(f.size(), QSize(536, 506));
    // Equal minimum and maximum sizes make the window impossible to resize.
    EXPECT_EQ(f.minimumSize(), f.maximumSize());
    struct Case {
        QWidget* w;
        QRect r;
        const char* text;
    } cases[] = {
        {f.ListView1, {8, 8, 520, 169}, nullptr},
        {f.PushButton1, {8, 183, 256, 27}, "Add LIT File(s)"},
        {f.PushButton4, {272, 183, 256, 27}, "Add All LIT File(s) In Folder"},
        {f.PushButton6, {8, 217, 256, 27}, "Clear List"},
        {f.PushButton7, {272, 217, 256, 27}, "Load Sample/Example Files"},
        {f.Frame2, {8, 248, 520, 121}, nullptr},
        {f.Option1, {16, 20, 241, 17}, "Save results to this folder:"},
        {f.Frame3, {32, 34, 456, 54}, nullptr},
        {f.Text1, {16, 20, 378, 23}, nullptr},
        {f.PushButton9, {400, 20, 40, 23}, "..."},
        {f.Option2, {16, 94, 241, 17}, "Save results in folder of original file"},
        {f.Frame4, {8, 377, 520, 52}, nullptr},
        {f.Combo1, {12, 20, 170, 23}, nullptr},
        {f.Label2, {188, 20, 184, 23}, nullptr},
        {f.PushButton10, {378, 20, 134, 23}, "Customize..."},
        {f.PushButton2, {8, 436, 520, 27}, "Start Converting"},
        {f.ProgressBar1, {8, 471, 520, 27}, nullptr},
    };
    // Geometry is relative to each widget's parent, so Option1 and Text1 are placed inside their
    // frames.
    for (const auto& c : cases) {
        EXPECT_EQ(c.w->geometry(), c.r) << c.w->objectName().toStdString();
        if (c.text) {
            const auto* b = qobject_cast<QAbstractButton*>(c.w);
            ASSERT_TRUE(b);
            // An '&' marks a keyboard mnemonic and is stripped before the caption is compared.
            EXPECT_EQ(QString(b->text()).remove('&'), c.text);  // a mnemonic is no part of the text
        }
    }
    EXPECT_EQ(f.Frame2->title(), "Save Option");
    EXPECT_EQ(f.Frame4->title(), "Loo&k of the PDFs");
    EXPECT_TRUE(f.ListView1->toolTip().startsWith("Drag and drop files here."));
    // A double-click opens a row's kept log before it removes a row.
    EXPECT_TRUE(f.ListView1->toolTip().contains("Double-click an item to show its log, or to remove it when it has none."));
    EXPECT_TRUE(f.font().bold());
    EXPECT_DOUBLE_EQ(f.PushButton1->font().pointSizeF(), 11.25);
}
