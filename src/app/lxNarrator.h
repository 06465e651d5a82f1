#pragma once
// What the player says aloud while the reader has speech on: the quest's
// text a line an utterance as it appears, and what the scene asks to be
// said after it (choices, the focus, menu items, the kind of a wait). The
// speech device is opened the first time speech is switched on; when it
// cannot be, the narrator says why once and stays silent.

#include "engine/speech/moxSpeech.h"

#include <functional>
#include <memory>
#include <string>

namespace lumbrix {

class TlxNarrator {
public:
    // Opens the device; null, with the reason in `error`, when it cannot.
    using TOpen = std::function<std::unique_ptr<ImoxSpeech>(std::string* error)>;

    // Without an opener the narrator has nothing to speak with.
    explicit TlxNarrator(TOpen open = {}) : open_(std::move(open)) {}

    // Switching on opens the device when it is not yet open; false, with
    // Problem() set, when it could not be (now or before).
    bool SetOn(bool on);
    bool On() const { return on_; }
    // Speaking: on and with a device.
    bool Speaking() const { return on_ && device_ != nullptr; }
    // Why the device could not be opened; empty while it could.
    const std::string& Problem() const { return problem_; }
    // For what is said from now on.
    void SetVoice(const TmoxVoice& voice);
    const TmoxVoice& Voice() const { return voice_; }

    // Text as it appears (UTF-8), gathered until its line ends.
    void Text(const std::string& utf8);
    // The lines gathered, then `utf8` (nothing when empty).
    void Say(const std::string& utf8);
    // As Say, but nothing when `utf8` is what was said last (a prompt the
    // quest has printed already).
    void SayOnce(const std::string& utf8);
    // What is being said stops; the lines gathered and then `utf8` follow.
    void Interrupt(const std::string& utf8);
    // The lines gathered, the unfinished one too.
    void Flush();
    // Silence: what is being said stops, what was gathered is dropped.
    void Stop();

private:
    void Utter(const std::string& utf8);

    TOpen open_;
    std::unique_ptr<ImoxSpeech> device_;
    TmoxVoice voice_;
    bool on_ = false;
    bool tried_ = false;
    std::string problem_;
    std::string pending_;
    std::string last_; // the last utterance, until a silence
};

// The text as one utterance: runs of blanks and control characters become
// one space, and the ends are trimmed.
std::string SpokenForm(std::string_view utf8);

} // namespace lumbrix
