// Decorators: their properties, depth order, per-frame update, the input
// of click areas and of the links of texts, and the looks of buttons.

#include "game/lxButtonDecorators.h"
#include "game/lxClickArea.h"
#include "game/lxSpriteDecorators.h"
#include "game/lxTextDecorator.h"
#include "lxPlayerFixture.h"

#include <gmock/gmock.h>

using namespace lumbrix;
using namespace lumbrix::testing;
using ::testing::ElementsAre;

namespace {

// Each test builds its scene by running quest script through the fixture, so the picture files
// have to exist before a test body starts; SetUp writes them after the base SetUp has run.
class Decorators : public PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        // The pixel numbers in the tests rest on this font, where a character is 6 pixels wide:
        // "Go there!" has nine characters, which gives the width of 54 expected for txt.
        UseFixedFont();
        // 32 pixels wide, so that a picture button using a quarter per look comes out 8 wide and
        // 16 high. The strip on the next line holds four frames of 16 by 16.
        WritePng("pic.png", 32, 16);
        WritePng("strip.png", 64, 16);
        // Three frames are needed to tell apart the ways a frame number can be brought into range:
        // -4 is expected to read 1, which is 4 modulo 3 with the sign dropped, while wrapping
        // backwards would give 2.
        WriteFile("anim.gif", test::MakeGif(4, 4,
                                            {test::Fill(0, 0, 4, 4, test::kRed),
                                             test::Fill(0, 0, 4, 4, test::kBlue),
                                             test::Fill(0, 0, 4, 4, test::kGreen)}));
        // With a single frame there is nothing to play: any frame written reads back as 0, and so
        // does a written speed.
        WriteFile("still.gif", test::MakeGif(4, 4, {test::Fill(0, 0, 4, 4, test::kRed)}));
    }
    // One decorator of every kind made so far.
    static constexpr const char* kEveryKind =
        "decoradd rect(1, 2, 3) rect 10, 20, 0xFF00FF00\n"
        "decoradd img(1, 2, 3) image \"pic.png\"\n"
        "decoradd anim(1, 2, 3) animation \"strip.png\", 0, 0, 16, 16, 4\n"
        "decoradd gif(1, 2, 3) gif \"anim.gif\"\n"
        "decoradd still(1, 2, 3) gif \"still.gif\"\n"
        "decoradd area(1, 2, 3) clickarea 30, 40, \"start\"\n"
        "decoradd txt(1, 2, 3) text \"Go [[there|start]]!\"\n"
        "decoradd ib(1, 2, 3) imgbutton \"pic.png\", \"start\"\n"
        "decoradd tb(1, 2, 3) textbutton \"Ok\", \"start\"\n";

    // Dereferences the lookup without a check, so the decorator must exist. The reference dies
    // with the decorator: fetch it again after a Run or after a replacement under the same name.
    TlxBaseDecorator& D(const char* name) { return *context_->FindDecorator(name); }
};

