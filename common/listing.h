#pragma once
// Long lists in a message: the first few items, then how many more.
#include <QString>
#include <QStringList>

namespace qv {

// Each of the first `limit` items on a line of its own after text, then
// "...and N more" and the tail (for example "." or "; they are marked").
QString AppendListed(QString text, const QStringList& items, int limit, const QString& moreTail = QStringLiteral("."));

}  // namespace qv
