/*
 * Builds the records the scenes draw from out of a skin's XML, one reader for each scene. Plain
 * values go through the skin:: helpers, which take a default beside the attribute name; fonts,
 * button frames, icons and the logo are asked of the skin first and of TlxDefaultLook when it has
 * none. A missing element mostly needs no check, because a null pugixml node gives null children
 * and empty attributes, and so the defaults come out. The skin's resources must be loaded before a
 * reader runs, or their names find nothing and the built-in look is used.
 */
#include "gui/lxSkinLooks.h"

#include "gui/lxSkinValues.h"

namespace lumbrix {
namespace {

// A null result from the lookup, as for a name the skin never entered, selects the fallback.
ImoxFontRef FontOr(const TlxSkin& skin, const pugi::xml_node& node, const ImoxFontRef& fallback) {
    ImoxFontRef font = skin.GetFont(skin::String(node, "font"));
    return font ? font : fallback;
}

// An empty result means the skin sets no place at all. An element without attributes is different:
// it gives a place at 0, 0.
std::optional<TlxSkinMenuPlace> ReadMenuPlace(const pugi::xml_node& node) {
    if (!node)
        return std::nullopt;
    TlxSkinMenuPlace place;
    place.X = static_cast<float>(skin::Int(node, "posx", 0));
    place.Y = static_cast<float>(skin::Int(node, "posy", 0));
    place.Datum = MenuAnchorFromName(skin::String(node, "datum"));
    return place;
}

TlxSkinSprite IconOr(const TlxSkin& skin, const pugi::xml_node& icons, const char* name,
                     TlxDefaultLook& defaults, const TlxTexturePiece& built_in) {
    if (auto sprite = skin.Sprite(icons.child(name)))
        return *sprite;
    return defaults.Piece(built_in);
}

void ReadMenus(const TlxSkin& skin, const pugi::xml_node& menus, TlxDefaultLook& defaults,
               TlxMainLook& look) {
    // Set before the early return, so that a skin without a menus element still gets a menu font.
    look.MenuFont = FontOr(skin, menus, defaults.MenuFont());
    if (!menus)
        return; // the menus keep their own default style
    TmoxMenuStyle& style = look.MenuStyle;
    style.BgColor = skin::Color(menus, "bgcolor", 0xFFFFFFFF);
    style.BorderColor = skin::Color(menus, "bordercolor", 0xFFA0A0A0);
    style.TextColor = skin::Color(menus, "textcolor", 0xFF000000);
    style.HIndent = static_cast<float>(skin::Int(menus, "hindent", 0));
    style.VIndent = static_cast<float>(skin::Int(menus, "vindent", 0));
    style.SelectionColor = skin::Color(menus, "selectioncolor", 0xFF0000A0);
    style.SelectedTextColor = skin::Color(menus, "selectedcolor", 0xFFFFFFFF);
    style.DisabledColor = skin::Color(menus, "disabledcolor", 0xFFC0C0C0);
    // These four have no substitute here: an element left out, or a button whose sprite is
    // unusable, leaves its field empty.
    look.SystemButton = ReadSkinButton(skin, menus.child("sysbutton"));
    look.InventoryButton = ReadSkinButton(skin, menus.child("invbutton"));
    look.SystemMenu = ReadMenuPlace(menus.child("sysmenu"));
    look.InventoryMenu = ReadMenuPlace(menus.child("invmenu"));
}

} // namespace

// A missing posx or posy puts the button at 0, unlike a decoration, which is then dropped.
std::optional<TlxSkinButton> ReadSkinButton(const TlxSkin& skin, const pugi::xml_node& node) {
    std::optional<TlxSkinSprite> sprite = skin.Sprite(node);
    if (!sprite)
        return std::nullopt;
    return TlxSkinButton{std::move(*sprite), static_cast<float>(skin::Int(node, "posx", 0)),
                         static_cast<float>(skin::Int(node, "posy", 0))};
}

// PaneColor is not read from the skin and stays empty in the result.
TlxMainLook ReadMainLook(const TlxSkin& skin, TlxDefaultLook& defaults) {
    const pugi::xml_node main = skin.Root().child("main");
    const auto width = static_cast<float>(skin.ScreenWidth());
    const auto height = static_cast<float>(skin.ScreenHeight());
    TlxMainLook look;
    look.BgColor = skin::Color(main, "bgcolor", 0);

    const pugi::xml_node pane = main.child("textpane");
    look.TextFont = FontOr(skin, pane, defaults.TextFont());
    look.ButtonView = skin.GetButtonView(skin::String(pane, "bframe"));
    if (!look.ButtonView)
        look.ButtonView = defaults.ButtonView();
    // Left and top are read before the size, whose default is what they leave of the screen, less
    // a margin of 20 at the right and 10 at the bottom. On an 800 by 600 screen with left 20 and
    // top 10 the pane is 760 wide and 580 high.
    look.PaneLeft = static_cast<float>(skin::Int(pane, "left", 20));
    look.PaneTop = static_cast<float>(skin::Int(pane, "top", 10));
    look.PaneWidth =
        static_cast<float>(skin::Int(pane, "width", static_cast<int>(width - look.PaneLeft - 20)));
    look.PaneHeight =
        static_cast<float>(skin::Int(pane, "height", static_cast<int>(height - look.PaneTop - 10)));
    look.ButtonAlign = skin::Align(pane, "btnalign");
    look.ButtonTextAlign = skin::Align(pane, "btntxtalign");

    ReadMenus(skin, main.child("menus"), defaults, look);

    const pugi::xml_node icons = main.child("icons");
    look.TimerIcon = IconOr(skin, icons, "timer", defaults, kTimerIconPiece);
    look.AnyKeyIcon = IconOr(skin, icons, "anykey", defaults, kAnyKeyIconPiece);
    look.ScrollIcon = IconOr(skin, icons, "scroll", defaults, kScrollIconPiece);

    for (const pugi::xml_node image : main.child("decorations").children("image")) {
        std::optional<TlxSkinSprite> sprite = skin.Sprite(image);
        const std::optional<int> x = skin::OptionalInt(image, "posx");
        const std::optional<int> y = skin::OptionalInt(image, "posy");
        // A decoration has no default to fall back on, so an unusable sprite or a missing or
        // unreadable coordinate drops it alone; the others keep their document order.
        if (!sprite || !x || !y)
            continue;
        look.Decorations.push_back({std::move(*sprite), static_cast<float>(*x),
                                    static_cast<float>(*y), skin::Bool(image, "flipx", false),
                                    skin::Bool(image, "flipy", false)});
    }
    return look;
}

TlxSplashLook ReadSplashLook(const TlxSkin& skin, TlxDefaultLook& defaults) {
    const pugi::xml_node splash = skin.Root().child("splash");
    TlxSplashLook look;
    look.BgColor = skin::Color(splash, "bgcolor", 0);
    look.VersionColor = skin::Color(splash, "vcolor", 0xFFEE9A00);
    if (auto logo = skin.Sprite(splash.child("logo"))) {
        look.Logo = std::move(*logo);
        look.OwnLogo = true;
    } else {
        look.Logo = defaults.Piece(kLogoPiece);
    }
    return look;
}

TlxSaveLoadLook ReadSaveLoadLook(const TlxSkin& skin, TlxDefaultLook& defaults) {
    const pugi::xml_node saveload = skin.Root().child("saveload");
    TlxSaveLoadLook look;
    look.BgColor = skin::Color(saveload, "bgcolor", 0xC0000000);
    look.CaptionColor = skin::Color(saveload, "captioncolor", 0xFFFFBB4F);
    look.CaptionFont = skin.GetFont(skin::String(saveload, "captionfont"));
    if (!look.CaptionFont)
        look.CaptionFont = defaults.TextFont();
    look.ButtonView = skin.GetButtonView(skin::String(saveload.child("buttons"), "frame"));
    if (!look.ButtonView)
        look.ButtonView = defaults.ButtonView();
    // Picture and position fall back together: when the sprite is unusable, the element's posx and
    // posy are ignored too and the button stands at 700, 55.
    if (auto back = ReadSkinButton(skin, saveload.child("backbutton")))
        look.BackButton = std::move(*back);
    else
        look.BackButton = {defaults.Piece(kBackButtonPiece), TlxSaveLoadLook::kBackButtonX,
                           TlxSaveLoadLook::kBackButtonY};
    return look;
}

} // namespace lumbrix
