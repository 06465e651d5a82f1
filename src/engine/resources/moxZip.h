#pragma once
// Reader of ZIP resource packs. Only the local headers are read, walking from
// the first one to the first signature that is not a local header, so an
// archive appended to another file needs no offset fix-up. Entries are
// stored or raw-deflated; the file is opened again for every extraction.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace lumbrix {

// A damaged pack entry or a bad entry index.
class EmoxPackError : public std::runtime_error {
public:
    explicit EmoxPackError(const std::string& message) : std::runtime_error(message) {}
};

// The entry's bytes do not have the CRC-32 its header declares.
class EZipFileCRCError : public EmoxPackError {
public:
    explicit EZipFileCRCError(const std::string& message) : EmoxPackError(message) {}
};

// The pack file cannot be opened for reading.
class EmoxFileOpenError : public std::runtime_error {
public:
    explicit EmoxFileOpenError(const std::string& message) : std::runtime_error(message) {}
};

// A block of bytes with one owner, as extraction and resource loading hand
// them out. Its bytes start uninitialised: whoever makes it fills it.
class TmoxBlock {
public:
    TmoxBlock() = default;
    explicit TmoxBlock(std::size_t size)
        : data_(std::make_unique_for_overwrite<std::uint8_t[]>(size)), size_(size) {}

    std::uint8_t* data() { return data_.get(); }
    const std::uint8_t* data() const { return data_.get(); }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    std::uint8_t* begin() { return data_.get(); }
    std::uint8_t* end() { return data_.get() + size_; }
    const std::uint8_t* begin() const { return data_.get(); }
    const std::uint8_t* end() const { return data_.get() + size_; }
    std::span<const std::uint8_t> Bytes() const { return {data_.get(), size_}; }

private:
    std::unique_ptr<std::uint8_t[]> data_;
    std::size_t size_ = 0;
};

// One entry, as its local header declares it.
struct TLocalFile {
    std::uint32_t Signature = 0;
    std::uint16_t VersionNeeded = 0;
    std::uint16_t Flags = 0;
    std::uint16_t Method = 0;
    std::uint16_t ModTime = 0;
    std::uint16_t ModDate = 0;
    std::uint32_t Crc32 = 0;
    std::uint32_t CompressedSize = 0;
    std::uint32_t UncompressedSize = 0;
    std::uint16_t NameLength = 0;
    std::uint16_t ExtraLength = 0;
    std::string Name; // normalised: cp1251, lower case, "\" between folders
    std::vector<std::uint8_t> Extra;
    std::uint64_t DataOffset = 0;
};

class TmoxZipPack {
public:
    static constexpr std::uint32_t kLocalHeaderSignature = 0x04034B50;
    // Entries declaring more bytes than this are refused rather than allocated.
    static constexpr std::uint32_t kMaxEntrySize = 256u * 1024 * 1024;

    // Reads the entries of the archive that starts at `offset` in the file.
    // Throws EmoxFileOpenError when the file cannot be opened.
    TmoxZipPack(std::filesystem::path file_name, std::uint64_t offset = 0);

    int Count() const { return static_cast<int>(entries_.size()); }
    const std::filesystem::path& FileName() const { return file_name_; }
    const TLocalFile& Entry(int index) const;

    // Throw EmoxPackError "Index out of range." for a bad index.
    const std::string& EntryName(int index) const { return Entry(index).Name; }
    std::uint32_t EntrySize(int index) const { return Entry(index).UncompressedSize; }

    // Index of the first entry with this name (cp1251, any case, "/" or "\"), or -1.
    int IndexOf(std::string_view name) const;
    // First index >= start whose name matches one of the ";"-separated masks, or -1.
    int FindMatching(std::string_view masks, int start = 0) const;

    // The entry's uncompressed bytes. False when the data is short, the deflate
    // stream fails or the entry is larger than kMaxEntrySize (or, for the span
    // form, than the buffer); `out` is then empty. Throws EZipFileCRCError
    // when the bytes do not match the CRC, EmoxPackError for a bad index.
    bool Extract(int index, TmoxBlock& out) const;
    bool Extract(int index, std::span<std::uint8_t> buffer) const;

    // cp1251, lower case, "/" turned into "\".
    static std::string NormaliseName(std::string_view name);

private:
    // Fills `out` with the entry's bytes and checks their CRC.
    bool ReadData(const TLocalFile& entry, std::uint8_t* out) const;
    void CheckCrc(const TLocalFile& entry, std::uint32_t crc) const;

    std::filesystem::path file_name_;
    std::vector<TLocalFile> entries_;
    std::unordered_map<std::string, int> first_index_;
};

// "*" matches any run of characters, "?" any one; letters match without
// regard to case (cp1251).
bool MatchMask(std::string_view name, std::string_view mask);

} // namespace lumbrix
