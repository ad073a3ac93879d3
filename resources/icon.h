#pragma once
#include <QIcon>

namespace qv {
// The program icon in every size we ship.
QIcon ProgramIcon();
}
