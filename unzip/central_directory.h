#pragma once
// Our own walk of a ZIP archive's central directory. libzip hides the local
// header offsets and the raw names, and both are needed to refuse hostile
// archives: entries whose data overlap (the overlapping-entries zip bomb) and
// names holding a NUL byte (which libzip turns into a space). An archive with
// two end records that both lead to a directory is refused: two readers could
// take different ones.
#include "unzip/outcome.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qv::zip {

struct RawEntry {
    std::string rawName;  // bytes as stored
    uint16_t versionMadeBy = 0;
    uint16_t flags = 0;
    uint16_t method = 0;
    uint16_t dosTime = 0;
    uint16_t dosDate = 0;
    uint32_t crc = 0;
    uint64_t compressedSize = 0;
    uint64_t uncompressedSize = 0;
    uint64_t localHeaderOffset = 0;
    uint16_t internalAttributes = 0;
    uint32_t externalAttributes = 0;
    std::optional<int64_t> unixMtime;  // from the extended-timestamp extra field
    uint64_t dataOffset = 0;           // where the entry's data starts (after its local header)

    bool madeOnUnix() const { return (versionMadeBy >> 8) == 3; }
    uint32_t unixMode() const { return madeOnUnix() ? externalAttributes >> 16 : 0; }
    bool encrypted() const { return flags & 1; }
    bool isText() const { return internalAttributes & 1; }
};

struct CentralDirectory {
    std::vector<RawEntry> entries;  // in central-directory order
    uint64_t offset = 0;
    uint64_t size = 0;
};

class ArchiveFile;

// Parses the archive's directory, bounds-checking every length field, reads
// every local header (whose name must be the directory's), and refuses
// entries whose data runs into the next local header or into the directory.
// PK_NOZIP when the file is no archive, PK_BADERR when it is damaged or hostile.
Outcome ReadCentralDirectory(const ArchiveFile& file, CentralDirectory& out);

}  // namespace qv::zip
