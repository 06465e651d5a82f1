#include "text/lxPictures.h"

#include <gtest/gtest.h>

using namespace lumbrix;

namespace {

TEST(PictureName, ReadsSixFields) {
    struct Case {
        std::string_view name;
        bool valid;
        TlxPictureName expected;
    };
    const Case cases[] = {
        {"pic.png:1:2:3:4:128", true, {"pic.png", 1, 2, 3, 4, 128}},
        {"pic.png:0:0:0:0:255:", true, {"pic.png", 0, 0, 0, 0, 255}}, // empty last field dropped
        {"pic.png:x:-2: 7:+4:", false, {}},
        {"pic.png:x:-2: 7:+4:z", true, {"pic.png", 0, -2, 7, 4, 255}},
        {"pic.png:1:2:3:4:", false, {}},
        {"pic.png::::::", true, {"pic.png", 0, 0, 0, 0, 255}},
        {"pic.png:::::", false, {}},
        {"c:\\pics\\a.png:0:0:0:0:255", false, {}}, // a drive letter adds a field
        {"pic.png:99999999999:2.5:0x10:4 :1", true, {"pic.png", 0, 0, 0, 0, 1}},
        {"", false, {}},
    };
    for (const Case& c : cases) {
        const auto got = ParsePictureName(c.name);
        ASSERT_EQ(got.has_value(), c.valid) << c.name;
        if (!got)
            continue;
        EXPECT_EQ(got->File, c.expected.File) << c.name;
        EXPECT_EQ(got->X, c.expected.X) << c.name;
        EXPECT_EQ(got->Y, c.expected.Y) << c.name;
        EXPECT_EQ(got->Width, c.expected.Width) << c.name;
        EXPECT_EQ(got->Height, c.expected.Height) << c.name;
        EXPECT_EQ(got->Alpha, c.expected.Alpha) << c.name;
    }
}

TEST(PictureName, BuildsWhatItReads) {
    const std::string name = MakePictureName("room.png", 5, -6, 70, 80, 128);
    EXPECT_EQ(name, "room.png:5:-6:70:80:128");
    const auto back = ParsePictureName(name);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Y, -6);
    EXPECT_EQ(PictureColor(128), 0x80FFFFFFu);
    EXPECT_EQ(PictureColor(255), 0xFFFFFFFFu);
    EXPECT_EQ(PictureColor(300), 0x2CFFFFFFu); // the low byte, as the 32-bit sum wraps
}

} // namespace
