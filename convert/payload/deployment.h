#pragma once
// Unpacking the converter payload for one run: the archive is written and
// unpacked into the run's folder. Runs as numbered steps of the caller's
// guarded command.
#include "common/guard.h"

#include <QByteArrayView>
#include <QString>

namespace qv {

struct UnpackTarget {
    QString archive;  // written, unpacked, then deleted
    QString folder;   // the converter tree; need not exist
};

// Steps 116 to 132. True when the converter tree was unpacked whole. A
// failure is reported once, and the steps that would only fail because of it
// are left out. An empty programFolder leaves the working folder as it is.
bool UnpackConverter(Guard& g, const UnpackTarget& target, QByteArrayView payload, const QString& programFolder);

}  // namespace qv
