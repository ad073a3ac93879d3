#include "cli/command_options.h"

#include "cli/command_line.h"
#include "convert/run/converter_options.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <algorithm>

namespace qv {
namespace {

using V = CommandValues;

QStringList NamingChoices() { return {NamingName(Naming::FileName), NamingName(Naming::TitleAuthor)}; }

// The order is --help's: Qt's own first, as its parser has always listed them.
const CommandOption kOptions[] = {
    {'h', "help", OptionValue::None, nullptr, nullptr, nullptr, nullptr, false, nullptr, nullptr, AddedBy::QtHelp},
    {'\0', "help-all", OptionValue::None, nullptr, nullptr, nullptr, nullptr, false, nullptr, nullptr, AddedBy::QtHelp},
    {'v', "version", OptionValue::None, nullptr, nullptr, nullptr, nullptr, false, nullptr, nullptr, AddedBy::QtVersion},
    {'\0', "convert", OptionValue::None, nullptr,
     QT_TRANSLATE_NOOP("qv::Headless", "Convert the books and folders named by PATH."),
     [](V& v, const QString&) { v.convert = true; }},
    {'o', "output", OptionValue::Folder, "DIR",
     QT_TRANSLATE_NOOP("qv::Headless", "Write the PDFs into <DIR>, which must exist."),
     [](V& v, const QString& value) { v.output = value; }},
    {'\0', "beside", OptionValue::None, nullptr, QT_TRANSLATE_NOOP("qv::Headless", "Write each PDF beside its source."),
     [](V& v, const QString&) { v.beside = true; }},
    {'e', "extension", OptionValue::Text, "EXT",
     QT_TRANSLATE_NOOP("qv::Headless", "The extension folders are scanned for."),
     [](V& v, const QString& value) { v.extension = value; }, &keys::Extension},
    {'j', "jobs", OptionValue::Text, "N",
     QT_TRANSLATE_NOOP("qv::Headless", "Books at once (0: automatic, as in the window)."),
     [](V& v, const QString& value) { v.jobs = value; }, &keys::Simultaneous, true},
    {'\0', "paper-size", OptionValue::Choice, "P",
     QT_TRANSLATE_NOOP("qv::Headless", "The PDFs' page size: a0-a6, b0-b6, legal or letter."),
     [](V& v, const QString& value) { v.paperSize = value; }, &keys::PaperSize, true,
     QT_TRANSLATE_NOOP("qv::Headless", "the paper of the locale"), CalibrePaperNames},
    {'\0', "name", OptionValue::Choice, "HOW",
     QT_TRANSLATE_NOOP("qv::Headless", "Name each PDF after the book's file (file) or its title and authors "
                                       "(title-author), made fit for any drive."),
     [](V& v, const QString& value) { v.naming = value; }, &keys::PdfNames, true, nullptr, NamingChoices},
    {'\0', "stall-limit", OptionValue::Text, "SECONDS",
     QT_TRANSLATE_NOOP("qv::Headless", "Stop a book whose converter reports no progress for <SECONDS> and fail it "
                                       "(0: never)."),
     [](V& v, const QString& value) { v.stallLimit = value; }, &keys::StallLimit, true},
    {'\0', "skip-converted", OptionValue::None, nullptr,
     QT_TRANSLATE_NOOP("qv::Headless", "Leave out books converted before with the same options, into the same folder, "
                                       "when neither the book nor its PDF has changed since."),
     [](V& v, const QString&) { v.skipConverted = true; }},
    {'\0', "json", OptionValue::None, nullptr,
     QT_TRANSLATE_NOOP("qv::Headless", "One JSON object per book on stdout, then a summary object."),
     [](V& v, const QString&) { v.json = true; }},
    {'\0', "thumbnail", OptionValue::None, nullptr,
     QT_TRANSLATE_NOOP("qv::Headless", "With the arguments BOOK PNG SIZE instead of PATH: write the cover of BOOK to "
                                       "PNG, scaled to fit SIZE x SIZE pixels, as file managers ask for; nothing, and "
                                       "status 1, for a book without one."),
     [](V& v, const QString&) { v.thumbnail = true; }},
};

QString Tr(const char* text) { return QCoreApplication::translate("qv::Headless", text); }

QString DefaultLine(const CommandOption& o) {
    const QString value = o.defaultFrom->whenAbsent.isEmpty() && o.absentMeans ? Tr(o.absentMeans)
                                                                               : o.defaultFrom->whenAbsent;
    if (!o.savedFirst) return Tr(QT_TRANSLATE_NOOP("qv::Headless", "Default: %1.")).arg(value);
    return Tr(QT_TRANSLATE_NOOP("qv::Headless", "Default: the saved %1 setting, else %2.")).arg(o.defaultFrom->key, value);
}

const CommandOption* WithShortName(char name) {
    for (const CommandOption& o : kOptions)
        if (o.shortName != '\0' && o.shortName == name) return &o;
    return nullptr;
}

const CommandOption* WithLongName(QByteArrayView name) {
    for (const CommandOption& o : kOptions)
        if (name == QByteArrayView(o.longName)) return &o;
    return nullptr;
}

}  // namespace

std::span<const CommandOption> CommandOptions() { return kOptions; }

const CommandOption& OptionNamed(QByteArrayView longName) {
    const CommandOption* o = WithLongName(longName);
    Q_ASSERT(o);
    return *o;
}

NamedOption OptionNamedBy(QByteArrayView argument) {
    if (argument.startsWith("--")) {
        const QByteArrayView rest = argument.sliced(2);
        const qsizetype equals = rest.indexOf('=');
        if (equals < 0) return {WithLongName(rest), std::nullopt};
        return {WithLongName(rest.first(equals)), rest.sliced(equals + 1).toByteArray()};
    }
    if (argument.size() < 2 || argument[0] != '-') return {};
    const CommandOption* o = WithShortName(argument[1]);
    if (!o || argument.size() == 2) return {o, std::nullopt};
    // "-hv" is no option of ours; "-oDIR" is -o with its value, as the parser takes it.
    if (o->value == OptionValue::None) return {};
    return {o, argument.sliced(2).toByteArray()};
}

QStringList OptionNames(const CommandOption& option) {
    QStringList names;
    if (option.shortName != '\0') names << QString(QLatin1Char(option.shortName));
    names << QString::fromLatin1(option.longName);
    return names;
}

QString OptionHelp(const CommandOption& option) {
    if (!option.description) return {};
    const QString text = Tr(option.description);
    return option.defaultFrom ? text + QLatin1Char('\n') + DefaultLine(option) : text;
}

void AddCommandOptions(QCommandLineParser& parser) {
    for (const CommandOption& o : kOptions) {
        if (o.addedBy == AddedBy::Table) {
            const QString valueName = o.valueName ? QString::fromLatin1(o.valueName) : QString();
            parser.addOption(QCommandLineOption(OptionNames(o), OptionHelp(o), valueName));
        } else if (o.addedBy == AddedBy::QtVersion) {
            parser.addVersionOption();
        } else if (o.longName == QByteArrayView("help")) {
            parser.addHelpOption();  // adds --help-all as well
        }
    }
}

}  // namespace qv
