#pragma once
// The options every book of a run is converted with: the page size (the
// user's "PaperSize", else the paper of the user's locale), covers that keep
// their shape, and the rest of the look chosen (looks.h). calibre would
// otherwise make every page US Letter and stretch the cover to fill the first one.
#include "common/settings.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace qv {

struct PaperMm {
    int width = 0;
    int height = 0;
};

inline const QString kDefaultPaperSize = QStringLiteral("a4");

// calibre's name for a paper of these dimensions in whole millimetres (either
// orientation, a millimetre either way for rounding), or empty when calibre has none.
QString CalibrePaperName(PaperMm paper);

// calibre's size names, in its order: what --paper-size takes.
QStringList CalibrePaperNames();

// The size of one of calibre's papers by its name (any case), portrait.
std::optional<PaperMm> CalibrePaperSize(const QString& name);

// The name the setting asks for when it is one of calibre's (any case,
// spaces around ignored), else empty: empty and unknown values defer to the locale.
QString PaperSizeFromSetting(const QString& setting);

// The size to pass: the setting's when it names one of calibre's sizes, else
// calibre's size of the locale's paper, else "a4".
QString ChoosePaperSize(const QString& setting, std::optional<PaperMm> localePaper);

// The paper of the user's locale as the C library resolves it from the
// environment (LC_ALL, LC_PAPER, LANG); nothing when that locale is not installed.
std::optional<PaperMm> LocalePaper();

// "--paper-size NAME --preserve-cover-aspect-ratio", as separate arguments,
// for a value of the PaperSize setting (the locale's paper read afresh when it
// names none of calibre's sizes).
QStringList ConverterOptionsFor(const QString& paperSizeSetting);
// calibre's options for the look the settings hold now, on the paper they
// and the locale give; the standard look without changes gives the above.
QStringList ConverterOptions(SettingsStore& settings);

}  // namespace qv
