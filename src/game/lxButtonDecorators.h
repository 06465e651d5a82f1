#pragma once
// Buttons a quest places in the scene: a picture button whose four looks are
// four frames of an image, and a text button drawn in a framed look of the
// skin. Each sends its one target's action when clicked (pressed and released
// on it with the left button), shows hover, pressed and disabled looks, and
// reacts only while the scene (active) and the quest (enabled) both allow it.

#include "game/lxDecorator.h"
#include "game/lxTargetProcessor.h"
#include "gui/moxBitButton.h"
#include "gui/moxFramedTextButton.h"

#include <memory>
#include <string>

namespace lumbrix {

class IlxResources;
class TlxContext;

class TlxCustomButtonDecorator : public TlxBaseDecorator,
                                 public IlxTargetHolder,
                                 public IlxActionSource {
public:
    ~TlxCustomButtonDecorator() override;

    void Draw() override { button_->Render(); }
    void SetX(float x) override;
    void SetY(float y) override;
    float Height() const override { return button_->Height(); }
    float Width() const override { return button_->Width(); }
    // The base record, the target, Enabled and the menu alignment, then the
    // kind's button record.
    void SaveToFiler(TmoxFiler& filer) const override;
    void Update(float delta) override;
    IlxActionSource* GetActionSource() override { return this; }

    TlxSingleTargetProcessor& GetTargetProcessor() override { return processor_; }
    const TmoxCustomButton& Button() const { return *button_; }

    // The hover look, the press and the click on release.
    void ProcessEvent(TmoxInputEvent& event) override { button_->ProcessEvent(event); }
    TLUMXActionPtr FindAction(std::string_view key) override { return processor_.FindAction(key); }
    bool IsActive() const override { return active_; }
    // False also while inactive.
    bool IsEnabled() const override { return button_->Enabled(); }
    std::uint8_t GetMenuAlign() const override { return menu_align_; }
    void SetActive(bool active) override;
    void SetEnabled(bool enabled) override;
    void SetMenuAlign(std::uint8_t code) override { menu_align_ = code; }
    std::optional<TmoxRect> KeyTarget() const override;
    void ActivateKeyTarget() override;

protected:
    TlxCustomButtonDecorator(TlxContext& context, float x, float y, float z);

    virtual void SaveButton(TmoxFiler& filer) const = 0;
    // Takes the kind's button, sends its clicks to the target and gives it
    // the enabled look the decorator has.
    void SetButton(std::unique_ptr<TmoxCustomButton> button);
    TmoxCustomButton& MutableButton() const { return *button_; }
    TlxContext& Context() const { return context_; }
    // Loading: the record up to the kind's button record, into a decorator
    // made for loading; the kind then reads its own and calls SetButton.
    void LoadButtonPart(TmoxFiler& filer);

private:
    void Clicked();
    void ApplyEnabled();

    TlxContext& context_;
    bool active_ = true;
    bool enabled_ = true;
    std::uint8_t menu_align_;
    TlxSingleTargetProcessor processor_;
    std::unique_ptr<TmoxCustomButton> button_;
};

// The four looks (normal, disabled, hovered, pressed) are frames of
// width x height laid out from (tx, ty) as animation frames are.
class TlxImageButtonDecorator : public TlxCustomButtonDecorator {
public:
    // A texture that does not load raises ELUMXRunTimeError.
    TlxImageButtonDecorator(TlxContext& context, const std::string& file, int tx, int ty, int width,
                            int height, float x, float y, float z);
    // A texture that no longer loads refuses the saved game.
    static std::unique_ptr<TlxImageButtonDecorator> Load(TmoxFiler& filer, TlxContext& context);

    TlxDecoratorType TypeCode() const override { return dtImageButton; }
    const std::string& FileName() const { return file_; }
    int TexX() const { return tex_x_; }
    int TexY() const { return tex_y_; }

protected:
    void SaveButton(TmoxFiler& filer) const override;

private:
    struct TLoading {};

public:
    // Made empty, for Load.
    TlxImageButtonDecorator(TLoading, TlxContext& context);

private:
    // The button of the stored file and piece at the decorator's place.
    void MakeButton(int width, int height, std::string_view failure);

    std::string file_;
    std::int32_t tex_x_ = 0;
    std::int32_t tex_y_ = 0;
};

// The caption on the skin's look of the style, or on the default look.
class TlxTextButtonDecorator : public TlxCustomButtonDecorator {
public:
    // Raises ELUMXRunTimeError when there is no look at all.
    TlxTextButtonDecorator(TlxContext& context, const std::string& caption, std::string style,
                           float x, float y, float z);
    static std::unique_ptr<TlxTextButtonDecorator> Load(TmoxFiler& filer, TlxContext& context);

    TlxDecoratorType TypeCode() const override { return dtTextButton; }
    const std::string& StyleName() const { return style_; }
    const std::string& Caption() const { return text_button().Caption(); }
    // The button takes the caption's width.
    void SetCaption(const std::string& caption) { text_button().SetCaption(caption); }

protected:
    void SaveButton(TmoxFiler& filer) const override;

private:
    struct TLoading {};

public:
    // Made empty, for Load.
    TlxTextButtonDecorator(TLoading, TlxContext& context);

private:
    TmoxFramedTextButton& text_button() const;

    std::string style_;
};

} // namespace lumbrix
