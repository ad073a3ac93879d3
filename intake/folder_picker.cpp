/*
 * Asks the dialogs for a folder and returns the answer cut at its first NUL character.
 */
#include "intake/folder_picker.h"

namespace qv {

QString BrowseForFolder(Dialogs& dialogs, const QString& prompt, const QString& initialFolder) {
    QString chosen = dialogs.browseForFolder(prompt, initialFolder);
    // Example: "/data\0junk" gives "/data"; with no NUL, indexOf gives -1 and the text stays
    // whole.
    const qsizetype nul = chosen.indexOf(QChar(u'\0'));
    if (nul >= 0) chosen.truncate(nul);
    return chosen;
}

}  // namespace qv
