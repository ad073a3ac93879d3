// The headless command's argument decisions, by table: which start the
// program takes, what the values and facts decide, and the raw paths.
#include "cli/command_line.h"
#include "convert/run/looks.h"
#include "tests/support/fakes.h"

#include <gtest/gtest.h>

using namespace qv;

namespace {

// Folders the decisions may ask about.
FolderState StateOf(const QString& path) {
    // The folders the decisions can ask about: "/out" and "/saved/" exist as folders, "/file.txt"
    // exists but is not one, and every other path, "/saved" without its slash included, is
    // missing. The "gone" cases rely on that last answer.
    if (path == "/out" || path == "/saved/") return FolderState::Folder;
    if (path == "/file.txt") return FolderState::NotAFolder;
    return FolderState::Missing;
}

// The values of a convert command naming `paths` books, with every other field at CommandValues'
// own default. One path is the least a plan can be made from, and Convert(0) gives the "no PATH
// given" error.
CommandValues Convert(int paths = 1) { return CommandValues{.convert = true, .paths = paths}; }

// `v` is taken by value, so the base, such as the shared `thumbnail` values, is never changed.
// Each table row gets its own altered copy.
CommandValues With(CommandValues v, const std::function<void(CommandValues&)>& change) {
    change(v);
    return v;
}

}  // namespace

// Each row gives the arguments and whether the headless command is chosen over the window. A
// near-miss such as "--converting", bundled "-hv", or "--convert" after "--" does not count. The
// command's own options without --convert do count, so their misuse is reported instead of opening
// the window.
TEST(CommandLine, TheCommandFlagsChooseTheCommandBeforeAnyDoubleDash) {
    const struct {
        QStringList arguments;
        bool command;
    } cases[] = {
        {{}, false},
        {{"book.lit"}, false},
        {{"--convert", "book.lit"}, true},
        {{"-o", "out", "--convert"}, true},
        {{"-h"}, true},
        {{"--help"}, true},
        {{"--help-all"}, true},
        {{"-v"}, true},
        {{"--version"}, true},
        {{"--converting"}, false},
        {{"-hv"}, false},
        {{"--", "--convert"}, false},
        {{"-o", "out", "book.lit"}, true},  // the command's options without --convert: a usage error, not the window
        {{"--output=out", "book.lit"}, true},
        {{"--skip-converted", "book.lit"}, true},
        {{"--stall-limit", "5", "book.lit"}, true},
        {{"--jsonish"}, false},
        {{"--convert=yes", "b.lit"}, true},  // the parser then names the option's misuse
        {{"-j4", "book.lit"}, true},  // a short option with its value, as the parser takes it
        {{"-oout", "book.lit"}, true},
        {{"--paper-size=a5", "book.lit"}, true},
        {{"--name", "title-author", "book.lit"}, true},
        {{"-x"}, false},
        {{"-"}, false},
    };
    // The joined arguments name the failing row, since the table has no names of its own.
    for (const auto& c : cases) EXPECT_EQ(WantsCommand(c.arguments), c.command) << c.arguments.join(' ').toStdString();
}

