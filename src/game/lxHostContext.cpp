/*
 * Turns what a running quest prints and plays into calls on the host's listener. OutText hands the
 * text to the link parser with this object as its target, so the pieces come back through AddText
 * and AddLink, which add style and markup before passing them on. The style lives in style_, which
 * VariableChanged updates as the quest assigns its variables; a change therefore affects only text
 * printed afterwards. Sound calls are packed into request records.
 */
#include "game/lxHostContext.h"

#include "base/cp1251.h"
#include "core/lumxNumberFormat.h"
#include "game/lxLinkTargets.h"
#include "gui/lxLinkParser.h"

#include <array>
#include <charconv>
#include <cmath>
#include <optional>

namespace lumbrix {
namespace {

// The DOS text palette of Style_dos_textcolor.
constexpr std::array<std::uint32_t, 16> kDosPalette = {
    0xFF000000, 0xFF000080, 0xFF008000, 0xFF008080, 0xFF800000, 0xFF800080, 0xFF808000, 0xFFC0C0C0,
    0xFF808080, 0xFF0000FF, 0xFF00FF00, 0xFF00FFFF, 0xFFFF0000, 0xFFFF00FF, 0xFFFFFF00, 0xFFFFFFFF};

// A number as is, a string that holds a number as that number.
std::optional<double> NumericValue(const TLUMXValue& value) {
    if (!value.IsString())
        return value.AsNumber();
    return TryParseNumber(value.AsText());
}

} // namespace

std::uint32_t NormaliseColor(double value) {
    // Infinities and NaN have no remainder to take, so they become opaque black before the
    // arithmetic below.
    if (!std::isfinite(value))
        return 0xFF000000;
    // fmod keeps the sign of its first operand, so a negative result is lifted by 2^32 before the
    // cast to unsigned: -1 becomes 4294967295, which is 0xFFFFFFFF.
    double low = std::fmod(std::nearbyint(value), 4294967296.0);
    if (low < 0)
        low += 4294967296.0;
    auto color = static_cast<std::uint32_t>(low);
    // 255 (0x0000FF) becomes 0xFF0000FF, while 0x80000000 keeps its own alpha. Zero alpha cannot
    // be expressed: 0 itself turns into opaque black.
    if (color <= 0xFFFFFF)
        color |= 0xFF000000;
    return color;
}

TlxHostContext::TlxHostContext(const TlxContextArgs& args)
    : TLUMXContext(args.Code), output_(args.Output), title_(args.QuestTitle) {
    // The base constructor could not reach the overrides.
    Reset();
}

bool TlxHostContext::MarkupActive() const {
    return markup_enabled_ && Code().Dialect().HtmlMarkup();
}

// Weight, slant, underline and heading come from the markup alone. Alignment and colour replace
// the quest's own only where the markup sets them; font and link colours stay those of style_.
TlxTextStyle TlxHostContext::Styled(const TlxMarkupStyle& markup) const {
    TlxTextStyle style = style_;
    style.Bold = markup.Bold;
    style.Italic = markup.Italic;
    style.Underline = markup.Underline;
    style.Heading = markup.Heading;
    if (markup.Align)
        style.Align = *markup.Align;
    if (markup.Color)
        style.Color = *markup.Color;
    return style;
}

void TlxHostContext::AddText(const std::string& text) {
    if (!MarkupActive()) {
        output_.HostText(text, style_);
        return;
    }
    // One printed string may hold several differently styled runs, each reported separately and in
    // order. The reader is a member, reset only by ClearText and Reset, not between prints.
    for (const TlxMarkupRun& run : markup_.Read(text))
        output_.HostText(run.Text, Styled(run.Style));
}

void TlxHostContext::AddLink(const std::string& text, const std::string& target) {
    std::string shown = text;
    TlxTextStyle style = style_;
    if (MarkupActive()) {
        const std::vector<TlxMarkupRun> runs = markup_.Read(text);
        // A link is reported with a single style, that of its first run, though the text of all
        // runs is joined. When the text yields no run, the reader's current style is used.
        style = Styled(runs.empty() ? markup_.Style() : runs.front().Style);
        shown.clear();
        for (const TlxMarkupRun& run : runs)
            shown += run.Text;
    }
    // A link without a target is still reported, so its text is not lost, but in the dead link
    // colours. These go into a copy, leaving style_ untouched for later links.
    if (!target.empty()) {
        output_.HostLink(shown, target, style);
        return;
    }
    TlxTextStyle dead = style;
    dead.LinkColor = kDeadLinkColor;
    dead.LinkHighlightColor = kDeadLinkHighlightColor;
    output_.HostLink(shown, target, dead);
}

bool TlxHostContext::ExecuteAction(TLUMXActionPtr action) {
    const bool started = TLUMXContext::ExecuteAction(std::move(action));
    // A refused action leaves the links already shown usable.
    if (started)
        output_.HostLinksDisabled();
    return started;
}

void TlxHostContext::InitSystemVariables() {
    TLUMXContext::InitSystemVariables();
    SetVariable("gametitle", TLUMXValue(title_));
    SetVariable("Style_dos_textcolor", TLUMXValue(7));
    SetVariable("linkcolor", TLUMXValue(static_cast<double>(0xFF3D56C0u)));
    SetVariable("linkhcolor", TLUMXValue(static_cast<double>(0xFF6F89FCu)));
    SetVariable("echocolor", TLUMXValue(static_cast<double>(0xFF505050u)));
    SetVariable("textalign", TLUMXValue(1));
    SetVariable("music_looped", TLUMXValue(1));
    SetVariable("textfont", TLUMXValue("_sysfont"));
    SetVariable("hide_local_echo", TLUMXValue(1));
}

void TlxHostContext::VariableChanged(std::string_view name, const TLUMXValue& value) {
    TLUMXContext::VariableChanged(name, value);
    const auto is = [name](std::string_view other) { return cp1251::EqualNoCase(name, other); };
    if (is("textfont")) {
        // A font assigned as a number is kept as that number's text.
        style_.Font = value.IsString() ? value.AsText() : FormatNumber(value.AsNumber());
        return;
    }
    if (!(is("textcolor") || is("Style_dos_textcolor") || is("linkcolor") || is("linkhcolor") ||
          is("textalign")))
        return;
    const std::optional<double> number = NumericValue(value);
    // Text that holds no number leaves the style as it was.
    if (!number)
        return;
    if (is("textcolor")) {
        style_.Color = NormaliseColor(*number);
    } else if (is("Style_dos_textcolor")) {
        // Rounded, then cut to the low four bits, so 16 wraps to 0 and -1 to 15. The default 7
        // picks 0xFFC0C0C0. The result is stored in the textcolor variable, so a quest reading
        // that variable sees the colour too.
        const auto index = static_cast<std::size_t>(
            static_cast<std::int64_t>(std::isfinite(*number) ? std::nearbyint(*number) : 0) & 15);
        SetVariable("textcolor", TLUMXValue(static_cast<double>(kDosPalette[index])));
    } else if (is("linkcolor")) {
        style_.LinkColor = NormaliseColor(*number);
    } else if (is("linkhcolor")) {
        // The name check above leaves only textalign for this branch. The variable counts from 1
        // and the style from 0, so 3 is stored as 2.
        style_.LinkHighlightColor = NormaliseColor(*number);
    } else if (const double align = std::nearbyint(*number); align >= 1 && align <= 3) {
        // textalign: 1 left, 2 right, 3 centre; other values keep it.
        style_.Align = static_cast<std::uint8_t>(align - 1);
    }
}

void TlxHostContext::ClearText() {
    // Markup state from the erased text must not carry over into what is printed next.
    markup_.Reset();
    output_.HostClearText();
}

void TlxHostContext::Reset() {
    TLUMXContext::Reset();
    markup_.Reset();
    // Undoes an earlier SetMarkupEnabled(false).
    markup_enabled_ = true;
}

void TlxHostContext::PlayMusic(const std::string& file, int fade_ms) {
    TlxSoundRequest request;
    request.What = TlxSoundRequest::PlayMusic;
    request.File = file;
    request.FadeMs = fade_ms;
    // Read at the moment of the request, so changing the variable later does not alter this one.
    // Zero or less plays the music once.
    request.Loop = GetVariable("music_looped").AsNumber() > 0;
    output_.HostSound(request);
}

void TlxHostContext::StopMusic(int fade_ms) {
    TlxSoundRequest request;
    request.What = TlxSoundRequest::StopMusic;
    request.FadeMs = fade_ms;
    output_.HostSound(request);
}

void TlxHostContext::OutText(const std::string& text) {
    // The lambda resolves each target by registering it as a link action with this context.
    ParseLinks(text, *this,
               [this](const std::string& target) { return RegisterLinkAction(*this, target); });
}

void TlxHostContext::PlaySound(const std::string& file, int volume, bool loop) {
    TlxSoundRequest request;
    request.What = TlxSoundRequest::PlaySound;
    request.File = file;
    request.Volume = volume;
    request.Loop = loop;
    output_.HostSound(request);
}

void TlxHostContext::StopSound(const std::string& file) {
    TlxSoundRequest request;
    request.What = TlxSoundRequest::StopSound;
    request.File = file;
    output_.HostSound(request);
}

std::unique_ptr<TLUMXContext> MakeHostContext(const TlxContextArgs& args) {
    return std::make_unique<TlxHostContext>(args);
}

} // namespace lumbrix
