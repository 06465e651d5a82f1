#include "engine/audio/moxMidi.h"

#include "base/byteOrder.h"
#include "engine/audio/moxFluidSynthLibrary.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <utility>

namespace lumbrix {

namespace {

void SetError(std::string* error, std::string text) {
    if (error) {
        *error = std::move(text);
    }
}

bool Tag(const std::uint8_t* p, const char* tag) {
    return std::equal(p, p + 4, tag);
}

// Meta events whose data has a fixed length: end of track, tempo, SMPTE
// offset, time signature, key signature.
constexpr std::pair<std::uint8_t, std::uint32_t> kFixedMetaLengths[] = {
    {0x2F, 0}, {0x51, 3}, {0x54, 5}, {0x58, 4}, {0x59, 2}};

// The instruments a file chooses, as (bank, program) pairs.
using TPrograms = std::set<std::pair<int, int>>;

constexpr int kDrumChannel = 9;
constexpr int kDrumBank = 128;

// Walks the events of one track chunk, noting the instruments it chooses;
// false at the first event that is cut off or malformed.
bool CheckTrack(std::span<const std::uint8_t> t, TPrograms& programs) {
    std::array<int, 16> bank{};
    std::size_t i = 0;
    auto var_len = [&](std::uint32_t& v) {
        v = 0;
        for (int k = 0; k < 4; ++k) {
            if (i >= t.size()) {
                return false;
            }
            std::uint8_t b = t[i++];
            v = v << 7 | (b & 0x7Fu);
            if (!(b & 0x80)) {
                return true;
            }
        }
        return false;
    };
    std::uint8_t running = 0;
    while (i < t.size()) {
        std::uint32_t delta = 0;
        if (!var_len(delta) || i >= t.size()) {
            return false;
        }
        std::uint8_t status = t[i];
        if (status == 0xFF) {
            if (i + 2 > t.size()) {
                return false;
            }
            std::uint8_t type = t[i + 1];
            i += 2;
            std::uint32_t len = 0;
            if (!var_len(len) || len > t.size() - i) {
                return false;
            }
            // The synthesiser refuses the whole file when one of these has
            // another length.
            for (const auto& [metaType, metaLength] : kFixedMetaLengths) {
                if (type == metaType && len != metaLength) {
                    return false;
                }
            }
            i += len;
            if (type == 0x2F) {
                return true; // end of track; anything after it is ignored
            }
            running = 0; // meta events cancel running status
            continue;
        }
        if (status == 0xF0 || status == 0xF7) {
            ++i;
            std::uint32_t len = 0;
            if (!var_len(len) || len > t.size() - i) {
                return false;
            }
            i += len;
            running = 0; // so do system exclusive messages
            continue;
        }
        if (status & 0x80) {
            if (status > 0xEF) {
                return false; // system common and real-time messages do not belong in files
            }
            running = status;
            ++i;
        } else if (!running) {
            return false;
        }
        std::size_t need = (running & 0xF0) == 0xC0 || (running & 0xF0) == 0xD0 ? 1 : 2;
        if (need > t.size() - i) {
            return false;
        }
        for (std::size_t k = 0; k < need; ++k) {
            if (t[i + k] & 0x80) {
                return false;
            }
        }
        const int channel = running & 0x0F;
        if ((running & 0xF0) == 0xB0 && t[i] == 0) {
            bank[static_cast<std::size_t>(channel)] = t[i + 1]; // bank select
        } else if ((running & 0xF0) == 0xC0) {
            programs.emplace(channel == kDrumChannel ? kDrumBank
                                                     : bank[static_cast<std::size_t>(channel)],
                             t[i]);
        }
        i += need;
    }
    return true; // a track without its end marker still plays
}

} // namespace

namespace {

// A SoundFont held in memory reaches FluidSynth through its file callbacks:
// the name handed over carries the address of the bytes (which the
// synthesiser keeps alive); files on disk are always absolute paths, so no
// real file name can take this form.
constexpr std::string_view kMemoryPrefix = "lumbrix-memory:";

std::string MemoryFileName(const TmoxBytes& bytes) {
    char text[64];
    std::snprintf(text, sizeof text, "%s%p", kMemoryPrefix.data(),
                  static_cast<const void*>(&bytes));
    return text;
}

struct TMemoryCursor {
    const TmoxBytes* Bytes = nullptr;
    std::size_t Pos = 0;
};

void* OpenMemory(const char* filename) {
    if (!std::string_view(filename).starts_with(kMemoryPrefix))
        return nullptr;
    void* address = nullptr;
    if (std::sscanf(filename + kMemoryPrefix.size(), "%p", &address) != 1 || !address)
        return nullptr;
    // FluidSynth owns the handle until it calls CloseMemory.
    return std::make_unique<TMemoryCursor>(TMemoryCursor{static_cast<const TmoxBytes*>(address), 0})
        .release();
}

int ReadMemory(void* buffer, fluid_long_long_t count, void* handle) {
    auto& cursor = *static_cast<TMemoryCursor*>(handle);
    if (count < 0 || static_cast<std::size_t>(count) > cursor.Bytes->size() - cursor.Pos)
        return FLUID_FAILED;
    std::memcpy(buffer, cursor.Bytes->data() + cursor.Pos, static_cast<std::size_t>(count));
    cursor.Pos += static_cast<std::size_t>(count);
    return FLUID_OK;
}

int SeekMemory(void* handle, fluid_long_long_t offset, int origin) {
    auto& cursor = *static_cast<TMemoryCursor*>(handle);
    const auto size = static_cast<fluid_long_long_t>(cursor.Bytes->size());
    const fluid_long_long_t base = origin == SEEK_SET   ? 0
                                   : origin == SEEK_CUR ? static_cast<fluid_long_long_t>(cursor.Pos)
                                                        : size;
    const fluid_long_long_t to = base + offset;
    if (to < 0 || to > size)
        return FLUID_FAILED;
    cursor.Pos = static_cast<std::size_t>(to);
    return FLUID_OK;
}

fluid_long_long_t TellMemory(void* handle) {
    return static_cast<fluid_long_long_t>(static_cast<TMemoryCursor*>(handle)->Pos);
}

int CloseMemory(void* handle) {
    std::unique_ptr<TMemoryCursor>(static_cast<TMemoryCursor*>(handle)).reset();
    return FLUID_OK;
}

} // namespace

struct TmoxMidiSynth::TImpl {
    const TmoxFluidSynthApi* api = nullptr;
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    // FluidSynth does not guard its players' timers: a track is started on the
    // main thread while the mixing thread may be rendering or freeing another.
    std::mutex busy;
    int soundFont = -1;
    TPrograms pinned;
    // A SoundFont read from a pack: FluidSynth reads its samples on demand.
    TmoxSharedBytes memory;