// Reads each property from freshly made decorators, then writes it in a second script and reads it
// again. The expected values carry the conversions: 0x80112233 written to LINKCOLOR or LINKHCOLOR
// reads 4279312947, which is 0xFF112233, because a link takes its alpha from the text; 370 written
// to ANGLE reads 10, and HOTX 4.6 reads 5.
TEST_F(Decorators, PropertiesOfEveryKind) {
    // A null `read` means the kind lacks the property: the variable is then
    // an ordinary one (0 unless written).
    const struct {
        const char* name;
        const char* property;
        const char* read;
        const char* write; // a value to write, or null
        // Null together with a null `write`, since the loop moves on to the next case before
        // reading it.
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
        // Texts: the source as set, links included; the width follows the
        // text until one is written.
        {"txt", "TEXT", "Go [[there|start]]!", "\"new [[link|start]]\"", "new [[link|start]]"},
        {"txt", "TEXT", "Go [[there|start]]!", "5", ""},
        {"txt", "COLOR", "4290822336", "0x80FFFFFF", "2164260863"},
        {"txt", "WIDTH", "54", "100", "100"},
        {"txt", "HEIGHT", "10", nullptr, nullptr},
        {"txt", "ALIGN", "1", "3", "3"},
        {"txt", "align", "1", "5", "1"},
        {"txt", "LINESPACING", "0", "2.5", "2.5"},
        {"txt", "PARASPACING", "0", "4", "4"},
        {"txt", "LINKCOLOR", "4282209984", "0x112233", "4279312947"},
        {"txt", "LINKHCOLOR", "4285499900", "0x80112233", "4279312947"},
        {"txt", "ENABLED", "1", "0", "0"},
        {"txt", "MENUALIGN", "BL", "\"tr\"", "TR"},
        {"txt", "HOTX", nullptr, nullptr, nullptr},
        {"txt", "TARGET", nullptr, nullptr, nullptr},
        {"txt", "FLIPX", nullptr, nullptr, nullptr},
        // Picture buttons: a quarter of the picture per look.
        {"ib", "WIDTH", "8", "50", "8"},
        {"ib", "HEIGHT", "16", nullptr, nullptr},
        {"ib", "TARGET", "start", "\"other(1)\"", "other(1)"},
        {"ib", "ENABLED", "1", "0", "0"},
        {"ib", "MENUALIGN", "TL", "\"bc\"", "BC"},
        {"ib", "TEXT", nullptr, nullptr, nullptr},
        {"ib", "COLOR", nullptr, nullptr, nullptr},
        {"ib", "ANGLE", nullptr, nullptr, nullptr},
        // Text buttons: the caption, a number written as its text.
        {"tb", "TEXT", "Ok", "12", "12"},
        {"tb", "TARGET", "start", "\"x\"", "x"},
        {"tb", "ENABLED", "1", "0", "0"},
        {"tb", "MENUALIGN", "TL", "\"lc\"", "LC"},
        {"tb", "HEIGHT", "43", nullptr, nullptr},
        {"tb", "ALIGN", nullptr, nullptr, nullptr},
        {"tb", "X", "1", "20", "20"},
    };
    // Run starts without the decorators of the run before, so a value written by one case can't
    // reach the next. Both ANGLE cases of img rely on this: the second expects 0 again after the
    // first left 10.
    for (const auto& c : cases) {
        Run(kEveryKind);
        // Stops the test here, because after a failed decoradd the lookups below would tell
        // nothing about the property.
        ASSERT_THAT(errors_, ElementsAre());
        const std::string variable = std::string("decor_") + c.name + "_" + c.property;
        SCOPED_TRACE(variable);
        EXPECT_EQ(Var(variable), c.read ? c.read : "0");
        if (!c.write)
            continue;
        // The write follows in the same script as the decoradd lines. This works because
        // kEveryKind ends in a line break, which puts the assignment on a line of its own.
        Run(std::string(kEveryKind) + variable + " = " + c.write);
        EXPECT_THAT(errors_, ElementsAre());
        EXPECT_EQ(Var(variable), c.after);
        // Handled writes are not stored as variables.
        const bool fixed_width =
            std::string_view(c.property) == "WIDTH" && std::string_view(c.name) != "txt";
        // A write is expected among the ordinary variables in two cases: the kind lacks the
        // property, or the property is a width that can't be set. So decor_rect_width = 50 is
        // stored although reading it still gives 10, while txt takes a written width and stores
        // nothing. The key is converted because variables are kept under cp1251 names.
        EXPECT_EQ(context_->Variables().Contains(cp1251::FromUtf8(variable)),
                  !c.read || fixed_width)
            << "stored";
    }
}

// A property written while a timed change of the same property runs has to end that change. The
// script starts a glide, a blend, a turn and a scaling, then overwrites some of them before any
// update has passed.
TEST_F(Decorators, PropertyWritesTheirEffects) {
    Run(std::string(kEveryKind) +
        "decormov img 100, 100, 1000\ndecor_img_x = 5\n"
        "decorcol rect 0xFF, 1000\ndecor_rect_color = 0xFF0000\n"
        "decorrot img 90, 1000\ndecor_anim_rotspeed = 10\ndecor_anim_angle = 0\n"
        "decorscl gif 3, 1000\ndecor_gif_scale = 1\n"
        "decor_anim_anispeed = 0\n"
        "decor_gif_frame = 2\n");
    EXPECT_FALSE(D("img").Moving());
    // The glide was heading for 100, 100, but no time has passed, so stopping it leaves Y where
    // decoradd put it.
    EXPECT_EQ(D("img").Y(), 2);
    auto& rect = dynamic_cast<TlxRectangleDecorator&>(D("rect"));
    EXPECT_FALSE(rect.Blending());
    // Without normalisation: a colour with no alpha is invisible.
    EXPECT_EQ(rect.Color(), 0x00FF0000u);
    // The sprite holds the colour that gets drawn, so it has to follow the decorator's own value.
    EXPECT_EQ(rect.Sprite().Color(), 0x00FF0000u);
    // The turn of img goes on because the angle was written to anim. This shows that a write stays
    // with the decorator it names.
    EXPECT_TRUE(dynamic_cast<TlxGraphicDecorator&>(D("img")).Turning());
    auto& anim = dynamic_cast<TlxAnimationDecorator&>(D("anim"));
    // The script set a speed of 10 first and the angle after it, so the 0 here comes from the
    // angle write, which ends a steady rotation too.
    EXPECT_EQ(anim.RotSpeed(), 0);
    EXPECT_EQ(anim.GetAniSpeed(), 0);
    EXPECT_FALSE(dynamic_cast<TlxGraphicDecorator&>(D("gif")).Scaling());
    auto& gif = dynamic_cast<TlxGIFDecorator&>(D("gif"));
    EXPECT_EQ(gif.GIFFrame(), 2);
    // Choosing a frame by hand also halts the playback, which otherwise starts at 100; without
    // that the chosen frame would soon be replaced.
    EXPECT_EQ(gif.GIFSpeed(), 0);
}

