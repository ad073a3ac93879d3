#pragma once
#include "common/seams.h"

namespace qv {

// The folder picker: the chosen folder as the platform gives it (a trailing
// "/" only for the root), or empty text when the user cancels.
QString BrowseForFolder(Dialogs& dialogs, const QString& prompt, const QString& initialFolder);

}  // namespace qv
