#pragma once
// The launchers in the default payload's tree. A tree embedded instead
// (QUORVANE_PAYLOAD_DIR) must have ebook-convert at its root.
#include <QString>

namespace qv::launchers {
inline const QString kPerBook = QStringLiteral("ebook-convert");   // one converter process per book
// A warm worker, beside its Python modules; "--probe" says whether one can start.
inline const QString kWorker = QStringLiteral("worker/convert-worker");
}  // namespace qv::launchers