TEST(CommandLine, UsageErrorsNameTheProblem) {
    // A saved "Option2" of "True" resolves to output beside the source, as the plan table shows.
    // Rows about other problems therefore don't also fail for lack of an output place; rows about
    // the saved choice pass {} or their own choice instead.
    const StoredChoice beside{.option2 = "True"};
    const struct {
        const char* name;
        CommandValues values;
        StoredChoice stored;
        // The exact message expected. The parser's "Unknown option 'frob'." comes out starting
        // lower-case and without its period, and a newline in a name is shown as the two
        // characters "\n".
        QString error;
    } cases[] = {
        {"parser", With(Convert(), [](auto& v) { v.parseError = "Unknown option 'frob'."; }), beside,
         "unknown option 'frob'"},
        {"no --convert", CommandValues{.paths = 1}, beside, "nothing to do: --convert names the books to convert"},
        {"no PATH", Convert(0), beside, "no PATH given: name the books or folders to convert"},
        {"both places", With(Convert(), [](auto& v) { v.output = "/out"; v.beside = true; }), beside,
         "--output and --beside cannot be used together"},
        {"empty output", With(Convert(), [](auto& v) { v.output = ""; }), {}, "--output needs a folder"},
        {"stall limit word", With(Convert(), [](auto& v) { v.stallLimit = "soon"; }), beside,
         "--stall-limit needs a number of seconds (0 for no limit), not 'soon'"},
        {"empty extension", With(Convert(), [](auto& v) { v.extension = ""; }), beside,
         "--extension needs an extension, such as lit"},
        {"jobs word", With(Convert(), [](auto& v) { v.jobs = "many"; }), beside,
         "--jobs needs a number of books at once (0 for automatic), not 'many'"},
        {"jobs negative", With(Convert(), [](auto& v) { v.jobs = "-2"; }), beside,
         "--jobs needs a number of books at once (0 for automatic), not '-2'"},
        {"paper", With(Convert(), [](auto& v) { v.paperSize = "folio"; }), beside,
         "--paper-size: unknown paper \"folio\": give one of calibre's sizes (a0 to a6, b0 to b6, legal, letter) or "
         "WIDTHxHEIGHTmm"},
        {"paper not positive", With(Convert(), [](auto& v) { v.paperSize = "0x120mm"; }), beside,
         "--paper-size: the paper's width and height must be positive numbers"},
        {"unknown look", With(Convert(), [](auto& v) { v.look = "huge"; }), beside,
         "--look: unknown look \"huge\": the looks are standard, screen, printing, large-print and e-reader"},
        {"font size word", With(Convert(), [](auto& v) { v.fontSize = "big"; }), beside,
         "--font-size: the text size must be a number of points from 6 to 144"},
        {"font size 0", With(Convert(), [](auto& v) { v.fontSize = "0"; }), beside,
         "--font-size: the text size must be a number of points from 6 to 144"},
        {"margins word", With(Convert(), [](auto& v) { v.margins = "wide"; }), beside,
         "--margins: the margins must be a number, 0 or more"},
        {"margins negative", With(Convert(), [](auto& v) { v.margins = "-1"; }), beside,
         "--margins: the margins must be a number, 0 or more"},
        {"one side negative", With(Convert(), [](auto& v) { v.margins = "5"; v.marginLeft = "-2"; }), beside,
         "--margin-left: the left margin must be a number, 0 or more"},
        {"margins with no room", With(Convert(), [](auto& v) { v.margins = "100"; }), beside,
         "--margins: the margins leave no room for text: at least 25 mm of the page's width and height must remain"},
        {"a side with no room on the paper given", With(Convert(), [](auto& v) { v.paperSize = "90x120mm"; v.marginTop = "50"; v.marginBottom = "46"; }),
         beside, "--margin-top: the margins leave no room for text: at least 25 mm of the page's width and height must remain"},
        {"bottom margin below the page numbers", With(Convert(), [](auto& v) { v.look = "printing"; v.marginBottom = "3"; }),
         beside, "--margin-bottom: the bottom margin cannot hold the page numbers: it must be at least 5.3 mm"},
        {"page numbers in the saved bottom margin", With(Convert(), [](auto& v) { v.pageNumbers = true; }),
         {.option2 = "True", .look = {LookId::Standard, {.bottomMm = 2}}},
         "--page-numbers: the bottom margin cannot hold the page numbers: it must be at least 6.4 mm"},
        {"both page-number flags", With(Convert(), [](auto& v) { v.pageNumbers = v.noPageNumbers = true; }), beside,
         "--page-numbers and --no-page-numbers cannot be used together"},
        {"both contents flags", With(Convert(), [](auto& v) { v.contents = v.noContents = true; }), beside,
         "--contents and --no-contents cannot be used together"},
        {"both faces", With(Convert(), [](auto& v) { v.sans = v.serif = true; }), beside,
         "--sans and --serif cannot be used together"},
        {"naming", With(Convert(), [](auto& v) { v.naming = "title"; }), beside,
         "--name needs file or title-author, not 'title'"},
        {"missing output", With(Convert(), [](auto& v) { v.output = "/gone"; }), beside,
         "the output folder does not exist: /gone"},
        {"output with a newline", With(Convert(), [](auto& v) { v.output = "/new\nline"; }), beside,
         "the output folder does not exist: /new\\nline"},
        {"output not UTF-8", With(Convert(), [](auto& v) { v.output = "/out"; v.outputNotUtf8 = true; }), beside,
         "the output folder's name is not valid UTF-8: /out; rename it, for example with convmv"},
        {"output is a file", With(Convert(), [](auto& v) { v.output = "/file.txt"; }), beside,
         "the output folder is not a folder: /file.txt"},
        {"nothing saved", Convert(), {}, "no output folder: give --output DIR or --beside (the window saved no choice)"},
        {"both saved false", Convert(), {.option1 = "False", .option2 = "False", .text1 = "/saved/"},
         "no output folder: give --output DIR or --beside (the window saved no choice)"},
        {"Option1 without Text1", Convert(), {.option1 = "True"},
         "no output folder: give --output DIR or --beside (the window saved no choice)"},
        // A value the window never writes is named, as the window reports it, not taken for no choice.
        {"Option1 not a boolean", Convert(), {.option1 = "yes please", .text1 = "/saved/"},
         "the saved output choice cannot be read: Option1 is 'yes please' (give --output DIR or --beside)"},
        {"Option2 empty beside Option1", Convert(), {.option1 = "True", .option2 = "", .text1 = "/saved/"},
         "the saved output choice cannot be read: Option2 is '' (give --output DIR or --beside)"},
        {"Option1 bad though Option2 is set", Convert(), {.option1 = "on\n", .option2 = "True"},
         "the saved output choice cannot be read: Option1 is 'on\\n' (give --output DIR or --beside)"},
        {"saved folder gone", Convert(), {.option1 = "True", .text1 = "/gone/"},
         "the saved output folder does not exist: /gone/ (give --output DIR or --beside)"},
    };
    // Every row must end in no plan and exactly its message, so a message is checked only when it
    // is the first problem found.
    for (const auto& c : cases) {
        // The facts are the folder lookup above and the row's saved choice; locale paper and
        // hyphenation are left to CommandFacts' defaults.
        const CommandDecision d = DecideCommand(c.values, CommandFacts{StateOf, c.stored});
        EXPECT_FALSE(d.plan.has_value()) << c.name;
        EXPECT_EQ(d.usageError, c.error) << c.name;
    }
}

