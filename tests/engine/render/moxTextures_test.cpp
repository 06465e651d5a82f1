/*
 * Checks loading textures by name from packs: the cache, its clean-up, the messages on failure and
 * the end of cached textures at engine shutdown. A name is looked up in the cache first; on a miss
 * the bytes come from the resources, are decoded and go to a factory that makes the texture.
 * Adding a texture to the cache may sweep out those nobody draws with. The first tests use a fake
 * device and clock, the last ones the engine core.
 */
#include "engine/gCoreFixture.h"
#include "engine/imageBuilder.h"
#include "engine/render/moxImage.h"
#include "engine/render/moxTextures.h"
#include "engine/textureFakes.h"
#include "engine/zipBuilder.h"

#include <gtest/gtest.h>

using namespace lumbrix;
using namespace lumbrix::test;

namespace {

// The texture services over a pack, a device that rounds sizes up to powers
// of two and a clock the test moves.
class Textures : public ::testing::Test {
protected:
    Textures() {
        // The messages of the texture services arrive through this sink as well.
        resources_.SetLogSink([this](const std::string& line) { log_.push_back(line); });
        resources_.SetDiskFolder(dir_.Path());
        const ImageBytes png =
            MakePng(100, 60, Pixels(100, 60, [](int, int) { return 0xFF00FF00u; }));
        WriteFile(dir_ / "a.pak", ZipBuilder()
                                      .Add("Pics/Room.PNG", png)
                                      .Add("pics/a.png", png)
                                      .Add("pics/b.png", png)
                                      .Add("pics/c.png", png)
                                      .Add("readme.txt", ToBytes("not an image"))
                                      .Add(ZipEntry("bad.png", png).Crc(1))
                                      .Build());
        EXPECT_TRUE(resources_.AttachPack(dir_ / "a.pak"));
    }

    TempFolder dir_{"tex"};
    TmoxResources resources_;
    std::vector<std::string> log_;
    // Rises when a picture is turned into a texture, so an unchanged count proves a cache hit.
    int decoded_ = 0;
    std::uint32_t now_ = 5000;
    // Must stay the last member: it is built from resources_, and its callbacks use decoded_ and
    // now_. The factory turns a 100 x 60 picture into a 128 x 64 device texture.
    TmoxTextures textures_{resources_,
                           [this](const TmoxImage& image, bool) {
                               ++decoded_;
                               return std::make_shared<TmoxTexture>(
                                   std::make_shared<FakeDeviceTexture>(
                                       NextPowerOfTwo(image.Width), NextPowerOfTwo(image.Height)));
                           },
                           [this] { return now_; }};
};

TEST_F(Textures, SharesOneTexturePerNameWhateverItsSpelling) {
    TmoxImageSize size;
    const auto first = textures_.LoadTexture("pics\\room.png", false, true, false, &size);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(size.Width, 100);
    EXPECT_EQ(size.Height, 60);
    EXPECT_EQ(first->GetWidth(), 100);
    EXPECT_EQ(first->GetHeight(), 60);
    EXPECT_EQ(TextureWidth(first.get()), 128);
    EXPECT_EQ(TextureHeight(first.get()), 64);

    TmoxImageSize again;
    // A hit also fills in the picture size, without decoding again.
    EXPECT_EQ(textures_.LoadTexture("PICS/Room.png", false, true, false, &again), first);
    EXPECT_EQ(again.Width, 100);
    EXPECT_EQ(decoded_, 1);

    // False as the third argument bypasses the cache both ways: the cached texture is not returned
    // and the new one is not stored.
    const auto uncached = textures_.LoadTexture("pics/room.png", false, false);
    ASSERT_NE(uncached, nullptr);
    EXPECT_NE(uncached, first);
    EXPECT_NE(textures_.LoadTexture("pics/room.png", false, false), uncached);
    EXPECT_EQ(decoded_, 3);
    EXPECT_EQ(textures_.CacheSize(), 1u);

    textures_.ClearTextureCache();
    // The test still holds first, so a new texture cannot happen to get the same address.
    EXPECT_NE(textures_.LoadTexture("pics/room.png"), first);
    EXPECT_EQ(decoded_, 4);
}

TEST_F(Textures, UnusedTexturesLeaveAtASweepTenSecondsAfterTheLast) {
    auto room = textures_.LoadTexture("pics/room.png");
    // Something draws with it: a quad holds its device texture.
    TmoxQuad quad;
    quad.Tex = room->GetTexture();
    // The cache keeps its wrapper; what marks the texture as in use is the quad's hold on the
    // device texture.
    room.reset();

    now_ += 10001; // the next addition sweeps, but the room is still drawn
    // The clock reads 15001 and the sweep runs. The room is spared because of the quad, the new
    // texture because it was just added.
    textures_.LoadTexture("pics/a.png");
    EXPECT_EQ(textures_.CacheSize(), 2u);

    quad.Tex.reset();
    now_ += 9000; // too soon after that sweep
    // At 24001 only 9000 ms have passed since the sweep, so the room stays although nothing draws
    // it now.
    textures_.LoadTexture("pics/b.png");
    EXPECT_EQ(textures_.CacheSize(), 3u);

    now_ += 2000;
    textures_.LoadTexture("pics/a.png"); // a hit does not sweep
    EXPECT_EQ(textures_.CacheSize(), 3u);
    // At 26001 the last sweep is 11000 ms old, so this addition removes the room, a and b.
    const auto c = textures_.LoadTexture("pics/c.png"); // nothing draws with the others
    EXPECT_EQ(textures_.CacheSize(), 1u);
    EXPECT_EQ(textures_.LoadTexture("pics/c.png"), c) << "the texture just added stays";
    // One decoding each for room, a, b and c; the repeated loads of a and c were hits.
    EXPECT_EQ(decoded_, 4);
}

TEST_F(Textures, FailuresAreLoggedAndGiveNoTexture) {
    struct Case {
        const char* name;
        std::vector<std::string> log;
    };
    // A missing file is reported twice, by the resources and by the texture services. A file that
    // is found but is no picture gives one message.
    const Case cases[] = {
        {"missing.png", {"Can't find resource: missing.png", "Can't load texture (missing.png)"}},
        {"readme.txt", {"Can't create texture (readme.txt)"}},
    };
    for (const Case& c : cases) {
        log_.clear();
        EXPECT_EQ(textures_.LoadTexture(c.name), nullptr) << c.name;
        EXPECT_EQ(log_, c.log) << c.name;
    }
    // A failure is not remembered, so a later call tries again.
    EXPECT_EQ(textures_.CacheSize(), 0u);

    log_.clear();
    const std::string text = "no image";
    const std::vector<std::uint8_t> bytes(text.begin(), text.end());
    // The plain variant fails silently; only the Logged one writes a message.
    EXPECT_EQ(textures_.CreateTextureFromMemory(bytes, false), nullptr);
    EXPECT_TRUE(log_.empty());
    EXPECT_EQ(textures_.CreateTextureFromMemoryLogged(bytes, false), nullptr);
    EXPECT_EQ(log_, std::vector<std::string>{"Can't create texture from memory"});

    // A pack entry with a wrong checksum throws instead of returning null, so callers cannot treat
    // it like a missing file.
    EXPECT_THROW(textures_.LoadTexture("bad.png"), EZipFileCRCError);
}

// The same through the engine core on a real device.
using CoreTextures = GCoreFixture;

TEST_F(CoreTextures, LoadsFromPacksIntoDeviceTextures) {
    LUMBRIX_START_GCORE();
    TempFolder dir("coretex");
    const ImageBytes png =
        MakePng(5, 3, Pixels(5, 3, [](int x, int y) { return MakeARGB(255, x * 50, y * 100, 9); }));
    WriteFile(dir / "p.pak", ZipBuilder().Add("img/p.png", png).Build());
    ASSERT_TRUE(gCore->AttachPack(dir / "p.pak"));
    // Names from the pack come back with backslashes, even though the entry was added with a
    // slash.
    EXPECT_EQ(gCore->FindPackedFile("*.png"), "img\\p.png");

    const auto texture = gCore->LoadTexture("IMG/P.PNG");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetWidth(), 5);
    EXPECT_EQ(gCore->LoadTexture("img\\p.png"), texture);
    // A real device may round the size up, so only the lower bound is fixed.
    EXPECT_GE(TextureWidth(texture.get()), 5);
    EXPECT_EQ(gCore->LoadTexture("nothing.png"), nullptr);
    gCore->ClearTextureCache();
    EXPECT_NE(gCore->LoadTexture("img/p.png"), texture);
}

