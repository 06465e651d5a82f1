/*
 * Lays out and runs a modal panel of setting rows, stepped by arrow buttons or by the keyboard.
 * Show stores a working copy of the settings and the callback, Load then computes the geometry and
 * builds the buttons, and changes from either input go through StepRow, which updates the copy and
 * tells the owner. Button placement, mouse hits and drawing all take their rows from RowTop, so
 * they stay aligned.
 */
#include "app/lxSettingsScene.h"

#include "app/lxPanelLook.h"
#include "base/cp1251.h"
#include "base/cp1251_literal.h"
#include "engine/input/moxKeyCodes.h"
#include "engine/moxCore.h"
#include "gui/lxTheme.h"
#include "gui/moxFocusRing.h"
#include "gui/moxFramedTextButton.h"
#include "gui/moxPointer.h"

#include <cmath>

namespace lumbrix {
namespace {

using namespace cp1251_literals;

using panel::kMargin;
constexpr TmoxColor kSelectedRow = 0xFF34384A;
constexpr float kTitleHeight = 56;
constexpr float kArrowsLeft = 300; // from the panel's left edge
constexpr float kValueWidth = 150;

} // namespace

// Unload drops the callback, so Show has to be called again before the panel is next loaded, or
// changes reach nobody.
void TlxSettingsScene::Show(const TlxReaderSettings& settings, TChange on_change) {
    settings_ = settings;
    on_change_ = std::move(on_change);
    selected_ = 0;
}

// Row 2 begins 56 + 2 * 40 = 136 below top_. The row count itself is a valid argument: it gives
// the bottom edge of the last row, where the strip of the closing button starts.
float TlxSettingsScene::RowTop(int row) const {
    return top_ + kTitleHeight + static_cast<float>(row) * kRowHeight;
}

void TlxSettingsScene::Load() {
    font_ = Defaults().MenuFont();
    const float screen_width = GuiScreenWidth();
    const float screen_height = GuiScreenHeight();
    const auto rows = static_cast<int>(SettingRows().size());
    // The extra row height is the strip for the closing button.
    height_ = kTitleHeight + static_cast<float>(rows) * kRowHeight + kRowHeight + kMargin;
    // Truncated to whole pixels: a screen 1025 wide gives 232, not 232.5. A panel taller than the
    // screen is pinned to the top, so the overflow is at the bottom.
    left_ = std::trunc((screen_width - kPanelWidth) / 2);
    top_ = std::max(0.0f, std::trunc((screen_height - height_) / 2));

    gui_ = std::make_unique<TmoxGUI>();
    const ImoxFramedButtonViewRef view = ThemeButtonView(*ThemeOf(tkDark), font_);
    for (int row = 0; row < rows; ++row) {
        const float y =
            RowTop(row) + std::trunc((kRowHeight - static_cast<float>(view->Height())) / 2);
        auto less = std::make_unique<TmoxFramedTextButton>(view, "<", left_ + kArrowsLeft, y);
        auto more = std::make_unique<TmoxFramedTextButton>(
            view, ">", left_ + kArrowsLeft + less->Width() + kValueWidth, y);
        less->SetCanFocus(false);
        more->SetCanFocus(false);
        // `row` is captured by value, as the loop variable is gone by the time of a click.
        less->OnClick = [this, row](TmoxCustomButton&) {
            selected_ = row;
            StepRow(row, -1);
        };
        more->OnClick = [this, row](TmoxCustomButton&) {
            selected_ = row;
            StepRow(row, 1);
        };
        // Row r owns controls 2r ("<") and 2r + 1 (">"). RenderRow finds the button by that index,
        // so no other control may be added before or between them.
        gui_->AddControl(std::move(less));
        gui_->AddControl(std::move(more));
    }
    auto done = std::make_unique<TmoxFramedTextButton>(view, std::string("Готово"_cp), 0, 0);
    done->SetCanFocus(false);
    // The width is known only once the button exists, hence the placement at 0, 0 first.
    done->SetX(std::trunc(left_ + (kPanelWidth - done->Width()) / 2));
    done->SetY(RowTop(rows) + std::trunc((kRowHeight - done->Height()) / 2) + kMargin / 2);
    done->OnClick = [this](TmoxCustomButton&) { CloseRequest(); };
    gui_->AddControl(std::move(done));
}

// A null gui_ also marks the scene as not shown: Update, ProcessEvent and Render test it.
void TlxSettingsScene::Unload() {
    gui_.reset();
    on_change_ = nullptr;
}

void TlxSettingsScene::Update(float delta) {
    if (gCore)
        gCore->SetHideMouse(false);
    if (gui_)
        gui_->Update(delta);
}

void TlxSettingsScene::StepRow(int row, int steps) {
    const std::span<const TlxSettingRow> rows = SettingRows();
    if (row < 0 || row >= static_cast<int>(rows.size()))
        return;
    const TlxSettingRow& setting = rows[static_cast<std::size_t>(row)];
    // Field is a pointer to member, so the row's table entry decides which member of settings_ is
    // read and written. A step that leaves the value as it was is not reported.
    const int value = StepSetting(setting, settings_.*setting.Field, steps);
    if (value == settings_.*setting.Field)
        return;
    settings_.*setting.Field = value;
    if (on_change_)
        on_change_(settings_);
}

void TlxSettingsScene::ProcessEvent(TmoxInputEvent& event) {
    if (!gui_)
        return;
    const int rows = static_cast<int>(SettingRows().size());
    if (event.Type == etKeyDown) {
        switch (event.Key) {
        case vk::Escape:
        case vk::Return:
            event.Clear();
            CloseRequest();
            return;
        case vk::Down:
        case vk::Tab:
            event.Clear();
            selected_ = (selected_ + 1) % rows;
            return;
        case vk::Up:
            event.Clear();
            // `rows` is added first because a negative number would keep its sign under %: with 5
            // rows, up from row 0 gives (0 + 4) % 5 = 4.
            selected_ = (selected_ + rows - 1) % rows;
            return;
        case vk::Left:
        case vk::Right: {
            // The direction is read before Clear, after which the key cannot be counted on.
            const int steps = event.Key == vk::Right ? 1 : -1;
            event.Clear();
            StepRow(selected_, steps);
            return;
        }
        default:
            break;
        }
    }
    if (event.Type == etButtonDown) {
        // A press anywhere in a row selects it and still goes on to the buttons. The lower edge is
        // excluded, so a point on a shared edge belongs to one row: with top_ 0, y = 96 is row 1.
        const TmoxPoint mouse = GuiMousePos();
        for (int row = 0; row < rows; ++row)
            if (mouse.X >= left_ && mouse.X <= left_ + kPanelWidth && mouse.Y >= RowTop(row) &&
                mouse.Y < RowTop(row + 1))
                selected_ = row;
    }
    gui_->ProcessEvent(event);
    // The panel is modal: nothing goes through to the scene below.
    event.Clear();
}

void TlxSettingsScene::RenderRow(int row) {
    const TlxSettingRow& setting = SettingRows()[static_cast<std::size_t>(row)];
    const float top = RowTop(row);
    if (row == selected_)
        gCore->FillRect(InitRect(left_ + 2, top, left_ + kPanelWidth - 2, top + kRowHeight),
                        kSelectedRow);
    const float text_y = top + std::trunc((kRowHeight - font_->GetHeight()) / 2);
    font_->SetColor(panel::kText);
    font_->Render(cp1251::FromUtf8(setting.Caption), left_ + kMargin, text_y);
    const std::string value = cp1251::FromUtf8(SettingCaption(setting, settings_.*setting.Field));
    const float arrows = left_ + kArrowsLeft;
    // The value centred between the arrows (the "<" button is as wide as ">").
    const auto* less =
        static_cast<const TmoxFramedTextButton*>(gui_->Control(static_cast<std::size_t>(2 * row)));
    // The right edge of the "<" button; a value 50 wide starts (150 - 50) / 2 = 50 after it.
    const float from = arrows + less->Width();
    font_->SetColor(panel::kBright);
    font_->Render(value, std::trunc(from + (kValueWidth - font_->Measure(value).Width) / 2),
                  text_y);
    if (row == selected_)
        DrawFocusRing(InitRect(left_ + 4, top + 2, left_ + kPanelWidth - 4, top + kRowHeight - 2),
                      panel::kAccent);
}

void TlxSettingsScene::Render() {
    if (!gCore || !gui_)
        return;
    panel::DrawPanel(InitRect(left_, top_, left_ + kPanelWidth, top_ + height_));
    const std::string title("Настройки"_cp);
    font_->SetColor(panel::kBright);
    font_->Render(title, std::trunc(left_ + (kPanelWidth - font_->Measure(title).Width) / 2),
                  top_ + std::trunc((kTitleHeight - font_->GetHeight()) / 2));
    const auto rows = static_cast<int>(SettingRows().size());
    for (int row = 0; row < rows; ++row)
        RenderRow(row);
    // The buttons come last, or the selected row's fill would cover them.
    gui_->Render();
}

} // namespace lumbrix