// --thumbnail takes exactly three positionals: BOOK, PNG and SIZE. SIZE may carry spaces (" 4096 "
// gives 4096) but must lie from 1 to 4096, and an empty BOOK counts as a missing one.
TEST(CommandLine, AThumbnailTakesABookAPictureAndASize) {
    const CommandValues thumbnail{.thumbnail = true};
    const struct {
        CommandValues values;
        QStringList positionals;
        const char *book, *png;
        int size;
        // An empty string means the arguments are accepted; only then are book, png and size
        // compared.
        const char* error;
    } cases[] = {
        {thumbnail, {"/b/a.lit", "a.png", "128"}, "/b/a.lit", "a.png", 128, ""},
        {thumbnail, {"a.lit", "/t/a.png", " 4096 "}, "a.lit", "/t/a.png", 4096, ""},
        {thumbnail, {"a.lit", "a.png"}, "", "", 0, "--thumbnail needs BOOK PNG SIZE"},
        {thumbnail, {"a.lit", "a.png", "128", "more"}, "", "", 0, "--thumbnail needs BOOK PNG SIZE"},
        {thumbnail, {"", "a.png", "128"}, "", "", 128, "--thumbnail needs BOOK PNG SIZE"},
        {thumbnail, {"a.lit", "a.png", "0"}, "", "", 0, "--thumbnail needs a SIZE from 1 to 4096 pixels, not '0'"},
        {thumbnail, {"a.lit", "a.png", "4097"}, "", "", 4097, "--thumbnail needs a SIZE from 1 to 4096 pixels, not '4097'"},
        {thumbnail, {"a.lit", "a.png", "big\n"}, "", "", 0, "--thumbnail needs a SIZE from 1 to 4096 pixels, not 'big\\n'"},
        {With(thumbnail, [](auto& v) { v.convert = true; }), {"a.lit", "a.png", "128"}, "", "", 0,
         "--thumbnail and --convert cannot be used together"},
        {With(thumbnail, [](auto& v) { v.parseError = "Unknown option 'x'."; }), {"a.lit", "a.png", "128"}, "", "", 0,
         "unknown option 'x'"},
    };
    for (const auto& c : cases) {
        // The positionals are passed apart from the values, as the parser hands them over.
        const ThumbnailArguments t = ThumbnailArgumentsOf(c.values, c.positionals);
        SCOPED_TRACE(c.positionals.join(' ').toStdString());
        EXPECT_EQ(t.usageError, QString(c.error));
        // `*c.error` is false only for the empty string. In error rows the book, png and size
        // columns are never compared, so their values there (128, 4097) have no effect.
        if (!*c.error) EXPECT_EQ(std::tuple(t.book, t.png, t.size), std::tuple(QString(c.book), QString(c.png), c.size));
    }
    // --thumbnail alone is enough to choose the headless command, though its table never went
    // through WantsCommand.
    EXPECT_TRUE(WantsCommand({"--thumbnail", "a.lit", "a.png", "128"}));
}

