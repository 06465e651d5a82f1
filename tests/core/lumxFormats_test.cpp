/*
 * Checks how quest files are decoded: the choice of format by extension, plain files, the byte
 * mapping of qs1 and the enciphered qs2. Small helpers build qs2 input piece by piece (preamble,
 * tag, length, checksum, body), so a test can spoil one field and compare the error message.
 * Bodies come from EncodeQs2 or, in the key stream test, from a separate Nettle encryption, which
 * keeps a mistake shared by encoder and decoder from going unnoticed.
 */
#include "base/cp1251_literal.h"
#include "base/crc32.h"
#include "core/lumxErrors.h"
#include "core/lumxFormats.h"
#include "core/lumxQs2Key.h"

#include <cstdint>
#include <fstream>
#include <gtest/gtest.h>
#include <nettle/blowfish.h>
#include <random>
#include <sstream>

using namespace lumbrix;
using namespace lumbrix::cp1251_literals;
using namespace std::string_literals;

namespace {

const std::string kUnexpectedEnd(std::string("Неожиданный конец данных"_cp));
const std::string kDamaged(std::string("Испорченные данные"_cp));

TLUMXQs2Key ShippedKey() {
    return LoadQs2KeyFile(LUMBRIX_SOURCE_DIR "/assets/lumbrix.qs2key");
}

// A key set whose schedule is the standard expansion of `cipher_key`, with
// the given key text and counter start.
TLUMXQs2Key KeyFromCipherKey(const std::string& cipher_key, std::uint8_t counter_start,
                             bool counting_key_text) {
    blowfish_ctx ctx;
    blowfish_set_key(&ctx, cipher_key.size(),
                     reinterpret_cast<const std::uint8_t*>(cipher_key.data()));
    TLUMXQs2Key key;
    std::copy(ctx.p, ctx.p + 18, key.P.begin());
    for (int box = 0; box < 4; ++box)
        std::copy(ctx.s[box], ctx.s[box] + 256, key.S[static_cast<std::size_t>(box)].begin());
    // Numbered from 1 to 56, the key text gives each position its own value, so a key stream that
    // slips by a byte shows up.
    for (std::size_t i = 0; i < key.KeyText.size(); ++i)
        key.KeyText[i] = counting_key_text ? static_cast<std::uint8_t>(i + 1) : 0;
    key.CounterStart = counter_start;
    return key;
}

std::string Le32(std::uint32_t w) {
    std::string s;
    for (int i = 0; i < 4; ++i)
        s += static_cast<char>((w >> (8 * i)) & 0xFF);
    return s;
}

// A .qs2 file assembled field by field.
std::string Qs2File(const std::string& preamble, const std::string& tag, std::int32_t length,
                    std::uint32_t crc, const std::string& body) {
    // The cast keeps the bits of a negative length: -8 is stored as F8 FF FF FF.
    return preamble + tag + Le32(static_cast<std::uint32_t>(length)) + Le32(crc) + body;
}

std::string Decode2(const std::string& file, const TLUMXQs2Key& key) {
    std::istringstream in(file);
    return DecodeQs2(in, key);
}

// The message of the ELUMXLoadError that decoding throws, or "" when it
// succeeds.
std::string Qs2Error(const std::string& file, const TLUMXQs2Key& key) {
    try {
        Decode2(file, key);
    } catch (const ELUMXLoadError& e) {
        return e.what();
    }
    return "";
}

// Reverses the bytes of each four-byte word, turning little-endian words into big-endian ones and
// back. A tail shorter than a word stays as it is.
void SwapWordBytes(std::string& s) {
    for (std::size_t i = 0; i + 4 <= s.size(); i += 4) {
        std::swap(s[i], s[i + 3]);
        std::swap(s[i + 1], s[i + 2]);
    }
}

std::string Bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values)
        s += static_cast<char>(v);
    return s;
}