TEST_F(CoreTextures, CachedTexturesEndWithTheirDevice) {
    LUMBRIX_START_GCORE();
    TempFolder dir("coretex");
    WriteFile(dir / "p.pak",
              ZipBuilder()
                  .Add("red.png", MakePng(4, 4, Pixels(4, 4, [](int, int) { return 0xFFFF0000u; })))
                  .Build());
    ASSERT_TRUE(gCore->AttachPack(dir / "p.pak"));
    // The returned shared pointer is gone after this statement, so the cache alone keeps the
    // texture alive until Shutdown.
    const std::weak_ptr<ImoxTexture> first = gCore->LoadTexture("red.png");
    ASSERT_FALSE(first.expired());
    gCore->Shutdown();
    EXPECT_TRUE(first.expired());

    // A second engine in the same process draws the picture, not a blank.
    ASSERT_TRUE(gCore->InitEngine());
    // The pack is not attached again; the attachment is expected to survive Shutdown.
    const auto again = gCore->LoadTexture("red.png");
    ASSERT_NE(again, nullptr);
    TmoxQuad quad;
    quad.V[0] = {0, 0, 0.5f, 0xFFFFFFFF, 0, 0};
    quad.V[1] = {16, 0, 0.5f, 0xFFFFFFFF, 1, 0};
    quad.V[2] = {16, 16, 0.5f, 0xFFFFFFFF, 1, 1};
    quad.V[3] = {0, 16, 0.5f, 0xFFFFFFFF, 0, 1};
    quad.Tex = again->GetTexture();
    const TmoxImage frame = Frame([&] { gCore->RenderQuad(quad); });
    // The quad stretches the texture over 16 x 16 pixels, and its middle is checked, away from the
    // edges.
    EXPECT_TRUE(RgbNear(frame.At(8, 8), 255, 0, 0));
}

} // namespace
