// Installs into a temporary prefix and checks that the files are where the
// desktop entry, the icon theme and the program expect them, then starts the
// installed program the way the desktop entry does and sees it find its samples.
// The installed manual page must render cleanly and name every option --help prints;
// the bash completion is installed for bash-completion to load.
#include "intake/samples.h"
#include "metadata/reader_launch.h"
#include "tests/support/fakes.h"
#include "tests/support/lit_books.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

QString RunTool(const QString& program, const QStringList& args, int* exitCode = nullptr,
            const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    p.waitForFinished(300000);
    if (exitCode) *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromUtf8(p.readAll());
}

// Installs into prefix and returns the manual page's roff source, unpacked when it was
// installed compressed; empty when it is not there.
QString InstallAndReadManualPage(const QString& prefix) {
    int rc = -1;
    const QString log = RunTool("cmake", {"--install", QV_BINARY_DIR, "--prefix", prefix}, &rc);
    EXPECT_EQ(rc, 0) << log.toStdString();
    const QString page = prefix + "/share/man/man1/quorvane.1";
    if (QFileInfo::exists(page + ".gz")) {
        QProcess gzip;
        gzip.start("gzip", {"-dc", page + ".gz"});
        gzip.waitForFinished(60000);
        EXPECT_EQ(gzip.exitCode(), 0) << gzip.readAllStandardError().toStdString();
        return QString::fromUtf8(gzip.readAllStandardOutput());
    }
    QFile f(page);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The entry's keys, its names in the languages the window speaks, and
// desktop-file-validate's word when it is there; returns its Exec.
QString CheckDesktopEntry(const QString& desktop) {
    QSettings entry(desktop, QSettings::IniFormat);
    entry.beginGroup("Desktop Entry");
    EXPECT_EQ(entry.value("Name").toString(), "Quorvane");
    EXPECT_EQ(entry.value("Icon").toString(), "quorvane");
    EXPECT_TRUE(entry.value("Categories").toString().contains("Office"));
    EXPECT_TRUE(entry.value("MimeType").toString().contains("application/x-ms-reader"));
    QFile entryFile(desktop);
    EXPECT_TRUE(entryFile.open(QIODevice::ReadOnly));
    const QByteArray entryText = entryFile.readAll();
    for (const char* language : {"de", "fr", "es", "pt_BR"})
        for (const char* key : {"Name", "GenericName", "Comment"})
            EXPECT_TRUE(entryText.contains("\n" + QByteArray(key) + "[" + language + "]=")) << key << "[" << language << "]";
    if (!QStandardPaths::findExecutable("desktop-file-validate").isEmpty()) {
        int rc = -1;
        const QString out = RunTool("desktop-file-validate", {desktop}, &rc);
        EXPECT_EQ(rc, 0) << out.toStdString();
        EXPECT_TRUE(out.trimmed().isEmpty()) << out.toStdString();
    }
    return entry.value("Exec").toString();
}

// Started as the desktop entry says, with the prefix's bin on PATH and a home
// of its own, the installed program finds its samples.
void CheckItFindsItsSamples(const QString& p, const QString& exec) {
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PATH", p + "/bin:" + env.value("PATH"));
    env.insert("HOME", home.path());
    env.insert("XDG_CONFIG_HOME", home.path() + "/.config");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    QProcess program;
    program.setProcessEnvironment(env);
    program.setProgram(QStandardPaths::findExecutable(exec, {p + "/bin"}));
    program.start();
    ASSERT_TRUE(program.waitForStarted(10000));
    const QString conf = home.path() + "/.config/Vellmark/Quorvane.conf";
    QString snapshot;
    QElapsedTimer t;
    t.start();
    while (snapshot.isEmpty() && t.elapsed() < 30000) {
        QThread::msleep(100);
        QSettings s(conf, QSettings::IniFormat);
        snapshot = s.value("Quorvane/Snapshot").toString();
    }
    program.kill();
    program.waitForFinished();
    const QStringList samples = UnscrambleText(snapshot, kScrambleKey).split('|');
    ASSERT_EQ(samples.size(), 3) << snapshot.toStdString();
    for (const QString& s : samples) {
        EXPECT_TRUE(s.startsWith(QFileInfo(p + "/lib/quorvane").canonicalFilePath() + "/Samples/")) << s.toStdString();
        EXPECT_TRUE(QFileInfo::exists(s)) << s.toStdString();
    }
}

// The bash completion the build wrote, where bash-completion loads it from,
// registering itself for the command when sourced.
void CheckCompletion(const QString& installed) {
    const QByteArray text = Contents(installed);
    EXPECT_FALSE(text.isEmpty()) << installed.toStdString();
    EXPECT_EQ(text, Contents(QV_BINARY_DIR "/completions/quorvane"));
    int rc = -1;
    const QString registered = RunTool("bash", {"--norc", "--noprofile", "-c", "source \"$1\" && complete -p quorvane", "bash", installed}, &rc);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(registered, "complete -F _quorvane quorvane\n");
}

// The thumbnailer entry names the command, for the type the package declares;
// returns its Exec.
QString CheckThumbnailer(const QString& prefix) {
    const QString file = prefix + "/share/thumbnailers/quorvane.thumbnailer";
    EXPECT_TRUE(QFileInfo::exists(file));
    QSettings entry(file, QSettings::IniFormat);
    entry.beginGroup("Thumbnailer Entry");
    EXPECT_EQ(entry.value("TryExec").toString(), "quorvane");
    const QString declared = QRegularExpression(R"re(mime-type type="([^"]+)")re")
                                 .match(QString::fromUtf8(Contents(prefix + "/share/mime/packages/quorvane.xml")))
                                 .captured(1);
    EXPECT_EQ(declared, "application/x-ms-reader");
    EXPECT_TRUE(Contents(file).contains("\nMimeType=" + declared.toUtf8() + ";\n"));  // QSettings takes ";" for a comment
    return entry.value("Exec").toString();
}

}  // namespace

TEST(Install, FilesLandWhereTheDesktopExpectsThem) {
    QTemporaryDir prefix;
    int rc = -1;
    const QString log = RunTool("cmake", {"--install", QV_BINARY_DIR, "--prefix", prefix.path()}, &rc);
    ASSERT_EQ(rc, 0) << log.toStdString();
    const QString p = prefix.path();
    const QFileInfo link(p + "/bin/quorvane");
    EXPECT_TRUE(link.isSymLink());
    EXPECT_EQ(link.canonicalFilePath(), QFileInfo(p + "/lib/quorvane/quorvane").canonicalFilePath());
    EXPECT_TRUE(QFileInfo(p + "/lib/quorvane/quorvane").isExecutable());
    EXPECT_EQ(QDir(p + "/lib/quorvane/Samples").entryList({"*.lit"}, QDir::Files).size(), 3);
    EXPECT_TRUE(QFileInfo::exists(p + "/share/icons/hicolor/scalable/apps/quorvane.svg"));
    for (int size : {16, 32, 48, 64, 128, 256})
        EXPECT_TRUE(QFileInfo::exists(p + QStringLiteral("/share/icons/hicolor/%1x%1/apps/quorvane.png").arg(size))) << size;
    EXPECT_TRUE(QFileInfo::exists(p + "/share/mime/packages/quorvane.xml"));
    EXPECT_EQ(CheckThumbnailer(p), "quorvane --thumbnail %i %o %s");
    CheckCompletion(p + "/share/bash-completion/completions/quorvane");

    const QString exec = CheckDesktopEntry(p + "/share/applications/quorvane.desktop");
    CheckItFindsItsSamples(p, exec);
}

TEST(Install, ManualPageRendersWithoutWarnings) {
    QTemporaryDir prefix;
    const QString roff = InstallAndReadManualPage(prefix.path());
    ASSERT_TRUE(roff.startsWith(".TH QUORVANE 1")) << "no manual page under share/man/man1";
    if (QStandardPaths::findExecutable("groff").isEmpty()) GTEST_SKIP() << "groff is not installed";
    QProcess groff;
    groff.start("groff", {"-man", "-Tutf8", "-ww", "-z"});
    ASSERT_TRUE(groff.waitForStarted(10000));
    groff.write(roff.toUtf8());
    groff.closeWriteChannel();
    ASSERT_TRUE(groff.waitForFinished(60000));
    EXPECT_EQ(groff.exitCode(), 0);
    EXPECT_EQ(groff.readAllStandardError().toStdString(), "");
}

TEST(Install, ManualPageNamesEveryOptionOfHelp) {
    QTemporaryDir prefix;
    const QString roff = InstallAndReadManualPage(prefix.path());
    ASSERT_FALSE(roff.isEmpty()) << "no manual page under share/man/man1";

    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("XDG_CONFIG_HOME", home.path() + "/.config");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    QProcess help;
    help.setProcessEnvironment(env);
    help.start(QV_BINARY_DIR "/quorvane", {"--help"});
    ASSERT_TRUE(help.waitForStarted(10000));
    if (!help.waitForFinished(30000)) {
        help.kill();
        help.waitForFinished();
        FAIL() << "quorvane --help did not finish within 30 s (did it open the window?)";
    }
    const QString usage = QString::fromUtf8(help.readAllStandardOutput() + help.readAllStandardError());
    EXPECT_EQ(help.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(help.exitCode(), 0) << usage.toStdString();

    QStringList options;
    for (const auto& m : QRegularExpression(R"((?<![\w-])--[a-z][a-z0-9-]*)").globalMatch(usage))
        if (!options.contains(m.captured())) options << m.captured();
    ASSERT_FALSE(options.isEmpty()) << "quorvane --help printed no long options:\n" << usage.toStdString();
    EXPECT_TRUE(options.contains("--convert")) << usage.toStdString();
    // In roff every hyphen of an option is written \-; a longer option does not count.
    for (const QString& option : options) {
        QString escaped = option;
        escaped.replace("-", R"(\-)");
        const QRegularExpression inPage(QRegularExpression::escape(escaped) + R"((?![a-z0-9]|\\-))");
        EXPECT_TRUE(inPage.match(roff).hasMatch()) << option.toStdString() << " is not in quorvane.1";
    }
}

// A file manager runs the installed thumbnailer's Exec with the book, the
// picture it wants and the size filled in, the program found on PATH.
TEST(Install, TheThumbnailerWritesALitBooksCover) {
    if (qv::FindCalibreDebug().isEmpty() || QStandardPaths::findExecutable("ebook-convert").isEmpty())
        GTEST_SKIP() << "needs calibre (calibre-debug and ebook-convert on PATH)";
    QTemporaryDir prefix, books, home;
    int rc = -1;
    const QString log = RunTool("cmake", {"--install", QV_BINARY_DIR, "--prefix", prefix.path()}, &rc);
    ASSERT_EQ(rc, 0) << log.toStdString();
    const QString book = MakeLitBook(books.path(), "Night Garden.lit", {"Night Garden", {"A. Writer"}, true});
    ASSERT_FALSE(book.isEmpty());
    const QString png = books.filePath("thumb.png");
    QStringList exec = CheckThumbnailer(prefix.path()).split(' ');
    for (QString& word : exec) word.replace("%i", book).replace("%o", png).replace("%s", "256");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PATH", prefix.path() + "/bin:" + env.value("PATH"));
    env.insert("HOME", home.path());
    env.remove("DISPLAY");
    env.remove("QT_QPA_PLATFORM");
    const QString program = QStandardPaths::findExecutable(exec.takeFirst(), {prefix.path() + "/bin"});
    ASSERT_FALSE(program.isEmpty());
    const QString out = RunTool(program, exec, &rc, env);
    EXPECT_EQ(rc, 0) << out.toStdString();
    EXPECT_EQ(QImage(png, "png").size(), QSize(256, 160));
}
