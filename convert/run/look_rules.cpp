/*
 * Decides, after a conversion, whether a book is converted again and with which options. A
 * page-number fault in the converter's output drops every page-number, header and footer option.
 * An outline with no entries adds options that build it from headings. Each retry returns nothing
 * when it would leave the options unchanged.
 */
#include "convert/run/look_rules.h"

#include <QRegularExpression>

namespace qv {
namespace {

// Options that put something in the bottom or top margin of every page; the
// templates take a value, as the next argument or after "=".
bool TakesPageNumbers(const QString& option, bool& takesValue) {
    takesValue = false;
    if (option == QLatin1String("--pdf-page-numbers")) return true;
    for (const QLatin1String templ : {QLatin1String("--pdf-footer-template"), QLatin1String("--pdf-header-template")}) {
        // The bare template option takes its value as the next argument; the assignment marks that
        // and reports a match in one step.
        if (option == templ) return takesValue = true;
        // The "--option=value" form carries its own value, so the argument after it is kept.
        if (option.startsWith(templ + QLatin1Char('='))) return true;
    }
    return false;
}

const QString kUseAutoToc = QStringLiteral("--use-auto-toc");

}  // namespace

bool IsPageNumberFault(const QString& converterOutput) {
    static const QRegularExpression fault(
        QStringLiteral(R"(The number of header/footers pages \(\d+\) != number of document pages \(\d+\))"));
    return fault.match(converterOutput).hasMatch();
}

std::optional<QStringList> RetryWithoutPageNumbers(const QStringList& options, const QString& converterOutput) {
    if (!IsPageNumberFault(converterOutput)) return std::nullopt;
    QStringList kept;
    bool removed = false;
    for (qsizetype i = 0; i < options.size(); ++i) {
        bool takesValue = false;
        if (TakesPageNumbers(options[i], takesValue)) {
            removed = true;
            // A separate value goes with its option: for "--pdf-footer-template X --foo", both the
            // option and X are dropped and --foo stays.
            i += takesValue ? 1 : 0;
            continue;
        }
        kept << options[i];
    }
    // No such option was asked for, so converting again would fail the same way.
    if (!removed) return std::nullopt;
    return kept;
}

QStringList OutlineFromHeadingsOptions() {
    return {kUseAutoToc, QStringLiteral("--level1-toc"), QStringLiteral("//h:h1|//h:h2")};
}

std::optional<QStringList> RetryWithOutlineFromHeadings(const QStringList& options, int outlineEntries) {
    // The retry adds --use-auto-toc, so the same test refuses a second one.
    if (outlineEntries != 0 || options.contains(kUseAutoToc)) return std::nullopt;
    return options + OutlineFromHeadingsOptions();
}

}  // namespace qv
