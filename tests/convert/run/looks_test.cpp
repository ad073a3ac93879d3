// The looks, by table: calibre's options for a look and its changes, what is
// refused and why, the short text for the window and the command's listing.
#include "convert/run/converter_options.h"
#include "convert/run/looks.h"
#include "tests/support/fakes.h"

#include <QProcess>
#include <cmath>
#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

// Context for most cases: a4 as the default paper, and true for the hyphenation dictionaries being
// installed; the problems table passes false there to get NoHyphenation.
const LookContext kA4{QStringLiteral("a4"), true};

// A custom size in millimetres with no name; zero, negative and NaN values pass through unchanged
// so ApplyLook can be shown refusing them.
PaperChoice Custom(double w, double h) { return {PaperChoice::Custom, {}, w, h}; }
// Names are given lower-case, as ParsePaper returns them after trimming and folding case.
PaperChoice Named(const char* name) { return {PaperChoice::Named, QString::fromLatin1(name)}; }

// Setting all four sides to one value makes LookSummary say "margins N mm" instead of naming each
// side.
LookChanges AllMargins(double mm) {
    LookChanges c;
    c.topMm = c.bottomMm = c.leftMm = c.rightMm = mm;
    return c;
}

// The look's command-line name, used only to label failures.
const char* NameOf(LookId id) { return LookFor(id).name; }

}  // namespace

// FindLook trims spaces and ignores case, but it wants the exact hyphenated name: "large print",
// "ereader", the prefix "print" and the empty string find nothing.
TEST(Looks, FiveNamedLooksFoundByTheirCommandLineNames) {
    const std::pair<const char*, const char*> cases[] = {
        {"standard", "standard"},
        {"screen", "screen"},
        {"printing", "printing"},
        {"large-print", "large-print"},
        {"e-reader", "e-reader"},
        {" Large-Print ", "large-print"},
        {"E-READER", "e-reader"},
        {"large print", nullptr},
        {"ereader", nullptr},
        {"list", nullptr},
        {"", nullptr},
        {"print", nullptr},
    };
    for (const auto& [given, found] : cases) {
        const Look* look = FindLook(QString::fromUtf8(given));
        EXPECT_STREQ(look ? look->name : nullptr, found) << given;
    }
    // Exactly five entries, and LookFor gives back the very entry whose id was asked for, so the
    // table's ids and LookFor agree for every look.
    ASSERT_EQ(Looks().size(), 5u);
    for (const Look& l : Looks()) EXPECT_EQ(&LookFor(l.id), &l) << l.name;
}

// Without changes every look is usable on every paper calibre knows.
TEST(Looks, EveryLookAppliesOnEveryDefaultPaper) {
    // Hyphenation is passed as unavailable here: with no changes nothing asks for it, so its
    // absence must not refuse any look on any paper.
    for (const char* paper : {"a0", "a4", "a6", "b6", "letter", "legal"})
        for (const Look& l : Looks()) {
            const auto applied = ApplyLook(l.id, {}, {QString::fromLatin1(paper), false});
            EXPECT_TRUE(std::holds_alternative<PageLook>(applied)) << l.name << " on " << paper;
        }
}

// What the run passes today, whatever the PaperSize setting and the locale.
TEST(LookOptions, StandardGivesExactlyTheOptionsOfBefore) {
    // LC_ALL would override LC_PAPER, so it is unset and the C locale's paper is what LocalePaper
    // sees.
    ScopedEnvironment env;
    env.set("LC_ALL", nullptr);
    env.set("LC_PAPER", "C");  // A4
    // The settings include unknown names (folio, a7), padding and mixed case. Whatever
    // ChoosePaperSize picks from the setting and the locale, the standard look must give the same
    // list as ConverterOptionsFor.
    for (const char* setting : {"", "legal", "b5", " Letter ", "folio", "a7"}) {
        const QString chosen = ChoosePaperSize(QString::fromUtf8(setting), LocalePaper());
        const auto applied = ApplyLook(LookId::Standard, {}, {chosen, true});
        ASSERT_TRUE(std::holds_alternative<PageLook>(applied)) << setting;
        EXPECT_EQ(CalibreOptionsFor(std::get<PageLook>(applied)), ConverterOptionsFor(QString::fromUtf8(setting)))
            << setting;
    }
}

