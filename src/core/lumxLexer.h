#pragma once
// The tokenizer of quest expressions and statements. Positions are 1-based,
// as the statement splitter counts them; a position past the end of the
// text reads as the character 0, which is the end of the text.

#include "core/lumxValue.h"

#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>

namespace lumbrix {

enum TlumxTokenType : std::uint8_t {
    tkName,
    tkNumber,
    tkString,
    tkPlus,
    tkMinus,
    tkDivide,
    tkMultiply,
    tkAnd,
    tkOr,
    tkNot,
    tkEqual,
    tkNotEqual,
    tkLess,
    tkLessOrEqual,
    tkGreater,
    tkGreaterOrEqual,
    tkSimular,
    tkIf,
    tkThen,
    tkElse,
    tkOpen,
    tkClose,
    tkAmpersand,
    tkComma,
    tkOther,
    tkEnd,
    tkCharRun,
};

// Characters allowed in a caller-given run (`Next` with a set).
using TlumxCharSet = std::bitset<256>;
TlumxCharSet MakeCharSet(std::string_view chars);

// Letters, "_" and the cp1251 letters (Ukrainian and Belarusian ones
// included); digits only continue a name.
bool IsNameStart(char c);
bool IsUkrainianOrBelarusianLetter(char c);
bool IsNameChar(char c);

class TlumxLexer {
public:
    // An identifier may be several words separated by spaces.
    bool SpacedNames = true;
    // Quote characters start string literals; otherwise they are tkOther.
    bool QuotedStrings = true;

    // Stores the text and reads its first token.
    void SetText(std::string_view text);
    // Skips characters 1 to 32 and reads one token.
    void Next();
    // As `Next`, but a run of characters from `run` (at most 1024) is read
    // as one tkCharRun token.
    void Next(const TlumxCharSet& run);

    const std::string& Text() const { return text_; }
    int Pos() const { return static_cast<int>(pos_) + 1; }
    TlumxTokenType TokenType() const { return type_; }
    int TokenStart() const { return static_cast<int>(start_) + 1; }
    int TokenEnd() const { return static_cast<int>(end_) + 1; }

    // The name (surrounding spaces removed), the string contents, the run,
    // or the characters of any other token. Valid until the next SetText.
    std::string_view TokenText() const { return std::string_view(text_).substr(vstart_, vlen_); }
    // The value of a tkNumber token.
    double TokenNumber() const { return number_; }
    // A name, string or run as a string, a number as a number, else empty.
    TLUMXValue TokenValue() const;

private:
    char At(std::size_t i) const { return i < text_.size() ? text_[i] : '\0'; }
    void SkipBlanks();
    void ReadToken();
    void ReadString(char quote);
    void ReadNumber();
    void ReadName();
    void Emit(TlumxTokenType type, std::size_t length);

    std::string text_;
    std::size_t pos_ = 0;
    TlumxTokenType type_ = tkEnd;
    std::size_t start_ = 0;
    std::size_t end_ = 0;
    std::size_t vstart_ = 0;
    std::size_t vlen_ = 0;
    double number_ = 0;
};

} // namespace lumbrix
