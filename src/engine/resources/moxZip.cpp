/*
 * Lists the entries of a ZIP file by walking its local headers and unpacks them on request. The
 * constructor fills the entry list and a name index, then closes the file; extraction reopens it
 * and seeks to the data offset noted during the walk. Stored names and looked-up names pass
 * through the same normalisation, so a plain hash look-up ignores case and slash direction. Both
 * extraction forms share one reader, which reports short or broken data with false and a checksum
 * mismatch with an exception.
 */
#include "engine/resources/moxZip.h"

#include "base/byteOrder.h"
#include "base/cp1251.h"
#include "base/crc32.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <zlib.h>

namespace lumbrix {
namespace {

namespace fs = std::filesystem;

// Names of entries without the UTF-8 flag are in the DOS code page.
constexpr std::array<std::uint8_t, 128> kCp866ToCp1251 = {
    0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xCA, 0xCB, 0xCC, 0xCD, 0xCE, 0xCF,
    0xD0, 0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9, 0xDA, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF,
    0xE0, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9, 0xEA, 0xEB, 0xEC, 0xED, 0xEE, 0xEF,
    0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F,
    0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F,
    0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F,
    0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE, 0xFF,
    0xA8, 0xB8, 0xAA, 0xBA, 0xAF, 0xBF, 0xA1, 0xA2, 0xB0, 0x3F, 0xB7, 0x3F, 0xB9, 0xA4, 0x3F, 0xA0,
};

constexpr std::uint16_t kUtf8NameFlag = 1u << 11;
constexpr std::uint16_t kDataDescriptorFlag = 1u << 3; // sizes follow the data
// A local header has 30 fixed bytes, and the 4 of its signature are read separately.
constexpr std::size_t kLocalHeaderRest = 26;
constexpr std::size_t kReadChunk = 4 * 1024 * 1024;

// unique_ptr calls its deleter only for a non-null pointer, so a failed fopen never reaches
// fclose.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

File OpenForReading(const fs::path& name) {
    return File(std::fopen(name.c_str(), "rb"));
}

bool SeekTo(std::FILE* f, std::uint64_t pos) {
    // off_t is signed, so a larger position would turn negative in the cast.
    if (pos > static_cast<std::uint64_t>(INT64_MAX))
        return false;
    return fseeko(f, static_cast<off_t>(pos), SEEK_SET) == 0;
}

// Leaves the position at the end of the file, so the caller must seek before reading. A failure
// gives 0, which the constructor treats like an offset past the end.
std::uint64_t FileSize(std::FILE* f) {
    if (fseeko(f, 0, SEEK_END) != 0)
        return 0;
    const off_t size = ftello(f);
    return size > 0 ? static_cast<std::uint64_t>(size) : 0;
}

bool ReadExactly(std::FILE* f, void* data, std::size_t size) {
    // A zero size succeeds without touching the pointer, which may be null for an empty vector.
    return size == 0 || std::fread(data, 1, size, f) == size;
}

bool ReadSignature(std::FILE* f, std::uint32_t& signature) {
    std::uint8_t bytes[4];
    if (!ReadExactly(f, bytes, sizeof bytes))
        return false;
    signature = Le32(bytes);
    return true;
}

std::string DecodeEntryName(const std::string& raw, std::uint16_t flags) {
    std::string name;
    if (flags & kUtf8NameFlag) {
        name = cp1251::FromUtf8(raw);
    } else {
        name = raw;
        for (char& c : name) {
            const auto byte = static_cast<std::uint8_t>(c);
            // Bytes below 0x80 are the same in both code pages; the others index the table from
            // zero, so 0x85 takes element 5.
            if (byte >= 0x80)
                c = static_cast<char>(kCp866ToCp1251[byte - 0x80]);
        }
    }
    return TmoxZipPack::NormaliseName(name);
}

// Empty parts are dropped: "a;;b" gives "a" and "b". The parts are views into the argument, so its
// text must outlive them.
std::vector<std::string_view> SplitMasks(std::string_view masks) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (start <= masks.size()) {
        std::size_t end = masks.find(';', start);
        if (end == std::string_view::npos)
            end = masks.size();
        if (end > start)
            parts.push_back(masks.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

} // namespace

TmoxZipPack::TmoxZipPack(fs::path file_name, std::uint64_t offset)
    : file_name_(std::move(file_name)) {
    File file = OpenForReading(file_name_);
    if (!file)
        throw EmoxFileOpenError("Cannot open file \"" + file_name_.string() + "\".");
    std::FILE* f = file.get();
    const std::uint64_t size = FileSize(f);
    // Returning early leaves a pack with no entries, which is also the outcome when no local
    // header is found; TmoxPacks::Attach turns that into Corrupted.
    if (offset >= size || !SeekTo(f, offset))
        return;

    std::uint32_t signature = 0;
    do {
        if (!ReadSignature(f, signature))
            return;
    } while (signature != kLocalHeaderSignature);

    // At the top of each round pos is the offset just past a signature. For a header at 0 it
    // starts at 4, becomes 30 after the fixed fields and 35 after a 5-byte name without extra
    // data; with 100 compressed bytes the next signature is expected at 135.
    std::uint64_t pos = static_cast<std::uint64_t>(ftello(f));
    while (signature == kLocalHeaderSignature) {
        std::uint8_t h[kLocalHeaderRest];
        if (!ReadExactly(f, h, sizeof h))
            break;
        TLocalFile entry;
        entry.Signature = signature;
        entry.VersionNeeded = Le16(h);
        entry.Flags = Le16(h + 2);
        entry.Method = Le16(h + 4);
        entry.ModTime = Le16(h + 6);
        entry.ModDate = Le16(h + 8);
        entry.Crc32 = Le32(h + 10);
        entry.CompressedSize = Le32(h + 14);
        entry.UncompressedSize = Le32(h + 18);
        entry.NameLength = Le16(h + 22);
        entry.ExtraLength = Le16(h + 24);
        pos += sizeof h;
        // Written as a stream, its sizes follow the data: it cannot be read,
        // and listing it would give an empty file in its place.
        if ((entry.Flags & kDataDescriptorFlag) != 0 && entry.CompressedSize == 0)
            break;
        // Both lengths are at most 64 KiB; a header cut short ends the list.
        if (pos + entry.NameLength + entry.ExtraLength > size)
            break;
        std::string raw(entry.NameLength, '\0');
        entry.Extra.resize(entry.ExtraLength);
        if (!ReadExactly(f, raw.data(), raw.size()) ||
            !ReadExactly(f, entry.Extra.data(), entry.Extra.size()))
            break;
        pos += entry.NameLength + entry.ExtraLength;
        entry.DataOffset = pos;
        entry.Name = DecodeEntryName(raw, entry.Flags);
        // emplace keeps the first index when a name occurs twice. It must run before the push,
        // while size() is still this entry's index and its name has not been moved away.
        first_index_.emplace(entry.Name, static_cast<int>(entries_.size()));
        entries_.push_back(std::move(entry));

        pos += entries_.back().CompressedSize;
        // The walk normally ends here or at the loop condition, when the bytes after an entry are
        // no longer a local header.
        if (pos >= size || !SeekTo(f, pos) || !ReadSignature(f, signature))
            break;
        pos += 4;
    }
}

const TLocalFile& TmoxZipPack::Entry(int index) const {
    if (index < 0 || index >= Count())
        throw EmoxPackError("Index out of range.");
    return entries_[static_cast<std::size_t>(index)];
}

// For example, "Maps/Town.DAT" becomes "maps\town.dat".
std::string TmoxZipPack::NormaliseName(std::string_view name) {
    std::string result = cp1251::Lower(name);
    std::replace(result.begin(), result.end(), '/', '\\');
    return result;
}

int TmoxZipPack::IndexOf(std::string_view name) const {
    const auto it = first_index_.find(NormaliseName(name));
    return it == first_index_.end() ? -1 : it->second;
}

int TmoxZipPack::FindMatching(std::string_view masks, int start) const {
    std::vector<std::string> patterns;
    for (std::string_view part : SplitMasks(masks)) {
        std::string pattern(part);
        // Only the slashes need adapting to the stored names, as MatchMask folds case itself.
        std::replace(pattern.begin(), pattern.end(), '/', '\\');
        patterns.push_back(std::move(pattern));
    }
    if (patterns.empty())
        return -1;
    // Entries form the outer loop, so the earliest entry wins whichever mask it fits. A negative
    // start counts as 0; passing the last result plus one continues a search.
    for (int i = std::max(start, 0); i < Count(); ++i)
        for (const std::string& pattern : patterns)
            if (MatchMask(entries_[static_cast<std::size_t>(i)].Name, pattern))
                return i;
    return -1;
}

bool TmoxZipPack::Extract(int index, TmoxBlock& out) const {
    const TLocalFile& entry = Entry(index);
    out = TmoxBlock();
    if (entry.UncompressedSize > kMaxEntrySize)
        return false;
    // Unpacking into a local block keeps the caller's block empty both when reading fails and when
    // the CRC check throws.
    TmoxBlock data(entry.UncompressedSize);
    if (!ReadData(entry, data.data()))
        return false;
    out = std::move(data);
    return true;
}

bool TmoxZipPack::Extract(int index, std::span<std::uint8_t> buffer) const {
    const TLocalFile& entry = Entry(index);
    if (entry.UncompressedSize > buffer.size() || entry.UncompressedSize > kMaxEntrySize)
        return false;
    // The bytes go straight into the caller's memory, so a failure may leave part of them there; a
    // buffer larger than the entry keeps its tail untouched.
    return ReadData(entry, buffer.data());
}

bool TmoxZipPack::ReadData(const TLocalFile& entry, std::uint8_t* out) const {
    const std::size_t size = entry.UncompressedSize;
    // The CRC-32 of no bytes is 0, so an empty entry is checked without opening the file.
    if (size == 0) {
        CheckCrc(entry, 0);
        return true;
    }
    File file = OpenForReading(file_name_);
    if (!file || !SeekTo(file.get(), entry.DataOffset))
        return false;
    std::FILE* f = file.get();
    // Reads go straight into our buffers, without a copy through stdio's.
    std::setvbuf(f, nullptr, _IONBF, 0);
    if (entry.Method == 0) {
        if (!ReadExactly(f, out, size))
            return false;
        CheckCrc(entry, Crc32(0, out, size));
        return true;
    }

    // The input never exceeds the declared compressed size and the output
    // never exceeds the declared uncompressed size, whatever the stream says.
    z_stream zs{};
    // Negative window bits select raw deflate, since ZIP entries carry no zlib header or trailer.
    if (inflateInit2(&zs, -MAX_WBITS) != Z_OK)
        return false;
    // Releases zlib's state on every way out, including the exception from CheckCrc.
    struct InflateEnd {
        z_stream* zs;
        ~InflateEnd() { inflateEnd(zs); }
    } guard{&zs};

    // Entries of usual size are read whole, so that inflate finishes in one
    // call and needs no window of its own.
    std::uint64_t remaining = entry.CompressedSize;
    // The lower bound of 1 avoids a zero-length buffer. An entry of 10 MiB is read as 4, 4 and 2
    // MiB, while one of 100 KiB gets a buffer of just that size.
    const auto input_size =
        static_cast<std::size_t>(std::clamp<std::uint64_t>(remaining, 1, kReadChunk));
    const auto input = std::make_unique_for_overwrite<std::uint8_t[]>(input_size);
    std::uint32_t crc = 0;
    zs.next_out = out;
    zs.avail_out = static_cast<uInt>(size);
    while (zs.avail_out > 0) {
        if (zs.avail_in == 0) {
            if (remaining == 0)
                break;
            const std::size_t want =
                static_cast<std::size_t>(std::min<std::uint64_t>(remaining, input_size));
            // A partial read is accepted, because remaining drops only by what arrived; no bytes
            // at all means the file ended early or failed.
            const std::size_t got = std::fread(input.get(), 1, want, f);
            if (got == 0)
                break;
            remaining -= got;
            zs.next_in = input.get();
            zs.avail_in = static_cast<uInt>(got);
        }
        std::uint8_t* const from = zs.next_out;
        const int ret = inflate(&zs, remaining == 0 ? Z_FINISH : Z_NO_FLUSH);
        // Only the bytes this call produced are added. This comes before the test of ret because
        // the final call delivers bytes along with its end-of-stream code.
        crc = Crc32(crc, from, static_cast<std::size_t>(zs.next_out - from));
        if (ret != Z_OK)
            break; // the end of the stream, damage, or no room for more
    }
    // A full output buffer decides success, not inflate's last code. A stream that would yield
    // more than declared stops at the declared size, and the CRC then judges those bytes.
    if (zs.avail_out != 0)
        return false;
    CheckCrc(entry, crc);
    return true;
}

void TmoxZipPack::CheckCrc(const TLocalFile& entry, std::uint32_t crc) const {
    if (crc != entry.Crc32)
        throw EZipFileCRCError("CRC Error in \"" + entry.Name + "\".");
}

bool MatchMask(std::string_view name, std::string_view mask) {
    // Greedy matching that backtracks only to the last "*": linear in practice,
    // never exponential.
    std::size_t n = 0, m = 0;
    std::size_t star_mask = std::string_view::npos, star_name = 0;
    while (n < name.size()) {
        // The star is tested before equal characters, otherwise a "*" in the name would use it up
        // as a literal. It first stands for an empty run.
        if (m < mask.size() && mask[m] == '*') {
            star_mask = m++;
            star_name = n;
        } else if (m < mask.size() &&
                   (mask[m] == '?' || cp1251::ToLower(mask[m]) == cp1251::ToLower(name[n]))) {
            ++m;
            ++n;
        } else if (star_mask != std::string_view::npos) {
            // Lets the last star take one more character and retries from there. With "a*b" on
            // "abcb" the first "b" matches too early, so the star grows to "b", then "bc", and the
            // final "b" ends the mask.
            m = star_mask + 1;
            n = ++star_name;
        } else {
            return false;
        }
    }
    // Stars left at the end match an empty run, so "abc*" accepts "abc".
    while (m < mask.size() && mask[m] == '*')
        ++m;
    return m == mask.size();
}

} // namespace lumbrix
