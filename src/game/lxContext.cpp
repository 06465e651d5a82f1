/*
 * Connects a running quest to the text pane, the sound device, the window and the decorators by
 * overriding the core context's extension points. Many display settings are quest variables: a
 * write reaches VariableChanged, which looks the name up and lets ApplyVariable change the text
 * style, the pane or the menu style. Names such as the decor_ ones are instead computed when read
 * and carried out when written. Output text is split into links and plain text, and both pass
 * through the markup reader on their way to the pane. The context also records the music, looped
 * sounds and voice it has started.
 */
#include "game/lxContext.h"

#include "base/cp1251.h"
#include "base/cp1251_literal.h"
#include "core/lumxErrors.h"
#include "core/lumxNumberFormat.h"
#include "core/lumxTargets.h"
#include "game/lxButtonDecorators.h"
#include "game/lxClickArea.h"
#include "game/lxDecorProperties.h"
#include "game/lxHostVariables.h"
#include "game/lxLinkTargets.h"
#include "game/lxOutputFile.h"
#include "game/lxPane.h"
#include "game/lxQuestValues.h"
#include "game/lxSoundDevice.h"
#include "game/lxSpriteDecorators.h"
#include "game/lxTextDecorator.h"
#include "game/lxWindow.h"
#include "gui/lxLinkParser.h"
#include "gui/moxMenuAnchor.h"

#include <array>
#include <cmath>
#include <unordered_map>

