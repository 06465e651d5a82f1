#pragma once
// Music and sounds as the player's context plays them. The engine's sound
// system implements it in the window; the quest host reports the requests to
// its listener.

#include <string>

namespace lumbrix {

class IlxSoundDevice {
public:
    virtual ~IlxSoundDevice() = default;

    // Times in milliseconds, volumes 0 to 255.
    virtual void PlayMusic(const std::string& file, bool loop, int fade_ms) = 0;
    virtual void StopMusic(int fade_ms) = 0;
    virtual void SetMusicVolume(int volume, int fade_ms) = 0;
    virtual void PlaySample(const std::string& file, int volume, bool loop) = 0;
    virtual void StopSample(const std::string& file) = 0;
    virtual void StopAllSamples() = 0;
};

} // namespace lumbrix
