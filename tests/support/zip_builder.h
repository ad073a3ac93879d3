#pragma once
// Builds ZIP archives byte by byte for the tests, with full control over
// names, attributes, sizes and CRCs, so that damaged and hostile archives
// can be made as easily as good ones.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qv::test {

struct ZipEntrySpec {
    std::string name;
    std::string data;
    bool deflate = false;
    uint32_t unixMode = 0100644;  // 0: made on FAT, no Unix bits
    uint16_t internalAttributes = 0;
    int year = 2021, month = 3, day = 7, hour = 14, minute = 35, second = 0;
    uint16_t flags = 0;  // bit 11: UTF-8 name; bit 3: sizes in a data descriptor
    std::optional<uint32_t> crc;           // a wrong CRC
    std::optional<uint32_t> declaredSize;  // a wrong uncompressed size
};

struct ZipLayout {
    std::optional<size_t> aliasLastEntryTo;  // the last central entry points at this entry's local header
};

// Variations of one entry, for damaged archives.
inline ZipEntrySpec WithCrc(ZipEntrySpec e, uint32_t crc) { e.crc = crc; return e; }
inline ZipEntrySpec WithDeclaredSize(ZipEntrySpec e, uint32_t size) { e.declaredSize = size; return e; }
inline ZipEntrySpec WithFlags(ZipEntrySpec e, uint16_t flags) { e.flags = flags; return e; }

std::string BuildZip(const std::vector<ZipEntrySpec>& entries, const ZipLayout& layout = {});
uint32_t Crc32(const std::string& data);
bool WriteBytes(const std::string& path, const std::string& bytes);
std::string ReadBytes(const std::string& path);

}  // namespace qv::test
