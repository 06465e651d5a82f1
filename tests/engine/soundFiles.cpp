/*
 * Makes small sound files in memory and measures rendered audio. Tones go through libsndfile,
 * whose file callbacks work on a byte vector, while the module and the MIDI file are put together
 * byte by byte. Render collects a mixer's output as interleaved stereo, and ToneLevel and Rms
 * measure a time window of it. AudioDriver changes an environment variable and puts it back.
 */
#include "engine/soundFiles.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <sndfile.h>
#include <stdexcept>

namespace lumbrix::test {

namespace {

// A file in memory. The position may lie past the end: reading there gives nothing, and writing
// fills the gap with zeros.
struct TWriter {
    TmoxBytes bytes;
    sf_count_t pos = 0;
};

sf_count_t WLength(void* u) {
    return static_cast<sf_count_t>(static_cast<TWriter*>(u)->bytes.size());
}
sf_count_t WSeek(sf_count_t off, int whence, void* u) {
    auto* w = static_cast<TWriter*>(u);
    sf_count_t base = whence == SEEK_CUR   ? w->pos
                      : whence == SEEK_END ? static_cast<sf_count_t>(w->bytes.size())
                                           : 0;
    // Seeking before the start stops at 0. With 100 bytes, SEEK_END and -4 give 96.
    w->pos = std::max<sf_count_t>(0, base + off);
    return w->pos;
}
sf_count_t WRead(void* dst, sf_count_t n, void* u) {
    auto* w = static_cast<TWriter*>(u);
    sf_count_t avail = std::max<sf_count_t>(0, static_cast<sf_count_t>(w->bytes.size()) - w->pos);
    n = std::min(n, avail);
    if (n <= 0) {
        return 0;
    }
    std::memcpy(dst, w->bytes.data() + w->pos, static_cast<std::size_t>(n));
    w->pos += n;
    return n;
}
sf_count_t WWrite(const void* src, sf_count_t n, void* u) {
    auto* w = static_cast<TWriter*>(u);
    auto end = static_cast<std::size_t>(w->pos + n);
    // Grows only when the write passes the end. Writing 4 bytes at 40 of 100 keeps the rest, as
    // libsndfile needs when it goes back to fill in header sizes.
    if (end > w->bytes.size()) {
        w->bytes.resize(end);
    }
    std::memcpy(w->bytes.data() + w->pos, src, static_cast<std::size_t>(n));
    w->pos += n;
    return n;
}
sf_count_t WTell(void* u) {
    return static_cast<TWriter*>(u)->pos;
}

// High byte first, as MIDI files require: 96 becomes 00 60.
void Put16(TmoxBytes& b, unsigned v) {
    b.push_back(static_cast<std::uint8_t>(v >> 8));
    b.push_back(static_cast<std::uint8_t>(v));
}

} // namespace

TmoxBytes MakeTone(int format, int sample_rate, int channels, double frequency, double seconds,
                   float amplitude) {
    SF_VIRTUAL_IO io{WLength, WSeek, WRead, WWrite, WTell};
    TWriter w;
    SF_INFO info{};
    info.samplerate = sample_rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* f = sf_open_virtual(&io, SFM_WRITE, &info, &w);
    if (!f) {
        throw std::runtime_error(sf_strerror(nullptr));
    }
    auto frames = static_cast<std::size_t>(seconds * sample_rate);
    std::vector<float> pcm(frames * static_cast<std::size_t>(channels));
    for (std::size_t i = 0; i < frames; ++i) {
        float v = amplitude * static_cast<float>(std::sin(2 * std::numbers::pi * frequency *
                                                          static_cast<double>(i) / sample_rate));
        for (int c = 0; c < channels; ++c) {
            pcm[i * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)] = v;
        }
    }
    sf_writef_float(f, pcm.data(), static_cast<sf_count_t>(frames));
    // Closing completes the header, so the bytes may be taken only after it.
    sf_close(f);
    return w.bytes;
}

TmoxBytes MakeWav(double frequency, double seconds, float amplitude, int sample_rate) {
    return MakeTone(SF_FORMAT_WAV | SF_FORMAT_PCM_16, sample_rate, 1, frequency, seconds,
                    amplitude);
}

