/*
 * Checks the .qs2 key file both as bytes and as a struct. The shipped key and a hand-filled one go
 * through SerializeQs2Key and ParseQs2Key, which must undo each other. Damaged images must then be
 * refused with one message, and a load from disk must name the file it failed on.
 */
#include "base/cp1251_literal.h"
#include "core/lumxErrors.h"
#include "core/lumxQs2Key.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <unistd.h>

using namespace lumbrix;
using namespace lumbrix::cp1251_literals;

namespace {

std::string ShippedKeyBytes() {
    std::ifstream in(LUMBRIX_SOURCE_DIR "/assets/lumbrix.qs2key", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Returns "" when the bytes parse, so a damaged file that is accepted fails the prefix comparison
// in the caller.
std::string ParseError(const std::string& bytes) {
    try {
        ParseQs2Key(bytes);
    } catch (const ELUMXLoadError& e) {
        return e.what();
    }
    return "";
}

TEST(Qs2KeyFile, ShippedKeySetParsesAndWritesBackTheSameBytes) {
    const std::string bytes = ShippedKeyBytes();
    ASSERT_EQ(bytes.size(), kQs2KeyFileSize);
    const TLUMXQs2Key key = ParseQs2Key(bytes);
    EXPECT_EQ(SerializeQs2Key(key), bytes);
}

// The fields follow each other without gaps. S[3][255] at 4172 puts the start of S at 4172 -
// 3*1024 - 255*4 = 80, and KeyText[55] at 4231 puts KeyText at 4176, right behind S. Words are
// stored low byte first.
TEST(Qs2KeyFile, FieldsSitWhereTheLayoutSays) {
    TLUMXQs2Key key;
    key.P[0] = 0x04030201;
    key.S[3][255] = 0xA1B2C3D4;
    key.KeyText[55] = 0x77;
    key.CounterStart = 0x99;
    const std::string bytes = SerializeQs2Key(key);
    ASSERT_EQ(bytes.size(), kQs2KeyFileSize);
    EXPECT_EQ(bytes.substr(0, 12), std::string("LXQS2KEY\x01\x02\x03\x04"));
    EXPECT_EQ(bytes.substr(4172, 4), std::string("\xD4\xC3\xB2\xA1"));
    EXPECT_EQ(bytes[4231], '\x77');
    EXPECT_EQ(bytes[4232], '\x99');
    const TLUMXQs2Key back = ParseQs2Key(bytes);
    EXPECT_EQ(back.S[3][255], 0xA1B2C3D4u);
    EXPECT_EQ(back.CounterStart, 0x99);
}

TEST(Qs2KeyFile, DamagedFilesAreRefused) {
    const std::string good = ShippedKeyBytes();
    // Byte 100 lies in S, at word (100 - 80) / 4 = 5 of its first table.
    std::string flipped_word = good;
    flipped_word[100] ^= 0x10;
    std::string flipped_crc = good;
    flipped_crc[kQs2KeyFileSize - 1] ^= 0x01;
    std::string other_tag = good;
    other_tag[0] = 'X';
    const std::string cases[] = {
        "", good.substr(0, good.size() - 1), good + '\0', flipped_word, flipped_crc, other_tag,
    };
    const std::string prefix(std::string("Файл ключа .qs2 испорчен"_cp));
    for (const auto& bytes : cases)
        EXPECT_EQ(ParseError(bytes).substr(0, prefix.size()), prefix) << bytes.size();
}

TEST(Qs2KeyFile, MissingOrDamagedFileNamesTheFile) {
    const auto folder = std::filesystem::temp_directory_path() /
                        ("lumbrix_qs2key_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto missing = folder / "missing.qs2key";
    const auto damaged = folder / "damaged.qs2key";
    // The temporary stream closes at the end of this statement, so the eight bytes are on disk
    // before the load.
    std::ofstream(damaged, std::ios::binary) << "LXQS2KEY";
    for (const auto& path : {missing, damaged}) {
        try {
            LoadQs2KeyFile(path);
            ADD_FAILURE() << path;
        } catch (const ELUMXLoadError& e) {
            EXPECT_NE(std::string(e.what()).find(path.string()), std::string::npos) << e.what();
        }
    }
    std::filesystem::remove_all(folder);
}

} // namespace