// Each side given: the PDF margin and calibre's general margin with it.
QString Margins(const char* top, const char* bottom, const char* left, const char* right) {
    // Each side gives its PDF margin in points followed by --margin-X 0, so calibre's general
    // margin adds nothing on that side; the leading space lets the result follow a paper string
    // directly.
    return QStringLiteral(
               " --pdf-page-margin-top %1 --margin-top 0 --pdf-page-margin-bottom %2 --margin-bottom 0"
               " --pdf-page-margin-left %3 --margin-left 0 --pdf-page-margin-right %4 --margin-right 0")
        .arg(top, bottom, left, right);
}
QString Margins(const char* all) { return Margins(all, all, all, all); }

TEST(LookOptions, ForEachLookAndChange) {
    const QString a4 = "--paper-size a4 --preserve-cover-aspect-ratio",
                  a5 = "--paper-size a5 --preserve-cover-aspect-ratio";
    // The e-reader's own paper is a custom 90 by 120 mm page, which is why --unit millimeter
    // follows the size.
    const QString eReader = "--custom-size 90x120 --unit millimeter --preserve-cover-aspect-ratio";
    // The template holds spaces, so it is added to the expected list whole after the split,
    // through a case's footer flag.
    const QString largeFooter = R"(<footer><div style="margin-left: auto; font-size: 18pt">_PAGENUM_</div></footer>)";
    // Worked numbers behind the table: a text size in points becomes pixels at 4/3 and is rounded,
    // so 12 pt gives 16, 13.5 gives 18, 18 gives 24, 14 gives 18.67 and so 19, and 20 gives 26.67
    // and so 27. Millimetres become points at 72/25.4: 20 mm is 56.69, 12.7 mm is 36, and 3 mm is
    // 8.5 with its trailing zero dropped.
    const struct Case {
        LookId look;
        // Only the changes given are set; standard writes only the side changed, while screen and
        // e-reader write all four sides.
        LookChanges changes;
        // The context's default paper decides only for looks that keep the default, as standard,
        // printing and large print do; screen stays a5 and e-reader its custom size unless the
        // paper is changed.
        const char* paper;
        QString options;
        bool footer = false;  // the large-print footer template closes the options
    } cases[] = {
        {LookId::Standard, {}, "letter", "--paper-size letter --preserve-cover-aspect-ratio"},
        {LookId::Screen, {}, "a4", a5 + Margins("36") + " --pdf-default-font-size 18"},
        {LookId::Printing,
         {},
         "a4",
         a4 + " --pdf-default-font-size 16 --change-justification justify --pdf-page-numbers --pdf-add-toc"},
        {LookId::Printing,
         {},
         "letter",
         "--paper-size letter --preserve-cover-aspect-ratio --pdf-default-font-size 16 --change-justification justify"
         " --pdf-page-numbers --pdf-add-toc"},
        {LookId::LargePrint,
         {},
         "a4",
         a4 + " --pdf-default-font-size 24 --pdf-standard-font sans --change-justification left"
              " --minimum-line-height 150 --pdf-footer-template",
         true},
        {LookId::EReader, {}, "letter", eReader + Margins("10") + " --pdf-default-font-size 16"},
        // Points become whole pixels: 14 pt is 18.67 px.
        {LookId::Standard, {.textPt = 14}, "a4", a4 + " --pdf-default-font-size 19"},
        {LookId::LargePrint,
         {.textPt = 20, .pageNumbers = false},
         "a4",
         a4 + " --pdf-default-font-size 27 --pdf-standard-font sans --change-justification left"
              " --minimum-line-height 150"},
        {LookId::Printing,
         {.paper = Custom(100, 150.5), .pageNumbers = false, .contents = false},
         "a4",
         "--custom-size 100x150.5 --unit millimeter --preserve-cover-aspect-ratio --pdf-default-font-size 16"
         " --change-justification justify"},
        {LookId::EReader,
         {.paper = Named("b6")},
         "a4",
         "--paper-size b6 --preserve-cover-aspect-ratio" + Margins("10") + " --pdf-default-font-size 16"},
        // 0 means 0: the general margin goes with the PDF margin.
        {LookId::Screen, AllMargins(0), "a4", a5 + Margins("0") + " --pdf-default-font-size 18"},
        // Only the side changed on a look with calibre's margins; 20 mm is 56.69 pt.
        {LookId::Standard, {.leftMm = 20}, "a4", a4 + " --pdf-page-margin-left 56.69 --margin-left 0"},
        // 12.7 mm is 36 pt, 3 mm 8.5 pt.
        {LookId::Screen,
         {.topMm = 12.7, .rightMm = 3},
         "a4",
         a5 + Margins("36", "36", "36", "8.5") + " --pdf-default-font-size 18"},
        {LookId::Screen,
         {.font = BodyFont::Sans, .justification = Justification::Left},
         "a4",
         a5 + Margins("36") + " --pdf-default-font-size 18 --pdf-standard-font sans --change-justification left"},
        {LookId::Printing,
         {.font = BodyFont::Serif, .hyphenate = true, .justification = Justification::Original},
         "a4",
         a4 + " --pdf-default-font-size 16 --pdf-standard-font serif --pdf-page-numbers --pdf-add-toc --pdf-hyphenate"},
        // Page numbers on a look whose bottom margin cannot hold them: 12 pt
        // numbers need 15 pt, 20.25 pt ones 25 pt.
        {LookId::EReader,
         {.pageNumbers = true},
         "a4",
         eReader + Margins("10", "15", "10", "10") + " --pdf-default-font-size 16 --pdf-page-numbers"},
        {LookId::Screen,
         {.textPt = 20, .pageNumbers = true, .contents = true},
         "a4",
         a5 + Margins("36") + " --pdf-default-font-size 27 --pdf-page-numbers --pdf-add-toc"},
        {LookId::EReader,
         {.textPt = 20, .pageNumbers = true},
         "a4",
         eReader + Margins("10", "25", "10", "10") + " --pdf-default-font-size 27 --pdf-page-numbers"},
    };
    // Justification::Original writes no --change-justification, a chosen font writes
    // --pdf-standard-font even when it is serif, and --pdf-hyphenate comes last.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(NameOf(c.look)) + " " + c.options.toStdString());
        // Hyphenation is available in this context, so hyphenate=true yields --pdf-hyphenate
        // rather than a refusal.
        const auto applied = ApplyLook(c.look, c.changes, {QString::fromLatin1(c.paper), true});
        ASSERT_TRUE(std::holds_alternative<PageLook>(applied));
        // Split drops empty pieces, so the leading space of Margins leaves no empty option.
        QStringList expected = c.options.split(' ', Qt::SkipEmptyParts);
        if (c.footer) expected << largeFooter;
        EXPECT_EQ(CalibreOptionsFor(std::get<PageLook>(applied)), expected);
    }
}

