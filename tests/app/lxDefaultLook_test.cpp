// The player's default look as a reader sees it: the screens of the default
// skin drawn at 800 x 600 with the resource pack's texture and fonts. With
// LUMBRIX_SHOTS set they are written out as PNG files; the checks below are
// the few things each screen must show.

#include "app/lxSaveLoadScene.h"
#include "base/cp1251_literal.h"
#include "engine/fontTestData.h"
#include "engine/gCoreFixture.h"
#include "engine/moxFakePlatform.h"
#include "engine/render/moxSprites.h"
#include "engine/scenes/moxApplication.h"
#include "gui/lxLinkParser.h"
#include "gui/lxSkinLooks.h"
#include "gui/lxTextPane.h"
#include "gui/moxBitButton.h"
#include "gui/moxMenu.h"
#include "gui/moxMenuItem.h"
#include "gui/moxPaneTextTarget.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <string>

using namespace lumbrix;
using namespace lumbrix::cp1251_literals;

namespace {

// The quest's own colours, as a new quest starts with them.
constexpr TmoxColor kQuestText = 0xFFC0C0C0;
// Colours are written 0xAARRGGBB; FF in front makes them opaque. The tests look for these same
// values in the drawn frame.
constexpr TmoxColor kQuestLink = 0xFF3D56C0;
constexpr TmoxColor kQuestLinkLit = 0xFF6F89FC;
constexpr TmoxColor kQuestEcho = 0xFF505050;

// The application that the save and load scene has to be built on; the other screens are drawn
// without one. Its size is the one StartLook gives to Start.
class TApp : public TmoxApplication {
public:
    TApp() : TmoxApplication(800, 600, true, "Lumbrix") {}
};

// Counts the pixels of a rectangle whose red, green and blue lie within the tolerance of a colour;
// the alpha of the colour is not compared. The rectangle is clipped to the frame, so parts outside
// add nothing. The tests ask for a minimum, not an exact count, as smoothed edges differ from one
// machine to another.
int CountNear(const TmoxImage& frame, int x, int y, int w, int h, TmoxColor color, int tolerance) {
    const TmoxARGB want = SplitARGB(color);
    int count = 0;
    for (int py = std::max(0, y); py < std::min(frame.Height, y + h); ++py)
        for (int px = std::max(0, x); px < std::min(frame.Width, x + w); ++px)
            count += test::RgbNear(frame.At(px, py), want.R, want.G, want.B, tolerance) ? 1 : 0;
    return count;
}

// Builds the screens by hand, without the main scene: StartLook loads the skin and reads the look,
// BuildMainScreen makes the pane and buttons from it, and DrawMainScreen draws them inside a
// frame. StartLook has to succeed first, for the others use look_ unchecked.
class DefaultLook : public test::GCoreFixture {
protected:
    // The skin, texture and fonts that StartLook asks for come from this pack, so it is attached
    // before the core is initialised.
    void BeforeInit() override { gCore->AttachPack(fonttest::PackPath()); }
    // The scene goes first, since it was built on the application, the skin and the defaults. The
    // application goes after them because it takes gCore with it, and the fixture's own TearDown
    // comes last.
    void TearDown() override {
        if (scene_)
            scene_->Dispose();
        scene_.reset();
        pane_.reset();
        defaults_.Clear();
        skin_.reset();
        app_.reset(); // frees gCore too
        GCoreFixture::TearDown();
    }

    // Gives false when there is no graphics context or no skin. A missing skin is first recorded
    // as a failed expectation, so it does not pass for a machine without OpenGL.
    bool StartLook() {
        if (!Start(800, 600))
            return false;
        skin_ = TlxSkin::Load("lumx_default_skin.xml", true);
        EXPECT_NE(skin_, nullptr);
        if (!skin_)
            return false;
        skin_->LoadResources();
        // The look is read after the skin's resources are loaded; all the sizes, fonts and sprites
        // used below come from it.
        look_ = ReadMainLook(*skin_, defaults_);
        return true;
    }

