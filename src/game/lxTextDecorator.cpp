/*
 * Parses marked-up text into a static text block, keeping the links' actions in a table and their
 * texts and keys in a list. A click in the block goes through LinkClicked to the context's
 * OnAction with the link's key, and FindAction turns such a key back into its action. Colour
 * commands either set the colours at once or start blends that Update steps, with the text's alpha
 * laid over the link colours. Saving writes the markup and not the actions, so Load parses it
 * again. The block must exist before the setters run.
 */
#include "game/lxTextDecorator.h"

#include "base/cp1251_literal.h"
#include "core/lumxErrors.h"
#include "core/lumxFiler.h"
#include "game/lxContext.h"
#include "game/lxLinkTargets.h"
#include "game/lxPane.h"
#include "game/lxQuestValues.h"
#include "gui/lxLinkParser.h"
#include "gui/moxMenuAnchor.h"

#include <cmath>

namespace lumbrix {
namespace {

using namespace cp1251_literals;

// The alpha bits of a colour; the other 24 bits are its RGB.
constexpr TmoxColor kAlpha = 0xFF000000;

// Passes the parsed text on to the block and keeps a note of its links.
class TLinkNotes : public ImoxTextTarget {
public:
    // Holds references only, so it must not outlive the block or the list; SetText keeps it for a
    // single parse.
    TLinkNotes(ImoxTextTarget& block, std::vector<TlxDecorLink>& links)
        : block_(block), links_(links) {}
    void AddText(const std::string& text) override { block_.AddText(text); }
    void AddLink(const std::string& text, const std::string& key) override {
        links_.push_back({text, key});
        block_.AddLink(text, key);
    }

private:
    ImoxTextTarget& block_;
    std::vector<TlxDecorLink>& links_;
};

} // namespace

// The block comes first because the link colours and the text are put into it. The alpha of both
// link colours given here is dropped for that of the text's colour.
TlxTextDecorator::TlxTextDecorator(TlxContext& context, std::string font_name,
                                   const std::string& text, TmoxColor link_color,
                                   TmoxColor link_highlight_color, TmoxColor color, float x,
                                   float y, float z)
    : TlxColoredDecorator(color, x, y, z), context_(context), font_name_(std::move(font_name)),
      menu_align_(maBL) {
    MakeBlock(context_.Fonts().GetFont(font_name_));
    block_->SetLinkColor(UnderTextAlpha(link_color));
    block_->SetHighlightColor(UnderTextAlpha(link_highlight_color));
    SetText(text);
}

// Leaves block_ null. Load must call MakeBlock before the decorator is drawn, moved, recoloured or
// saved, as those methods use the block without a check.
TlxTextDecorator::TlxTextDecorator(TLoading, TlxContext& context)
    : TlxColoredDecorator(0, 0, 0, 0), context_(context), menu_align_(maBL) {}

TlxTextDecorator::~TlxTextDecorator() = default;

// Reads Color(), X() and Y(), so these must be set beforehand. The new block has no text or link
// colours from here; the caller gives them. The click handler holds this decorator's address,
// which lasts because the decorator owns the block.
void TlxTextDecorator::MakeBlock(ImoxFontRef font) {
    block_ = std::make_unique<TmoxStaticText>(std::move(font), Color());
    block_->SetX(X());
    block_->SetY(Y());
    block_->OnLinkClick = [this](TmoxStaticText& /*sender*/, const TmoxRect& rect,
                                 const std::string& key) { LinkClicked(rect, key); };
}

void TlxTextDecorator::LinkClicked(const TmoxRect& rect, const std::string& key) {
    // The action may free this decorator: nothing of it is used after.
    const std::uint8_t menu_align = menu_align_;
    const TlxContext::TActionCallback& on_action = context_.OnAction;
    if (on_action)
        on_action(key, rect, menu_align);
}

// ParseLinks hands each link's target to RegisterLinkAction, which files the action in actions_
// and returns the key that then reaches the notes and the block. Old actions, links and block text
// are dropped first, so keys from the earlier text no longer find anything here.
void TlxTextDecorator::SetText(const std::string& text) {
    actions_.clear();
    links_.clear();
    block_->Clear();
    TLinkNotes notes(*block_, links_);
    try {
        ParseLinks(text, notes, [this](const std::string& target) {
            return RegisterLinkAction(context_, target, &actions_);
        });
    } catch (...) {
        // The block is updated on this path too, since the parser may have added pieces to it
        // before the throw.
        block_->Update();
        throw;
    }
    block_->Update();
    // Set only after a full parse, so a text that throws never becomes the one that Text() returns
    // and a save writes.
    text_ = text;
}

void TlxTextDecorator::SetX(float x) {
    TlxColoredDecorator::SetX(x);
    block_->SetX(x);
}

void TlxTextDecorator::SetY(float y) {
    TlxColoredDecorator::SetY(y);
    block_->SetY(y);
}

// With a text colour of 0x40FFFFFF, a link colour of 0xFF112233 becomes 0x40112233.
TmoxColor TlxTextDecorator::UnderTextAlpha(TmoxColor color) const {
    return (color & ~kAlpha) | (Color() & kAlpha);
}

void TlxTextDecorator::SetColor(TmoxColor color) {
    // The base takes the colour first because UnderTextAlpha below reads the new alpha through
    // Color().
    TlxColoredDecorator::SetColor(color);
    if (block_->Color() == color)
        return;
    block_->SetColor(color);
    // Link colours are touched only when the alpha differs. Going from opaque text to 0x80000000
    // turns a link colour of 0xFF3366CC into 0x803366CC; a change of RGB alone leaves links as
    // they are.
    if ((block_->LinkColor() & kAlpha) != (color & kAlpha))
        block_->SetLinkColor(UnderTextAlpha(block_->LinkColor()));
    if ((block_->HighlightColor() & kAlpha) != (color & kAlpha))
        block_->SetHighlightColor(UnderTextAlpha(block_->HighlightColor()));
}

void TlxTextDecorator::SetLinkColorNow(TmoxColor color) {
    // Without this a running blend would overwrite the colour at the next Update.
    link_blend_.reset();
    block_->SetLinkColor(UnderTextAlpha(color));
}

void TlxTextDecorator::SetLinkHighlightColorNow(TmoxColor color) {
    highlight_blend_.reset();
    block_->SetHighlightColor(UnderTextAlpha(color));
}

// Each blend starts from the colour the block shows now, so replacing a running blend causes no
// jump. The alpha of the targets has no effect, as Update replaces it with the text's.
void TlxTextDecorator::BlendLinkColors(TmoxColor link, TmoxColor highlight, float seconds) {
    link_blend_ = std::make_unique<TmoxColorBlender>(block_->LinkColor(), link, seconds);
    link_blend_->Start();
    highlight_blend_ =
        std::make_unique<TmoxColorBlender>(block_->HighlightColor(), highlight, seconds);
    highlight_blend_->Start();
}

// Handles dsColor itself and leaves other commands to the base. A colour command needs at least
// one parameter, since p[0] is read unchecked.
void TlxTextDecorator::ExecuteCommand(const TlxDSCommand& command, std::span<const double> p) {
    if (command.Kind != dsColor) {
        TlxColoredDecorator::ExecuteCommand(command, p);
        return;
    }
    const TmoxColor color = NormaliseColor(p[0]);
    // A lone colour is set at once, with no script wait and no change to the links' RGB.
    if (p.size() == 1) {
        SetColorNow(color);
        return;
    }
    // A colour and a time, or a colour, the link colours and a time (a fifth
    // parameter only makes the script wait).
    const bool links = p.size() >= 4;
    // Times are in milliseconds. Two parameters with p[1] = 500 blend the text for 0.5 s; four
    // with p[3] = 2000 blend text and links together for 2 s. Three parameters still take the time
    // from p[1].
    const double ms = links ? p[3] : p[1];
    const double seconds = ms / 1000;
    // A zero, negative, infinite or NaN time gives no usable blend, so the colours are set at once
    // instead.
    if (std::isfinite(seconds) && seconds > 0) {
        BlendColor(color, static_cast<float>(seconds));
        if (links)
            BlendLinkColors(NormaliseColor(p[1]), NormaliseColor(p[2]),
                            static_cast<float>(seconds));
    } else {
        SetColorNow(color);
        if (links) {
            SetLinkColorNow(NormaliseColor(p[1]));
            SetLinkHighlightColorNow(NormaliseColor(p[2]));
        }
    }
    ScriptWaitAfter(command, ms);
}

void TlxTextDecorator::Update(float delta) {
    if (link_blend_) {
        link_blend_->StepIfActive(delta);
        // The alpha is taken from the text at every step, so a link blend can run while the text
        // itself is fading.
        block_->SetLinkColor(UnderTextAlpha(link_blend_->Color));
        if (!link_blend_->Active)
            link_blend_.reset();
    }
    if (highlight_blend_) {
        highlight_blend_->StepIfActive(delta);
        block_->SetHighlightColor(UnderTextAlpha(highlight_blend_->Color));
        if (!highlight_blend_->Active)
            highlight_blend_.reset();
    }
    TlxColoredDecorator::Update(delta);
}

void TlxTextDecorator::SetWidthProperty(float width) {
    if (width != 0) {
        block_->SetAutoWidth(false);
        block_->SetWidth(width);
    } else {
        block_->SetAutoWidth(true);
    }
}

// Returns null for an unknown key. The pointer shares ownership, so a caller's action survives a
// later SetText.
TLUMXActionPtr TlxTextDecorator::FindAction(std::string_view key) {
    const auto it = actions_.find(key);
    return it != actions_.end() ? it->second : nullptr;
}

// Both flags must be true, and each setter changes only its own, so the scene switching links on
// again does not undo the quest's disabling.
void TlxTextDecorator::ApplyLinksEnabled() {
    block_->SetLinksEnabled(active_ && links_enabled_);
}

void TlxTextDecorator::SetActive(bool active) {
    active_ = active;
    ApplyLinksEnabled();
}

void TlxTextDecorator::SetEnabled(bool enabled) {
    links_enabled_ = enabled;
    ApplyLinksEnabled();
}

// --- Saving ------------------------------------------------------------------------

void TlxTextDecorator::SaveToFiler(TmoxFiler& filer) const {
    TlxColoredDecorator::SaveToFiler(filer);
    filer.WriteString(font_name_);
    filer.WriteString(text_);
    filer.WriteInt(block_->Align());
    filer.WriteBool(block_->AutoWidth());
    if (!block_->AutoWidth())
        filer.WriteSingle(block_->Width());
    filer.WriteCardinal(block_->LinkColor());
    filer.WriteCardinal(block_->HighlightColor());
    filer.WriteBool(links_enabled_);
    filer.WriteByte(menu_align_);
    filer.WriteBool(link_blend_ != nullptr);
    if (link_blend_)
        link_blend_->Save(filer);
    filer.WriteBool(highlight_blend_ != nullptr);
    if (highlight_blend_)
        highlight_blend_->Save(filer);
}

std::unique_ptr<TlxTextDecorator> TlxTextDecorator::Load(TmoxFiler& filer, TlxContext& context) {
    auto text = std::make_unique<TlxTextDecorator>(TLoading{}, context);
    // Comes first in the record, and also gives the colour and place that MakeBlock needs below.
    text->LoadColoredRecord(filer);
    text->font_name_ = filer.ReadString();
    std::string source = filer.ReadString();
    const std::int32_t align = filer.ReadInt();
    // Checked before the cast, so no value outside the enum reaches the block.
    if (align < kAlignLeft || align > kAlignCenter)
        throw ELUMXRunTimeError(std::string("Файл сохранения испорчен"_cp));
    const bool auto_width = filer.ReadBool();
    const float width = auto_width ? 0 : filer.ReadSingle();
    const TmoxColor link_color = filer.ReadCardinal();
    const TmoxColor highlight_color = filer.ReadCardinal();
    text->links_enabled_ = filer.ReadBool();
    text->menu_align_ = filer.ReadByte();
    if (filer.ReadBool())
        text->link_blend_ = std::make_unique<TmoxColorBlender>(filer);
    if (filer.ReadBool())
        text->highlight_blend_ = std::make_unique<TmoxColorBlender>(filer);

    text->MakeBlock(context.Fonts().GetFont(text->font_name_));
    TmoxStaticText& block = *text->block_;
    block.SetAlign(static_cast<TmoxAlign>(align));
    block.SetAutoWidth(auto_width);
    block.SetWidth(width);
    // Set as saved, without UnderTextAlpha, because they were read from the block with the text's
    // alpha already in them.
    block.SetLinkColor(link_color);
    block.SetHighlightColor(highlight_color);
    // The pane's spacing, as a new one takes; the context gives the saved
    // spacing where the save keeps it.
    block.SetLineSpacing(context.Pane().LineSpacing());
    block.SetParaSpacing(context.Pane().ParaSpacing());
    text->active_ = false;
    text->ApplyLinksEnabled();
    // Comes last, so the markup is parsed into a block that has its font, width and spacing, and
    // the actions are registered anew.
    text->SetText(source);
    return text;
}

} // namespace lumbrix
