/*
 * Builds the bash completion script for the headless command from the option table. BashCompletion
 * walks every row, collects each spelling for the list offered after a "-", and writes a case line
 * for each option that takes a value. Both go into the fixed script in place of its two markers.
 */
#include "cli/completion.h"

#include "cli/command_options.h"

#include <QStringList>

namespace qv {
namespace {

// mapfile rather than an unquoted $(...): names with spaces or "*" stay whole.
const char kScript[] = R"(# bash completion for quorvane                            -*- shell-script -*-
# Made by the build from the program's option table.

# Files (-f) or folders (-d) starting with the word.
_quorvane_paths()
{
    compopt -o filenames 2>/dev/null
    mapfile -t COMPREPLY < <(compgen "$1" -- "$2")
}

_quorvane_words()
{
    mapfile -t COMPREPLY < <(compgen -W "$1" -- "$2")
}

_quorvane()
{
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]} option i
    COMPREPLY=()
    for ((i = 1; i < COMP_CWORD; i++)); do
        if [[ ${COMP_WORDS[i]} == -- ]]; then
            _quorvane_paths -f "$cur"
            return
        fi
    done
    # bash splits "--paper-size=le" at the "=" (COMP_WORDBREAKS).
    option=$prev
    if [[ $cur == = && $prev == --* ]]; then
        cur=
    elif [[ $prev == = ]] && ((COMP_CWORD >= 2)); then
        option=${COMP_WORDS[COMP_CWORD-2]}
    fi
    case $option in
@VALUES@
    esac
    if [[ $cur == -* ]]; then
        _quorvane_words '@OPTIONS@' "$cur"
        return
    fi
    _quorvane_paths -f "$cur"
}
complete -F _quorvane quorvane
)";

// A one-letter name gets "-" and any longer one "--", so a row named "o" and "output" gives "-o"
// and "--output".
QStringList Spellings(const CommandOption& o) {
    QStringList spelled;
    for (const QString& name : OptionNames(o)) spelled << (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
    return spelled;
}

// A folder value completes folders and a choice completes its set, joined by spaces. A text value
// gets ":", so its case returns with nothing offered, rather than falling through to files or
// option names.
QString ValueCompletion(const CommandOption& o) {
    switch (o.value) {
        case OptionValue::Folder: return QStringLiteral("_quorvane_paths -d \"$cur\"");
        case OptionValue::Choice: return QStringLiteral("_quorvane_words '%1' \"$cur\"").arg(o.choices().join(QLatin1Char(' ')));
        case OptionValue::Text:
        case OptionValue::None: break;
    }
    return QStringLiteral(":");  // a word of the user's own: nothing to offer
}

}  // namespace

QString BashCompletion() {
    QStringList names, cases;
    for (const CommandOption& o : CommandOptions()) {
        names << Spellings(o);
        // Flags get no case: the word after one is completed as an option or a file.
        if (o.value != OptionValue::None)
            cases << QStringLiteral("        %1) %2; return ;;").arg(Spellings(o).join(QLatin1Char('|')), ValueCompletion(o));
    }
    // Each case line reads like "        -o|--output) _quorvane_paths -d \"$cur\"; return ;;".
    return QString::fromLatin1(kScript)
        .replace(QLatin1String("@VALUES@"), cases.join(QLatin1Char('\n')))
        .replace(QLatin1String("@OPTIONS@"), names.join(QLatin1Char(' ')));
}

}  // namespace qv
