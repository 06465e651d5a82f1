/*
 * Turns sound files held in memory into stereo float frames at the rate the caller asks for.
 * Sampled formats are read by libsndfile through memory callbacks and pass a cubic resampler when
 * the rates differ, while tracker modules are rendered by libopenmpt at the wanted rate directly.
 * TmoxSampleData::Load decodes a sound once, and NewDecoder then gives out cursors over the shared
 * samples; past a length limit it keeps the file's bytes and opens a new stream for each decoder.
 * Lengths are counted in frames of two floats, and Load takes a short Read as the end of the
 * sound.
 */
#include "engine/audio/moxAudioDecoders.h"

#include <algorithm>
#include <cstring>
#include <libopenmpt/libopenmpt.h>
#include <optional>
#include <sndfile.h>

namespace lumbrix {

namespace {

constexpr std::size_t kChunkFrames = 1024;

void SetError(std::string* error, std::string text) {
    if (error) {
        *error = std::move(text);
    }
}

// Read-only libsndfile access to a block in memory.
struct TMemoryFile {
    // Shared ownership keeps the block alive for as long as the stream reads from it.
    TmoxSharedBytes bytes;
    sf_count_t pos = 0;

    sf_count_t Size() const { return static_cast<sf_count_t>(bytes->size()); }
};

sf_count_t MemLength(void* user) {
    return static_cast<TMemoryFile*>(user)->Size();
}

sf_count_t MemSeek(sf_count_t offset, int whence, void* user) {
    auto* f = static_cast<TMemoryFile*>(user);
    sf_count_t base = whence == SEEK_CUR ? f->pos : whence == SEEK_END ? f->Size() : 0;
    // The position is held within the block, so a seek past the end lands on the end and MemRead
    // has no negative remainder to deal with.
    f->pos = std::clamp<sf_count_t>(base + offset, 0, f->Size());
    return f->pos;
}

sf_count_t MemRead(void* dst, sf_count_t count, void* user) {
    auto* f = static_cast<TMemoryFile*>(user);
    // Near the end fewer bytes than asked are copied, and at the end none, which libsndfile takes
    // as end of file.
    sf_count_t n = std::clamp<sf_count_t>(f->Size() - f->pos, 0, std::max<sf_count_t>(count, 0));
    if (n > 0) {
        std::memcpy(dst, f->bytes->data() + f->pos, static_cast<std::size_t>(n));
        f->pos += n;
    }
    return n;
}

sf_count_t MemWrite(const void*, sf_count_t, void*) {
    return 0;
}

sf_count_t MemTell(void* user) {
    return static_cast<TMemoryFile*>(user)->pos;
}

// The initialisers are positional and must keep the order of the library's struct: length, seek,
// read, write, tell.
SF_VIRTUAL_IO gMemoryIo = {MemLength, MemSeek, MemRead, MemWrite, MemTell};

struct TFrame {
    float l = 0, r = 0;
};

// Streaming rate conversion by cubic (Catmull-Rom) interpolation; enough for
// music and effects recorded at a rate other than the device's.
class TResampler {
public:
    // The step is the number of source frames per output frame: 22050 to 44100 gives 0.5, so two
    // frames come out for each one read.
    TResampler(int from, int to) : step_(static_cast<double>(from) / to) {}

    bool Identity() const { return step_ == 1.0; }
    // Clearing the flag is enough, because the next Run refills the window and zeroes the
    // fraction.
    void Reset() { started_ = false; }

    // `next` (TFrame&) -> bool yields source frames until it returns false.
    template <class Next> std::size_t Run(float* out, std::size_t frames, Next&& next) {
        // The window holds four source frames, and the output lies between x_[1] and x_[2] at the
        // fraction frac_. Silence stands in x_[0] before the first frame, and real_ tells source
        // frames from such padding.
        if (!started_) {
            started_ = true;
            frac_ = 0;
            x_[0] = {};
            real_[0] = false;
            bool more = true;
            for (int k = 1; k < 4; ++k) {
                // Once the source has ended it is not asked again; the remaining slots are filled
                // with silence.
                real_[k] = more && next(x_[k]);
                more = real_[k];
                if (!more) {
                    x_[k] = {};
                }
            }
        }
        std::size_t n = 0;
        // The output ends when padding reaches x_[1], so the last real frames are still played,
        // fading towards the silence after them.
        while (n < frames && real_[1]) {
            auto t = static_cast<float>(frac_);
            out[2 * n] = Cubic(x_[0].l, x_[1].l, x_[2].l, x_[3].l, t);
            out[2 * n + 1] = Cubic(x_[0].r, x_[1].r, x_[2].r, x_[3].r, t);
            ++n;
            frac_ += step_;
            // A step above 1 may move the window several times. With 1.5 the fraction goes from 0
            // to 1.5, one shift leaves 0.5, then 2.0 takes two shifts back to 0. The fraction and
            // window survive between calls, so consecutive blocks join without a seam.
            while (frac_ >= 1.0) {
                frac_ -= 1.0;
                for (int k = 0; k < 3; ++k) {
                    x_[k] = x_[k + 1];
                    real_[k] = real_[k + 1];
                }
                real_[3] = real_[2] && next(x_[3]);
                if (!real_[3]) {
                    x_[3] = {};
                }
            }
        }
        return n;
    }

private:
    static float Cubic(float xm1, float x0, float x1, float x2, float t) {
        // At t = 0 this gives x0 and at t = 1 it gives x1, so neighbouring segments meet at the
        // source frames; xm1 and x2 only shape the slope.
        return x0 + 0.5f * t *
                        (x1 - xm1 +
                         t * (2.0f * xm1 - 5.0f * x0 + 4.0f * x1 - x2 +
                              t * (3.0f * (x0 - x1) + x2 - xm1)));
    }

