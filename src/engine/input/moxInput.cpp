/*
 * Turns raw window events into queued input records and keeps the pointer, held-key and per-frame
 * state beside them. Process takes one raw event at a time. A key-down waits in pending_key_ for
 * its text, and the next event of another kind, or EndOfPoll, sends it on with a fallback
 * character. Records go through Queue, which also updates the last key, pointer position and wheel
 * sum, and GetEvent hands them out in order until Clear ends the frame. Records hold logical
 * coordinates, so ToLogical and SetMousePos convert from and to client pixels.
 */
#include "engine/input/moxInput.h"

#include "base/cp1251.h"
#include "engine/input/moxKeyCodes.h"
#include "engine/moxPlatform.h"

#include <cmath>

namespace lumbrix {

namespace {

// In the default rounding mode 2.5 gives 2 and 3.5 gives 4. The result is still a float, so
// callers that need an int cast it.
float RoundToInt(float v) {
    // Ties to even, like the rounding of the Windows run-time.
    return std::nearbyint(v);
}

bool ValidUsage(int code) {
    return code >= 0 && code < usage::Count;
}

// Packs the first one or two cp1251 characters, the second in bits 8 to 15: "AB" gives 0x41 | 0x42
// << 8 = 0x4241. Zero means no usable character.
std::int32_t CharFromText(const std::string& utf8) {
    const std::string text = cp1251::FromUtf8(utf8);
    // A '?' that the input did not start with is taken for a character that cp1251 lacks. The
    // empty test has to come first, as both strings are indexed after it.
    if (text.empty() || (text[0] == '?' && utf8[0] != '?')) {
        return 0;
    }
    // Without the unsigned cast, letters from 0x80 up would turn negative where char is signed.
    std::int32_t result = static_cast<unsigned char>(text[0]);
    if (text.size() >= 2) {
        result |= static_cast<std::int32_t>(static_cast<unsigned char>(text[1])) << 8;
    }
    return result;
}

} // namespace

void TmoxInput::SetMapping(bool windowed, const TmoxLetterbox& letterbox) {
    windowed_ = windowed;
    letterbox_ = letterbox;
}

std::int32_t TmoxInput::HeldFlags() const {
    std::int32_t flags = 0;
    if (held_[usage::LeftShift] || held_[usage::RightShift]) {
        flags |= efShift;
    }
    if (held_[usage::LeftCtrl] || held_[usage::RightCtrl]) {
        flags |= efCtrl;
    }
    if (held_[usage::LeftAlt] || held_[usage::RightAlt]) {
        flags |= efAlt;
    }
    if (held_[usage::CapsLock]) {
        flags |= efCapsLock;
    }
    if (held_[usage::ScrollLock]) {
        flags |= efScrollLock;
    }
    if (held_[usage::NumLock]) {
        flags |= efNumLock;
    }
    return flags;
}

// Keys that produce control characters rather than text.
std::int32_t TmoxInput::FallbackChar(std::int32_t key, std::int32_t flags) const {
    // Ctrl together with Alt does not count as Ctrl, because Windows reports AltGr as that pair.
    const bool ctrl = (flags & efCtrl) != 0 && (flags & efAlt) == 0;
    if (ctrl) {
        if (key >= 'A' && key <= 'Z') {
            // Ctrl+A gives 0x41 - 0x40 = 1, and Ctrl+Z gives 26.
            return key - 0x40;
        }
        switch (key) {
        case vk::Return:
            return 10;
        case vk::Back:
            return 127;
        case 0xDB: // [
            return 27;
        case 0xDC: // backslash
            return 28;
        case 0xDD: // ]
            return 29;
        default:
            // Other keys go on to the plain table below, so Ctrl+Tab still gives 9.
            break;
        }
    }
    switch (key) {
    case vk::Back:
        return 8;
    case vk::Tab:
        return 9;
    case vk::Return:
        return 13;
    case vk::Escape:
        return 27;
    case vk::Space:
        return 32;
    default:
        return 0;
    }
}

void TmoxInput::ToLogical(int x, int y, float& lx, float& ly) const {
    if (windowed_) {
        lx = static_cast<float>(x);
        ly = static_cast<float>(y);
        return;
    }
    // With OffsetX 100 and Scale 2, client x 301 gives 201 / 2 = 100.5, which rounds to the even
    // 100. Scale must not be zero.
    lx = RoundToInt(static_cast<float>(x - letterbox_.OffsetX) / letterbox_.Scale);
    ly = RoundToInt(static_cast<float>(y - letterbox_.OffsetY) / letterbox_.Scale);
}

// The summaries change as a record enters the queue, so LastKey, LastChar and WheelSum are current
// before anybody calls GetEvent. A mouse button lands in last_key_ too.
void TmoxInput::Queue(TmoxInputEvent event) {
    queue_.push_back(event);
    switch (event.Type) {
    case etKeyDown:
    case etButtonDown:
        last_key_ = event.Key;
        last_char_ = event.Char;
        break;
    case etMouseMove:
        mouse_x_ = event.X;
        mouse_y_ = event.Y;
        break;
    case etWheel:
        wheel_sum_ += event.Wheel;
        break;
    default:
        break;
    }
}

void TmoxInput::FlushPendingKey() {
    if (!pending_key_) {
        return;
    }
    TmoxInputEvent event = *pending_key_;
    pending_key_.reset();
    // No text came for this key, so the character is worked out from key and flags. It is also
    // kept per usage, for the key-up to repeat.
    event.Char = FallbackChar(event.Key, event.Flags);
    down_char_[pending_usage_] = event.Char;
    Queue(event);
}

// Text that came apart from its key (an input method may send it later, or
// on its own) is not lost: it completes the key-down still waiting in the
// queue without a character, and further characters arrive as key-downs of
// key 0.
void TmoxInput::QueueLateText(const std::string& utf8) {
    std::size_t i = 0;
    while (i < utf8.size()) {
        std::size_t next = i + 1;
        // Bytes of the form 10xxxxxx continue a UTF-8 character, so D0 90 41 is split into D0 90
        // and 41.
        while (next < utf8.size() && (static_cast<unsigned char>(utf8[next]) & 0xC0) == 0x80) {
            ++next;
        }
        const std::int32_t c = CharFromText(utf8.substr(i, next - i));
        i = next;
        if (c == 0) {
            continue;
        }
        // Only the newest record can be completed. Of two late letters the first fills it; the
        // second finds Char set and becomes a record of its own.
        if (!queue_.empty() && queue_.back().Type == etKeyDown && queue_.back().Char == 0) {
            queue_.back().Char = c;
            last_char_ = c;
            continue;
        }
        TmoxInputEvent event;
        event.Type = etKeyDown;
        event.Flags = HeldFlags();
        event.Char = c;
        event.X = RoundToInt(mouse_x_);
        event.Y = RoundToInt(mouse_y_);
        Queue(event);
    }
}

void TmoxInput::EndOfPoll() {
    FlushPendingKey();
}

TmoxInput::TAction TmoxInput::Process(const TmoxRawEvent& raw) {
    if (raw.Kind == TmoxRawEventKind::Text) {
        if (pending_key_) {
            TmoxInputEvent event = *pending_key_;
            pending_key_.reset();
            event.Char = CharFromText(raw.Text);
            down_char_[pending_usage_] = event.Char;
            Queue(event);
        } else {
            QueueLateText(raw.Text);
        }
        return TAction::None;
    }
    // The waiting key-down goes out before this event is handled, so records keep the order of the
    // events. Otherwise a quick release would be queued ahead of its press.
    FlushPendingKey();

    TmoxInputEvent event;
    switch (raw.Kind) {
    case TmoxRawEventKind::KeyDown:
    case TmoxRawEventKind::KeyUp: {
        if (!ValidUsage(raw.Usage)) {
            return TAction::None;
        }
        const bool down = raw.Kind == TmoxRawEventKind::KeyDown;
        // Set before HeldFlags is read: pressing Shift already reports efShift, and releasing the
        // last Shift no longer does. Keys without a virtual key are tracked too.
        held_[static_cast<std::size_t>(raw.Usage)] = down;
        const TmoxKeyCode code = KeyCodeForUsage(raw.Usage, raw.NumLock);
        if (code.VirtualKey == 0) {
            return TAction::None;
        }
        event.Type = down ? etKeyDown : etKeyUp;
        event.Key = code.VirtualKey;
        event.ScanCode = code.ScanCode;
        event.Flags = HeldFlags();
        event.X = RoundToInt(mouse_x_);
        event.Y = RoundToInt(mouse_y_);
        if (!down) {
            // The release reports the character stored for the press, even if Shift changed in
            // between.
            event.Char = down_char_[raw.Usage];
            Queue(event);
            return TAction::None;
        }
        // Alt+F4 asks the owner to close and queues no key-down.
        if ((event.Flags & efAlt) != 0 && code.VirtualKey == vk::F4) {
            return TAction::CloseRequest;
        }
        if (raw.Repeat) {
            // efRepeat and efDoubleClick are the same bit, so it has to be read together with
            // Type.
            event.Flags |= efRepeat;
        }
        pending_key_ = event;
        pending_usage_ = raw.Usage;
        return TAction::None;
    }
    case TmoxRawEventKind::MouseMove:
        event.Type = etMouseMove;
        event.Flags = HeldFlags();
        ToLogical(raw.X, raw.Y, event.X, event.Y);
        Queue(event);
        return TAction::None;
    case TmoxRawEventKind::ButtonDown:
        if (raw.Button == 0) {
            return TAction::None;
        }
        event.Type = etButtonDown;
        event.Key = raw.Button;
        event.Flags = HeldFlags();
        // The second click of each pair is the double click.
        if (raw.Clicks >= 2 && raw.Clicks % 2 == 0) {
            event.Flags |= efDoubleClick;
        }
        ToLogical(raw.X, raw.Y, event.X, event.Y);
        if (window_) {
            window_->CaptureMouse(true);
        }
        mouse_captured_ = true;
        Queue(event);
        return TAction::None;
    case TmoxRawEventKind::ButtonUp:
        if (raw.Button == 0) {
            return TAction::None;
        }
        event.Type = etButtonUp;
        event.Key = raw.Button;
        event.Flags = HeldFlags();
        if (window_) {
            window_->CaptureMouse(false);
        }
        // The record takes the position of the last queued move, not raw.X and raw.Y, and the
        // system pointer is put back there to match.
        SetMousePos(mouse_x_, mouse_y_);
        event.X = RoundToInt(mouse_x_);
        event.Y = RoundToInt(mouse_y_);
        mouse_captured_ = false;
        Queue(event);
        return TAction::None;
    case TmoxRawEventKind::Wheel:
        event.Type = etWheel;
        // Integer division: a delta of 240 counts as 2, and -120 as -1.
        event.Wheel = raw.WheelDelta / 120;
        event.Flags = HeldFlags();
        ToLogical(raw.X, raw.Y, event.X, event.Y);
        Queue(event);
        return TAction::None;
    default:
        return TAction::None;
    }
}

bool TmoxInput::GetEvent(TmoxInputEvent& event) {
    if (queue_.empty()) {
        return false;
    }
    event = queue_.front();
    queue_.pop_front();
    return true;
}

// A waiting key-down, the held keys and the pointer position outlive the frame.
void TmoxInput::Clear() {
    queue_.clear();
    last_key_ = 0;
    last_char_ = 0;
    wheel_sum_ = 0;
}

// Without this, a modifier released in another window would stay in HeldFlags.
void TmoxInput::ForgetHeldKeys() {
    held_.reset();
}

// mouse_x_ and mouse_y_ do not change here; they follow the next move event.
void TmoxInput::SetMousePos(float x, float y) {
    if (!window_) {
        return;
    }
    if (windowed_) {
        window_->WarpMouse(static_cast<int>(RoundToInt(x)), static_cast<int>(RoundToInt(y)));
        return;
    }
    // The reverse of ToLogical: with Scale 2 and OffsetX 100, logical x 100 goes to client x 300.
    const float cx = x * letterbox_.Scale + static_cast<float>(letterbox_.OffsetX);
    const float cy = y * letterbox_.Scale + static_cast<float>(letterbox_.OffsetY);
    window_->WarpMouse(static_cast<int>(RoundToInt(cx)), static_cast<int>(RoundToInt(cy)));
}

void TmoxInput::UpdateMouseOver(bool pointer_inside_window) {
    // A captured pointer counts as over the window even when dragged outside it.
    mouse_over_ = mouse_captured_ || pointer_inside_window;
}

} // namespace lumbrix