    // With samples loaded on demand, an instrument first chosen while the
    // music plays would be read from disk on the mixing thread; pinning loads
    // the track's instruments here, before it starts.
    void PinOnly(const TPrograms& wanted) {
        for (const auto& [bankNumber, program] : wanted) {
            if (!pinned.contains({bankNumber, program}) &&
                api->SynthPinPreset(synth, soundFont, bankNumber, program) == FLUID_OK) {
                pinned.emplace(bankNumber, program);
            }
        }
        for (auto it = pinned.begin(); it != pinned.end();) {
            if (wanted.contains(*it)) {
                ++it;
                continue;
            }
            api->SynthUnpinPreset(synth, soundFont, it->first, it->second);
            it = pinned.erase(it);
        }
    }

    ~TImpl() {
        if (synth) {
            api->DeleteSynth(synth);
        }
        if (settings) {
            api->DeleteSettings(settings);
        }
    }
};

TmoxMidiSynth::TmoxMidiSynth() : impl_(std::make_unique<TImpl>()) {}
TmoxMidiSynth::~TmoxMidiSynth() = default;

std::shared_ptr<TmoxMidiSynth> TmoxMidiSynth::Create(const TmoxSoundFontSource& sound_font,
                                                     int sample_rate, std::string* error) {
    const TmoxFluidSynthApi* api = FluidSynthApi(error);
    if (!api)
        return nullptr;
    auto synth = std::make_shared<TmoxMidiSynth>();
    TImpl& s = *synth->impl_;
    s.api = api;
    s.settings = api->NewSettings();
    if (!s.settings) {
        SetError(error, "no synthesiser settings");
        return nullptr;
    }
    api->SettingsSetNum(s.settings, "synth.sample-rate", sample_rate);
    api->SettingsSetNum(s.settings, "synth.gain", 0.5);
    // Only the samples that the music uses are read from the large SoundFont,
    // and the player keeps time by the samples rendered, not by a clock.
    api->SettingsSetInt(s.settings, "synth.dynamic-sample-loading", 1);
    api->SettingsSetInt(s.settings, "synth.lock-memory", 0);
    api->SettingsSetStr(s.settings, "player.timing-source", "sample");
    s.synth = api->NewSynth(s.settings);
    if (!s.synth) {
        SetError(error, "no synthesiser");
        return nullptr;
    }
    std::string file = sound_font.File.string();
    if (sound_font.Bytes) {
        // Samples are read on demand for as long as the synthesiser lives.
        s.memory = sound_font.Bytes;
        fluid_sfloader_t* loader = api->NewDefaultSfLoader(s.settings);
        if (!loader) {
            SetError(error, "no SoundFont loader");
            return nullptr;
        }
        api->SfLoaderSetCallbacks(loader, OpenMemory, ReadMemory, SeekMemory, TellMemory,
                                  CloseMemory);
        api->SynthAddSfLoader(s.synth, loader);
        file = MemoryFileName(*s.memory);
    }
    s.soundFont = api->SynthSfLoad(s.synth, file.c_str(), 1);
    if (s.soundFont == FLUID_FAILED) {
        SetError(error, "cannot load SoundFont " + sound_font.Name);
        return nullptr;
    }
    synth->sample_rate_ = sample_rate;
    return synth;
}

namespace {

std::span<const std::uint8_t> CheckMidiFile(std::span<const std::uint8_t> data, std::string* error,
                                            TPrograms& programs) {
    if (data.size() >= 12 && Tag(data.data(), "RIFF") && Tag(data.data() + 8, "RMID")) {
        std::size_t i = 12;
        std::span<const std::uint8_t> inner;
        while (i + 8 <= data.size()) {
            std::uint32_t len = Le32(data.data() + i + 4);
            if (len > data.size() - i - 8) {
                break;
            }
            if (Tag(data.data() + i, "data")) {
                inner = data.subspan(i + 8, len);
                break;
            }
            i += 8 + len + (len & 1);
        }
        if (inner.empty()) {
            SetError(error, "RMID file without MIDI data");
            return {};
        }
        data = inner;
    }
    if (data.size() < 14 || !Tag(data.data(), "MThd") || Be32(data.data() + 4) < 6) {
        SetError(error, "not a MIDI file");
        return {};
    }
    std::uint32_t header_len = Be32(data.data() + 4);
    unsigned format = data[8] << 8 | data[9];
    unsigned declared_tracks = data[10] << 8 | data[11];
    unsigned division = data[12] << 8 | data[13];
    // The synthesiser plays only files with the standard header length and
    // timing in ticks per quarter note (not SMPTE frames).
    if (format > 2 || division == 0 || (division & 0x8000) != 0 || header_len != 6 ||
        declared_tracks == 0) {
        SetError(error, "bad MIDI header");
        return {};
    }
    std::size_t i = 8 + header_len;
    int tracks = 0;
    while (i < data.size()) {
        if (data.size() - i < 8) {
            SetError(error, "MIDI file cut off");
            return {};
        }
        std::uint32_t len = Be32(data.data() + i + 4);
        if (len > data.size() - i - 8) {
            SetError(error, "MIDI file cut off");
            return {};
        }
        if (Tag(data.data() + i, "MTrk")) {
            if (!CheckTrack(data.subspan(i + 8, len), programs)) {
                SetError(error, "damaged MIDI track");
                return {};
            }
            ++tracks;
        }
        i += 8 + len;
    }
    if (tracks == 0) {
        SetError(error, "MIDI file without tracks");
        return {};
    }
    if (static_cast<unsigned>(tracks) < declared_tracks) {
        SetError(error, "MIDI file cut off");
        return {};
    }
    return data;
}

} // namespace

std::span<const std::uint8_t> CheckMidiFile(std::span<const std::uint8_t> data,
                                            std::string* error) {
    TPrograms programs;
    return CheckMidiFile(data, error, programs);
}

class TmoxMidiDecoder final : public ImoxAudioDecoder {
public:
    TmoxMidiDecoder(std::shared_ptr<TmoxMidiSynth> synth, bool ring_out)
        : synth_(std::move(synth)), ring_out_(ring_out) {}

