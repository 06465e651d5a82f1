/*
 * Checks how a picture's text name becomes a picture that can be drawn. The first tests need no
 * engine: they split names into fields, build a name and read it back, and turn an alpha into a
 * colour. The later ones put one small two-coloured image in a pack, ask a provider for regions of
 * it by name, and compare sizes and then the pixels of a rendered frame. Those need a graphics
 * context and give up when the start fails.
 */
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
    // The count is taken after one empty last field is dropped: six colons after the file leave
    // six fields, five leave only five, which is refused. A field that isn't wholly a number in
    // range falls back to its default, 0 or, for alpha, 255; a leading space or plus sign is
    // accepted.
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
    // Alpha fills the top byte over white: 128 is 0x80, while 300 is 0x12C and keeps 0x2C.
    EXPECT_EQ(PictureColor(128), 0x80FFFFFFu);
    EXPECT_EQ(PictureColor(255), 0xFFFFFFFFu);
    EXPECT_EQ(PictureColor(300), 0x2CFFFFFFu); // the low byte, as the 32-bit sum wraps
}

} // namespace

#include "engine/gCoreFixture.h"
#include "engine/imageBuilder.h"
#include "engine/zipBuilder.h"

namespace {

using namespace lumbrix::test;

// The provider is created with the fixture, before the pack is attached, so it must look the image
// up when a picture is asked for.
class PicturePool : public GCoreFixture {
protected:
    bool StartWithPictures() {
        if (!Start())
            return false;
        // 10 x 6: left half red, right half blue.
        const ImageBytes png = MakePng(
            10, 6, Pixels(10, 6, [](int x, int) { return x < 5 ? 0xFFFF0000u : 0xFF0000FFu; }));
        WriteFile(dir_ / "pics.pak", ZipBuilder().Add("Pics/Halves.png", png).Build());
        return gCore->AttachPack(dir_ / "pics.pak");
    }

    TempFolder dir_{"pictures"};
    std::shared_ptr<ImoxPictureProvider> pool_ = CreatePicturePool();
};

TEST_F(PicturePool, MakesPicturesFromNames) {
    if (!StartWithPictures())
        LUMBRIX_NO_GL("no OpenGL 3.3 core context here");
    struct Case {
        std::string name;
        bool made;
        float width, height;
    };
    // A zero size means the rest of the image: from 5,2 that leaves 10 - 5 = 5 by 6 - 2 = 4. An
    // offset equal to the width is still accepted and gives a picture 0 wide.
    const Case cases[] = {
        {"pics/halves.png:0:0:0:0:255", true, 10, 6},  {"PICS\\HALVES.PNG:5:2:0:0:255", true, 5, 4},
        {"pics/halves.png:1:1:3:2:128", true, 3, 2},   {"pics/halves.png:10:0:0:0:255", true, 0, 6},
        {"pics/halves.png:11:0:0:0:255", false, 0, 0}, // x past the right edge
        {"pics/halves.png:0:7:0:0:255", false, 0, 0},  {"pics/none.png:0:0:0:0:255", false, 0, 0},
        {"pics/halves.png:0:0:0:0", false, 0, 0},
    };
    for (const Case& c : cases) {
        const auto picture = pool_->GetPicture(c.name);
        ASSERT_EQ(picture != nullptr, c.made) << c.name;
        if (!picture)
            continue;
        // The name comes back exactly as asked for, with its case and backslash unchanged.
        EXPECT_EQ(picture->GetName(), c.name);
        EXPECT_FLOAT_EQ(picture->Width(), c.width) << c.name;
        EXPECT_FLOAT_EQ(picture->Height(), c.height) << c.name;
    }
    EXPECT_NE(pool_->GetPicture("pics/halves.png:0:0:0:0:255"),
              pool_->GetPicture("pics/halves.png:0:0:0:0:255"))
        << "every call makes a new picture";
}

TEST_F(PicturePool, DrawsTheRegionWithTheNamesAlpha) {
    if (!StartWithPictures())
        LUMBRIX_NO_GL("no OpenGL 3.3 core context here");
    const auto whole = pool_->GetPicture("pics/halves.png:0:0:0:0:255");
    const auto blue = pool_->GetPicture("pics/halves.png:5:0:0:0:128");
    ASSERT_TRUE(whole && blue);
    const TmoxImage frame = Frame(
        [&] {
            whole->Draw(2, 2);
            blue->Draw(20, 2);
        },
        0xFF000000);
    // The whole image covers columns 2 to 11 and the blue half 20 to 24, so 12 and 25 must still
    // show the background.
    EXPECT_EQ(frame.At(2, 2), 0xFFFF0000u);
    EXPECT_EQ(frame.At(11, 7), 0xFF0000FFu);
    EXPECT_EQ(frame.At(12, 2), 0xFF000000u);
    EXPECT_TRUE(RgbNear(frame.At(20, 2), 0, 0, 128)); // half transparent over black
    EXPECT_TRUE(RgbNear(frame.At(24, 7), 0, 0, 128));
    EXPECT_EQ(frame.At(25, 2), 0xFF000000u);
}

} // namespace
