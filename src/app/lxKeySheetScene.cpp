/*
 * Shows keys and what they do in two columns on a centred panel, and asks to be closed at the
 * first key or button press. Show stores the lines, Load measures the key column in the menu font,
 * and Render works out the rest of the layout on each call. Show has to come before Load: lines
 * set later would be laid out with the old keys_width_.
 */
#include "app/lxKeySheetScene.h"

#include "app/lxPanelLook.h"
#include "base/cp1251.h"
#include "base/cp1251_literal.h"
#include "engine/moxCore.h"
#include "gui/moxPointer.h"

#include <algorithm>
#include <cmath>

namespace lumbrix {
namespace {

using namespace cp1251_literals;

using panel::kMargin;
constexpr float kGap = 24;    // between the keys and what they do
constexpr float kLineGap = 6; // between the lines

} // namespace

void TlxKeySheetScene::Show(std::vector<std::pair<std::string, std::string>> lines) {
    lines_ = std::move(lines);
    // The conversion from UTF-8 to cp1251 is done in place, so a line must go through it only
    // once.
    for (auto& [keys, help] : lines_) {
        keys = cp1251::FromUtf8(keys);
        help = cp1251::FromUtf8(help);
    }
}

void TlxKeySheetScene::Load() {
    font_ = Defaults().MenuFont();
    keys_width_ = 0;
    for (const auto& line : lines_)
        keys_width_ = std::max(keys_width_, font_->Measure(line.first).Width);
}

void TlxKeySheetScene::Update(float) {
    if (gCore)
        gCore->SetHideMouse(false);
}

void TlxKeySheetScene::ProcessEvent(TmoxInputEvent& event) {
    if (event.Type == etKeyDown || event.Type == etButtonDown)
        CloseRequest();
    event.Clear();
}

void TlxKeySheetScene::Render() {
    if (!gCore || !font_)
        return;
    const std::string title("Клавиши"_cp);
    // Starts from the title's width, so a title wider than the help texts still fits the panel.
    float help_width = font_->Measure(title).Width;
    for (const auto& line : lines_)
        help_width = std::max(help_width, font_->Measure(line.second).Width);
    const float line_height = font_->GetHeight() + kLineGap;
    const float width = std::min(GuiScreenWidth(), 2 * kMargin + keys_width_ + kGap + help_width);
    // Two lines more than the list: the title and a blank one below it. Five entries make seven
    // line heights plus the margins, and the first entry is drawn two line heights below the top
    // margin.
    const float height = 2 * kMargin + line_height * static_cast<float>(lines_.size() + 2);
    const float left = std::trunc((GuiScreenWidth() - width) / 2);
    // A panel taller than the screen starts at 0, so the title stays in sight and the last lines
    // run off the bottom.
    const float top = std::max(0.0f, std::trunc((GuiScreenHeight() - height) / 2));
    panel::DrawPanel(InitRect(left, top, left + width, top + height));
    font_->SetColor(panel::kText);
    font_->Render(title, std::trunc(left + (width - font_->Measure(title).Width) / 2),
                  top + kMargin);
    float y = top + kMargin + 2 * line_height;
    for (const auto& [keys, help] : lines_) {
        font_->SetColor(panel::kAccent);
        font_->Render(keys, left + kMargin, y);
        font_->SetColor(panel::kText);
        font_->Render(help, left + kMargin + keys_width_ + kGap, y);
        y += line_height;
    }
}

} // namespace lumbrix
