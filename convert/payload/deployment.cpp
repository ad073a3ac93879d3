#include "convert/payload/deployment.h"

#include "common/failure.h"
#include "common/paths.h"
#include "resources/payload.h"
#include "unzip/cunzip.h"

#include <QDir>
#include <QFile>
#include <memory>

namespace qv {
namespace {

// Info-ZIP style result codes: 0 all extracted, 1 warnings (entries skipped), more is an error.
QString PartialUnpackText(const QString& folder, int32_t result, const std::string& firstProblem) {
    QString why = QString::fromUtf8(firstProblem).trimmed();
    if (why.isEmpty()) why = QStringLiteral("the unzip library stopped with code %1").arg(result);
    return QStringLiteral("The converter was not fully unpacked into %1: %2").arg(folder, why);
}

}  // namespace

bool UnpackConverter(Guard& g, const UnpackTarget& target, QByteArrayView payload, const QString& programFolder) {
    QByteArray block = QByteArray::fromRawData(payload.data(), payload.size());  // no copy
    const bool written = g.run(116, [&] {
        if (!PathExists(target.archive)) WriteBytesIfMissing(block, target.archive);
        ReleasePayloadPages();
    });
    if (!programFolder.isEmpty()) {  // empty: the working folder stays
        g.run(118, [&] {
            check(QDir::setCurrent(programFolder), QStringLiteral("Path not found: %1").arg(programFolder),
                  err::PathNotFound);
        });
    }
    if (!written) return false;
    std::unique_ptr<cUnzip> unzip;
    std::string firstProblem;
    bool complete = false;
    g.run(120, [&] { unzip = std::make_unique<cUnzip>(); });
    g.run(122, [&] { unzip->ZipFile(QFile::encodeName(target.archive).toStdString()); });
    g.run(124, [&] { unzip->UseFolderNames(true); });
    g.run(126, [&] { unzip->UnzipFolder(QFile::encodeName(target.folder).toStdString()); });
    g.run(128, [&] {
        // The level says whether an entry was left out; the wording is for people.
        unzip->Message = [&](zip::Level level, const std::string& text) {
            if (firstProblem.empty() && level != zip::Level::Information) firstProblem = text;
        };
        unzip->Unzip();
        // A bare warning (a name cleaned up) still extracted everything.
        complete = unzip->LastResult() == 0 || (unzip->LastResult() == 1 && firstProblem.empty());
        check(complete, PartialUnpackText(target.folder, unzip->LastResult(), firstProblem));
    });
    DeleteFileQuietly(target.archive);  // a failure here is silent
    g.run(132, [&] { unzip.reset(); });
    return complete;
}

}  // namespace qv