// The sizes add up to the fixed layout: 20 + 31 * 30 + 2 + 128 = 1080, the offset where players
// look for "M.K.".
TmoxBytes MakeModule() {
    TmoxBytes m(20, 0); // title
    for (int s = 0; s < 31; ++s) {
        TmoxBytes header(30, 0);
        if (s == 0) {
            // Lengths are big-endian counts of two-byte words, and this is the low byte: 16 words
            // are the 32 sample bytes added at the end.
            header[23] = 16; // length: 16 words
            header[25] = 64; // volume
            header[29] = 16; // loop of 16 words from the start
        }
        m.insert(m.end(), header.begin(), header.end());
    }
    m.push_back(1);   // song length
    m.push_back(127); // restart
    // The order table: the single position plays pattern 0.
    m.insert(m.end(), 128, 0);
    for (char c : std::string("M.K.")) {
        m.push_back(static_cast<std::uint8_t>(c));
    }
    TmoxBytes pattern(64 * 4 * 4, 0);
    // Row 0, channel 0: sample 1 at period 428 (C-2).
    pattern[0] = 0x01;
    // With the low half of the byte before, this gives 0x1AC = 428. The next byte holds the low
    // half of the sample number in its upper four bits.
    pattern[1] = 0xAC;
    pattern[2] = 0x10;
    // Row 15, channel 1: pattern break, so the song ends after 16 rows.
    std::size_t cell = (15 * 4 + 1) * 4;
    // Effect D with parameter 0 in cell 61, byte 244. Rows count from 0, so row 15 is the
    // sixteenth.
    pattern[cell + 2] = 0x0D;
    m.insert(m.end(), pattern.begin(), pattern.end());
    // Signed 8-bit samples, half the loop high and half low; -100 is stored as 156.
    for (int i = 0; i < 32; ++i) {
        m.push_back(static_cast<std::uint8_t>(i < 16 ? 100 : -100));
    }
    return m;
}

TmoxBytes MakeMidi() {
    TmoxBytes track = {
        0x00, 0xC0, 0x00,       // piano
        0x00, 0x90, 0x3C, 0x64, // C4 on
        0x60, 0x80, 0x3C, 0x40, // off after 96 ticks (half a second at 120 bpm)
        0x00, 0xFF, 0x2F, 0x00, // end of track
    };
    TmoxBytes m = {'M', 'T', 'h', 'd', 0, 0, 0, 6};
    Put16(m, 0);  // format
    Put16(m, 1);  // tracks
    Put16(m, 96); // ticks per quarter note
    for (char c : std::string("MTrk")) {
        m.push_back(static_cast<std::uint8_t>(c));
    }
    // The upper half of the 32-bit chunk length; the track's 15 bytes fit in the lower half.
    Put16(m, 0);
    Put16(m, static_cast<unsigned>(track.size()));
    m.insert(m.end(), track.begin(), track.end());
    return m;
}

std::vector<float> Render(TmoxMixer& mixer, double seconds) {
    auto frames = static_cast<std::size_t>(seconds * mixer.SampleRate());
    std::vector<float> out(2 * frames);
    // Blocks of a device's usual size.
    for (std::size_t at = 0; at < frames; at += 1024) {
        // Offsets count floats, two per frame, while the length counts frames. 2500 frames are
        // rendered as 1024, 1024 and 452.
        mixer.Render(out.data() + 2 * at, std::min<std::size_t>(1024, frames - at));
    }
    return out;
}

double ToneLevel(const std::vector<float>& stereo, int sample_rate, double frequency,
                 double from_seconds, double seconds) {
    auto from = static_cast<std::size_t>(from_seconds * sample_rate);
    auto count = static_cast<std::size_t>(seconds * sample_rate);
    // The window is in frames and the vector in floats, hence the factor 2. An empty window is
    // refused because the result is divided by count.
    if (2 * (from + count) > stereo.size() || count == 0) {
        throw std::out_of_range("window outside the rendered audio");
    }
    double w = 2 * std::numbers::pi * frequency / sample_rate;
    double coeff = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (std::size_t i = 0; i < count; ++i) {
        double s = stereo[2 * (from + i)] + coeff * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
    // A sine of amplitude A over N frames gives a magnitude near A * N / 2: 0.5 over 44100 gives
    // 11025, scaled back to 0.5. Rounding can push the power just below zero, where sqrt would
    // give NaN.
    return 2 * std::sqrt(std::max(power, 0.0)) / static_cast<double>(count);
}

double Rms(const std::vector<float>& stereo, int sample_rate, double from_seconds, double seconds) {
    auto from = static_cast<std::size_t>(from_seconds * sample_rate);
    auto count = static_cast<std::size_t>(seconds * sample_rate);
    if (2 * (from + count) > stereo.size() || count == 0) {
        throw std::out_of_range("window outside the rendered audio");
    }
    double sum = 0;
    for (std::size_t i = 2 * from; i < 2 * (from + count); ++i) {
        sum += double{stereo[i]} * stereo[i];
    }
    // Divided by the samples of both channels: a sine of amplitude 0.5 in both gives about 0.354.
    return std::sqrt(sum / static_cast<double>(2 * count));
}

AudioDriver::AudioDriver(const char* name) {
    if (const char* old = std::getenv("SDL_AUDIODRIVER")) {
        had_ = true;
        // Copied, since setenv may invalidate the pointer from getenv. The separate flag tells a
        // variable set to an empty string from one not set at all. Nested objects must end in
        // reverse order to restore the first value.
        old_ = old;
    }
    setenv("SDL_AUDIODRIVER", name, 1);
}

AudioDriver::~AudioDriver() {
    if (had_) {
        setenv("SDL_AUDIODRIVER", old_.c_str(), 1);
    } else {
        unsetenv("SDL_AUDIODRIVER");
    }
}

} // namespace lumbrix::test
