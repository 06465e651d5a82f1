#include "core/lumxFormats.h"

#include "base/byteOrder.h"
#include "base/cp1251.h"
#include "base/cp1251_literal.h"
#include "base/crc32.h"
#include "core/lumxErrors.h"

#include <algorithm>
#include <cstdint>
#include <istream>
#include <limits>
#include <nettle/blowfish.h>

namespace lumbrix {
namespace {

using namespace cp1251_literals;

constexpr std::size_t kChunk = 64 * 1024;
constexpr std::size_t kBlock = 8;
constexpr std::size_t kHeaderSize = 16;
// What the encoder writes before the tag; the decoder skips any preamble up
// to its first zero byte.
constexpr std::string_view kPreamble("Lumbrix quest\r\n\x1a\0", 17);

[[noreturn]] void UnexpectedEnd() {
    throw ELUMXLoadError(std::string("Неожиданный конец данных"_cp));
}

[[noreturn]] void Damaged() {
    throw ELUMXLoadError(std::string("Испорченные данные"_cp));
}

void CheckReadable(const std::istream& in) {
    if (in.bad())
        throw ELUMXLoadError(std::string("Ошибка чтения данных"_cp));
}

// Reads `size` bytes onto the end of `out` a chunk at a time, so that a
// length taken from a damaged header never allocates more than the stream
// really holds.
void ReadExactly(std::istream& in, std::string& out, std::uint64_t size) {
    while (size > 0) {
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(size, kChunk));
        const std::size_t old = out.size();
        out.resize(old + n);
        in.read(out.data() + old, static_cast<std::streamsize>(n));
        CheckReadable(in);
        if (static_cast<std::size_t>(in.gcount()) != n)
            UnexpectedEnd();
        size -= n;
    }
}

// Nettle reads each half of a block as a big-endian word; the format stores
// them little-endian, so both sides of the cipher swap the bytes of each word.
void SwapWords(std::string& data) {
    for (std::size_t i = 0; i + 4 <= data.size(); i += 4) {
        std::swap(data[i], data[i + 3]);
        std::swap(data[i + 1], data[i + 2]);
    }
}

blowfish_ctx MakeCipher(const TLUMXQs2Key& key) {
    blowfish_ctx ctx{};
    std::copy(key.P.begin(), key.P.end(), ctx.p);
    for (std::size_t box = 0; box < 4; ++box)
        std::copy(key.S[box].begin(), key.S[box].end(), ctx.s[box]);
    return ctx;
}

// Adds or removes the key stream: the key text byte by
// byte, plus a counter that steps each time the key text starts over.
void ApplyKeyStream(std::string& data, std::size_t length, const TLUMXQs2Key& key, bool add) {
    std::size_t index = 0;
    std::uint8_t counter = key.CounterStart;
    for (std::size_t i = 0; i < length; ++i) {
        const auto shift = static_cast<std::uint8_t>(counter + key.KeyText[index]);
        const auto b = static_cast<std::uint8_t>(data[i]);
        data[i] = static_cast<char>(static_cast<std::uint8_t>(add ? b + shift : b - shift));
        if (++index == key.KeyText.size()) {
            index = 0;
            ++counter;
        }
    }
}

std::uint64_t PaddedLength(std::uint64_t length) {
    return (length + kBlock - 1) / kBlock * kBlock;
}

} // namespace

TLUMXQuestFormat QuestFormatOf(std::string_view file_name) {
    const auto dot = file_name.find_last_of(".\\/");
    if (dot == std::string_view::npos || file_name[dot] != '.')
        return TLUMXQuestFormat::Plain;
    const std::string ext = cp1251::Lower(file_name.substr(dot));
    if (ext == ".qs2")
        return TLUMXQuestFormat::Qs2;
    if (ext == ".qs1")
        return TLUMXQuestFormat::Qs1;
    return TLUMXQuestFormat::Plain;
}

std::string DecodePlain(std::istream& in) {
    std::string text;
    for (;;) {
        const std::size_t old = text.size();
        text.resize(old + kChunk);
        in.read(text.data() + old, static_cast<std::streamsize>(kChunk));
        CheckReadable(in);
        const auto got = static_cast<std::size_t>(in.gcount());
        text.resize(old + got);
        if (got < kChunk)
            return text;
    }
}

void MapQs1(std::string& bytes) {
    for (char& c : bytes) {
        const auto b = static_cast<std::uint8_t>(c);
        if (b >= 32)
            c = static_cast<char>(static_cast<std::uint8_t>(31 - b));
    }
}

std::string DecodeQs1(std::istream& in) {
    std::string text = DecodePlain(in);
    MapQs1(text);
    return text;
}

std::string DecodeQs2(std::istream& in, const TLUMXQs2Key& key) {
    for (;;) {
        const auto c = in.get();
        CheckReadable(in);
        if (c == std::istream::traits_type::eof())
            UnexpectedEnd();
        if (c == 0)
            break;
    }

    std::string header;
    ReadExactly(in, header, kHeaderSize);
    // The tag is read as a zero-terminated text; bytes after its zero are free.
    if (header.compare(0, 4, "QS2\0", 4) != 0)
        Damaged();
    const auto length = static_cast<std::int32_t>(Le32(header.data() + 8));
    const std::uint32_t checksum = Le32(header.data() + 12);
    // A negative length has no meaning; taking it as a huge size would only
    // lead to a failed allocation or a long read.
    if (length < 0)
        Damaged();

    const auto text_length = static_cast<std::size_t>(length);
    std::string data;
    ReadExactly(in, data, PaddedLength(text_length));

    SwapWords(data);
    const blowfish_ctx ctx = MakeCipher(key);
    auto* bytes = reinterpret_cast<std::uint8_t*>(data.data());
    blowfish_decrypt(&ctx, data.size(), bytes, bytes);
    SwapWords(data);

    data.resize(text_length);
    ApplyKeyStream(data, text_length, key, false);
    if (Crc32(data) != checksum)
        Damaged();
    return data;
}

std::string EncodeQs2(std::string_view text, const TLUMXQs2Key& key) {
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        throw ELUMXLoadError(std::string("Слишком большой текст для .qs2"_cp));

    std::string data(text);
    ApplyKeyStream(data, data.size(), key, true);
    data.resize(static_cast<std::size_t>(PaddedLength(text.size())), '\0');
    SwapWords(data);
    const blowfish_ctx ctx = MakeCipher(key);
    auto* bytes = reinterpret_cast<std::uint8_t*>(data.data());
    blowfish_encrypt(&ctx, data.size(), bytes, bytes);
    SwapWords(data);

    std::string out(kPreamble);
    out.append("QS2\0\0\0\0\0", 8);
    AppendLe32(out, static_cast<std::uint32_t>(text.size()));
    AppendLe32(out, Crc32(text));
    out += data;
    return out;
}

} // namespace lumbrix
