#pragma once
// Input events: the record that scenes and controls receive, and the queue
// that turns the window's keyboard and mouse events into such records and
// keeps the pointer state.

#include "engine/render/moxProjection.h"

#include <bitset>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

namespace lumbrix {

struct TmoxRawEvent;
class ImoxWindow;

// Event types.
constexpr std::int32_t etNone = 0;
constexpr std::int32_t etKeyDown = 1;
constexpr std::int32_t etKeyUp = 2;
constexpr std::int32_t etButtonDown = 3;
constexpr std::int32_t etButtonUp = 4;
constexpr std::int32_t etMouseMove = 5;
constexpr std::int32_t etWheel = 6;

// Flag bits.
constexpr std::int32_t efShift = 1;
constexpr std::int32_t efCtrl = 2;
constexpr std::int32_t efAlt = 4;
constexpr std::int32_t efCapsLock = 8;
constexpr std::int32_t efScrollLock = 16;
constexpr std::int32_t efNumLock = 32;
constexpr std::int32_t efRepeat = 64; // key-down of a held key
constexpr std::int32_t efDoubleClick = 64;
constexpr std::int32_t efMoveHandled = 128;

// Mouse buttons in `Key`.
constexpr std::int32_t mbLeft = 1;
constexpr std::int32_t mbRight = 2;
constexpr std::int32_t mbMiddle = 4;

struct TmoxInputEvent {
    std::int32_t Type = etNone;
    std::int32_t Key = 0;      // virtual key, or the mouse button
    std::int32_t ScanCode = 0; // set-1 scan code of a key
    std::int32_t Flags = 0;
    std::int32_t Char = 0; // cp1251 character of a key; a second one in bits 8 to 15
    std::int32_t Wheel = 0;
    float X = 0; // logical pixels
    float Y = 0;

    void Clear() { *this = TmoxInputEvent{}; }
    bool IsKeyEvent() const { return Type == etKeyDown || Type == etKeyUp; }
    bool IsMouseEvent() const { return Type >= etButtonDown && Type <= etWheel; }
    bool IsEmpty() const { return Type == etNone; }
    bool IsHandledMove() const { return Type == etMouseMove && (Flags & efMoveHandled) != 0; }
    void MarkMoveHandled() {
        if (Type == etMouseMove) {
            Flags |= efMoveHandled;
        }
    }
};

class TmoxInput {
public:
    // What the translation asks of its owner.
    enum class TAction { None, CloseRequest };

    // The window receives pointer moves and captures; it may be null.
    void SetWindow(ImoxWindow* window) { window_ = window; }
    // How client pixels relate to logical pixels.
    void SetMapping(bool windowed, const TmoxLetterbox& letterbox);

    // Translates one keyboard or mouse event. A key-down is held back until
    // the text it produces arrives, or until the next other event or EndOfPoll.
    TAction Process(const TmoxRawEvent& event);
    // The window's pending events have all been read.
    void EndOfPoll();

    bool GetEvent(TmoxInputEvent& event);
    // End of frame: drops what nobody fetched and the frame's summaries.
    void Clear();
    // Focus went elsewhere: keys held now will not report their release.
    void ForgetHeldKeys();

    // Moves the system pointer to a logical position.
    void SetMousePos(float x, float y);
    void RefreshMousePos() { SetMousePos(mouse_x_, mouse_y_); }
    void UpdateMouseOver(bool pointer_inside_window);

    float MouseX() const { return mouse_x_; }
    float MouseY() const { return mouse_y_; }
    bool MouseCaptured() const { return mouse_captured_; }
    bool MouseOver() const { return mouse_over_; }
    std::int32_t LastKey() const { return last_key_; }
    std::int32_t LastChar() const { return last_char_; }
    std::int32_t WheelSum() const { return wheel_sum_; }
    std::size_t Pending() const { return queue_.size(); }

private:
    std::int32_t HeldFlags() const;
    std::int32_t FallbackChar(std::int32_t key, std::int32_t flags) const;
    void ToLogical(int x, int y, float& lx, float& ly) const;
    void Queue(TmoxInputEvent event);
    void FlushPendingKey();
    void QueueLateText(const std::string& utf8);

    ImoxWindow* window_ = nullptr;
    bool windowed_ = true;
    TmoxLetterbox letterbox_;

    std::deque<TmoxInputEvent> queue_;
    std::optional<TmoxInputEvent> pending_key_;
    int pending_usage_ = 0;
    std::bitset<256> held_;
    std::int32_t down_char_[256] = {};

    float mouse_x_ = 0;
    float mouse_y_ = 0;
    bool mouse_captured_ = false;
    bool mouse_over_ = false;
    std::int32_t last_key_ = 0;
    std::int32_t last_char_ = 0;
    std::int32_t wheel_sum_ = 0;
};

} // namespace lumbrix
