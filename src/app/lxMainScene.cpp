#include "app/lxMainScene.h"

#include <utility>

namespace lumbrix {

TlxMainScene::TlxMainScene(TmoxApplication& application, const TlxSkin& skin,
                           TlxDefaultLook& defaults, TlxQuestLaunch launch)
    : TlxScene(application, skin, defaults), launch_(std::move(launch)) {}

TlxMainScene::~TlxMainScene() = default;

void TlxMainScene::Render() {}

std::vector<std::string> TlxMainScene::PaneLines() const { return {}; }

std::optional<TmoxRect> TlxMainScene::ChoiceButtonRect(int number) const {
    (void)number;
    return std::nullopt;
}

} // namespace lumbrix