// The e-reader's own 10 pt bottom margin is raised to 15 pt rather than refused, since the user
// did not set it; a user-set 3.5 mm is refused in the problems table. LookNotes states the new
// margin in the unit asked for, with one decimal for millimetres and two for inches.
TEST(LookOptions, ALookBottomMarginTooSmallForPageNumbersIsEnlargedAndSaidSo) {
    LookChanges numbers;
    numbers.pageNumbers = true;
    const auto applied = ApplyLook(LookId::EReader, numbers, kA4);
    ASSERT_TRUE(std::holds_alternative<PageLook>(applied));
    const PageLook& look = std::get<PageLook>(applied);
    EXPECT_TRUE(look.bottomEnlarged);
    EXPECT_EQ(look.bottomPt, 15.0);
    EXPECT_EQ(LookNotes(look, LengthUnit::Millimetre),
              QStringList{"bottom margin enlarged to 5.3 mm to hold the page numbers"});
    EXPECT_EQ(LookNotes(look, LengthUnit::Inch),
              QStringList{"bottom margin enlarged to 0.21 in to hold the page numbers"});
    // Margins that hold them are left alone, and so is a look without numbers.
    for (LookId id : {LookId::Printing, LookId::LargePrint, LookId::EReader}) {
        // Printing and large print already hold their numbers, and the e-reader without numbers
        // needs nothing, so none of them is flagged or noted.
        const auto plain = ApplyLook(id, {}, kA4);
        ASSERT_TRUE(std::holds_alternative<PageLook>(plain));
        EXPECT_FALSE(std::get<PageLook>(plain).bottomEnlarged) << NameOf(id);
        EXPECT_TRUE(LookNotes(std::get<PageLook>(plain), LengthUnit::Millimetre).isEmpty());
    }
}

