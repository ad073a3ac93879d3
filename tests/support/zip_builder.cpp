/*
 * Assembles a ZIP archive in memory. For each entry it writes a local header, then the stored or
 * raw-deflated data, then a data descriptor when flag bit 3 is set, and it builds a matching
 * central-directory record alongside. After the last entry it appends the central directory and an
 * end record. Every multi-byte field goes through put16/put32, which write little-endian. The CRC,
 * the declared size and the offset of the last central record can be overridden, which is how
 * damaged archives are made; WriteBytes and ReadBytes move the bytes to and from disk.
 */
#include "tests/support/zip_builder.h"

#include <fstream>
#include <iterator>
#include <sstream>
#include <zlib.h>

namespace qv::test {
namespace {

// Low byte first, as every ZIP field is stored; put32 is two put16 calls, low half first.
void put16(std::string& s, uint16_t v) {
    s.push_back(char(v & 0xff));
    s.push_back(char(v >> 8));
}
void put32(std::string& s, uint32_t v) {
    put16(s, uint16_t(v & 0xffff));
    put16(s, uint16_t(v >> 16));
}

std::string RawDeflate(const std::string& in) {
    z_stream zs{};
    // A window of -15 makes zlib write raw deflate with no zlib header or trailer, the form ZIP
    // method 8 holds.
    deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    // deflateBound plus a margin is room enough for the whole output, so one Z_FINISH call
    // completes it; the string is then cut to total_out.
    std::string out(deflateBound(&zs, uLong(in.size())) + 16, '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    zs.avail_in = uInt(in.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = uInt(out.size());
    deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

}  // namespace

// Standard zlib CRC-32 of the uncompressed bytes, started from 0.
uint32_t Crc32(const std::string& data) {
    return uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(data.data()), uInt(data.size())));
}

std::string BuildZip(const std::vector<ZipEntrySpec>& entries, const ZipLayout& layout) {
    std::string out, central;
    std::vector<uint32_t> offsets;
    for (const ZipEntrySpec& e : entries) {
        const std::string payload = e.deflate ? RawDeflate(e.data) : e.data;
        const uint16_t method = e.deflate ? 8 : 0;
        // DOS time keeps seconds halved. With the defaults 14:35:00 this is (14<<11)|(35<<5)|0 =
        // 29792; an odd second is stored one lower.
        const uint16_t dosTime = uint16_t((e.hour << 11) | (e.minute << 5) | (e.second / 2));
        // The year counts from 1980. For 2021-03-07 this is (41<<9)|(3<<5)|7 = 21095.
        const uint16_t dosDate = uint16_t(((e.year - 1980) << 9) | (e.month << 5) | e.day);
        // The CRC is taken over the uncompressed data. Only the uncompressed size can be
        // overridden; the compressed size written is always the real payload's.
        const uint32_t crc = e.crc.value_or(Crc32(e.data));
        const uint32_t size = e.declaredSize.value_or(uint32_t(e.data.size()));
        // Bit 3: a streaming writer's entry, sizes and CRC in a descriptor after the data.
        const bool descriptor = e.flags & 8;
        // Taken before the local header is written, so the central record can point back at it.
        offsets.push_back(uint32_t(out.size()));
        put32(out, 0x04034b50);
        put16(out, 20);
        put16(out, e.flags);
        put16(out, method);
        put16(out, dosTime);
        put16(out, dosDate);
        put32(out, descriptor ? 0 : crc);
        put32(out, descriptor ? 0 : uint32_t(payload.size()));
        put32(out, descriptor ? 0 : size);
        put16(out, uint16_t(e.name.size()));
        put16(out, 0);
        out += e.name;
        out += payload;
        if (descriptor) {
            put32(out, 0x08074b50);
            put32(out, crc);
            put32(out, uint32_t(payload.size()));
            put32(out, size);
        }

        std::string c;
        put32(c, 0x02014b50);
        // Upper byte 3 marks a Unix host, so readers take the mode from the high 16 bits of the
        // external attributes; with unixMode 0 the entry reads as made on FAT.
        put16(c, e.unixMode ? uint16_t((3 << 8) | 30) : uint16_t(20));
        put16(c, 20);
        put16(c, e.flags);
        put16(c, method);
        put16(c, dosTime);
        put16(c, dosDate);
        put32(c, crc);
        put32(c, uint32_t(payload.size()));
        put32(c, size);
        put16(c, uint16_t(e.name.size()));
        put16(c, 0);
        put16(c, 0);
        put16(c, 0);
        put16(c, e.internalAttributes);
        uint32_t external = e.unixMode << 16;
        // A name ending in '/' also gets the DOS folder attribute.
        if (!e.name.empty() && e.name.back() == '/') external |= 0x10;
        put32(c, external);
        // The aliased index must name an entry already written, since offsets holds only the
        // entries up to this one.
        put32(c, (layout.aliasLastEntryTo && &e == &entries.back()) ? offsets[*layout.aliasLastEntryTo] : offsets.back());
        c += e.name;
        central += c;
    }
    // The central directory starts right after the last local record; the entry counts below are
    // cut to 16 bits.
    const uint32_t cdOffset = uint32_t(out.size());
    out += central;
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, uint16_t(entries.size()));
    put16(out, uint16_t(entries.size()));
    put32(out, uint32_t(central.size()));
    put32(out, cdOffset);
    put16(out, 0);
    return out;
}

// Truncates any existing file; false when opening or writing fails.
bool WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(f);
}

std::string ReadBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

}  // namespace qv::test
