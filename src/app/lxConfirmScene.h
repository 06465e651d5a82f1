#pragma once
// A question that wants a yes or a no ("start the game again?", "write over
// this save?"), shown as a modal child over the scene that asks: the
// question and two buttons, "Да" and "Нет". Escape is no, Enter and Space
// press the focused button, which is "Нет" at first; the arrow keys move
// between them. The owner opens it, and reads Confirmed once it has closed.

#include "app/lxScene.h"
#include "engine/fonts/moxFonts.h"
#include "engine/moxTypes.h"
#include "gui/moxGUI.h"

#include <memory>
#include <string>
#include <vector>

namespace lumbrix {

class TmoxFramedTextButton;

class TlxConfirmScene : public TlxScene {
public:
    using TlxScene::TlxScene;

    // Before the scene is shown (cp1251): lines split at "\n", each centred
    // and, when wider than the screen, shortened with "...".
    void SetQuestion(std::string question) { question_ = std::move(question); }
    const std::string& Question() const { return question_; }
    // After it closed: "Да" was chosen.
    bool Confirmed() const { return confirmed_; }

    void Load() override;
    void Unload() override;
    void Update(float delta) override;
    void ProcessEvent(TmoxInputEvent& event) override;
    void Render() override;

    // While shown.
    TmoxFramedTextButton* YesButton() const { return yes_; }
    TmoxFramedTextButton* NoButton() const { return no_; }

private:
    std::string question_;
    bool confirmed_ = false;
    TmoxColor bg_color_ = 0xC0000000;
    TmoxColor caption_color_ = 0xFFFFBB4F;
    ImoxFontRef font_;
    std::unique_ptr<TmoxGUI> gui_;
    TmoxFramedTextButton* yes_ = nullptr;
    TmoxFramedTextButton* no_ = nullptr;
    struct TLine {
        std::string Text;
        float X = 0;
        float Y = 0;
    };
    std::vector<TLine> lines_;
};

} // namespace lumbrix