    // The main scene's screen: the pane with a page of a quest and its
    // buttons, the skin's two buttons.
    void BuildMainScreen() {
        pane_ = std::make_unique<TlxTextPane>(look_.ButtonView, look_.PaneLeft, look_.PaneTop,
                                              look_.PaneWidth, look_.PaneHeight);
        pane_->SetButtonAlign(look_.ButtonAlign);
        pane_->SetButtonTextAlign(look_.ButtonTextAlign);
        // ParseLinks writes its text and links into the pane through this target, in the font and
        // colours set here. Both calls below share it, so the two passages look alike.
        TmoxPaneTextTarget out(*pane_);
        out.Font = look_.TextFont;
        out.Color = kQuestText;
        out.LinkColor = kQuestLink;
        out.HighlightColor = kQuestLinkLit;
        // Turns a link's target into what it leads to: "lamp" gives "KEY-lamp", while "nowhere"
        // gives an empty string. The ladder in the text is thus a link without a destination,
        // drawn beside two that have one.
        const auto resolve = [](const std::string& target) {
            return target == "nowhere" ? std::string() : "KEY-" + target;
        };
        const ImoxFontRef title = LoadFont("serif-bold[24,0.6,0.4,0x16140F]", true);
        // The title and the echo of the last choice hold no links, so they go to the pane
        // directly, each with a font and colour of its own.
        pane_->AddText(std::string("Старая мельница\r\n"_cp), title, 0xFFE0D6C2, kAlignLeft);
        ParseLinks(std::string("Дорога кончается у мельницы. Колесо давно остановилось, и в тишине "
                               "слышно только, как вода перебирает камни. Дверь приоткрыта; за ней "
                               "темно и пахнет мукой и сыростью.\r\n"
                               "На пороге лежит [[старый фонарь|lamp]]. Над дверью вырезан знак, "
                               "похожий на [[колесо|wheel]], а у стены стоит [[лестница|nowhere]], "
                               "которая никуда не ведёт.\r\n"_cp),
                   out, resolve);
        pane_->AddText(std::string("\r\n[Осмотреться]\r\n\r\n"_cp), look_.TextFont, kQuestEcho,
                       kAlignLeft);
        ParseLinks(std::string("Ветер шевелит траву. Солнце садится за холм, и тени "
                               "становятся длинными.\r\n"_cp),
                   out, resolve);
        pane_->AddButton(std::string("Войти на мельницу"_cp));
        pane_->AddButton(std::string("Спуститься к реке и посмотреть на колесо"_cp));
        pane_->AddButton(std::string("Вернуться на дорогу"_cp));
        pane_->AddButton(std::string("Подняться на холм //phantom"_cp));
        pane_->SetButtonsEnabled(true);
        // The main screen test looks for the gold edge at this same number, so the two must change
        // together.
        pane_->SelectButton(2);
        // A skin may leave out either button; its pointer then stays null and DrawMainScreen
        // passes it over.
        if (look_.SystemButton)
            system_button_ = MakeButton(*look_.SystemButton);
        if (look_.InventoryButton)
            inventory_button_ = MakeButton(*look_.InventoryButton);
        // The pointer rests on the first link.
        const TmoxLinkSliceCacheItem* link = nullptr;
        TmoxInputEvent move;
        move.Type = etMouseMove;
        // The links' rectangles are read from this cache, so it is built before the first one is
        // asked for.
        pane_->Root().BuildLinkCache();
        if (!pane_->Root().LinkCache().empty()) {
            link = &pane_->Root().LinkCache().front();
            gCore->SetMousePos(0, 0);
            // The link's rectangle is relative to the pane, so the pane's corner is added to get a
            // place on the screen; 4 and 6 more pixels move the pointer off the link's edge and
            // inside it.
            gCore->Input().Process(fake::Mouse(
                TmoxRawEventKind::MouseMove, static_cast<int>(link->Rect.X1 + look_.PaneLeft + 4),
                static_cast<int>(link->Rect.Y1 + look_.PaneTop + 6)));
            TmoxInputEvent event;
            // No scene runs here to pass events on, so the queue is emptied into the pane by hand.
            // This is what makes the link light up.
            while (gCore->GetEvent(event))
                pane_->ProcessEvent(event);
        }
    }
    // The skin gives the button's place on the screen and the sprite's place and size within the
    // texture; the button takes its own size from the sprite.
    static std::unique_ptr<TmoxBitButton> MakeButton(const TlxSkinButton& button) {
        const TlxSkinSprite& s = button.Sprite;
        return std::make_unique<TmoxBitButton>(s.Texture, button.X, button.Y, s.TexX, s.TexY,
                                               s.Width, s.Height);
    }
    // Clears the whole frame first, so whatever else a test wants on the screen has to be drawn
    // after this call.
    void DrawMainScreen() {
        gCore->Clear(look_.BgColor);
        pane_->Render();
        if (system_button_)
            system_button_->Render();
        if (inventory_button_)
            inventory_button_->Render();
    }
    // An indicator as the main scene shows it at the top of its pulse.
    void DrawIndicator(const TlxSkinSprite& icon) {
        TmoxSprite sprite(icon.Texture, static_cast<float>(icon.TexX),
                          static_cast<float>(icon.TexY), static_cast<float>(icon.Width),
                          static_cast<float>(icon.Height));
        // The alpha 0x32 is 50 of 255, about a fifth, with the icon's own colours left as they
        // are.
        sprite.SetColor(0x32FFFFFF);
        // The icon's top left corner stands 33 pixels in from the pane's right and bottom edges;
        // the indicator test measures the same square.
        sprite.Render(look_.PaneLeft + look_.PaneWidth - 33, look_.PaneTop + look_.PaneHeight - 33);
    }

