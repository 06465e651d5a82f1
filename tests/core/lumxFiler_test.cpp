/*
 * Checks the byte form of stored quest values by writing three to a string and reading them back
 * from it. The second test feeds in a lone tag byte instead.
 */
#include "core/lumxFiler.h"

#include <gtest/gtest.h>
#include <sstream>

using namespace lumbrix;

namespace {

TEST(QuestFiler, WritesAndReadsValuesByTag) {
    std::ostringstream out;
    TLUMXFiler writer(out);
    WriteValue(writer, TLUMXValue("x"));
    WriteValue(writer, TLUMXValue());
    WriteValue(writer, TLUMXValue(4.25));
    // Text is tag 1, a four-byte length and the bytes; a number is tag 2 and an eight-byte double,
    // so 6 + 9 + 9 = 24.
    EXPECT_EQ(out.str(), std::string("\x01\x01\0\0\0x"
                                     "\x02\0\0\0\0\0\0\0\0"
                                     "\x02\0\0\0\0\0\0\x11\x40",
                                     24));

    std::istringstream in(out.str());
    TLUMXFiler reader(in);
    TLUMXValue v;
    ReadValue(reader, v);
    EXPECT_EQ(v, TLUMXValue("x"));
    ReadValue(reader, v);
    EXPECT_EQ(v, TLUMXValue(0.0)) << "empty reads back as 0";
    ReadValue(reader, v);
    EXPECT_EQ(v, TLUMXValue(4.25));
    EXPECT_THROW(ReadValue(reader, v), EmoxStreamError);
}

TEST(QuestFiler, UnknownTagLeavesTheValue) {
    std::istringstream in(std::string("\x07", 1));
    TLUMXFiler f(in);
    TLUMXValue v(3.0);
    ReadValue(f, v);
    EXPECT_EQ(v, TLUMXValue(3.0));
}

} // namespace
