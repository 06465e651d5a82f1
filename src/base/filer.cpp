/*
 * Reads and writes plain values as little-endian bytes, held in memory or in a stream. The typed
 * methods build on ReadBytes and WriteBytes, which pick the source or target and throw
 * EmoxStreamError on failure; ReadString also picks its source itself, to suit how it checks the
 * length. No type marks are stored, so values must be read in the order and with the types they
 * were written.
 */
#include "base/filer.h"

#include "base/cp1251_literal.h"

#include <array>
#include <bit>
#include <cstring>
#include <istream>
#include <ostream>

namespace lumbrix {
namespace {

using namespace cp1251_literals;

static_assert(std::endian::native == std::endian::little ||
              std::endian::native == std::endian::big);

// The bytes are joined by value and then reinterpreted: 00 00 80 3F gives 0x3F800000, which as a
// float is 1.0.
template <typename T> T FromLittleEndian(const std::array<std::uint8_t, sizeof(T)>& bytes) {
    std::uint64_t bits = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
        bits |= static_cast<std::uint64_t>(bytes[i]) << (8 * i);
    // bit_cast needs equal sizes, so a 4-byte type takes the narrowed bits; the branch not chosen
    // is never instantiated.
    if constexpr (sizeof(T) == 4) {
        return std::bit_cast<T>(static_cast<std::uint32_t>(bits));
    } else {
        return std::bit_cast<T>(bits);
    }
}

template <typename T> std::array<std::uint8_t, sizeof(T)> ToLittleEndian(T value) {
    std::uint64_t bits;
    if constexpr (sizeof(T) == 4) {
        bits = std::bit_cast<std::uint32_t>(value);
    } else {
        bits = std::bit_cast<std::uint64_t>(value);
    }
    std::array<std::uint8_t, sizeof(T)> bytes{};
    for (std::size_t i = 0; i < sizeof(T); ++i)
        bytes[i] = static_cast<std::uint8_t>(bits >> (8 * i));
    return bytes;
}

// Strings longer than this are taken as damage, not read.
constexpr std::int32_t kMaxString = 64 * 1024 * 1024;

} // namespace

void TmoxFiler::ReadBytes(void* data, std::size_t size) {
    if (reads_text_) {
        // Comparing with what is left, instead of adding to the position, cannot overflow; it
        // relies on text_pos_ never passing the end.
        if (size > text_in_.size() - text_pos_)
            throw EmoxStreamError(std::string("Неожиданный конец файла"_cp));
        std::memcpy(data, text_in_.data() + text_pos_, size);
        text_pos_ += size;
        return;
    }
    // A read that gets fewer bytes than asked also fails the stream, so a partial value throws
    // too.
    if (!in_ || !in_->read(static_cast<char*>(data), static_cast<std::streamsize>(size)))
        throw EmoxStreamError(std::string("Неожиданный конец файла"_cp));
}

bool TmoxFiler::AtEnd() {
    if (reads_text_)
        return text_pos_ >= text_in_.size();
    // peek leaves the byte in the stream, so asking does not disturb the next read.
    return !in_ || in_->peek() == std::char_traits<char>::eof();
}

void TmoxFiler::WriteBytes(const void* data, std::size_t size) {
    if (text_out_) {
        text_out_->append(static_cast<const char*>(data), size);
        return;
    }
    if (!out_ || !out_->write(static_cast<const char*>(data), static_cast<std::streamsize>(size)))
        throw EmoxStreamError(std::string("Ошибка записи в файл"_cp));
}

bool TmoxFiler::ReadBool() {
    // Any non-zero byte counts as true, though WriteBool writes only 1.
    return ReadByte() != 0;
}

std::uint8_t TmoxFiler::ReadByte() {
    std::uint8_t b;
    ReadBytes(&b, 1);
    return b;
}

std::int32_t TmoxFiler::ReadInt() {
    return static_cast<std::int32_t>(ReadCardinal());
}

std::uint32_t TmoxFiler::ReadCardinal() {
    std::array<std::uint8_t, 4> b;
    ReadBytes(b.data(), b.size());
    return FromLittleEndian<std::uint32_t>(b);
}

float TmoxFiler::ReadSingle() {
    std::array<std::uint8_t, 4> b;
    ReadBytes(b.data(), b.size());
    return FromLittleEndian<float>(b);
}

double TmoxFiler::ReadDouble() {
    std::array<std::uint8_t, 8> b;
    ReadBytes(b.data(), b.size());
    return FromLittleEndian<double>(b);
}

TmoxPoint TmoxFiler::ReadPoint() {
    TmoxPoint p;
    // X comes before Y, as in WritePoint; separate statements fix the order of the reads.
    p.X = ReadSingle();
    p.Y = ReadSingle();
    return p;
}

std::string TmoxFiler::ReadString() {
    const std::int32_t n = ReadInt();
    // The length is signed, so the bytes FF FF FF FF arrive as -1 and are refused before anything
    // is allocated.
    if (n < 0 || n > kMaxString)
        throw EmoxStreamError(std::string("Неверная длина строки в файле"_cp));
    if (reads_text_) {
        const auto size = static_cast<std::size_t>(n);
        // In memory the remaining size is known, so one check before the copy is enough.
        if (size > text_in_.size() - text_pos_)
            throw EmoxStreamError(std::string("Неожиданный конец файла"_cp));
        std::string text(text_in_.substr(text_pos_, size));
        text_pos_ += size;
        return text;
    }
    // Read in pieces so that a damaged length cannot allocate more than the
    // stream actually holds.
    std::string text;
    std::array<char, 65536> chunk;
    auto left = static_cast<std::size_t>(n);
    while (left > 0) {
        // A string of 100000 bytes is read as 65536 and then 34464; if the stream ends early,
        // ReadBytes throws.
        std::size_t step = left < chunk.size() ? left : chunk.size();
        ReadBytes(chunk.data(), step);
        text.append(chunk.data(), step);
        left -= step;
    }
    return text;
}

void TmoxFiler::WriteBool(bool value) {
    WriteByte(value ? 1 : 0);
}
void TmoxFiler::WriteByte(std::uint8_t value) {
    WriteBytes(&value, 1);
}
void TmoxFiler::WriteInt(std::int32_t value) {
    // The cast keeps the two's complement bits, so -2 is written as FE FF FF FF and ReadInt gets
    // it back.
    WriteCardinal(static_cast<std::uint32_t>(value));
}

void TmoxFiler::WriteCardinal(std::uint32_t value) {
    auto b = ToLittleEndian(value);
    WriteBytes(b.data(), b.size());
}

void TmoxFiler::WriteSingle(float value) {
    auto b = ToLittleEndian(value);
    WriteBytes(b.data(), b.size());
}

void TmoxFiler::WriteDouble(double value) {
    auto b = ToLittleEndian(value);
    WriteBytes(b.data(), b.size());
}

void TmoxFiler::WritePoint(TmoxPoint value) {
    WriteSingle(value.X);
    WriteSingle(value.Y);
}

void TmoxFiler::WriteString(const std::string& value) {
    // The length counts bytes and no terminator follows, so zero bytes inside survive: "abc" is
    // written as 03 00 00 00 61 62 63.
    WriteInt(static_cast<std::int32_t>(value.size()));
    WriteBytes(value.data(), value.size());
}

} // namespace lumbrix