// Room checks, traced: the e-reader's 90 mm width minus 35 and 30 leaves 25 and is accepted, while
// 30.1 leaves 24.9 and is refused; its 120 mm height minus 50 and 50 leaves 20. Standard keeps 77
// pt, or 27.16 mm, per side, so 79.3 mm wide leaves 24.97 and 79.4 leaves 25.07. Its 72 pt top and
// bottom, 50.8 mm, bring 75.7 mm high down to 24.9.
TEST(LookProblems, WhatIsRefusedAndWhy) {
    // NaN fails every comparison, so these cases check that it is refused for paper, text size and
    // a margin rather than slipping past a range test.
    const double nan = std::nan("");
    // Page-number minima are points turned into millimetres: 15 pt is 5.29 mm, so 5.2 is refused
    // and 5.3 accepted; 22 pt is 7.76 mm, so 7.7 and 7.8 fall on either side. A bottom of 0 passes
    // once numbers are off.
    const struct Case {
        LookId look;
        LookChanges changes;
        std::optional<LookProblem> problem;  // none: accepted
        // Whether the dictionaries exist; only the last two cases set false, so a refusal needs
        // hyphenation both asked for and missing.
        bool hyphenation = true;
    } cases[] = {
        {LookId::Standard, {.paper = Named("a7")}, LookProblem{LookProblem::UnknownPaper, "a7"}},
        {LookId::Standard, {.paper = Custom(0, 120)}, LookProblem{LookProblem::PaperNotPositive}},
        {LookId::Standard, {.paper = Custom(-90, 120)}, LookProblem{LookProblem::PaperNotPositive}},
        {LookId::Standard, {.paper = Custom(90, nan)}, LookProblem{LookProblem::PaperNotPositive}},
        {LookId::Standard, {.textPt = 0}, LookProblem{LookProblem::TextSizeOutOfRange}},
        {LookId::Standard, {.textPt = -12}, LookProblem{LookProblem::TextSizeOutOfRange}},
        {LookId::Standard, {.textPt = 5.9}, LookProblem{LookProblem::TextSizeOutOfRange}},
        {LookId::Standard, {.textPt = 144.5}, LookProblem{LookProblem::TextSizeOutOfRange}},
        {LookId::Standard, {.textPt = nan}, LookProblem{LookProblem::TextSizeOutOfRange}},
        {LookId::Standard, {.textPt = 6}, std::nullopt},
        {LookId::Standard, {.textPt = 144}, std::nullopt},
        {LookId::Screen, {.topMm = -1}, LookProblem{LookProblem::BadMargin, "top"}},
        {LookId::Screen, {.bottomMm = -0.1}, LookProblem{LookProblem::BadMargin, "bottom"}},
        {LookId::Screen, {.leftMm = nan}, LookProblem{LookProblem::BadMargin, "left"}},
        {LookId::Screen, {.rightMm = -INFINITY}, LookProblem{LookProblem::BadMargin, "right"}},
        {LookId::Screen, AllMargins(0), std::nullopt},
        // 90 mm wide: 25 mm must stay for text.
        {LookId::EReader, {.leftMm = 35, .rightMm = 30}, std::nullopt},
        {LookId::EReader, {.leftMm = 35, .rightMm = 30.1}, LookProblem{LookProblem::NoRoomForText, {}, 25}},
        {LookId::EReader, {.topMm = 50, .bottomMm = 50}, LookProblem{LookProblem::NoRoomForText, {}, 25}},
        // calibre's own margins count too: 72 pt, and 5 pt more at the sides.
        {LookId::Standard, {.paper = Custom(79.3, 200)}, LookProblem{LookProblem::NoRoomForText, {}, 25}},
        {LookId::Standard, {.paper = Custom(79.4, 200)}, std::nullopt},
        {LookId::Standard, {.paper = Custom(100, 75.7)}, LookProblem{LookProblem::NoRoomForText, {}, 25}},
        // A bottom margin the user set that cannot hold 12 pt numbers (15 pt, 5.29 mm) is refused.
        {LookId::Printing, {.bottomMm = 5.2}, LookProblem{LookProblem::NoRoomForPageNumbers, {}, 15 / (72 / 25.4)}},
        {LookId::Printing, {.bottomMm = 5.3}, std::nullopt},
        {LookId::Printing, {.bottomMm = 0, .pageNumbers = false}, std::nullopt},
        {LookId::EReader,
         {.bottomMm = 3.5, .pageNumbers = true},
         LookProblem{LookProblem::NoRoomForPageNumbers, {}, 15 / (72 / 25.4)}},
        // Large print's numbers are 18 pt: 22 pt of margin.
        {LookId::LargePrint, {.bottomMm = 7.7}, LookProblem{LookProblem::NoRoomForPageNumbers, {}, 22 / (72 / 25.4)}},
        {LookId::LargePrint, {.bottomMm = 7.8}, std::nullopt},
        {LookId::Standard, {.hyphenate = true}, LookProblem{LookProblem::NoHyphenation}, false},
        {LookId::Standard, {.hyphenate = false}, std::nullopt, false},
    };
    for (const Case& c : cases) {
        // Each case brings its own hyphenation flag, with a4 as the default paper.
        const auto applied = ApplyLook(c.look, c.changes, {QStringLiteral("a4"), c.hyphenation});
        // The summary of the attempted look labels a failing case.
        SCOPED_TRACE(LookSummary(c.look, c.changes, LengthUnit::Millimetre).toStdString());
        if (!c.problem) {
            EXPECT_TRUE(std::holds_alternative<PageLook>(applied))
                << LookProblemText(std::get<LookProblem>(applied), LengthUnit::Millimetre).toStdString();
            continue;
        }
        ASSERT_TRUE(std::holds_alternative<LookProblem>(applied));
        const LookProblem& p = std::get<LookProblem>(applied);
        EXPECT_EQ(p.code, c.problem->code);
        EXPECT_EQ(p.field, c.problem->field);
        // The minimum is compared with a tolerance because it is a millimetre value computed from
        // points.
        EXPECT_NEAR(p.minimum, c.problem->minimum, 1e-9);
    }
}

