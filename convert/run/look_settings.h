#pragma once
// The look the settings hold: read the same way by the window and the
// headless command, written by the window.
#include "common/settings.h"
#include "convert/run/looks.h"

namespace qv {

// The look and its changes as stored. A name of no look reads as the
// standard look, and a change that cannot be read as the look's own, so that
// a hand-edited file never stops a run.
LookChoice LookFromSettings(SettingsStore& settings);
// Writes the keys whose text differs from the choice's; throws the store's Failure.
void SaveLook(SettingsStore& settings, const LookChoice& choice);

// What the looks depend on here: the default paper (a value of the PaperSize
// setting, else the locale's) and whether the calibre a run uses hyphenates.
LookContext LookContextHere(const QString& paperSizeSetting);

// The choice with the changes its look can take in this context: a change it
// refuses (a hyphenation calibre cannot do, margins that leave no room on the
// paper) is left out, as a value that cannot be read is.
LookChoice UsableChoice(const LookChoice& choice, const LookContext& context);
// That choice applied: never a problem.
PageLook UsableLook(const LookChoice& choice, const LookContext& context);

}  // namespace qv
