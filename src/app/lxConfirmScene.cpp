/*
 * Lays out a question over two buttons and keeps the reader's answer. Load does all the measuring,
 * so the question must be set before it; Render only draws the stored lines. The buttons' handlers
 * and Escape write confirmed_ and then ask to close. Unload drops the controls but not the answer,
 * which the owner reads afterwards.
 */
#include "app/lxConfirmScene.h"

#include "base/cp1251_literal.h"
#include "engine/input/moxKeyCodes.h"
#include "engine/moxCore.h"
#include "gui/lxSkinLooks.h"
#include "gui/moxFramedTextButton.h"

#include <algorithm>
#include <cmath>

namespace lumbrix {
namespace {

using namespace cp1251_literals;

constexpr float kGap = 24;
constexpr float kMargin = 20;

// The text, shortened with "..." until it is no wider than `width`.
std::string Fit(const ImoxFontRef& font, std::string text, float width) {
    // Without a font nothing can be measured, so the text is returned whole.
    if (!font || font->Measure(text).Width <= width)
        return text;
    // Dropping one byte drops one character, as cp1251 has single-byte characters. If even one
    // character is too wide, "..." alone is returned.
    while (!text.empty() && font->Measure(text + "...").Width > width)
        text.pop_back();
    return text + "...";
}

} // namespace

void TlxConfirmScene::Load() {
    // The look of the save/load screen, which asks the same way.
    const TlxSaveLoadLook look = ReadSaveLoadLook(Skin(), Defaults());
    bg_color_ = look.BgColor;
    caption_color_ = look.CaptionColor;
    font_ = look.CaptionFont;
    // Loading again starts from "no", so an earlier "yes" cannot carry over.
    confirmed_ = false;
    const auto width = static_cast<float>(gCore ? gCore->ScreenWidth() : Skin().ScreenWidth());
    const auto height = static_cast<float>(gCore ? gCore->ScreenHeight() : Skin().ScreenHeight());

    gui_ = std::make_unique<TmoxGUI>();
    auto make = [this, &look](std::string caption, bool answer) {
        auto button =
            std::make_unique<TmoxFramedTextButton>(look.ButtonView, std::move(caption), 0, 0);
        // The answer is captured by value because the handler outlives this call.
        button->OnClick = [this, answer](TmoxCustomButton&) {
            confirmed_ = answer;
            CloseRequest();
        };
        return gui_->AddControl(std::move(button));
    };
    yes_ = make(std::string("Да"_cp), true);
    no_ = make(std::string("Нет"_cp), false);
    // Both buttons take the wider one's width plus 24, so the row is symmetrical.
    const float button_width = std::max(yes_->Width(), no_->Width()) + 24;
    yes_->SetWidth(button_width);
    no_->SetWidth(button_width);

    lines_.clear();
    float text_height = 0;
    // "<=" lets an empty question, or the end after a final "\n", give one empty line. For "a\nb"
    // start goes 0, 2, 4 and stops, as 4 is past the size of 3.
    for (std::size_t start = 0; start <= question_.size();) {
        const std::size_t end = std::min(question_.find('\n', start), question_.size());
        TLine line;
        line.Text = Fit(font_, question_.substr(start, end - start), width - 2 * kMargin);
        const TmoxTextSize size = font_ ? font_->Measure(line.Text) : TmoxTextSize{};
        line.X = std::round((width - size.Width) / 2);
        line.Y = text_height;
        text_height += size.Height;
        lines_.push_back(std::move(line));
        start = end + 1;
    }
    // Text, gap and buttons are centred as one block: with a height of 600, text of 40 and buttons
    // of 36, block is 100, top 250 and the buttons sit at 314.
    const float block = text_height + kGap + yes_->Height();
    const float top = std::round((height - block) / 2);
    for (TLine& line : lines_)
        line.Y += top;
    const float buttons_y = top + text_height + kGap;
    const float row = 2 * button_width + kGap;
    yes_->SetX(std::round((width - row) / 2));
    no_->SetX(yes_->X() + button_width + kGap);
    yes_->SetY(buttons_y);
    no_->SetY(buttons_y);
    // The safe answer is the one Enter gives.
    gui_->SetFocus(no_);
}

void TlxConfirmScene::Unload() {
    gui_.reset();
    // Both pointed to controls owned by gui_, so they must not outlive it.
    yes_ = no_ = nullptr;
}

void TlxConfirmScene::Update(float delta) {
    FollowPointer();
    if (gui_)
        gui_->Update(delta);
}

void TlxConfirmScene::ProcessEvent(TmoxInputEvent& event) {
    if (!gui_)
        return;
    // Escape and the arrows are handled and cleared here, before the controls see them; other keys
    // go on to gui_.
    if (event.Type == etKeyDown) {
        switch (event.Key) {
        case vk::Escape:
            event.Clear();
            confirmed_ = false;
            CloseRequest();
            return;
        case vk::Left:
        case vk::Up:
            event.Clear();
            gui_->FocusPrev(true);
            return;
        case vk::Right:
        case vk::Down:
            event.Clear();
            gui_->FocusNext(true);
            return;
        default:
            break;
        }
    }
    gui_->ProcessEvent(event);
}

void TlxConfirmScene::Render() {
    if (!gCore || !gui_)
        return;
    FillScreen(bg_color_);
    if (font_) {
        font_->SetColor(caption_color_);
        for (const TLine& line : lines_)
            font_->Render(line.Text, line.X, line.Y);
    }
    gui_->Render();
    RenderPointer();
}

} // namespace lumbrix
