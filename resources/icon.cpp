/*
 * Gathers the program's PNG icons, one for each listed side, into one QIcon.
 */
#include "resources/icon.h"

namespace qv {

QIcon ProgramIcon() {
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/quorvane/quorvane-%1.png").arg(size), QSize(size, size));
    return icon;
}

}  // namespace qv
