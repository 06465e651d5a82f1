/*
 * Turns text with HTML-like tags into runs, each a piece of text with one style. Read scans the
 * text and passes plain stretches and entities to Emit, line ends to Break and tags to Tag, which
 * changes the current style and keeps a stack of open tags. Line breaks around block tags are only
 * noted as pending and written when more text follows, so neighbouring blocks share one break. The
 * stack, style and pending break outlive a call to Read, so markup may span several calls until
 * Reset.
 */
#include "game/lxMarkup.h"

#include "base/cp1251.h"

#include <array>
#include <charconv>

namespace lumbrix {
namespace {

// Digits are part of a name so that "h1" to "h6" are read whole.
bool IsTagNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// What must follow "<" for it to open a tag; in "a < b" the blank does not qualify, so the sign
// stays text.
bool IsTagStart(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '/' || c == '!';
}

// Changes only ASCII letters and keeps the length, so offsets found in the lowered copy also fit
// the original text. Attribute depends on this.
std::string LowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    return out;
}

// The value of attribute `name` in a tag's attribute text: quoted with " or
// ', or up to the next blank.
std::optional<std::string> Attribute(std::string_view attrs, std::string_view name) {
    // The search runs on the lowered copy, so `name` must be lower case, while the value is cut
    // from the original and keeps its case.
    const std::string lower = LowerAscii(attrs);
    std::size_t at = 0;
    while ((at = lower.find(name, at)) != std::string::npos) {
        // The name must begin the text or follow a blank, so "bgcolor" does not count as "color".
        const bool starts = at == 0 || cp1251::IsBlank(lower[at - 1]);
        std::size_t i = at + name.size();
        // Moving on before the checks lets a rejected match continue the search further along
        // instead of finding itself again.
        at = i;
        if (!starts)
            continue;
        while (i < lower.size() && cp1251::IsBlank(lower[i]))
            ++i;
        if (i >= lower.size() || lower[i] != '=')
            continue;
        ++i;
        while (i < lower.size() && cp1251::IsBlank(lower[i]))
            ++i;
        if (i < attrs.size() && (attrs[i] == '"' || attrs[i] == '\'')) {
            // A quote that is never closed takes the rest of the text.
            const std::size_t end = attrs.find(attrs[i], i + 1);
            return std::string(attrs.substr(
                i + 1, end == std::string_view::npos ? std::string_view::npos : end - i - 1));
        }
        std::size_t end = i;
        // A slash ends an unquoted value as well, so "<p align=center/>" gives "center".
        while (end < attrs.size() && !cp1251::IsBlank(attrs[end]) && attrs[end] != '/')
            ++end;
        return std::string(attrs.substr(i, end - i));
    }
    return std::nullopt;
}

// A property of an inline style ("text-align: center; color: red").
std::optional<std::string> StyleProperty(std::string_view style, std::string_view name) {
    // The first property with the whole name wins. For "text-align: center; color: red" and
    // "color", the second item is " color: red" and the result is "red"; "background-color" would
    // not match.
    std::size_t start = 0;
    while (start <= style.size()) {
        std::size_t end = style.find(';', start);
        if (end == std::string_view::npos)
            end = style.size();
        const std::string_view item = style.substr(start, end - start);
        const std::size_t colon = item.find(':');
        if (colon != std::string_view::npos &&
            LowerAscii(cp1251::TrimBlanks(item.substr(0, colon))) == name)
            return std::string(cp1251::TrimBlanks(item.substr(colon + 1)));
        start = end + 1;
    }
    return std::nullopt;
}

// The codes are 0 for left, 1 for right and 2 for centre; justified text counts as left. An
// unknown word gives none, and Tag then leaves the alignment alone.
std::optional<std::uint8_t> AlignOf(std::string_view value) {
    const std::string lower = LowerAscii(cp1251::TrimBlanks(value));
    if (lower == "left" || lower == "justify")
        return 0;
    if (lower == "right")
        return 1;
    if (lower == "center" || lower == "centre")
        return 2;
    return std::nullopt;
}

// Block tags put their content on lines of its own. The name must already be lower case.
bool IsBlockTag(std::string_view name) {
    static constexpr std::array<std::string_view, 14> kBlocks{{"p", "div", "center", "h1", "h2",
                                                               "h3", "h4", "h5", "h6", "li", "ul",
                                                               "ol", "blockquote", "table"}};
    for (std::string_view block : kBlocks)
        if (name == block)
            return true;
    return false;
}

// These tags have no closing partner, so Tag must not put them on the stack.
bool IsVoidTag(std::string_view name) {
    static constexpr std::array<std::string_view, 7> kVoid{
        {"br", "hr", "img", "input", "meta", "link", "wbr"}};
    for (std::string_view tag : kVoid)
        if (name == tag)
            return true;
    return false;
}

// A character entity ("&amp;", "&#171;", "&#xAB;") as cp1251 text; none
// for anything else.
std::optional<std::string> Entity(std::string_view name) {
    struct TNamed {
        std::string_view Name;
        std::uint32_t Code;
    };
    static constexpr std::array<TNamed, 12> kNamed{{{"amp", '&'},
                                                    {"lt", '<'},
                                                    {"gt", '>'},
                                                    {"quot", '"'},
                                                    {"apos", '\''},
                                                    {"nbsp", ' '},
                                                    {"laquo", 0xAB},
                                                    {"raquo", 0xBB},
                                                    {"mdash", 0x2014},
                                                    {"ndash", 0x2013},
                                                    {"hellip", 0x2026},
                                                    {"copy", 0xA9}}};
    // Zero doubles as "not found", which is why a numeric entity of 0 is refused too.
    std::uint32_t code = 0;
    if (name.size() > 1 && name.front() == '#') {
        const bool hex = name[1] == 'x' || name[1] == 'X';
        const std::string_view digits = name.substr(hex ? 2 : 1);
        const auto [end, ec] =
            std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
        // All digits must be used up: "#12z" fails at the "z", and a number too large for 32 bits
        // fails through ec.
        if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() ||
            code == 0 || code > 0x10FFFF)
            return std::nullopt;
    } else {
        // Names match in any case, so "&AMP;" works like "&amp;".
        const std::string lower = LowerAscii(name);
        for (const auto& entry : kNamed)
            if (entry.Name == lower)
                code = entry.Code;
        if (code == 0)
            return std::nullopt;
    }
    // The code point is spelled as UTF-8 first, because the conversion to cp1251 starts from
    // there. For 0x2014 the three-byte branch gives E2 80 94.
    std::string utf8;
    if (code < 0x80) {
        utf8 += static_cast<char>(code);
    } else if (code < 0x800) {
        utf8 += static_cast<char>(0xC0 | (code >> 6));
        utf8 += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        utf8 += static_cast<char>(0xE0 | (code >> 12));
        utf8 += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        utf8 += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        utf8 += static_cast<char>(0xF0 | (code >> 18));
        utf8 += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        utf8 += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        utf8 += static_cast<char>(0x80 | (code & 0x3F));
    }
    return cp1251::FromUtf8(utf8);
}

} // namespace

