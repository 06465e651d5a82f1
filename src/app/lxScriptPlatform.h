#pragma once
// The platform of a scripted run: the system's window and device, but the
// input comes from a script instead of the person at the window, time is a
// clock that moves only as the frame loop waits (no real sleeping), frames
// can be read back before they are shown, and message boxes are only
// written down.

#include "engine/moxClock.h"
#include "engine/moxPlatform.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace lumbrix {

// Time that passes only when the frame loop sleeps.
class TlxScriptClock : public ImoxClock {
public:
    std::uint32_t NowMs() override { return now_; }
    void SleepMs(std::uint32_t ms) override { now_ += ms; }

private:
    std::uint32_t now_ = 1000;
};

// What feeds the scripted window.
class IlxScriptInput {
public:
    virtual ~IlxScriptInput() = default;
    // The next input event; false lets one frame run first.
    virtual bool NextEvent(TmoxRawEvent& event) = 0;
    // A frame is drawn and about to be shown; `backend` can read it.
    virtual void FrameReady(ImoxRenderBackend& backend) = 0;
};

class TlxScriptPlatform : public ImoxPlatform {
public:
    TlxScriptPlatform(std::unique_ptr<ImoxPlatform> system, IlxScriptInput& input);
    ~TlxScriptPlatform() override;

    bool Start(std::string& error) override { return system_->Start(error); }
    void Stop() override { system_->Stop(); }
    bool DesktopSize(int& width, int& height) override {
        return system_->DesktopSize(width, height);
    }
    std::unique_ptr<ImoxWindow> CreateWindow(const TmoxWindowParams& params,
                                             std::string& error) override;
    std::unique_ptr<ImoxRenderBackend> CreateBackend(ImoxWindow& window,
                                                     std::string& error) override;
    ImoxClock& Clock() override { return clock_; }
    void ShowMessageBox(const std::string& caption, const std::string& text, TmoxMessageIcon icon,
                        ImoxWindow* owner) override;

    // "caption: text" of every message box asked for.
    const std::vector<std::string>& Messages() const { return messages_; }

private:
    std::unique_ptr<ImoxPlatform> system_;
    IlxScriptInput& input_;
    TlxScriptClock clock_;
    std::vector<std::string> messages_;
};

} // namespace lumbrix