    ~TmoxMidiDecoder() override {
        std::lock_guard lock(synth_->impl_->busy);
        if (player_) {
            Fs().PlayerStop(player_);
            Fs().DeletePlayer(player_);
        }
        Fs().SynthSystemReset(Synth());
    }

    TmoxMidiDecoder(const TmoxMidiDecoder&) = delete;
    TmoxMidiDecoder& operator=(const TmoxMidiDecoder&) = delete;

    bool Start(std::span<const std::uint8_t> smf, const TPrograms& programs) {
        synth_->impl_->PinOnly(programs);
        std::lock_guard lock(synth_->impl_->busy);
        Fs().SynthSystemReset(Synth());
        player_ = Fs().NewPlayer(Synth());
        return player_ && Fs().PlayerAddMem(player_, smf.data(), smf.size()) == FLUID_OK &&
               Fs().PlayerPlay(player_) == FLUID_OK;
    }

    std::size_t Read(float* out, std::size_t frames) override {
        if (finished_ || frames == 0) {
            return 0;
        }
        std::lock_guard lock(synth_->impl_->busy);
        // Short blocks keep the end detection close to the music's end.
        std::size_t done = 0;
        while (done < frames && !finished_) {
            int n = static_cast<int>(std::min<std::size_t>(frames - done, 256));
            float* at = out + 2 * done;
            Fs().SynthWriteFloat(Synth(), n, at, 0, 2, at, 1, 2);
            done += static_cast<std::size_t>(n);
            if (!tail_ && AtEnd()) {
                tail_ = true;
                tail_left_ = ring_out_ ? static_cast<std::size_t>(synth_->SampleRate()) * 3 : 0;
            }
            if (tail_) {
                if (Fs().SynthActiveVoiceCount(Synth()) == 0 ||
                    tail_left_ <= static_cast<std::size_t>(n)) {
                    finished_ = true;
                } else {
                    tail_left_ -= static_cast<std::size_t>(n);
                }
            }
        }
        return done;
    }

