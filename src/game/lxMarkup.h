#pragma once
// HTML markup in printed quest text, for dialects whose quests format their
// text with tags. The reader turns text into runs of plain text, each with
// the formatting its tags give (bold, italic, underline, heading level,
// alignment, colour); line-break tags and the ends of blocks become line
// breaks, and character entities become characters. Tags it does not know
// are dropped. Open tags and a pending block break carry over from one piece
// of text to the next, as a quest prints its text in pieces.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumbrix {

struct TlxMarkupStyle {
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    std::uint8_t Heading = 0;           // 1 to 3 inside h1 to h3
    std::optional<std::uint8_t> Align;  // 0 left, 1 right, 2 centre
    std::optional<std::uint32_t> Color; // 0xAARRGGBB

    bool operator==(const TlxMarkupStyle&) const = default;
};

struct TlxMarkupRun {
    std::string Text; // cp1251; line breaks as "\r\n"
    TlxMarkupStyle Style;
};

class TlxMarkupReader {
public:
    // The runs of one piece of text. Adjacent text of one style is one run.
    std::vector<TlxMarkupRun> Read(std::string_view text);
    // Forgets open tags and breaks (a cleared screen).
    void Reset();
    // The formatting in force now.
    const TlxMarkupStyle& Style() const { return style_; }

    // Deeper nesting of open tags drops the oldest ones, so that no text can
    // make the state grow without end.
    static constexpr std::size_t kMaxOpenTags = 256;

private:
    struct TOpenTag {
        std::string Name;
        TlxMarkupStyle Before;
    };

    void Tag(std::string_view tag, std::vector<TlxMarkupRun>& runs);
    void Emit(std::string_view text, std::vector<TlxMarkupRun>& runs);
    void Break(std::vector<TlxMarkupRun>& runs);

    std::vector<TOpenTag> open_;
    TlxMarkupStyle style_;
    bool at_line_start_ = true;
    bool pending_break_ = false; // a block ended: a break before more text
};

// "#rgb", "#rrggbb", "rgb(r, g, b)" or a colour name, as an opaque colour.
std::optional<std::uint32_t> ParseHtmlColor(std::string_view text);

// The text with its tags removed and its entities and breaks made, as one
// string: what a view without formatting shows.
std::string MarkupPlainText(std::string_view text);

} // namespace lumbrix
