#pragma once
// The system's audio output (through SDL2): opens the default device for
// interleaved stereo float at a given rate and lets a mixer fill it from the
// device's own thread.

#include "engine/moxMixer.h"

#include <cstdint>
#include <string>

namespace lumbrix {

class TmoxAudioDevice {
public:
    TmoxAudioDevice() = default;
    ~TmoxAudioDevice();
    TmoxAudioDevice(const TmoxAudioDevice&) = delete;
    TmoxAudioDevice& operator=(const TmoxAudioDevice&) = delete;

    // Opens the device and starts pulling from `mixer`, which must outlive the
    // device (or Close). False, with the reason in `error`, when there is no
    // usable device.
    bool Open(TmoxMixer& mixer, std::string* error);
    void Close();
    bool IsOpen() const { return device_ != 0; }

    void Pause();
    void Resume();

    // The audio driver in use ("default" when the system does not say).
    const std::string& Name() const { return name_; }

private:
    std::uint32_t device_ = 0;
    bool ownsSubsystem_ = false;
    std::string name_;
};

} // namespace lumbrix
