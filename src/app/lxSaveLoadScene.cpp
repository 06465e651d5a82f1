/*
 * Shows the list of save slots with a picture beside it, and keeps the slot the reader picks for
 * the host. The slot data and mode come first, from ShowSlots or the setters; Load then builds the
 * buttons, pictures and layout from them, so later changes to captions do not reach buttons
 * already made. A click either stores chosen_slot_ and asks to close, or first opens the confirm
 * scene, whose answer arrives in ChildClosed. Apply finally hands the chosen slot to the host.
 */
#include "app/lxSaveLoadScene.h"

#include "app/lxSavePicture.h"
#include "base/cp1251_literal.h"
#include "core/lumxSaveFile.h"
#include "engine/input/moxKeyCodes.h"
#include "engine/moxCore.h"
#include "engine/render/moxSprites.h"
#include "game/lxQuestHost.h"
#include "gui/lxSkinLooks.h"
#include "gui/moxBitButton.h"
#include "gui/moxFramedTextButton.h"

#include <algorithm>
#include <cmath>

namespace lumbrix {
namespace {

using namespace cp1251_literals;

constexpr TmoxColor kPictureFrameColor = 0xFF808080;

bool InRange(int slot) {
    return slot >= 0 && slot < TlxSaveLoadScene::kSlotCount;
}

// Under the default rounding mode a half goes to the even neighbour: 12.5 gives 12 and 17.5 gives
// 18.
int Nearest(double value) {
    return static_cast<int>(std::nearbyint(value));
}

// The name of the quick slot and the continue point, which the list shows
// whether or not they hold a save.
std::string SpecialName(int slot) {
    return TlxSaveStore::DefaultCaption(slot);
}

} // namespace

// Here an empty caption marks the slot as empty, whereas ShowSlots takes that from the host's own
// Exists flag. Slots out of range are ignored, as in the other setters.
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

void TlxSaveLoadScene::SetSlotPicture(int slot, std::filesystem::path picture) {
    if (InRange(slot))
        slots_[static_cast<std::size_t>(slot)].Picture = std::move(picture);
}

// A wait of any other kind leaves the mode as it was. Slots beyond the host's list also keep what
// they held.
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
        // A file that is there but is not reported as an existing save counts as damaged, so a
        // slot filled here is never both Filled and Damaged.
        slot.Damaged = !info.Exists && host.SaveStore().SlotExists(i);
        slot.Picture = info.Exists ? DiskPath(TlxSaveStore::PictureFileName(info.FileName))
                                   : std::filesystem::path();
    }
}

// Without a pick this passes -1, the value set by Load. Load also wipes an earlier pick, so Apply
// has to come before the next Load.
bool TlxSaveLoadScene::Apply(TlxQuestHost& host) const {
    return host.ChooseSlot(chosen_slot_);
}

std::string TlxSaveLoadScene::ButtonCaption(int slot, const ImoxFramedButtonViewRef& view,
                                            int avail) const {
    const TSlot& info = Slot(slot);
    const bool special = slot == kQuickSlot || slot == kContinueSlot;
    const std::string name = special ? SpecialName(slot) + " " : std::string();
    // Tested before Filled, because ShowSlots leaves a damaged slot unfilled and it would
    // otherwise be shown as empty.
    if (info.Damaged)
        return name + std::string("[файл испорчен]"_cp);
    if (!info.Filled)
        return name + std::string("[пусто]"_cp);
    const std::string time = FormatSlotTime(info.Time, months_);
    // With no time to show, the brackets are left out as well. Without a view nothing can be
    // measured, so the caption is then returned at full length.
    const std::string suffix = time.empty() ? std::string() : " (" + time + ")";
    return view ? view->FitText(info.Caption, avail, suffix) : info.Caption + suffix;
}

