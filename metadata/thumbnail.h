#pragma once
// "quorvane --thumbnail BOOK PNG SIZE", as a file manager runs it for every
// LIT file it shows: the book's cover scaled to fit SIZE, written whole as
// PNG, or nothing at all. Quick and bounded on any file: one reader process
// with its time and memory limits, no calibre web engine.
#include "metadata/meta_reader.h"

#include <QString>

namespace qv {

struct ThumbnailJob {
    QString book;
    QString png;
    int size = 0;  // the box's side in pixels
};

// What became of it; the text says why nothing was written, for stderr.
struct ThumbnailOutcome {
    bool written = false;
    QString why;
};

// Needs a running QCoreApplication (its event loop is run here).
ThumbnailOutcome WriteThumbnail(const ThumbnailJob& job, const ReaderLaunch& launch, const ReaderLimits& limits);

}  // namespace qv