// The list runs from the largest z to the smallest, and equal depths keep the order in which they
// were added. A missing z counts as 0, hence zero before zero2.
TEST_F(Decorators, DepthOrder) {
    Run("decoradd front(0, 0, -1) rect 1, 1\ndecoradd back(0, 0, 5) rect 1, 1\n"
        "decoradd zero(0, 0) rect 1, 1\ndecoradd zero2(0, 0, 0) rect 1, 1\n");
    // Reads the list anew at each call, so the same lambda shows the order before and after a
    // change.
    const auto names = [this] {
        std::vector<std::string> out;
        for (int i = 0; i < context_->Decorators().Count(); ++i)
            out.push_back(context_->Decorators().Name(i));
        return out;
    };
    EXPECT_THAT(names(), ElementsAre("back", "zero", "zero2", "front"));
    // Writing z re-sorts the list at once: 10 is larger than the 5 of back, so front moves from
    // the end to the head.
    Set("decor_front_z", TLUMXValue(10));
    EXPECT_THAT(names(), ElementsAre("front", "back", "zero", "zero2"));
    // A decorator put in place of another is sorted in by its own depth.
    context_->AddRectDecorator("ZERO", 0, 0, -3, 1, 1, 0xFFFFFFFF);
    // Names match without regard to case, so ZERO replaced zero and the count stays at four. Its
    // depth of -3 now puts it last, not in the place of the old one.
    EXPECT_THAT(names(), ElementsAre("front", "back", "zero2", "zero"));
}

// The three steps add up to 1.25 seconds against changes of 1000 ms, so the last step overshoots
// and the timed changes must stop exactly on their targets.
TEST_F(Decorators, UpdateMovesBlendsTurnsAndScales) {
    Run(std::string(kEveryKind) + "decormov img 11, 2, 1000\n"
                                  "decorcol rect 0xFF0000FF, 1000\n"
                                  "decor_img_angle = 300\ndecorrot img 90, 1000\n"
                                  "decor_anim_rotspeed = 100\n"
                                  "decorscl gif 3, 1000\n");
    TlxDecoratorList& list = context_->Decorators();
    // A quarter of the way from 1 to 11 is 3.5, which reads as 3; after three quarters it is 8.5
    // and reads as 8. The fraction must be kept inside, or the glide would lag behind its time.
    list.UpdateAll(0.25f);
    // Whole pixels during a glide.
    EXPECT_EQ(D("img").X(), 3);
    list.UpdateAll(0.5f);
    EXPECT_EQ(D("img").X(), 8);
    // The blue channel goes from 0 to 255, and 0.75 * 255 = 191.25 gives 0xBF.
    EXPECT_EQ(dynamic_cast<TlxColoredDecorator&>(D("rect")).Color() & 0xFF, 0xBFu);
    list.UpdateAll(0.5f);
    EXPECT_EQ(D("img").X(), 11);
    EXPECT_FALSE(D("img").Moving());
    EXPECT_EQ(dynamic_cast<TlxColoredDecorator&>(D("rect")).Color(), 0xFF0000FFu);
    EXPECT_FALSE(dynamic_cast<TlxColoredDecorator&>(D("rect")).Blending());
    auto& img = dynamic_cast<TlxGraphicDecorator&>(D("img"));
    // 300 + 90 = 390, which is brought back to 30. The turn is relative to the angle at its start.
    EXPECT_EQ(img.Angle(), 30);
    EXPECT_FALSE(img.Turning());
    // A rotation speed has no end, so it uses the whole 1.25 seconds: 100 * 1.25 = 125 degrees.
    EXPECT_FLOAT_EQ(dynamic_cast<TlxGraphicDecorator&>(D("anim")).Angle(), 125);
    EXPECT_EQ(dynamic_cast<TlxGraphicDecorator&>(D("gif")).Scale(), 3);

    // A decorator that died goes in the same pass.
    D("rect").Kill();
    // A step of 0 is enough, since removing killed decorators does not depend on time having
    // passed.
    list.UpdateAll(0);
    EXPECT_EQ(context_->FindDecorator("rect"), nullptr);
}

