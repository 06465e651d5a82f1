#pragma once
// The system's speech service, speech-dispatcher, through its client library
// libspeechd, opened while the program runs: the player starts and plays
// without it, and only a reader who asks for speech loads it.

#include "engine/speech/moxSpeech.h"

#include <memory>
#include <string>

namespace lumbrix {

// A connection to speech-dispatcher (the service is started when it does not
// run yet); null, with `error` saying why, when the library cannot be
// loaded or the service cannot be reached.
std::unique_ptr<ImoxSpeech> OpenSpeechDispatcher(std::string* error);

} // namespace lumbrix
