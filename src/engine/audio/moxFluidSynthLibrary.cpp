/*
 * Opens FluidSynth at run time and gathers its functions in a table of pointers, which the engine
 * calls through. Load picks the platform's library names, binds each function and silences the
 * log; FluidSynthApi runs it once and hands out the table or null. The library handle, the table
 * and the success flag are kept together, because the pointers work only while the library stays
 * open. A failed load is kept as well, so later calls report it again without another attempt.
 */
#include "engine/audio/moxFluidSynthLibrary.h"

#include "engine/platform/moxSharedLibrary.h"

#include <memory>

namespace lumbrix {
namespace {

void Quiet(int, const char*, void*) {}

// Unless Complete is true, Api may be only partly filled and must not be used; Library is still
// needed then for its error text.
struct TLoaded {
    std::unique_ptr<TmoxSharedLibrary> Library;
    TmoxFluidSynthApi Api{};
    bool Complete = false;
};

TLoaded Load() {
    TLoaded loaded;
#if defined(_WIN32)
    loaded.Library = std::make_unique<TmoxSharedLibrary>(
        std::initializer_list<const char*>{"libfluidsynth-3.dll", "fluidsynth.dll"});
#elif defined(__APPLE__)
    loaded.Library = std::make_unique<TmoxSharedLibrary>(
        std::initializer_list<const char*>{"libfluidsynth.3.dylib", "libfluidsynth.dylib"});
#else
    loaded.Library = std::make_unique<TmoxSharedLibrary>(
        std::initializer_list<const char*>{"libfluidsynth.so.3", "libfluidsynth.so"});
#endif
    TmoxSharedLibrary& lib = *loaded.Library;
    TmoxFluidSynthApi& api = loaded.Api;
    decltype(&fluid_set_log_function) set_log_function = nullptr;
    // The chain stops at the first function that cannot be bound, leaving the later pointers null.
    // The compiler does not compare a name string with its member, so each pair must be matched by
    // hand.
    loaded.Complete = lib.Bind(set_log_function, "fluid_set_log_function") &&
                      lib.Bind(api.NewSettings, "new_fluid_settings") &&
                      lib.Bind(api.DeleteSettings, "delete_fluid_settings") &&
                      lib.Bind(api.SettingsSetNum, "fluid_settings_setnum") &&
                      lib.Bind(api.SettingsSetInt, "fluid_settings_setint") &&
                      lib.Bind(api.SettingsSetStr, "fluid_settings_setstr") &&
                      lib.Bind(api.NewSynth, "new_fluid_synth") &&
                      lib.Bind(api.DeleteSynth, "delete_fluid_synth") &&
                      lib.Bind(api.NewDefaultSfLoader, "new_fluid_defsfloader") &&
                      lib.Bind(api.SfLoaderSetCallbacks, "fluid_sfloader_set_callbacks") &&
                      lib.Bind(api.SynthAddSfLoader, "fluid_synth_add_sfloader") &&
                      lib.Bind(api.SynthSfLoad, "fluid_synth_sfload") &&
                      lib.Bind(api.SynthPinPreset, "fluid_synth_pin_preset") &&
                      lib.Bind(api.SynthUnpinPreset, "fluid_synth_unpin_preset") &&
                      lib.Bind(api.SynthSystemReset, "fluid_synth_system_reset") &&
                      lib.Bind(api.SynthWriteFloat, "fluid_synth_write_float") &&
                      lib.Bind(api.SynthActiveVoiceCount, "fluid_synth_get_active_voice_count") &&
                      lib.Bind(api.NewPlayer, "new_fluid_player") &&
                      lib.Bind(api.DeletePlayer, "delete_fluid_player") &&
                      lib.Bind(api.PlayerAddMem, "fluid_player_add_mem") &&
                      lib.Bind(api.PlayerPlay, "fluid_player_play") &&
                      lib.Bind(api.PlayerStop, "fluid_player_stop") &&
                      lib.Bind(api.PlayerStatus, "fluid_player_get_status") &&
                      lib.Bind(api.PlayerTotalTicks, "fluid_player_get_total_ticks") &&
                      lib.Bind(api.PlayerCurrentTick, "fluid_player_get_current_tick");
    // FluidSynth keeps a separate handler for each level, so all five are replaced, before any
    // settings or synthesiser can print a message.
    if (loaded.Complete)
        for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
            set_log_function(level, Quiet, nullptr);
    return loaded;
}

} // namespace

// Threads that make the first call together wait for a single Load, as the language guarantees for
// a local static.
const TmoxFluidSynthApi* FluidSynthApi(std::string* error) {
    // Never closed: a synthesiser may be freed while the program exits, after
    // any static object would have been destroyed.
    static const TLoaded* const loaded = std::make_unique<TLoaded>(Load()).release();
    if (loaded->Complete)
        return &loaded->Api;
    if (error)
        *error = "FluidSynth cannot be loaded: " + loaded->Library->Error();
    return nullptr;
}

} // namespace lumbrix