// The range is half open: 360 and -720 both become 0, -30 becomes 330 and 719.5 becomes 359.5. The
// script tests rely on this when they read an angle back.
TEST_F(Decorators, AnglesStayBetween0And360) {
    TlxRectangleDecorator rect(1, 1, 0xFFFFFFFF, 0, 0, 0);
    const struct {
        float set;
        float angle;
    } cases[] = {{370, 10}, {-30, 330}, {-720, 0}, {360, 0}, {0, 0}, {719.5f, 359.5f}};
    for (const auto& c : cases) {
        rect.SetAngle(c.set);
        EXPECT_FLOAT_EQ(rect.Angle(), c.angle) << c.set;
        // Checked apart from the value, because EXPECT_FLOAT_EQ tolerates a tiny difference and
        // would not notice a result just outside the range.
        EXPECT_GE(rect.Angle(), 0);
        EXPECT_LT(rect.Angle(), 360);
    }
}

// Speeds are milliseconds per frame and their sign is the direction. The steps follow one another
// on the same decorator, so each expected frame depends on the calls before it.
TEST_F(Decorators, AnimationsPlayLoopedAtTheirSpeed) {
    Run(kEveryKind);
    auto& anim = dynamic_cast<TlxAnimationDecorator&>(D("anim"));
    EXPECT_EQ(anim.GetAniSpeed(), 250);
    EXPECT_EQ(anim.AniType(), 1);
    // The first update after the start does not advance.
    anim.Update(0.1f);
    anim.Update(0.25f);
    // The 0.1 seconds of the first update don't count, so 0.25 seconds at 250 ms per frame give
    // exactly one step from frame 0.
    EXPECT_EQ(anim.CurrentFrame(), 1);
    anim.SetAniSpeed(-100);
    EXPECT_EQ(anim.GetAniSpeed(), -100);
    // At -100 a tenth of a second is one frame backwards, from 1 to 0.
    anim.Update(0.1f);
    EXPECT_EQ(anim.CurrentFrame(), 0);
    anim.SetAniSpeed(0);
    anim.Update(1);
    EXPECT_EQ(anim.GetAniSpeed(), 0);
    EXPECT_EQ(anim.CurrentFrame(), 0);
    // With type 0 the play ends at the last frame: one second at 100 ms would be ten steps from
    // frame 2, yet it stops at 3, the last of four, and the speed drops to 0.
    anim.SetAniType(0);
    anim.ShowFrame(2);
    anim.SetAniSpeed(100);
    anim.Update(1);
    EXPECT_EQ(anim.CurrentFrame(), 3);
    EXPECT_EQ(anim.GetAniSpeed(), 0);
}

