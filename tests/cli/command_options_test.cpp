// The command's option table against everything made from it or written
// beside it: which start the program takes, the parser, --help of the built
// program, the manual page's option list, and the bash completion the build
// writes, sourced and run in a real bash.
#include "cli/command_line.h"
#include "cli/command_options.h"
#include "cli/completion.h"
#include "tests/support/fakes.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <set>

using namespace qv;

namespace {

// "-o", "--output": the row as typed.
QStringList Spellings(const CommandOption& o) {
    QStringList spelled;
    for (const QString& name : OptionNames(o)) spelled << (name.size() == 1 ? "-" : "--") + name;
    return spelled;
}

QString Collapsed(QString text) { return text.replace(QRegularExpression("\\s+"), " "); }

QString Help() {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "DISPLAY", "WAYLAND_DISPLAY"}) env.remove(name);
    env.insert("LANG", "C.UTF-8");
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(QV_QUORVANE), {"--help"});
    if (!p.waitForFinished(30000)) p.kill();
    EXPECT_EQ(p.exitCode(), 0);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The options named in the headings of the manual page's OPTIONS section, as
// typed, and each heading with its roff escapes undone.
std::set<QString> ManualPageOptions(QStringList* headings) {
    QFile page(QStringLiteral(QV_SOURCE_DIR "/packaging/quorvane.1"));
    EXPECT_TRUE(page.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(page.readAll()).split('\n');
    std::set<QString> named;
    bool inOptions = false;
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i].startsWith(".SH")) inOptions = lines[i] == ".SH OPTIONS";
        if (!inOptions || lines[i] != ".TP") continue;
        QString heading = lines[i + 1];
        heading.replace("\\-", "-").remove(QRegularExpression(R"(\\f[BIRP]|^\.[BIR]+ |")"));
        *headings << heading;
        for (const auto& m : QRegularExpression(R"((?<![\w-])--?[a-zA-Z][\w-]*)").globalMatch(heading))
            named.insert(m.captured());
    }
    return named;
}

struct Completed {
    QStringList words;
    int status = -1;
};

// Sources the completion in a bash of its own and calls its function with the
// words typed so far, the last one being completed, in folder.
Completed Complete(const QStringList& words, const QString& folder) {
    QProcess bash;
    bash.setWorkingDirectory(folder);
    const QString script = QStringLiteral(
        "source \"$1\" || exit 3; shift; COMP_WORDS=(\"$@\"); COMP_CWORD=$(($# - 1)); _quorvane; "
        "printf '%s\\n' \"${COMPREPLY[@]}\"");
    bash.start("bash", QStringList{"--norc", "--noprofile", "-c", script, "bash", QStringLiteral(QV_COMPLETION)} + words);
    if (!bash.waitForFinished(30000)) bash.kill();
    Completed c{QString::fromUtf8(bash.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts), bash.exitCode()};
    EXPECT_EQ(bash.readAllStandardError(), "") << words.join(' ').toStdString();
    c.words.sort();
    return c;
}

}  // namespace

TEST(CommandOptions, EveryRowIsRecognisedAndParsed) {
    for (const CommandOption& o : CommandOptions()) {
        SCOPED_TRACE(o.longName);
        const bool takesValue = o.value != OptionValue::None;
        EXPECT_EQ(takesValue, o.valueName != nullptr);
        EXPECT_EQ(o.apply == nullptr, o.addedBy != AddedBy::Table);
        EXPECT_EQ(o.value == OptionValue::Choice, o.choices != nullptr);
        for (const QString& spelled : Spellings(o)) {
            EXPECT_TRUE(WantsCommand({spelled, "book.lit"})) << spelled.toStdString();
            EXPECT_FALSE(WantsCommand({"--", spelled})) << spelled.toStdString();
            if (takesValue) {
                const QString attached = spelled.startsWith("--") ? spelled + "=x" : spelled + "x";
                EXPECT_TRUE(WantsCommand({attached, "book.lit"})) << attached.toStdString();
                // The value that follows is the option's, even one that looks like -o.
                const std::optional<QByteArray> output = RawOutputValue({spelled.toUtf8(), "-o", "x"});
                EXPECT_EQ(output, o.longName == QByteArrayView("output") ? std::optional<QByteArray>("-o") : std::nullopt);
            }
            if (o.addedBy != AddedBy::Table) continue;  // Qt's own print and exit
            QCommandLineParser parser;
            AddCommandOptions(parser);
            QStringList arguments{"quorvane", spelled};
            if (takesValue) arguments << (o.choices ? o.choices().constFirst() : QStringLiteral("7"));
            ASSERT_TRUE(parser.parse(arguments)) << parser.errorText().toStdString();
            EXPECT_TRUE(parser.isSet(QString::fromLatin1(o.longName)));
            EXPECT_TRUE(parser.positionalArguments().isEmpty());
        }
    }
}