namespace lumbrix {
namespace {

using namespace cp1251_literals;

// The DOS text palette of Style_dos_textcolor.
constexpr std::array<std::uint32_t, 16> kDosPalette = {
    0xFF000000, 0xFF000080, 0xFF008000, 0xFF008080, 0xFF800000, 0xFF800080, 0xFF808000, 0xFFC0C0C0,
    0xFF808080, 0xFF0000FF, 0xFF00FF00, 0xFF00FFFF, 0xFFFF0000, 0xFFFF00FF, 0xFFFFFF00, 0xFFFFFFFF};

[[noreturn]] void Fail(const std::string& message) {
    throw ELUMXRunTimeError(message);
}

// Only the first %s is replaced, and the inserted name is not searched again, so a %s inside a
// file name stays as it is.
std::string WithFile(std::string_view format, const std::string& file) {
    std::string text(format);
    const std::size_t at = text.find("%s");
    if (at != std::string::npos)
        text.replace(at, 2, file);
    return text;
}

// Limits a volume to 0 to 255: -5 gives 0 and 300 gives 255.
int ClampVolume(int volume) {
    return volume < 0 ? 0 : volume > 255 ? 255 : volume;
}

} // namespace

// The variables whose writes have an effect.
enum class TlxContext::TVar : std::uint8_t {
    DosTextColor,
    LinkColor,
    LinkHColor,
    EchoColor,
    TextAlign,
    TextFont,
    MusicVolume,
    PaneLeft,
    PaneTop,
    PaneWidth,
    PaneHeight,
    ParaSpacing,
    LineSpacing,
    ButtonAlign,
    ButtonTextAlign,
    NumButtons,
    MenuTextFont,
    MenuBgColor,
    MenuBorderColor,
    MenuTextColor,
    MenuHIndent,
    MenuVIndent,
    MenuSelectionColor,
    MenuSelTextColor,
    MenuDisabledColor,
    FpFileName,
    TextColor,
    FullScreen,
};

// Finds the effect tied to a variable name in any letter case, or nothing for a variable without
// one. The name is upper-cased into a local buffer, so the table's keys must be written in upper
// case or they will not be found.
std::optional<TlxContext::TVar> TlxContext::HandledVariable(std::string_view name) {
    static const std::unordered_map<std::string_view, TVar> table = {
        {"STYLE_DOS_TEXTCOLOR", TVar::DosTextColor},
        {"LINKCOLOR", TVar::LinkColor},
        {"LINKHCOLOR", TVar::LinkHColor},
        {"ECHOCOLOR", TVar::EchoColor},
        {"TEXTALIGN", TVar::TextAlign},
        {"TEXTFONT", TVar::TextFont},
        {"MUSIC_VOLUME", TVar::MusicVolume},
        {"TEXTPANE_LEFT", TVar::PaneLeft},
        {"TEXTPANE_TOP", TVar::PaneTop},
        {"TEXTPANE_WIDTH", TVar::PaneWidth},
        {"TEXTPANE_HEIGHT", TVar::PaneHeight},
        {"PARASPACING", TVar::ParaSpacing},
        {"LINESPACING", TVar::LineSpacing},
        {"BTNALIGN", TVar::ButtonAlign},
        {"BTNTXTALIGN", TVar::ButtonTextAlign},
        {"NUMBUTTONS", TVar::NumButtons},
        {"MENU_TEXTFONT", TVar::MenuTextFont},
        {"MENU_BGCOLOR", TVar::MenuBgColor},
        {"MENU_BORDERCOLOR", TVar::MenuBorderColor},
        {"MENU_TEXTCOLOR", TVar::MenuTextColor},
        {"MENU_HINDENT", TVar::MenuHIndent},
        {"MENU_VINDENT", TVar::MenuVIndent},
        {"MENU_SELECTIONCOLOR", TVar::MenuSelectionColor},
        {"MENU_SELTEXTCOLOR", TVar::MenuSelTextColor},
        {"MENU_DISABLEDCOLOR", TVar::MenuDisabledColor},
        {"FP_FILENAME", TVar::FpFileName},
        {"TEXTCOLOR", TVar::TextColor},
        {"FULLSCREEN", TVar::FullScreen},
    };
    // The longest keys, such as STYLE_DOS_TEXTCOLOR, have 19 characters. A longer name cannot
    // match and must be turned away before it overruns the buffer; raise the limit before adding a
    // key of more than 20.
    constexpr std::size_t kLongest = 20;
    if (name.size() > kLongest)
        return std::nullopt;
    std::array<char, kLongest> upper{};
    for (std::size_t i = 0; i < name.size(); ++i)
        upper[i] = cp1251::ToUpper(name[i]);
    // The view covers just the copied characters, as the zeros that fill the rest of the buffer
    // would spoil the comparison.
    const auto it = table.find(std::string_view(upper.data(), name.size()));
    if (it == table.end())
        return std::nullopt;
    return it->second;
}

namespace {

bool Is(std::string_view name, std::string_view system_name) {
    return cp1251::EqualNoCase(name, system_name);
}

} // namespace

// --- Construction --------------------------------------------------------------

TlxContext::TlxContext(const TLUMXCode& code, std::string quest_folder, std::string default_title,
                       const TlxStage& stage)
    : TLUMXContext(code), pane_(*stage.Pane), sound_(*stage.Sound), window_(*stage.Window),
      resources_(*stage.Resources), pictures_(*stage.Resources),
      quest_folder_(std::move(quest_folder)), default_title_(std::move(default_title)),
      pane_left_(stage.Pane->Left()), pane_top_(stage.Pane->Top()),
      pane_width_(stage.Pane->Width()), pane_height_(stage.Pane->Height()),
      pane_button_align_(stage.Pane->ButtonAlign()),
      pane_button_text_align_(stage.Pane->ButtonTextAlign()),
      default_button_view_(stage.DefaultButtonView), button_views_(stage.ButtonViews),
      default_menu_style_(stage.MenuStyle), menu_style_(stage.MenuStyle),
      menu_font_(stage.MenuFont) {
    // Without a drawing device there are no fonts to make.
    TmoxFontLoader loader = LoadFont;
    if (!stage.TextFont)
        loader = [](std::string_view, bool) -> ImoxFontRef { return nullptr; };
    fonts_ = std::make_shared<TlxFontPool>(stage.TextFont, stage.MenuFont, std::move(loader));
    style_.FontRef = stage.TextFont;
    // Scripts draw their random parameters as "rnd" does.
    decorators_.SetRandomSource([this] { return Random(); });
    // The core's constructor could not reach the overrides.
    Reset();
}

TlxContext::~TlxContext() = default;

// --- The output sink --------------------------------------------------------------

bool TlxContext::MarkupActive() const {
    return markup_enabled_ && Code().Dialect().HtmlMarkup();
}

// Lays the markup over the quest's current style. Bold, italic, underline and heading come from
// the markup alone, while alignment and colour replace the quest's values only where the markup
// sets them.
TlxTextStyle TlxContext::Styled(const TlxMarkupStyle& markup) const {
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

void TlxContext::AddText(const std::string& text) {
    if (!MarkupActive()) {
        pane_.AddText(text, style_);
        return;
    }
    // The reader is a member that is reset only with the text or the whole context, so its state
    // carries over from one call to the next.
    for (const TlxMarkupRun& run : markup_.Read(text))
        pane_.AddText(run.Text, Styled(run.Style));
}

void TlxContext::AddLink(const std::string& text, const std::string& target) {
    std::string shown = text;
    TlxTextStyle style = style_;
    if (MarkupActive()) {
        const std::vector<TlxMarkupRun> runs = markup_.Read(text);
        // A link has a single style, so the first run decides for the whole caption and the text
        // of all runs is joined below. A caption without runs takes the reader's current style.
        style = Styled(runs.empty() ? markup_.Style() : runs.front().Style);
        shown.clear();
        for (const TlxMarkupRun& run : runs)
            shown += run.Text;
    }
    if (!target.empty()) {
        pane_.AddLink(shown, target, style);
        return;
    }
    // A link without a target is still added as a link, but its normal and highlighted colours are
    // replaced by those of a dead one.
    TlxTextStyle dead = style;
    dead.LinkColor = kDeadLinkColor;
    dead.LinkHighlightColor = kDeadLinkHighlightColor;
    pane_.AddLink(shown, target, dead);
}

void TlxContext::OutText(const std::string& text) {
    // This object is the sink that receives the pieces, and the callback registers an action for a
    // link's target. The returned text goes to the log, which starts afresh when an action starts
    // or the text is cleared.
    text_log_ += ParseLinks(text, *this, [this](const std::string& target) {
        return RegisterLinkAction(*this, target);
    });
}

// --- The core's extension points ------------------------------------------------------

bool TlxContext::ExecuteAction(TLUMXActionPtr action) {
    const bool started = TLUMXContext::ExecuteAction(std::move(action));
    // An action that did not start leaves the log, the links and the voice as they were.
    if (started) {
        text_log_.clear();
        pane_.DisableOldLinks();
        StopVoice();
    }
    return started;
}

// Also runs at the end of the constructor, so fonts_ and the other members it uses must be set up
// before that point.
void TlxContext::Reset() {
    TLUMXContext::Reset();
    markup_.Reset();
    markup_enabled_ = true;
    button_menu_align_ = maTL;
    link_menu_align_ = maBL;
    StopVoice();
    fonts_->Clear();
}

// Defaults are written with SetVariable, not into the fields, so that they take the same path as a
// quest's own writes and their effects are applied as well.
void TlxContext::InitSystemVariables() {
    TLUMXContext::InitSystemVariables();
    const auto color = [](std::uint32_t c) { return ColorValue(c); };
    // Quests count alignments from 1 and the pane from 0, so pane code 2 is shown to the quest as
    // 3.
    const auto align = [](std::uint8_t code) { return TLUMXValue(code + 1); };
    SetVariable("gametitle", TLUMXValue(default_title_));
    // This also sets textcolor: entry 7 of the palette is 0xFFC0C0C0.
    SetVariable("Style_dos_textcolor", TLUMXValue(7));
    SetVariable("linkcolor", color(0xFF3D56C0));
    SetVariable("linkhcolor", color(0xFF6F89FC));
    SetVariable("echocolor", color(0xFF505050));
    SetVariable("textalign", TLUMXValue(1));
    SetVariable("music_looped", TLUMXValue(1));
    SetVariable("textfont", TLUMXValue("_sysfont"));
    SetVariable("music_volume", TLUMXValue(255));
    // The four sizes were taken from the pane at construction. Reading the pane here would keep
    // whatever layout the quest had set before a restart.
    SetVariable("textpane_left", TLUMXValue(static_cast<double>(pane_left_)));
    SetVariable("textpane_top", TLUMXValue(static_cast<double>(pane_top_)));
    SetVariable("textpane_width", TLUMXValue(static_cast<double>(pane_width_)));
    SetVariable("textpane_height", TLUMXValue(static_cast<double>(pane_height_)));
    SetVariable("paraspacing", TLUMXValue(0));
    SetVariable("linespacing", TLUMXValue(0));
    SetVariable("btnalign", align(pane_button_align_));
    SetVariable("btntxtalign", align(pane_button_text_align_));
    SetVariable("voice_volume", TLUMXValue(255));
    SetVariable("numbuttons", TLUMXValue(0));
    SetVariable(lxvar::kHideLocalEcho, TLUMXValue(1));
    SetVariable("menu_textfont", TLUMXValue("_sysmenufont"));
    // Writes change menu_style_ only, so this copy still holds the values to go back to.
    const TmoxMenuStyle& menu = default_menu_style_;
    SetVariable("menu_bgcolor", color(menu.BgColor));
    SetVariable("menu_bordercolor", color(menu.BorderColor));
    SetVariable("menu_textcolor", color(menu.TextColor));
    SetVariable("menu_hindent", TLUMXValue(static_cast<double>(menu.HIndent)));
    SetVariable("menu_vindent", TLUMXValue(static_cast<double>(menu.VIndent)));
    SetVariable("menu_selectioncolor", color(menu.SelectionColor));
    SetVariable("menu_seltextcolor", color(menu.SelectedTextColor));
    SetVariable("menu_disabledcolor", color(menu.DisabledColor));
    SetVariable("fp_filename", TLUMXValue(""));
}

bool TlxContext::IsSystemVariable(std::string_view name) {
    // fullscreen counts as a system name, but its value is not computed by GetSystemVariable; its
    // effect comes from ApplyVariable.
    return TLUMXContext::IsSystemVariable(name) || HasPrefixNoCase(name, "decor_") ||
           Is(name, "mouse_x") || Is(name, "mouse_y") || Is(name, "bmenualign") ||
           Is(name, "lmenualign") || Is(name, "fullscreen");
}

std::optional<TLUMXValue> TlxContext::GetSystemVariable(std::string_view name) {
    // The core is asked first, so its names win over the ones below.
    if (auto value = TLUMXContext::GetSystemVariable(name))
        return value;
    if (HasPrefixNoCase(name, "decor_"))
        return ReadDecorVariable(name);
    if (Is(name, "mouse_x"))
        return TLUMXValue(static_cast<double>(window_.MouseX()));
    if (Is(name, "mouse_y"))
        return TLUMXValue(static_cast<double>(window_.MouseY()));
    if (Is(name, "bmenualign"))
        return TLUMXValue(std::string(MenuAnchorName(button_menu_align_)));
    if (Is(name, "lmenualign"))
        return TLUMXValue(std::string(MenuAnchorName(link_menu_align_)));
    return std::nullopt;
}

// True means that the write has been dealt with here or in the core. An unknown decor_ name gives
// false.
bool TlxContext::SetSystemVariable(std::string_view name, const TLUMXValue& value) {
    if (TLUMXContext::SetSystemVariable(name, value))
        return true;
    if (HasPrefixNoCase(name, "decor_"))
        return WriteDecorVariable(name, value);
    if (Is(name, "bmenualign")) {
        button_menu_align_ = MenuAnchorFromName(value.AsText());
        return true;
    }
    if (Is(name, "lmenualign")) {
        link_menu_align_ = MenuAnchorFromName(value.AsText());
        return true;
    }
    // Writes to the mouse position are accepted and dropped, which makes both names read-only
    // without an error.
    return Is(name, "mouse_x") || Is(name, "mouse_y");
}

void TlxContext::VariableChanged(std::string_view name, const TLUMXValue& value) {
    TLUMXContext::VariableChanged(name, value);
    const std::optional<TVar> var = HandledVariable(name);
    if (!var)
        return;
    // While restoring_ is set, a value that cannot be applied is passed over so that the remaining
    // ones still get their turn. At other times the error goes on to the caller.
    try {
        ApplyVariable(*var, value);
    } catch (const ELUMXRunTimeError&) {
        if (!restoring_)
            throw;
    }
}

bool TlxContext::WatchesVariable(std::string_view name) {
    // Uses the same table as VariableChanged, so a new row there is enough for the name to be
    // watched.
    return TLUMXContext::WatchesVariable(name) || HandledVariable(name).has_value();
}

// Carries out the effect of one write. A new TVar needs a case here and a row in HandledVariable's
// table.
void TlxContext::ApplyVariable(TVar var, const TLUMXValue& value) {
    TmoxMenuStyle& menu = menu_style_;
    switch (var) {
    case TVar::DosTextColor: {
        // The low four bits pick the entry, so any number is in range: 17 gives entry 1,
        // 0xFF000080, and -1 gives entry 15, 0xFFFFFFFF.
        const auto index = static_cast<std::size_t>(ReadRounded(value) & 15);
        // Written as a variable so that a quest reading textcolor sees the new colour. That write
        // has its own case below, which updates style_.
        SetVariable("textcolor", ColorValue(kDosPalette[index]));
        break;
    }
    case TVar::LinkColor:
        style_.LinkColor = ReadColor(value);
        break;
    case TVar::LinkHColor:
        style_.LinkHighlightColor = ReadColor(value);
        break;
    case TVar::EchoColor:
        echo_color_ = ReadColor(value);
        break;
    case TVar::TextAlign:
        // Values 1 to 3 become codes 0 to 2; any other number leaves the alignment as it was.
        if (const int align = ReadRounded(value); align >= 1 && align <= 3)
            style_.Align = static_cast<std::uint8_t>(align - 1);
        break;
    case TVar::TextFont:
        // The name is kept along with the font it resolves to, so the two must change together.
        style_.Font = ReadText(value);
        style_.FontRef = fonts_->GetFont(style_.Font);
        break;
    case TVar::MusicVolume:
        sound_.SetMusicVolume(ClampVolume(ReadRounded(value)), 0);
        break;
    case TVar::PaneLeft:
        pane_.SetLeft(ReadScreenNumber(value));
        break;
    case TVar::PaneTop:
        pane_.SetTop(ReadScreenNumber(value));
        break;
    case TVar::PaneWidth:
        pane_.SetWidth(ReadScreenNumber(value));
        break;
    case TVar::PaneHeight:
        pane_.SetHeight(ReadScreenNumber(value));
        break;
    case TVar::ParaSpacing:
        pane_.SetParaSpacing(ReadScreenNumber(value));
        break;
    case TVar::LineSpacing:
        pane_.SetLineSpacing(ReadScreenNumber(value));
        break;
    case TVar::ButtonAlign:
        pane_.SetButtonAlign(AlignFromQuest(ReadRounded(value)));
        break;
    case TVar::ButtonTextAlign:
        pane_.SetButtonTextAlign(AlignFromQuest(ReadRounded(value)));
        break;
    case TVar::NumButtons:
        // Zero and negative numbers turn the numbering off.
        pane_.SetNumberedButtons(ReadQuestNumber(value) > 0);
        break;
    case TVar::MenuTextFont:
        menu_font_ = fonts_->GetFont(ReadText(value));
        break;
    case TVar::MenuBgColor:
        menu.BgColor = ReadColor(value);
        break;
    case TVar::MenuBorderColor:
        menu.BorderColor = ReadColor(value);
        break;
    case TVar::MenuTextColor:
        menu.TextColor = ReadColor(value);
        break;
    case TVar::MenuHIndent:
        menu.HIndent = ReadScreenNumber(value);
        break;
    case TVar::MenuVIndent:
        menu.VIndent = ReadScreenNumber(value);
        break;
    case TVar::MenuSelectionColor:
        menu.SelectionColor = ReadColor(value);
        break;
    case TVar::MenuSelTextColor:
        menu.SelectedTextColor = ReadColor(value);
        break;
    case TVar::MenuDisabledColor:
        menu.DisabledColor = ReadColor(value);
        break;
    case TVar::FpFileName:
        ApplyOutputFile(value);
        break;
    case TVar::TextColor:
        style_.Color = ReadColor(value);
        break;
    case TVar::FullScreen:
        // Any number but zero turns full screen on, negative ones included, unlike numbuttons
        // above.
        window_.SetFullScreen(ReadQuestNumber(value) != 0);
        break;
    }
}

// Takes up to two passes. A value that is not a string, or that differs from its bare name, is
// written back in its plain form, and that write leads here again; the second pass finds nothing
// to change and sets output_file_. This relies on OutputFileName leaving its own result unchanged,
// or the rewriting would not end.
void TlxContext::ApplyOutputFile(const TLUMXValue& value) {
    std::string name = value.AsText();
    if (!name.empty())
        name = OutputFileName(name);
    if (!value.IsString() || value.AsText() != name) {
        // The variable always ends up holding the bare name.
        SetVariable("fp_filename", TLUMXValue(name));
        return;
    }
    // No separator is added between the two, so quest_folder_ has to end with one.
    output_file_ = name.empty() ? std::string() : quest_folder_ + name;
}

// The core's actions come first, then the decorators in list order, so the first match wins when a
// key occurs twice. Decorators that are not action sources give null and are skipped.
TLUMXActionPtr TlxContext::FindAction(std::string_view key) {
    if (TLUMXActionPtr action = TLUMXContext::FindAction(key))
        return action;
    for (int i = 0; i < decorators_.Count(); ++i)
        if (IlxActionSource* source = decorators_.Decorator(i).GetActionSource())
            if (TLUMXActionPtr action = source->FindAction(key))
                return action;
    return nullptr;
}

void TlxContext::ClearButtons() {
    TLUMXContext::ClearButtons();
    pane_.ClearButtons();
    pane_.SetMoreMark();
}

void TlxContext::ClearText() {
    // Markup left open in the erased text must not style what is printed next.
    markup_.Reset();
    pane_.Clear();
    pane_.SetMoreMark();
    text_log_.clear();
}

void TlxContext::PlayMusic(const std::string& file, int fade_ms) {
    music_.File = file;
    // The loop setting is read once, at the start, so changing music_looped later does not affect
    // the track being played.
    music_.Loop = GetVariable("music_looped").AsNumber() > 0;
    sound_.PlayMusic(file, music_.Loop, fade_ms);
}

void TlxContext::StopMusic(int fade_ms) {
    // The record is emptied at once, even when the sound itself still fades out.
    music_ = {};
    sound_.StopMusic(fade_ms);
}

void TlxContext::PlaySound(const std::string& file, int volume, bool loop) {
    // Keys are in lower case so that one file named in two ways has one entry; the value keeps the
    // name as given.
    const std::string key = cp1251::Lower(file);
    if (loop)
        looped_sounds_[key] = {file, volume};
    else
        looped_sounds_.erase(key);
    sound_.PlaySample(file, volume, loop);
}

void TlxContext::StopSound(const std::string& file) {
    // An empty name stands for all sounds.
    if (file.empty()) {
        looped_sounds_.clear();
        sound_.StopAllSamples();
    } else {
        looped_sounds_.erase(cp1251::Lower(file));
        sound_.StopSample(file);
    }
}

// Handles _color with at least three parameters and leaves everything else to the core. The colour
// is returned through the _result variable.
bool TlxContext::CallSystemProc(std::string_view name, const std::vector<TLUMXValue>& params) {
    if (!Is(name, "_color") || params.size() < 3)
        return TLUMXContext::CallSystemProc(name, params);
    std::array<std::uint32_t, 4> argb{255, 0, 0, 0};
    // Three parameters are red, green and blue and start at index 1, which leaves alpha at 255:
    // 255, 128, 0 gives 0xFFFF8000. With four the first is alpha, and any further ones are
    // ignored.
    const std::size_t first = params.size() == 3 ? 1 : 0;
    for (std::size_t i = first; i < argb.size(); ++i) {
        // In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives
        // 4.
        const double number = std::nearbyint(ReadQuestNumber(params[i - first]));
        // Out-of-range components wrap into a byte.
        double byte = std::isfinite(number) ? std::fmod(number, 256.0) : 0;
        // std::fmod keeps the sign of its first argument, so -1 is still -1 here and becomes 255.
        // A value of 300 has already become 44.
        if (byte < 0)
            byte += 256;
        argb[i] = static_cast<std::uint32_t>(byte);
    }
    SetVariable("_result", ColorValue(argb[0] << 24 | argb[1] << 16 | argb[2] << 8 | argb[3]));
    return true;
}

// --- Decorators ----------------------------------------------------------------------------

TlxBaseDecorator* TlxContext::CursorDecorator() {
    // The name is looked up on each call instead of keeping a pointer, so a decorator that has
    // been removed since does not leave a dangling one.
    const std::string name = GetVariable(lxvar::kMouseCursor).AsText();
    return name.empty() ? nullptr : FindDecorator(name);
}

// Splits at the last underscore, so a decorator's name may contain underscores but a property's
// may not: decor_my_box_x gives my_box and x. Both parts are views into the argument and are valid
// only as long as its text is.
std::optional<TlxDecorVariable> TlxContext::SplitDecorVariable(std::string_view name) {
    if (!HasPrefixNoCase(name, "decor_"))
        return std::nullopt;
    const std::string_view rest = name.substr(6);
    const std::size_t underscore = rest.rfind('_');
    // Neither part may be empty: decor_box, decor__x and decor_box_ are all refused.
    if (underscore == std::string_view::npos || underscore == 0 || underscore + 1 == rest.size())
        return std::nullopt;
    return TlxDecorVariable{rest.substr(0, underscore), rest.substr(underscore + 1)};
}

std::optional<TLUMXValue> TlxContext::ReadDecorVariable(std::string_view name) {
    const auto split = SplitDecorVariable(name);
    if (!split)
        return std::nullopt;
    TlxBaseDecorator* decorator = FindDecorator(split->Decorator);
    if (!decorator)
        return std::nullopt;
    return ReadDecorProperty(*decorator, cp1251::Upper(split->Property));
}

// False covers a name that does not split, a decorator that does not exist and a write that
// WriteDecorProperty does not accept.
bool TlxContext::WriteDecorVariable(std::string_view name, const TLUMXValue& value) {
    const auto split = SplitDecorVariable(name);
    if (!split)
        return false;
    TlxBaseDecorator* decorator = FindDecorator(split->Decorator);
    if (!decorator)
        return false;
    return WriteDecorProperty(*decorator, cp1251::Upper(split->Property), value);
}

// Changes only the active flag of each source. Buttons and click areas keep the quest's enabled
// flag apart, so those the quest disabled stay so when the scene becomes active again.
void TlxContext::SetActionSourcesActive(bool active) {
    for (int i = 0; i < decorators_.Count(); ++i)
        if (IlxActionSource* source = decorators_.Decorator(i).GetActionSource())
            source->SetActive(active);
}

void TlxContext::AddRectDecorator(const std::string& name, float x, float y, float z, int width,
                                  int height, TmoxColor color) {
    decorators_.Add(name, std::make_unique<TlxRectangleDecorator>(static_cast<float>(width),
                                                                  static_cast<float>(height), color,
                                                                  x, y, z));
}

void TlxContext::AddImageDecorator(const std::string& name, float x, float y, float z,
                                   const std::string& file, int tx, int ty, int width, int height) {
    // Existence is tested apart from loading so that a missing file and a file that is not an
    // image get different messages.
    if (!resources_.Exists(file))
        Fail(WithFile("файл %s не найден"_cp, file));
    std::shared_ptr<ImoxTexture> texture = resources_.LoadTexture(file);
    if (!texture)
        Fail(WithFile("файл %s не является изображением"_cp, file));
    decorators_.Add(name, std::make_unique<TlxSpriteDecorator>(std::move(texture), file, tx, ty,
                                                               width, height, x, y, z));
}

void TlxContext::AddAnimationDecorator(const std::string& name, float x, float y, float z,
                                       const std::string& file, int tx, int ty, int frame_width,
                                       int frame_height, int frame_count) {
    std::shared_ptr<ImoxTexture> texture = resources_.LoadTexture(file);
    if (!texture)
        Fail(WithFile("файл %s не найден"_cp, file));
    // A frame without area adds nothing and raises no error, and a decorator already using the
    // name stays. The file is checked before this, so a bad one is reported whatever the frame
    // size.
    if (frame_width <= 0 || frame_height <= 0)
        return;
    decorators_.Add(name, std::make_unique<TlxAnimationDecorator>(std::move(texture), file, tx, ty,
                                                                  frame_width, frame_height,
                                                                  frame_count, x, y, z));
}

void TlxContext::AddGIFDecorator(const std::string& name, float x, float y, float z,
                                 const std::string& file) {
    if (!resources_.Exists(file))
        Fail(WithFile("файл %s не найден"_cp, file));
    decorators_.Add(name,
                    std::make_unique<TlxGIFDecorator>(resources_.LoadGIF(file), file, x, y, z));
}

void TlxContext::AddClickArea(const std::string& name, float x, float y, float z, int width,
                              int height, const std::string& target) {
    auto area = std::make_unique<TlxClickAreaDecorator>(*this, static_cast<float>(width),
                                                        static_cast<float>(height), x, y, z);
    area->GetTargetProcessor().SetTarget(target);
    decorators_.Add(name, std::move(area));
}

void TlxContext::AddTextDecorator(const std::string& name, float x, float y, float z,
                                  const std::string& text, const std::string& font, TmoxColor color,
                                  TmoxColor link_color, TmoxColor link_highlight_color) {
    std::string spaced;
    spaced.reserve(text.size());
    // Each tab becomes exactly four spaces wherever it stands in the line; there is no alignment
    // to columns.
    for (const char c : text) {
        if (c == '\t')
            spaced += "    ";
        else
            spaced += c;
    }
    auto decorator = std::make_unique<TlxTextDecorator>(
        *this, font.empty() ? std::string("_sysfont") : font, spaced, link_color,
        link_highlight_color, color, x, y, z);
    // Spacing is copied from the pane as it is now. Later writes to linespacing and paraspacing go
    // to the pane alone and do not reach this decorator.
    decorator->SetLineSpacing(pane_.LineSpacing());
    decorator->SetParaSpacing(pane_.ParaSpacing());
    decorators_.Add(name, std::move(decorator));
}

void TlxContext::AddImageButton(const std::string& name, float x, float y, float z,
                                const std::string& file, int tx, int ty, int width, int height,
                                const std::string& target) {
    if (!resources_.Exists(file))
        Fail(WithFile("файл %s не найден"_cp, file));
    const std::shared_ptr<ImoxTexture> texture = resources_.LoadTexture(file);
    if (!texture)
        Fail(WithFile("файл %s не является изображением"_cp, file));
    // A width of 0 takes the size from the image, whose four looks lie side by side: a picture of
    // 400 by 30 gives a button of 100 by 30. The height passed in is then ignored.
    if (width == 0) {
        width = TextureFullWidth(*texture) / 4;
        height = TextureFullHeight(*texture);
    }
    auto button =
        std::make_unique<TlxImageButtonDecorator>(*this, file, tx, ty, width, height, x, y, z);
    button->GetTargetProcessor().SetTarget(target);
    decorators_.Add(name, std::move(button));
}

void TlxContext::AddTextButton(const std::string& name, float x, float y, float z,
                               const std::string& style, const std::string& caption,
                               const std::string& target) {
    auto button = std::make_unique<TlxTextButtonDecorator>(*this, caption, style, x, y, z);
    button->GetTargetProcessor().SetTarget(target);
    decorators_.Add(name, std::move(button));
}

// Tries the look of the named style, then the default one. The result is null when there is no
// default either, so callers must allow for that.
ImoxFramedButtonViewRef TlxContext::ButtonView(std::string_view style) const {
    if (button_views_ && !style.empty())
        if (ImoxFramedButtonViewRef view = button_views_(style))
            return view;
    return default_button_view_;
}

// --- The player's own operations ---------------------------------------------------------

void TlxContext::DisableOldLinks() {
    pane_.DisableOldLinks();
}

void TlxContext::AddInlinePicture(const std::string& file, int a, int b, int c, int d) {
    const std::string name =
        MakePictureName(file, a, b, c, d, static_cast<int>(style_.Color >> 24));
    std::shared_ptr<ImoxPicture> picture = pictures_.GetPicture(name);
    // A picture that cannot be had is left out without an error, and the log gets no mark for it.
    if (!picture)
        return;
    pane_.AddPicture(picture, style_.Align);
    text_log_ += "[IMG]";
}

void TlxContext::PlayVoice(const std::string& file) {
    // The previous voice has to stop before voice_file_ is overwritten, as that name is the only
    // way to reach it.
    StopVoice();
    // voice_volume has no effect of its own when written; a new value counts from the next voice
    // on.
    const int volume = ClampVolume(ReadRounded(GetVariable("voice_volume")));
    voice_file_ = file;
    sound_.PlaySample(file, volume, false);
}

void TlxContext::StopVoice() {
    if (voice_file_.empty())
        return;
    sound_.StopSample(voice_file_);
    // Forgetting the name keeps a second call from stopping an ordinary sound played later from
    // the same file.
    voice_file_.clear();
}

void TlxContext::FadeMusicVolume(int volume, int fade_ms) {
    // The music_volume variable is not touched, so a quest reading it still sees the value from
    // before the fade.
    sound_.SetMusicVolume(volume, fade_ms);
}

} // namespace lumbrix
