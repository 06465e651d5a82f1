/*
 * Pins down the byte layout that TmoxFiler writes, then checks that it reads its own output back
 * and refuses damaged input. Written runs a piece of writing code against a string stream and
 * hands back the raw bytes for both uses.
 */
#include "base/filer.h"

#include <functional>
#include <gtest/gtest.h>
#include <sstream>

using namespace lumbrix;

namespace {

std::string Written(const std::function<void(TmoxFiler&)>& write) {
    std::ostringstream out;
    TmoxFiler filer(out);
    write(filer);
    return out.str();
}

TEST(Filer, WritesLittleEndianLayout) {
    // The length is given where bytes may be zero, since a plain literal would end at the first of
    // them.
    EXPECT_EQ(Written([](TmoxFiler& f) { f.WriteInt(-2); }), std::string("\xFE\xFF\xFF\xFF", 4));
    EXPECT_EQ(Written([](TmoxFiler& f) { f.WriteCardinal(0xAABBCCDD); }), "\xDD\xCC\xBB\xAA");
    EXPECT_EQ(Written([](TmoxFiler& f) { f.WriteBool(true); }), "\x01");
    // A string is its length as a four-byte integer, then its bytes, with no terminator.
    EXPECT_EQ(Written([](TmoxFiler& f) { f.WriteString("ab"); }), std::string("\x02\0\0\0ab", 6));
    EXPECT_EQ(Written([](TmoxFiler& f) { f.WriteDouble(1.0); }),
              std::string("\0\0\0\0\0\0\xF0\x3F", 8));
    EXPECT_EQ(Written([](TmoxFiler& f) { f.WriteSingle(1.0f); }), std::string("\0\0\x80\x3F", 4));
}

TEST(Filer, ReadsBackWhatItWrote) {
    std::string bytes = Written([](TmoxFiler& f) {
        f.WriteBool(false);
        f.WriteByte(200);
        f.WriteInt(-123456);
        f.WriteCardinal(0xFF102030);
        f.WriteSingle(2.5f);
        f.WriteDouble(-1e300);
        f.WritePoint({1.5f, -3.0f});
        f.WriteString(std::string("\xC0\0b", 3));
    });
    // The bytes carry no type marks, so the reads must follow the order of the writes exactly.
    std::istringstream in(bytes);
    TmoxFiler f(in);
    EXPECT_FALSE(f.ReadBool());
    EXPECT_EQ(f.ReadByte(), 200);
    EXPECT_EQ(f.ReadInt(), -123456);
    EXPECT_EQ(f.ReadCardinal(), 0xFF102030u);
    EXPECT_EQ(f.ReadSingle(), 2.5f);
    EXPECT_EQ(f.ReadDouble(), -1e300);
    auto p = f.ReadPoint();
    EXPECT_EQ(p.X, 1.5f);
    EXPECT_EQ(p.Y, -3.0f);
    EXPECT_EQ(f.ReadString(), std::string("\xC0\0b", 3));
    // Everything has been read by now; one more byte is an error, not a zero.
    EXPECT_THROW(f.ReadByte(), EmoxStreamError);
}

TEST(Filer, RefusesDamagedInput) {
    const std::string cases[] = {
        std::string("\x05\0\0\0ab", 6),     // string shorter than its length
        std::string("\xFF\xFF\xFF\xFF", 4), // negative length
        std::string("\xFF\xFF\xFF\x7F", 4), // absurd length, nothing behind it
        std::string("\x01\0", 2),           // truncated integer
    };
    for (const auto& c : cases) {
        std::istringstream in(c);
        TmoxFiler f(in);
        // ReadString takes the length first, so the last case fails on the length itself and the
        // first only on the text behind it.
        EXPECT_THROW(f.ReadString(), EmoxStreamError);
    }
}

} // namespace