// Follows a click from the event through the list to the context's OnAction, then closes the ways
// to it one at a time, undoing each so that the next check has a single cause.
TEST_F(Decorators, ClickAreasSendTheirActionOnALeftClick) {
    Load(":start\ndecoradd area(10, 10, -1) clickarea 20, 20, \"next(1)\"\n"
         "decoradd dead(10, 10, -2) clickarea 5, 5, \"nowhere\"\nend\n:next\nend\n");
    interpreter_.Execute(*context_);
    std::vector<std::string> fired;
    // Keeps what the receiver needs to place a menu: the key, the right edge of the area and its
    // alignment as a number.
    context_->OnAction = [&fired](const std::string& key, const TmoxRect& rect,
                                  std::uint8_t align) {
        fired.push_back(key + " " + std::to_string(static_cast<int>(rect.X2)) + " " +
                        std::to_string(align));
    };
    TlxDecoratorList& list = context_->Decorators();
    auto& area = dynamic_cast<TlxClickAreaDecorator&>(D("area"));
    const std::string key = area.GetTargetProcessor().ActionKey();
    ASSERT_FALSE(key.empty());
    // The context must hand out the very action the area holds, as the receiver of OnAction knows
    // just the key.
    EXPECT_EQ(context_->FindAction(key), area.FindAction(key));

    // The position goes into the window and not into the event, since areas look up where the
    // pointer is. An emptied event is the sign that a decorator took the click.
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
    // Two clicks were taken but one fired, the one at 30, 30. The area starts at 10 and is 20
    // wide, so its right edge is 30; 6 is the number of its default alignment TL.
    ASSERT_THAT(fired, ElementsAre(key + " 30 6"));

    // Inactive or disabled areas let everything through.
    context_->SetActionSourcesActive(false);
    // The event must come back untouched and not merely fire nothing, so that whatever lies behind
    // the area can still get the click.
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
    // The same point was clickable before. The area that serves as the cursor lies under the
    // pointer all the time and would otherwise swallow the clicks meant for things below it.
    EXPECT_FALSE(click(20, 20, 1));
    Set("mousecursor", TLUMXValue(""));
    // A positive depth moves the area from the pass over the GUI to the one under it. The pointer
    // is still at 20, 20 from the last click, outside the 5 by 5 corner area.
    Set("decor_area_z", TLUMXValue(1));
    TmoxInputEvent down;
    down.Type = etButtonDown;
    down.Key = 1;
    list.OfferEventOverGUI(down, nullptr);
    EXPECT_FALSE(down.IsEmpty());
    // The same event goes on to the second pass, which works because the first one left it
    // unemptied.
    list.OfferEventUnderGUI(down, nullptr);
    EXPECT_TRUE(down.IsEmpty());
}

TEST_F(Decorators, AClickThatDeletesItsAreaIsSafe) {
    Load(":start\ndecoradd area(0, 0, -1) clickarea 20, 20, \"next\"\nend\n:next\ndecordel\nend\n");
    interpreter_.Execute(*context_);
    // Runs the quest from inside the area's own click handling, so decordel removes the decorator
    // while the list is still offering it the event. Code after the action is sent must therefore
    // not touch the decorator.
    context_->OnAction = [this](const std::string& key, const TmoxRect&, std::uint8_t) {
        context_->SetAnswer("b:" + key);
        interpreter_.Execute(*context_);
    };
    window_.mouse_x = window_.mouse_y = 5;
    TmoxInputEvent event;
    event.Type = etButtonDown;
    event.Key = 1;
    context_->Decorators().OfferEventOverGUI(event, nullptr);
    // The click still counts as taken although its area is gone by the time the call returns.
    EXPECT_TRUE(event.IsEmpty());
    EXPECT_EQ(context_->Decorators().Count(), 0);
}

