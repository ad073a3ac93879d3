// One sample book through the headless command and the real calibre, with no
// display: what a user without a desktop gets.
#include "tests/support/fakes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qv::test;

TEST(HeadlessCalibre, ASampleBookBecomesAPdf) {
    if (QStandardPaths::findExecutable("ebook-convert").isEmpty())
        GTEST_SKIP() << "needs calibre's ebook-convert on PATH (the README's test command installs it)";
    QTemporaryDir temp, books, pdfs;
    const QString book = books.filePath("The Lamp Keeper.lit");
    ASSERT_TRUE(QFile::copy(QStringLiteral(QV_SOURCE_DIR "/resources/samples/The Lamp Keeper.lit"), book));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QUORVANE_CONVERTER", "QUORVANE_WORKER"})
        env.remove(name);
    env.insert("TEMP", temp.path());
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(QV_QUORVANE), {"--convert", book, "-o", pdfs.path(), "--json"});
    ASSERT_TRUE(p.waitForFinished(600000)) << "a hang guard only";
    const QString err = QString::fromUtf8(p.readAllStandardError());
    ASSERT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0) << err.toStdString();
    const QList<QByteArray> lines = p.readAllStandardOutput().split('\n');
    ASSERT_GE(lines.size(), 2);
    const QJsonObject row = QJsonDocument::fromJson(lines[0]).object();
    EXPECT_EQ(row["status"].toString(), "converted") << lines[0].constData() << err.toStdString();
    const QString pdf = pdfs.filePath("The Lamp Keeper.pdf");
    EXPECT_EQ(row["output"].toString(), pdf);
    EXPECT_GT(QFileInfo(pdf).size(), 0);
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.read(4), "%PDF");
    EXPECT_EQ(QJsonDocument::fromJson(lines[1]).object()["converted"].toInt(), 1) << lines[1].constData();
    EXPECT_TRUE(QDir(temp.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}
