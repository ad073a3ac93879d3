#pragma once
// The archive, read with pread through one descriptor: any number of
// readers (the worker threads) can share it, and a file that shrinks while it
// is read gives short reads, never a crash.
#include "unzip/outcome.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qv::zip {

class ArchiveFile {
public:
    ArchiveFile() = default;
    ~ArchiveFile();
    ArchiveFile(const ArchiveFile&) = delete;
    ArchiveFile& operator=(const ArchiveFile&) = delete;

    Outcome open(const std::string& path);  // PK_NOZIP with why on failure
    uint64_t size() const { return m_size; }  // as it was when opened
    // Up to n bytes at offset; fewer at the end of the file, -1 on a read error (errno set).
    int64_t readSome(uint64_t offset, void* out, size_t n) const;
    // Exactly n bytes at offset, or false.
    bool read(uint64_t offset, void* out, size_t n) const { return readSome(offset, out, n) == int64_t(n); }
    std::vector<uint8_t> readBlock(uint64_t offset, size_t n, bool& ok) const;

private:
    int m_fd = -1;
    uint64_t m_size = 0;
};

}  // namespace qv::zip