// The spacing variables are set before decoradd because a text takes their values when it is made.
TEST_F(Decorators, TextsReadTheirLinksAndTakeThePanesSpacing) {
    Load(
        ":start\nlinespacing = 3\nparaspacing = 4\n"
        "decoradd t(5, 6, -1) text \"a\tb [[go|next(1)]] [[nowhere|zz]]\", 0x80FFFFFF, \"nofont\"\n"
        "decoradd plain(0, 0) text \"x\", \"\", 0xFF00, 0xFF0000, 0xFF\nend\n:next\nend\n");
    interpreter_.Execute(*context_);
    ASSERT_THAT(errors_, ElementsAre());
    auto& t = dynamic_cast<TlxTextDecorator&>(D("t"));
    // The tab is already four spaces in the stored source, while the link markup stays in it; only
    // the block's plain text drops the targets.
    EXPECT_EQ(t.Text(), "a    b [[go|next(1)]] [[nowhere|zz]]");
    EXPECT_EQ(t.Block().PlainText(), "a    b go nowhere");
    // A font name that makes no font gives the text font.
    EXPECT_EQ(t.FontName(), "nofont");
    EXPECT_EQ(t.Block().Font(), stage_.TextFont);
    EXPECT_EQ(t.LineSpacing(), 3);
    EXPECT_EQ(t.ParaSpacing(), 4);
    // Links start in the context's colours, under the text's transparency.
    EXPECT_EQ(t.Color(), 0x80FFFFFFu);
    // The default link colours are opaque, as in 0xFF3D56C0. Here their alpha gives way to the
    // 0x80 of the text.
    EXPECT_EQ(t.LinkColor(), 0x803D56C0u);
    EXPECT_EQ(t.LinkHighlightColor(), 0x806F89FCu);
    ASSERT_EQ(t.Links().size(), 2u);
    EXPECT_EQ(t.Links()[0].Text, "go");
    // A link whose label does not exist is still listed, but it gets no key and so can't be
    // chosen.
    EXPECT_EQ(t.Links()[1].Key, "");
    // A copy, because the new text set below replaces the list of links and the old key is still
    // needed after that.
    const std::string key = t.Links()[0].Key;
    ASSERT_FALSE(key.empty());
    // Found through the context, entered in none of its tables.
    EXPECT_NE(context_->FindAction(key), nullptr);
    // The qualified call skips the override and asks the base class alone, which shows that the
    // key is found by way of the decorator.
    EXPECT_EQ(context_->TLUMXContext::FindAction(key), nullptr);
    EXPECT_EQ(t.GetMenuAlign(), 9);

    // Three numbers are the colour and the two link colours; an empty font
    // name is the text font.
    auto& plain = dynamic_cast<TlxTextDecorator&>(D("plain"));
    EXPECT_EQ(plain.FontName(), "_sysfont");
    // 0xFF00 has no alpha, so it is made opaque here, unlike a colour written through the COLOR
    // property of a rectangle.
    EXPECT_EQ(plain.Color(), 0xFF00FF00u);
    EXPECT_EQ(plain.LinkColor(), 0xFFFF0000u);
    EXPECT_EQ(plain.LinkHighlightColor(), 0xFF0000FFu);

    // New text registers new links and forgets the old ones.
    Set("decor_t_text", TLUMXValue("[[back|next(2)]]"));
    ASSERT_EQ(t.Links().size(), 1u);
    // The old key must stop working with the old text, or a late click could still run an action
    // that is no longer on the screen.
    EXPECT_EQ(context_->FindAction(key), nullptr);
    EXPECT_NE(context_->FindAction(t.Links()[0].Key), nullptr);
}

// The two link colours have no alpha of their own: whichever way the text's colour changes, its
// alpha replaces theirs and their red, green and blue stay.
TEST_F(Decorators, TextColoursCarryTheirAlphaIntoTheLinks) {
    Run("decoradd t(0, 0) text \"[[a|start]]\"\n"
        "decoradd r(0, 0) rect 1, 1\n"
        "decorcol t 0x80FF0000, 0x00FF00, 0x0000FF\n");
    ASSERT_THAT(errors_, ElementsAre());
    auto& t = dynamic_cast<TlxTextDecorator&>(D("t"));
    EXPECT_EQ(t.Color(), 0x80FF0000u);
    EXPECT_EQ(t.LinkColor(), 0x8000FF00u);
    EXPECT_EQ(t.LinkHighlightColor(), 0x800000FFu);
    // A colour written as a property or blended carries its alpha along.
    Set("decor_t_color", TLUMXValue(static_cast<double>(0x40FFFFFF)));
    // The write changed just the text's colour, yet 0x8000FF00 becomes 0x4000FF00.
    EXPECT_EQ(t.LinkColor(), 0x4000FF00u);
    EXPECT_EQ(t.LinkHighlightColor(), 0x400000FFu);
    EXPECT_EQ(t.Block().Color(), 0x40FFFFFFu);

    // Four numbers and a time blend all three colours together.
    Run("decoradd t(0, 0) text \"[[a|start]]\", 0x01FFFFFF, 0xFF000000, 0xFF000000\n"
        "decorcol t 0x80FFFFFF, 0x20, 0x2000, 1000");
    ASSERT_THAT(errors_, ElementsAre());
    auto& blended = dynamic_cast<TlxTextDecorator&>(D("t"));
    EXPECT_EQ(blended.LinkColor(), 0x01000000u);
    EXPECT_TRUE(blended.Blending());
    EXPECT_TRUE(blended.BlendingLinks());
    context_->Decorators().UpdateAll(0.5f);
    // Halfway between alpha 1 and 128 is 64.5, so 0x40 is allowed to differ by one for rounding.
    // Half of the link's 0x20 is 0x10 in the same way.
    EXPECT_NEAR(blended.Color() >> 24, 0x40, 1);
    // Compared exactly, as the links must take the alpha of the text at each step and not blend
    // one of their own.
    EXPECT_EQ(blended.LinkColor() >> 24, blended.Color() >> 24);
    EXPECT_EQ(blended.LinkHighlightColor() >> 24, blended.Color() >> 24);
    EXPECT_NEAR(blended.LinkColor() & 0xFF, 0x10, 1);
    // Half a second was left, so this overshoots, and the end colours have to be met exactly.
    context_->Decorators().UpdateAll(1);
    EXPECT_FALSE(blended.BlendingLinks());
    EXPECT_EQ(blended.Color(), 0x80FFFFFFu);
    EXPECT_EQ(blended.LinkColor(), 0x80000020u);
    EXPECT_EQ(blended.LinkHighlightColor(), 0x80002000u);

    // Three numbers, or a time of 0, set them at once and end the blends.
    Run("decoradd t(0, 0) text \"[[a|start]]\"\n"
        "decorcol t 0xFF, 0xFF, 0xFF, 1000\ndecorcol t 0xFF00, 0xFF00, 0xFF00, 0");
    // The first decorcol started a blend of 1000 ms and the second has the time 0. The colours
    // must come from the second, with nothing of the first still running to change them later.
    auto& set = dynamic_cast<TlxTextDecorator&>(D("t"));
    EXPECT_FALSE(set.Blending());
    EXPECT_FALSE(set.BlendingLinks());
    EXPECT_EQ(set.LinkHighlightColor(), 0xFF00FF00u);
    // Two numbers blend the text's colour only.
    Run("decoradd t(0, 0) text \"[[a|start]]\"\ndecorcol t 0xFF, 1000");
    EXPECT_TRUE(D("t").GetActionSource() != nullptr);
    EXPECT_FALSE(dynamic_cast<TlxTextDecorator&>(D("t")).BlendingLinks());
}

