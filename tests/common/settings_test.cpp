/*
 * Pins down how settings text is read and written. It covers the words and numbers accepted as
 * booleans, the store backed by a settings file under the temporary home, and the table of keys
 * with the text each takes when absent. It also checks how ReadSetting turns stored text into a
 * typed value, and how the page look is saved, read back and trimmed to what the running system
 * can use. Most tests start with test::ClearSettings so that values from earlier tests do not
 * carry over. test::StoreSetting writes raw text, as a hand-edited file would hold it, and one
 * test reads a saved file from the test data.
 */
#include "common/failure.h"
#include "common/settings.h"
#include "convert/run/converter_options.h"
#include "convert/run/look_settings.h"
#include "intake/samples.h"
#include "tests/support/fakes.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace qv;

// Case and surrounding spaces are ignored for the words, and any number other than zero counts as
// true, so "-1" and "2.5" read as true.
TEST(Settings, BooleanWordsAndNumbers) {
    const std::pair<const char*, bool> cases[] = {
        {"True", true}, {"false", false}, {"TRUE", true}, {"FaLsE", false}, {"1", true},
        {"0", false},   {"-1", true},     {"2.5", true},  {" True ", true},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(SettingValue(keys::Option1, QString::fromUtf8(text)), value) << text;
    // The output choice reports a value the window never writes; KeepLogs takes its default.
    for (const char* bad : {"yes", "", "garbage", "1x"}) {
        EXPECT_THROW(SettingValue(keys::Option2, QString::fromUtf8(bad)), Failure) << bad;
        EXPECT_FALSE(SettingValue(keys::KeepLogs, QString::fromUtf8(bad))) << bad;
    }
    // The failure carries the text "Type mismatch" and the TypeMismatch number, so a caller can
    // tell this failure apart by its number.
    try {
        SettingValue(keys::Option1, QStringLiteral("yes"));
        ADD_FAILURE() << "a bad Option1 read without a failure";
    } catch (const Failure& f) {
        EXPECT_EQ(f.description(), "Type mismatch");
        EXPECT_EQ(f.number(), err::TypeMismatch);
    }
    // FromBoolean writes the capitalised words, which the boolean reading above accepts back.
    EXPECT_EQ(FromBoolean(true), "True");
    EXPECT_EQ(FromBoolean(false), "False");
}

TEST(Settings, StoreLivesInTheTemporaryHomeAndIsSyncedOnEveryWrite) {
    test::ClearSettings();
    QtSettingsStore store;
    const QString home = qEnvironmentVariable("HOME");
    // The store's file must lie under HOME, which the tests point at a temporary home, so the
    // user's own settings are not touched.
    ASSERT_TRUE(store.fileName().startsWith(home)) << store.fileName().toStdString();
    EXPECT_TRUE(store.fileName().endsWith("/Vellmark/Quorvane.conf"));
    EXPECT_EQ(store.read(keys::Extension, "lit"), "lit");  // default when absent
    store.write(keys::Extension, "txt");
    // Another reader sees it at once: the write was synced to the file.
    QFile f(store.fileName());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray content = f.readAll();
    EXPECT_TRUE(content.contains("[Quorvane]")) << content.toStdString();
    EXPECT_TRUE(content.contains("Extension=txt")) << content.toStdString();
    store.write(keys::Text1, "");
    EXPECT_EQ(store.read(keys::Text1, "default"), "");  // stored empty text is not the default
    // StoredText tells the two cases apart by nullness: a stored empty value is non-null, while an
    // absent key gives a null string.
    EXPECT_FALSE(StoredText(store, keys::Text1).isNull());
    EXPECT_TRUE(StoredText(store, keys::LastFolder).isNull());  // absent
}

// The stored names and defaults are the user's settings file: one row each.
TEST(Settings, KeysAndDefaultsTable) {
    // Each row refers to a key object, so the table checks both the key's stored name and the text
    // it takes when absent.
    struct Row {
        const SettingKey& setting;
        const char* key;
        const char* whenAbsent;
    };
    const Row rows[] = {
        {keys::Text1, "Text1", ""},
        {keys::Option1, "Option1", "1"},
        {keys::Option2, "Option2", "0"},
        {keys::LastFolderDot, "LastFolderDot", ""},
        {keys::Extension, "Extension", "lit"},
        {keys::LastFolder, "LastFolder", ""},
        {keys::Snapshot, "Snapshot", ""},
        {keys::Simultaneous, "Simultaneous", "0"},
        {keys::PaperSize, "PaperSize", ""},
        {keys::KeepLogs, "KeepLogs", "False"},
        {keys::StallLimit, "StallLimit", "300"},
        {keys::Look, "Look", "standard"},
        {keys::LookPaper, "LookPaper", ""},
        {keys::LookMarginTop, "LookMarginTop", ""},
        {keys::LookMarginBottom, "LookMarginBottom", ""},
        {keys::LookMarginLeft, "LookMarginLeft", ""},
        {keys::LookMarginRight, "LookMarginRight", ""},
        {keys::LookTextSize, "LookTextSize", ""},
        {keys::LookFont, "LookFont", ""},
        {keys::LookPageNumbers, "LookPageNumbers", ""},
        {keys::LookContents, "LookContents", ""},
        {keys::LookJustification, "LookJustification", ""},
        {keys::LookHyphenation, "LookHyphenation", ""},
        {keys::PdfNames, "PdfNames", "file"},
    };
    // Each key's name must match its row exactly, and its absent-text is compared too, so renaming
    // a key or changing a default shows up here.
    for (const Row& r : rows) {
        EXPECT_EQ(r.setting.key, QString::fromUtf8(r.key));
        EXPECT_EQ(r.setting.whenAbsent, QString::fromUtf8(r.whenAbsent)) << r.key;
    }
    // DefaultOf converts the absent-text to the setting's type: "1" becomes true, "False" becomes
    // false, "300" becomes 300, and "lit" stays text.
    EXPECT_TRUE(DefaultOf(keys::Option1));
    EXPECT_FALSE(DefaultOf(keys::Option2));
    EXPECT_FALSE(DefaultOf(keys::KeepLogs));
    EXPECT_EQ(DefaultOf(keys::Simultaneous), 0);
    EXPECT_EQ(DefaultOf(keys::StallLimit), 300);
    EXPECT_EQ(DefaultOf(keys::Extension), "lit");
}

// Absent keys read as their defaults, stored text by each setting's rule, and
// a number that is not one as the default, so that a hand-edited file never stops a run.
TEST(Settings, ReadsGoThroughTheTable) {
    test::ClearSettings();
    QtSettingsStore store;
    EXPECT_TRUE(ReadSetting(store, keys::Option1));
    EXPECT_FALSE(ReadSetting(store, keys::Option2));
    EXPECT_EQ(ReadSetting(store, keys::Extension), "lit");
    EXPECT_EQ(ReadSetting(store, keys::LastFolder), "");
    EXPECT_EQ(ReadSetting(store, keys::Snapshot), "");
    store.write(keys::Extension, "");
    EXPECT_EQ(ReadSetting(store, keys::Extension), "");  // stored empty text is not the default
    // Simultaneous is trimmed and read as a non-negative whole number; empty, negative and
    // non-numeric text all read as 0, its default.
    const std::pair<const char*, int> simultaneous[] = {{"", 0}, {"3", 3}, {" 2 ", 2}, {"0", 0}, {"-4", 0}, {"many", 0}};
    for (const auto& [stored, expected] : simultaneous) {
        test::StoreSetting(keys::Simultaneous, stored);
        EXPECT_EQ(ReadSetting(store, keys::Simultaneous), expected) << stored;
    }
    // StallLimit keeps a stored 0 as a real value, but reads negative or non-numeric text as its
    // default of 300.
    const std::pair<const char*, int> stall[] = {{"", 300}, {"0", 0}, {" 60 ", 60}, {"-1", 300}, {"soon", 300}};
    for (const auto& [stored, expected] : stall) {
        test::StoreSetting(keys::StallLimit, stored);
        EXPECT_EQ(ReadSetting(store, keys::StallLimit), expected) << stored;
    }
    // KeepLogs accepts the boolean words and numbers, and any other text reads as false instead of
    // throwing.
    const std::pair<const char*, bool> keep[] = {{"True", true}, {"1", true}, {"False", false}, {"maybe", false}};
    for (const auto& [stored, expected] : keep) {
        test::StoreSetting(keys::KeepLogs, stored);
        EXPECT_EQ(ReadSetting(store, keys::KeepLogs), expected) << stored;
    }
    // PdfNames matches "file" or "title-author" ignoring case and surrounding spaces. Any other
    // text, including the partial "title", reads as FileName.
    const std::pair<const char*, Naming> naming[] = {{"file", Naming::FileName},          {"title-author", Naming::TitleAuthor},
                                                     {" Title-Author ", Naming::TitleAuthor}, {"FILE", Naming::FileName},
                                                     {"title", Naming::FileName},         {"", Naming::FileName}};
    for (const auto& [stored, expected] : naming) {
        test::StoreSetting(keys::PdfNames, stored);
        EXPECT_EQ(ReadSetting(store, keys::PdfNames), expected) << stored;
    }
    EXPECT_EQ(NamingName(Naming::TitleAuthor), "title-author");
    EXPECT_EQ(NamingName(Naming::FileName), "file");
    // Option1, unlike KeepLogs, throws on unreadable text, so a bad value there stops the read.
    test::StoreSetting(keys::Option1, "maybe");
    EXPECT_THROW(ReadSetting(store, keys::Option1), Failure);
    test::ClearSettings();
    // After clearing, KeepLogs is absent again and reads as its default.
    EXPECT_FALSE(ReadSetting(store, keys::KeepLogs));
}

// A settings file as the program wrote it before its settings were declared
// in one table (the window's choices, the samples, hand-set numbers) reads as it did.
TEST(Settings, AFileWrittenBeforeReadsAsBefore) {
    // The store reads a settings file kept with the test data, so its values come from that file
    // and not from earlier tests.
    test::UseSettingsFile(QStringLiteral(QV_SOURCE_DIR "/tests/data/saved_settings.conf"));
    QtSettingsStore store;
    EXPECT_EQ(ReadSetting(store, keys::Text1), QString::fromUtf8("/home/reader/Bücher als PDF/"));
    EXPECT_FALSE(ReadSetting(store, keys::Option1));
    EXPECT_TRUE(ReadSetting(store, keys::Option2));
    EXPECT_EQ(ReadSetting(store, keys::LastFolderDot), "/home/reader/PDF");
    EXPECT_EQ(ReadSetting(store, keys::Extension), "LIT");
    EXPECT_EQ(ReadSetting(store, keys::LastFolder), "/home/reader/Books");
    // Snapshot holds scrambled text; unscrambling it with kScrambleKey gives two sample paths
    // joined by "|".
    EXPECT_EQ(UnscrambleText(ReadSetting(store, keys::Snapshot), kScrambleKey),
              QString::fromUtf8("/usr/lib/quorvane/Samples/The Lamp Keeper.lit|/usr/lib/quorvane/Samples/Étoiles de Žižkov.lit"));
    EXPECT_EQ(ReadSetting(store, keys::Simultaneous), 3);
    EXPECT_EQ(ReadSetting(store, keys::StallLimit), 120);
    EXPECT_TRUE(ReadSetting(store, keys::KeepLogs));
    EXPECT_EQ(ReadSetting(store, keys::PdfNames), Naming::FileName);  // absent from a file written before
    // The converter options are built from this file's stored settings, giving the paper and cover
    // arguments shown.
    EXPECT_EQ(ConverterOptions(store), QStringList({"--paper-size", "letter", "--preserve-cover-aspect-ratio"}));
    test::ClearSettings();
}

// The look and its changes as the window saves them read back as they were,
// and a file holding none reads as the standard look without changes.
TEST(LookSettings, SavedAndReadBack) {
    test::ClearSettings();
    // CountingSettings counts the writes to each key, which the check after the loop uses to show
    // that a repeated save writes nothing.
    test::CountingSettings store;
    EXPECT_EQ(LookFromSettings(store), LookChoice{});
    // The choices are a single change, a full set of changes with a custom paper, a named paper,
    // and the standard look without changes. The standard look is saved last, so the checks after
    // the loop see it.
    const LookChoice choices[] = {
        {LookId::Printing, {.textPt = 14}},
        {LookId::EReader,
         {.paper = PaperChoice{PaperChoice::Custom, {}, 100, 150.5},
          .topMm = 0,
          .bottomMm = 12.5,
          .leftMm = 3,
          .rightMm = 4,
          .font = BodyFont::Sans,
          .pageNumbers = true,
          .contents = false,
          .hyphenate = true,
          .justification = Justification::Original}},
        {LookId::Screen, {.paper = PaperChoice{PaperChoice::Named, "letter"}, .font = BodyFont::Serif,
                          .justification = Justification::Left}},
        {},
    };
    for (const LookChoice& choice : choices) {
        SaveLook(store, choice);
        EXPECT_EQ(LookFromSettings(store), choice) << LookSummary(choice.id, choice.changes, LengthUnit::Millimetre).toStdString();
    }
    // After other looks were saved, saving the standard look stores "standard" and leaves each
    // change key present but empty.
    EXPECT_EQ(test::StoredSetting("Look"), "standard");
    EXPECT_EQ(test::StoredSetting("LookTextSize"), "");
    // Saving the same choice again writes nothing.
    const QMap<QString, int> writes = store.writes;
    SaveLook(store, {});
    EXPECT_EQ(store.writes, writes);
    // A file that never held a look gets none of its keys from the standard look.
    test::ClearSettings();
    SaveLook(store, {});
    for (const char* key : {"Look", "LookPaper", "LookTextSize", "LookFont", "LookHyphenation"})
        EXPECT_TRUE(test::StoredSetting(key).isNull()) << key;
    test::ClearSettings();
}

// A hand-edited value the window never writes is the look's own, as other
// settings read their default: it never stops a run.
TEST(LookSettings, AValueThatCannotBeReadIsTheLooksOwn) {
    test::ClearSettings();
    QtSettingsStore store;
    const std::pair<const char*, const char*> stored[] = {
        {"Look", "Large Print"},       {"LookPaper", "folio"},       {"LookMarginTop", "-3"},
        {"LookMarginBottom", "wide"},  {"LookMarginLeft", " 7.5 "},  {"LookMarginRight", "inf"},
        {"LookTextSize", "12pt"},      {"LookFont", "Comic Sans"},   {"LookPageNumbers", "maybe"},
        {"LookContents", " TRUE "},    {"LookJustification", "centre"}, {"LookHyphenation", "0"},
    };
    // Each value is stored as raw text, as a hand-edited file would hold it.
    for (const auto& [key, value] : stored) test::StoreSetting(key, value);
    // Only the left margin " 7.5 ", contents " TRUE " and hyphenation "0" can be read. Everything
    // else falls back to the look's own: the name "Large Print", a negative margin, "inf", "12pt"
    // and the unknown font and justification.
    EXPECT_EQ(LookFromSettings(store), (LookChoice{LookId::Standard, {.leftMm = 7.5, .contents = true, .hyphenate = false}}));
    // Look, font and justification names match ignoring case and surrounding spaces, and a custom
    // paper is read from width-by-height text in millimetres, giving 90 by 120.
    test::StoreSetting("Look", " E-Reader ");
    test::StoreSetting("LookPaper", "90 x 120 MM");
    test::StoreSetting("LookFont", "SANS");
    test::StoreSetting("LookJustification", "left");
    EXPECT_EQ(LookFromSettings(store),
              (LookChoice{LookId::EReader, {.paper = PaperChoice{PaperChoice::Custom, {}, 90, 120}, .leftMm = 7.5,
                                            .font = BodyFont::Sans, .contents = true, .hyphenate = false,
                                            .justification = Justification::Left}}));
    test::ClearSettings();
}

// A change the look cannot take where it runs is left out, the rest kept.
TEST(LookSettings, ChangesTheLookCannotTakeHereAreLeftOut) {
    // Both contexts use A4 paper; the second cannot hyphenate.
    const LookContext a4{"a4", true}, noHyphenation{"a4", false};
    // Each case drops only the change the context cannot take: hyphenation without dictionaries,
    // margins that leave no room, a bottom margin too small for page numbers, an out-of-range text
    // size, or a non-positive paper. The other changes stay.
    const struct {
        const char* name;
        LookChoice saved;
        LookContext context;
        LookChoice usable;
    } cases[] = {
        {"all usable", {LookId::Printing, {.textPt = 14, .hyphenate = true}}, a4, {LookId::Printing, {.textPt = 14, .hyphenate = true}}},
        {"no dictionaries", {LookId::Printing, {.textPt = 14, .hyphenate = true}}, noHyphenation, {LookId::Printing, {.textPt = 14}}},
        {"margins with no room on the look's paper", {LookId::EReader, {.leftMm = 40, .rightMm = 40, .textPt = 10}}, a4,
         {LookId::EReader, {.textPt = 10}}},
        {"a bottom margin below the page numbers", {LookId::Printing, {.topMm = 5, .bottomMm = 2}}, a4,
         {LookId::Printing, {.topMm = 5}}},
        {"a text size out of range", {LookId::Screen, {.textPt = 200, .contents = true}}, a4,
         {LookId::Screen, {.contents = true}}},
        {"a paper not positive", {LookId::Standard, {.paper = PaperChoice{PaperChoice::Custom, {}, 0, 100}}}, a4, {}},
    };
    // The trimmed choice must apply cleanly, and UsableLook must give the same page look as
    // applying that trimmed choice, so both paths agree.
    for (const auto& c : cases) {
        EXPECT_EQ(UsableChoice(c.saved, c.context), c.usable) << c.name;
        const auto applied = ApplyLook(c.usable.id, c.usable.changes, c.context);
        ASSERT_TRUE(std::holds_alternative<PageLook>(applied)) << c.name;
        EXPECT_EQ(UsableLook(c.saved, c.context), std::get<PageLook>(applied)) << c.name;
    }
}

// The window's options and the headless command's come from the same reading.
TEST(LookSettings, TheRunsOptionsGoThroughTheSavedLook) {
    test::ClearSettings();
    // The environment changes are undone when the test ends; LC_ALL is unset and LC_PAPER fixed so
    // that the paper the options fall back on does not vary with the machine.
    test::ScopedEnvironment env;
    env.set("LC_ALL", nullptr);
    env.set("LC_PAPER", "C");
    QtSettingsStore store;
    // With nothing saved, the window's options equal the headless command's options built with no
    // paper name.
    EXPECT_EQ(ConverterOptions(store), ConverterOptionsFor({}));
    test::StoreSetting("PaperSize", "legal");
    // A stored PaperSize reaches the options just as passing that name directly does.
    EXPECT_EQ(ConverterOptions(store), ConverterOptionsFor("legal"));
    // A saved look adds its options after the paper ones: here text size 20 becomes a default font
    // size of 27, and a footer template is added.
    SaveLook(store, {LookId::LargePrint, {.textPt = 20}});
    const QStringList options = ConverterOptions(store);
    EXPECT_EQ(options.mid(0, 5), QStringList({"--paper-size", "legal", "--preserve-cover-aspect-ratio",
                                              "--pdf-default-font-size", "27"}));
    EXPECT_TRUE(options.contains("--pdf-footer-template"));
    test::ClearSettings();
}
