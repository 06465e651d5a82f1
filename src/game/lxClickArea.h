/*
 * Declares a decorator that draws nothing yet takes part in mouse events, keyboard targeting and
 * saving like a visible one. It is its own action source and holds a single target.
 */
#pragma once
// An invisible rectangle that sends its action when the player clicks it
// with the left button.

#include "game/lxDecorator.h"
#include "game/lxTargetProcessor.h"

#include <memory>

namespace lumbrix {

class TlxContext;

class TlxClickAreaDecorator : public TlxBaseDecorator,
                              public IlxTargetHolder,
                              public IlxActionSource {
public:
    // All five numbers are floats, so the compiler cannot catch a position passed in place of a
    // size.
    TlxClickAreaDecorator(TlxContext& context, float width, float height, float x, float y,
                          float z);
    static std::unique_ptr<TlxClickAreaDecorator> Load(TmoxFiler& filer, TlxContext& context);

    void Draw() override {}
    void SetX(float x) override;
    void SetY(float y) override;
    TlxDecoratorType TypeCode() const override { return dtClickArea; }
    float Height() const override { return height_; }
    float Width() const override { return width_; }
    void SaveToFiler(TmoxFiler& filer) const override;
    IlxActionSource* GetActionSource() override { return this; }

    TlxSingleTargetProcessor& GetTargetProcessor() override { return processor_; }
    // Left, top, right and bottom, edges included.
    const TmoxRect& Area() const { return area_; }

    void ProcessEvent(TmoxInputEvent& event) override;
    TLUMXActionPtr FindAction(std::string_view key) override { return processor_.FindAction(key); }
    bool IsActive() const override { return active_; }
    // Reports the quest's flag alone, so unlike the button decorators it can be true while the
    // area is inactive.
    bool IsEnabled() const override { return enabled_; }
    std::uint8_t GetMenuAlign() const override { return menu_align_; }
    void SetActive(bool active) override { active_ = active; }
    void SetEnabled(bool enabled) override { enabled_ = enabled; }
    void SetMenuAlign(std::uint8_t code) override { menu_align_ = code; }
    std::optional<TmoxRect> KeyTarget() const override;
    void ActivateKeyTarget() override;

private:
    void UpdateArea();

    // Held by reference and used on moves and events, so the context must outlive the area.
    TlxContext& context_;
    bool active_ = true;
    bool enabled_ = true;
    float width_;
    float height_;
    std::uint8_t menu_align_ = 6;
    // Derived from the position, width_ and height_; whatever changes one of them must call
    // UpdateArea.
    TmoxRect area_;
    TlxSingleTargetProcessor processor_;
};

} // namespace lumbrix
