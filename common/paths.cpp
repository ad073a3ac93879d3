/*
 * Path helpers that treat text split on "/", plus lookups of calibre's programs; the "quietly"
 * helpers ignore whether removal worked.
 */
#include "common/paths.h"

#include "common/failure.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace qv {

bool PathExists(const QString& path) {
    if (path.isEmpty()) return false;
    const QFileInfo fi(path);
    // A file whose modification time cannot be read counts as missing.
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
    // Keeps the trailing slash, so FolderPart plus FileNamePart rebuilds the path; no slash gives
    // empty.
    return i < 0 ? QString() : path.left(i + 1);
}

QString StripExtension(const QString& name) {
    if (name.isEmpty()) return name;
    const qsizetype i = name.lastIndexOf(QLatin1Char('.'));
    // Only a dot after the first character counts, so ".bashrc" stays whole while "a.b.lit"
    // becomes "a.b".
    return i >= 1 ? name.left(i) : name;
}

QString NormalizeSeparators(const QString& path) {
    QString out = path;
    // Replaced text is not scanned again, so "///" becomes "//".
    out.replace(QLatin1String("//"), QLatin1String("/"));
    return out;
}

void YieldToEventLoop() {
    // Does nothing before a QCoreApplication exists.
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

void DeleteFileQuietly(const QString& path) {
    if (!path.isEmpty()) QFile::remove(path);
}

void RemoveFolderQuietly(const QString& path) {
    if (!path.isEmpty()) QDir().rmdir(path);
}

QString CalibreProgram(const QString& name) {
    const QString onPath = QStandardPaths::findExecutable(name);
    if (!onPath.isEmpty()) return onPath;
    const QString own = QStringLiteral("/opt/calibre/") + name;
    return QFileInfo(own).isExecutable() ? own : QString();
}

}  // namespace qv
