/*
 * Checks shared ownership of engine objects and the texture wrapper built on it. An object lives
 * as long as some shared pointer holds it, including one obtained for another of its interfaces.
 * The wrapper reports the picture size separately from the device texture size, and tells whether
 * anyone else still holds the device texture.
 */
#include "engine/moxFakePlatform.h"
#include "engine/moxProtoObject.h"
#include "engine/render/moxTexture.h"

#include <gtest/gtest.h>

using namespace lumbrix;

namespace {

// Unrelated to TmoxProtoObject, so a query for it has to cross from one base of the object to
// another.
class IGreeter {
public:
    virtual ~IGreeter() = default;
    virtual int Greet() const = 0;
};

class TCounted : public TmoxProtoObject, public IGreeter {
public:
    explicit TCounted(int& released) : released_(released) {}
    // Counts into the test's variable, which must outlive the object.
    ~TCounted() override { ++released_; }
    int Greet() const override { return 42; }

private:
    int& released_;
};

TEST(ProtoObject, ReleasedOnceWhenTheLastOwnerLetsGo) {
    int released = 0;
    auto first = std::make_shared<TCounted>(released);
    std::shared_ptr<TmoxProtoObject> second = first;
    EXPECT_EQ(first->RefCount(), 2);
    first.reset();
    EXPECT_EQ(released, 0);
    std::shared_ptr<IGreeter> greeter = second->QueryInterface<IGreeter>();
    ASSERT_NE(greeter, nullptr);
    EXPECT_EQ(greeter->Greet(), 42);
    // An interface the object does not implement gives null.
    EXPECT_EQ(second->QueryInterface<ImoxTexture>(), nullptr);
    second.reset();
    EXPECT_EQ(released, 0) << "the interface still holds it";
    greeter.reset();
    EXPECT_EQ(released, 1);
}

TEST(Texture, ImageSizeOverTheDeviceSize) {
    TmoxTexture texture(std::make_shared<fake::TTexture>(128, 64));
    EXPECT_EQ(texture.GetWidth(), 128);
    EXPECT_EQ(texture.GetHeight(), 64);
    // Only the reported picture size changes; TextureWidth still gives the device's 128.
    texture.SetWidth(100);
    texture.SetHeight(60);
    EXPECT_EQ(texture.GetWidth(), 100);
    EXPECT_EQ(texture.GetHeight(), 60);
    EXPECT_EQ(TextureWidth(&texture), 128);
    EXPECT_EQ(TextureHeight(&texture), 64);
    EXPECT_EQ(TextureWidth(nullptr), 0);
}

TEST(Texture, UnusedWhileNothingButTheWrapperHoldsTheDeviceTexture) {
    TmoxTexture texture(std::make_shared<fake::TTexture>(8, 8));
    EXPECT_TRUE(texture.IsUnused());
    {
        TmoxQuad quad;
        quad.Tex = texture.GetTexture();
        EXPECT_FALSE(texture.IsUnused()) << "a quad still draws it";
    }
    EXPECT_TRUE(texture.IsUnused());
    // A wrapper around no device texture counts as unused too.
    EXPECT_TRUE(TmoxTexture(nullptr).IsUnused());
}

} // namespace