// The result is 0xAARRGGBB with alpha always FF. Case and surrounding blanks do not matter;
// anything unreadable gives none, so the caller can keep its present colour.
std::optional<std::uint32_t> ParseHtmlColor(std::string_view text) {
    const std::string value = LowerAscii(cp1251::TrimBlanks(text));
    if (!value.empty() && value.front() == '#') {
        std::string hex = value.substr(1);
        // The short form doubles each digit: "#f80" becomes "ff8800" and so 0xFFFF8800.
        if (hex.size() == 3)
            hex = {hex[0], hex[0], hex[1], hex[1], hex[2], hex[2]};
        std::uint32_t rgb = 0;
        const auto [end, ec] = std::from_chars(hex.data(), hex.data() + hex.size(), rgb, 16);
        // The length is checked after the doubling, so only three or six digits pass; four or
        // eight are refused.
        if (hex.size() != 6 || ec != std::errc() || end != hex.data() + hex.size())
            return std::nullopt;
        return 0xFF000000u | rgb;
    }
    if (value.rfind("rgb(", 0) == 0 && value.back() == ')') {
        std::uint32_t rgb = 0;
        // Drops the four characters of "rgb(" and the closing bracket, five in all.
        std::string_view rest = std::string_view(value).substr(4, value.size() - 5);
        for (int i = 0; i < 3; ++i) {
            const std::size_t comma = rest.find(',');
            const std::string_view part = cp1251::TrimBlanks(rest.substr(0, comma));
            unsigned channel = 0;
            const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), channel);
            // Each channel must be a whole number from 0 to 255, and the first two need a comma
            // after them. Percentages fail because "%" is left over.
            if (part.empty() || ec != std::errc() || end != part.data() + part.size() ||
                channel > 255 || (i < 2 && comma == std::string_view::npos))
                return std::nullopt;
            // Channels shift in from the right: 255, 128, 0 builds FF, then FF80, then FF8000.
            rgb = (rgb << 8) | channel;
            if (comma != std::string_view::npos)
                rest.remove_prefix(comma + 1);
        }
        return 0xFF000000u | rgb;
    }
    struct TNamed {
        std::string_view Name;
        std::uint32_t Rgb;
    };
    static constexpr std::array<TNamed, 19> kNames{{{"black", 0x000000},
                                                    {"white", 0xFFFFFF},
                                                    {"red", 0xFF0000},
                                                    {"green", 0x008000},
                                                    {"blue", 0x0000FF},
                                                    {"yellow", 0xFFFF00},
                                                    {"gray", 0x808080},
                                                    {"grey", 0x808080},
                                                    {"silver", 0xC0C0C0},
                                                    {"maroon", 0x800000},
                                                    {"navy", 0x000080},
                                                    {"purple", 0x800080},
                                                    {"teal", 0x008080},
                                                    {"olive", 0x808000},
                                                    {"lime", 0x00FF00},
                                                    {"aqua", 0x00FFFF},
                                                    {"cyan", 0x00FFFF},
                                                    {"fuchsia", 0xFF00FF},
                                                    {"orange", 0xFFA500}}};
    for (const auto& entry : kNames)
        if (entry.Name == value)
            return 0xFF000000u | entry.Rgb;
    return std::nullopt;
}