void TlxSaveLoadScene::Load() {
    const TlxSaveLoadLook look = ReadSaveLoadLook(Skin(), Defaults());
    bg_color_ = look.BgColor;
    caption_color_ = look.CaptionColor;
    caption_font_ = look.CaptionFont;
    const ImoxFramedButtonViewRef& view = look.ButtonView;
    // Without a running core the size comes from the skin, so the layout can still be worked out.
    const int screen_width = gCore ? gCore->ScreenWidth() : Skin().ScreenWidth();
    const int screen_height = gCore ? gCore->ScreenHeight() : Skin().ScreenHeight();
    confirm_ = std::make_unique<TlxConfirmScene>(Application(), Skin(), Defaults());
    asked_slot_ = -1;

    gui_ = std::make_unique<TmoxGUI>();
    const TlxSkinSprite& back_sprite = look.BackButton.Sprite;
    auto back = std::make_unique<TmoxBitButton>(
        back_sprite.Texture, look.BackButton.X, look.BackButton.Y, back_sprite.TexX,
        back_sprite.TexY, back_sprite.Width, back_sprite.Height);
    // Keeps the back button out of the keyboard focus, which is meant for the slots.
    back->SetCanFocus(false);
    back->OnClick = [this](TmoxCustomButton&) { CloseRequest(); };
    gui_->AddControl(std::move(back));

    // The picture goes beside the list: the captions fit in what is left.
    const int picture_room = kSavePictureWidth + static_cast<int>(kPictureGap);
    // The width a caption may fill: the screen less the picture with its gap and the least width
    // of a button.
    const int avail = screen_width - picture_room - (view ? view->MinWidth() : 0);
    std::vector<TmoxFramedTextButton*> buttons;
    float widest = 0;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const bool loading = mode_ == smLoad;
        // Slot 0 gets a button only while loading, and only if it holds a save that can be read;
        // otherwise it is absent, not disabled.
        if (slot == 0 && !(loading && Slot(0).Filled && !Slot(0).Damaged))
            continue;
        // The quick slot and the continue point are only loaded.
        if ((slot == kQuickSlot || slot == kContinueSlot) && !loading)
            continue;
        auto button =
            std::make_unique<TmoxFramedTextButton>(view, ButtonCaption(slot, view, avail), 0, 0);
        // Some slots get no button, so a button's place in the list is not its slot number. The
        // click handler and PreviewSlot read the slot from this tag.
        button->SetTag(slot);
        // Any slot takes a save (a damaged file is overwritten); only a
        // save that can be read is loaded.
        button->SetEnabled(mode_ == smSave || (Slot(slot).Filled && !Slot(slot).Damaged));
        button->OnClick = [this](TmoxCustomButton& sender) {
            const int chosen = sender.Tag();
            const TSlot& held = Slot(chosen);
            if (mode_ == smSave && held.Filled && !held.Damaged) {
                // Another save would be lost: ask first.
                asked_slot_ = chosen;
                confirm_->SetQuestion(std::string("Записать поверх сохранения?\n"_cp) +
                                      held.Caption + " (" + FormatSlotTime(held.Time, months_) +
                                      ")");
                OpenChild(confirm_.get());
                return;
            }
            // An empty or damaged slot, or any slot while loading, needs no question: the pick is
            // stored before the request to close.
            chosen_slot_ = chosen;
            CloseRequest();
        };
        widest = std::max(widest, button->Width());
        buttons.push_back(gui_->AddControl(std::move(button)));
    }
    // Pictures of the saves that have them.
    for (TSlot& slot : slots_)
        slot.Texture =
            slot.Filled && !slot.Picture.empty() ? LoadSavePicture(slot.Picture) : nullptr;

    title_ = mode_ == smSave ? std::string("Сохранение игры"_cp) : std::string("Загрузка игры"_cp);
    const TmoxTextSize title_size = caption_font_ ? caption_font_->Measure(title_) : TmoxTextSize{};
    // Sizes are rounded to whole pixels before they are summed. With 10 buttons of height 35 and a
    // title of 30, half is 18, gap is 5 and total is 350 + 30 + 18 + 45 = 443. On a screen 600
    // high the title starts at 78 and the first button at 126, and each next button is 40 lower.
    const int bh = view ? Nearest(view->Height()) : 0;
    const int half = Nearest(bh / 2.0);
    const int gap = Nearest(bh / 7.0);
    const int th = Nearest(title_size.Height);
    const int n = static_cast<int>(buttons.size());
    const int total = bh * n + th + half + (n - 1) * gap;
    title_x_ = Nearest((screen_width - title_size.Width) / 2.0);
    title_y_ = (screen_height - total) / 2;
    float y = static_cast<float>(th + title_y_ + half);
    // The list and the picture, side by side, centred together.
    const int list_x = (screen_width - (Nearest(widest) + picture_room)) / 2;
    for (TmoxFramedTextButton* button : buttons) {
        // The widths are known only after all buttons are made, so this second pass gives each one
        // the width of the widest.
        button->SetWidth(widest);
        button->SetX(static_cast<float>(list_x));
        button->SetY(y);
        y += static_cast<float>(bh + gap);
    }
    // The picture's top lines up with the first button, not with the title.
    const auto picture_x = static_cast<float>(list_x + Nearest(widest) + kPictureGap);
    const auto picture_y = static_cast<float>(th + title_y_ + half);
    picture_frame_ = InitRect(picture_x, picture_y, picture_x + kSavePictureWidth,
                              picture_y + kSavePictureHeight);
    // Leaving by Escape or the back button does not touch this, so -1 stands for no choice.
    chosen_slot_ = -1;
}

