#pragma once
// The sound device and the window of the player's context in the window:
// the engine's, reached through gCore.

#include "game/lxSoundDevice.h"
#include "game/lxWindow.h"

namespace lumbrix {

class TlxEngineSound : public IlxSoundDevice {
public:
    void PlayMusic(const std::string& file, bool loop, int fade_ms) override;
    void StopMusic(int fade_ms) override;
    void SetMusicVolume(int volume, int fade_ms) override;
    void PlaySample(const std::string& file, int volume, bool loop) override;
    void StopSample(const std::string& file) override;
    void StopAllSamples() override;
};

class TlxEngineWindow : public IlxWindow {
public:
    float MouseX() const override;
    float MouseY() const override;
    void RefreshMousePos() override;
    void SetFullScreen(bool full_screen) override;
};

} // namespace lumbrix
