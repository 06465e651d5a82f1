// mkpak OUTPUT NAME=FILE...
// Writes a ZIP archive whose entries are deflated, with their sizes and CRC in
// the local headers (no data descriptors), so that the player's pack reader,
// which walks the local headers only, finds every entry.

#include "base/crc32.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>
#include <zlib.h>

namespace {

using Bytes = std::vector<unsigned char>;

// What the central directory needs to repeat about an entry after its data has been written.
// Offset counts from the start of the pack.
struct Entry {
    std::string Name;
    std::uint32_t Crc = 0;
    std::uint32_t Size = 0;
    std::uint32_t Packed = 0;
    std::uint32_t Offset = 0;
};

// A fixed time stamp (1980-01-01 00:00) keeps the pack the same from build to build.
constexpr std::uint16_t kDosTime = 0;
// DOS dates hold years since 1980 from bit 9, the month from bit 5 and the day below, so this is
// 0x21.
constexpr std::uint16_t kDosDate = (0 << 9) | (1 << 5) | 1;
// General purpose flag bit 11 marks the entry name as UTF-8.
constexpr std::uint16_t kUtf8Names = 1 << 11;

void Put16(Bytes& out, unsigned v) {
    out.push_back(static_cast<unsigned char>(v & 0xFF));
    out.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
}

// Low half first, as ZIP requires: 0x04034B50 is written as 50 4B 03 04.
void Put32(Bytes& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// Binary mode keeps line ends and other bytes unchanged. An empty file gives an empty vector, not
// an error.
Bytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Bytes Deflate(const Bytes& data) {
    z_stream z{};
    // Negative window bits ask zlib for a raw deflate stream; ZIP entries carry no zlib header or
    // trailer.
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2 failed");
    // deflateBound gives room for the worst case, so a single Z_FINISH call can complete the
    // stream.
    Bytes out(deflateBound(&z, static_cast<uLong>(data.size())));
    z.next_in = const_cast<Bytef*>(data.data());
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    // Checked only after deflateEnd, so the zlib state is released on failure too. Anything but
    // Z_STREAM_END means the stream is incomplete.
    if (rc != Z_STREAM_END)
        throw std::runtime_error("deflate failed");
    return out;
}

bool IsAscii(const std::string& s) {
    for (const char c : s)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// The 26 bytes that local and central headers share, in the order ZIP fixes. The caller writes the
// signature before them and the name after.
void PutHeaderFields(Bytes& out, const Entry& e) {
    Put16(out, 20); // version needed: deflate
    Put16(out, IsAscii(e.Name) ? 0 : kUtf8Names);
    Put16(out, 8); // deflated
    Put16(out, kDosTime);
    Put16(out, kDosDate);
    Put32(out, e.Crc);
    Put32(out, e.Packed);
    Put32(out, e.Size);
    Put16(out, static_cast<unsigned>(e.Name.size()));
    Put16(out, 0); // no extra field
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: mkpak OUTPUT NAME=FILE...\n";
        return 2;
    }
    try {
        Bytes pack;
        std::vector<Entry> entries;
        for (int i = 2; i < argc; ++i) {
            const std::string arg = argv[i];
            const std::size_t eq = arg.find('=');
            // The first '=' splits the argument, so "a=b=c" stores file "b=c" as "a". An empty
            // name is refused.
            if (eq == std::string::npos || eq == 0)
                throw std::runtime_error("not NAME=FILE: " + arg);
            Entry e;
            e.Name = arg.substr(0, eq);
            const Bytes data = ReadFile(arg.substr(eq + 1));
            const Bytes packed = Deflate(data);
            if (data.size() > UINT32_MAX || packed.size() > UINT32_MAX ||
                pack.size() > UINT32_MAX - packed.size() - 64 - e.Name.size())
                throw std::runtime_error("too large for a ZIP pack: " + arg);
            // The CRC covers the original data, not the packed bytes.
            e.Crc = lumbrix::Crc32(0, data.data(), data.size());
            e.Size = static_cast<std::uint32_t>(data.size());
            e.Packed = static_cast<std::uint32_t>(packed.size());
            // Taken before the header goes out, so it points at the signature. With a one-letter
            // name and 5 packed bytes, the first entry takes 30 + 1 + 5 bytes and the second
            // starts at 36.
            e.Offset = static_cast<std::uint32_t>(pack.size());
            Put32(pack, 0x04034B50);
            PutHeaderFields(pack, e);
            pack.insert(pack.end(), e.Name.begin(), e.Name.end());
            pack.insert(pack.end(), packed.begin(), packed.end());
            entries.push_back(e);
        }
        // The directory begins right after the last entry; the end record needs this position.
        const auto directory = static_cast<std::uint32_t>(pack.size());
        for (const Entry& e : entries) {
            Put32(pack, 0x02014B50);
            Put16(pack, 20); // made by: MS-DOS attributes, version 2.0
            PutHeaderFields(pack, e);
            Put16(pack, 0); // comment length
            Put16(pack, 0); // disk number
            Put16(pack, 0); // internal attributes
            Put32(pack, 0); // external attributes
            Put32(pack, e.Offset);
            pack.insert(pack.end(), e.Name.begin(), e.Name.end());
        }
        // Measured before the end record is added, which must not be counted in it.
        const auto directory_size = static_cast<std::uint32_t>(pack.size() - directory);
        Put32(pack, 0x06054B50);
        Put16(pack, 0);
        Put16(pack, 0);
        // The count appears twice: entries on this disk and entries in all, equal in a single-file
        // archive.
        Put16(pack, static_cast<unsigned>(entries.size()));
        Put16(pack, static_cast<unsigned>(entries.size()));
        Put32(pack, directory_size);
        Put32(pack, directory);
        Put16(pack, 0);

        const std::string output = argv[1];
        // The pack goes to a side file first, so an error caught while writing leaves the old
        // output in place.
        const std::string temp = output + ".tmp";
        {
            // The enclosing block closes the stream, and so writes out its buffer, before the
            // rename.
            std::ofstream out(temp, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(pack.data()),
                      static_cast<std::streamsize>(pack.size()));
            if (!out)
                throw std::runtime_error("cannot write " + temp);
        }
        if (std::rename(temp.c_str(), output.c_str()) != 0)
            throw std::runtime_error("cannot write " + output);
    } catch (const std::exception& e) {
        std::cerr << "mkpak: " << e.what() << "\n";
        // Failures while packing return 1, while wrong usage returns 2.
        return 1;
    }
    return 0;
}