    double step_;
    double frac_ = 0;
    bool started_ = false;
    TFrame x_[4];
    bool real_[4] = {};
};

class TSndfileStream final : public ImoxAudioDecoder {
public:
    static std::unique_ptr<TSndfileStream> Open(TmoxSharedBytes data, int sample_rate,
                                                std::string* error) {
        // The object is created before the file is opened because libsndfile keeps the address of
        // mem_, which must not move afterwards. On the early returns below, the destructor closes
        // whatever was opened.
        auto s = std::make_unique<TSndfileStream>(std::move(data));
        SF_INFO info{};
        s->file_ = sf_open_virtual(&gMemoryIo, SFM_READ, &info, &s->mem_);
        if (!s->file_) {
            // No handle exists after a failed open, and a null argument asks libsndfile for the
            // error of that open.
            SetError(error, sf_strerror(nullptr));
            return nullptr;
        }
        // Limits keep a damaged header from asking for absurd buffers or steps.
        if (info.channels < 1 || info.channels > 64 || info.samplerate < 1000 ||
            info.samplerate > 768000) {
            SetError(error, "unsupported channel count or sample rate");
            return nullptr;
        }
        if (info.frames == 0) {
            SetError(error, "no audio data");
            return nullptr;
        }
        s->channels_ = info.channels;
        s->raw_.resize(kChunkFrames * static_cast<std::size_t>(info.channels));
        // The source rate is known only now. Read and Rewind use the resampler without testing it,
        // so a stream must come from Open.
        s->resampler_.emplace(info.samplerate, sample_rate);
        return s;
    }

    explicit TSndfileStream(TmoxSharedBytes data) { mem_.bytes = std::move(data); }

    ~TSndfileStream() override {
        // The file is closed while mem_, which its callbacks use, still exists; members are
        // destroyed after this body.
        if (file_) {
            sf_close(file_);
        }
    }

    std::size_t Read(float* out, std::size_t frames) override {
        if (resampler_->Identity()) {
            return ReadNative(out, frames);
        }
        return resampler_->Run(out, frames, [this](TFrame& f) { return NextFrame(f); });
    }

    bool Rewind() override {
        if (sf_seek(file_, 0, SEEK_SET) < 0) {
            return false;
        }
        // Both the buffered frames and the resampler's window come from the old position; either
        // one left in place would be heard after the jump. A failed seek leaves them untouched.
        buf_pos_ = buf_len_ = 0;
        resampler_->Reset();
        return true;
    }

private:
    // Frames at the file's own rate, made stereo.
    std::size_t ReadNative(float* out, std::size_t frames) {
        std::size_t done = 0;
        while (done < frames) {
            // raw_ has room for kChunkFrames frames of all channels, so a larger request is read
            // in several rounds.
            auto want = static_cast<sf_count_t>(std::min(kChunkFrames, frames - done));
            sf_count_t got = sf_readf_float(file_, raw_.data(), want);
            if (got <= 0) {
                break;
            }
            const float* src = raw_.data();
            float* dst = out + 2 * done;
            for (sf_count_t i = 0; i < got; ++i, src += channels_, dst += 2) {
                dst[0] = src[0];
                // Mono is copied to both sides; of files with more than two channels only the
                // first two are used.
                dst[1] = channels_ == 1 ? src[0] : src[1];
            }
            done += static_cast<std::size_t>(got);
            if (got < want) {
                break;
            }
        }
        return done;
    }

    bool NextFrame(TFrame& f) {
        // Both indices start at zero, so the first call fills the buffer. Reading in chunks spares
        // a library call per frame.
        if (buf_pos_ == buf_len_) {
            buf_len_ = ReadNative(&buf_[0].l, kChunkFrames);
            buf_pos_ = 0;
            if (buf_len_ == 0) {
                return false;
            }
        }
        f = buf_[buf_pos_++];
        return true;
    }

    TMemoryFile mem_;
    SNDFILE* file_ = nullptr;
    int channels_ = 0;
    std::vector<float> raw_;
    std::optional<TResampler> resampler_;
    TFrame buf_[kChunkFrames];
    std::size_t buf_pos_ = 0, buf_len_ = 0;
};

// NextFrame passes its TFrame buffer to ReadNative as a plain float array, so the struct must have
// no padding.
static_assert(sizeof(TFrame) == 2 * sizeof(float));

class TModule final : public ImoxAudioDecoder {
public:
    // Takes over the module, which the destructor frees.
    TModule(openmpt_module* mod, int sample_rate) : mod_(mod), sample_rate_(sample_rate) {}
    ~TModule() override { openmpt_module_destroy(mod_); }

