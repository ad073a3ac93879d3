#include "convert/run/converter_options.h"

#include "convert/run/look_settings.h"

#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <locale.h>

namespace qv {
namespace {

struct NamedPaper {
    const char* name;
    PaperMm size;
};

// calibre's --paper-size choices (its PDF output plugin's PAPER_SIZES), with the
// dimensions of the Qt page sizes it maps them to, rounded to whole millimetres
// the way the C library's locales give them.
constexpr NamedPaper kCalibrePapers[] = {
    {"a0", {841, 1189}},  {"a1", {594, 841}},  {"a2", {420, 594}},  {"a3", {297, 420}},   {"a4", {210, 297}},
    {"a5", {148, 210}},   {"a6", {105, 148}},  {"b0", {1000, 1414}}, {"b1", {707, 1000}}, {"b2", {500, 707}},
    {"b3", {353, 500}},   {"b4", {250, 353}},  {"b5", {176, 250}},  {"b6", {125, 176}},   {"legal", {216, 356}},
    {"letter", {216, 279}},
};

bool Near(int a, int b) { return std::abs(a - b) <= 1; }

bool SameSize(PaperMm a, PaperMm b) {
    return (Near(a.width, b.width) && Near(a.height, b.height)) || (Near(a.width, b.height) && Near(a.height, b.width));
}

// Numeric locale items come back from nl_langinfo as a word stored in the
// pointer's place; glibc's own locale program reads them through a union.
int LangInfoWord(nl_item item, locale_t locale) {
    const char* value = nl_langinfo_l(item, locale);
    unsigned int word = 0;
    std::memcpy(&word, &value, sizeof word);
    return int(word);
}

}  // namespace

QString CalibrePaperName(PaperMm paper) {
    for (const NamedPaper& p : kCalibrePapers)
        if (SameSize(paper, p.size)) return QString::fromLatin1(p.name);
    return {};
}

std::optional<PaperMm> CalibrePaperSize(const QString& name) {
    const QString wanted = name.trimmed().toLower();
    for (const NamedPaper& p : kCalibrePapers)
        if (wanted == QLatin1String(p.name)) return p.size;
    return std::nullopt;
}

QStringList CalibrePaperNames() {
    QStringList names;
    for (const NamedPaper& p : kCalibrePapers) names << QString::fromLatin1(p.name);
    return names;
}

QString PaperSizeFromSetting(const QString& setting) {
    const QString wanted = setting.trimmed().toLower();
    return CalibrePaperNames().contains(wanted) ? wanted : QString();
}

QString ChoosePaperSize(const QString& setting, std::optional<PaperMm> localePaper) {
    if (const QString chosen = PaperSizeFromSetting(setting); !chosen.isEmpty()) return chosen;
    if (localePaper)
        if (const QString name = CalibrePaperName(*localePaper); !name.isEmpty()) return name;
    return kDefaultPaperSize;
}

std::optional<PaperMm> LocalePaper() {
    // "" asks the C library to resolve the category from the environment now,
    // whatever the program's own locale was set to at start-up.
    const locale_t locale = newlocale(LC_PAPER_MASK, "", locale_t(nullptr));
    if (locale == locale_t(nullptr)) return std::nullopt;
    const PaperMm paper{LangInfoWord(_NL_PAPER_WIDTH, locale), LangInfoWord(_NL_PAPER_HEIGHT, locale)};
    freelocale(locale);
    return paper;
}

QStringList ConverterOptionsFor(const QString& paperSizeSetting) {
    const QString paper = ChoosePaperSize(paperSizeSetting, LocalePaper());
    return {QStringLiteral("--paper-size"), paper, QStringLiteral("--preserve-cover-aspect-ratio")};
}

QStringList ConverterOptions(SettingsStore& settings) {
    return CalibreOptionsFor(UsableLook(LookFromSettings(settings), LookContextHere(ReadSetting(settings, keys::PaperSize))));
}

}  // namespace qv
