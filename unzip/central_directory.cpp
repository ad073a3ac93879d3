#include "unzip/central_directory.h"

#include <algorithm>
#include <cstring>

namespace qv::zip {
namespace {

uint16_t rd16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t rd32(const uint8_t* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24); }
uint64_t rd64(const uint8_t* p) { return uint64_t(rd32(p)) | (uint64_t(rd32(p + 4)) << 32); }

constexpr uint32_t kEocdSig = 0x06054b50;
constexpr uint32_t kZip64LocatorSig = 0x07064b50;
constexpr uint32_t kZip64EocdSig = 0x06064b50;
constexpr uint32_t kCentralSig = 0x02014b50;
constexpr uint32_t kLocalSig = 0x04034b50;

CdResult fail(CdError e, std::string m) { return {e, std::move(m)}; }

// The end-of-central-directory record: the last signature whose comment
// length fits the file.
std::optional<size_t> findEocd(const uint8_t* data, size_t size) {
    if (size < 22) return std::nullopt;
    const size_t lowest = size > 22 + 65535 ? size - 22 - 65535 : 0;
    for (size_t pos = size - 22 + 1; pos-- > lowest;) {
        if (rd32(data + pos) == kEocdSig && pos + 22 + rd16(data + pos + 20) <= size) return pos;
    }
    return std::nullopt;
}

// Reads the zip64 extra field values that the fixed fields mark as 0xFFFFFFFF.
bool applyExtras(const uint8_t* extra, size_t len, RawEntry& e, bool needUnc, bool needComp, bool needOff) {
    size_t pos = 0;
    while (pos + 4 <= len) {
        const uint16_t id = rd16(extra + pos);
        const uint16_t sz = rd16(extra + pos + 2);
        if (pos + 4 + sz > len) return true;  // a ragged tail is tolerated, as most tools do
        const uint8_t* f = extra + pos + 4;
        if (id == 0x0001) {
            size_t q = 0;
            auto take = [&](uint64_t& v) {
                if (q + 8 > sz) return false;
                v = rd64(f + q);
                q += 8;
                return true;
            };
            if (needUnc && !take(e.uncompressedSize)) return false;
            if (needComp && !take(e.compressedSize)) return false;
            if (needOff && !take(e.localHeaderOffset)) return false;
        } else if (id == 0x5455 && sz >= 5 && (f[0] & 1)) {
            e.unixMtime = int64_t(int32_t(rd32(f + 1)));
        }
        pos += 4 + sz;
    }
    return true;
}

}  // namespace

CdResult ReadCentralDirectory(const uint8_t* data, size_t size, CentralDirectory& out) {
    out = {};
    if (size == 0) return fail(CdError::NotZip, "zipfile is empty");
    const auto eocd = findEocd(data, size);
    if (!eocd) return fail(CdError::NotZip, "end-of-central-directory signature not found");
    const uint8_t* e = data + *eocd;
    if (rd16(e + 4) != 0 || rd16(e + 6) != 0) return fail(CdError::Damaged, "multi-part archives are not supported");
    uint64_t count = rd16(e + 10);
    uint64_t cdSize = rd32(e + 12);
    uint64_t cdOffset = rd32(e + 16);
    uint64_t cdEnd = *eocd;
    if (*eocd >= 20 && rd32(data + *eocd - 20) == kZip64LocatorSig) {
        const uint64_t z64 = rd64(data + *eocd - 20 + 8);
        if (z64 > size || size - z64 < 56 || rd32(data + z64) != kZip64EocdSig)
            return fail(CdError::Damaged, "zip64 end record is damaged");
        count = rd64(data + z64 + 32);
        cdSize = rd64(data + z64 + 40);
        cdOffset = rd64(data + z64 + 48);
        cdEnd = z64;
    }
    if (cdOffset > cdEnd || cdSize > cdEnd - cdOffset)
        return fail(CdError::Damaged, "central directory lies outside the archive (truncated?)");
    if (count > cdSize / 46) return fail(CdError::Damaged, "central directory holds fewer entries than announced");
    out.offset = cdOffset;
    out.size = cdSize;
    out.entries.reserve(size_t(count));

    const uint8_t* cd = data + cdOffset;
    size_t pos = 0;
    for (uint64_t i = 0; i < count; ++i) {
        if (cdSize - pos < 46 || rd32(cd + pos) != kCentralSig)
            return fail(CdError::Damaged, "central directory entry " + std::to_string(i + 1) + " is damaged");
        const uint8_t* h = cd + pos;
        RawEntry r;
        r.versionMadeBy = rd16(h + 4);
        r.flags = rd16(h + 8);
        r.method = rd16(h + 10);
        r.dosTime = rd16(h + 12);
        r.dosDate = rd16(h + 14);
        r.crc = rd32(h + 16);
        r.compressedSize = rd32(h + 20);
        r.uncompressedSize = rd32(h + 24);
        const uint16_t nameLen = rd16(h + 28), extraLen = rd16(h + 30), commentLen = rd16(h + 32);
        r.internalAttributes = rd16(h + 36);
        r.externalAttributes = rd32(h + 38);
        r.localHeaderOffset = rd32(h + 42);
        const uint64_t total = 46ull + nameLen + extraLen + commentLen;
        if (total > cdSize - pos)
            return fail(CdError::Damaged, "central directory entry " + std::to_string(i + 1) + " runs past its end");
        r.rawName.assign(reinterpret_cast<const char*>(h + 46), nameLen);
        if (!applyExtras(h + 46 + nameLen, extraLen, r, r.uncompressedSize == 0xFFFFFFFF,
                         r.compressedSize == 0xFFFFFFFF, r.localHeaderOffset == 0xFFFFFFFF))
            return fail(CdError::Damaged, "zip64 extra field of " + r.rawName + " is damaged");
        pos += size_t(total);

        // The local header: inside the data area, with its own lengths.
        if (r.localHeaderOffset > cdOffset || cdOffset - r.localHeaderOffset < 30 ||
            rd32(data + r.localHeaderOffset) != kLocalSig)
            return fail(CdError::Damaged, "local header of " + r.rawName + " is missing or damaged");
        const uint8_t* lh = data + r.localHeaderOffset;
        const uint64_t dataOffset = r.localHeaderOffset + 30ull + rd16(lh + 26) + rd16(lh + 28);
        if (dataOffset > cdOffset || r.compressedSize > cdOffset - dataOffset)
            return fail(CdError::Damaged, "data of " + r.rawName + " runs past the data area (truncated?)");
        r.dataOffset = dataOffset;
        out.entries.push_back(std::move(r));
    }

    // No entry's data may run into the next local header.
    std::vector<const RawEntry*> byOffset;
    byOffset.reserve(out.entries.size());
    for (const RawEntry& r : out.entries) byOffset.push_back(&r);
    std::sort(byOffset.begin(), byOffset.end(),
              [](const RawEntry* a, const RawEntry* b) { return a->localHeaderOffset < b->localHeaderOffset; });
    for (size_t i = 0; i + 1 < byOffset.size(); ++i) {
        const RawEntry& a = *byOffset[i];
        const RawEntry& b = *byOffset[i + 1];
        if (a.dataOffset + a.compressedSize > b.localHeaderOffset)
            return fail(CdError::Overlap, "invalid zip file with overlapped components (possible zip bomb): " +
                                              a.rawName + " and " + b.rawName);
    }
    return {};
}

}  // namespace qv::zip
