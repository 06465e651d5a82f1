#include "app/lxSaveLoadScene.h"

#include "base/cp1251_literal.h"
#include "engine/input/moxKeyCodes.h"
#include "engine/moxCore.h"
#include "game/lxQuestHost.h"
#include "gui/lxSkinLooks.h"
#include "gui/moxBitButton.h"
#include "gui/moxFramedTextButton.h"

#include <algorithm>
#include <cmath>

namespace lumbrix {
namespace {

using namespace cp1251_literals;

bool InRange(int slot) {
    return slot >= 0 && slot < TlxSaveLoadScene::kSlotCount;
}

int Nearest(double value) {
    return static_cast<int>(std::nearbyint(value));
}

} // namespace

void TlxSaveLoadScene::SetSlotCaption(int slot, const std::string& text) {
    if (!InRange(slot))
        return;
    slots_[static_cast<std::size_t>(slot)].Caption = text;
    slots_[static_cast<std::size_t>(slot)].Filled = !text.empty();
}

void TlxSaveLoadScene::SetSlotTime(int slot, double time) {
    if (InRange(slot))
        slots_[static_cast<std::size_t>(slot)].Time = time;
}

double TlxSaveLoadScene::GetSlotTime(int slot) const {
    return InRange(slot) ? Slot(slot).Time : 0;
}

void TlxSaveLoadScene::SetSlotDamaged(int slot, bool damaged) {
    if (InRange(slot))
        slots_[static_cast<std::size_t>(slot)].Damaged = damaged;
}

void TlxSaveLoadScene::ShowSlots(const TlxQuestHost& host) {
    if (host.Wait().Kind == TlxWaitKind::SaveSlot)
        mode_ = smSave;
    else if (host.Wait().Kind == TlxWaitKind::LoadSlot)
        mode_ = smLoad;
    const std::vector<TlxSlotInfo> infos = host.Slots();
    for (int i = 0; i < kSlotCount && i < static_cast<int>(infos.size()); ++i) {
        const TlxSlotInfo& info = infos[static_cast<std::size_t>(i)];
        TSlot& slot = slots_[static_cast<std::size_t>(i)];
        slot.Caption = info.Caption;
        slot.Time = info.SavedAt;
        slot.Filled = info.Exists;
        slot.Damaged = !info.Exists && host.SlotManager().SlotExists(i);
    }
}

bool TlxSaveLoadScene::Apply(TlxQuestHost& host) const {
    return host.ChooseSlot(chosen_slot_);
}

std::string TlxSaveLoadScene::ButtonCaption(int slot, const ImoxFramedButtonViewRef& view,
                                            int avail) const {
    const TSlot& info = Slot(slot);
    if (info.Damaged)
        return std::string("[файл испорчен]"_cp);
    if (!info.Filled)
        return std::string("[пусто]"_cp);
    const std::string time = FormatSlotTime(info.Time, months_);
    const std::string suffix = time.empty() ? std::string() : " (" + time + ")";
    return view ? view->FitText(info.Caption, avail, suffix) : info.Caption + suffix;
}

void TlxSaveLoadScene::Load() {
    const TlxSaveLoadLook look = ReadSaveLoadLook(Skin(), Defaults());
    bg_color_ = look.BgColor;
    caption_color_ = look.CaptionColor;
    caption_font_ = look.CaptionFont;
    const ImoxFramedButtonViewRef& view = look.ButtonView;
    const int screen_width = gCore ? gCore->ScreenWidth() : Skin().ScreenWidth();
    const int screen_height = gCore ? gCore->ScreenHeight() : Skin().ScreenHeight();

    gui_ = std::make_unique<TmoxGUI>();
    const TlxSkinSprite& back_sprite = look.BackButton.Sprite;
    auto back = std::make_unique<TmoxBitButton>(
        back_sprite.Texture, look.BackButton.X, look.BackButton.Y, back_sprite.TexX,
        back_sprite.TexY, back_sprite.Width, back_sprite.Height);
    back->SetCanFocus(false);
    back->OnClick = [this](TmoxCustomButton&) { CloseRequest(); };
    gui_->AddControl(std::move(back));

    const int avail = screen_width - (view ? view->MinWidth() : 0);
    std::vector<TmoxFramedTextButton*> buttons;
    float widest = 0;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (slot == 0 && !(mode_ == smLoad && Slot(0).Filled && !Slot(0).Damaged))
            continue;
        auto button =
            std::make_unique<TmoxFramedTextButton>(view, ButtonCaption(slot, view, avail), 0, 0);
        button->SetTag(slot);
        // Any slot takes a save (a damaged file is overwritten); only a
        // save that can be read is loaded.
        button->SetEnabled(mode_ == smSave || (Slot(slot).Filled && !Slot(slot).Damaged));
        button->OnClick = [this](TmoxCustomButton& sender) {
            chosen_slot_ = sender.Tag();
            CloseRequest();
        };
        widest = std::max(widest, button->Width());
        buttons.push_back(gui_->AddControl(std::move(button)));
    }

    title_ = mode_ == smSave ? std::string("Сохранение игры"_cp) : std::string("Загрузка игры"_cp);
    const TmoxTextSize title_size = caption_font_ ? caption_font_->Measure(title_) : TmoxTextSize{};
    const int bh = view ? Nearest(view->Height()) : 0;
    const int half = Nearest(bh / 2.0);
    const int gap = Nearest(bh / 7.0);
    const int th = Nearest(title_size.Height);
    const int n = static_cast<int>(buttons.size());
    const int total = bh * n + th + half + (n - 1) * gap;
    title_x_ = Nearest((screen_width - title_size.Width) / 2.0);
    title_y_ = (screen_height - total) / 2;
    float y = static_cast<float>(th + title_y_ + half);
    for (TmoxFramedTextButton* button : buttons) {
        button->SetWidth(widest);
        button->SetX(static_cast<float>((screen_width - Nearest(button->Width())) / 2));
        button->SetY(y);
        y += static_cast<float>(bh + gap);
    }
    chosen_slot_ = -1;
}

void TlxSaveLoadScene::Unload() {
    gui_.reset();
}

void TlxSaveLoadScene::Update(float delta) {
    if (gCore) {
        gCore->SetHideMouse(Cursor() != nullptr);
        if (IlxCursor* cursor = Cursor())
            cursor->MoveTo(gCore->MouseX(), gCore->MouseY());
    }
    if (gui_)
        gui_->Update(delta);
}

void TlxSaveLoadScene::ProcessEvent(TmoxInputEvent& event) {
    if (!gui_)
        return;
    if (event.Type == etKeyDown) {
        switch (event.Key) {
        case vk::Escape:
            event.Clear();
            CloseRequest();
            return;
        case vk::Down:
            event.Clear();
            gui_->FocusNext(true);
            return;
        case vk::Up:
            event.Clear();
            gui_->FocusPrev(true);
            return;
        default:
            break;
        }
    }
    gui_->ProcessEvent(event);
}

void TlxSaveLoadScene::Render() {
    if (!gCore || !gui_)
        return;
    gCore->FillRect(InitRect(0, 0, static_cast<float>(gCore->ScreenWidth()),
                             static_cast<float>(gCore->ScreenHeight())),
                    bg_color_);
    if (caption_font_) {
        caption_font_->SetColor(caption_color_);
        caption_font_->Render(title_, static_cast<float>(title_x_), static_cast<float>(title_y_));
    }
    gui_->Render();
    if (IlxCursor* cursor = Cursor())
        cursor->Render();
}

} // namespace lumbrix
