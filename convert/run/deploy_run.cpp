#include "convert/run/deploy_run.h"

#include "convert/payload/deployment.h"

namespace qv {

bool DeployConverter(Guard& g, RunFolder& folder, QByteArrayView payload, const QString& programFolder) {
    // Every later step needs the run folder: when it cannot be made, this one
    // report (naming the folder and the reason) is all the user sees.
    if (!g.run(114, [&] {
            const QString base = RunFolder::BaseFolder();
            RunFolder::RemoveStale(base);
            folder.create(base);
        }))
        return false;
    return UnpackConverter(g, {folder.archivePath(), folder.converterFolder()}, payload, programFolder);
}

}  // namespace qv
