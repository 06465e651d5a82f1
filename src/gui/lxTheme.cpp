/*
 * Holds four fixed colour tables and applies one of them to the main scene's look. ThemeOf turns a
 * theme code into a table, or null when the skin's look should stand. ThemedMainLook copies that
 * look, recolours it and asks ThemeButtonView for a matching button view. The view takes its
 * metrics and text fitting from the framed view's base class but paints flat rectangles itself, so
 * it needs no texture.
 */
#include "gui/lxTheme.h"

#include "engine/moxCore.h"

#include <cmath>

namespace lumbrix {
namespace {

constexpr int kPadX = 12; // beside the caption
constexpr int kPadY = 6;  // above and below it
constexpr int kMinWidth = 2 * kPadX + 1;

// States in code order: normal, disabled, focused, pressed.
constexpr TlxTheme kLight{
    0xFFFAF9F6,
    {0xFFE9E7E1, 0xFFF1F0EC, 0xFFD6E4F7, 0xFFB9CFEE},
    {0xFF1C1C1C, 0xFF8A8A8A, 0xFF0B3D91, 0xFF0B2E6B},
    0xFFA8A59C,
    {0xFFFFFFFF, 0xFFA8A59C, 0xFF1C1C1C, 2, 2, 0xFF1F5FBF, 0xFFFFFFFF, 0xFF9A9A9A},
    0xFF1F5FBF,
    0x50000000,
};
// The values are matched to TlxTheme's fields by position, so reordering fields of the same type
// there would still compile and swap colours in each table.
constexpr TlxTheme kSepia{
    0xFFF4ECD8,
    {0xFFE7DABD, 0xFFEFE5CF, 0xFFDCC699, 0xFFCDB27E},
    {0xFF4A3623, 0xFF8E7B62, 0xFF3A2410, 0xFF2A1808},
    0xFFA48D6B,
    {0xFFFBF5E6, 0xFFA48D6B, 0xFF4A3623, 2, 2, 0xFF8A5A24, 0xFFFFF8EA, 0xFF9E8E77},
    0xFF9A4E0E,
    0x505B4636,
};
constexpr TlxTheme kDark{
    0xFF1C1C1E,
    {0xFF2E2E32, 0xFF252528, 0xFF3A4A63, 0xFF4A5F80},
    {0xFFDCDCDC, 0xFF7A7A7A, 0xFFFFFFFF, 0xFFFFFFFF},
    0xFF55555C,
    {0xFF2A2A2E, 0xFF55555C, 0xFFE0E0E0, 2, 2, 0xFF3D6FB5, 0xFFFFFFFF, 0xFF7A7A7A},
    0xFFE8B64A,
    0x60FFFFFF,
};
constexpr TlxTheme kHighContrast{
    0xFF000000,
    {0xFF000000, 0xFF000000, 0xFFFFFF00, 0xFFFFFFFF},
    {0xFFFFFFFF, 0xFFA0A0A0, 0xFF000000, 0xFF000000},
    0xFFFFFFFF,
    {0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF, 2, 2, 0xFFFFFF00, 0xFF000000, 0xFFA0A0A0},
    0xFFFFFF00,
    0xC0FFFFFF,
};

// A button of one fill and a one-pixel border in the theme's colours. Its
// metrics are those of a framed view of caps around a one-pixel tile, so
// captions fit and shorten as on any framed button.
class TThemeButtonView : public TmoxFramedButtonView {
public:
    // The base cuts frames one pixel smaller than their cells, hence the two + 1: a cell of 26 by
    // height + 1 gives a frame of 25 by height, with caps of 12 around a middle of 1.
    TThemeButtonView(const TlxTheme& theme, ImoxFontRef font, int height)
        : TmoxFramedButtonView(nullptr, 0, 0, kMinWidth + 1, height + 1, kPadX, 1, std::move(font)),
          fill_(theme.ButtonFill), border_(theme.ButtonBorder) {
        for (int s = 0; s < kButtonStateCount; ++s)
            SetTextColor(static_cast<TmoxButtonState>(s), theme.ButtonText[s]);
    }

    void Render(std::string_view text, TmoxButtonState state, float x, float y, int width,
                std::uint8_t align) override {
        // Must come before fill_ is indexed, since fill_ has no entry for a code above 3.
        if (state >= kButtonStateCount)
            state = bsNormal;
        if (width < 1)
            width = CalcWidth(text);
        if (!gCore)
            return;
        const float right = x + static_cast<float>(width - 1);
        const float bottom = y + static_cast<float>(Height());
        gCore->FillRect(InitRect(x, y, right, bottom), fill_[state]);
        // Top and bottom run the full width and the sides start one pixel further in, so no corner
        // is painted twice.
        gCore->FillRect(InitRect(x, y, right, y + 1), border_);
        gCore->FillRect(InitRect(x, bottom - 1, right, bottom), border_);
        gCore->FillRect(InitRect(x, y + 1, x + 1, bottom - 1), border_);
        gCore->FillRect(InitRect(right - 1, y + 1, right, bottom - 1), border_);
        const ImoxFontRef& font = Font();
        font->SetColor(GetTextColor(state));
        const int inner = width - 2 * kPadX;
        const int w = static_cast<int>(std::nearbyint(font->Measure(text).Width));
        // Both halves are whole numbers, which keeps centred text on the same fraction of a pixel
        // as x: inner 75 and w 40 give 37 - 20 = 17.
        float text_x = x + kPadX;
        if (align == 1)
            text_x += static_cast<float>(inner - w);
        else if (align == 2)
            text_x += static_cast<float>(inner / 2 - w / 2);
        font->Render(text, text_x,
                     y + std::trunc((static_cast<float>(Height()) - font->GetHeight()) / 2));
    }

private:
    std::array<TmoxColor, kButtonStateCount> fill_;
    TmoxColor border_;
};

} // namespace

// The result points to a constant that lives as long as the program, so callers may keep it and
// never free it.
const TlxTheme* ThemeOf(int kind) {
    switch (kind) {
    case tkLight:
        return &kLight;
    case tkSepia:
        return &kSepia;
    case tkDark:
        return &kDark;
    case tkHighContrast:
        return &kHighContrast;
    default:
        return nullptr;
    }
}

ImoxFramedButtonViewRef ThemeButtonView(const TlxTheme& theme, ImoxFontRef font) {
    if (!font)
        return nullptr;
    // Computed before the call because the font is moved away in it. A font 18.4 high gives 19 +
    // 12 = 31.
    const int height = static_cast<int>(std::ceil(font->GetHeight())) + 2 * kPadY;
    return std::make_shared<TThemeButtonView>(theme, std::move(font), height);
}

TlxMainLook ThemedMainLook(const TlxMainLook& skin_look, const TlxTheme& theme) {
    TlxMainLook look = skin_look;
    look.BgColor = theme.Background;
    look.PaneColor = theme.Background;
    look.MenuStyle = theme.Menu;
    // Without a text font there is no themed view, and the skin's own button view stays in the
    // copy.
    if (ImoxFramedButtonViewRef view = ThemeButtonView(theme, skin_look.TextFont))
        look.ButtonView = std::move(view);
    return look;
}

} // namespace lumbrix
