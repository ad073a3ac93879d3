// The run's decisions, by table: output names, failure reasons, how many
// at once, progress lines and the bar.
#include "common/settings.h"
#include "convert/run/run_rules.h"
#include "convert/run/temporary_output.h"
#include "convert/backends/converter.h"
#include "convert/run/parallelism.h"
#include "convert/backends/share.h"
#include "convert/backends/progress_lines.h"
#include "tests/support/fakes.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {
Reason W(const QString& words) { return Reason::Words(words); }
// A converter's words as the run puts them, in English.
QString Said(const QString& words, const QString& temporary, const QString& output, bool outputDiskFull = false) {
    return InUsersWords(W(words), temporary, output, outputDiskFull).english();
}
}  // namespace

TEST(OutputPath, Table) {
    struct Case {
        const char* source;
        bool option1;
        const char* folder;
        const char* output;
    } cases[] = {
        {"/books/Story.lit", true, "/out/", "/out/Story.pdf"},
        {"/books/a.b.lit", true, "/out/", "/out/a.b.pdf"},
        {"/books/README", true, "/out/", "/out/README.pdf"},
        {"/books/.lit", true, "/out/", "/out/.lit.pdf"},
        {"/books/Story.lit", true, "/", "/Story.pdf"},  // the root: no doubled separator
        {"/books/Story.lit", true, "/out", "/out/Story.pdf"},
        {"/books/Story.lit", false, "/ignored/", "/books/Story.pdf"},  // beside the source
        {"/books/-x \"q\" y.lit", false, "", "/books/-x \"q\" y.pdf"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OutputPathFor(c.source, OutputPlace{!c.option1, c.folder}), QString(c.output)) << c.source;
}

TEST(OutputPath, SameNamesFromDifferentSourcesGetNumbered) {
    OutputNames names;
    EXPECT_EQ(names.claim("/a/Story.lit", "/out/Story.pdf"), "/out/Story.pdf");
    EXPECT_EQ(names.claim("/b/Story.lit", "/out/Story.pdf"), "/out/Story (2).pdf");
    EXPECT_EQ(names.claim("/c/Story.lit", "/out/Story.pdf"), "/out/Story (3).pdf");
    EXPECT_EQ(names.claim("/a/Story.lit", "/out/Story.pdf"), "/out/Story.pdf");  // the same source: same output
    EXPECT_EQ(names.claim("/b/Story.lit", "/out/Story.pdf"), "/out/Story (2).pdf");
}

TEST(OutputNamesOnDisk, Table) {
    const QStringList onDisk = {"/o/a.pdf", "/o/a (2).pdf", "/o/a (3).pdf", "/o/b (2).pdf"};
    const auto exists = [&](const QString& p) { return onDisk.contains(p); };
    OutputNames names;
    struct Case {
        const char* source;
        const char* path;
        const char* claimed;
    } cases[] = {
        {"/x/a.lit", "/o/a.pdf", "/o/a.pdf"},      // the first keeps the plain name, even on disk
        {"/y/a.lit", "/o/a.pdf", "/o/a (4).pdf"},  // (2) and (3) are on disk
        {"/z/a.lit", "/o/a.pdf", "/o/a (5).pdf"},
        {"/y/a.lit", "/o/a.pdf", "/o/a (4).pdf"},  // the same source again
        {"/x/b.lit", "/o/b.pdf", "/o/b.pdf"},
        {"/y/b.lit", "/o/b.pdf", "/o/b (3).pdf"},
        {"/x/c.lit", "/o/c.pdf", "/o/c.pdf"},
        {"/y/c.lit", "/o/c.pdf", "/o/c (2).pdf"},
    };
    for (const auto& c : cases) EXPECT_EQ(names.claim(c.source, c.path, exists), QString(c.claimed)) << c.source;
}

// Names made for any drive are told apart without case, and a " (k)" never
// takes a name past its bound: the name before it is cut, not the suffix.
TEST(OutputNamesOnDisk, CaselessAndBoundedUnderTheirRules) {
    const QStringList onDisk = {"/o/DUNE (2).pdf"};  // the disk as it compares names
    const auto exists = [&](const QString& p) { return onDisk.contains(p); };
    OutputNames caseless({}, NameRules{true, 0}), exact;
    const struct {
        const char *source, *path, *caselessName, *exactName;
    } cases[] = {
        {"/x/1.lit", "/o/Dune.pdf", "/o/Dune.pdf", "/o/Dune.pdf"},
        {"/x/2.lit", "/o/DUNE.pdf", "/o/DUNE (3).pdf", "/o/DUNE.pdf"},  // (2) is on disk
        {"/x/3.lit", "/o/dune.pdf", "/o/dune (2).pdf", "/o/dune.pdf"},
        {"/x/4.lit", "/o/Élan.pdf", "/o/Élan.pdf", "/o/Élan.pdf"},
        {"/x/5.lit", "/o/éLAN.pdf", "/o/éLAN (2).pdf", "/o/éLAN.pdf"},  // beyond ASCII too
        {"/x/6.lit", "/o/STRASSE.pdf", "/o/STRASSE.pdf", "/o/STRASSE.pdf"},  // one letter for one, as FAT's table has it
        {"/x/7.lit", "/o/Straße.pdf", "/o/Straße.pdf", "/o/Straße.pdf"},
        {"/x/1.lit", "/o/Dune.pdf", "/o/Dune.pdf", "/o/Dune.pdf"},  // the same source again
    };
    for (const auto& c : cases) {
        EXPECT_EQ(caseless.claim(c.source, QString::fromUtf8(c.path), exists), QString::fromUtf8(c.caselessName)) << c.path;
        EXPECT_EQ(exact.claim(c.source, QString::fromUtf8(c.path), exists), QString::fromUtf8(c.exactName)) << c.path;
    }
    const QString stem = QString(96, QChar(0x66F8));  // 288 bytes of "書"
    OutputNames bounded({}, NameRules{true, 234});
    const QString plain = "/o/" + stem.left(76) + ".pdf";  // 232 bytes
    EXPECT_EQ(bounded.claim("/x/1.lit", plain), plain);
    EXPECT_EQ(bounded.claim("/x/2.lit", plain), "/o/" + stem.left(75) + " (2).pdf");  // 225 + 8 bytes
    for (int k = 3; k <= 12; ++k) {
        const QString name = FileNamePart(bounded.claim(QString("/y/%1.lit").arg(k), plain));
        EXPECT_LE(name.toUtf8().size(), 234) << name.toStdString();
        EXPECT_TRUE(name.endsWith(QString(" (%1).pdf").arg(k))) << name.toStdString();
    }
}

TEST(FailureReasonTable, OneReasonPerOutcome) {
    const Reason none;
    struct Case {
        RowOutcome outcome;
        const char* reason;
    } cases[] = {
        {{true, 0, true, true, none}, ""},
        {{true, 0, true, true, W("some chatter")}, ""},  // a good result whatever was said
        {{false, 0, false, true, none}, "the converter could not be started"},
        // A worker that could not start said why, and nothing else could convert.
        {{false, 0, false, true, W("ModuleNotFoundError: No module named 'calibre'")},
         "ModuleNotFoundError: No module named 'calibre'"},
        {{true, kStartFailureMissing, false, true, none}, "the converter could not be started"},
        {{true, 2, false, false, W("No such file")}, "the file was not found"},
        {{true, 1, false, true, W("ValueError: bad book")}, "ValueError: bad book"},
        {{true, 1, true, true, none}, "the converter stopped with status 1"},
        {{true, -1, false, true, none}, "the converter stopped unexpectedly"},
        {{true, 0, false, true, none}, "no PDF was written"},
        // Exit 0 without a PDF: what it said last ("Output saved to ...") would hide the real reason.
        {{true, 0, false, true, W("Output saved to /o/.A.pdf.quorvane-1GcifC.pdf")}, "no PDF was written"},
        // A book cut short, as one ebook-convert says it and as the worker does.
        {{true, 1, false, true, W("struct.error: unpack requires a buffer of 4 bytes")}, "the file is damaged or cut short"},
        {{true, 1, false, true, W("unpack requires a buffer of 16 bytes")}, "the file is damaged or cut short"},
        {{true, 1, false, true, W("ValueError: unpack requires a buffer of 4 bytes in a font")},
         "ValueError: unpack requires a buffer of 4 bytes in a font"},
        // The same fault from either backend reads the same: ebook-convert's words, the worker's code.
        {{true, 1, false, true, W("calibre.ebooks.DRMError: Cannot access DRM-protected book")},
         "the book is protected by DRM; it cannot be converted"},
        {{true, 1, false, true, Reason(ReasonCode::Drm)}, "the book is protected by DRM; it cannot be converted"},
        {{true, 1, false, true, Reason(ReasonCode::NoPdf)}, "no PDF was written"},
        {{true, 1, false, true, Reason(ReasonCode::Status, {"3"})}, "the converter stopped with status 3"},
        {{true, 1, false, true, W("ValueError: not a DRMError here")}, "ValueError: not a DRMError here"},
    };
    for (const auto& c : cases) EXPECT_EQ(FailureReason(c.outcome).english(), QString(c.reason)) << c.reason;
}

TEST(Simultaneous, HowManyAtOnce) {
    const qint64 GB = 1000LL * 1000 * 1000;
    struct Case {
        int setting, cores, rows;
        qint64 available;
        int expected;
    } cases[] = {
        {0, 2, 10, 24 * GB, 4},   // twice the cores
        {0, 8, 10, 24 * GB, 10},  // no more than the rows
        {0, 8, 100, 5 * GB, 8},   // no more than memory / 600 MB
        {0, 2, 10, 0, 4},         // memory unknown
        {0, 4, 10, GB / 2, 1},    // at least one
        {0, 2, 0, 24 * GB, 1},
        {3, 2, 10, GB / 2, 3},    // the user's number stands...
        {8, 2, 5, 24 * GB, 5},    // ...but not above the rows
        {1, 16, 50, 64 * GB, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SimultaneousConversions(c.setting, c.cores, c.rows, c.available), c.expected)
            << c.setting << " " << c.cores << " " << c.rows << " " << c.available;
}

// Workers and their renderers are chosen together: every core busy, within memory.
TEST(Simultaneous, WorkersAndTheirRenderers) {
    constexpr qint64 GB = 1000LL * 1000 * 1000;
    const struct {
        int setting, cores, rows;
        qint64 available;
        ConverterShare expected;
    } cases[] = {
        {0, 2, 70, 24 * GB, {2, 1}},   // one worker per core, one renderer each
        {0, 8, 70, 24 * GB, {8, 1}},
        {0, 2, 1, 24 * GB, {1, 2}},    // one book: its worker renders on every core
        {0, 8, 3, 24 * GB, {3, 2}},    // fewer books than cores share the rest
        {0, 16, 70, 3 * GB, {5, 3}},   // no more than memory / 600 MB
        {0, 4, 70, GB / 2, {1, 4}},    // at least one
        {0, 4, 70, 0, {4, 1}},         // memory unknown
        {0, 0, 10, 24 * GB, {1, 1}},   // cores unknown
        {1, 2, 70, 24 * GB, {1, 2}},   // the user's number stands, with its share of the cores...
        {3, 2, 70, GB / 2, {3, 1}},    // ...whatever the memory...
        {8, 16, 5, 24 * GB, {5, 3}},   // ...but not above the rows
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShareOfWorkers(c.setting, c.cores, c.rows, c.available), c.expected)
            << c.setting << " " << c.cores << " " << c.rows << " " << c.available;
}

TEST(Simultaneous, StartOrderIsLargestFirstTiesInRowOrder) {
    const std::vector<qint64> sizes = {10, 50, 10, 70, 50};
    EXPECT_EQ(StartOrder(sizes, 1), (std::vector<size_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(StartOrder(sizes, 2), (std::vector<size_t>{3, 1, 4, 0, 2}));
}

// A row's own file is never an output: by identity (links too), or by path while it does not exist.
TEST(OutputNamesOnDisk, InputsOfTheRunAreNeverClaimed) {
    const QMap<QString, FileIdentity> ids = {{"/b/Book.pdf", {1, 10}}, {"/b/Only.pdf", {1, 11}},
                                             {"/b/link.pdf", {1, 12}}, {"/o/a.pdf", {1, 12}}};
    const auto identity = [&](const QString& p) -> std::optional<FileIdentity> {
        return ids.contains(p) ? std::optional(ids[p]) : std::nullopt;
    };
    const auto exists = [&](const QString& p) { return ids.contains(p); };
    OutputNames names(identity);
    for (const char* input : {"/b/Book.lit", "/b/Book.pdf", "/b/Only.pdf", "/b/link.pdf", "/b/Later.pdf"})
        names.protectInput(input);
    struct Case {
        const char* source;
        const char* path;
        const char* claimed;
    } cases[] = {
        {"/b/Book.lit", "/b/Book.pdf", "/b/Book (2).pdf"},  // Book.pdf is the next row
        {"/b/Book.pdf", "/b/Book.pdf", "/b/Book (3).pdf"},  // and its own output
        {"/b/Only.pdf", "/b/Only.pdf", "/b/Only (2).pdf"},
        {"/x/a.lit", "/o/a.pdf", "/o/a (2).pdf"},            // /o/a.pdf is the row /b/link.pdf
        {"/x/Later.lit", "/b/Later.pdf", "/b/Later (2).pdf"},  // not on disk yet, still a row
        {"/x/Free.lit", "/b/Free.pdf", "/b/Free.pdf"},
    };
    for (const auto& c : cases) EXPECT_EQ(names.claim(c.source, c.path, exists), QString(c.claimed)) << c.source;
}

TEST(FailureReasonTable, LongReasonsAreCut) {
    const QString line(65536, QChar('x'));
    const QString reason = FailureReason({true, 1, false, true, W(line)}).english();
    EXPECT_EQ(reason.size(), kReasonLength);
    EXPECT_TRUE(reason.endsWith(QChar(0x2026)));
    EXPECT_EQ(Shortened("short"), "short");
}

TEST(ProgressLinesTable, OnlyWholeProgressLinesCount) {
    struct Case {
        const char* line;
        std::optional<int> percent;
    } cases[] = {
        {"34% Running transforms on e-book...", 34}, {"1% Converting input to HTML...", 1}, {"100% Output saved", 100},
        {"  7% indented", 7},  {"0%", 0},          {"101% too much", std::nullopt}, {"1000% x", std::nullopt},
        {"34%x", std::nullopt}, {"x 34% y", std::nullopt}, {"%", std::nullopt},       {"", std::nullopt},
        {"Traceback (most recent call last):", std::nullopt}, {"-5% down", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(PercentOfLine(c.line), c.percent) << c.line;
}

TEST(ProgressLinesTable, PiecesCarriageReturnsAndGarbage) {
    ProgressLines lines;
    EXPECT_EQ(lines.feed("12% Conv"), std::nullopt);  // a partial line says nothing yet
    EXPECT_EQ(lines.feed("erting\n"), 12);
    EXPECT_EQ(lines.feed("20% a\r30% b\r"), 30);       // "\r" ends a line too; the last one counts
    EXPECT_EQ(lines.feed("\x01\xff\xfe garbage\n"), std::nullopt);
    EXPECT_EQ(lines.feed(QByteArray(100000, '9')), std::nullopt);  // an endless line
    EXPECT_EQ(lines.feed("% x\n"), std::nullopt);                 // ...is no progress when it ends
    EXPECT_EQ(lines.feed("45% after\r\n"), 45);
}

TEST(BarTable, FinishedRowsAndRunningFractions) {
    EXPECT_DOUBLE_EQ(BarValue(0, {}, 4), 0);
    EXPECT_DOUBLE_EQ(BarValue(1, {}, 4), 25);
    EXPECT_DOUBLE_EQ(BarValue(1, {0.5, 0.5}, 4), 50);
    EXPECT_DOUBLE_EQ(BarValue(4, {}, 4), 100);
    EXPECT_DOUBLE_EQ(BarValue(3, {1.0, 1.0}, 4), 100);  // never past the end
    EXPECT_DOUBLE_EQ(BarValue(0, {}, 0), 0);
}

// A converter that says nothing creeps: no step at the 50th tick, then one step
// of round(100 / rows / 10) every 150 ticks, stopping a step short of its share.
TEST(BarTable, CreepOfASilentConverter) {
    struct Case {
        int rows, finished;
        int64_t ticks;
        double bar;  // shown, rounded to a whole number
    } cases[] = {
        {1, 0, 0, 0},    {1, 0, 49, 0},    {1, 0, 50, 0},    {1, 0, 199, 0},     {1, 0, 200, 10},
        {1, 0, 350, 20}, {1, 0, 1400, 90}, {1, 0, 100000, 90},
        {3, 1, 50, 33},  {3, 1, 200, 36},  {3, 1, 350, 39},  {3, 1, 100000, 64},  // 3 jobs: 33 at the 50th, 36 at the 200th
        {4, 1, 200, 27},                                                            // 2.5 rounds to 2
        {10, 0, 200, 1}, {10, 0, 100000, 9},
        {20, 0, 100000, 0},                                                         // 0.5 rounds to 0: no movement
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::lround(BarValue(c.finished, {CreepFraction(c.ticks, c.rows)}, c.rows)), c.bar)
            << c.rows << " rows, tick " << c.ticks;
}

TEST(RefusedRowTable, RowsNeverHandedToTheConverter) {
    const QString longName = QString(251, 'a');  // + ".pdf" is 255 bytes: still fits
    struct Case {
        QString source, output;
        bool notAFile;
        const char* reason;
    } cases[] = {
        {"/b/a.lit", "/o/a.pdf", false, ""},
        {"/b/pipe.lit", "/o/pipe.pdf", true, "not a regular file"},
        {"/b/news.recipe", "/o/news.pdf", false, "a calibre recipe is a program, not a book; it is not run"},
        {"/b/news.Downloaded_Recipe", "/o/news.pdf", false, "a calibre recipe is a program, not a book; it is not run"},
        {"/b/.recipe", "/o/.recipe.pdf", false, ""},  // a dot first is no extension, as calibre reads it
        {"/b/" + longName + ".lit", "/o/" + longName + ".pdf", false, ""},
        {"/b/" + longName + "b.lit", "/o/" + longName + "b.pdf", false,
         "the PDF's name would be longer than the file system allows; rename the book"},
        {"/b/" + QString(126, QChar(0xe9)) + ".lit", "/o/" + QString(126, QChar(0xe9)) + ".pdf", false,
         "the PDF's name would be longer than the file system allows; rename the book"},  // bytes, not characters
    };
    for (const auto& c : cases)
        EXPECT_EQ(RefusedRow(c.source, c.output, c.notAFile).english(), QString(c.reason)) << c.source.toStdString();
}

// The temporary output's name is made and recognised by one unit: every name
// it makes is one it recognises, and the clean-up of a killed run removes
// nothing else.
TEST(TemporaryOutputTable, MadeAndRecognisedAlike) {
    const QString longName = QString(250, 'n') + ".pdf";
    const struct {
        QString output;
        QString made;  // the template's file name
    } made[] = {
        {"/o/Story.pdf", ".Story.pdf.quorvane-XXXXXX.pdf"},
        {"/o/-x \"q\" name.pdf", ".-x \"q\" name.pdf.quorvane-XXXXXX.pdf"},
        {"/o/" + longName, ".quorvane-XXXXXX.pdf"},  // the name bound
    };
    for (const auto& m : made) {
        const QString name = FileNamePart(TemporaryOutputTemplate(m.output));
        EXPECT_EQ(name, m.made);
        EXPECT_EQ(FolderPart(TemporaryOutputTemplate(m.output)), FolderPart(m.output));
        QString filled = name;
        filled.replace("XXXXXX", "a1B2c3");
        EXPECT_TRUE(IsTemporaryOutputName(filled)) << filled.toStdString();
    }
    const std::pair<const char*, bool> names[] = {
        {".Story.pdf.quorvane-a1B2c3.pdf", true},
        {".quorvane-Zz9Zz9.pdf", true},
        {"Story.pdf", false},                        // a user's PDF
        {".Story.pdf", false},
        {".Story.pdf.quorvane-a1B2c3.pdf.txt", false},
        {".Story.pdf.quorvane-a1B2.pdf", false},      // not our unique part
        {".Story.pdf.quorvane-a1B2c3!.pdf", false},
        {"notes.quorvane-a1B2c3.pdf", false},         // not hidden
    };
    for (const auto& [name, ours] : names) EXPECT_EQ(IsTemporaryOutputName(name), ours) << name;
}

TEST(StallTable, WhenABookCountsAsStalledAndWhatItSays) {
    const struct {
        int64_t ms;
        int limit;
        bool stalled;
    } cases[] = {{0, 300, false}, {299999, 300, false}, {300000, 300, true}, {999999999, 0, false}, {1000, 1, true}};
    for (const auto& c : cases) EXPECT_EQ(Stalled(c.ms, c.limit), c.stalled) << c.ms << " of " << c.limit;
    const std::pair<int, const char*> reasons[] = {
        {300, "no progress for 5 minutes; the conversion was stopped"},
        {60, "no progress for 1 minute; the conversion was stopped"},
        {90, "no progress for 90 seconds; the conversion was stopped"},  // not rounded away
        {120, "no progress for 2 minutes; the conversion was stopped"},
        {1, "no progress for 1 second; the conversion was stopped"},
        {45, "no progress for 45 seconds; the conversion was stopped"},
    };
    for (const auto& [limit, reason] : reasons) EXPECT_EQ(StallReason(limit).english(), QString(reason));
}

TEST(TimeLeftTable, EstimateAndItsWords) {
    const struct {
        int finished;
        qint64 done, left, ms;
        std::optional<qint64> seconds;
    } estimates[] = {
        {2, 1000, 1000, 1000, std::nullopt},  // too early to tell
        {3, 1000, 3000, 2000, 6},             // 500 bytes/s
        {3, 0, 3000, 2000, std::nullopt},     // nothing measured
        {3, 1000, 3000, 0, std::nullopt},
        {5, 1000, 0, 2000, 0},
        {4, 3 * 1000000, 720 * 1000000LL, 3000, 720},  // large sizes do not overflow
    };
    for (const auto& c : estimates)
        EXPECT_EQ(SecondsLeft(c.finished, c.done, c.left, c.ms), c.seconds) << c.finished << " " << c.done << " " << c.ms;
    const std::pair<qint64, const char*> words[] = {
        {0, "less than a minute left"},       {59, "less than a minute left"}, {60, "about 1 min left"},
        {89, "about 1 min left"},             {90, "about 2 min left"},        {599, "about 10 min left"},
        {12 * 60 + 10, "about 12 min left"},  {59 * 60, "about 59 min left"}, {3599, "about 1 h left"},
        {3600 + 8 * 60, "about 1 h 10 min left"},
        {2 * 3600 + 14 * 60, "about 2 h 15 min left"}, {30 * 3600, "about 30 h left"},
    };
    for (const auto& [seconds, text] : words) EXPECT_EQ(TimeLeftText(seconds), text) << seconds;
}

TEST(ReasonWordsTable, TheUsersFileIsNamedNeverTheTemporaryOne) {
    const QString out = "/out/The Lamp Keeper.pdf";
    const QString temp = "/out/.The Lamp Keeper.pdf.quorvane-Ab12Cd.pdf";
    const std::pair<QString, QString> cannot[] = {
        {"Cannot create /out/.The Lamp Keeper.pdf.quorvane-XXXXXX.pdf: Read-only file system",
         "cannot write The Lamp Keeper.pdf in /out: Read-only file system"},
        {"Cannot replace /out/The Lamp Keeper.pdf: No space left on device",
         "cannot write The Lamp Keeper.pdf in /out: No space left on device"},
        {"Permission denied", "cannot write The Lamp Keeper.pdf in /out: Permission denied"},
    };
    for (const auto& [failure, reason] : cannot)
        EXPECT_EQ(CannotWriteReason(out, failure).english(), reason) << failure.toStdString();
    EXPECT_EQ(CannotWriteReason("/a.pdf", "x: Read-only file system").english(),
              "cannot write a.pdf in /: Read-only file system");
    // A name the folder's file system refuses (FAT, exFAT; a FUSE one says EPERM): which characters, or its length.
    const struct {
        const char *output, *failure, *reason;
    } refused[] = {
        {"/usb/What?.pdf", "Cannot create /usb/.What?.pdf.quorvane-XXXXXX.pdf: Invalid argument",
         "cannot write What?.pdf in /usb: the folder's file system does not allow '?' in a name"},
        {"/usb/a:b?c\\d:.pdf", "Cannot replace /usb/a:b?c\\d:.pdf: Operation not permitted",
         "cannot write a:b?c\\d:.pdf in /usb: the folder's file system does not allow ':', '?', '\\' in a name"},
        {"/usb/Bell\a.pdf", "x: Invalid argument",
         "cannot write Bell\a.pdf in /usb: the folder's file system does not allow U+0007 in a name"},
        {"/usb/Dune.pdf", "x: Invalid argument", "cannot write Dune.pdf in /usb: Invalid argument"},
        {"/usb/What?.pdf", "x: Permission denied", "cannot write What?.pdf in /usb: Permission denied"},
        {"/enc/Long.pdf", "Cannot create /enc/.Long.pdf.quorvane-XXXXXX.pdf: File name too long",
         "cannot write Long.pdf in /enc: the name (8 bytes) is too long for the folder's file system"},
    };
    for (const auto& r : refused)
        EXPECT_EQ(CannotWriteReason(QString::fromUtf8(r.output), QString::fromUtf8(r.failure)).english(),
                  QString::fromUtf8(r.reason)) << r.output;
    // A system error on the hidden file is the folder's, however the reason came.
    const QString full = "cannot write The Lamp Keeper.pdf in /out: No space left on device";
    EXPECT_EQ(Said("OSError: [Errno 28] No space left on device: '" + temp + "'", temp, out), full);
    EXPECT_EQ(Said("OSError: [Errno 28] No space left on device: '" + temp.simplified() + "'", temp, out), full);
    EXPECT_EQ(Said("OSError: [Errno 28] No space left on device: '/out/.The Lamp Kee\u2026", temp, out), full);
    EXPECT_EQ(Said("PermissionError: [Errno 13] Permission denied: '" + temp + "'", temp, out),
              "cannot write The Lamp Keeper.pdf in /out: Permission denied");
    EXPECT_EQ(Said("Failed to render /out/.The Lamp Kee\u2026", temp, out),
              "Failed to render /out/The Lamp Keeper.pdf\u2026");
    const QString spaced = "/out/.Two  Spaces.pdf.quorvane-Ab12Cd.pdf";
    EXPECT_EQ(Said("cannot open " + spaced.simplified(), spaced, "/out/Two  Spaces.pdf"),
              "cannot open /out/Two Spaces.pdf");
    // A full disk with no file named is the output's only when the output's disk is full.
    EXPECT_EQ(Said("OSError: [Errno 28] No space left on device", temp, out, true), full);
    EXPECT_EQ(Said("OSError: [Errno 28] No space left on device", temp, out, false),
              "OSError: [Errno 28] No space left on device");
    EXPECT_EQ(Said("ValueError: Not a LIT file", temp, out, true), "ValueError: Not a LIT file");
    // An error of the book's own, with no word of the PDF, stays as it came.
    EXPECT_EQ(Said("OSError: [Errno 2] No such file: 'images/a.png'", temp, out),
              "OSError: [Errno 2] No such file: 'images/a.png'");
    EXPECT_EQ(Said("cannot open .The Lamp Keeper.pdf.quorvane-Ab12Cd.pdf", temp, out),
              "cannot open The Lamp Keeper.pdf");
    EXPECT_EQ(Said("Not a LIT file", temp, out), "Not a LIT file");
    EXPECT_EQ(Said("", temp, out), "");
    // The folder's fault is one of ours, said in the user's language; one of ours passes as it is.
    EXPECT_EQ(InUsersWords(W("OSError: [Errno 28] No space left on device"), temp, out, true).code(), ReasonCode::CannotWrite);
    EXPECT_TRUE(InUsersWords(Reason(ReasonCode::NoPdf), temp, out, true) == Reason(ReasonCode::NoPdf));
}
