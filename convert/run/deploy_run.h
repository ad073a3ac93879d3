#pragma once
// Deploying the converter for one run: the run's own folder is made and the
// payload unpacked into it, as numbered steps of the caller's guarded command.
#include "common/guard.h"
#include "convert/run/run_folder.h"

#include <QByteArrayView>

namespace qv {

// Step 114 (the run folder, after the clean-up of killed runs' folders), then
// 116 to 132. True when the converter tree was unpacked whole; a failure is
// reported once.
bool DeployConverter(Guard& g, RunFolder& folder, QByteArrayView payload, const QString& programFolder);

}  // namespace qv
