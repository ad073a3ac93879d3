#include "unzip/central_directory.h"

#include "unzip/archive_file.h"

#include <algorithm>

namespace qv::zip {
namespace {

uint16_t Read16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t Read32(const uint8_t* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24); }
uint64_t Read64(const uint8_t* p) { return uint64_t(Read32(p)) | (uint64_t(Read32(p + 4)) << 32); }

constexpr uint32_t kEocdSig = 0x06054b50;
constexpr uint32_t kZip64LocatorSig = 0x07064b50;
constexpr uint32_t kZip64EocdSig = 0x06064b50;
constexpr uint32_t kCentralSig = 0x02014b50;
constexpr uint32_t kLocalSig = 0x04034b50;

Outcome NotZip(std::string why) { return {PK_NOZIP, std::move(why)}; }
Outcome Damaged(std::string why) { return {PK_BADERR, std::move(why)}; }

struct EndRecord {
    uint64_t position = 0;  // of the end record
    uint64_t count = 0, cdSize = 0, cdOffset = 0;
    uint64_t cdEnd = 0;  // where the directory must end: the end record, or the zip64 record
    Outcome status;      // PK_BADERR with why when it cannot be used
    bool leadsToDirectory = false;
};

// Every end-record signature in the tail whose comment fits the file, last first.
std::vector<uint64_t> EndCandidates(const std::vector<uint8_t>& tail, uint64_t tailStart, uint64_t size) {
    std::vector<uint64_t> found;
    if (tail.size() < 22) return found;
    for (size_t pos = tail.size() - 22 + 1; pos-- > 0;)
        if (Read32(tail.data() + pos) == kEocdSig && tailStart + pos + 22 + Read16(tail.data() + pos + 20) <= size)
            found.push_back(tailStart + pos);
    return found;
}

EndRecord ReadEndRecord(const ArchiveFile& file, uint64_t position) {
    EndRecord r;
    r.position = position;
    uint8_t e[22];
    if (!file.read(position, e, sizeof e)) {
        r.status = Damaged("end-of-central-directory record cannot be read");
        return r;
    }
    if (Read16(e + 4) != 0 || Read16(e + 6) != 0) {
        r.status = Damaged("multi-part archives are not supported");
        return r;
    }
    r.count = Read16(e + 10);
    r.cdSize = Read32(e + 12);
    r.cdOffset = Read32(e + 16);
    r.cdEnd = position;
    uint8_t loc[20];
    if (position >= 20 && file.read(position - 20, loc, sizeof loc) && Read32(loc) == kZip64LocatorSig) {
        const uint64_t z64 = Read64(loc + 8);
        uint8_t z[56];
        if (z64 > file.size() || file.size() - z64 < 56 || !file.read(z64, z, sizeof z) || Read32(z) != kZip64EocdSig) {
            r.status = Damaged("zip64 end record is damaged");
            return r;
        }
        r.count = Read64(z + 32);
        r.cdSize = Read64(z + 40);
        r.cdOffset = Read64(z + 48);
        r.cdEnd = z64;
    }
    uint8_t sig[4];
    r.leadsToDirectory = r.cdOffset <= r.cdEnd && r.cdSize == r.cdEnd - r.cdOffset &&
                         (r.count == 0 || (file.read(r.cdOffset, sig, 4) && Read32(sig) == kCentralSig));
    return r;
}

// Reads the zip64 extra field values that the fixed fields mark as 0xFFFFFFFF.
bool ApplyExtras(const uint8_t* extra, size_t len, RawEntry& e, bool needUnc, bool needComp, bool needOff) {
    size_t pos = 0;
    while (pos + 4 <= len) {
        const uint16_t id = Read16(extra + pos);
        const uint16_t sz = Read16(extra + pos + 2);
        if (pos + 4 + sz > len) return true;  // a ragged tail is tolerated, as most tools do
        const uint8_t* f = extra + pos + 4;
        if (id == 0x0001) {
            size_t q = 0;
            auto take = [&](uint64_t& v) {
                if (q + 8 > sz) return false;
                v = Read64(f + q);
                q += 8;
                return true;
            };
            if (needUnc && !take(e.uncompressedSize)) return false;
            if (needComp && !take(e.compressedSize)) return false;
            if (needOff && !take(e.localHeaderOffset)) return false;
        } else if (id == 0x5455 && sz >= 5 && (f[0] & 1)) {
            e.unixMtime = int64_t(int32_t(Read32(f + 1)));
        }
        pos += 4 + sz;
    }
    return true;
}

// The last end record that leads to a directory, and that directory's bounds;
// a second record that leads to one makes the archive ambiguous.
Outcome FindEndRecord(const ArchiveFile& file, EndRecord& chosen) {
    const uint64_t size = file.size();
    if (size == 0) return NotZip("zipfile is empty");
    const uint64_t tailStart = size > 22 + 65535 ? size - 22 - 65535 : 0;
    bool ok = false;
    const std::vector<uint8_t> tail = file.readBlock(tailStart, size_t(size - tailStart), ok);
    if (!ok) return Damaged("the archive cannot be read");
    const std::vector<uint64_t> candidates = EndCandidates(tail, tailStart, size);
    if (candidates.empty()) return NotZip("end-of-central-directory signature not found");
    bool found = false;
    for (const uint64_t pos : candidates) {
        EndRecord r = ReadEndRecord(file, pos);
        if (!r.status.ok() || !r.leadsToDirectory) continue;
        if (found) return Damaged("two end-of-central-directory records lead to a directory (ambiguous archive)");
        chosen = r;
        found = true;
    }
    if (!found) chosen = ReadEndRecord(file, candidates.front());  // for its reason
    if (!chosen.status.ok()) return chosen.status;
    if (chosen.cdOffset > chosen.cdEnd || chosen.cdSize > chosen.cdEnd - chosen.cdOffset)
        return Damaged("central directory lies outside the archive (truncated?)");
    if (chosen.count > chosen.cdSize / 46) return Damaged("central directory holds fewer entries than announced");
    return {};
}

// Entry number i (from 0) of the directory, at pos, which moves past it.
Outcome ReadCentralEntry(const std::vector<uint8_t>& directory, size_t& pos, uint64_t i, RawEntry& r) {
    const size_t cdSize = directory.size();
    if (cdSize - pos < 46 || Read32(directory.data() + pos) != kCentralSig)
        return Damaged("central directory entry " + std::to_string(i + 1) + " is damaged");
    const uint8_t* h = directory.data() + pos;
    r.versionMadeBy = Read16(h + 4);
    r.flags = Read16(h + 8);
    r.method = Read16(h + 10);
    r.dosTime = Read16(h + 12);
    r.dosDate = Read16(h + 14);
    r.crc = Read32(h + 16);
    r.compressedSize = Read32(h + 20);
    r.uncompressedSize = Read32(h + 24);
    const uint16_t nameLen = Read16(h + 28), extraLen = Read16(h + 30), commentLen = Read16(h + 32);
    r.internalAttributes = Read16(h + 36);
    r.externalAttributes = Read32(h + 38);
    r.localHeaderOffset = Read32(h + 42);
    const uint64_t total = 46ull + nameLen + extraLen + commentLen;
    if (total > cdSize - pos) return Damaged("central directory entry " + std::to_string(i + 1) + " runs past its end");
    r.rawName.assign(reinterpret_cast<const char*>(h + 46), nameLen);
    if (!ApplyExtras(h + 46 + nameLen, extraLen, r, r.uncompressedSize == 0xFFFFFFFF, r.compressedSize == 0xFFFFFFFF,
                     r.localHeaderOffset == 0xFFFFFFFF))
        return Damaged("zip64 extra field of " + r.rawName + " is damaged");
    pos += size_t(total);
    return {};
}

// The local header: inside the data area, with its own lengths, and (else
// misnamed) the same name.
Outcome CheckLocalHeader(const ArchiveFile& file, uint64_t cdOffset, RawEntry& r, bool& misnamed) {
    uint8_t lh[30];
    if (r.localHeaderOffset > cdOffset || cdOffset - r.localHeaderOffset < 30 ||
        !file.read(r.localHeaderOffset, lh, sizeof lh) || Read32(lh) != kLocalSig)
        return Damaged("local header of " + r.rawName + " is missing or damaged");
    const uint64_t dataOffset = r.localHeaderOffset + 30ull + Read16(lh + 26) + Read16(lh + 28);
    std::string localName(Read16(lh + 26), '\0');
    misnamed = localName.size() != r.rawName.size() ||
               !file.read(r.localHeaderOffset + 30, localName.data(), localName.size()) || localName != r.rawName;
    if (dataOffset > cdOffset || r.compressedSize > cdOffset - dataOffset)
        return Damaged("data of " + r.rawName + " runs past the data area (truncated?)");
    r.dataOffset = dataOffset;
    return {};
}

// No entry's data may run into the next local header.
Outcome CheckOverlaps(const std::vector<RawEntry>& entries) {
    std::vector<const RawEntry*> byOffset;
    byOffset.reserve(entries.size());
    for (const RawEntry& r : entries) byOffset.push_back(&r);
    std::sort(byOffset.begin(), byOffset.end(),
              [](const RawEntry* a, const RawEntry* b) { return a->localHeaderOffset < b->localHeaderOffset; });
    for (size_t i = 0; i + 1 < byOffset.size(); ++i) {
        const RawEntry& a = *byOffset[i];
        const RawEntry& b = *byOffset[i + 1];
        if (a.dataOffset + a.compressedSize > b.localHeaderOffset)
            return Damaged("invalid zip file with overlapped components (possible zip bomb): " + a.rawName + " and " +
                           b.rawName);
    }
    return {};
}

}  // namespace

