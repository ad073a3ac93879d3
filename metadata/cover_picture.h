#pragma once
// A book's cover as a picture: decoded from the bytes the book holds and
// scaled down to fit a box, keeping its shape. The bytes come from a book
// anyone may have made: a picture too large to decode safely is refused.
#include <QByteArray>
#include <QImage>
#include <QSize>

namespace qv {

// More pixels than this (a 4000 × 6000 scan) is no cover worth its memory.
inline constexpr qint64 kMostCoverPixels = qint64(24) << 20;

// Null when the bytes are no picture Qt reads, or one larger than kMostCoverPixels.
// A smaller picture is not enlarged.
QImage CoverPicture(const QByteArray& bytes, QSize box);

}  // namespace qv
