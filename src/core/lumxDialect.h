#pragma once
// The dialect a quest was written for. Quests written for other players of
// the language differ from ours in small ways; a quest names its dialect in
// the manifest beside it (or the player is told on the command line), and
// the code store carries the choice to everything that reads the quest.
// Every switch below is off in our own dialect, so a quest written for
// Lumbrix means what it always meant.

#include "core/lumxActions.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lumbrix {

enum class TLUMXDialectMode : std::uint8_t {
    Lumbrix, // our own language
    Urqw,
    DosUrq,
    RipUrq,
    AkUrq,
};

class TLUMXDialect {
public:
    TLUMXDialect() = default;
    explicit TLUMXDialect(TLUMXDialectMode mode) : mode_(mode) {}

    TLUMXDialectMode Mode() const { return mode_; }
    bool operator==(const TLUMXDialect&) const = default;

    // "lumbrix", "urqw", "dosurq", "ripurq", "akurq".
    std::string Name() const;
    // The mode of a name in any letter case; none for an unknown name.
    static std::optional<TLUMXDialect> FromName(std::string_view name);

    // --- dosurq and urqw ---------------------------------------------------

    // GOTO counts a visit of its target, as a button does.
    bool GotoCountsVisit() const { return IsDosOrUrqw(); }
    // "==" between two numbers compares them as numbers.
    bool NumericSimilar() const { return IsDosOrUrqw(); }
    // A string in "common" names the location "common_<string>".
    bool NamedCommon() const { return IsDosOrUrqw(); }

    // --- ripurq ------------------------------------------------------------

    // A line made only of underscores ends the statement before it and is
    // passed over.
    bool UnderscoreSeparators() const { return mode_ == TLUMXDialectMode::RipUrq; }
    // "proc name()" goes to a label written "name()" when there is one.
    bool ParenthesisedLabels() const { return mode_ == TLUMXDialectMode::RipUrq; }

    // --- urqw ----------------------------------------------------------------

    // Every quest file of the main file's folder is loaded.
    bool FolderQuest() const { return IsUrqw(); }
    // "#expr$" of a string writes the string.
    bool StringSubstitution() const { return IsUrqw(); }
    // A string plus a number (either way round) joins them as text.
    bool TextJoin() const { return IsUrqw(); }
    // Buttons and links may carry code instead of a target; a link with two
    // bars offers a menu of actions.
    bool CodeTargets() const { return IsUrqw(); }
    // ";" inside double quotes or inside an HTML tag does not start a
    // comment.
    bool QuotedSemicolons() const { return IsUrqw(); }
    // HTML tags in printed text are markup.
    bool HtmlMarkup() const { return IsUrqw(); }
    // Assignments to "javascript" do nothing.
    bool SilentJavascript() const { return IsUrqw(); }
    // "image" names "file|alt": the file is the part before the bar.
    bool ImageWithAlt() const { return IsUrqw(); }
    // INPUT keeps typed text that is not a number as a string, whatever the
    // variable held before.
    bool TextInput() const { return IsUrqw(); }

private:
    bool IsUrqw() const { return mode_ == TLUMXDialectMode::Urqw; }
    bool IsDosOrUrqw() const {
        return mode_ == TLUMXDialectMode::DosUrq || mode_ == TLUMXDialectMode::Urqw;
    }

    TLUMXDialectMode mode_ = TLUMXDialectMode::Lumbrix;
};

// The picture file an "image" operator or variable names: in a dialect with
// ImageWithAlt, "file|alt" gives "file"; surrounding double quotes and blanks
// are removed in every dialect.
std::string ImageFileName(const TLUMXDialect& dialect, std::string_view text);

// A line made only of two or more underscores (blanks around them allowed).
bool IsSeparatorLine(std::string_view line);

// A line whose first characters (after blanks) are "//".
bool IsSlashCommentLine(std::string_view line);

// Whether a button's or link's target that names no location is code to
// run: it holds "&" or "=", or its first word is an operator of the core.
bool LooksLikeCode(std::string_view target);

// For dialects with code targets: the action behind a target that names no
// location. With `allow_menu`, "prefix|action, action" (a bar outside
// double quotes) gives a menu of actions; text that looks like code gives a
// code action; anything else none.
TLUMXActionPtr CodeTargetAction(std::string_view target, bool allow_menu);

} // namespace lumbrix
