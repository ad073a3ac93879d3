/*
 * Appends up to limit items, each after a CRLF, then counts the rest in one translated phrase.
 */
#include "common/listing.h"

#include <QCoreApplication>

namespace qv {

QString AppendListed(QString text, const QStringList& items, int limit, const QString& moreTail) {
    const qsizetype shown = std::min<qsizetype>(items.size(), limit);
    for (qsizetype i = 0; i < shown; ++i) text += QStringLiteral("\r\n") + items[i];
    // With 5 items and limit 3, the last line is "...and 2 more" plus moreTail.
    if (items.size() > shown)
        text += QStringLiteral("\r\n") +
                QCoreApplication::translate("qv::Listing", "...and %n more", nullptr, int(items.size() - shown)) + moreTail;
    return text;
}

}  // namespace qv
