// Decorators: their properties, depth order, per-frame update and the input
// of click areas.

#include "game/lxClickArea.h"
#include "game/lxSpriteDecorators.h"
#include "lxPlayerFixture.h"

#include <gmock/gmock.h>

using namespace lumbrix;
using namespace lumbrix::testing;
using ::testing::ElementsAre;

namespace {

class Decorators : public PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        WritePng("pic.png", 32, 16);
        WritePng("strip.png", 64, 16);
        WriteFile("anim.gif", test::MakeGif(4, 4,
                                            {test::Fill(0, 0, 4, 4, test::kRed),
                                             test::Fill(0, 0, 4, 4, test::kBlue),
                                             test::Fill(0, 0, 4, 4, test::kGreen)}));
        WriteFile("still.gif", test::MakeGif(4, 4, {test::Fill(0, 0, 4, 4, test::kRed)}));
    }
    // One decorator of every kind made so far.
    static constexpr const char* kEveryKind =
        "decoradd rect(1, 2, 3) rect 10, 20, 0xFF00FF00\n"
        "decoradd img(1, 2, 3) image \"pic.png\"\n"
        "decoradd anim(1, 2, 3) animation \"strip.png\", 0, 0, 16, 16, 4\n"
        "decoradd gif(1, 2, 3) gif \"anim.gif\"\n"
        "decoradd still(1, 2, 3) gif \"still.gif\"\n"
        "decoradd area(1, 2, 3) clickarea 30, 40, \"start\"\n";

    TlxBaseDecorator& D(const char* name) { return *context_->FindDecorator(name); }
};

TEST_F(Decorators, PropertiesOfEveryKind) {
    // A null `read` means the kind lacks the property: the variable is then
    // an ordinary one (0 unless written).
    const struct {
        const char* name;
        const char* property;
        const char* read;
        const char* write; // a value to write, or null
        const char* after; // what the property reads after the write
    } cases[] = {
        {"rect", "X", "1", "7.5", "7.5"},
        {"area", "y", "2", "9", "9"},
        {"img", "Z", "3", "-2", "-2"},
        {"rect", "COLOR", "4278255360", "0xFF0000", "16711680"},
        {"area", "COLOR", nullptr, "5", "5"},
        {"gif", "HIDE", "0", "1", "1"},
        {"rect", "WIDTH", "10", "50", "10"},
        {"area", "WIDTH", "30", "50", "30"},
        {"img", "HEIGHT", "16", nullptr, nullptr},
        {"anim", "SCRIPT", "", "\"mov 1, 2\"", ""},
        {"rect", "HOTX", "0", "4.6", "5"},
        {"img", "HOTY", "0", "-3", "-3"},
        {"area", "HOTX", nullptr, nullptr, nullptr},
        {"img", "ANGLE", "0", "370", "10"},
        {"img", "angle", "0", "-30", "330"},
        {"anim", "ROTSPEED", "0", "45", "45"},
        {"gif", "SCALE", "1", "2.5", "2.5"},
        {"rect", "FLIPX", "0", "2", "1"},
        {"img", "FLIPY", "0", "1", "1"},
        {"anim", "FRAME", "0", "6", "2"},
        {"gif", "FRAME", "0", "-4", "1"},
        {"still", "FRAME", "0", "3", "0"},
        {"img", "FRAME", nullptr, nullptr, nullptr},
        {"anim", "ANISPEED", "250", "-100", "-100"},
        {"gif", "ANISPEED", "100", "2000", "1000"},
        {"still", "ANISPEED", "0", "50", "0"},
        {"anim", "ANITYPE", "1", "7", "2"},
        {"gif", "ANITYPE", nullptr, nullptr, nullptr},
        {"area", "TARGET", "start", "\"other(1)\"", "other(1)"},
        {"rect", "TARGET", nullptr, nullptr, nullptr},
        {"area", "ENABLED", "1", "0", "0"},
        {"area", "MENUALIGN", "TL", "\"rc\"", "RC"},
        {"img", "ENABLED", nullptr, nullptr, nullptr},
        {"rect", "TEXT", nullptr, nullptr, nullptr},
        {"rect", "NOSUCH", nullptr, "4", "4"},
    };
    for (const auto& c : cases) {
        Run(kEveryKind);
        ASSERT_THAT(errors_, ElementsAre());
        const std::string variable = std::string("decor_") + c.name + "_" + c.property;
        SCOPED_TRACE(variable);
        EXPECT_EQ(Var(variable), c.read ? c.read : "0");
        if (!c.write)
            continue;
        Run(std::string(kEveryKind) + variable + " = " + c.write);
        EXPECT_THAT(errors_, ElementsAre());
        EXPECT_EQ(Var(variable), c.after);
        // Handled writes are not stored as variables.
        EXPECT_EQ(context_->Variables().Contains(cp1251::FromUtf8(variable)),
                  !c.read || std::string_view(c.property) == "WIDTH")
            << "stored";
    }
}

