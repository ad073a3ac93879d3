#include "common/paths.h"

#include "common/failure.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace qv {

bool PathExists(const QString& path) {
    if (path.isEmpty()) return false;
    const QFileInfo fi(path);
    return fi.exists() && fi.lastModified().isValid();
}

bool IsFolder(const QString& path) {
    if (path.isEmpty()) return false;
    return QFileInfo(path).isDir();
}

QString FileNamePart(const QString& path) {
    const qsizetype i = path.lastIndexOf(kSep);
    return i < 0 ? path : path.mid(i + 1);
}

QString FolderPart(const QString& path) {
    const qsizetype i = path.lastIndexOf(kSep);
    return i < 0 ? QString() : path.left(i + 1);
}

QString StripExtension(const QString& name) {
    if (name.isEmpty()) return name;
    const qsizetype i = name.lastIndexOf(QLatin1Char('.'));
    return i >= 1 ? name.left(i) : name;
}

QString NormalizeSeparators(const QString& path) {
    QString out = path;
    out.replace(QLatin1String("//"), QLatin1String("/"));
    return out;
}

void YieldToEventLoop() {
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

void WriteBytesIfMissing(const QByteArray& bytes, const QString& path) {
    YieldToEventLoop();
    if (PathExists(path)) return;
    QFile f(path);
    // NewOnly: never write through a file or link that appeared meanwhile.
    check(f.open(QIODevice::WriteOnly | QIODevice::NewOnly),
          QStringLiteral("Cannot create %1: %2").arg(path, f.errorString()), err::PermissionDenied);
    check(f.write(bytes) == bytes.size(), QStringLiteral("Cannot write %1: %2").arg(path, f.errorString()));
    check(f.flush(), QStringLiteral("Cannot write %1: %2").arg(path, f.errorString()));
    f.close();
}

void DeleteFileQuietly(const QString& path) {
    if (!path.isEmpty()) QFile::remove(path);
}

void RemoveFolderQuietly(const QString& path) {
    if (!path.isEmpty()) QDir().rmdir(path);
}

}  // namespace qv