TEST(QuestFormat, ChosenByLowerCaseExtension) {
    struct Case {
        std::string name;
        TLUMXQuestFormat format;
    };
    // The text after the last dot decides, in any letter case, and a dot in a directory name does
    // not count, whichever slash follows it. A name without a dot is plain even if it reads qs2.
    const Case cases[] = {
        {"game.qs2", TLUMXQuestFormat::Qs2},        {"GAME.QS2", TLUMXQuestFormat::Qs2},
        {"dir/x.Qs2", TLUMXQuestFormat::Qs2},       {"game.qs1", TLUMXQuestFormat::Qs1},
        {"dir\\GAME.QS1", TLUMXQuestFormat::Qs1},   {"game.qst", TLUMXQuestFormat::Plain},
        {"game.txt", TLUMXQuestFormat::Plain},      {"game.qs2.bak", TLUMXQuestFormat::Plain},
        {"qs2", TLUMXQuestFormat::Plain},           {"dir.qs2/game", TLUMXQuestFormat::Plain},
        {"dir.qs1\\game", TLUMXQuestFormat::Plain},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QuestFormatOf(c.name), c.format) << c.name;
}

TEST(PlainFormat, ReturnsTheBytesFromTheCurrentPosition) {
    std::string big(200000, 'x');
    big[150000] = '\0';
    std::istringstream in("skip" + big);
    in.ignore(4);
    EXPECT_EQ(DecodePlain(in), big);
}

TEST(Qs1Format, MapsBytesFrom32AndLeavesControlBytes) {
    // From 32 up a byte b becomes 287 - b: 32 gives 255 and 'A' (65) gives 222. Bytes below 32
    // stay, which keeps line ends intact.
    const struct {
        int in, out;
    } cases[] = {{32, 255}, {255, 32}, {128, 159}, {33, 254}, {'A', 222},
                 {0, 0},    {10, 10},  {13, 13},   {9, 9},    {31, 31}};
    for (const auto& c : cases) {
        std::istringstream in(std::string(1, static_cast<char>(c.in)));
        EXPECT_EQ(static_cast<std::uint8_t>(DecodeQs1(in).at(0)), c.out) << c.in;
    }
}

TEST(Qs1Format, DecodingTwiceGivesBackEveryByte) {
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    all += "\r\nline\n"s;
    std::istringstream once(all);
    // The mapping is its own inverse, since 287 - (287 - b) is b again, so decoding also serves to
    // encode.
    std::istringstream twice(DecodeQs1(once));
    EXPECT_EQ(DecodeQs1(twice), all);
}

// Pins the cipher's direction and the block layout (two little-endian words)
// with the published vector: key FEDCBA9876543210, clear 0123456789ABCDEF,
// cipher 0ACEAB0FC6A0A28D.
TEST(Qs2Format, DeciphersLittleEndianBlocksWithTheStandardCipher) {
    const auto key =
        KeyFromCipherKey(Bytes({0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10}), 0, false);
    const std::string clear = Bytes({0x67, 0x45, 0x23, 0x01, 0xEF, 0xCD, 0xAB, 0x89});
    const std::string cipher = Bytes({0x0F, 0xAB, 0xCE, 0x0A, 0x8D, 0xA2, 0xA0, 0xC6});
    EXPECT_EQ(Decode2(Qs2File("x\0"s, "QS2\0\0\0\0\0"s, 8, Crc32(clear), cipher), key), clear);
    // The encoder writes a 17-byte preamble and 16 bytes of header, so the body starts at offset
    // 33.
    EXPECT_EQ(EncodeQs2(clear, key).substr(33), cipher);
}

