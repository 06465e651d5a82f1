/*
 * ZipBuilder collects entries, and Build lays them out in one pass: local records go straight to
 * the output while the central directory grows in a second buffer, to be appended after the last
 * entry. Values overridden in a ZipEntry go into both headers, so these agree with each other but
 * not with the data. The byte makers supply contents that repeat from run to run, and WriteFile
 * puts the result on disk.
 */
#pragma once
// Builds ZIP archives for tests with zlib: stored or raw-deflated entries,
// local headers, central directory and end record. Header fields can be
// overridden to make damaged archives.

#include "base/crc32.h"
#include "testSupport.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>
#include <zlib.h>

namespace lumbrix::test {

using Bytes = std::vector<std::uint8_t>;

inline Bytes ToBytes(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

// Negative window bits leave out the zlib header and checksum, as ZIP requires. The buffer has the
// size deflateBound gives for these settings, so a single call with Z_FINISH is enough, and
// total_out then trims it.
inline Bytes RawDeflate(const Bytes& data, int level = Z_DEFAULT_COMPRESSION) {
    z_stream zs{};
    deflateInit2(&zs, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    Bytes out(deflateBound(&zs, static_cast<uLong>(data.size())));
    zs.next_in = const_cast<Bytef*>(data.data());
    zs.avail_in = static_cast<uInt>(data.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

inline std::uint32_t Crc(const Bytes& data) {
    return Crc32(0, data.data(), data.size());
}

// Pseudo-random text that deflates about as well as real text does.
inline Bytes TextLike(std::size_t size, unsigned seed = 1) {
    static const char* words[] = {"quest ", "room ", "door ", "key ", "lamp ", "goto ",
                                  "pln ",   "btn ",  "end\n", "if ",  "then ", "else "};
    // The standard fixes the output of mt19937, so a seed gives the same bytes everywhere.
    std::mt19937 rng(seed);
    Bytes out;
    out.reserve(size);
    while (out.size() < size) {
        const char* w = words[rng() % 12];
        // The last word is cut short so that the result has exactly the size asked for.
        for (; *w && out.size() < size; ++w)
            out.push_back(static_cast<std::uint8_t>(*w));
    }
    return out;
}

// Bytes that hardly compress, in contrast to TextLike.
inline Bytes RandomBytes(std::size_t size, unsigned seed = 2) {
    std::mt19937 rng(seed);
    Bytes out(size);
    for (auto& b : out)
        b = static_cast<std::uint8_t>(rng());
    return out;
}

struct ZipEntry {
    std::string name; // raw bytes of the name as stored
    Bytes data;
    bool deflate = true;
    // Written to both headers as it is; no bit changes how Build treats the data.
    std::uint16_t flags = 0;
    // Overrides of the local header, for damaged archives.
    std::optional<std::uint16_t> method;
    // An empty optional means the value is computed, so an override of 0 differs from none.
    std::optional<std::uint32_t> crc, compressedSize, uncompressedSize;
    // The compressed size follows these bytes unless it is overridden too, while the checksum and
    // the uncompressed size still come from data.
    std::optional<Bytes> payload; // bytes written in place of the compressed data
    std::string extra;

    ZipEntry(std::string n, Bytes d, bool deflated = true)
        : name(std::move(n)), data(std::move(d)), deflate(deflated) {}
    // The comma operator assigns first and then returns the entry, so setters can be chained
    // inside a call to Add, which takes its own copy.
    ZipEntry& Flags(std::uint16_t v) { return flags = v, *this; }
    ZipEntry& Method(std::uint16_t v) { return method = v, *this; }
    ZipEntry& Crc(std::uint32_t v) { return crc = v, *this; }
    ZipEntry& CompressedSize(std::uint32_t v) { return compressedSize = v, *this; }
    ZipEntry& UncompressedSize(std::uint32_t v) { return uncompressedSize = v, *this; }
    ZipEntry& Payload(Bytes v) { return payload = std::move(v), *this; }
};

// Entries keep the order in which they were added, and repeated names are accepted. Build changes
// nothing, so it can be called again after more entries are added.
class ZipBuilder {
public:
    ZipBuilder& Add(ZipEntry e) {
        entries_.push_back(std::move(e));
        return *this;
    }
    ZipBuilder& Add(const std::string& name, const Bytes& data, bool deflate = true) {
        return Add(ZipEntry(name, data, deflate));
    }

    Bytes Build() const {
        Bytes out, central;
        for (const ZipEntry& e : entries_) {
            const Bytes payload =
                e.payload ? *e.payload : (e.deflate ? RawDeflate(e.data) : e.data);
            // 8 is deflate and 0 is stored. An override changes only this number; the payload is
            // still packed as the deflate flag says.
            const std::uint16_t method = e.method.value_or(e.deflate ? 8 : 0);
            const std::uint32_t crc = e.crc.value_or(Crc(e.data));
            const auto csize =
                e.compressedSize.value_or(static_cast<std::uint32_t>(payload.size()));
            const auto usize =
                e.uncompressedSize.value_or(static_cast<std::uint32_t>(e.data.size()));
            // Taken before the signature is written, because the central record must point at it.
            // A stored entry "a.txt" of 10 bytes takes 30 + 5 + 10, so the next one starts at 45.
            const auto offset = static_cast<std::uint32_t>(out.size());
            Put32(out, 0x04034B50);
            PutCommon(out, e, method, crc, csize, usize);
            Append(out, e.name);
            Append(out, e.extra);
            out.insert(out.end(), payload.begin(), payload.end());

            Put32(central, 0x02014B50);
            // The version that made the archive, found only in the central record; PutCommon then
            // writes the version needed and the fields both headers share.
            Put16(central, 20);
            PutCommon(central, e, method, crc, csize, usize);
            Put16(central, 0); // comment
            Put16(central, 0); // disk
            Put16(central, 0); // internal attributes
            Put32(central, 0); // external attributes
            Put32(central, offset);
            Append(central, e.name);
            Append(central, e.extra);
        }
        const auto cd_offset = static_cast<std::uint32_t>(out.size());
        out.insert(out.end(), central.begin(), central.end());
        Put32(out, 0x06054B50);
        Put16(out, 0);
        Put16(out, 0);
        // The entry count for this disk and then for the whole archive. Both have 16 bits, so they
        // hold at most 65535 entries.
        Put16(out, static_cast<std::uint16_t>(entries_.size()));
        Put16(out, static_cast<std::uint16_t>(entries_.size()));
        Put32(out, static_cast<std::uint32_t>(central.size()));
        Put32(out, cd_offset);
        Put16(out, 0);
        return out;
    }

private:
    // Low byte first, the order of all ZIP numbers: 0x04034B50 comes out as 50 4B 03 04.
    static void Put16(Bytes& b, std::uint16_t v) {
        b.push_back(static_cast<std::uint8_t>(v));
        b.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    static void Put32(Bytes& b, std::uint32_t v) {
        Put16(b, static_cast<std::uint16_t>(v));
        Put16(b, static_cast<std::uint16_t>(v >> 16));
    }
    static void Append(Bytes& b, const std::string& s) { b.insert(b.end(), s.begin(), s.end()); }
    // Both headers hold these fields in the same order, so the order here must not change.
    static void PutCommon(Bytes& b, const ZipEntry& e, std::uint16_t method, std::uint32_t crc,
                          std::uint32_t csize, std::uint32_t usize) {
        Put16(b, 20);
        Put16(b, e.flags);
        Put16(b, method);
        // The hour sits above bit 11: 12 * 2048 = 0x6000. The date counts years from 1980: 45 *
        // 512 + 1 * 32 + 1 = 0x5A21. Fixed values keep archives identical between runs.
        Put16(b, 0x6000); // 12:00
        Put16(b, 0x5A21); // 2025-01-01
        Put32(b, crc);
        Put32(b, csize);
        Put32(b, usize);
        Put16(b, static_cast<std::uint16_t>(e.name.size()));
        Put16(b, static_cast<std::uint16_t>(e.extra.size()));
    }

    std::vector<ZipEntry> entries_;
};

// Replaces an existing file. Binary mode keeps newline bytes unchanged, and the stream closes on
// return, so the file can be opened right after.
inline void WriteFile(const std::filesystem::path& path, const Bytes& data) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data.data()),
              static_cast<std::streamsize>(data.size()));
}

} // namespace lumbrix::test
