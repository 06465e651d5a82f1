/*
 * Cuts decorator names out of operator text and tests them against masks, working on views of the
 * caller's text without copying.
 */
#include "game/lxDecorNames.h"

#include "core/lumxTargets.h"

namespace lumbrix {

bool IsDecorNameChar(char c) {
    // Codes above 127 may be negative as `char`, so ranges are compared unsigned. In cp1251, 168
    // and 184 are the letter Ё in both cases, and 192 and up are the other Russian letters.
    const auto u = static_cast<unsigned char>(c);
    return c == '*' || c == '?' || (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') ||
           (u >= 'a' && u <= 'z') || c == '_' || u == 168 || u == 184 || u >= 192;
}

std::string_view ReadDecorNameRun(std::string_view text, std::string_view& rest) {
    text = TrimLeftBlanks(text);
    std::size_t n = 0;
    while (n < text.size() && IsDecorNameChar(text[n]))
        ++n;
    rest = text.substr(n);
    return text.substr(0, n);
}

bool IsDecorMask(std::string_view name) {
    return name.find_first_of("*?") != std::string_view::npos;
}

// "*" matches any run, also none; "?" exactly one character.
bool MatchesDecorMask(std::string_view mask, std::string_view name) {
    // On a mismatch the last "*" takes one more character and matching resumes after it. With
    // "a*c" and "abcc" the star first takes "b", then "bc", and the final "c" matches.
    std::size_t m = 0, n = 0;
    std::size_t star = std::string_view::npos, resume = 0;
    while (n < name.size()) {
        if (m < mask.size() && (mask[m] == '?' || mask[m] == name[n])) {
            ++m;
            ++n;
        } else if (m < mask.size() && mask[m] == '*') {
            star = m++;
            resume = n;
        } else if (star != std::string_view::npos) {
            m = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    // Stars left over match nothing.
    while (m < mask.size() && mask[m] == '*')
        ++m;
    return m == mask.size();
}

} // namespace lumbrix
