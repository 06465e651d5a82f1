/*
 * Checks the reading of skin XML in two stages. TlxSkin takes the screen and enters textures,
 * fonts and button frames by name; ReadMainLook, ReadSplashLook and ReadSaveLoadLook then turn the
 * other elements into ready values, taking what is absent or unusable from defaults_ or built-in
 * constants. Once the document parses, bad input is not an error: a value is clamped or replaced,
 * or an entry is left out, and some of these cases are also looked up in the log. The fixture's
 * Skin helper turns XML text into a skin, or null when it is refused.
 */
#include "base/cp1251_literal.h"
#include "gui/lxSkin.h"
#include "gui/lxSkinLooks.h"
#include "gui/lxSkinValues.h"
#include "skinTestSupport.h"

#include <gtest/gtest.h>
#include <string>

using namespace lumbrix;
using namespace lumbrix::guitest;
using namespace lumbrix::cp1251_literals;

namespace {

using SkinFile = SkinTest;

// Puts the fragment under a root element with an XML declaration, so a test spells out just the
// part it is about.
std::string InSkin(const std::string& body) {
    return "<?xml version=\"1.0\"?>\n<skin>" + body + "</skin>";
}

// --- The file and its screen ----------------------------------------------------

struct ScreenCase {
    // Becomes part of the test's name through the generator at the end of the suite, so it must be
    // unique there and made of letters, digits or underscores.
    const char* name;
    std::string screen;
    int width, height;
    bool fullscreen;
};

// WithParamInterface is mixed in because SkinTest already brings the ::testing::Test base;
// TestWithParam would add a second one.
class SkinScreen : public SkinTest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(SkinScreen, ReadsTheScreenWithItsDefaultsAndBounds) {
    const ScreenCase& c = GetParam();
    const auto skin = Skin(InSkin(c.screen), false);
    // Stops the test on null, since the lines below dereference the skin.
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->ScreenWidth(), c.width);
    EXPECT_EQ(skin->ScreenHeight(), c.height);
    EXPECT_EQ(skin->Fullscreen(), c.fullscreen);
}

// Readable numbers outside the bounds are clamped: 100000 and 99999999999, which is beyond 32
// bits, give 4096, while -5 and 0 give 64. Unreadable ones such as 800px and 0x300 count as absent
// and give the defaults 800 and 600. For fullscreen, 2 turns it on just as the word true does,
// while yes is unreadable and leaves it off.
INSTANTIATE_TEST_SUITE_P(
    Skins, SkinScreen,
    ::testing::Values(
        ScreenCase{"NoScreen", "", 800, 600, false},
        ScreenCase{"EmptyScreen", "<screen/>", 800, 600, false},
        ScreenCase{"Given", "<screen width='1024' height='768' fullscreen='true'/>", 1024, 768,
                   true},
        ScreenCase{"BlanksAroundNumbers", "<screen width=' 640 ' height='480 '/>", 640, 480, false},
        ScreenCase{"FullscreenAsNumber", "<screen fullscreen='2'/>", 800, 600, true},
        ScreenCase{"FullscreenAnyCase", "<screen fullscreen='TRUE'/>", 800, 600, true},
        ScreenCase{"FullscreenZero", "<screen fullscreen='0'/>", 800, 600, false},
        ScreenCase{"FullscreenUnreadable", "<screen fullscreen='yes'/>", 800, 600, false},
        ScreenCase{"Oversized", "<screen width='100000' height='99999999999'/>", 4096, 4096, false},
        ScreenCase{"TooSmall", "<screen width='-5' height='0'/>", 64, 64, false},
        ScreenCase{"Unreadable", "<screen width='800px' height='0x300'/>", 800, 600, false},
        // Only the first element of a name counts.
        ScreenCase{"FirstScreenWins", "<screen width='900'/><screen width='700'/>", 900, 600,
                   false}),
    [](const auto& param) { return std::string(param.param.name); });

