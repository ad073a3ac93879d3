#pragma once
// The launchers at the root of the default payload's tree. A tree embedded
// instead (QUORVANE_PAYLOAD_DIR) must have ebook-convert at its root.
#include <QString>

namespace qv::launchers {
inline const QString kPerBook = QStringLiteral("ebook-convert");   // one converter process per book
inline const QString kWorker = QStringLiteral("convert-worker");   // a warm worker; "--probe" says whether one can start
}  // namespace qv::launchers
