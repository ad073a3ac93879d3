/*
 * Turns parsed command-line values and a few outside facts into a run plan or a one-line usage
 * error. DecideCommand checks the plain values first, then builds the page look from the saved or
 * named look plus the command's changes, then picks the output place, and fills the plan only when
 * all three pass, so the first problem is the one reported. Look problems are traced back to the
 * option that most likely caused them. The remaining functions serve program start: telling the
 * command from the window, checking --thumbnail arguments, and recovering argument bytes that the
 * parser's UTF-8 decoding loses.
 */
#include "cli/command_line.h"

#include "cli/command_options.h"
#include "cli/run_report.h"
#include "convert/run/converter_options.h"
#include "convert/run/look_settings.h"

#include <QCoreApplication>
#include <cmath>
#include <map>
#include <tuple>
#include <variant>

namespace qv {
namespace {

// "Unknown option 'x'." reads as the rest of our own lines: "unknown option 'x'".
QString AsClause(QString text) {
    // Trimming comes first, so a final period followed by a newline is still chopped.
    text = text.trimmed();
    if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    // Guarded because an empty text has no first character to lower.
    if (!text.isEmpty()) text[0] = text[0].toLower();
    return OneLine(text);
}

// A null string is an absent key and counts as false without being read; a present value is read
// through SettingValue, as the window reads it.
bool StoredTrue(const Setting<bool>& setting, const QString& stored) {
    return !stored.isNull() && SettingValue(setting, stored);
}

// A saved choice the window never wrote (a hand-edited file) is named, not
// taken for no choice: the window reports it too.
QString UnreadableChoice(const StoredChoice& s) {
    // Option1 is checked before Option2; an absent key is never an error, only a present value
    // that the setting's parse refuses.
    for (const auto& [setting, text] : {std::pair{&keys::Option1, s.option1}, std::pair{&keys::Option2, s.option2}}) {
        if (!text.isNull() && !setting->parse(text))
            return QCoreApplication::translate("qv::Headless", "the saved output choice cannot be read: %1 is '%2' (give --output DIR or --beside)")
                .arg(setting->key, OneLine(text));
    }
    // Empty: both values are absent or readable.
    return {};
}

// The checks that need nothing but the values, in the order a user would fix them.
QString ValueError(const CommandValues& v) {
    // The parser's complaint outranks every other check and is reworded as a clause to match the
    // other lines.
    if (!v.parseError.isEmpty()) return AsClause(v.parseError);
    if (!v.convert) return QCoreApplication::translate("qv::Headless", "nothing to do: --convert names the books to convert");
    if (v.paths == 0) return QCoreApplication::translate("qv::Headless", "no PATH given: name the books or folders to convert");
    if (v.output && v.beside) return QCoreApplication::translate("qv::Headless", "--output and --beside cannot be used together");
    // An empty value, such as -o "", is caught here before any folder lookup.
    if (v.output && v.output->isEmpty()) return QCoreApplication::translate("qv::Headless", "--output needs a folder");
    if (v.extension.isEmpty()) return QCoreApplication::translate("qv::Headless", "--extension needs an extension, such as lit");
    if (v.jobs) {
        bool ok = false;
        // Only the form is checked; DecideCommand later reads the same trimmed text with toInt,
        // which then cannot fail. For example ' 4 ' passes, while '-1' and 'four' are refused.
        const int n = v.jobs->trimmed().toInt(&ok);
        if (!ok || n < 0)
            return QCoreApplication::translate("qv::Headless", "--jobs needs a number of books at once (0 for automatic), not '%1'").arg(OneLine(*v.jobs));
    }
    if (v.stallLimit) {
        bool ok = false;
        const int n = v.stallLimit->trimmed().toInt(&ok);
        if (!ok || n < 0)
            return QCoreApplication::translate("qv::Headless", "--stall-limit needs a number of seconds (0 for no limit), not '%1'").arg(OneLine(*v.stallLimit));
    }
    // NamingText gives no value for a text it does not know; DecideCommand relies on this check
    // having passed.
    if (v.naming && !NamingText(*v.naming))
        return QCoreApplication::translate("qv::Headless", "--name needs file or title-author, not '%1'").arg(OneLine(*v.naming));
    // Each pair of opposite flags is refused when both were given; only the first such pair found
    // is named.
    for (const auto& [one, other, given] : {std::tuple{"--page-numbers", "--no-page-numbers", v.pageNumbers && v.noPageNumbers},
                                            std::tuple{"--contents", "--no-contents", v.contents && v.noContents},
                                            std::tuple{"--sans", "--serif", v.sans && v.serif}})
        if (given) return QCoreApplication::translate("qv::Headless", "%1 and %2 cannot be used together").arg(QLatin1String(one), QLatin1String(other));
    return {};
}

// A number as typed, a decimal comma allowed; not a number: NaN, which the look refuses.
double Amount(const QString& text) {
    bool ok = false;
    // Works on a copy, so the caller's text is untouched; '12,5' becomes 12.5, while '1,000.5'
    // becomes '1.000.5' and fails to parse.
    const double n = QString(text).trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok ? n : std::nan("");
}

// The option a look's problem is about: the first of those it may come from that was given.
QString OptionFor(const LookProblem& p, const CommandValues& v) {
    // Which look options were actually typed; --page-numbers counts only in its positive form.
    const std::map<QString, bool> given = {
        {QStringLiteral("--look"), v.look.has_value()},           {QStringLiteral("--paper-size"), v.paperSize.has_value()},
        {QStringLiteral("--font-size"), v.fontSize.has_value()},  {QStringLiteral("--margins"), v.margins.has_value()},
        {QStringLiteral("--margin-top"), v.marginTop.has_value()}, {QStringLiteral("--margin-bottom"), v.marginBottom.has_value()},
        {QStringLiteral("--margin-left"), v.marginLeft.has_value()}, {QStringLiteral("--margin-right"), v.marginRight.has_value()},
        {QStringLiteral("--page-numbers"), v.pageNumbers}};
    QStringList from;
    // Each problem code lists the options it may come from, the most specific first.
    switch (p.code) {
        case LookProblem::UnknownLook:
        case LookProblem::NoHyphenation: from = {QStringLiteral("--look")}; break;
        case LookProblem::UnknownPaper:
        case LookProblem::PaperNotPositive: from = {QStringLiteral("--paper-size")}; break;
        case LookProblem::TextSizeOutOfRange: from = {QStringLiteral("--font-size")}; break;
        // A bad margin names its side: a field of 'top' gives --margin-top, tried before
        // --margins.
        case LookProblem::BadMargin: from = {QStringLiteral("--margin-") + p.field, QStringLiteral("--margins")}; break;
        case LookProblem::NoRoomForText:
            from = QStringList{"--margins", "--margin-top", "--margin-bottom", "--margin-left", "--margin-right", "--paper-size", "--look"};
            break;
        case LookProblem::NoRoomForPageNumbers:
            from = QStringList{"--margin-bottom", "--margins", "--page-numbers", "--font-size", "--look"};
            break;
    }
    // The contains check guards names absent from the map, such as a --margin- name built from an
    // unexpected field.
    for (const QString& option : from)
        if (given.contains(option) && given.at(option)) return option;
    // When none of them was given, the first candidate is blamed; NoRoomForText with no option
    // typed names --margins.
    return from.constFirst();
}

QString LookError(const LookProblem& p, const CommandValues& v) {
    // For example '--font-size: ' followed by the problem's text, with lengths in millimetres.
    return OptionFor(p, v) + QStringLiteral(": ") + LookProblemText(p, LengthUnit::Millimetre);
}

// The command's own changes; a value that is not even a paper or a number is refused at once.
std::optional<LookProblem> AddChanges(const CommandValues& v, LookChanges& c) {
    // Only an unknown paper is refused here; numbers go in as Amount gives them, NaN included, for
    // ApplyLook to judge.
    if (v.paperSize) {
        const std::optional<PaperChoice> paper = ParsePaper(*v.paperSize);
        if (!paper) return LookProblem{LookProblem::UnknownPaper, OneLine(*v.paperSize)};
        c.paper = paper;
    }
    if (v.fontSize) c.textPt = Amount(*v.fontSize);
    if (v.margins) {
        const double mm = Amount(*v.margins);
        // !(mm >= 0) is also true for NaN, so an unreadable, negative or infinite --margins value
        // is refused before it is copied to all four sides.
        if (!(mm >= 0) || !std::isfinite(mm)) return LookProblem{LookProblem::BadMargin, {}};
        c.topMm = c.bottomMm = c.leftMm = c.rightMm = mm;
    }
    // The single sides are applied after --margins, so --margins 10 --margin-top 20 gives a top of
    // 20 and 10 on the other three sides.
    for (const auto& [given, side] : {std::pair{&v.marginTop, &LookChanges::topMm}, std::pair{&v.marginBottom, &LookChanges::bottomMm},
                                      std::pair{&v.marginLeft, &LookChanges::leftMm}, std::pair{&v.marginRight, &LookChanges::rightMm}})
        if (*given) c.*side = Amount(**given);
    // Set only when one of the pair was given, otherwise the look's own value stays; both at once
    // were already refused by ValueError.
    if (v.pageNumbers || v.noPageNumbers) c.pageNumbers = v.pageNumbers;
    if (v.contents || v.noContents) c.contents = v.contents;
    if (v.sans || v.serif) c.font = v.sans ? BodyFont::Sans : BodyFont::Serif;
    return std::nullopt;
}

// The saved look with the changes it can take here, or the one --look names as
// it ships; the command's changes on top. Or why it cannot be used.
std::variant<PageLook, QString> ChooseLook(const CommandValues& v, const CommandFacts& f) {
    // The paper is the saved PaperSize or, failing that, the locale's, and the saved look's
    // changes are checked against it.
    const LookContext context{ChoosePaperSize(f.stored.paperSize, f.localePaper), f.hyphenation};
    LookChoice choice = UsableChoice(f.stored.look, context);
    if (v.look) {
        const Look* look = FindLook(*v.look);
        if (!look) return LookError({LookProblem::UnknownLook, OneLine(*v.look)}, v);
        // --look drops the saved changes entirely, so only the command's own changes apply on top
        // of the shipped look.
        choice = {look->id, {}};
    }
    // The command's changes are added before ApplyLook, so they are checked together with the look
    // they modify.
    if (const std::optional<LookProblem> problem = AddChanges(v, choice.changes)) return LookError(*problem, v);
    const auto applied = ApplyLook(choice.id, choice.changes, context);
    // ApplyLook may still refuse the combination, such as margins that leave no room for text;
    // OptionFor picks the option to blame.
    if (const LookProblem* problem = std::get_if<LookProblem>(&applied)) return LookError(*problem, v);
    return std::get<PageLook>(applied);
}

// The place results go, or why there is none.
std::optional<OutputPlace> ChoosePlace(const CommandValues& v, const CommandFacts& f, QString& error) {
    // No folder check is needed; ValueError already refused --beside together with --output.
    if (v.beside) return OutputPlace{true, {}};
    if (v.output) {
        // A name that is not valid UTF-8 is refused before the folder lookup, which only sees the
        // decoded text.
        if (v.outputNotUtf8) {
            error = QCoreApplication::translate("qv::Headless", "the output folder's name is not valid UTF-8: %1; rename it, for example with convmv")
                        .arg(OneLine(*v.output));
            return std::nullopt;
        }
        // Every case either returns or sets a message with a %1, which the line after the switch
        // fills with the folder.
        switch (f.folderState(*v.output)) {
            case FolderState::Folder: return OutputPlace{false, *v.output};
            case FolderState::Missing: error = QCoreApplication::translate("qv::Headless", "the output folder does not exist: %1"); break;
            case FolderState::NotAFolder: error = QCoreApplication::translate("qv::Headless", "the output folder is not a folder: %1"); break;
        }
        error = error.arg(OneLine(*v.output));
        return std::nullopt;
    }
    // With no option given, the saved choice is used; an unreadable saved value is turned into a
    // usage line here, before StoredPlace reads the same value.
    error = UnreadableChoice(f.stored);
    if (!error.isEmpty()) return std::nullopt;
    const std::optional<OutputPlace> stored = StoredPlace(f.stored);
    if (!stored) {
        error = QCoreApplication::translate("qv::Headless", "no output folder: give --output DIR or --beside (the window saved no choice)");
        return std::nullopt;
    }
    // A saved folder is checked again, as it may no longer exist; a saved beside-the-source choice
    // needs no check.
    if (!stored->besideSource && f.folderState(stored->folder) != FolderState::Folder) {
        error = QCoreApplication::translate("qv::Headless", "the saved output folder does not exist: %1 (give --output DIR or --beside)")
                    .arg(OneLine(stored->folder));
        return std::nullopt;
    }
    return stored;
}

}  // namespace

bool WantsCommand(const QStringList& arguments) {
    // Any option of the command's: "quorvane -o DIR BOOK" is a command that
    // lacks --convert, not a window to open.
    for (const QString& a : arguments) {
        // Everything after a bare '--' is positional, so an option-like text there does not count.
        if (a == QLatin1String("--")) return false;
        // Matching works on bytes, the same lookup RawOutputValue uses.
        if (OptionNamedBy(a.toUtf8()).option) return true;
    }
    return false;
}

bool WantsLookListing(const CommandValues& values) {
    // Case and surrounding spaces are ignored, so ' LIST ' also asks for the listing.
    return values.look && values.look->trimmed().compare(QLatin1String("list"), Qt::CaseInsensitive) == 0;
}

std::optional<OutputPlace> StoredPlace(const StoredChoice& stored) {
    // Option2 is checked first, so when both are stored true the results go beside the sources.
    if (StoredTrue(keys::Option2, stored.option2)) return OutputPlace{true, {}};
    // Option1 with an empty Text1 counts as no choice.
    if (StoredTrue(keys::Option1, stored.option1) && !stored.text1.isEmpty()) return OutputPlace{false, stored.text1};
    return std::nullopt;
}

CommandDecision DecideCommand(const CommandValues& values, const CommandFacts& facts) {
    // The checks run values, then look, then place; the first error stops the rest and no partial
    // plan is returned.
    if (QString error = ValueError(values); !error.isEmpty()) return {std::nullopt, error};
    const auto look = ChooseLook(values, facts);
    if (const QString* lookError = std::get_if<QString>(&look)) return {std::nullopt, *lookError};
    QString error;
    const std::optional<OutputPlace> place = ChoosePlace(values, facts, error);
    if (!place) return {std::nullopt, error};
    CommandPlan plan;
    plan.place = *place;
    plan.look = std::get<PageLook>(look);
    plan.extension = values.extension;  // as typed, as the folder command takes it
    // The text passed ValueError's check, so toInt cannot fail here; without --jobs the saved
    // value stands.
    plan.simultaneous = values.jobs ? values.jobs->trimmed().toInt() : facts.stored.simultaneous;
    plan.stallLimit = values.stallLimit ? values.stallLimit->trimmed().toInt() : facts.stored.stallLimit;
    plan.keepLogs = facts.stored.keepLogs;
    // ValueError already confirmed NamingText has a value for this text.
    plan.naming = values.naming ? *NamingText(*values.naming) : facts.stored.naming;
    plan.skipConverted = values.skipConverted;
    plan.json = values.json;
    return {plan, {}};
}

ThumbnailArguments ThumbnailArgumentsOf(const CommandValues& v, const QStringList& positionals) {
    ThumbnailArguments t;
    // Errors are checked in order: the parser's complaint, --convert given as well, then a count
    // other than three positionals.
    if (!v.parseError.isEmpty()) t.usageError = AsClause(v.parseError);
    else if (v.convert) t.usageError = QCoreApplication::translate("qv::Headless", "--thumbnail and --convert cannot be used together");
    else if (positionals.size() != 3) t.usageError = QCoreApplication::translate("qv::Headless", "--thumbnail needs BOOK PNG SIZE");
    if (!t.usageError.isEmpty()) return t;
    bool ok = false;
    // For example ' 256 ' gives 256, while 0, 4097 and '12px' are refused.
    t.size = positionals[2].trimmed().toInt(&ok);
    if (!ok || t.size < 1 || t.size > kLargestThumbnail) {
        t.usageError = QCoreApplication::translate("qv::Headless", "--thumbnail needs a SIZE from 1 to %1 pixels, not '%2'")
                           .arg(kLargestThumbnail)
                           .arg(OneLine(positionals[2]));
        return t;
    }
    t.book = positionals[0];
    t.png = positionals[1];
    // An empty BOOK or PNG text, such as '' typed in the shell, is refused last, after SIZE.
    if (t.book.isEmpty() || t.png.isEmpty()) t.usageError = QCoreApplication::translate("qv::Headless", "--thumbnail needs BOOK PNG SIZE");
    return t;
}

std::vector<QByteArray> RawPositionals(const QStringList& positionals, const std::vector<QByteArray>& arguments) {
    std::vector<QByteArray> raw;
    // The cursor only moves forward, so repeated texts map to successive raw arguments:
    // positionals 'a','a' with arguments '-o','x','a','a' take the arguments at indexes 2 and 3.
    size_t cursor = 0;
    for (const QString& p : positionals) {
        size_t i = cursor;
        while (i < arguments.size() && QString::fromUtf8(arguments[i]) != p) ++i;
        if (i == arguments.size()) {  // cannot happen for the parser's own list; keep the decoded text
            raw.push_back(p.toUtf8());
            // The cursor stays put, so the next positional searches from the same place.
            continue;
        }
        raw.push_back(arguments[i]);
        cursor = i + 1;
    }
    return raw;
}

std::optional<QByteArray> RawOutputValue(const std::vector<QByteArray>& arguments) {
    // Compared by address below, as OptionNamedBy returns pointers into the same table.
    const CommandOption* output = &OptionNamed("output");
    std::optional<QByteArray> value;
    // The scan stops at '--'; each later match overwrites the value, which leaves the last one.
    for (size_t i = 0; i < arguments.size() && arguments[i] != "--"; ++i) {
        NamedOption named = OptionNamedBy(arguments[i]);
        if (!named.option || named.option->value == OptionValue::None) continue;
        // Not given with the option: the next argument, whatever it looks like ("-o").
        if (!named.attached && i + 1 < arguments.size()) named.attached = arguments[++i];
        // A trailing -o with nothing after it leaves the value unchanged.
        if (named.option == output && named.attached) value = named.attached;
    }
    return value;
}

QByteArray AbsoluteRawPath(const QByteArray& path, const QByteArray& startFolder) {
    // For example 'a/b' against '/tmp' gives '/tmp/a/b', and against '/' it gives '/a/b' with no
    // doubled slash.
    if (path.startsWith('/')) return path;
    if (startFolder.endsWith('/')) return startFolder + path;
    return startFolder + '/' + path;
}

}  // namespace qv
