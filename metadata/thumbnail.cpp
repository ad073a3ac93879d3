#include "metadata/thumbnail.h"

#include "metadata/cover_picture.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QImageWriter>
#include <QSaveFile>
#include <sys/stat.h>

namespace qv {
namespace {

QString Tr(const char* text) { return QCoreApplication::translate("qv::Thumbnail", text); }

BookMeta ReadOneBook(const QString& book, const ReaderLaunch& launch, const ReaderLimits& limits) {
    MetaReader reader(launch, CoverWanted::Large, limits);
    BookMeta facts;
    QEventLoop loop;
    QObject::connect(&reader, &MetaReader::factsRead, &loop, [&](quint64, const BookMeta& f) {
        facts = f;
        loop.quit();
    });
    reader.read(1, book);
    loop.exec();
    return facts;
}

// Written beside its place under another name and renamed over it: a reader
// of the PNG never sees half of one.
// Only a regular file is replaced: a device, a pipe or a link at the path is
// refused rather than renamed over.
QString WritePng(const QImage& image, const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) == 0 && !S_ISREG(st.st_mode))
        return QStringLiteral("not a regular file");
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return file.errorString();
    QImageWriter writer(&file, "png");
    if (!writer.write(image)) {
        file.cancelWriting();
        return writer.errorString();
    }
    return file.commit() ? QString() : file.errorString();
}

}  // namespace

ThumbnailOutcome WriteThumbnail(const ThumbnailJob& job, const ReaderLaunch& launch, const ReaderLimits& limits) {
    const BookMeta facts = ReadOneBook(job.book, launch, limits);
    if (facts.problem != FactsProblem::None && facts.problem != FactsProblem::Untitled)
        return {false, Tr(QT_TRANSLATE_NOOP("qv::Thumbnail", "no cover: %1")).arg(NoTitleReason(facts))};
    if (facts.cover.isEmpty()) return {false, Tr(QT_TRANSLATE_NOOP("qv::Thumbnail", "the book has no cover"))};
    const QImage picture = CoverPicture(facts.cover, QSize(job.size, job.size));
    if (picture.isNull()) return {false, Tr(QT_TRANSLATE_NOOP("qv::Thumbnail", "the book's cover is no picture that can be shown"))};
    if (const QString error = WritePng(picture, job.png); !error.isEmpty())
        return {false, Tr(QT_TRANSLATE_NOOP("qv::Thumbnail", "cannot write %1: %2")).arg(job.png, error)};
    return {true, {}};
}

}  // namespace qv
