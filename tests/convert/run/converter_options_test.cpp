// The page size and cover options every book is converted with.
#include "convert/run/converter_options.h"
#include "tests/support/form_harness.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

constexpr PaperMm kA4{210, 297}, kLetter{216, 279};

// Records its arguments in a file of its own per book (books may convert side
// by side) and writes a PDF-looking output.
const char kRecordingConverter[] = R"SH(#!/bin/sh
printf '%s\n' "$@" > "$QV_ARGS_DIR/$(basename "$1").args"
printf '%%PDF-1.4 fake\n' > "$2"
)SH";

const char* Shown(const char* value) { return value ? value : "(unset)"; }

QStringList Lines(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {QStringLiteral("<missing %1>").arg(path)};
    return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
}

}  // namespace

TEST(PaperName, FromTheLocalesDimensions) {
    const struct Case {
        PaperMm paper;
        const char* name;  // "" when calibre has no such size
    } cases[] = {
        {{210, 297}, "a4"},     {{216, 279}, "letter"},  {{216, 356}, "legal"}, {{841, 1189}, "a0"},
        {{594, 841}, "a1"},     {{420, 594}, "a2"},      {{297, 420}, "a3"},    {{148, 210}, "a5"},
        {{105, 148}, "a6"},     {{1000, 1414}, "b0"},    {{707, 1000}, "b1"},   {{500, 707}, "b2"},
        {{353, 500}, "b3"},     {{250, 353}, "b4"},      {{176, 250}, "b5"},    {{125, 176}, "b6"},
        {{279, 216}, "letter"},  // landscape
        {{215, 280}, "letter"},  // 215.9 x 279.4 rounded the other way
        {{211, 298}, "a4"},     {{212, 297}, ""},        {{182, 257}, ""},  // JIS B5 is no ISO B5
        {{280, 432}, ""},       {{0, 0}, ""},            {{-210, -297}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CalibrePaperName(c.paper), QString::fromLatin1(c.name)) << c.paper.width << "x" << c.paper.height;
}

TEST(PaperSize, TheSettingOverridesTheLocaleUnlessCalibreDoesNotKnowIt) {
    const struct Case {
        const char* setting;
        std::optional<PaperMm> locale;
        const char* chosen;
    } cases[] = {
        {"", kLetter, "letter"},          {"", kA4, "a4"},
        {"", PaperMm{297, 420}, "a3"},    {"", PaperMm{280, 432}, "a4"},  // a size calibre lacks
        {"", std::nullopt, "a4"},         // no locale installed
        {"legal", kA4, "legal"},          {"letter", kA4, "letter"},
        {"a4", kLetter, "a4"},            {"b6", kLetter, "b6"},
        {"Legal", kA4, "legal"},          {" A5 ", kLetter, "a5"},
        {"legal", std::nullopt, "legal"}, {"tabloid", kLetter, "letter"},
        {"a7", kA4, "a4"},                {"--paper-size", kLetter, "letter"},
        {"legal --dont-split", kLetter, "letter"}, {"le gal", kA4, "a4"},
        {"tabloid", std::nullopt, "a4"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChoosePaperSize(QString::fromUtf8(c.setting), c.locale), QString::fromLatin1(c.chosen)) << c.setting;
}

// Only locales every system has: those generated on purpose are exercised by the end-to-end test.
TEST(LocalePaper, ResolvedFromTheEnvironmentAsTheCLibraryDoes) {
    const struct Case {
        const char *lcAll, *lcPaper, *lang;
        bool found;
    } cases[] = {
        {nullptr, "C", nullptr, true},
        {nullptr, "xx_NOWHERE.UTF-8", nullptr, false},
        {nullptr, nullptr, "xx_NOWHERE.UTF-8", false},
        {nullptr, "C", "xx_NOWHERE.UTF-8", true},  // LC_PAPER before LANG
        {"C", "xx_NOWHERE.UTF-8", nullptr, true},  // LC_ALL before LC_PAPER
        {"xx_NOWHERE.UTF-8", "C", nullptr, false},
    };
    for (const Case& c : cases) {
        ScopedEnvironment env;
        env.set("LC_ALL", c.lcAll);
        env.set("LC_PAPER", c.lcPaper);
        env.set("LANG", c.lang);
        const std::optional<PaperMm> paper = LocalePaper();
        ASSERT_EQ(paper.has_value(), c.found) << Shown(c.lcAll) << " " << Shown(c.lcPaper) << " " << Shown(c.lang);
        if (paper) {  // the C locale's paper is A4
            EXPECT_EQ(paper->width, 210);
            EXPECT_EQ(paper->height, 297);
        }
    }
}

TEST(ConverterOptionList, ThePaperSizeAndCoversKeepingTheirShape) {
    ScopedEnvironment env;
    env.set("LC_ALL", nullptr);
    env.set("LC_PAPER", "C");
    ClearSettings();
    QtSettingsStore settings;
    const std::pair<const char*, const char*> cases[] = {{nullptr, "a4"}, {"", "a4"}, {"b5", "b5"}, {"folio", "a4"}};
    for (const auto& [stored, size] : cases) {
        if (stored) StoreSetting(keys::PaperSize, stored);
        const QStringList expected{"--paper-size", size, "--preserve-cover-aspect-ratio"};
        EXPECT_EQ(ConverterOptions(settings), expected) << (stored ? stored : "absent");
        EXPECT_EQ(ConverterOptionsFor(QString::fromUtf8(stored)), expected) << "given, not stored";
    }
    ClearSettings();
}

// The window with a converter that records its arguments.
class WindowOptions : public ::testing::Test {
protected:
    void SetUp() override {
        env.set("TEMP", temp.path().toLocal8Bit());
        env.set("QUORVANE_CONVERTER", tools.filePath("convert").toLocal8Bit());
        env.set("QV_ARGS_DIR", tools.path().toLocal8Bit());
        WriteFile(tools.filePath("convert"), kRecordingConverter);
        QFile::setPermissions(tools.filePath("convert"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    void TearDown() override { ClearSettings(); }
    // Converts the books named in the window's folder and waits for the closing message.
    void convert(FormHarness& h, Form1& f, const QStringList& names) {
        f.Text1->setText(books.path());
        for (const QString& n : names) {
            WriteFile(books.filePath(n), "not really a LIT book");
            f.ListView1->appendRows({books.filePath(n)});
        }
        f.PushButton2->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !f.batchRun().IsConverting(); }, 60000));
        ASSERT_FALSE(h.dialogs.messages.empty());
        EXPECT_EQ(h.dialogs.messages.back().text, "Done.");
    }
    // What the converter was given for a book, its arguments file then gone.
    QStringList argumentsOf(const QString& name) {
        const QStringList args = Lines(tools.filePath(name + ".args"));
        QFile::remove(tools.filePath(name + ".args"));
        return args;
    }
    QTemporaryDir temp, tools, books;
    ScopedEnvironment env;
};

// The window passes its settings' options to every book, after the book's two
// paths, whether books convert one at a time or side by side.
TEST_F(WindowOptions, TheWindowPassesThemAfterThePaths) {
    for (const char* atOnce : {"1", "2"}) {
        SCOPED_TRACE(atOnce);
        FormHarness h;
        StoreSetting(keys::PaperSize, "legal");
        StoreSetting(keys::Simultaneous, atOnce);
        Form1& f = h.make();
        const QStringList names = {"one.lit", "-two.lit"};
        convert(h, f, names);
        for (const QString& n : names) {
            const QStringList args = argumentsOf(n);
            ASSERT_EQ(args.size(), 5) << args.join(' ').toStdString();
            EXPECT_EQ(args[0], books.filePath(n));
            EXPECT_TRUE(args[1].endsWith(".pdf") && args[1].contains(".quorvane-")) << args[1].toStdString();
            EXPECT_EQ(args.mid(2), QStringList({"--paper-size", "legal", "--preserve-cover-aspect-ratio"}));
        }
    }
}

// The run converts every book with the look the window shows, chosen there.
TEST_F(WindowOptions, TheLookChosenInTheWindow) {
    env.set("LC_ALL", nullptr);
    env.set("LC_PAPER", "C");
    FormHarness h;
    Form1& f = h.make();
    f.Combo1->setCurrentIndex(3);
    ASSERT_EQ(f.Combo1->currentText(), "Large print");
    emit f.Combo1->activated(3);
    h.lookDialogs.answers.push_back(LookChanges{.textPt = 20, .pageNumbers = false});
    f.PushButton10->click();
    convert(h, f, {"one.lit"});
    EXPECT_EQ(argumentsOf("one.lit").mid(2),
              QStringList({"--paper-size", "a4", "--preserve-cover-aspect-ratio", "--pdf-default-font-size", "27",
                           "--pdf-standard-font", "sans", "--change-justification", "left", "--minimum-line-height",
                           "150"}));
}
