#include "common/failure.h"
#include "common/settings.h"
#include "convert/run/converter_options.h"
#include "intake/samples.h"
#include "tests/support/fakes.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace qv;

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
    try {
        SettingValue(keys::Option1, QStringLiteral("yes"));
        ADD_FAILURE() << "a bad Option1 read without a failure";
    } catch (const Failure& f) {
        EXPECT_EQ(f.description(), "Type mismatch");
        EXPECT_EQ(f.number(), err::TypeMismatch);
    }
    EXPECT_EQ(FromBoolean(true), "True");
    EXPECT_EQ(FromBoolean(false), "False");
}

TEST(Settings, StoreLivesInTheTemporaryHomeAndIsSyncedOnEveryWrite) {
    test::ClearSettings();
    QtSettingsStore store;
    const QString home = qEnvironmentVariable("HOME");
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
    EXPECT_FALSE(StoredText(store, keys::Text1).isNull());
    EXPECT_TRUE(StoredText(store, keys::LastFolder).isNull());  // absent
}

// The stored names and defaults are the user's settings file: one row each.
TEST(Settings, KeysAndDefaultsTable) {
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
        {keys::PdfNames, "PdfNames", "file"},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(r.setting.key, QString::fromUtf8(r.key));
        EXPECT_EQ(r.setting.whenAbsent, QString::fromUtf8(r.whenAbsent)) << r.key;
    }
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
    const std::pair<const char*, int> simultaneous[] = {{"", 0}, {"3", 3}, {" 2 ", 2}, {"0", 0}, {"-4", 0}, {"many", 0}};
    for (const auto& [stored, expected] : simultaneous) {
        test::StoreSetting(keys::Simultaneous, stored);
        EXPECT_EQ(ReadSetting(store, keys::Simultaneous), expected) << stored;
    }
    const std::pair<const char*, int> stall[] = {{"", 300}, {"0", 0}, {" 60 ", 60}, {"-1", 300}, {"soon", 300}};
    for (const auto& [stored, expected] : stall) {
        test::StoreSetting(keys::StallLimit, stored);
        EXPECT_EQ(ReadSetting(store, keys::StallLimit), expected) << stored;
    }
    const std::pair<const char*, bool> keep[] = {{"True", true}, {"1", true}, {"False", false}, {"maybe", false}};
    for (const auto& [stored, expected] : keep) {
        test::StoreSetting(keys::KeepLogs, stored);
        EXPECT_EQ(ReadSetting(store, keys::KeepLogs), expected) << stored;
    }
    const std::pair<const char*, Naming> naming[] = {{"file", Naming::FileName},          {"title-author", Naming::TitleAuthor},
                                                     {" Title-Author ", Naming::TitleAuthor}, {"FILE", Naming::FileName},
                                                     {"title", Naming::FileName},         {"", Naming::FileName}};
    for (const auto& [stored, expected] : naming) {
        test::StoreSetting(keys::PdfNames, stored);
        EXPECT_EQ(ReadSetting(store, keys::PdfNames), expected) << stored;
    }
    EXPECT_EQ(NamingName(Naming::TitleAuthor), "title-author");
    EXPECT_EQ(NamingName(Naming::FileName), "file");
    test::StoreSetting(keys::Option1, "maybe");
    EXPECT_THROW(ReadSetting(store, keys::Option1), Failure);
    test::ClearSettings();
    EXPECT_FALSE(ReadSetting(store, keys::KeepLogs));
}

// A settings file as the program wrote it before its settings were declared
// in one table (the window's choices, the samples, hand-set numbers) reads as it did.
TEST(Settings, AFileWrittenBeforeReadsAsBefore) {
    test::UseSettingsFile(QStringLiteral(QV_SOURCE_DIR "/tests/data/saved_settings.conf"));
    QtSettingsStore store;
    EXPECT_EQ(ReadSetting(store, keys::Text1), QString::fromUtf8("/home/reader/Bücher als PDF/"));
    EXPECT_FALSE(ReadSetting(store, keys::Option1));
    EXPECT_TRUE(ReadSetting(store, keys::Option2));
    EXPECT_EQ(ReadSetting(store, keys::LastFolderDot), "/home/reader/PDF");
    EXPECT_EQ(ReadSetting(store, keys::Extension), "LIT");
    EXPECT_EQ(ReadSetting(store, keys::LastFolder), "/home/reader/Books");
    EXPECT_EQ(UnscrambleText(ReadSetting(store, keys::Snapshot), kScrambleKey),
              QString::fromUtf8("/usr/lib/quorvane/Samples/The Lamp Keeper.lit|/usr/lib/quorvane/Samples/Étoiles de Žižkov.lit"));
    EXPECT_EQ(ReadSetting(store, keys::Simultaneous), 3);
    EXPECT_EQ(ReadSetting(store, keys::StallLimit), 120);
    EXPECT_TRUE(ReadSetting(store, keys::KeepLogs));
    EXPECT_EQ(ReadSetting(store, keys::PdfNames), Naming::FileName);  // absent from a file written before
    EXPECT_EQ(ConverterOptions(store), QStringList({"--paper-size", "letter", "--preserve-cover-aspect-ratio"}));
    test::ClearSettings();
}
