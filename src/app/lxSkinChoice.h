#pragma once
// Which skin the player wears: the quest's own "skin.xml" when it has one
// that can be read, else the default skin of the resource pack.

#include "gui/lxSkin.h"

#include <functional>
#include <memory>
#include <string>

namespace lumbrix {

inline constexpr const char* kQuestSkinName = "skin.xml";
inline constexpr const char* kDefaultSkinName = "lumx_default_skin.xml";

// `packed`: the quest comes from an archive, whose skin is looked for in the
// packs only. Problems are reported through `report` in the player's words
// (cp1251): a broken quest skin, and then the default skin is worn; a missing
// default skin, and then the result is null (the player cannot start).
std::unique_ptr<TlxSkin> ChooseSkin(bool packed,
                                    const std::function<void(const std::string&)>& report);

} // namespace lumbrix