TEST_F(Decorators, PropertyWritesTheirEffects) {
    Run(std::string(kEveryKind) +
        "decormov img 100, 100, 1000\ndecor_img_x = 5\n"
        "decorcol rect 0xFF, 1000\ndecor_rect_color = 0xFF0000\n"
        "decorrot img 90, 1000\ndecor_anim_rotspeed = 10\ndecor_anim_angle = 0\n"
        "decorscl gif 3, 1000\ndecor_gif_scale = 1\n"
        "decor_anim_anispeed = 0\n"
        "decor_gif_frame = 2\n");
    EXPECT_FALSE(D("img").Moving());
    EXPECT_EQ(D("img").Y(), 2);
    auto& rect = dynamic_cast<TlxRectangleDecorator&>(D("rect"));
    EXPECT_FALSE(rect.Blending());
    // Without normalisation: a colour with no alpha is invisible.
    EXPECT_EQ(rect.Color(), 0x00FF0000u);
    EXPECT_EQ(rect.Sprite().Color(), 0x00FF0000u);
    EXPECT_TRUE(dynamic_cast<TlxGraphicDecorator&>(D("img")).Turning());
    auto& anim = dynamic_cast<TlxAnimationDecorator&>(D("anim"));
    EXPECT_EQ(anim.RotSpeed(), 0);
    EXPECT_EQ(anim.GetAniSpeed(), 0);
    EXPECT_FALSE(dynamic_cast<TlxGraphicDecorator&>(D("gif")).Scaling());
    auto& gif = dynamic_cast<TlxGIFDecorator&>(D("gif"));
    EXPECT_EQ(gif.GIFFrame(), 2);
    EXPECT_EQ(gif.GIFSpeed(), 0);
}

TEST_F(Decorators, DepthOrder) {
    Run("decoradd front(0, 0, -1) rect 1, 1\ndecoradd back(0, 0, 5) rect 1, 1\n"
        "decoradd zero(0, 0) rect 1, 1\ndecoradd zero2(0, 0, 0) rect 1, 1\n");
    const auto names = [this] {
        std::vector<std::string> out;
        for (int i = 0; i < context_->Decorators().Count(); ++i)
            out.push_back(context_->Decorators().Name(i));
        return out;
    };
    EXPECT_THAT(names(), ElementsAre("back", "zero", "zero2", "front"));
    Set("decor_front_z", TLUMXValue(10));
    EXPECT_THAT(names(), ElementsAre("front", "back", "zero", "zero2"));
    // A decorator put in place of another is sorted in by its own depth.
    context_->AddRectDecorator("ZERO", 0, 0, -3, 1, 1, 0xFFFFFFFF);
    EXPECT_THAT(names(), ElementsAre("front", "back", "zero2", "zero"));
}

TEST_F(Decorators, UpdateMovesBlendsTurnsAndScales) {
    Run(std::string(kEveryKind) + "decormov img 11, 2, 1000\n"
                                  "decorcol rect 0xFF0000FF, 1000\n"
                                  "decor_img_angle = 300\ndecorrot img 90, 1000\n"
                                  "decor_anim_rotspeed = 100\n"
                                  "decorscl gif 3, 1000\n");
    TlxDecoratorList& list = context_->Decorators();
    list.UpdateAll(0.25f);
    // Whole pixels during a glide.
    EXPECT_EQ(D("img").X(), 3);
    list.UpdateAll(0.5f);
    EXPECT_EQ(D("img").X(), 8);
    EXPECT_EQ(dynamic_cast<TlxColoredDecorator&>(D("rect")).Color() & 0xFF, 0xBFu);
    list.UpdateAll(0.5f);
    EXPECT_EQ(D("img").X(), 11);
    EXPECT_FALSE(D("img").Moving());
    EXPECT_EQ(dynamic_cast<TlxColoredDecorator&>(D("rect")).Color(), 0xFF0000FFu);
    EXPECT_FALSE(dynamic_cast<TlxColoredDecorator&>(D("rect")).Blending());
    auto& img = dynamic_cast<TlxGraphicDecorator&>(D("img"));
    EXPECT_EQ(img.Angle(), 30);
    EXPECT_FALSE(img.Turning());
    EXPECT_FLOAT_EQ(dynamic_cast<TlxGraphicDecorator&>(D("anim")).Angle(), 125);
    EXPECT_EQ(dynamic_cast<TlxGraphicDecorator&>(D("gif")).Scale(), 3);

    // A decorator that died goes in the same pass.
    D("rect").Kill();
    list.UpdateAll(0);
    EXPECT_EQ(context_->FindDecorator("rect"), nullptr);
}

TEST_F(Decorators, AnglesStayBetween0And360) {
    TlxRectangleDecorator rect(1, 1, 0xFFFFFFFF, 0, 0, 0);
    const struct {
        float set;
        float angle;
    } cases[] = {{370, 10}, {-30, 330}, {-720, 0}, {360, 0}, {0, 0}, {719.5f, 359.5f}};
    for (const auto& c : cases) {
        rect.SetAngle(c.set);
        EXPECT_FLOAT_EQ(rect.Angle(), c.angle) << c.set;
        EXPECT_GE(rect.Angle(), 0);
        EXPECT_LT(rect.Angle(), 360);
    }
}