    std::size_t Read(float* out, std::size_t frames) override {
        // The library renders at the given rate itself, so no resampler is needed here.
        return openmpt_module_read_interleaved_float_stereo(mod_, sample_rate_, frames, out);
    }

    bool Rewind() override {
        openmpt_module_set_position_seconds(mod_, 0.0);
        return true;
    }

private:
    openmpt_module* mod_;
    int sample_rate_;
};

// Each decoder has its own position over shared samples, so one sound can play several times at
// once, and the pointer keeps the samples alive until the last decoder is gone.
class TPcmDecoder final : public ImoxAudioDecoder {
public:
    explicit TPcmDecoder(std::shared_ptr<const TmoxSampleData> sample)
        : sample_(std::move(sample)) {}

    std::size_t Read(float* out, std::size_t frames) override {
        const auto& pcm = sample_->Pcm();
        // pos_ does not pass the frame count, as each step is limited here; otherwise the unsigned
        // subtraction would wrap.
        std::size_t n = std::min(frames, pcm.size() / 2 - pos_);
        std::copy_n(pcm.data() + 2 * pos_, 2 * n, out);
        pos_ += n;
        return n;
    }

    bool Rewind() override {
        pos_ = 0;
        return true;
    }

private:
    std::shared_ptr<const TmoxSampleData> sample_;
    std::size_t pos_ = 0;
};

} // namespace

std::unique_ptr<ImoxAudioDecoder> OpenSampledStream(TmoxSharedBytes data, int sample_rate,
                                                    std::string* error) {
    // The memory callbacks dereference the block without a test, so a null one has to be stopped
    // here.
    if (!data) {
        SetError(error, "no data");
        return nullptr;
    }
    return TSndfileStream::Open(std::move(data), sample_rate, error);
}

std::unique_ptr<ImoxAudioDecoder> OpenModule(const TmoxBytes& data, int sample_rate,
                                             std::string* error) {
    int code = 0;
    const char* message = nullptr;
    openmpt_module* mod =
        openmpt_module_create_from_memory2(data.data(), data.size(), openmpt_log_func_silent,
                                           nullptr, nullptr, nullptr, &code, &message, nullptr);
    if (!mod) {
        // The message is copied into the error string before the library frees it.
        SetError(error, message ? message : "not a module");
        openmpt_free_string(message);
        return nullptr;
    }
    openmpt_free_string(message);
    // An 8-tap windowed sinc, as the music was meant to be heard.
    openmpt_module_set_render_param(mod, OPENMPT_MODULE_RENDER_INTERPOLATIONFILTER_LENGTH, 8);
    return std::make_unique<TModule>(mod, sample_rate);
}

std::shared_ptr<TmoxSampleData> TmoxSampleData::Load(const TmoxBytes& data, int sample_rate,
                                                     std::string* error) {
    // The stream needs shared bytes that outlive this call's argument, and a long sound keeps this
    // same copy for its later decoders.
    auto bytes = std::make_shared<const TmoxBytes>(data);
    auto stream = OpenSampledStream(bytes, sample_rate, error);
    if (!stream) {
        return nullptr;
    }
    auto sample = std::make_shared<TmoxSampleData>();
    sample->sample_rate_ = sample_rate;
    std::vector<float>& pcm = sample->pcm_;
    for (;;) {
        std::size_t at = pcm.size() / 2;
        // The limit is tested before each chunk, so a sound that ends within the chunk crossing it
        // is still kept decoded.
        if (at > kMaxDecodedFrames) {
            // Too long to hold decoded: every channel decodes the file itself.
            std::vector<float>().swap(pcm);
            sample->bytes_ = std::move(bytes);
            return sample;
        }
        // Room for a full chunk is made first, then cut to what arrived. A sound of 2500 frames
        // takes three rounds, the last giving 452, and ends with 5000 floats.
        pcm.resize(2 * (at + kChunkFrames));
        std::size_t got = stream->Read(pcm.data() + 2 * at, kChunkFrames);
        pcm.resize(2 * (at + got));
        if (got < kChunkFrames) {
            break;
        }
    }
    if (pcm.empty()) {
        SetError(error, "no audio data");
        return nullptr;
    }
    // Growth may leave spare capacity, and the samples stay in memory for as long as the sound
    // does.
    pcm.shrink_to_fit();
    return sample;
}

std::unique_ptr<ImoxAudioDecoder> TmoxSampleData::NewDecoder() const {
    // Load sets bytes_ only for sounds over the limit, so it tells the two kinds apart. Opening a
    // stream can fail and give null.
    if (bytes_) {
        return OpenSampledStream(bytes_, sample_rate_);
    }
    // shared_from_this needs a sample already owned by a shared_ptr, as the one Load returns is.
    return std::make_unique<TPcmDecoder>(shared_from_this());
}

} // namespace lumbrix