void TlxSaveLoadScene::Unload() {
    // The open child can be the confirm scene, so it is closed before confirm_ is destroyed.
    // Captions and times stay; only the controls and textures go.
    if (Child())
        CloseChild();
    gui_.reset();
    confirm_.reset();
    for (TSlot& slot : slots_)
        slot.Texture.reset();
}

void TlxSaveLoadScene::ChildClosed() {
    // The asked slot is taken and cleared in one step, so it cannot be used again by a later
    // closing. Unless the reader confirmed, the list simply stays open.
    const int asked = std::exchange(asked_slot_, -1);
    if (confirm_ && Child() == confirm_.get() && confirm_->Confirmed() && asked >= 0) {
        chosen_slot_ = asked;
        CloseRequest();
    }
}

int TlxSaveLoadScene::PreviewSlot() const {
    if (!gui_)
        return -1;
    // The cast tells slot buttons from other controls, such as the back button. With no control
    // under the mouse or in focus it yields null, and so -1.
    const auto slot_of = [](const TmoxControl* control) {
        return dynamic_cast<const TmoxFramedTextButton*>(control) ? control->Tag() : -1;
    };
    // The mouse goes before the keyboard: the focused slot is previewed only when no slot button
    // is under the pointer.
    if (const int hovered = slot_of(gui_->ControlAtMouse()); hovered >= 0)
        return hovered;
    return slot_of(gui_->Focused());
}

bool TlxSaveLoadScene::HasPicture(int slot) const {
    return InRange(slot) && Slot(slot).Texture != nullptr;
}

void TlxSaveLoadScene::Update(float delta) {
    FollowPointer();
    if (gui_)
        gui_->Update(delta);
}

void TlxSaveLoadScene::ProcessEvent(TmoxInputEvent& event) {
    if (!gui_)
        return;
    // Escape and the arrows are cleared and handled here, so the controls never see them; other
    // events go on to the controls.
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
    // Drawn from back to front, with the pointer last so that it lies over the list and the
    // picture.
    FillScreen(bg_color_);
    if (caption_font_) {
        caption_font_->SetColor(caption_color_);
        caption_font_->Render(title_, static_cast<float>(title_x_), static_cast<float>(title_y_));
    }
    gui_->Render();
    if (const int slot = PreviewSlot(); slot >= 0) {
        if (const std::shared_ptr<ImoxTexture>& texture = Slot(slot).Texture) {
            TmoxSprite picture(texture, 0, 0, static_cast<float>(kSavePictureWidth),
                               static_cast<float>(kSavePictureHeight));
            picture.Render(picture_frame_.X1, picture_frame_.Y1);
        }
        // The frame is drawn for any previewed slot, even one without a picture, so its place
        // stays visible while the reader moves through the list.
        gCore->FrameRect(picture_frame_, kPictureFrameColor);
    }
    RenderPointer();
}

} // namespace lumbrix
