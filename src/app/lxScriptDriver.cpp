/*
 * Plays a parsed script as if its input came from the system. NextEvent is the pump: it hands out
 * queued steps first, then holds while a wait or a shot is pending, and only then executes the
 * next command, which usually queues more steps. A frame step makes it return false, which
 * separates the events of one frame from those of the next. FrameReady completes a shot and lets
 * the script go on. When the commands run out, or one fails, the application is told to terminate.
 */
#include "app/lxScriptDriver.h"

#include "app/lxMainScene.h"
#include "base/cp1251.h"
#include "engine/input/moxKeyCodes.h"
#include "engine/platform/moxPngWriter.h"
#include "engine/scenes/moxApplication.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <utility>

namespace lumbrix {
namespace {

constexpr int kDigitOneUsage = 0x1E; // "1" to "9", then "0"
constexpr int kDigitZeroUsage = 0x27;

TmoxRawEvent KeyEvent(TmoxRawEventKind kind, int usage) {
    TmoxRawEvent event;
    event.Kind = kind;
    event.Usage = usage;
    return event;
}

TmoxRawEvent MouseEvent(TmoxRawEventKind kind, int x, int y, int button) {
    TmoxRawEvent event;
    event.Kind = kind;
    event.X = x;
    event.Y = y;
    event.Button = button;
    return event;
}

// The key that types an ASCII letter, digit or space on any layout that has
// Latin letters, and whether Shift is held for it; usage 0 for others.
std::pair<int, bool> KeyForCharacter(char c) {
    if (c >= 'a' && c <= 'z')
        return {usage::A + (c - 'a'), false};
    if (c >= 'A' && c <= 'Z')
        return {usage::A + (c - 'A'), true};
    // The digits' codes run from "1" to "9" in order, so '3' gives 0x1E + 2 = 0x20; zero comes
    // after nine and needs its own case.
    if (c >= '1' && c <= '9')
        return {kDigitOneUsage + (c - '1'), false};
    if (c == '0')
        return {kDigitZeroUsage, false};
    if (c == ' ')
        return {usage::Space, false};
    return {0, false};
}

// The text a key types by itself, as the system would report it.
std::string TextOfKey(int key_usage, bool shift) {
    if (key_usage >= usage::A && key_usage <= usage::Z)
        return std::string(1, static_cast<char>((shift ? 'A' : 'a') + (key_usage - usage::A)));
    // With Shift held, a digit key's character depends on the keyboard layout, so no text is made
    // up for it.
    if (key_usage >= kDigitOneUsage && key_usage < kDigitZeroUsage && !shift)
        return std::string(1, static_cast<char>('1' + (key_usage - kDigitOneUsage)));
    if (key_usage == kDigitZeroUsage && !shift)
        return "0";
    if (key_usage == usage::Space)
        return " ";
    return {};
}

} // namespace

TlxScriptDriver::TlxScriptDriver(std::vector<TlxScriptCommand> commands, std::string script_name,
                                 std::ostream& errors)
    : commands_(std::move(commands)), script_name_(std::move(script_name)), errors_(errors) {
    // The player changes into the quest's folder; files are named from where
    // the script was started.
    for (TlxScriptCommand& command : commands_) {
        // The argument of a type command is text to be typed and must not be turned into a path.
        if (command.Kind != TlxScriptCommand::Shot && command.Kind != TlxScriptCommand::Text)
            continue;
        std::error_code ec;
        const std::filesystem::path absolute = std::filesystem::absolute(command.Argument, ec);
        if (!ec)
            command.Argument = absolute.string();
    }
}

// Until this is called NextEvent yields nothing and starts no command. Only the addresses are
// kept, so both objects must stay alive while the driver uses them.
void TlxScriptDriver::Attach(TmoxApplication& application, ImoxClock& clock) {
    application_ = &application;
    clock_ = &clock;
}

// The line of the next command not yet started, not of the one whose steps are being played; 0
// when none is left.
int TlxScriptDriver::PendingLine() const {
    return next_ < commands_.size() ? commands_[next_].Line : 0;
}

bool TlxScriptDriver::NextEvent(TmoxRawEvent& event) {
    for (;;) {
        if (!steps_.empty()) {
            const TStep step = std::move(steps_.front());
            steps_.pop_front();
            if (step.Frame)
                return false;
            event = step.Event;
            return true;
        }
        if (failed_ || finished_ || !application_ || !clock_)
            return false;
        if (wait_until_) {
            // Tick counts wrap around: compare the distance.
            if (static_cast<std::int32_t>(clock_->NowMs() - *wait_until_) < 0)
                return false;
            wait_until_.reset();
        }
        if (shot_)
            return false; // the frame it waits for has not been shown yet
        // Once the given commands are used up, the source, if there is one, is asked for one more
        // at a time; the script finishes when it has none.
        if (next_ == commands_.size() && source_) {
            TlxScriptCommand command;
            if (source_(command))
                commands_.push_back(std::move(command));
        }
        if (next_ == commands_.size()) {
            finished_ = true;
            application_->Terminate();
            return false;
        }
        // Advances before executing, then loops: queued steps are handed out in this same call,
        // and a command that queues none, such as text, is followed at once by the next.
        Execute(commands_[next_++]);
    }
}

void TlxScriptDriver::Execute(const TlxScriptCommand& command) {
    switch (command.Kind) {
    case TlxScriptCommand::Click:
    case TlxScriptCommand::RightClick:
        Click(command.X, command.Y, command.Kind == TlxScriptCommand::Click ? 1 : 2);
        return;
    case TlxScriptCommand::Key:
        Key(command.Modifiers, command.Usage, {});
        return;
    case TlxScriptCommand::Type:
        Type(command.Argument);
        return;
    case TlxScriptCommand::Button: {
        TlxMainScene* scene = MainScene();
        // The button is looked up when the command runs, so it is clicked where it stands at that
        // moment.
        const std::optional<TmoxRect> rect =
            scene ? scene->ChoiceButtonRect(command.Number) : std::nullopt;
        if (!rect) {
            Fail(command.Line,
                 "no choice button " + std::to_string(command.Number) + " on the screen");
            return;
        }
        // The middle of the button, rounded down to a whole pixel: edges at 10 and 31 give 20.
        Click(static_cast<int>(std::floor((rect->X1 + rect->X2) / 2)),
              static_cast<int>(std::floor((rect->Y1 + rect->Y2) / 2)), 1);
        return;
    }
    case TlxScriptCommand::Wait:
        wait_until_ = clock_->NowMs() + command.Milliseconds;
        return;
    case TlxScriptCommand::Shot:
        shot_ = {command.Argument, command.Line};
        // The frame step lets a frame be drawn; shot_ then holds back further commands until
        // FrameReady has taken it.
        PushFrame();
        return;
    case TlxScriptCommand::Text:
        WriteText(command);
        return;
    }
}

void TlxScriptDriver::Click(int x, int y, int button) {
    // The pointer arrives, then the button goes down and up, a frame apart.
    Push(MouseEvent(TmoxRawEventKind::MouseMove, x, y, 0));
    PushFrame();
    Push(MouseEvent(TmoxRawEventKind::ButtonDown, x, y, button));
    PushFrame();
    Push(MouseEvent(TmoxRawEventKind::ButtonUp, x, y, button));
    PushFrame();
}

// Queues a whole key press within one frame: modifiers down, key down, its text if it types one,
// key up, modifiers up in reverse order. Ctrl+C thus gives four key events and no text. An empty
// `text` means that the text is worked out from the key; Type passes the character itself.
void TlxScriptDriver::Key(const std::vector<int>& modifiers, int key_usage,
                          const std::string& text) {
    bool shift = false;
    bool command_key = false;
    for (const int modifier : modifiers) {
        Push(KeyEvent(TmoxRawEventKind::KeyDown, modifier));
        shift = shift || modifier == usage::LeftShift;
        command_key = command_key || modifier != usage::LeftShift;
    }
    Push(KeyEvent(TmoxRawEventKind::KeyDown, key_usage));
    // Keys held with Ctrl or Alt type nothing.
    const std::string typed = !text.empty() ? text : TextOfKey(key_usage, shift);
    if (!command_key && !typed.empty()) {
        TmoxRawEvent event;
        event.Kind = TmoxRawEventKind::Text;
        event.Text = typed;
        Push(event);
    }
    Push(KeyEvent(TmoxRawEventKind::KeyUp, key_usage));
    for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it)
        Push(KeyEvent(TmoxRawEventKind::KeyUp, *it));
    PushFrame();
}

