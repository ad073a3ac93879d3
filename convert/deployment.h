#pragma once
// Deploying the converter for one run: the payload is written into the run's
// private folder and unpacked there. Runs as numbered steps of the caller's
// guarded command.
#include "common/guard.h"
#include "convert/run_folder.h"

#include <QByteArrayView>

namespace qv {

// True when the converter tree was unpacked whole. A failure is reported once,
// and the steps that would only fail because of it are left out.
bool DeployConverter(Guard& g, RunFolder& folder, QByteArrayView payload, const QString& programFolder);

}  // namespace qv
