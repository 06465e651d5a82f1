/*
 * Plays sound by letting SDL's audio thread call the stored renderer for each buffer. The device
 * and SDL's audio subsystem are opened and released together; Close copes with a half-opened
 * state, which Open's failure path and the destructor rely on.
 */
#include "engine/platform/moxAudioDevice.h"

#include <SDL.h>

namespace lumbrix {

namespace {

void Fill(void* user, Uint8* stream, int len) {
    const auto& render = *static_cast<const TmoxAudioDevice::TRender*>(user);
    // SDL hands out buffers aligned for the sample format it was opened with.
    void* data = stream;
    // The length is in bytes and a stereo frame takes 8, so 8192 bytes are 1024 frames.
    render(static_cast<float*>(data), static_cast<std::size_t>(len) / (2 * sizeof(float)));
}

} // namespace

TmoxAudioDevice::~TmoxAudioDevice() {
    Close();
}

bool TmoxAudioDevice::Open(int sample_rate, TRender render, std::string* error) {
    Close();
    render_ = std::move(render);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error) {
            *error = SDL_GetError();
        }
        return false;
    }
    owns_subsystem_ = true;
    SDL_AudioSpec want{};
    want.freq = sample_rate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = Fill;
    // SDL keeps this pointer, so render_ must stay in place while the device is open.
    want.userdata = &render_;
    SDL_AudioSpec have{};
    // No allowed changes: SDL converts to whatever the hardware wants.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        if (error) {
            *error = SDL_GetError();
        }
        Close();
        return false;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    name_ = driver ? driver : "default";
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void TmoxAudioDevice::Close() {
    if (device_ != 0) {
        // Closing waits for a running callback to end; only then may render_ be cleared.
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
    render_ = nullptr;
    if (owns_subsystem_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        owns_subsystem_ = false;
    }
    name_.clear();
}

void TmoxAudioDevice::Pause() {
    if (device_ != 0) {
        SDL_PauseAudioDevice(device_, 1);
    }
}

void TmoxAudioDevice::Resume() {
    if (device_ != 0) {
        SDL_PauseAudioDevice(device_, 0);
    }
}

} // namespace lumbrix
