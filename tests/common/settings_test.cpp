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