// Each row must give a plan whose output place, job count, paper, extension and naming match. The
// last two fields default to "lit" and file naming, so most rows leave them out.
TEST(CommandLine, PlansTakeTheOptionsOverTheSavedChoice) {
    const struct {
        const char* name;
        CommandValues values;
        StoredChoice stored;
        OutputPlace place;
        int simultaneous;
        QString paperSize;
        // The extension a convert run looks for when none is given.
        QString extension = "lit";
        Naming naming = Naming::FileName;
    } cases[] = {
        {"--output", With(Convert(), [](auto& v) { v.output = "/out"; }), {}, {false, "/out"}, 0, "a4"},
        {"--beside", With(Convert(), [](auto& v) { v.beside = true; }), {}, {true, {}}, 0, "a4"},
        {"saved beside", Convert(), {.option2 = "True"}, {true, {}}, 0, "a4"},
        {"saved folder", Convert(), {.option1 = "1", .text1 = "/saved/"}, {false, "/saved/"}, 0, "a4"},
        {"Option2 before Option1", Convert(), {.option1 = "True", .option2 = "True", .text1 = "/saved/"}, {true, {}}, 0, "a4"},
        {"--output over saved beside", With(Convert(), [](auto& v) { v.output = "/out"; }), {.option2 = "True"},
         {false, "/out"}, 0, "a4"},
        {"--beside over a saved choice that cannot be read", With(Convert(), [](auto& v) { v.beside = true; }),
         {.option1 = "garbage"}, {true, {}}, 0, "a4"},
        {"saved jobs and paper", With(Convert(), [](auto& v) { v.beside = true; }),
         {.simultaneous = 3, .paperSize = "b5"}, {true, {}}, 3, "b5"},
        {"given jobs and paper", With(Convert(), [](auto& v) { v.beside = true; v.jobs = " 2"; v.paperSize = "Legal"; }),
         {.simultaneous = 3, .paperSize = "b5"}, {true, {}}, 2, "legal"},
        {"automatic jobs", With(Convert(), [](auto& v) { v.beside = true; v.jobs = "0"; }), {.simultaneous = 3},
         {true, {}}, 0, "a4"},
        {"extension as typed", With(Convert(3), [](auto& v) { v.beside = true; v.extension = "TXT"; }), {}, {true, {}}, 0,
         "a4", "TXT"},
        {"saved naming", With(Convert(), [](auto& v) { v.beside = true; }), {.naming = Naming::TitleAuthor},
         {true, {}}, 0, "a4", "lit", Naming::TitleAuthor},
        {"given naming", With(Convert(), [](auto& v) { v.beside = true; v.naming = " File "; }),
         {.naming = Naming::TitleAuthor}, {true, {}}, 0, "a4", "lit", Naming::FileName},
        {"given title-author", With(Convert(), [](auto& v) { v.beside = true; v.naming = "title-author"; }), {},
         {true, {}}, 0, "a4", "lit", Naming::TitleAuthor},
    };
    // The loop checks every field of the plan for every row, not only the field a row is about.
    for (const auto& c : cases) {
        const CommandDecision d = DecideCommand(c.values, CommandFacts{StateOf, c.stored});
        ASSERT_TRUE(d.plan.has_value()) << c.name << ": " << d.usageError.toStdString();
        EXPECT_TRUE(d.usageError.isEmpty()) << c.name;
        EXPECT_EQ(d.plan->place.besideSource, c.place.besideSource) << c.name;
        EXPECT_EQ(d.plan->place.folder, c.place.folder) << c.name;
        EXPECT_EQ(d.plan->simultaneous, c.simultaneous) << c.name;
        EXPECT_EQ(d.plan->look.paper.name, c.paperSize) << c.name;
        EXPECT_EQ(d.plan->extension, c.extension) << c.name;
        EXPECT_EQ(d.plan->json, c.values.json) << c.name;
        EXPECT_EQ(d.plan->naming, c.naming) << c.name;
    }
    // Every table row leaves json false, so this line checks that a true --json also reaches the
    // plan.
    EXPECT_TRUE(DecideCommand(With(Convert(), [](auto& v) { v.beside = true; v.json = true; }), {StateOf, {}}).plan->json);
}

