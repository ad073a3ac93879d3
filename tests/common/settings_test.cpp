#include "common/failure.h"
#include "common/settings.h"
#include "tests/support/fakes.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace qv;

TEST(Settings, BooleanWordsAndNumbers) {
    const std::pair<const char*, bool> cases[] = {
        {"True", true}, {"false", false}, {"TRUE", true}, {"FaLsE", false}, {"1", true},
        {"0", false},   {"-1", true},     {"2.5", true},  {" True ", true},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(ToBoolean(QString::fromUtf8(text)), value) << text;
    for (const char* bad : {"yes", "", "garbage", "1x"}) EXPECT_THROW(ToBoolean(QString::fromUtf8(bad)), Failure) << bad;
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
}

// The stored names and defaults are the user's settings file: one row each.
TEST(Settings, KeysAndDefaultsTable) {
    struct Row {
        const Setting& setting;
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
        {keys::SnapshotToLoad, "Snapshot", "False"},
        {keys::Simultaneous, "Simultaneous", "0"},
        {keys::PaperSize, "PaperSize", ""},
        {keys::KeepLogs, "KeepLogs", "False"},
        {keys::StallLimit, "StallLimit", "300"},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(r.setting.key, QString::fromUtf8(r.key));
        EXPECT_EQ(r.setting.whenAbsent, QString::fromUtf8(r.whenAbsent)) << r.key;
    }
}

TEST(Settings, ReadsGoThroughTheTable) {
    test::ClearSettings();
    QtSettingsStore store;
    const std::pair<const Setting*, const char*> absent[] = {
        {&keys::Option1, "1"}, {&keys::Option2, "0"}, {&keys::Extension, "lit"},
        {&keys::LastFolder, ""}, {&keys::SnapshotToLoad, "False"}, {&keys::Simultaneous, "0"},
    };
    for (const auto& [setting, expected] : absent)
        EXPECT_EQ(ReadSetting(store, *setting), QString::fromUtf8(expected)) << setting->key.toStdString();
    store.write(keys::Extension, "");
    EXPECT_EQ(ReadSetting(store, keys::Extension), "");  // stored empty text is not the default
    store.write(keys::Snapshot, "x");
    EXPECT_EQ(ReadSetting(store, keys::SnapshotToLoad), "x");  // both rows read the one stored value
    EXPECT_EQ(SimultaneousSetting(store), 0);
    store.write(keys::Simultaneous, "3");
    EXPECT_EQ(SimultaneousSetting(store), 3);
}