// Needed between unrelated texts: otherwise a tag left open in one would go on styling the next.
void TlxMarkupReader::Reset() {
    open_.clear();
    style_ = {};
    at_line_start_ = true;
    pending_break_ = false;
}

// Adds text in the current style, joining it to the last run when the styles are equal. Empty text
// returns before the pending break is looked at, so the break waits for real text.
void TlxMarkupReader::Emit(std::string_view text, std::vector<TlxMarkupRun>& runs) {
    if (text.empty())
        return;
    if (pending_break_) {
        pending_break_ = false;
        // At the start of a line the break already exists, so the pending one is dropped.
        if (!at_line_start_)
            Break(runs);
    }
    if (runs.empty() || !(runs.back().Style == style_))
        runs.push_back({std::string(), style_});
    runs.back().Text.append(text);
    at_line_start_ = false;
}

// Writes a break at once and cancels a pending one, so "a</p><br>b" gives one line break and not
// two.
void TlxMarkupReader::Break(std::vector<TlxMarkupRun>& runs) {
    pending_break_ = false;
    if (runs.empty() || !(runs.back().Style == style_))
        runs.push_back({std::string(), style_});
    runs.back().Text += "\r\n";
    at_line_start_ = true;
}

void TlxMarkupReader::Tag(std::string_view tag, std::vector<TlxMarkupRun>& runs) {
    if (tag.empty() || tag.front() == '!')
        return; // comments and declarations
    const bool closing = tag.front() == '/';
    if (closing)
        tag.remove_prefix(1);
    // The name ends at the first character that is not a letter or digit; what follows is
    // attribute text.
    std::size_t name_end = 0;
    while (name_end < tag.size() && IsTagNameChar(tag[name_end]))
        ++name_end;
    const std::string name = LowerAscii(tag.substr(0, name_end));
    if (name.empty())
        return;
    const std::string_view attrs = tag.substr(name_end);

    // Handled before the closing branch, so "</br>" breaks the line too.
    if (name == "br" || name == "hr") {
        Break(runs);
        return;
    }
    if (IsVoidTag(name))
        return;
    if (closing) {
        // Searches from the innermost tag outwards. Tags opened inside the match are closed with
        // it: in "<b><i>x</b>y" the "y" is neither bold nor italic, and a later "</i>" finds
        // nothing.
        for (std::size_t i = open_.size(); i-- > 0;) {
            if (open_[i].Name != name)
                continue;
            style_ = open_[i].Before;
            open_.resize(i);
            if (IsBlockTag(name) && !at_line_start_)
                pending_break_ = true;
            return;
        }
        return; // a closing tag that closes nothing
    }
    // A block tag goes on despite the slash and stays open until it is closed.
    if (!attrs.empty() && attrs.back() == '/' && !IsBlockTag(name))
        return; // "<span/>" opens nothing

    // Nothing is noted at the start of a line, so a leading block adds no empty line. In
    // "<p>a</p><p>b</p>" both the close and the second open ask for a break, but one flag yields
    // one break: "a\r\nb".
    if (IsBlockTag(name) && !at_line_start_)
        pending_break_ = true;
    // Keeps the stack bounded when tags are never closed. The oldest entry goes, so the inner tags
    // can still be closed properly.
    if (open_.size() >= kMaxOpenTags)
        open_.erase(open_.begin());
    // Saved before the changes below, as this is the style the closing tag restores.
    open_.push_back({name, style_});

    if (name == "b" || name == "strong") {
        style_.Bold = true;
    } else if (name == "i" || name == "em") {
        style_.Italic = true;
    } else if (name == "u") {
        // Only h1 to h3 set a heading level and bold; h4 to h6 act as plain blocks.
        style_.Underline = true;
    } else if (name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '3') {
        style_.Heading = static_cast<std::uint8_t>(name[1] - '0');
        style_.Bold = true;
    } else if (name == "center") {
        style_.Align = 2;
    }
    // Later sources override earlier ones: the tag's own effect, then its attributes, then its
    // inline style. "<center align=right>" ends up right-aligned. Values that cannot be read
    // change nothing.
    if (const auto align = Attribute(attrs, "align"))
        if (const auto code = AlignOf(*align))
            style_.Align = code;
    if (const auto color = Attribute(attrs, "color"))
        if (const auto rgb = ParseHtmlColor(*color))
            style_.Color = rgb;
    if (const auto style = Attribute(attrs, "style")) {
        if (const auto align = StyleProperty(*style, "text-align"))
            if (const auto code = AlignOf(*align))
                style_.Align = code;
        if (const auto color = StyleProperty(*style, "color"))
            if (const auto rgb = ParseHtmlColor(*color))
                style_.Color = rgb;
        // Any weight other than "bold" or "700" switches bold off, even inside "<b>".
        if (const auto weight = StyleProperty(*style, "font-weight"))
            style_.Bold = LowerAscii(*weight) == "bold" || *weight == "700";
        if (const auto font_style = StyleProperty(*style, "font-style"))
            style_.Italic = LowerAscii(*font_style) == "italic";
    }
}

