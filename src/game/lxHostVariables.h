#pragma once
// The variables the player reads or writes by itself beyond the ones its
// context sets up and computes: the echoes of choices, the caption last
// chosen, the kind of key pressed, inventory entries hidden from the menu,
// the pointer's decorator and the main scene's indicators. The host and the
// context use these names, and the linter knows the player's variables from
// here, so the two cannot differ.

#include <array>
#include <string_view>

namespace lumbrix::lxvar {

inline constexpr const char* kLastBtnCaption = "last_btn_caption";
inline constexpr const char* kIsSyskey = "is_syskey";
inline constexpr const char* kHideBtnEcho = "hide_btn_echo";
inline constexpr const char* kHideLinkEcho = "hide_link_echo";
inline constexpr const char* kHideLocalEcho = "hide_local_echo";
inline constexpr const char* kHideInvEcho = "hide_inv_echo";
inline constexpr const char* kHideSaveEcho = "hide_save_echo";
inline constexpr const char* kMouseCursor = "mousecursor";
// "use_<entry>_hide".
inline constexpr const char* kUsePrefix = "use_";
inline constexpr const char* kHideSuffix = "_hide";
// Read by the main scene.
inline constexpr const char* kHidePauseIndicator = "hide_pause_indicator";
inline constexpr const char* kHideAnykeyIndicator = "hide_anykey_indicator";
inline constexpr const char* kHideMoreIndicator = "hide_more_indicator";

// All of them; "*" stands for any run of characters.
inline constexpr std::array<std::string_view, 12> kAll = {
    kLastBtnCaption, kIsSyskey,           kHideBtnEcho,         kHideLinkEcho,
    kHideLocalEcho,  kHideInvEcho,        kHideSaveEcho,        kMouseCursor,
    "use_*_hide",    kHidePauseIndicator, kHideAnykeyIndicator, kHideMoreIndicator};

} // namespace lumbrix::lxvar
