#pragma once
// The sheet of the keys (F1): a panel over the main scene listing the keys
// and what they do. Any key or click closes it.

#include "app/lxScene.h"
#include "engine/fonts/moxFonts.h"

#include <string>
#include <utility>
#include <vector>

namespace lumbrix {

class TlxKeySheetScene : public TlxScene {
public:
    using TlxScene::TlxScene;

    // The keys and what they do, UTF-8; before the scene is shown.
    void Show(std::vector<std::pair<std::string, std::string>> lines);
    const std::vector<std::pair<std::string, std::string>>& Lines() const { return lines_; }

    void Load() override;
    void Update(float delta) override;
    void ProcessEvent(TmoxInputEvent& event) override;
    void Render() override;

private:
    std::vector<std::pair<std::string, std::string>> lines_; // cp1251 once loaded
    ImoxFontRef font_;
    float keys_width_ = 0;
};

} // namespace lumbrix