// These texts have no usable root element, being blank, a bare declaration, wrongly nested or not
// XML; refusal shows as a null skin, not as an exception.
TEST_F(SkinFile, AFileWithoutADocumentIsRefused) {
    for (const char* text :
         {"", "   \r\n", "<?xml version=\"1.0\"?>", "<skin><screen></skin>", "not xml at all"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Skin(text, false), nullptr);
    }
    EXPECT_EQ(TlxSkin::Load((folder_ / "none.xml").string(), false), nullptr) << "no such file";
    EXPECT_NE(Skin("<anyname/>", false), nullptr) << "the root may have any name";
    // The text is well formed, so its size alone is the reason for refusal: the two tags add 13
    // bytes to a filling already at the limit.
    std::string huge = "<skin>";
    huge.append(TlxSkin::kMaxFileSize, ' ');
    EXPECT_EQ(Skin(huge + "</skin>", false), nullptr) << "larger than any skin";
}

// --- Resources -------------------------------------------------------------------

TEST_F(SkinFile, TexturesAreFoundByNameWithoutRegardToCase) {
    // Saved as UTF-8: the names become the player's cp1251.
    const auto skin = Skin(InSkin(R"(<resources>
        <texture name="Фон" file="pic.png"/>
        <texture name="ФОН" file="wide.png"/>
        <texture name="wide" file="WIDE.PNG"/>
        <texture name="missing" file="nothing.png"/>
        <texture name="" file="pic.png"/>
        <texture name="nofile"/>
        <texture name="up" file="../outside.png"/>
        <texture name="up2" file="sub\..\..\outside.png"/>
        <texture name="absolute" file=")" +
                                  (root_ / "outside.png").string() + R"("/>
        </resources>)"));
    ASSERT_NE(skin, nullptr);
    // Asked for in cp1251 and in mixed case, this still matches the Фон that the file holds in
    // UTF-8.
    const auto background = skin->GetTexture("фОн"_cp);
    ASSERT_NE(background, nullptr);
    // The widths tell the pictures apart: pic.png is 64 wide and wide.png 128, so 64 shows that
    // the later ФОН did not replace the entry.
    EXPECT_EQ(background->GetWidth(), 64) << "the first of a name wins";
    ASSERT_NE(skin->GetTexture("WIDE"), nullptr) << "the file's name matched without case";
    EXPECT_EQ(skin->GetTexture("wide")->GetWidth(), 128);
    // None of these is entered: the file is missing, the name or the file attribute is empty or
    // absent, or the path leaves the quest's folder. In sub\..\..\outside.png the first .. cancels
    // sub and the second climbs out. The name "unknown" was never declared.
    for (const char* name : {"missing", "", "nofile", "up", "up2", "absolute", "unknown"})
        EXPECT_EQ(skin->GetTexture(name), nullptr) << name;
    // A refused path is reported in the log, and the textures around it still load.
    EXPECT_NE(LogText().find("outside the quest's folder"), std::string::npos);
}

TEST_F(SkinFile, FontsAreMadeFromTheirSpecs) {
    const auto skin = Skin(InSkin(R"(<resources>
        <font name="small" file="sans[8]"/>
        <font name="tiny" file="tiny.fnt"/>
        <font name="damaged" file="duplicate.fnt"/>
        <font name="missing" file="nothing.ttf"/>
        <font name="other" file="tiny.txt"/>
        <font name="up" file="../tiny.fnt[10]"/>
        <font name="" file="sans[8]"/>
        </resources>)"));
    ASSERT_NE(skin, nullptr);
    ASSERT_NE(skin->GetFont("SMALL"), nullptr);
    // The spec is kept as written, without default parameters being filled in.
    EXPECT_EQ(skin->GetFont("small")->GetSpec(), "sans[8]");
    EXPECT_NE(skin->GetFont("tiny"), nullptr);
    // A font that cannot be made costs just its own entry: the skin loads and the fonts beside it
    // are usable.
    for (const char* name : {"damaged", "missing", "other", "up"})
        EXPECT_EQ(skin->GetFont(name), nullptr) << name;
}

struct FrameCase {
    const char* name;
    std::string attributes;
    bool entered;
};

class SkinButtonFrame : public SkinTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(SkinButtonFrame, IsEnteredOnlyWithItsResourcesAndSizes) {
    // The attributes under test are spliced into the tag after the frame's name. Texture t and
    // font f are declared ahead of it, so a case can refer to them or to the undeclared x.
    const auto skin = Skin(InSkin(R"(<resources><texture name="t" file="wide.png"/>
        <font name="f" file="tiny.fnt"/><buttonframe name="b" )" +
                                  GetParam().attributes + "/></resources>"));
    ASSERT_NE(skin, nullptr);
    // Asking for "B" while the file says "b" also covers matching without regard to case.
    EXPECT_EQ(skin->GetButtonView("B") != nullptr, GetParam().entered);
}

// Begins with a blank so that it can follow another attribute directly. The left cap of 8 and the
// middle of 4 leave 20 of the 32 pixels for the right cap.
constexpr const char* kSizes = R"( width="32" height="16" leftw="8" midw="4" )";

// A frame is entered whole or not at all. With the wide cap, 30 + 4 = 34 exceeds the cell's 32, so
// nothing is left for the right side. A middle of 0 is refused too, and a width of 3x is
// unreadable rather than 3.
INSTANTIATE_TEST_SUITE_P(
    Skins, SkinButtonFrame,
    ::testing::Values(
        FrameCase{"Complete", std::string("tex='t' font='f'") + kSizes, true},
        FrameCase{"UnknownTexture", std::string("tex='x' font='f'") + kSizes, false},
        FrameCase{"UnknownFont", std::string("tex='t' font='x'") + kSizes, false},
        FrameCase{"NoFont", std::string("tex='t'") + kSizes, false},
        FrameCase{"NoSizes", "tex='t' font='f'", false},
        FrameCase{"ZeroMiddle", "tex='t' font='f' width='32' height='16' leftw='8' midw='0'",
                  false},
        FrameCase{"CapsWiderThanTheCell",
                  "tex='t' font='f' width='32' height='16' leftw='30' midw='4'", false},
        FrameCase{"UnreadableWidth", "tex='t' font='f' width='3x' height='16' leftw='8' midw='4'",
                  false}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(SkinFile, AButtonFrameTakesItsColoursWithDefaults) {
    const auto skin = Skin(InSkin(R"(<resources><texture name="t" file="wide.png"/>
        <font name="f" file="tiny.fnt"/>
        <buttonframe name="plain" tex="t" font="f" width="32" height="16" leftw="8" midw="4"/>
        <buttonframe name="coloured" tex="t" font="f" texx="0" texy="0" width="32" height="16"
            leftw="8" midw="4" cnormal="ff112233" cfocused="FF445566" cdisabled="zz"
            cpressed="123456789"/>
        </resources>)"));
    ASSERT_NE(skin, nullptr);
    const auto plain = skin->GetButtonView("plain");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetTextColor(bsNormal), 0xFFA0A0A0u);
    EXPECT_EQ(plain->GetTextColor(bsDisabled), 0xFF606060u);
    EXPECT_EQ(plain->GetTextColor(bsFocused), 0xFFA0A0FFu);
    EXPECT_EQ(plain->GetTextColor(bsPressed), 0xFFFFFFFFu);
    // One less than the cell's height of 16; the minimum width is likewise one less than its 32.
    EXPECT_EQ(plain->Height(), 15);
    EXPECT_EQ(plain->MinWidth(), 31);
    const auto coloured = skin->GetButtonView("coloured");
    ASSERT_NE(coloured, nullptr);
    // Colours are written as hex digits without a prefix, alpha first, in letters of either case.
    EXPECT_EQ(coloured->GetTextColor(bsNormal), 0xFF112233u);
    EXPECT_EQ(coloured->GetTextColor(bsFocused), 0xFF445566u);
    EXPECT_EQ(coloured->GetTextColor(bsDisabled), 0xFF606060u) << "unreadable: the default";
    EXPECT_EQ(coloured->GetTextColor(bsPressed), 0xFFFFFFFFu) << "nine digits: the default";
    // The log line names the attribute and its element, so a bad value can be traced although the
    // frame stays usable.
    EXPECT_NE(LogText().find("\"cdisabled\" of <buttonframe> has an unreadable value"),
              std::string::npos);
}

// --- What the scenes read ----------------------------------------------------------

TEST_F(SkinFile, ASkinWithOnlyAScreenGivesTheDefaultLookInThatSize) {
    const auto skin = Skin(InSkin("<screen width='1024' height='700'/>"));
    ASSERT_NE(skin, nullptr);
    // defaults_ supplies the fonts and views that the skin lacks, so those below are compared with
    // its own objects.
    const TlxMainLook main = ReadMainLook(*skin, defaults_);
    EXPECT_EQ(main.BgColor, 0u);
    EXPECT_EQ(main.TextFont, defaults_.TextFont());
    EXPECT_EQ(main.ButtonView, defaults_.ButtonView());
    EXPECT_EQ(main.PaneLeft, 20);
    EXPECT_EQ(main.PaneTop, 10);
    // The default margins are 20 at each side and 10 above and below, so the pane follows the
    // screen's size and is 984 by 680 here.
    EXPECT_EQ(main.PaneWidth, 1024 - 40);
    EXPECT_EQ(main.PaneHeight, 700 - 20);
    EXPECT_EQ(main.ButtonAlign, 0);
    EXPECT_EQ(main.ButtonTextAlign, 0);
    EXPECT_EQ(main.MenuFont, defaults_.MenuFont());
    EXPECT_EQ(main.MenuStyle, kDefaultMenuStyle) << "indents of 2";
    EXPECT_FALSE(main.SystemButton);
    EXPECT_FALSE(main.InventoryButton);
    EXPECT_FALSE(main.SystemMenu);
    EXPECT_FALSE(main.InventoryMenu);
    EXPECT_TRUE(main.Decorations.empty());
    // The sprites are held by reference and stay valid while main lives. The icons share a row and
    // a size and differ in X, which is why the loop takes just X from the piece.
    const struct {
        const TlxSkinSprite& sprite;
        TlxTexturePiece piece;
    } icons[] = {{main.TimerIcon, kTimerIconPiece},
                 {main.AnyKeyIcon, kAnyKeyIconPiece},
                 {main.ScrollIcon, kScrollIconPiece}};
    for (const auto& icon : icons) {
        EXPECT_EQ(icon.sprite.TexX, icon.piece.X);
        EXPECT_EQ(icon.sprite.TexY, 47);
        EXPECT_EQ(icon.sprite.Width, 33);
        EXPECT_EQ(icon.sprite.Height, 33);
        EXPECT_EQ(icon.sprite.Texture, defaults_.Texture());
    }
    const TlxSplashLook splash = ReadSplashLook(*skin, defaults_);
    EXPECT_EQ(splash.BgColor, 0u);
    EXPECT_EQ(splash.VersionColor, 0xFFEE9A00u);
    // Without a logo element the flag is false, yet Logo still describes a piece to draw, the
    // built-in one of 411 by 200.
    EXPECT_FALSE(splash.OwnLogo);
    EXPECT_EQ(splash.Logo.TexX, 0);
    EXPECT_EQ(splash.Logo.TexY, 67);
    EXPECT_EQ(splash.Logo.Width, 411);
    EXPECT_EQ(splash.Logo.Height, 200);
    const TlxSaveLoadLook saveload = ReadSaveLoadLook(*skin, defaults_);
    // The top byte is alpha: 0xC0 is 192 of 255, so this black background is about three quarters
    // opaque.
    EXPECT_EQ(saveload.BgColor, 0xC0000000u);
    EXPECT_EQ(saveload.CaptionColor, 0xFFFFBB4Fu);
    EXPECT_EQ(saveload.CaptionFont, defaults_.TextFont());
    EXPECT_EQ(saveload.ButtonView, defaults_.ButtonView());
    // The default place does not follow the screen: it is 700, 55 although this screen is 1024
    // wide.
    EXPECT_EQ(saveload.BackButton.X, 700);
    EXPECT_EQ(saveload.BackButton.Y, 55);
    EXPECT_EQ(saveload.BackButton.Sprite.TexX, 564);
    EXPECT_EQ(saveload.BackButton.Sprite.TexY, 97);
    EXPECT_EQ(saveload.BackButton.Sprite.Width, 45);
}

// Shared by the tests below. The frame "fontless" names a font that is never declared, so it is
// not entered and serves as an unusable name.
constexpr const char* kResources = R"(<resources>
    <texture name="art" file="wide.png"/>
    <font name="text" file="tiny.fnt"/>
    <buttonframe name="frame" tex="art" font="text" width="32" height="16" leftw="8" midw="4"/>
    <buttonframe name="fontless" tex="art" font="nofont" width="32" height="16" leftw="8"
        midw="4"/>
    </resources>)";

TEST_F(SkinFile, TheMainElementSetsPaneMenusIconsAndDecorations) {
    // Usable and unusable values stand side by side, which shows that a bad one does not spoil its
    // neighbours. No screen element is given, so the size is 800 by 600.
    const auto skin = Skin(InSkin(std::string(kResources) + R"(
    <main bgcolor="FF101820">
      <textpane font="TEXT" bframe="frame" left="40" top="30" btnalign="3" btntxtalign="2"/>
      <menus font="text" bgcolor="ff202020" textcolor="FFEEEEEE" hindent="6" vindent="x">
        <sysbutton tex="art" tx="0" ty="0" width="16" height="16" posx="760" posy="8"/>
        <invbutton tex="art" tx="64" ty="0" width="0" height="16"/>
        <sysmenu posx="100" posy="50" datum="br"/>
        <invmenu datum="XX"/>
      </menus>
      <icons>
        <timer tex="art" tx="1" ty="2" width="3" height="4"/>
        <anykey tex="nothing" tx="1" ty="2" width="3" height="4"/>
        <scroll tex="art" width="3"/>
      </icons>
      <decorations>
        <image tex="art" tx="0" ty="0" width="8" height="8" posx="5" posy="6" flipx="true"/>
        <image tex="art" tx="0" ty="0" width="8" height="8" posx="5"/>
        <image tex="art" tx="0" ty="0" width="8" height="8" posx="5" posy="bad"/>
        <image tex="none" width="8" height="8" posx="1" posy="1"/>
        <image tex="art" tx="8" ty="0" width="8" height="8" posx="-20" posy="0" flipy="1"/>
      </decorations>
    </main>)"));
    ASSERT_NE(skin, nullptr);
    const TlxMainLook main = ReadMainLook(*skin, defaults_);
    EXPECT_EQ(main.BgColor, 0xFF101820u);
    // The skin's own font object is expected, and TEXT in the file finds the entry "text".
    EXPECT_EQ(main.TextFont, skin->GetFont("text"));
    EXPECT_EQ(main.ButtonView, skin->GetButtonView("frame"));
    EXPECT_EQ(main.PaneLeft, 40);
    EXPECT_EQ(main.PaneTop, 30);
    // The right and bottom margins keep their defaults when left and top are given: 800 - 40 - 20
    // = 740 and 600 - 30 - 10 = 560.
    EXPECT_EQ(main.PaneWidth, 800 - 40 - 20);
    EXPECT_EQ(main.PaneHeight, 600 - 30 - 10);
    // The file counts alignments from 1 and the look from 0, in the order left, right, centre.
    EXPECT_EQ(main.ButtonAlign, 2) << "3 centres";
    EXPECT_EQ(main.ButtonTextAlign, 1) << "2 goes right";

    EXPECT_EQ(main.MenuFont, skin->GetFont("text"));
    EXPECT_EQ(main.MenuStyle.BgColor, 0xFF202020u);
    // The file gives no border colour, so this is the default, as is the selection colour below.
    EXPECT_EQ(main.MenuStyle.BorderColor, 0xFFA0A0A0u);
    EXPECT_EQ(main.MenuStyle.TextColor, 0xFFEEEEEEu);
    EXPECT_EQ(main.MenuStyle.HIndent, 6);
    // The value "x" is unreadable and gives 0, not the 2 of kDefaultMenuStyle that holds when
    // there is no menus element.
    EXPECT_EQ(main.MenuStyle.VIndent, 0) << "with the element, the indents default to 0";
    EXPECT_EQ(main.MenuStyle.SelectionColor, 0xFF0000A0u);
    ASSERT_TRUE(main.SystemButton);
    EXPECT_EQ(main.SystemButton->X, 760);
    EXPECT_EQ(main.SystemButton->Sprite.Width, 16);
    EXPECT_FALSE(main.InventoryButton) << "width 0";
    ASSERT_TRUE(main.SystemMenu);
    EXPECT_EQ(main.SystemMenu->X, 100);
    // The file says br: datum names match without regard to case.
    EXPECT_EQ(main.SystemMenu->Datum, maBR);
    // The element is present, so the menu has its place even though the datum is replaced.
    ASSERT_TRUE(main.InventoryMenu);
    EXPECT_EQ(main.InventoryMenu->Datum, maTL) << "an unknown datum";

    EXPECT_EQ(main.TimerIcon.Texture, skin->GetTexture("art"));
    EXPECT_EQ(main.TimerIcon.TexY, 2);
    EXPECT_EQ(main.TimerIcon.Height, 4);
    // The fallback replaces the whole piece: TexX is the built-in 782, not the 1 given beside the
    // unknown texture.
    EXPECT_EQ(main.AnyKeyIcon.TexX, 782) << "an unknown texture: the built-in icon";
    EXPECT_EQ(main.ScrollIcon.TexX, 820) << "no height: the built-in icon";

    // Five images are listed. The second lacks posy, the third has an unreadable one and the
    // fourth names an unknown texture, so the first and the fifth remain, in file order.
    ASSERT_EQ(main.Decorations.size(), 2u) << "without posy, or without a texture, none";
    EXPECT_EQ(main.Decorations[0].X, 5);
    EXPECT_EQ(main.Decorations[0].Y, 6);
    EXPECT_TRUE(main.Decorations[0].FlipX);
    EXPECT_FALSE(main.Decorations[0].FlipY);
    // Negative places are kept as given, so an image may begin beyond the screen's left edge.
    EXPECT_EQ(main.Decorations[1].X, -20);
    EXPECT_EQ(main.Decorations[1].Sprite.TexX, 8);
    EXPECT_TRUE(main.Decorations[1].FlipY);
}

TEST_F(SkinFile, UnknownAndUnusableNamesFallBack) {
    // The bad names are of two kinds: nofont, Nofont and nothing were never declared, while
    // fontless is declared but was refused. Both kinds must lead to the same defaults.
    const auto skin = Skin(InSkin(std::string(kResources) + R"(
    <main bgcolor="#101820">
      <textpane font="nofont" bframe="fontless" width="abc" btnalign="1"/>
      <menus font="Nofont"/>
    </main>
    <splash bgcolor="FF000000" vcolor="FF123456"><logo tex="art" width="0" height="10"/></splash>
    <saveload captionfont="nofont"><buttons frame="fontless"/>
      <backbutton tex="nothing" width="45" height="45"/></saveload>)"));
    ASSERT_NE(skin, nullptr);
    const TlxMainLook main = ReadMainLook(*skin, defaults_);
    EXPECT_EQ(main.BgColor, 0u) << "a colour with a prefix is unreadable";
    EXPECT_EQ(main.TextFont, defaults_.TextFont());
    EXPECT_EQ(main.ButtonView, defaults_.ButtonView()) << "the frame's font was never entered";
    // An unreadable width counts as absent, so the pane gets 800 - 20 - 20 = 760.
    EXPECT_EQ(main.PaneWidth, 760);
    EXPECT_EQ(main.ButtonAlign, 0) << "1 is left";
    EXPECT_EQ(main.MenuFont, defaults_.MenuFont());
    const TlxSplashLook splash = ReadSplashLook(*skin, defaults_);
    EXPECT_FALSE(splash.OwnLogo) << "a logo of width 0";
    EXPECT_EQ(splash.Logo.Width, 411);
    // The colour is taken although the logo inside the same element is refused, as values fall
    // back one by one.
    EXPECT_EQ(splash.VersionColor, 0xFF123456u);
    const TlxSaveLoadLook saveload = ReadSaveLoadLook(*skin, defaults_);
    EXPECT_EQ(saveload.CaptionFont, defaults_.TextFont());
    EXPECT_EQ(saveload.ButtonView, defaults_.ButtonView());
    EXPECT_EQ(saveload.BackButton.Sprite.TexX, 564);
    // The log quotes the text that could not be read, along with where it stood.
    EXPECT_NE(LogText().find("\"bgcolor\" of <main> has an unreadable value \"#101820\""),
              std::string::npos);
}

TEST_F(SkinFile, SplashAndSaveLoadTakeTheirOwnPieces) {
    const auto skin = Skin(InSkin(std::string(kResources) + R"(
    <splash bgcolor="FF000010"><logo tex="art" tx="4" ty="5" width="100" height="10"/></splash>
    <saveload bgcolor="E0000000" captioncolor="FFFFFFFF" captionfont="text">
      <buttons frame="frame"/>
      <backbutton tex="art" tx="0" ty="0" width="16" height="16" posx="10" posy="20"/>
    </saveload>)"));
    ASSERT_NE(skin, nullptr);
    const TlxSplashLook splash = ReadSplashLook(*skin, defaults_);
    // Texture, width and height are all usable here, so the skin's piece replaces the built-in
    // logo and the flag is set.
    EXPECT_TRUE(splash.OwnLogo);
    EXPECT_EQ(splash.BgColor, 0xFF000010u);
    EXPECT_EQ(splash.Logo.Texture, skin->GetTexture("art"));
    EXPECT_EQ(splash.Logo.TexX, 4);
    EXPECT_EQ(splash.Logo.Width, 100);
    const TlxSaveLoadLook saveload = ReadSaveLoadLook(*skin, defaults_);
    EXPECT_EQ(saveload.BgColor, 0xE0000000u);
    EXPECT_EQ(saveload.CaptionColor, 0xFFFFFFFFu);
    EXPECT_EQ(saveload.CaptionFont, skin->GetFont("text"));
    EXPECT_EQ(saveload.ButtonView, skin->GetButtonView("frame"));
    // The place on the screen and the rectangle in the texture are separate: posx and posy give 10
    // and 20, while tx, ty, width and height go to the sprite.
    EXPECT_EQ(saveload.BackButton.X, 10);
    EXPECT_EQ(saveload.BackButton.Y, 20);
    EXPECT_EQ(saveload.BackButton.Sprite.Width, 16);
}

TEST(SkinValues, NamesStayInsideTheQuestsFolder) {
    // Two dots matter only as a whole path component, so a..b.png and ..pic.png are ordinary
    // names.
    for (const char* name :
         {"pic.png", "art/pic.png", "art\\pic.png", "./pic.png", "a..b.png", "..pic.png"})
        EXPECT_TRUE(skin::IsContainedName(name)) << name;
    // Both slashes count as separators whatever the platform, and a leading slash or a drive
    // letter makes a name absolute. The name art/../../x.png enters one folder and goes up two,
    // which ends outside.
    for (const char* name : {"", "/etc/passwd", "\\share\\x.png", "C:\\x.png", "../x.png",
                             "art/../../x.png", "art\\..\\..\\x.png", ".."})
        EXPECT_FALSE(skin::IsContainedName(name)) << name;
}

} // namespace