TEST(LookProblems, SaidInWordsThatNameTheValue) {
    const struct Case {
        LookProblem problem;
        LengthUnit unit;
        const char* text;
    } cases[] = {
        {{LookProblem::UnknownLook, "huge"},
         LengthUnit::Millimetre,
         "unknown look \"huge\": the looks are standard, screen, printing, large-print and e-reader"},
        {{LookProblem::UnknownPaper, "a7"},
         LengthUnit::Millimetre,
         "unknown paper \"a7\": give one of calibre's sizes (a0 to a6, b0 to b6, legal, letter) or WIDTHxHEIGHTmm"},
        {{LookProblem::PaperNotPositive},
         LengthUnit::Millimetre,
         "the paper's width and height must be positive numbers"},
        {{LookProblem::TextSizeOutOfRange}, LengthUnit::Inch, "the text size must be a number of points from 6 to 144"},
        {{LookProblem::BadMargin, "top"}, LengthUnit::Millimetre, "the top margin must be a number, 0 or more"},
        {{LookProblem::BadMargin, "right"}, LengthUnit::Millimetre, "the right margin must be a number, 0 or more"},
        {{LookProblem::NoRoomForText, {}, 25},
         LengthUnit::Millimetre,
         "the margins leave no room for text: at least 25 mm of the page's width and height must remain"},
        {{LookProblem::NoRoomForText, {}, 25},
         LengthUnit::Inch,
         "the margins leave no room for text: at least 0.99 in of the page's width and height must remain"},
        {{LookProblem::NoRoomForPageNumbers, {}, 22 / (72 / 25.4)},
         LengthUnit::Millimetre,
         "the bottom margin cannot hold the page numbers: it must be at least 7.8 mm"},
        // A least value is rounded up: 15 pt is 5.29 mm and 0.208 in.
        {{LookProblem::NoRoomForPageNumbers, {}, 15 / (72 / 25.4)},
         LengthUnit::Millimetre,
         "the bottom margin cannot hold the page numbers: it must be at least 5.3 mm"},
        {{LookProblem::NoRoomForPageNumbers, {}, 15 / (72 / 25.4)},
         LengthUnit::Inch,
         "the bottom margin cannot hold the page numbers: it must be at least 0.21 in"},
        {{LookProblem::NoHyphenation}, LengthUnit::Millimetre, "calibre's hyphenation dictionaries are not installed"},
    };
    for (const Case& c : cases) EXPECT_EQ(LookProblemText(c.problem, c.unit), QString::fromUtf8(c.text));
}

