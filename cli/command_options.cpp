/*
 * Holds the single table of the headless command's options and derives the rest from it: the help
 * texts with their default lines, the options handed to QCommandLineParser, and byte-level lookup
 * of option names in raw arguments. Each row gives the short and long names, the kind of value
 * taken, the help text, a setter that stores the value into CommandValues, and optionally the
 * setting its default comes from. Lookups scan the table in order and return pointers into it, so
 * callers can compare entries by address. The help and version rows are left for Qt's parser to
 * add itself.
 */
#include "cli/command_options.h"

#include "cli/command_line.h"
#include "convert/run/converter_options.h"
#include "convert/run/looks.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <algorithm>

namespace qv {
namespace {

using V = CommandValues;

// The looks' names as --look takes them, and "list".
QStringList LookNames() {
    QStringList names;
    for (const Look& look : Looks()) names << QString::fromLatin1(look.name);
    // 'list' is appended after the shipped looks, so --look's choices show it last.
    return names << QStringLiteral("list");
}

// QT_TRANSLATE_NOOP only marks the text for translation; Tr translates it when the help is built.
const char* const kLooksOwn = QT_TRANSLATE_NOOP("qv::Headless", "the look's own");

// The two Naming values' names, file first, as --name's help orders them.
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
    {'\0', "look", OptionValue::Choice, "NAME",
     QT_TRANSLATE_NOOP("qv::Headless", "The PDFs' look as it ships, without the changes saved in the window: standard, "
                                       "screen, printing, large-print or e-reader; \"list\" shows each with calibre's "
                                       "options. The options below change it for this run."),
     [](V& v, const QString& value) { v.look = value; }, &keys::Look, true, nullptr, LookNames},
    {'\0', "paper-size", OptionValue::Choice, "P",
     QT_TRANSLATE_NOOP("qv::Headless", "The PDFs' page size: a0-a6, b0-b6, legal, letter or WIDTHxHEIGHTmm (such as "
                                       "90x120mm).\nDefault: the look's; the standard, printing and large-print looks "
                                       "take the saved PaperSize setting, else the paper of the locale."),
     [](V& v, const QString& value) { v.paperSize = value; }, nullptr, false, nullptr, CalibrePaperNames},
    {'\0', "font-size", OptionValue::Text, "PT", QT_TRANSLATE_NOOP("qv::Headless", "The body text's size in points."),
     [](V& v, const QString& value) { v.fontSize = value; }, &keys::LookTextSize, true, kLooksOwn},
    {'\0', "margins", OptionValue::Text, "MM",
     QT_TRANSLATE_NOOP("qv::Headless", "All four margins in millimetres (0 is none)."),
     [](V& v, const QString& value) { v.margins = value; }},
    {'\0', "margin-top", OptionValue::Text, "MM",
     QT_TRANSLATE_NOOP("qv::Headless", "The top margin in millimetres, over --margins."),
     [](V& v, const QString& value) { v.marginTop = value; }, &keys::LookMarginTop, true, kLooksOwn},
    {'\0', "margin-bottom", OptionValue::Text, "MM",
     QT_TRANSLATE_NOOP("qv::Headless", "The bottom margin in millimetres, over --margins."),
     [](V& v, const QString& value) { v.marginBottom = value; }, &keys::LookMarginBottom, true, kLooksOwn},
    {'\0', "margin-left", OptionValue::Text, "MM",
     QT_TRANSLATE_NOOP("qv::Headless", "The left margin in millimetres, over --margins."),
     [](V& v, const QString& value) { v.marginLeft = value; }, &keys::LookMarginLeft, true, kLooksOwn},
    {'\0', "margin-right", OptionValue::Text, "MM",
     QT_TRANSLATE_NOOP("qv::Headless", "The right margin in millimetres, over --margins."),
     [](V& v, const QString& value) { v.marginRight = value; }, &keys::LookMarginRight, true, kLooksOwn},
    {'\0', "page-numbers", OptionValue::None, nullptr,
     QT_TRANSLATE_NOOP("qv::Headless", "Page numbers at the foot of the pages."),
     [](V& v, const QString&) { v.pageNumbers = true; }, &keys::LookPageNumbers, true, kLooksOwn},
    {'\0', "no-page-numbers", OptionValue::None, nullptr, QT_TRANSLATE_NOOP("qv::Headless", "No page numbers."),
     [](V& v, const QString&) { v.noPageNumbers = true; }},
    {'\0', "contents", OptionValue::None, nullptr,
     QT_TRANSLATE_NOOP("qv::Headless", "A printed table of contents at the end."),
     [](V& v, const QString&) { v.contents = true; }, &keys::LookContents, true, kLooksOwn},
    {'\0', "no-contents", OptionValue::None, nullptr, QT_TRANSLATE_NOOP("qv::Headless", "No printed table of contents."),
     [](V& v, const QString&) { v.noContents = true; }},
    {'\0', "sans", OptionValue::None, nullptr, QT_TRANSLATE_NOOP("qv::Headless", "Body text in a sans-serif face."),
     [](V& v, const QString&) { v.sans = true; }, &keys::LookFont, true, kLooksOwn},
    {'\0', "serif", OptionValue::None, nullptr, QT_TRANSLATE_NOOP("qv::Headless", "Body text in a serif face."),
     [](V& v, const QString&) { v.serif = true; }},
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

// The same context the strings were marked with, so their translations are found.
QString Tr(const char* text) { return QCoreApplication::translate("qv::Headless", text); }

QString DefaultLine(const CommandOption& o) {
    // The setting's absent value, unless it is empty and the row says what absence means: a row
    // with kLooksOwn shows 'the look's own' when its setting's absent value is empty.
    const QString value = o.defaultFrom->whenAbsent.isEmpty() && o.absentMeans ? Tr(o.absentMeans)
                                                                               : o.defaultFrom->whenAbsent;
    // Rows not marked savedFirst, such as --extension, show the default alone; the others name the
    // saved setting first.
    if (!o.savedFirst) return Tr(QT_TRANSLATE_NOOP("qv::Headless", "Default: %1.")).arg(value);
    return Tr(QT_TRANSLATE_NOOP("qv::Headless", "Default: the saved %1 setting, else %2.")).arg(o.defaultFrom->key, value);
}

const CommandOption* WithShortName(char name) {
    for (const CommandOption& o : kOptions)
        if (o.shortName != '\0' && o.shortName == name) return &o;
    return nullptr;
}

const CommandOption* WithLongName(QByteArrayView name) {
    // Whole names only, so 'out' does not match 'output'; no abbreviations are taken.
    for (const CommandOption& o : kOptions)
        if (name == QByteArrayView(o.longName)) return &o;
    return nullptr;
}

}  // namespace

std::span<const CommandOption> CommandOptions() { return kOptions; }

const CommandOption& OptionNamed(QByteArrayView longName) {
    const CommandOption* o = WithLongName(longName);
    // Meant only for names present in the table, as RawOutputValue's "output".
    Q_ASSERT(o);
    return *o;
}

NamedOption OptionNamedBy(QByteArrayView argument) {
    if (argument.startsWith("--")) {
        const QByteArrayView rest = argument.sliced(2);
        // The first '=' splits name from value, so '--output=a=b' gives the name 'output' and the
        // value 'a=b'; a lone '--' looks up an empty name and finds none.
        const qsizetype equals = rest.indexOf('=');
        if (equals < 0) return {WithLongName(rest), std::nullopt};
        return {WithLongName(rest.first(equals)), rest.sliced(equals + 1).toByteArray()};
    }
    // A lone '-' or anything not starting with '-' names no option.
    if (argument.size() < 2 || argument[0] != '-') return {};
    const CommandOption* o = WithShortName(argument[1]);
    // An unknown letter gives a null option; '-o' alone gives the option with no attached value,
    // so the caller takes the next argument.
    if (!o || argument.size() == 2) return {o, std::nullopt};
    // "-hv" is no option of ours; "-oDIR" is -o with its value, as the parser takes it.
    if (o->value == OptionValue::None) return {};
    // For example '-o/tmp' gives -o with the value '/tmp'.
    return {o, argument.sliced(2).toByteArray()};
}

QStringList OptionNames(const CommandOption& option) {
    QStringList names;
    // The short name comes first in the list QCommandLineOption receives.
    if (option.shortName != '\0') names << QString(QLatin1Char(option.shortName));
    names << QString::fromLatin1(option.longName);
    return names;
}

QString OptionHelp(const CommandOption& option) {
    // Qt's own rows have no description and get no help text here.
    if (!option.description) return {};
    const QString text = Tr(option.description);
    // The default line goes on its own line under the description.
    return option.defaultFrom ? text + QLatin1Char('\n') + DefaultLine(option) : text;
}

void AddCommandOptions(QCommandLineParser& parser) {
    for (const CommandOption& o : kOptions) {
        // Rows are added in table order, which is the order --help shows.
        if (o.addedBy == AddedBy::Table) {
            // A flag passes an empty value name, which QCommandLineOption takes as an option
            // without a value.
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
