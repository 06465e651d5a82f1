#pragma once
// The save/load screen: a modal screen over the main scene on which the
// player picks one of the eight save slots, to save the running quest into
// it or to load a game from it; loading also offers the quick slot and the
// continue point. Beside the list, the picture of the slot under the
// pointer (or with the focus) shows the scene as it was saved; a slot
// without one shows an empty frame. Saving over a slot that holds a save
// asks first. The owner fills in the slots and the mode, opens the scene as
// its child and, once it has closed, reads the chosen slot (-1: the player
// went back) and has the quest host save or load.

#include "app/lxConfirmScene.h"
#include "app/lxScene.h"
#include "app/lxSlotTime.h"
#include "engine/fonts/moxFonts.h"
#include "engine/moxTypes.h"
#include "engine/render/moxTexture.h"
#include "gui/moxGUI.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace lumbrix {

class TlxQuestHost;

class TlxSaveLoadScene : public TlxScene {
public:
    enum TMode : std::uint8_t { smSave = 0, smLoad = 1 };
    // Slots 0 to 7, the quick slot (8) and the continue point (9).
    static constexpr int kSlotCount = 10;
    static constexpr int kQuickSlot = 8;
    static constexpr int kContinueSlot = 9;
    static constexpr float kPictureGap = 24;

    using TlxScene::TlxScene;

    // Before the scene is shown. An empty caption is an empty slot.
    void SetSlotCaption(int slot, const std::string& text);
    void SetSlotTime(int slot, double time);
    double GetSlotTime(int slot) const;
    // The slot's file is there but holds no save that can be read.
    void SetSlotDamaged(int slot, bool damaged);
    // The picture of the slot's save; a file that is missing or no picture
    // leaves the frame empty.
    void SetSlotPicture(int slot, std::filesystem::path picture);
    TMode Mode() const { return mode_; }
    void SetMode(TMode mode) { mode_ = mode; }
    // Month names of the times; the user's locale's by default.
    void SetMonthNames(const TlxMonthNames& names) { months_ = names; }

    // The slots from the host's files, and the mode from what it waits for
    // (a slot to save into, or one to load).
    void ShowSlots(const TlxQuestHost& host);
    // After the scene closed: the host saves into or loads from the chosen
    // slot, or goes back to what it did. False when it waited for no slot.
    bool Apply(TlxQuestHost& host) const;

    // -1 until a slot is chosen.
    int ChosenSlot() const { return chosen_slot_; }
    // While shown: the slot whose picture is shown (under the pointer, else
    // with the focus; -1 for none), where the picture's frame is, and whether
    // a picture fills it.
    int PreviewSlot() const;
    TmoxRect PictureFrame() const { return picture_frame_; }
    bool HasPicture(int slot) const;
    // The question before a save goes over another one.
    TlxConfirmScene* Confirm() const { return confirm_.get(); }

    void Load() override;
    void Unload() override;
    void Update(float delta) override;
    void ProcessEvent(TmoxInputEvent& event) override;
    void Render() override;
    void ChildClosed() override;

    // While shown.
    TmoxGUI* GUI() const { return gui_.get(); }
    const std::string& Title() const { return title_; }
    TmoxPoint TitlePos() const {
        return {static_cast<float>(title_x_), static_cast<float>(title_y_)};
    }

private:
    struct TSlot {
        std::string Caption;
        double Time = 0;
        bool Filled = false; // holds a save
        bool Damaged = false;
        std::filesystem::path Picture;
        std::shared_ptr<ImoxTexture> Texture; // while shown
    };

    const TSlot& Slot(int slot) const { return slots_[static_cast<std::size_t>(slot)]; }
    std::string ButtonCaption(int slot, const ImoxFramedButtonViewRef& view, int avail) const;

    TmoxColor bg_color_ = 0xC0000000;
    TmoxColor caption_color_ = 0xFFFFBB4F;
    ImoxFontRef caption_font_;
    std::unique_ptr<TmoxGUI> gui_;
    std::array<TSlot, kSlotCount> slots_;
    int title_x_ = 0;
    int title_y_ = 0;
    std::string title_;
    TMode mode_ = smSave;
    int chosen_slot_ = -1;
    int asked_slot_ = -1; // waiting for the answer to "write over it?"
    std::unique_ptr<TlxConfirmScene> confirm_;
    TmoxRect picture_frame_{};
    TlxMonthNames months_ = LocaleMonthNames();
};

} // namespace lumbrix
