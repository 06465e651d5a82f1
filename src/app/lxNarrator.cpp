/*
 * Turns UTF-8 text that arrives in pieces into utterances for a speech device. Text collects in
 * pending_ and goes out line by line, while Say, SayOnce and Interrupt first flush the unfinished
 * rest, which keeps the order. SetOn opens the device, and the speaking calls do nothing unless
 * Speaking() holds.
 */
#include "app/lxNarrator.h"

namespace lumbrix {

std::string SpokenForm(std::string_view utf8) {
    std::string out;
    bool blank = false;
    for (char c : utf8) {
        // Without the cast, bytes of Cyrillic letters could be negative and pass for blanks.
        if (static_cast<unsigned char>(c) <= ' ' || c == '\x7F') {
            // The space is written only before a later character, so " a \r\n b " becomes "a b".
            blank = !out.empty();
            continue;
        }
        if (blank)
            out += ' ';
        blank = false;
        out += c;
    }
    return out;
}

bool TlxNarrator::SetOn(bool on) {
    on_ = on;
    pending_.clear();
    if (!on) {
        if (device_)
            device_->Stop();
        return true;
    }
    // Opening is tried once; after a failure, later calls return false and problem_ stays.
    if (!device_ && !tried_) {
        tried_ = true;
        if (open_)
            device_ = open_(&problem_);
        else
            problem_ = "no speech output";
        if (device_) {
            problem_.clear();
            device_->SetVoice(voice_);
        }
    }
    return device_ != nullptr;
}

void TlxNarrator::SetVoice(const TmoxVoice& voice) {
    if (voice == voice_)
        return;
    voice_ = voice;
    if (device_)
        device_->SetVoice(voice_);
}

void TlxNarrator::Utter(const std::string& utf8) {
    std::string spoken = SpokenForm(utf8);
    if (spoken.empty())
        return;
    device_->Say(spoken);
    last_ = std::move(spoken);
}

void TlxNarrator::Text(const std::string& utf8) {
    if (!Speaking())
        return;
    pending_ += utf8;
    // Each finished line is said; the rest waits for its end.
    std::size_t start = 0;
    // From "ab\r\ncd" this says "ab", Utter drops the empty piece between the breaks, and "cd"
    // stays pending.
    for (std::size_t end; (end = pending_.find_first_of("\r\n", start)) != std::string::npos;
         start = end + 1)
        Utter(pending_.substr(start, end - start));
    pending_.erase(0, start);
}

void TlxNarrator::Flush() {
    if (!Speaking())
        return;
    Utter(pending_);
    pending_.clear();
}

void TlxNarrator::Say(const std::string& utf8) {
    if (!Speaking())
        return;
    Flush();
    Utter(utf8);
}

void TlxNarrator::SayOnce(const std::string& utf8) {
    if (!Speaking())
        return;
    Flush();
    // Compared in spoken form, as Utter stores it.
    if (SpokenForm(utf8) != last_)
        Utter(utf8);
}

void TlxNarrator::Interrupt(const std::string& utf8) {
    if (!Speaking())
        return;
    device_->Stop();
    last_.clear();
    Say(utf8);
}

void TlxNarrator::Stop() {
    pending_.clear();
    last_.clear();
    if (device_)
        device_->Stop();
}

} // namespace lumbrix
