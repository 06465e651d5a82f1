#pragma once
// The system's audio output (through SDL2): opens the default device for
// interleaved stereo float at a given rate and lets a renderer (the mixer)
// fill it from the device's own thread.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace lumbrix {

class TmoxAudioDevice {
public:
    TmoxAudioDevice() = default;
    ~TmoxAudioDevice();
    TmoxAudioDevice(const TmoxAudioDevice&) = delete;
    TmoxAudioDevice& operator=(const TmoxAudioDevice&) = delete;

    // Writes `frames` stereo frames of interleaved float samples.
    using TRender = std::function<void(float* samples, std::size_t frames)>;

    // Opens the device at `sample_rate` and starts pulling from `render`,
    // which runs on the device's thread until Close. False, with the reason
    // in `error`, when there is no usable device.
    bool Open(int sample_rate, TRender render, std::string* error);
    void Close();
    bool IsOpen() const { return device_ != 0; }

    void Pause();
    void Resume();

    // The audio driver in use ("default" when the system does not say).
    const std::string& Name() const { return name_; }

private:
    std::uint32_t device_ = 0;
    TRender render_;
    bool owns_subsystem_ = false;
    std::string name_;
};

} // namespace lumbrix