Outcome ReadCentralDirectory(const ArchiveFile& file, CentralDirectory& out) {
    out = {};
    EndRecord end;
    if (Outcome o = FindEndRecord(file, end); !o.ok()) return o;
    out.offset = end.cdOffset;
    out.size = end.cdSize;
    out.entries.reserve(size_t(end.count));
    bool ok = false;
    const std::vector<uint8_t> directory = file.readBlock(end.cdOffset, size_t(end.cdSize), ok);
    if (!ok) return Damaged("central directory cannot be read");
    size_t pos = 0;
    std::string misnamed;  // the first entry whose local header names another
    for (uint64_t i = 0; i < end.count; ++i) {
        RawEntry r;
        bool localMisnamed = false;
        if (Outcome o = ReadCentralEntry(directory, pos, i, r); !o.ok()) return o;
        if (Outcome o = CheckLocalHeader(file, end.cdOffset, r, localMisnamed); !o.ok()) return o;
        if (localMisnamed && misnamed.empty()) misnamed = r.rawName;
        out.entries.push_back(std::move(r));
    }
    if (Outcome o = CheckOverlaps(out.entries); !o.ok()) return o;
    if (!misnamed.empty()) return Damaged("local header of " + misnamed + " names another entry");
    return {};
}

}  // namespace qv::zip