    std::unique_ptr<TApp> app_;
    std::unique_ptr<TlxSkin> skin_;
    // Both the skin's look and the save and load scene are given this object, so it is cleared
    // after the scene is gone.
    TlxDefaultLook defaults_;
    TlxMainLook look_;
    std::unique_ptr<TlxTextPane> pane_;
    std::unique_ptr<TmoxBitButton> system_button_;
    std::unique_ptr<TmoxBitButton> inventory_button_;
    // Filled by the save and load test alone, which is why TearDown asks before disposing of it.
    std::unique_ptr<TlxSaveLoadScene> scene_;
};

// A macro, so that LUMBRIX_NO_GL stands in the body of the test itself and not in a helper that
// would merely return to it. The do-while makes it one statement that takes a semicolon.
#define START_LOOK()                                                                               \
    do {                                                                                           \
        if (!StartLook())                                                                          \
            LUMBRIX_NO_GL("no OpenGL 3.3 core context here");                                      \
    } while (false)

TEST_F(DefaultLook, TheMainScreenShowsTextLinksAndButtons) {
    START_LOOK();
    BuildMainScreen();
    ASSERT_EQ(pane_->ButtonCount(), 4);
    // This needs the pointer events that BuildMainScreen has sent; the lit colour looked for below
    // depends on them as well.
    EXPECT_FALSE(pane_->HoveredLinkText().empty()) << "the pointer lights the first link";
    // The drawing is handed over as a function and comes back as an image. Of its 800 x 600 =
    // 480000 pixels more than 300000 must be bare ground, so text and buttons may cover no more
    // than three eighths.
    const TmoxImage frame = Frame([&] { DrawMainScreen(); }, look_.BgColor);
    // The ground, the quest's text and links, and the chosen button's gold edge.
    EXPECT_GT(CountNear(frame, 0, 0, 800, 600, look_.BgColor, 2), 300000);
    EXPECT_GT(CountNear(frame, 44, 24, 700, 552, kQuestText, 12), 200);
    EXPECT_GT(CountNear(frame, 44, 24, 700, 552, kQuestLink, 16), 20);
    EXPECT_GT(CountNear(frame, 44, 24, 700, 552, kQuestLinkLit, 16), 20);
    // A strip two pixels high along the top of the chosen button is enough to find its edge.
    const TmoxRect chosen = pane_->ButtonRect(2);
    EXPECT_GT(CountNear(frame, static_cast<int>(chosen.X1), static_cast<int>(chosen.Y1),
                        static_cast<int>(chosen.X2 - chosen.X1), 2, 0xFFB9944F, 24),
              100);
    ASSERT_NE(system_button_, nullptr);
    EXPECT_GT(CountNear(frame, 756, 24, 34, 34, 0xFFCFC4AE, 24), 20) << "the menu button's glyph";
}

TEST_F(DefaultLook, EachIndicatorShowsFaintlyInThePanesCorner) {
    START_LOOK();
    BuildMainScreen();
    // The icons are references into look_, which START_LOOK has filled by now.
    const struct {
        const char* name;
        const TlxSkinSprite& icon;
    } indicators[] = {
        {"timer", look_.TimerIcon}, {"anykey", look_.AnyKeyIcon}, {"scroll", look_.ScrollIcon}};
    for (const auto& indicator : indicators) {
        SCOPED_TRACE(indicator.name);
        TmoxImage frame;
        // The scene is opened and closed by hand so that each shot can be saved under its
        // indicator's name. The frame is read while the scene is still open.
        ASSERT_TRUE(gCore->Gfx_BeginScene());
        DrawMainScreen();
        DrawIndicator(indicator.icon);
        ASSERT_TRUE(gCore->ReadFrame(frame));
        gCore->EndScene();
        test::SaveShot(frame, indicator.name);
        // White at a fifth of its strength over the dark ground.
        const int x = static_cast<int>(look_.PaneLeft + look_.PaneWidth - 33);
        const int y = static_cast<int>(look_.PaneTop + look_.PaneHeight - 33);
        // White at 50 of 255 adds 50 to each channel. The 0x44 looked for is 68, which leaves 18
        // for the dimmed ground; the tolerance of 20 takes up the rest.
        EXPECT_GT(CountNear(frame, x, y, 33, 33, 0xFF444240, 20), 15);
    }
}

TEST_F(DefaultLook, TheSystemMenuOpensBesideItsButton) {
    START_LOOK();
    BuildMainScreen();
    TmoxMenu menu(look_.MenuFont);
    menu.SetStyle(look_.MenuStyle);
    for (const char* caption : {"Начать игру заново", "Загрузить сохранение", "-",
                                "Начать запись лога", "Играть без звука", "-", "Выход"})
        menu.Root()->AddItem(std::string(cp1251::FromUtf8(caption)));
    // The separators count as items: 0 is the new game, 1 loading, 2 a separator, 3 the log and 4
    // the sound. So loading is greyed and the sound item gets a check mark.
    menu.Root()->Item(1)->SetEnabled(false);
    menu.Root()->Item(4)->SetCheckable(true);
    menu.Root()->Item(4)->SetCheckState(true);
    ASSERT_NE(system_button_, nullptr);
    // The menu is anchored at the button's right edge, two pixels below its bottom.
    menu.PopupAt(maTR, system_button_->X() + system_button_->Width(),
                 system_button_->Y() + system_button_->Height() + 2);
    // Item 3 is neither disabled nor a separator. Its highlight is what the count below looks for
    // inside the menu's own rectangle.
    menu.SetSelected(3);
    const TmoxImage frame = Frame(
        [&] {
            DrawMainScreen();
            menu.Render();
        },
        look_.BgColor);
    EXPECT_GT(CountNear(frame, static_cast<int>(menu.X()), static_cast<int>(menu.Y()),
                        static_cast<int>(menu.Width()), static_cast<int>(menu.Height()),
                        look_.MenuStyle.SelectionColor, 6),
              200);
}

TEST_F(DefaultLook, TheSaveLoadScreenListsTheSlotsOverTheGame) {
    START_LOOK();
    BuildMainScreen();
    // Made after Start has set up gCore; from here on the application owns it, as TearDown notes.
    app_ = std::make_unique<TApp>();
    scene_ = std::make_unique<TlxSaveLoadScene>(*app_, *skin_, defaults_);
    scene_->SetMonthNames(RussianMonthNames());
    scene_->SetMode(TlxSaveLoadScene::smLoad);
    scene_->SetSlotCaption(0, std::string("Автосохранение"_cp));
    scene_->SetSlotTime(0, 45366.8125);
    scene_->SetSlotCaption(1, std::string("У старой мельницы"_cp));
    scene_->SetSlotTime(1, 45365.41);
    scene_->SetSlotCaption(2, std::string("Перед спуском в подвал, с фонарём и ключом"_cp));
    scene_->SetSlotTime(2, 45366.5);
    // Slots 0 to 2 are filled and slot 5 is damaged without a caption, so the screen shows filled,
    // empty and damaged slots together.
    scene_->SetSlotDamaged(5, true);
    scene_->LoadScene();
    const TmoxImage frame = Frame(
        [&] {
            DrawMainScreen();
            scene_->Render();
        },
        look_.BgColor);
    // The title's place is asked of the scene, so the check follows the layout; the back button
    // below is looked for at fixed coordinates.
    const TmoxPoint title = scene_->TitlePos();
    EXPECT_GT(CountNear(frame, static_cast<int>(title.X), static_cast<int>(title.Y), 300, 40,
                        0xFFE8C983, 16),
              50)
        << "the title in the caption colour";
    EXPECT_GT(CountNear(frame, 700, 55, 45, 45, 0xFFCFC4AE, 24), 10) << "the back button";
    // The slot buttons stand over the darkened game.
    TmoxImage plain;
    // A second frame draws the scene without the main screen beneath, so the dark strip at the top
    // cannot come from the pane or its ground.
    ASSERT_TRUE(gCore->Gfx_BeginScene());
    scene_->Render();
    ASSERT_TRUE(gCore->ReadFrame(plain));
    gCore->EndScene();
    // The strip has 800 x 20 = 16000 pixels, and more than half of them must be dark.
    EXPECT_GT(CountNear(plain, 0, 0, 800, 20, 0xFF100E0A, 6), 8000) << "a dark veil";
}

TEST_F(DefaultLook, TheSplashShowsTheLogoInTheMiddle) {
    START_LOOK();
    const TlxSplashLook splash = ReadSplashLook(*skin_, defaults_);
    // The default skin is expected to bring no logo of its own, so the one drawn here is the
    // player's.
    EXPECT_FALSE(splash.OwnLogo);
    TmoxSprite logo(splash.Logo.Texture, static_cast<float>(splash.Logo.TexX),
                    static_cast<float>(splash.Logo.TexY), static_cast<float>(splash.Logo.Width),
                    static_cast<float>(splash.Logo.Height));
    // Centres the logo on whole pixels, since half a pixel would blur it. A width of 411 gives 400
    // - 205.5 = 194.5, which nearbyint takes to the even 194.
    const float x = std::nearbyint(400 - splash.Logo.Width / 2.0f);
    const float y = std::nearbyint(300 - splash.Logo.Height / 2.0f);
    const ImoxFontRef version = LoadFont("sans[12]", true);
    const TmoxImage frame = Frame(
        [&] {
            gCore->Clear(splash.BgColor);
            logo.Render(x, y);
            // The colour is set on the font itself, so it has to come before Render. The text is
            // measured to end three pixels from the right and bottom edges.
            version->SetColor(splash.VersionColor);
            version->Render("0.1", 800 - version->Measure("0.1").Width - 3,
                            600 - version->Measure("0.1").Height - 3);
        },
        splash.BgColor);
    // Looks at a band 100 pixels high that starts 60 below the logo's top, where the lettering is,
    // so a logo drawn without its name would fail.
    EXPECT_GT(
        CountNear(frame, static_cast<int>(x), static_cast<int>(y) + 60, 411, 100, 0xFFEFE3C8, 30),
        500)
        << "the name in parchment";
}

} // namespace
