/*
 * Chooses a speech device from a text setting: an empty one leads to speech-dispatcher, a file
 * prefix to a file written line by line, and anything else to an error.
 */
#include "engine/speech/moxSpeech.h"

#include "engine/speech/moxSpeechDispatcher.h"

namespace lumbrix {

TmoxSpeechFile::TmoxSpeechFile(const std::filesystem::path& file)
    : out_(file, std::ios::binary | std::ios::trunc) {}

void TmoxSpeechFile::Say(const std::string& utf8) {
    std::string line = utf8;
    // Each character is replaced by itself, so a CR LF pair becomes two spaces.
    for (char& c : line)
        if (c == '\n' || c == '\r')
            c = ' ';
    out_ << line << '\n';
    out_.flush();
}

std::unique_ptr<ImoxSpeech> OpenSpeech(std::string_view where, std::string* error) {
    if (where.empty())
        return OpenSpeechDispatcher(error);
    // A bare prefix without a path falls through to the unknown output error.
    if (where.starts_with(kSpeechFilePrefix) && where.size() > kSpeechFilePrefix.size()) {
        const std::string path(where.substr(kSpeechFilePrefix.size()));
        auto file = std::make_unique<TmoxSpeechFile>(path);
        if (file->Good())
            return file;
        if (error)
            *error = "the speech file " + path + " cannot be written";
        return nullptr;
    }
    if (error)
        *error = "unknown speech output '" + std::string(where) +
                 "': file:PATH, or unset for speech-dispatcher";
    return nullptr;
}

} // namespace lumbrix