std::vector<TlxMarkupRun> TlxMarkupReader::Read(std::string_view text) {
    std::vector<TlxMarkupRun> runs;
    std::size_t plain = 0; // start of text not yet emitted
    std::size_t i = 0;
    // Emits the plain text gathered so far but does not move `plain`; each branch sets it once it
    // has stepped past its own characters.
    auto flush = [&](std::size_t end) { Emit(text.substr(plain, end - plain), runs); };
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            flush(i);
            // "\r\n" counts as one line end, as does "\r" or "\n" alone. Each one writes a break,
            // so empty lines in the source are kept.
            i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
            Break(runs);
            plain = i;
            continue;
        }
        if (c == '<' && i + 1 < text.size() && IsTagStart(text[i + 1])) {
            // A comment runs to "-->", so a ">" inside it does not end it.
            const bool comment = text.substr(i, 4) == "<!--";
            const std::size_t close = comment ? text.find("-->", i + 4) : text.find('>', i + 1);
            if (close != std::string_view::npos) {
                // The text before the tag has to go out first, since Emit uses the style that Tag
                // is about to change.
                flush(i);
                Tag(text.substr(i + 1, close - i - 1), runs);
                i = close + (comment ? 3 : 1);
                plain = i;
                continue;
            }
        }
        if (c == '&') {
            const std::size_t semicolon = text.find(';', i + 1);
            // At most nine characters may stand between "&" and ";", so an ampersand in ordinary
            // text does not pair with a distant semicolon.
            if (semicolon != std::string_view::npos && semicolon - i <= 10) {
                if (const auto character = Entity(text.substr(i + 1, semicolon - i - 1))) {
                    flush(i);
                    // The character goes straight to the output and is not scanned again, so
                    // "&lt;b&gt;" shows as "<b>" and opens no tag.
                    Emit(*character, runs);
                    i = semicolon + 1;
                    plain = i;
                    continue;
                }
            }
        }
        // Characters not handled above stay in the plain stretch, including a "<" whose tag never
        // closes and an unknown entity.
        ++i;
    }
    flush(text.size());
    return runs;
}

// Uses a reader of its own, so no open tags come in from elsewhere. Breaks appear as "\r\n", and
// one still pending at the end is not written: "<p>a</p>" gives "a".
std::string MarkupPlainText(std::string_view text) {
    TlxMarkupReader reader;
    std::string out;
    for (const TlxMarkupRun& run : reader.Read(text))
        out += run.Text;
    return out;
}

} // namespace lumbrix