TEST_F(Decorators, AnimationsPlayLoopedAtTheirSpeed) {
    Run(kEveryKind);
    auto& anim = dynamic_cast<TlxAnimationDecorator&>(D("anim"));
    EXPECT_EQ(anim.GetAniSpeed(), 250);
    EXPECT_EQ(anim.AniType(), 1);
    // The first update after the start does not advance.
    anim.Update(0.1f);
    anim.Update(0.25f);
    EXPECT_EQ(anim.CurrentFrame(), 1);
    anim.SetAniSpeed(-100);
    EXPECT_EQ(anim.GetAniSpeed(), -100);
    anim.Update(0.1f);
    EXPECT_EQ(anim.CurrentFrame(), 0);
    anim.SetAniSpeed(0);
    anim.Update(1);
    EXPECT_EQ(anim.GetAniSpeed(), 0);
    EXPECT_EQ(anim.CurrentFrame(), 0);
    anim.SetAniType(0);
    anim.ShowFrame(2);
    anim.SetAniSpeed(100);
    anim.Update(1);
    EXPECT_EQ(anim.CurrentFrame(), 3);
    EXPECT_EQ(anim.GetAniSpeed(), 0);
}

TEST_F(Decorators, ClickAreasSendTheirActionOnALeftClick) {
    Load(":start\ndecoradd area(10, 10, -1) clickarea 20, 20, \"next(1)\"\n"
         "decoradd dead(10, 10, -2) clickarea 5, 5, \"nowhere\"\nend\n:next\nend\n");
    interpreter_.Execute(*context_);
    std::vector<std::string> fired;
    context_->OnAction = [&fired](const std::string& key, const TmoxRect& rect,
                                  std::uint8_t align) {
        fired.push_back(key + " " + std::to_string(static_cast<int>(rect.X2)) + " " +
                        std::to_string(align));
    };
    TlxDecoratorList& list = context_->Decorators();
    auto& area = dynamic_cast<TlxClickAreaDecorator&>(D("area"));
    const std::string key = area.GetTargetProcessor().ActionKey();
    ASSERT_FALSE(key.empty());
    EXPECT_EQ(context_->FindAction(key), area.FindAction(key));

    const auto click = [&](float x, float y, int button) {
        window_.mouse_x = x;
        window_.mouse_y = y;
        TmoxInputEvent event;
        event.Type = etButtonDown;
        event.Key = button;
        list.OfferEventOverGUI(event, context_->CursorDecorator());
        return event.IsEmpty();
    };
    // The edges belong to the area; the nearer area covers its corner but
    // leads nowhere, so a click there is taken and does nothing.
    EXPECT_TRUE(click(30, 30, 1));
    EXPECT_TRUE(click(12, 12, 1));
    EXPECT_FALSE(click(31, 30, 1));
    EXPECT_FALSE(click(20, 20, 2));
    ASSERT_THAT(fired, ElementsAre(key + " 30 6"));

    // Inactive or disabled areas let everything through.
    context_->SetActionSourcesActive(false);
    EXPECT_FALSE(click(20, 20, 1));
    context_->SetActionSourcesActive(true);
    Set("decor_area_enabled", TLUMXValue(0));
    EXPECT_FALSE(click(20, 20, 1));
    Set("decor_area_enabled", TLUMXValue(1));
    Set("decor_area_hide", TLUMXValue(1));
    EXPECT_FALSE(click(20, 20, 1));
    Set("decor_area_hide", TLUMXValue(0));

    // A move over the area is marked handled; the cursor decorator gets
    // nothing; areas under the GUI wait for their own pass.
    TmoxInputEvent move;
    move.Type = etMouseMove;
    list.OfferEventOverGUI(move, nullptr);
    EXPECT_TRUE(move.IsHandledMove());
    Set("mousecursor", TLUMXValue("area"));
    EXPECT_EQ(context_->CursorDecorator(), &area);
    EXPECT_FALSE(click(20, 20, 1));
    Set("mousecursor", TLUMXValue(""));
    Set("decor_area_z", TLUMXValue(1));
    TmoxInputEvent down;
    down.Type = etButtonDown;
    down.Key = 1;
    list.OfferEventOverGUI(down, nullptr);
    EXPECT_FALSE(down.IsEmpty());
    list.OfferEventUnderGUI(down, nullptr);
    EXPECT_TRUE(down.IsEmpty());
}

TEST_F(Decorators, AClickThatDeletesItsAreaIsSafe) {
    Load(":start\ndecoradd area(0, 0, -1) clickarea 20, 20, \"next\"\nend\n:next\ndecordel\nend\n");
    interpreter_.Execute(*context_);
    context_->OnAction = [this](const std::string& key, const TmoxRect&, std::uint8_t) {
        context_->SetAnswer("b:" + key);
        interpreter_.Execute(*context_);
    };
    window_.mouse_x = window_.mouse_y = 5;
    TmoxInputEvent event;
    event.Type = etButtonDown;
    event.Key = 1;
    context_->Decorators().OfferEventOverGUI(event, nullptr);
    EXPECT_TRUE(event.IsEmpty());
    EXPECT_EQ(context_->Decorators().Count(), 0);
}

} // namespace