    bool Rewind() override { return false; }

private:
    fluid_synth_t* Synth() const { return synth_->impl_->synth; }
    const TmoxFluidSynthApi& Fs() const { return *synth_->impl_->api; }

    // The player itself reports the end only after a grace time of its own.
    bool AtEnd() const {
        if (Fs().PlayerStatus(player_) == FLUID_PLAYER_DONE) {
            return true;
        }
        int total = Fs().PlayerTotalTicks(player_);
        return total > 0 && Fs().PlayerCurrentTick(player_) >= total;
    }

    std::shared_ptr<TmoxMidiSynth> synth_;
    bool ring_out_;
    fluid_player_t* player_ = nullptr;
    bool tail_ = false;
    bool finished_ = false;
    std::size_t tail_left_ = 0;
};

std::unique_ptr<ImoxAudioDecoder> OpenMidi(std::shared_ptr<TmoxMidiSynth> synth,
                                           std::span<const std::uint8_t> data, bool ring_out,
                                           std::string* error) {
    if (!synth) {
        SetError(error, "no synthesiser");
        return nullptr;
    }
    TPrograms programs{{0, 0}, {kDrumBank, 0}}; // what channels play before any choice
    std::span<const std::uint8_t> smf = CheckMidiFile(data, error, programs);
    if (smf.empty()) {
        return nullptr;
    }
    auto decoder = std::make_unique<TmoxMidiDecoder>(std::move(synth), ring_out);
    if (!decoder->Start(smf, programs)) {
        SetError(error, "the synthesiser refused the file");
        return nullptr;
    }
    return decoder;
}

} // namespace lumbrix
