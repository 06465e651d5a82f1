/*
 * Gathers one statement from the code's physical lines in a single forward pass. While text is
 * empty the loop looks for a start; once it is filled, the loop appends continuations and stops at
 * a separator or an unmarked line, leaving that line for the next call.
 */
#include "core/lumxLogicalLine.h"

#include "base/cp1251.h"
#include "core/lumxDialect.h"

namespace lumbrix {
namespace {

using cp1251::IsBlank;
using cp1251::TrimLeftBlanks;

bool IsBlankText(std::string_view text) {
    for (char c : text)
        if (!IsBlank(c))
            return false;
    return true;
}

} // namespace

int ReadLogicalLine(const TLUMXCode& code, std::int32_t& line, std::string& text) {
    const int count = code.LineCount();
    if (line < 0)
        line = 0;
    text.clear();
    int first = -1;
    const bool separators = code.Dialect().UnderscoreSeparators();
    while (line < count) {
        const std::string_view current = TrimLeftBlanks(code.Line(line));
        if (current.empty() || IsSlashCommentLine(current)) {
            ++line;
            continue;
        }
        if (separators && IsSeparatorLine(current)) {
            if (!text.empty())
                break;
            ++line;
            continue;
        }
        if (!text.empty()) {
            if (current.front() != '_')
                break;
            // The rest is joined as it stands, with no space added: "a = 1" and "_ + 2" give "a =
            // 1 + 2".
            text.append(current.substr(1));
            ++line;
            continue;
        }
        ++line;
        if (current.front() == ':')
            continue;
        if (current.front() == '_') {
            // With no text before it to continue, a marked line starts the statement itself; a
            // bare mark is passed over.
            if (!IsBlankText(current.substr(1))) {
                text.assign(current.substr(1));
                first = line - 1;
            }
            continue;
        }
        text.assign(current);
        first = line - 1;
    }
    return text.empty() ? -1 : first;
}

} // namespace lumbrix