TEST_F(Decorators, LinksOfTextsAreClickedWhileActiveAndEnabled) {
    // "a    b " is 42 pixels wide: the link covers x 47 to 59, y 6 to 16.
    Load(":start\ndecoradd t(5, 6, -1) text \"a\tb [[go|next]]\"\n"
         "decor_t_menualign = \"RB\"\nend\n:next\nend\n");
    interpreter_.Execute(*context_);
    std::vector<std::string> fired;
    context_->OnAction = [&fired](const std::string& key, const TmoxRect& rect,
                                  std::uint8_t align) {
        fired.push_back(key + " " + std::to_string(static_cast<int>(rect.X1)) + " " +
                        std::to_string(align));
    };
    auto& t = dynamic_cast<TlxTextDecorator&>(D("t"));
    const std::string key = t.Links()[0].Key;
    // Without an engine the link under the pointer is found at the move's
    // own position.
    const auto click = [this](float x, float y) {
        TmoxInputEvent move;
        move.Type = etMouseMove;
        move.X = static_cast<int>(x);
        move.Y = static_cast<int>(y);
        context_->Decorators().OfferEventOverGUI(move, nullptr);
        TmoxInputEvent down;
        down.Type = etButtonDown;
        down.Key = mbLeft;
        context_->Decorators().OfferEventOverGUI(down, nullptr);
        return down.IsEmpty();
    };
    EXPECT_TRUE(click(50, 10));
    // At x 40 lies the plain part of the text. A press there has to pass through, as a text takes
    // clicks on its links and not on its whole box.
    EXPECT_FALSE(click(40, 10));
    // 47 is the left edge of the link itself, 5 + 42, and not that of the text; 4 is the number
    // for the alignment written as RB.
    ASSERT_THAT(fired, ElementsAre(key + " 47 4"));
    Set("decor_t_enabled", TLUMXValue(0));
    EXPECT_FALSE(click(50, 10));
    Set("decor_t_enabled", TLUMXValue(1));
    context_->SetActionSourcesActive(false);
    EXPECT_FALSE(click(50, 10));
    // Switching the scene off leaves the variable of a text alone. Buttons differ: their ENABLED
    // reads 0 meanwhile.
    EXPECT_EQ(Var("decor_t_enabled"), "1");
    context_->SetActionSourcesActive(true);
    EXPECT_TRUE(click(50, 10));
    EXPECT_EQ(fired.size(), 2u);
}

