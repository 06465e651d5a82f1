/*
 * Splits quest text into runs and links in one pass from left to right. ParseLinks asks
 * FindLinkMarkup for the next match from the end of the last, sends the text between matches as
 * runs, and builds the returned plain text alongside. Brackets that form no link stay in the runs.
 */
#include "gui/lxLinkParser.h"

#include "base/cp1251.h"

namespace lumbrix {
namespace {

bool IsBracket(char c) {
    return c == '[' || c == ']';
}

using cp1251::IsBlank;
using cp1251::TrimBlanks;

} // namespace

TmoxLinkMatch FindLinkMarkup(std::string_view text, std::size_t from) {
    const std::size_t n = text.size();
    std::size_t i = from;
    while (i + 1 < n) {
        if (text[i] != '[' || text[i + 1] != '[') {
            ++i;
            continue;
        }
        // In "[[[a]]" the scan from 0 stops at once, so the search goes on at 1 and matches there.
        // In "[[a[[b]]" it stops at 3 and goes on from there, finding "b".
        std::size_t j = i + 2;
        while (j < n && !IsBracket(text[j]))
            ++j;
        if (j > i + 2 && j + 1 < n && text[j] == ']' && text[j + 1] == ']')
            return {i, j + 2 - i, text.substr(i + 2, j - i - 2)};
        // No start between here and the bracket that stopped the scan can
        // succeed, except the next "[" of a "[[[" run.
        i = j == i + 2 ? i + 1 : j;
    }
    return {};
}

std::string ParseLinks(std::string_view text, ImoxTextTarget& target,
                       const TmoxLinkResolver& resolve) {
    std::string plain;
    std::size_t pos = 0;
    for (TmoxLinkMatch match = FindLinkMarkup(text, pos); match.Length != 0;
         match = FindLinkMarkup(text, pos)) {
        if (match.Start > pos) {
            std::string run(text.substr(pos, match.Start - pos));
            target.AddText(run);
            plain += run;
        }
        std::string link_text;
        std::string link_target;
        // The first bar splits: "[[a|b|c]]" shows "a" and resolves "b|c".
        if (const std::size_t bar = match.Inner.find('|'); bar != std::string_view::npos) {
            link_text = match.Inner.substr(0, bar);
            link_target = match.Inner.substr(bar + 1);
        } else {
            link_target = TrimBlanks(match.Inner);
            std::string_view shown = match.Inner;
            // A match is never empty inside, so front() is valid. The mark is dropped only from
            // the shown text: "[[!x]]" shows "x" but resolves "!x".
            if (shown.front() == '!' || shown.front() == '%')
                shown.remove_prefix(1);
            link_text = shown;
        }
        target.AddLink(link_text, resolve ? resolve(link_target) : std::string());
        plain += link_text;
        pos = match.Start + match.Length;
    }
    // pos is 0 only when nothing matched, so even an empty text gives the target one run.
    if (pos < text.size() || pos == 0) {
        std::string run(text.substr(pos));
        target.AddText(run);
        plain += run;
    }
    return plain;
}

} // namespace lumbrix