// The key stream: key text byte by byte, with a counter that steps (and wraps
// at 256) each time the 56-byte key text starts over.
TEST(Qs2Format, RemovesTheKeyStreamWithItsCounter) {
    const auto key = KeyFromCipherKey("stream test key", 255, true);
    const std::size_t n = 120;
    std::string stream;
    for (std::size_t i = 0; i < n; ++i) {
        // 255 for bytes 0 to 55, then 0, then 1 from byte 112. The first stream byte is 255 + 0 +
        // 1 = 256, cut to 0; byte 112 is 1 + 0 + 1 = 2.
        const unsigned counter = i < 56 ? 255 : (i < 112 ? 0 : 1);
        stream += static_cast<char>((counter + (i % 56) + 1) & 0xFF);
    }
    // Enciphered independently of the code under test: Nettle with the words'
    // bytes swapped into its big-endian order and back.
    std::string body = stream;
    blowfish_ctx ctx;
    blowfish_set_key(&ctx, 15, reinterpret_cast<const std::uint8_t*>("stream test key"));
    SwapWordBytes(body);
    auto* bytes = reinterpret_cast<std::uint8_t*>(body.data());
    blowfish_encrypt(&ctx, body.size(), bytes, bytes);
    SwapWordBytes(body);

    // With a clear text of zeros the deciphered body is the key stream itself, and 120 bytes are
    // 15 whole blocks, so no padding is needed.
    const std::string zeros(n, '\0');
    EXPECT_EQ(Decode2(Qs2File("\0"s, "QS2\0\0\0\0\0"s, n, Crc32(zeros), body), key), zeros);
}

TEST(Qs2Format, RoundTripsThroughTheEncoder) {
    const auto key = ShippedKey();
    std::mt19937 random(7);
    // Sizes on both sides of the 8-byte block and of the 56-byte key text, where padding and the
    // counter change. The fixed seed repeats the same bytes in each run.
    for (std::size_t size : {0, 1, 7, 8, 9, 55, 56, 57, 112, 113, 5000}) {
        std::string text;
        for (std::size_t i = 0; i < size; ++i)
            text += static_cast<char>(random() & 0xFF);
        const std::string file = EncodeQs2(text, key);
        EXPECT_EQ(Decode2(file, key), text) << size;
        // A preamble ending in a zero byte, the tag padded to eight bytes.
        const auto zero = file.find('\0');
        ASSERT_NE(zero, std::string::npos);
        EXPECT_EQ(file.substr(zero + 1, 8), "QS2\0\0\0\0\0"s);
        // Nine bytes of text take (9 + 7) / 8 * 8 = 16 bytes of body; an empty text takes none.
        EXPECT_EQ(file.size(), zero + 1 + 16 + (size + 7) / 8 * 8);
    }
}

TEST(Qs2Format, ReadsTheShippedSample) {
    std::ifstream in(LUMBRIX_SOURCE_DIR "/tests/data/core/hello.qs2", std::ios::binary);
    ASSERT_TRUE(in);
    EXPECT_EQ(DecodeQs2(in, ShippedKey()),
              std::string(":start\r\npln Привет, мир!\r\nbtn start, Ещё\r\nend\r\n"_cp));
}

TEST(Qs2Format, BodyIsTheLengthRoundedUpToEightAndTheRestIsIgnored) {
    const auto key = ShippedKey();
    for (std::size_t length : {13, 16}) {
        const std::string text(length, 'q');
        const std::string file = EncodeQs2(text, key);
        ASSERT_EQ(file.size(), 17u + 16 + 16);
        std::istringstream in(file + "trailing bytes");
        EXPECT_EQ(DecodeQs2(in, key), text);
        // The stream is left just behind the body, so whatever follows it stays unread.
        EXPECT_EQ(in.tellg(), static_cast<std::streamoff>(file.size())) << length;
    }
}

