/*
 * Deploys the converter in numbered guarded steps. It removes stale run folders and creates this
 * run's folder, then writes the payload there as an archive if it is absent. It switches the
 * working folder to the program folder, unpacks the archive into the converter folder keeping
 * folder names, deletes the archive and frees the unzip object.
 */
#include "convert/deployment.h"

#include "common/failure.h"
#include "common/paths.h"
#include "resources/payload.h"
#include "unzip/cunzip.h"

#include <QDir>
#include <QFile>
#include <memory>

namespace qv {

void DeployConverter(Guard& g, RunFolder& folder, QByteArrayView payload, const QString& programFolder) {
    QByteArray block;
    g.run(114, [&] { block = QByteArray::fromRawData(payload.data(), payload.size()); });  // no copy
    g.run(114, [&] {
        const QString base = RunFolder::BaseFolder();
        // Stale folders from earlier runs are removed before this run's folder is created.
        RunFolder::RemoveStale(base);
        folder.create(base);
    });
    g.run(116, [&] {
        if (!PathExists(folder.archivePath())) WriteBytesIfMissing(block, folder.archivePath());
        ReleasePayloadPages();
    });
    g.run(118, [&] {
        // A failed switch raises a PathNotFound failure naming the folder.
        check(QDir::setCurrent(programFolder), QStringLiteral("Path not found: %1").arg(programFolder),
              err::PathNotFound);
    });
    std::unique_ptr<cUnzip> unzip;
    g.run(120, [&] { unzip = std::make_unique<cUnzip>(); });
    g.run(122, [&] { unzip->ZipFile(QFile::encodeName(folder.archivePath()).toStdString()); });
    g.run(124, [&] { unzip->UseFolderNames(true); });
    g.run(126, [&] { unzip->UnzipFolder(QFile::encodeName(folder.converterFolder()).toStdString()); });
    g.run(128, [&] { unzip->Unzip(); });
    // The archive is deleted once its contents are unpacked.
    g.run(130, [&] { DeleteFileQuietly(folder.archivePath()); });
    g.run(132, [&] { unzip.reset(); });
}

}  // namespace qv
