#pragma once
// The headless command's options, each declared once: the parser, --help,
// which start the program takes, and the shell completion all come from
// this table.
#include "common/settings.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <optional>
#include <span>

class QCommandLineParser;

namespace qv {

struct CommandValues;

// What an option's value is: none (a flag), a folder, free text, or one of a set.
enum class OptionValue { None, Folder, Text, Choice };

// Qt's parser adds its own options; their rows say which call adds them.
enum class AddedBy { Table, QtHelp, QtVersion };

struct CommandOption {
    char shortName;           // '\0': none
    const char* longName;
    OptionValue value;
    const char* valueName;    // as --help shows it ("DIR"); nullptr for a flag
    const char* description;  // English, translated when shown; nullptr for Qt's own
    void (*apply)(CommandValues& values, const QString& value);  // nullptr for Qt's own
    const SettingKey* defaultFrom = nullptr;  // the setting whose default --help shows
    bool savedFirst = false;  // the saved setting comes first, its default after
    const char* absentMeans = nullptr;  // what an empty default means, for --help
    QStringList (*choices)() = nullptr;  // the set a Choice value is one of
    AddedBy addedBy = AddedBy::Table;
};

// Every option, in the order --help lists them.
std::span<const CommandOption> CommandOptions();
const CommandOption& OptionNamed(QByteArrayView longName);

// The option an argument names before any "--": "--name", "--name=VALUE",
// "-X" and, for an option that takes a value, "-XVALUE"; and that value.
struct NamedOption {
    const CommandOption* option = nullptr;
    std::optional<QByteArray> attached;
};
NamedOption OptionNamedBy(QByteArrayView argument);

// The row's names as Qt's parser and --help take them ("o", "output").
QStringList OptionNames(const CommandOption& option);
// The description in the user's language, then the default from the settings table.
QString OptionHelp(const CommandOption& option);
// Adds every row to the parser, Qt's own through Qt's calls.
void AddCommandOptions(QCommandLineParser& parser);

}  // namespace qv
