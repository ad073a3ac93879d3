#include "convert/run/temporary_output.h"

#include "common/paths.h"

#include <QRegularExpression>

namespace qv {
namespace {
const QString kMark = QStringLiteral(".quorvane-");
constexpr int kUniquePart = 6;
}  // namespace

QString TemporaryOutputTemplate(const QString& output) {
    const QString tail = kMark + QString(kUniquePart, QLatin1Char('X')) + QStringLiteral(".pdf");
    QString name = QLatin1Char('.') + FileNamePart(output) + tail;
    if (name.toUtf8().size() > 255) name = tail;  // the name bound
    return FolderPart(output) + name;
}

bool IsTemporaryOutputName(const QString& name) {
    static const QRegularExpression form(QStringLiteral("^(\\..*\\.pdf)?\\.quorvane-[A-Za-z0-9]{6}\\.pdf$"),
                                         QRegularExpression::DotMatchesEverythingOption);
    return form.match(name).hasMatch();
}

QString CreateTemporaryOutput(const QString& output) {
    return CreateUniqueFile(TemporaryOutputTemplate(output), 4);  // ".pdf" follows the unique part
}

}  // namespace qv
