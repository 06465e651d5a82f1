/*
 * Opens zlib through a list of names and binds functions by name, then checks that a missing
 * function or library leaves the pointer null or is refused, with an error text to read.
 */
#include "engine/platform/moxSharedLibrary.h"

#include <gtest/gtest.h>

using namespace lumbrix;

namespace {

#if defined(__linux__)
TEST(SharedLibrary, OpensTheFirstNameThatLoadsAndBindsItsFunctions) {
    TmoxSharedLibrary zlib({"liblumbrix-no-such-library.so.0", "libz.so.1"});
    ASSERT_TRUE(zlib.IsOpen()) << zlib.Error();
    // Nothing checks this signature against the library: it must match zlib's own.
    unsigned long (*crc32)(unsigned long, const unsigned char*, unsigned) = nullptr;
    ASSERT_TRUE(zlib.Bind(crc32, "crc32"));
    // The well-known check value of CRC-32 for these nine digits.
    EXPECT_EQ(crc32(0, reinterpret_cast<const unsigned char*>("123456789"), 9), 0xCBF43926u);

    void (*missing)() = nullptr;
    EXPECT_FALSE(zlib.Bind(missing, "lumbrix_no_such_function"));
    EXPECT_EQ(missing, nullptr);
    EXPECT_FALSE(zlib.Error().empty());
}

TEST(SharedLibrary, ALibraryThatIsMissingSaysWhyAndBindsNothing) {
    TmoxSharedLibrary none({"liblumbrix-no-such-library.so.0"});
    EXPECT_FALSE(none.IsOpen());
    EXPECT_NE(none.Error().find("liblumbrix-no-such-library"), std::string::npos) << none.Error();
    void (*function)() = nullptr;
    EXPECT_FALSE(none.Bind(function, "crc32"));
}
#endif

} // namespace