// Display names differ from command names. Every field set in the changes is named, even one equal
// to the look's own default, as "page numbers" on printing shows. 20.25 pt is written 20.3 pt; 10
// and 12.5 mm in inches are 0.39 and 0.49.
TEST(LookSummary, TheLookAndItsChangesAtAGlance) {
    const struct Case {
        LookId look;
        LookChanges changes;
        LengthUnit unit;
        const char* text;
    } cases[] = {
        {LookId::Standard, {}, LengthUnit::Millimetre, "Standard"},
        {LookId::Printing, {.textPt = 14}, LengthUnit::Millimetre, "Printing, 14 pt"},
        {LookId::LargePrint, {.textPt = 20.25}, LengthUnit::Millimetre, "Large print, 20.3 pt"},
        {LookId::Screen, AllMargins(10), LengthUnit::Millimetre, "Reading on screen, margins 10 mm"},
        {LookId::Screen,
         {.topMm = 10, .leftMm = 12.5},
         LengthUnit::Inch,
         "Reading on screen, top margin 0.39 in, left margin 0.49 in"},
        {LookId::EReader, {.paper = Custom(100, 150)}, LengthUnit::Millimetre, "E-reader (6 inch), 100 × 150 mm"},
        {LookId::Printing, {.paper = Named("letter")}, LengthUnit::Inch, "Printing, Letter"},
        {LookId::Printing,
         {.paper = Named("a5"), .bottomMm = 20},
         LengthUnit::Millimetre,
         "Printing, A5, bottom margin 20 mm"},
        {LookId::LargePrint,
         {.font = BodyFont::Serif,
          .pageNumbers = false,
          .contents = true,
          .hyphenate = true,
          .justification = Justification::Justify},
         LengthUnit::Millimetre,
         "Large print, serif, no page numbers, printed contents, justified, hyphenated"},
        {LookId::Printing,
         {.font = BodyFont::Sans, .pageNumbers = true, .contents = false, .justification = Justification::Original},
         LengthUnit::Millimetre,
         "Printing, sans-serif, page numbers, no printed contents, aligned as in the book"},
    };
    for (const Case& c : cases) EXPECT_EQ(LookSummary(c.look, c.changes, c.unit), QString::fromUtf8(c.text));
}

