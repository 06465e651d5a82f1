#pragma once
// Speech output: utterances of plain text (UTF-8) spoken in turn by a
// synthesiser, or written where a test or another program reads them. What
// to say is the caller's choice; a device only speaks it.

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

namespace lumbrix {

// How the synthesiser speaks.
struct TmoxVoice {
    std::string Language = "ru"; // a language tag: "ru", "en", "pt-BR"
    int Rate = 0;                // -100 (slowest) to 100, 0 the system's own
    int Volume = 0;              // -100 (quietest) to 100, 0 the system's own

    bool operator==(const TmoxVoice&) const = default;
};

class ImoxSpeech {
public:
    virtual ~ImoxSpeech() = default;
    // Spoken after what is being said and what waits before it.
    virtual void Say(const std::string& utf8) = 0;
    // Silences what is being said and drops what waits.
    virtual void Stop() = 0;
    // For the utterances that follow.
    virtual void SetVoice(const TmoxVoice& voice) = 0;
};

// Speaks nothing.
class TmoxSilentSpeech : public ImoxSpeech {
public:
    void Say(const std::string&) override {}
    void Stop() override {}
    void SetVoice(const TmoxVoice&) override {}
};

// Writes each utterance as one line of a file (or of a pipe), line breaks
// within it turned into spaces, at once: a reader at the other end hears
// each line as it is said. Stopping and the voice change nothing written.
class TmoxSpeechFile : public ImoxSpeech {
public:
    // Creates or empties the file; check Good().
    explicit TmoxSpeechFile(const std::filesystem::path& file);
    bool Good() const { return static_cast<bool>(out_); }

    void Say(const std::string& utf8) override;
    void Stop() override {}
    void SetVoice(const TmoxVoice&) override {}

private:
    std::ofstream out_;
};

// The device `where` names: "file:PATH" a TmoxSpeechFile, empty the
// system's speech service (speech-dispatcher, its library opened now).
// Null, with `error` saying why, when it cannot be had.
std::unique_ptr<ImoxSpeech> OpenSpeech(std::string_view where, std::string* error);

// The prefix of a file device's name.
inline constexpr std::string_view kSpeechFilePrefix = "file:";

} // namespace lumbrix
