/*
 * Exposes the linked-in payload between two symbols as a view, and lets its memory pages be
 * released.
 */
#include "resources/payload.h"

#include <sys/mman.h>
#include <unistd.h>

extern "C" const char quorvane_payload_begin[];
extern "C" const char quorvane_payload_end[];

namespace qv {

QByteArrayView PayloadBlock() {
    return QByteArrayView(quorvane_payload_begin, quorvane_payload_end - quorvane_payload_begin);
}

void ReleasePayloadPages() {
    // Clean, file-backed pages: dropping them costs a re-read at most.
    const auto page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
    // Only whole pages inside the block are released: with 4096-byte pages, a block at 100..9000
    // releases 4096..8192, and a block within one page releases nothing.
    const auto begin = (reinterpret_cast<uintptr_t>(quorvane_payload_begin) + page - 1) & ~(page - 1);
    const auto end = reinterpret_cast<uintptr_t>(quorvane_payload_end) & ~(page - 1);
    if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED);
}

}  // namespace qv