TEST(Qs2Format, HeaderCases) {
    const auto key = ShippedKey();
    const std::string text = "pln hi";
    // Six bytes of text make one block of eight. That is why a length of 9, which needs 16 bytes,
    // runs out of data below.
    const std::string body = EncodeQs2(text, key).substr(33);
    const std::string good_tag = "QS2\0\0\0\0\0"s;
    struct Case {
        const char* what;
        std::string file;
        std::string error; // "" for success
    };
    // A bad tag or a negative length is reported as damage, data that ends early as an unexpected
    // end. The tag is compared up to and including its zero; the four bytes after it are free. An
    // empty text must still carry its checksum, which is 0.
    const Case cases[] = {
        {"empty file", "", kUnexpectedEnd},
        {"no zero in the preamble", "QS2 preamble without end", kUnexpectedEnd},
        {"header cut short", "\0QS2\0\0\0\0\0\6\0\0"s, kUnexpectedEnd},
        {"free bytes after the tag's zero", Qs2File("\0"s, "QS2\0junk"s, 6, Crc32(text), body), ""},
        {"long preamble", Qs2File(std::string(5000, 'p') + '\0', good_tag, 6, Crc32(text), body),
         ""},
        {"other tag", Qs2File("\0"s, "QS1\0\0\0\0\0"s, 6, Crc32(text), body), kDamaged},
        {"lower-case tag", Qs2File("\0"s, "qs2\0\0\0\0\0"s, 6, Crc32(text), body), kDamaged},
        {"tag without its zero", Qs2File("\0"s, "QS2X\0\0\0\0"s, 6, Crc32(text), body), kDamaged},
        {"wrong checksum", Qs2File("\0"s, good_tag, 6, Crc32(text) ^ 1, body), kDamaged},
        {"empty text", Qs2File("\0"s, good_tag, 0, 0, ""), ""},
        {"empty text, checksum not 0", Qs2File("\0"s, good_tag, 0, 1, ""), kDamaged},
        {"negative length", Qs2File("\0"s, good_tag, -8, Crc32(text), body), kDamaged},
        {"most negative length", Qs2File("\0"s, good_tag, INT32_MIN, 0, body), kDamaged},
        {"body shorter than the length", Qs2File("\0"s, good_tag, 9, Crc32(text), body),
         kUnexpectedEnd},
        // Must fail at the end of the data, not try to allocate 2 GB first.
        {"absurd length", Qs2File("\0"s, good_tag, INT32_MAX, 0, body), kUnexpectedEnd},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Qs2Error(c.file, key), c.error) << c.what;
    EXPECT_EQ(Decode2(Qs2File("\0"s, good_tag, 0, 0, ""), key), "");
}

TEST(Qs2Format, EveryTruncationEndsTheDataUnexpectedly) {
    const auto key = ShippedKey();
    const std::string file = EncodeQs2("pln truncated\r\nend", key);
    // The 18 bytes of text are padded to 24, and losing even a padding byte is an error.
    for (std::size_t size = 0; size < file.size(); ++size)
        EXPECT_EQ(Qs2Error(file.substr(0, size), key), kUnexpectedEnd) << size;
}

TEST(Qs2Format, AnyChangedByteAfterThePreambleIsDetected) {
    const auto key = ShippedKey();
    const std::string file = EncodeQs2("pln changed\r\nend", key);
    // Behind the preamble's zero come 8 bytes of tag and 4 of length. The loop starts after them
    // because a changed length can end otherwise: 16 with its lowest bit flipped is 17, which
    // needs 24 bytes of body and runs out of data.
    const std::size_t checksum_at = file.find('\0') + 1 + 12;
    for (std::size_t at = checksum_at; at < file.size(); ++at)
        for (int bit : {0x01, 0x80}) {
            std::string bad = file;
            bad[at] = static_cast<char>(bad[at] ^ bit);
            EXPECT_EQ(Qs2Error(bad, key), kDamaged) << at << " " << bit;
        }
}

TEST(Qs2Format, OtherKeySetFailsTheChecksum) {
    const std::string file = EncodeQs2("pln secret", ShippedKey());
    // The header reads well under either key, so a wrong one shows up as garbled text that does
    // not match the checksum.
    EXPECT_EQ(Qs2Error(file, KeyFromCipherKey("another key", 0, true)), kDamaged);
}

} // namespace
