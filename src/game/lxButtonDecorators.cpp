/*
 * Implements quest buttons as decorators that own a GUI button and turn its click into the action
 * of one target. The base class handles position, the enabled state, the click and the shared part
 * of the saved record, while the picture and text kinds supply the button and their own part.
 * SetButton has to run before the decorator is moved, updated, drawn or measured, since those
 * calls use the button without a check. Loading therefore makes an empty decorator, reads its
 * fields in the order they were saved and builds the button last.
 */
#include "game/lxButtonDecorators.h"

#include "base/cp1251_literal.h"
#include "core/lumxErrors.h"
#include "core/lumxFiler.h"
#include "game/lxContext.h"
#include "game/lxResources.h"
#include "game/lxWindow.h"
#include "gui/moxMenuAnchor.h"

#include <cmath>

namespace lumbrix {
namespace {

using namespace cp1251_literals;

// Puts the file name in place of the first %s; a format without one is raised as it stands.
[[noreturn]] void FailWithFile(std::string_view format, const std::string& file) {
    std::string text(format);
    const std::size_t at = text.find("%s");
    if (at != std::string::npos)
        text.replace(at, 2, file);
    throw ELUMXRunTimeError(text);
}

// std::lround has no defined result for NaN or infinity, so these become 0. Halves round away from
// zero: 2.5 gives 3 and -2.5 gives -3.
std::int32_t Rounded(float value) {
    return std::isfinite(value) ? static_cast<std::int32_t>(std::lround(value)) : 0;
}

} // namespace

// --- Every button --------------------------------------------------------------------

TlxCustomButtonDecorator::TlxCustomButtonDecorator(TlxContext& context, float x, float y, float z)
    : TlxBaseDecorator(x, y, z), context_(context), menu_align_(maTL), processor_(context) {}

TlxCustomButtonDecorator::~TlxCustomButtonDecorator() = default;

void TlxCustomButtonDecorator::SetButton(std::unique_ptr<TmoxCustomButton> button) {
    button_ = std::move(button);
    // Capturing this is sound because the decorator owns the button, so the handler does not
    // outlive it.
    button_->OnClick = [this](TmoxCustomButton& /*sender*/) { Clicked(); };
    // Carries over flags that were set before the button existed, as happens while loading.
    ApplyEnabled();
}

void TlxCustomButtonDecorator::Clicked() {
    // Worked out at the click, so it follows earlier moves. A button at 10, 20 of size 100 by 30
    // passes 10, 20, 110, 50.
    const TmoxRect rect = InitRect(button_->X(), button_->Y(), button_->X() + button_->Width(),
                                   button_->Y() + button_->Height());
    // Last: the action may free this decorator.
    processor_.Fire(rect, menu_align_);
}

// The button's own flag already combines active_ and enabled_, so an inactive scene hides the
// target too.
std::optional<TmoxRect> TlxCustomButtonDecorator::KeyTarget() const {
    if (!button_ || !button_->Enabled())
        return std::nullopt;
    return InitRect(button_->X(), button_->Y(), button_->X() + button_->Width(),
                    button_->Y() + button_->Height());
}

void TlxCustomButtonDecorator::ActivateKeyTarget() {
    if (button_ && button_->Enabled())
        button_->Click();
}

void TlxCustomButtonDecorator::ApplyEnabled() {
    // The two flags are stored apart so that neither overwrites the other: a button the quest
    // disabled stays disabled when the scene goes inactive and active again.
    if (button_)
        button_->SetEnabled(enabled_ && active_);
}

void TlxCustomButtonDecorator::SetActive(bool active) {
    active_ = active;
    ApplyEnabled();
}

void TlxCustomButtonDecorator::SetEnabled(bool enabled) {
    enabled_ = enabled;
    ApplyEnabled();
}

void TlxCustomButtonDecorator::SetX(float x) {
    TlxBaseDecorator::SetX(x);
    // The button holds its own position, so both have to move together.
    button_->SetX(x);
    // Moving the button can put it under a pointer that stands still, or take it away from there,
    // without any mouse event.
    context_.Window().RefreshMousePos();
}

void TlxCustomButtonDecorator::SetY(float y) {
    TlxBaseDecorator::SetY(y);
    button_->SetY(y);
    context_.Window().RefreshMousePos();
}

void TlxCustomButtonDecorator::Update(float delta) {
    TlxBaseDecorator::Update(delta);
    button_->Update(delta);
}

// active_ is not saved; LoadButtonPart sets it to true. A change to the order of the fields here
// needs the same change there, and old saved games would no longer match.
void TlxCustomButtonDecorator::SaveToFiler(TmoxFiler& filer) const {
    TlxBaseDecorator::SaveToFiler(filer);
    processor_.SaveToFiler(filer);
    filer.WriteBool(enabled_);
    filer.WriteByte(menu_align_);
    SaveButton(filer);
}

// Runs while button_ is still null, so it sets the fields directly instead of calling SetEnabled
// or SetX. SetButton applies the flags afterwards.
void TlxCustomButtonDecorator::LoadButtonPart(TmoxFiler& filer) {
    LoadBaseRecord(filer);
    processor_.SetTarget(filer.ReadString());
    enabled_ = filer.ReadBool();
    menu_align_ = filer.ReadByte();
    active_ = true;
}

// --- Picture buttons -----------------------------------------------------------------

TlxImageButtonDecorator::TlxImageButtonDecorator(TlxContext& context, const std::string& file,
                                                 int tx, int ty, int width, int height, float x,
                                                 float y, float z)
    : TlxCustomButtonDecorator(context, x, y, z), file_(file), tex_x_(tx), tex_y_(ty) {
    MakeButton(width, height, "Ошибка открытия файла %s"_cp);
}

TlxImageButtonDecorator::TlxImageButtonDecorator(TLoading, TlxContext& context)
    : TlxCustomButtonDecorator(context, 0, 0, 0) {}

// Reads file_, the texture offset and the decorator's position, so all of them must be final
// before the call.
void TlxImageButtonDecorator::MakeButton(int width, int height, std::string_view failure) {
    std::shared_ptr<ImoxTexture> texture = Context().Resources().LoadTexture(file_);
    if (!texture)
        FailWithFile(failure, file_);
    SetButton(std::make_unique<TmoxBitButton>(std::move(texture), X(), Y(), tex_x_, tex_y_, width,
                                              height));
}

void TlxImageButtonDecorator::SaveButton(TmoxFiler& filer) const {
    filer.WriteString(file_);
    filer.WriteInt(tex_x_);
    filer.WriteInt(tex_y_);
    // The button measures itself in floats, but the record and MakeButton use whole numbers.
    filer.WriteInt(Rounded(Width()));
    filer.WriteInt(Rounded(Height()));
}

std::unique_ptr<TlxImageButtonDecorator> TlxImageButtonDecorator::Load(TmoxFiler& filer,
                                                                       TlxContext& context) {
    auto button = std::make_unique<TlxImageButtonDecorator>(TLoading{}, context);
    button->LoadButtonPart(filer);
    button->file_ = filer.ReadString();
    button->tex_x_ = filer.ReadInt();
    button->tex_y_ = filer.ReadInt();
    const std::int32_t width = filer.ReadInt();
    const std::int32_t height = filer.ReadInt();
    button->MakeButton(width, height, "Ошибка открытия файла %s (при загрузке декоратора)"_cp);
    return button;
}

// --- Text buttons --------------------------------------------------------------------

TlxTextButtonDecorator::TlxTextButtonDecorator(TlxContext& context, const std::string& caption,
                                               std::string style, float x, float y, float z)
    : TlxCustomButtonDecorator(context, x, y, z), style_(std::move(style)) {
    // ButtonView falls back to the default look, so null here means that the style has no look and
    // there is no default either.
    ImoxFramedButtonViewRef view = context.ButtonView(style_);
    if (!view)
        throw ELUMXRunTimeError(std::string("Невозможно создать текстовую кнопку-декоратор"_cp));
    SetButton(std::make_unique<TmoxFramedTextButton>(std::move(view), caption, x, y));
}

TlxTextButtonDecorator::TlxTextButtonDecorator(TLoading, TlxContext& context)
    : TlxCustomButtonDecorator(context, 0, 0, 0) {}

TmoxFramedTextButton& TlxTextButtonDecorator::text_button() const {
    // The cast holds because the constructor and Load both give SetButton a TmoxFramedTextButton.
    return static_cast<TmoxFramedTextButton&>(MutableButton());
}

void TlxTextButtonDecorator::SaveButton(TmoxFiler& filer) const {
    filer.WriteString(style_);
    filer.WriteString(Caption());
}

std::unique_ptr<TlxTextButtonDecorator> TlxTextButtonDecorator::Load(TmoxFiler& filer,
                                                                     TlxContext& context) {
    auto button = std::make_unique<TlxTextButtonDecorator>(TLoading{}, context);
    button->LoadButtonPart(filer);
    button->style_ = filer.ReadString();
    std::string caption = filer.ReadString();
    // A game saved under a skin with more looks still loads: without any look
    // the button takes no room and draws nothing.
    button->SetButton(std::make_unique<TmoxFramedTextButton>(
        context.ButtonView(button->style_), std::move(caption), button->X(), button->Y()));
    return button;
}

} // namespace lumbrix