// Two switches act on a button: the quest's ENABLED and the scene's SetActionSourcesActive. It
// looks normal while both are on, and neither may overwrite the other.
TEST_F(Decorators, ButtonsLookDisabledWhileDisabledOrInactive) {
    WritePng("wide.png", 160, 40);
    Run(std::string(kEveryKind) +
        "decoradd big(0, 0) imgbutton \"wide.png\", 40, 0, 30, 20, \"start\"\n");
    ASSERT_THAT(errors_, ElementsAre());
    auto& ib = dynamic_cast<TlxImageButtonDecorator&>(D("ib"));
    auto& tb = dynamic_cast<TlxTextButtonDecorator&>(D("tb"));
    EXPECT_EQ(ib.Button().State(), bsNormal);
    // A piece given in full is taken as it is.
    EXPECT_EQ(Var("decor_big_width"), "30");
    EXPECT_EQ(Var("decor_big_height"), "20");
    EXPECT_EQ(dynamic_cast<TlxImageButtonDecorator&>(D("big")).TexX(), 40);

    Set("decor_ib_enabled", TLUMXValue(0));
    EXPECT_EQ(ib.Button().State(), bsDisabled);
    context_->SetActionSourcesActive(false);
    EXPECT_EQ(tb.Button().State(), bsDisabled);
    // The quest wrote nothing here; the property reports the combined state, so it turns to 0 and
    // comes back to 1 with the scene.
    EXPECT_EQ(Var("decor_tb_enabled"), "0");
    context_->SetActionSourcesActive(true);
    EXPECT_EQ(tb.Button().State(), bsNormal);
    EXPECT_EQ(Var("decor_tb_enabled"), "1");
    // The quest's switch holds while the scene's comes back.
    EXPECT_EQ(ib.Button().State(), bsDisabled);
    EXPECT_EQ(Var("decor_ib_enabled"), "0");

    // A text button is as wide as its caption needs, in whole middle tiles.
    const float narrow = tb.Width();
    Set("decor_tb_text", TLUMXValue("A longer caption"));
    EXPECT_EQ(tb.Caption(), "A longer caption");
    EXPECT_GT(tb.Width(), narrow);
    // 39 pixels of the width don't come from the middle tiles, and the rest must be a multiple of
    // the tile width of 4.
    EXPECT_EQ(static_cast<int>(tb.Width() - 39) % 4, 0);
    // Moving a button moves its control and looks again at the pointer.
    const int refreshes = window_.refreshes;
    Set("decor_tb_x", TLUMXValue(30));
    EXPECT_EQ(tb.Button().X(), 30);
    EXPECT_GT(window_.refreshes, refreshes);
}

TEST_F(Decorators, TextButtonsTakeTheSkinsLookOfTheirStyle) {
    auto fancy =
        std::make_shared<TmoxFramedButtonView>(nullptr, 0, 0, 30, 30, 10, 4, stage_.TextFont);
    std::vector<std::string> asked;
    // Notes each style it is asked for and returns null for an unknown one, which is the signal to
    // fall back on the default look.
    stage_.ButtonViews = [&](std::string_view style) -> ImoxFramedButtonViewRef {
        asked.emplace_back(style);
        return cp1251::EqualNoCase(style, "fancy") ? fancy : nullptr;
    };
    Run("decoradd a(0, 0) textbutton \"Fancy\", \"Ok\", \"start\"\n"
        "decoradd b(0, 0) textbutton \"plain\", \"Ok\", \"start\"\n"
        "decoradd c(0, 0) textbutton \"Ok\", \"start\"\n");
    ASSERT_THAT(errors_, ElementsAre());
    // The style arrives in the spelling of the script, so ignoring case is left to the callback.
    // The form with two arguments names no style and asks nothing.
    EXPECT_THAT(asked, ElementsAre("Fancy", "plain"));
    // Returns the view itself, so the checks below compare identity: buttons of one style share a
    // single view object.
    const auto view = [this](const char* name) {
        return static_cast<const TmoxFramedTextButton&>(
                   dynamic_cast<TlxTextButtonDecorator&>(D(name)).Button())
            .View();
    };
    EXPECT_EQ(view("a"), fancy);
    EXPECT_EQ(view("b"), stage_.DefaultButtonView);
    EXPECT_EQ(view("c"), stage_.DefaultButtonView);
    EXPECT_EQ(dynamic_cast<TlxTextButtonDecorator&>(D("a")).StyleName(), "Fancy");

    // Without any look a text button cannot be made.
    stage_.DefaultButtonView = nullptr;
    Run("decoradd a(0, 0) textbutton \"Fancy\", \"Ok\", \"start\"\n"
        "decoradd b(0, 0) textbutton \"plain\", \"Ok\", \"start\"\n");
    // One error and not two: a still gets its look from the callback, while b finds neither a
    // style nor a default. That leaves one decorator.
    EXPECT_THAT(errors_, ElementsAre("Невозможно создать текстовую кнопку-декоратор"));
    EXPECT_EQ(context_->Decorators().Count(), 1);
}

} // namespace
