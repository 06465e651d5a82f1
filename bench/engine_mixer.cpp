// Mixer CPU for one music stream plus eight sound effects, rendered offline.
// core_percent is the share of one core that one second of audio costs.

#include "engine/audio/moxAudioDecoders.h"
#include "engine/audio/moxMixer.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstring>
#include <ctime>
#include <numbers>
#include <sndfile.h>

using namespace lumbrix;

namespace {

// Sounds are encoded, opened and mixed at this one rate.
constexpr int kRate = 44100;

// A file in memory for libsndfile: bytes is its content and pos the one cursor that reads, writes
// and seeks share.
struct TWriter {
    TmoxBytes bytes;
    sf_count_t pos = 0;
};

// A few seconds of a stereo chord in the given format, written by libsndfile.
TmoxBytes Encode(int format, double seconds, double base) {
    // The callbacks stand in the order SF_VIRTUAL_IO declares them: length, seek, read, write,
    // tell. They become plain C function pointers, so they can capture nothing and reach the
    // writer through the user pointer.
    SF_VIRTUAL_IO io{
        [](void* u) { return static_cast<sf_count_t>(static_cast<TWriter*>(u)->bytes.size()); },
        [](sf_count_t off, int whence, void* u) {
            auto* w = static_cast<TWriter*>(u);
            sf_count_t from = whence == SEEK_CUR   ? w->pos
                              : whence == SEEK_END ? static_cast<sf_count_t>(w->bytes.size())
                                                   : 0;
            // A seek before the start stops at 0, but one past the end is allowed. With 100 bytes,
            // -20 from the end gives 80.
            return w->pos = std::max<sf_count_t>(0, from + off);
        },
        [](void* dst, sf_count_t n, void* u) {
            auto* w = static_cast<TWriter*>(u);
            // Only what is left is read: at 90 of 100 bytes a request for 20 gives 10. A cursor
            // past the end makes the difference negative, which the clamp turns into 0.
            n = std::clamp<sf_count_t>(static_cast<sf_count_t>(w->bytes.size()) - w->pos, 0, n);
            if (n <= 0) {
                return sf_count_t{0};
            }
            std::memcpy(dst, w->bytes.data() + w->pos, static_cast<std::size_t>(n));
            w->pos += n;
            return n;
        },
        [](const void* src, sf_count_t n, void* u) {
            auto* w = static_cast<TWriter*>(u);
            // The buffer only grows. Writing over earlier bytes keeps the rest, which is needed
            // when libsndfile goes back to update a header.
            if (static_cast<std::size_t>(w->pos + n) > w->bytes.size()) {
                w->bytes.resize(static_cast<std::size_t>(w->pos + n));
            }
            std::memcpy(w->bytes.data() + w->pos, src, static_cast<std::size_t>(n));
            w->pos += n;
            return n;
        },
        [](void* u) { return static_cast<TWriter*>(u)->pos; }};
    TWriter w;
    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = 2;
    info.format = format;
    SNDFILE* f = sf_open_virtual(&io, SFM_WRITE, &info, &w);
    auto frames = static_cast<std::size_t>(seconds * kRate);
    std::vector<float> pcm(2 * frames);
    for (std::size_t i = 0; i < frames; ++i) {
        double t = static_cast<double>(i) / kRate;
        double v = 0;
        // Three sines of 0.2 each peak at 0.6 at most, and the right channel at 0.48, so nothing
        // clips. A base of 220 gives 220, 275 and 330 Hz.
        for (double ratio : {1.0, 1.25, 1.5}) {
            v += 0.2 * std::sin(2 * std::numbers::pi * base * ratio * t);
        }
        pcm[2 * i] = static_cast<float>(v);
        pcm[2 * i + 1] = static_cast<float>(v * 0.8);
    }
    sf_writef_float(f, pcm.data(), static_cast<sf_count_t>(frames));
    // Closing writes out what the encoder still holds and completes the header, so it must come
    // before the bytes are returned.
    sf_close(f);
    return w.bytes;
}

// Counts the calling thread alone, which is the one that calls Render below.
double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void MixOneStreamAndEightSamples(benchmark::State& state, int stream_format) {
    TmoxMixer mixer(kRate);
    auto music = std::make_shared<const TmoxBytes>(Encode(stream_format, 10, 220));
    TmoxPlayOptions loop;
    // Without looping the 10-second music and the effects, at most a second long, would run out
    // and later rounds would mix fewer channels.
    loop.loop = true;
    loop.volume = 0.5f;
    mixer.Play(OpenSampledStream(music, kRate), loop);
    // The effects reuse the music's options, so looping and the volume of 0.5 carry over; only the
    // group changes, and each effect gets a tag from 1 to 8.
    loop.group = TmoxMixerGroup::Sample;
    for (int i = 0; i < 8; ++i) {
        // Lengths run from 0.3 to 1.0 seconds and base pitches from 300 to 650 Hz, so the loops
        // wrap at different moments.
        auto sample = TmoxSampleData::Load(
            Encode(SF_FORMAT_WAV | SF_FORMAT_PCM_16, 0.3 + 0.1 * i, 300 + 50 * i), kRate);
        loop.tag = static_cast<std::uint32_t>(i + 1);
        mixer.Play(sample->NewDecoder(), loop);
    }
    // One stream and eight effects. With a channel missing the figure would look too cheap, so the
    // run is skipped.
    if (mixer.ChannelCount() != 9) {
        state.SkipWithError("could not start the channels");
        return;
    }
    std::vector<float> block(2 * 1024);
    double cpu_start = ThreadCpuSeconds();
    for (auto _ : state) {
        // One second of audio in device-sized blocks.
        for (int i = 0; i < kRate / 1024; ++i) {
            mixer.Render(block.data(), 1024);
        }
        // 43 blocks of 1024 make 44032 frames; the remaining 68 bring the round to exactly 44100,
        // one second.
        mixer.Render(block.data(), kRate % 1024);
        benchmark::DoNotOptimize(block.data());
    }
    double cpu = ThreadCpuSeconds() - cpu_start;
    // A round is one second of audio, so processor seconds per round are the share of a core: 0.5
    // seconds over 100 rounds is 0.5 percent.
    state.counters["core_percent"] = 100.0 * cpu / static_cast<double>(state.iterations());
}

void BM_MixerOggStreamAndEightSamples(benchmark::State& state) {
    MixOneStreamAndEightSamples(state, SF_FORMAT_OGG | SF_FORMAT_VORBIS);
}
BENCHMARK(BM_MixerOggStreamAndEightSamples)->Unit(benchmark::kMillisecond);

void BM_MixerMp3StreamAndEightSamples(benchmark::State& state) {
    MixOneStreamAndEightSamples(state, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III);
}
BENCHMARK(BM_MixerMp3StreamAndEightSamples)->Unit(benchmark::kMillisecond);

void BM_MixerWavStreamAndEightSamples(benchmark::State& state) {
    MixOneStreamAndEightSamples(state, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
}
BENCHMARK(BM_MixerWavStreamAndEightSamples)->Unit(benchmark::kMillisecond);

} // namespace