void TlxScriptDriver::Type(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t next = i + 1;
        // Bytes of the form 10xxxxxx continue a UTF-8 character, so the two bytes C3 A9 are sent
        // together as one character.
        while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80)
            ++next;
        const std::string character = text.substr(i, next - i);
        i = next;
        const auto [key_usage, shift] =
            character.size() == 1 ? KeyForCharacter(character[0]) : std::pair{0, false};
        if (key_usage != 0) {
            Key(shift ? std::vector<int>{usage::LeftShift} : std::vector<int>{}, key_usage,
                character);
            continue;
        }
        // Characters without a key of their own arrive as an input method
        // sends them: as text alone.
        TmoxRawEvent event;
        event.Kind = TmoxRawEventKind::Text;
        event.Text = character;
        Push(event);
        PushFrame();
    }
}

void TlxScriptDriver::WriteText(const TlxScriptCommand& command) {
    std::string text;
    // Without a main scene the text stays empty and an empty file is still written.
    if (TlxMainScene* scene = MainScene()) {
        for (const std::string& line : scene->PaneLines())
            text += cp1251::ToUtf8(line) + "\n";
    }
    std::ofstream out(command.Argument, std::ios::binary);
    out << text;
    // Flushed before the check, so that errors met while writing out the buffer are noticed as
    // well.
    if (!out.flush())
        Fail(command.Line, "cannot write " + command.Argument);
}

void TlxScriptDriver::FrameReady(ImoxRenderBackend& backend) {
    if (!shot_)
        return;
    const auto [file, line] = std::move(*shot_);
    // Moving the contents out leaves the optional engaged; without the reset NextEvent would wait
    // for ever and each later frame would be taken for this shot.
    shot_.reset();
    TmoxImage image;
    if (!backend.ReadPixels(image)) {
        Fail(line, "cannot read the frame back");
        return;
    }
    const std::optional<std::vector<std::uint8_t>> png = EncodePng(image);
    std::ofstream out(file, std::ios::binary);
    if (png)
        out.write(reinterpret_cast<const char*>(png->data()),
                  static_cast<std::streamsize>(png->size()));
    if (!png || !out.flush())
        Fail(line, "cannot write " + file);
}

// Reports in the form name:line: message and stops the script for good: the flag keeps further
// commands from starting, and clearing the steps drops input already queued.
void TlxScriptDriver::Fail(int line, const std::string& message) {
    errors_ << "lumbrix: " << script_name_ << ":" << line << ": " << message << "\n";
    failed_ = true;
    steps_.clear();
    if (application_)
        application_->Terminate();
}

// Null before Attach, and also when there is no scene called "main" or it is of another type;
// callers have to check.
TlxMainScene* TlxScriptDriver::MainScene() const {
    return application_ ? dynamic_cast<TlxMainScene*>(application_->FindScene("main")) : nullptr;
}

} // namespace lumbrix
