/*
 * Tries the quest's skin first and the default one second, passing problems to the caller's
 * callback as they are met.
 */
#include "app/lxSkinChoice.h"

#include "base/cp1251_literal.h"
#include "engine/moxCore.h"

namespace lumbrix {

using namespace cp1251_literals;

std::unique_ptr<TlxSkin> ChooseSkin(bool packed,
                                    const std::function<void(const std::string&)>& report) {
    if (!gCore)
        return nullptr;
    if (gCore->ResourceExists(kQuestSkinName, packed)) {
        if (auto skin = TlxSkin::Load(kQuestSkinName, packed))
            return skin;
        // Reached only when the quest's skin exists but did not load; a quest without one falls
        // through silently.
        report(std::string("Ошибка: skin.xml пуст или испорчен."_cp));
    }
    std::unique_ptr<TlxSkin> skin;
    if (gCore->ResourceExists(kDefaultSkinName))
        skin = TlxSkin::Load(kDefaultSkinName, false);
    if (!skin)
        report(std::string("Скин по-умолчанию не найден. Как это могло произойти?"_cp));
    return skin;
}

} // namespace lumbrix
