#pragma once
// The scene in which a quest is played: the text pane with its choices, the
// system and inventory menus, the indicators, decorators and the save/load
// screen, over the quest host.
//
// Placeholder until the scene lands: it shows nothing.

#include "app/lxQuestLaunch.h"
#include "app/lxScene.h"
#include "base/geometry.h"

#include <optional>
#include <string>
#include <vector>

namespace lumbrix {

class TlxMainScene : public TlxScene {
public:
    TlxMainScene(TmoxApplication& application, const TlxSkin& skin, TlxDefaultLook& defaults,
                 TlxQuestLaunch launch);
    ~TlxMainScene() override;

    void Render() override;

    const TlxQuestLaunch& Launch() const { return launch_; }

    // For the scripted driver and for tests: the main pane's text as it is
    // laid out, one entry a line shown (cp1251).
    std::vector<std::string> PaneLines() const;
    // Where choice button `number` (from 1) is drawn, in screen coordinates;
    // none when there is no such button on the screen.
    std::optional<TmoxRect> ChoiceButtonRect(int number) const;

private:
    TlxQuestLaunch launch_;
};

} // namespace lumbrix