// The saved look with the changes it can take here, or the one --look names
// as it ships; the command's changes on top, for this run only.
TEST(CommandLine, TheLookIsTheSavedOrTheNamedOneWithTheCommandsChanges) {
    // The Printing look with a 14-point text size saved as its one change.
    const LookChoice printing14{LookId::Printing, {.textPt = 14}};
    const struct {
        const char* name;
        CommandValues values;
        LookChoice stored;
        // The look the plan must end up with, before it is applied to paper and hyphenation.
        LookChoice look;  // what the plan's look must be
        // True stands for calibre's hyphenation dictionaries being available.
        bool hyphenation = true;
        // The locale's paper in millimetres, A4 unless a row gives another, such as 216 by 279.
        std::optional<PaperMm> localePaper = PaperMm{210, 297};
    } cases[] = {
        {"nothing saved", Convert(), {}, {}},
        {"nothing saved, a Letter locale", Convert(), {}, {}, true, PaperMm{216, 279}},
        {"saved", Convert(), printing14, printing14},
        {"--look as it ships", With(Convert(), [](auto& v) { v.look = " Large-Print"; }), printing14, {LookId::LargePrint}},
        {"--look and --font-size", With(Convert(), [](auto& v) { v.look = "large-print"; v.fontSize = "20"; }), printing14,
         {LookId::LargePrint, {.textPt = 20}}},
        {"the command's changes over the saved ones",
         With(Convert(), [](auto& v) { v.fontSize = "12,5"; v.noPageNumbers = true; v.sans = true; }), printing14,
         {LookId::Printing, {.textPt = 12.5, .font = BodyFont::Sans, .pageNumbers = false}}},
        {"--margins and one side over it", With(Convert(), [](auto& v) { v.margins = "10"; v.marginLeft = " 5 "; }),
         {LookId::Screen}, {LookId::Screen, {.topMm = 10, .bottomMm = 10, .leftMm = 5, .rightMm = 10}}},
        {"--paper-size of one's own", With(Convert(), [](auto& v) { v.paperSize = "100x150mm"; v.contents = true; }), {},
         {LookId::Standard, {.paper = PaperChoice{PaperChoice::Custom, {}, 100, 150}, .contents = true}}},
        {"--paper-size over the look's", With(Convert(), [](auto& v) { v.look = "screen"; v.paperSize = "LETTER"; }), {},
         {LookId::Screen, {.paper = PaperChoice{PaperChoice::Named, "letter"}}}},
        {"--serif", With(Convert(), [](auto& v) { v.serif = true; v.pageNumbers = true; }), {LookId::LargePrint},
         {LookId::LargePrint, {.font = BodyFont::Serif, .pageNumbers = true}}},
        // A saved change the look cannot take here is left out, as a value that cannot be read.
        {"saved hyphenation without calibre's dictionaries", Convert(), {LookId::Printing, {.textPt = 14, .hyphenate = true}},
         printing14, false},
        {"saved margins with no room on the look's paper", Convert(), {LookId::EReader, {.leftMm = 40, .rightMm = 40}},
         {LookId::EReader}},
    };
    // The expected look is built with the same ApplyLook and the same context as the plan. The
    // test therefore checks which look and changes were chosen, not how a look is laid out.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Output beside the source is saved, so every row gets a plan and only the look varies.
        const StoredChoice stored{.option2 = "True", .look = c.stored};
        const CommandDecision d = DecideCommand(c.values, CommandFacts{StateOf, stored, c.localePaper, c.hyphenation});
        ASSERT_TRUE(d.plan.has_value()) << d.usageError.toStdString();
        // The paper when none is chosen comes from the locale's paper, as the decision itself must
        // do.
        const LookContext context{ChoosePaperSize({}, c.localePaper), c.hyphenation};
        const auto expected = ApplyLook(c.look.id, c.look.changes, context);
        ASSERT_TRUE(std::holds_alternative<PageLook>(expected));
        // The calibre options the look turns into are compared as well as the look itself.
        EXPECT_EQ(CalibreOptionsFor(d.plan->look), CalibreOptionsFor(std::get<PageLook>(expected)));
        EXPECT_EQ(d.plan->look, std::get<PageLook>(expected));
    }
}

