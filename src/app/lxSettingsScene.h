#pragma once
// The settings screen: a panel over the main scene with one row per reader's
// setting (its caption, its value between two arrow buttons) and a button
// that closes it. The arrow keys move between the rows and change the
// selected one, Enter or Escape close the panel; the mouse clicks the
// arrows. Every change is handed to the owner at once, so the scene behind
// the panel shows it while the reader chooses.

#include "app/lxReaderSettings.h"
#include "app/lxScene.h"
#include "engine/fonts/moxFonts.h"
#include "gui/moxGUI.h"

#include <functional>
#include <memory>
#include <vector>

namespace lumbrix {

class TlxSettingsScene : public TlxScene {
public:
    using TChange = std::function<void(const TlxReaderSettings& settings)>;
    static constexpr float kPanelWidth = 560;
    static constexpr float kRowHeight = 40;

    using TlxScene::TlxScene;

    // Before the scene is shown.
    void Show(const TlxReaderSettings& settings, TChange on_change);

    void Load() override;
    void Unload() override;
    void Update(float delta) override;
    void ProcessEvent(TmoxInputEvent& event) override;
    void Render() override;

    const TlxReaderSettings& Settings() const { return settings_; }
    int SelectedRow() const { return selected_; }
    // The row `row` steps on (negative: back); the change goes to the owner.
    void StepRow(int row, int steps);
    // While shown.
    TmoxGUI* GUI() const { return gui_.get(); }

private:
    float RowTop(int row) const;
    void RenderRow(int row);

    TlxReaderSettings settings_;
    TChange on_change_;
    int selected_ = 0;
    std::unique_ptr<TmoxGUI> gui_;
    ImoxFontRef font_;
    float left_ = 0;
    float top_ = 0;
    float height_ = 0;
};

} // namespace lumbrix
