/*
 * Decodes cover bytes with a QImageReader over an in-memory buffer. It reads only the size first,
 * so an oversized picture is refused before any decoding.
 */
#include "metadata/cover_picture.h"

#include <QBuffer>
#include <QImageReader>

namespace qv {

QImage CoverPicture(const QByteArray& bytes, QSize box) {
    if (bytes.isEmpty() || box.isEmpty()) return {};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty() || qint64(size.width()) * size.height() > kMostCoverPixels) return {};
    const QSize fitted = size.width() <= box.width() && size.height() <= box.height()
                             ? size
                             : size.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    // Formats that scale while decoding (JPEG) do it there, the rest after.
    if (reader.supportsOption(QImageIOHandler::ScaledSize)) reader.setScaledSize(fitted);
    QImage image = reader.read();
    if (image.isNull()) return {};
    if (image.size() != fitted) image = image.scaled(fitted, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

}  // namespace qv