// RawPositionals gives back each positional as its bytes on the command line. Option values are
// skipped ("-o x", "-j 2"), and after "--" every argument, "--" again included, is a positional.
TEST(CommandLine, PositionalsKeepTheirRawBytes) {
    const struct {
        const char* name;
        QStringList positionals;  // as the parser decodes them
        std::vector<QByteArray> arguments;
        // The raw bytes expected, in the order of the positionals.
        std::vector<QByteArray> raw;
    } cases[] = {
        {"among options", {"a.lit", "b"}, {"--convert", "a.lit", "-o", "x", "b"}, {"a.lit", "b"}},
        {"an option value like a path", {"a"}, {"-o", "a", "a"}, {"a"}},
        {"after --", {"-x.lit", "--"}, {"--convert", "--", "-x.lit", "--"}, {"-x.lit", "--"}},
        {"bad bytes", {QString::fromUtf8("caf\xE9.lit")}, {"--convert", "caf\xE9.lit"}, {"caf\xE9.lit"}},
        {"two names decoded alike", {QString::fromUtf8("caf\xE9"), QString::fromUtf8("caf\xE8")},
         {"caf\xE9", "-j", "2", "caf\xE8"}, {"caf\xE9", "caf\xE8"}},
        {"a newline", {"new\nline.lit"}, {"new\nline.lit"}, {"new\nline.lit"}},
    };
    // The case name identifies the failing row.
    for (const auto& c : cases) EXPECT_EQ(RawPositionals(c.positionals, c.arguments), c.raw) << c.name;
}

// AbsoluteRawPath joins a relative path to the start folder with a single slash: "/" gives
// "/a.lit" and "/books/" gives "/books/-x.lit". An absolute path is kept, and ".." is left in
// place.
TEST(CommandLine, RelativePathsAreTakenFromTheStartFolder) {
    const struct {
        QByteArray path, start, absolute;
    } cases[] = {
        {"a.lit", "/home/u", "/home/u/a.lit"},
        {"a.lit", "/", "/a.lit"},
        {"-x.lit", "/books/", "/books/-x.lit"},
        {"sub/caf\xE9.lit", "/b", "/b/sub/caf\xE9.lit"},
        {"/elsewhere/a.lit", "/home/u", "/elsewhere/a.lit"},
        {"../up.lit", "/home/u", "/home/u/../up.lit"},
    };
    // The path's bytes name the failing row.
    for (const auto& c : cases) EXPECT_EQ(AbsoluteRawPath(c.path, c.start), c.absolute) << c.path.constData();
}

// RawOutputValue finds the output folder's bytes in the raw arguments. It accepts -o, --output,
// "--output=" and the attached "-oVALUE", and the last one given wins.
TEST(CommandLine, TheOutputFolderIsFoundAsItsBytes) {
    const struct {
        std::vector<QByteArray> arguments;
        std::optional<QByteArray> value;
    } cases[] = {
        {{"--convert", "-o", "caf\xE9", "a.lit"}, "caf\xE9"},
        {{"--convert", "--output", "/x/caf\xE9"}, "/x/caf\xE9"},
        {{"--output=caf\xE9", "a.lit"}, "caf\xE9"},
        {{"-ocaf\xE9", "a.lit"}, "caf\xE9"},
        {{"-o", "first", "-o", "last"}, "last"},  // the parser's value is the last one too
        {{"-e", "-o", "a.lit"}, std::nullopt},     // "-o" as another option's value
        {{"-j", "2", "--paper-size", "-oops", "--stall-limit", "-o"}, std::nullopt},
        {{"--beside", "--", "-o", "x"}, std::nullopt},  // a book named "-o"
        {{"-o"}, std::nullopt},
    };
    for (const auto& c : cases) {
        // The arguments' bytes joined with spaces name the failing row, since they need not be
        // valid UTF-8.
        QByteArray shown;
        for (const QByteArray& a : c.arguments) shown += a + ' ';
        EXPECT_EQ(RawOutputValue(c.arguments), c.value) << shown.constData();
    }
}
