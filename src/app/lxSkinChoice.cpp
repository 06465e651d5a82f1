#include "app/lxSkinChoice.h"

#include "base/cp1251_literal.h"
#include "engine/moxCore.h"

#include <exception>

namespace lumbrix {

using namespace cp1251_literals;

namespace {

// A damaged pack entry reads as no skin at all.
std::unique_ptr<TlxSkin> LoadSkin(const char* name, bool packed) {
    try {
        return TlxSkin::Load(name, packed);
    } catch (const std::exception& error) {
        gCore->Log("Can't read %s: %s", name, error.what());
        return nullptr;
    }
}

} // namespace

std::unique_ptr<TlxSkin> ChooseSkin(bool packed,
                                    const std::function<void(const std::string&)>& report) {
    if (!gCore)
        return nullptr;
    if (gCore->ResourceExists(kQuestSkinName, packed)) {
        if (auto skin = LoadSkin(kQuestSkinName, packed))
            return skin;
        report(std::string("Ошибка: skin.xml пуст или испорчен."_cp));
    }
    std::unique_ptr<TlxSkin> skin;
    if (gCore->ResourceExists(kDefaultSkinName))
        skin = LoadSkin(kDefaultSkinName, false);
    if (!skin)
        report(std::string("Скин по-умолчанию не найден. Как это могло произойти?"_cp));
    return skin;
}

} // namespace lumbrix
