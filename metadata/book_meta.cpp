/*
 * Builds the words for why a book is shown by its file name, and its authors line, from the facts
 * a reader returned. The texts come through Qt's translation in the context qv::BookMeta.
 */
#include "metadata/book_meta.h"

#include "common/reason.h"

#include <QCoreApplication>

namespace qv {
namespace {

QString Tr(const char* text) { return QCoreApplication::translate("qv::BookMeta", text); }

}  // namespace

QString NoTitleReason(const BookMeta& f) {
    switch (f.problem) {
        case FactsProblem::Untitled: return Tr(QT_TRANSLATE_NOOP("qv::BookMeta", "the book has no title"));
        case FactsProblem::Locked: return Reason(ReasonCode::Drm).inUsersLanguage();
        case FactsProblem::Broken:
            // A break with no words from the reader falls back to the shared Damaged reason.
            // Otherwise the reader's words, passed through Shortened with 200, go into the
            // sentence.
            if (f.detail.isEmpty()) return Reason(ReasonCode::Damaged).inUsersLanguage();
            return Tr(QT_TRANSLATE_NOOP("qv::BookMeta", "it cannot be read as a LIT book (%1)")).arg(Shortened(f.detail, 200));
        case FactsProblem::Missing: return Reason(ReasonCode::NotFound).inUsersLanguage();
        case FactsProblem::NotAFile: return Reason(ReasonCode::NotAFile).inUsersLanguage();
        case FactsProblem::Unreadable:
            return Tr(QT_TRANSLATE_NOOP("qv::BookMeta", "it cannot be read (%1)")).arg(Shortened(f.detail, 200));
        case FactsProblem::TooSlow:
            return Tr(QT_TRANSLATE_NOOP("qv::BookMeta", "reading it took longer than %1 seconds")).arg(f.detail);
        case FactsProblem::ReaderStopped:
            return Tr(QT_TRANSLATE_NOOP("qv::BookMeta", "the reader stopped while reading it"));
        case FactsProblem::NoReader: return Tr(QT_TRANSLATE_NOOP("qv::BookMeta", "calibre could not be started to read it"));
        // None leaves the switch and yields empty text, so FileNameNote also gives none.
        case FactsProblem::None: break;
    }
    return {};
}

QString AuthorsLine(const QStringList& authors) {
    if (authors.size() < 2) return authors.value(0);
    // For A, B and C, the first two are joined by commas and the last follows "&", giving "A, B &
    // C". An empty list gives empty text through value(0).
    return authors.first(authors.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" & ") + authors.last();
}

QString FileNameNote(const BookMeta& facts) {
    const QString why = NoTitleReason(facts);
    if (why.isEmpty()) return {};
    return Tr(QT_TRANSLATE_NOOP("qv::BookMeta", "Shown by its file name: %1")).arg(why);
}

}  // namespace qv