// Each row's names, value and description with its default from the settings
// table; and no option in --help that the table lacks.
TEST(CommandOptions, HelpShowsEveryRowWithItsDefault) {
    const QString help = Help();
    QStringList shownNames;
    for (const QString& line : help.split('\n'))
        if (line.startsWith("  -")) shownNames << line.trimmed().section("  ", 0, 0);
    QStringList tableNames;
    for (const CommandOption& o : CommandOptions()) {
        SCOPED_TRACE(o.longName);
        const QString names = Spellings(o).join(", ") + (o.valueName ? QStringLiteral(" <%1>").arg(o.valueName) : "");
        tableNames << names;
        EXPECT_TRUE(shownNames.contains(names)) << help.toStdString();
        if (o.description) {
            EXPECT_TRUE(Collapsed(help).contains(Collapsed(names + " " + OptionHelp(o)))) << help.toStdString();
        }
    }
    EXPECT_EQ(shownNames, tableNames);
    EXPECT_TRUE(Collapsed(help).contains("Default: the saved StallLimit setting, else " + keys::StallLimit.whenAbsent + "."));
    EXPECT_TRUE(Collapsed(help).contains("Default: the saved Simultaneous setting, else " + keys::Simultaneous.whenAbsent + "."));
    EXPECT_TRUE(Collapsed(help).contains("Default: " + keys::Extension.whenAbsent + "."));
}

TEST(CommandOptions, TheManualPageListsEveryRowAndNoOther) {
    QStringList headings;
    const std::set<QString> inPage = ManualPageOptions(&headings);
    std::set<QString> inTable;
    for (const CommandOption& o : CommandOptions())
        for (const QString& spelled : Spellings(o)) inTable.insert(spelled);
    EXPECT_EQ(inPage, inTable);
    // A value's name is in the heading, lower case, as the page writes it.
    for (const CommandOption& o : CommandOptions()) {
        if (!o.valueName) continue;
        const QString heading = headings.filter(QRegularExpression("(?<![\\w-])--" + QString(o.longName) + "\\b")).value(0);
        EXPECT_TRUE(heading.contains(QRegularExpression("--" + QString(o.longName) + " " + QString(o.valueName).toLower() + "\\b")))
            << o.longName << ": " << heading.toStdString();
    }
}

// The file the build installs is the one the table makes now.
TEST(CommandOptions, TheBuiltCompletionIsTheTables) {
    QFile built(QStringLiteral(QV_COMPLETION));
    ASSERT_TRUE(built.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(built.readAll()), BashCompletion());
    QProcess bash;
    bash.start("bash", {"--norc", "--noprofile", "-c", "source \"$1\" && complete -p quorvane", "bash", QStringLiteral(QV_COMPLETION)});
    ASSERT_TRUE(bash.waitForFinished(30000));
    EXPECT_EQ(bash.readAllStandardOutput(), "complete -F _quorvane quorvane\n");
}

TEST(CommandOptions, TheCompletionOffersEveryRowAndItsValues) {
    QTemporaryDir folder;
    for (const char* dir : {"My Books", "mine"}) QDir(folder.path()).mkpath(dir);
    for (const char* file : {"one.lit", "my notes.txt", "-dash.lit"}) test::WriteFile(folder.filePath(file));
    for (const CommandOption& o : CommandOptions()) {
        SCOPED_TRACE(o.longName);
        const QString name = "--" + QString(o.longName);
        EXPECT_TRUE(Complete({"quorvane", name.left(name.size() - 1)}, folder.path()).words.contains(name));
        if (!o.valueName) continue;
        const QString spelled = Spellings(o).constFirst();
        QStringList expected;  // a number or a word of the user's own: nothing to offer
        if (o.value == OptionValue::Choice) expected = o.choices();
        if (o.value == OptionValue::Folder) expected = {"My Books", "mine"};
        expected.sort();
        EXPECT_EQ(Complete({"quorvane", spelled, ""}, folder.path()).words, expected) << spelled.toStdString();
        EXPECT_EQ(Complete({"quorvane", name, "=", ""}, folder.path()).words, expected) << name.toStdString();
    }
    QStringList every;
    for (const CommandOption& o : CommandOptions()) every << Spellings(o);
    every.sort();
    const struct {
        QStringList words;
        QStringList offered;
    } cases[] = {
        {{"quorvane", "--pa"}, {"--page-numbers", "--paper-size"}},
        {{"quorvane", "--look", "l"}, {"large-print", "list"}},
        {{"quorvane", "--look", "=", "e"}, {"e-reader"}},
        {{"quorvane", "--marg"}, {"--margin-bottom", "--margin-left", "--margin-right", "--margin-top", "--margins"}},
        {{"quorvane", "--font-size", ""}, {}},
        {{"quorvane", "--paper-size", "le"}, {"legal", "letter"}},
        {{"quorvane", "--paper-size", "=", "b"}, {"b0", "b1", "b2", "b3", "b4", "b5", "b6"}},
        {{"quorvane", "--convert", "-o", "M"}, {"My Books"}},  // folders only
        {{"quorvane", "--convert", "--beside", "m"}, {"mine", "my notes.txt"}},  // files and folders
        {{"quorvane", "--convert", "-"}, every},
        {{"quorvane", "--convert", "--", "-"}, {"-dash.lit"}},  // after "--" a path
        {{"quorvane", "-j", ""}, {}},
    };
    for (const auto& c : cases) {
        const Completed done = Complete(c.words, folder.path());
        EXPECT_EQ(done.status, 0);
        EXPECT_EQ(done.words, c.offered) << c.words.join(' ').toStdString();
    }
}
