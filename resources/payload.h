#pragma once
// The converter payload: a ZIP archive embedded in the executable, read in
// place as one block (never copied).
#include <QByteArrayView>

namespace qv {
QByteArrayView PayloadBlock();
// Tells the system the block's pages may be dropped from memory (it stays readable).
void ReleasePayloadPages();
}
