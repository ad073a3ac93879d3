#pragma once
// Deploying the converter for one run: the payload is written into the run's
// private folder and unpacked there. Runs as numbered steps of the caller's
// guarded command.
#include "common/guard.h"
#include "convert/run_folder.h"

#include <QByteArrayView>

namespace qv {

void DeployConverter(Guard& g, RunFolder& folder, QByteArrayView payload, const QString& programFolder);

}  // namespace qv