// Paper names are trimmed and lower-cased. A custom size accepts x, X or ×, spaces, a decimal
// comma and an mm suffix in any case, and it needs that suffix. Zero and negative sizes still
// parse, to be refused by ApplyLook, while a7 and tabloid, outside the sizes the message lists,
// give nullopt.
TEST(LookPaper, CalibresNamesOrASizeInMillimetres) {
    const struct Case {
        const char* text;
        std::optional<PaperChoice> paper;
    } cases[] = {
        {"a4", Named("a4")},
        {" Letter ", Named("letter")},
        {"B6", Named("b6")},
        {"90x120mm", Custom(90, 120)},
        {"90 × 120 mm", Custom(90, 120)},
        {"90,5X120.25MM", Custom(90.5, 120.25)},
        {"0x120mm", Custom(0, 120)},  // refused when applied, as not positive
        {"-90x120mm", Custom(-90, 120)},
        {"90x120", std::nullopt},
        {"90x120in", std::nullopt},
        {"90mm", std::nullopt},
        {"a7", std::nullopt},
        {"", std::nullopt},
        {"tabloid", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ParsePaper(QString::fromUtf8(c.text)), c.paper) << c.text;
    // Letter and legal, in any case, use inches; every other name, and the empty string, use
    // millimetres.
    EXPECT_EQ(UnitForPaper("letter"), LengthUnit::Inch);
    EXPECT_EQ(UnitForPaper("Legal"), LengthUnit::Inch);
    EXPECT_EQ(UnitForPaper("a4"), LengthUnit::Millimetre);
    EXPECT_EQ(UnitForPaper(""), LengthUnit::Millimetre);
}

// Each look's line gives its options as a shell takes them back.
TEST(LookListing, EveryLookWithItsOptions) {
    // One line per look in table order, the name padded to 13 columns with the options after it.
    const QStringList lines = LookListing(kA4);
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], "standard     --paper-size a4 --preserve-cover-aspect-ratio");
    for (int i = 0; i < lines.size(); ++i) {
        const Look& look = Looks()[i];
        SCOPED_TRACE(look.name);
        ASSERT_TRUE(lines[i].startsWith(QString::fromLatin1(look.name) + ' '));
        QProcess sh;
        // The shell splits the text and removes its quoting, printing one argument per line. The
        // large-print footer, with its spaces and quotes, therefore has to come back as one
        // argument equal to the look's option.
        sh.start("sh", {"-c", "for a in " + lines[i].mid(13) + "; do printf '%s\\n' \"$a\"; done"});
        // Ten seconds for the shell; a hang fails the case.
        ASSERT_TRUE(sh.waitForFinished(10000));
        const auto applied = ApplyLook(look.id, {}, kA4);
        ASSERT_TRUE(std::holds_alternative<PageLook>(applied));
        EXPECT_EQ(QString::fromUtf8(sh.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts),
                  CalibreOptionsFor(std::get<PageLook>(applied)));
    }
}

