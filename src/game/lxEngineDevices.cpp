/*
 * Passes the quest's sound and window requests on to the engine core. Neither class keeps state:
 * gCore is looked up on every call, and while there is none a request is dropped, not queued, and
 * the mouse reads as (0, 0).
 */
#include "game/lxEngineDevices.h"

#include "engine/moxCore.h"

namespace lumbrix {

void TlxEngineSound::PlayMusic(const std::string& file, bool loop, int fade_ms) {
    if (gCore)
        gCore->Sound().PlayMusic(file, loop, false, fade_ms);
}

void TlxEngineSound::StopMusic(int fade_ms) {
    if (gCore)
        gCore->Sound().StopMusic(fade_ms);
}

void TlxEngineSound::SetMusicVolume(int volume, int fade_ms) {
    if (gCore)
        gCore->Sound().SetMusicVolume(volume, fade_ms);
}

void TlxEngineSound::PlaySample(const std::string& file, int volume, bool loop) {
    if (gCore)
        gCore->Sound().PlaySample(file, volume, loop);
}

void TlxEngineSound::StopSample(const std::string& file) {
    if (gCore)
        gCore->Sound().StopSample(file);
}

void TlxEngineSound::StopAllSamples() {
    if (gCore)
        gCore->Sound().StopAllSamples();
}

float TlxEngineWindow::MouseX() const {
    return gCore ? gCore->MouseX() : 0;
}

float TlxEngineWindow::MouseY() const {
    return gCore ? gCore->MouseY() : 0;
}

void TlxEngineWindow::RefreshMousePos() {
    if (gCore)
        gCore->RefreshMousePos();
}

void TlxEngineWindow::SetFullScreen(bool full_screen) {
    // The engine's flag has the opposite sense: full_screen true becomes SetWindowed(false).
    if (gCore)
        gCore->SetWindowed(!full_screen);
}

} // namespace lumbrix
