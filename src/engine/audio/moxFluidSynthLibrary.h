#pragma once
// FluidSynth, opened when the first MIDI synthesiser is made: the library and
// the many it depends on would otherwise load at every start of the program.

#include <fluidsynth.h>
#include <string>

namespace lumbrix {

// The functions of FluidSynth the engine calls.
struct TmoxFluidSynthApi {
    decltype(&new_fluid_settings) NewSettings;
    decltype(&delete_fluid_settings) DeleteSettings;
    decltype(&fluid_settings_setnum) SettingsSetNum;
    decltype(&fluid_settings_setint) SettingsSetInt;
    decltype(&fluid_settings_setstr) SettingsSetStr;
    decltype(&new_fluid_synth) NewSynth;
    decltype(&delete_fluid_synth) DeleteSynth;
    decltype(&new_fluid_defsfloader) NewDefaultSfLoader;
    decltype(&fluid_sfloader_set_callbacks) SfLoaderSetCallbacks;
    decltype(&fluid_synth_add_sfloader) SynthAddSfLoader;
    decltype(&fluid_synth_sfload) SynthSfLoad;
    decltype(&fluid_synth_pin_preset) SynthPinPreset;
    decltype(&fluid_synth_unpin_preset) SynthUnpinPreset;
    decltype(&fluid_synth_system_reset) SynthSystemReset;
    decltype(&fluid_synth_write_float) SynthWriteFloat;
    decltype(&fluid_synth_get_active_voice_count) SynthActiveVoiceCount;
    decltype(&new_fluid_player) NewPlayer;
    decltype(&delete_fluid_player) DeletePlayer;
    decltype(&fluid_player_add_mem) PlayerAddMem;
    decltype(&fluid_player_play) PlayerPlay;
    decltype(&fluid_player_stop) PlayerStop;
    decltype(&fluid_player_get_status) PlayerStatus;
    decltype(&fluid_player_get_total_ticks) PlayerTotalTicks;
    decltype(&fluid_player_get_current_tick) PlayerCurrentTick;
};

// The library, opened on the first call and kept for the rest of the run,
// its console messages silenced (the engine reports failures itself). Null
// when it cannot be opened or lacks a function; `error` then says why.
const TmoxFluidSynthApi* FluidSynthApi(std::string* error);

} // namespace lumbrix