// The log's heading names the look from the options the book was given: the
// look and changes read back give the same options again.
TEST(LookOfOptions, TheLookAndItsChangesBackFromTheirOptions) {
    // A choice read back need not be the one applied: printing without numbers or contents reads
    // back as standard with 12 pt and justification, since that needs fewer changes, yet both give
    // identical options.
    const struct Case {
        LookId look;
        LookChanges changes;
        const char* paper;
        const char* heading;
    } cases[] = {
        {LookId::Standard, {}, "a4", "Standard"},
        {LookId::Standard, {}, "letter", "Standard"},
        {LookId::Printing, {.textPt = 14}, "a4", "Printing, 14 pt"},
        {LookId::LargePrint, {.textPt = 20}, "legal", "Large print, 20 pt"},
        {LookId::Screen, {.textPt = 13.5}, "letter", "Reading on screen"},  // its own size
        {LookId::Screen, {.leftMm = 20}, "a4", "Reading on screen, left margin 20 mm"},
        {LookId::Standard, AllMargins(0), "a4", "Standard, margins 0 mm"},
        // The bottom margin page numbers enlarge is the look's own.
        {LookId::EReader, {.pageNumbers = true}, "a4", "E-reader (6 inch), page numbers"},
        {LookId::EReader, {.paper = Named("b6")}, "a4", "E-reader (6 inch), B6"},
        {LookId::Standard, {.paper = Custom(100, 150.5)}, "a4", "Standard, 100 × 150.5 mm"},
        {LookId::LargePrint,
         {.font = BodyFont::Serif, .hyphenate = true, .justification = Justification::Justify},
         "a4",
         "Large print, serif, justified, hyphenated"},
        {LookId::Printing, {.contents = false}, "a4", "Printing, no printed contents"},
        // The same page from two looks is named by the one that needs the
        // fewest changes, the first of the table on a tie.
        {LookId::Standard, {.paper = Named("a5"), .topMm = 12.7, .bottomMm = 12.7, .leftMm = 12.7, .rightMm = 12.7,
                            .textPt = 13.5}, "a4", "Reading on screen"},
        {LookId::Printing, {.pageNumbers = false, .contents = false}, "a4", "Standard, 12 pt, justified"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heading);
        // The context's paper is the default, so the letter and legal cases check that a default
        // paper is not read back as a paper change.
        const LookContext context{QString::fromLatin1(c.paper), true};
        const auto applied = ApplyLook(c.look, c.changes, context);
        ASSERT_TRUE(std::holds_alternative<PageLook>(applied));
        const QStringList options = CalibreOptionsFor(std::get<PageLook>(applied));
        const std::optional<LookChoice> back = LookOfOptions(options);
        ASSERT_TRUE(back.has_value()) << options.join(' ').toStdString();
        EXPECT_EQ(LookSummary(back->id, back->changes, LengthUnit::Millimetre, Wording::English),
                  QString::fromUtf8(c.heading));
        // Applying the read-back choice again closes the loop: the options must match exactly, so
        // nothing written was lost or added.
        const auto again = ApplyLook(back->id, back->changes, context);
        ASSERT_TRUE(std::holds_alternative<PageLook>(again));
        EXPECT_EQ(CalibreOptionsFor(std::get<PageLook>(again)), options);
    }
    // Options calibre was given again without page numbers name that change.
    const auto printing = ApplyLook(LookId::Printing, {}, kA4);
    QStringList retried = CalibreOptionsFor(std::get<PageLook>(printing));
    retried.removeAll("--pdf-page-numbers");
    retried << "--use-auto-toc";  // options no look writes are passed over
    ASSERT_TRUE(LookOfOptions(retried).has_value());
    // Only the removed page numbers show as a change; the extra option leaves the summary alone.
    EXPECT_EQ(LookSummary(LookOfOptions(retried)->id, LookOfOptions(retried)->changes, LengthUnit::Millimetre),
              "Printing, no page numbers");
    // Options of another making name no look.
    for (const QStringList& other : {QStringList{}, QStringList{"--paper-size", "a5"},
                                     QStringList{"--preserve-cover-aspect-ratio", "--pdf-default-font-size", "20"}})
        EXPECT_EQ(LookOfOptions(other), std::nullopt) << other.join(' ').toStdString();
}

