/*
 * Splits a text into tokens, one per call. SetText copies the text and reads the first token; Next
 * then skips blanks and passes control to a reader chosen by the token's first character. The
 * readers share one state: start_ is set before any of them runs, and Emit derives pos_ and end_
 * from it, so the end of one token is where the search for the next begins. vstart_ and vlen_ mark
 * the part shown as token text, which for a string leaves out the quotes.
 */
#include "core/lumxLexer.h"

#include <array>
#include <charconv>

namespace lumbrix {
namespace {

constexpr std::size_t kMaxRun = 1024;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

int HexDigit(char c) {
    if (IsDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Keywords fold only Latin letters.
TlumxTokenType Keyword(std::string_view word) {
    struct Entry {
        std::string_view name;
        TlumxTokenType type;
    };
    static constexpr std::array<Entry, 6> kKeywords{{
        {"and", tkAnd},
        {"or", tkOr},
        {"not", tkNot},
        {"if", tkIf},
        {"then", tkThen},
        {"else", tkElse},
    }};
    // The longest keywords have four letters, so a longer word cannot match; this check also keeps
    // the loop below inside the buffer.
    if (word.size() > 4)
        return tkName;
    char lower[4];
    for (std::size_t i = 0; i < word.size(); ++i) {
        char c = word[i];
        lower[i] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
    }
    std::string_view folded(lower, word.size());
    for (const auto& k : kKeywords)
        if (k.name == folded)
            return k.type;
    return tkName;
}

} // namespace

TlumxCharSet MakeCharSet(std::string_view chars) {
    TlumxCharSet set;
    // Bytes from 128 up can be negative as char; without the unsigned cast they would become huge
    // indexes and bitset::set would throw.
    for (char c : chars)
        set.set(static_cast<unsigned char>(c));
    return set;
}

bool IsNameStart(char c) {
    // Where char is signed, the cp1251 letters would be negative and fail these comparisons. 168
    // and 184 are Ё and ё; 192 to 255 are А to я.
    auto u = static_cast<unsigned char>(c);
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_' || u == 168 || u == 184 ||
           u >= 192 || IsUkrainianOrBelarusianLetter(c);
}

bool IsUkrainianOrBelarusianLetter(char c) {
    // Ў ў Ґ Є Ї І і ґ є ї in cp1251.
    switch (static_cast<unsigned char>(c)) {
    case 0xA1:
    case 0xA2:
    case 0xA5:
    case 0xAA:
    case 0xAF:
    case 0xB2:
    case 0xB3:
    case 0xB4:
    case 0xBA:
    case 0xBF:
        return true;
    default:
        return false;
    }
}

bool IsNameChar(char c) {
    return IsNameStart(c) || IsDigit(c);
}

void TlumxLexer::SetText(std::string_view text) {
    text_.assign(text);
    pos_ = 0;
    Next();
}

void TlumxLexer::Next() {
    SkipBlanks();
    ReadToken();
}

// Blanks are skipped before the set is consulted, so a space in the set can continue a run but not
// begin one. When the first character is outside the set, an ordinary token is read instead.
void TlumxLexer::Next(const TlumxCharSet& run) {
    SkipBlanks();
    char c = At(pos_);
    if (c == '\0' || !run.test(static_cast<unsigned char>(c))) {
        ReadToken();
        return;
    }
    std::size_t n = 0;
    // The size is tested directly because a set may contain the character 0, which At also returns
    // past the end.
    while (n < kMaxRun && pos_ + n < text_.size() &&
           run.test(static_cast<unsigned char>(text_[pos_ + n])))
        ++n;
    start_ = vstart_ = pos_;
    vlen_ = n;
    Emit(tkCharRun, n);
}

void TlumxLexer::SkipBlanks() {
    for (;;) {
        auto c = static_cast<unsigned char>(At(pos_));
        if (c == 0 || c > 32)
            return;
        ++pos_;
    }
}

void TlumxLexer::Emit(TlumxTokenType type, std::size_t length) {
    type_ = type;
    pos_ = start_ + length;
    end_ = pos_;
}

TLUMXValue TlumxLexer::TokenValue() const {
    switch (type_) {
    case tkNumber:
        return TLUMXValue(number_);
    case tkName:
    case tkString:
    case tkCharRun:
        return TLUMXValue(std::string(TokenText()));
    default:
        return TLUMXValue();
    }
}

void TlumxLexer::ReadToken() {
    start_ = vstart_ = pos_;
    vlen_ = 0;
    number_ = 0;
    const char c = At(pos_);
    const char next = At(pos_ + 1);

    if (c == '\0') {
        // Length 0 leaves pos_ in place, so further calls to Next() keep giving tkEnd.
        Emit(tkEnd, 0);
        return;
    }
    if ((c == '"' || c == '\'') && QuotedStrings) {
        ReadString(c);
        return;
    }
    if (IsDigit(c)) {
        ReadNumber();
        return;
    }
    if (IsNameStart(c)) {
        ReadName();
        return;
    }

    vlen_ = 1;
    switch (c) {
    case '<':
        if (next == '=' || next == '>') {
            vlen_ = 2;
            Emit(next == '=' ? tkLessOrEqual : tkNotEqual, 2);
        } else {
            Emit(tkLess, 1);
        }
        return;
    case '=':
        if (next == '=') {
            vlen_ = 2;
            Emit(tkSimular, 2);
        } else {
            Emit(tkEqual, 1);
        }
        return;
    case '>':
        if (next == '=') {
            vlen_ = 2;
            Emit(tkGreaterOrEqual, 2);
        } else {
            Emit(tkGreater, 1);
        }
        return;
    case '!':
        // "!=" is a second spelling of "<>".
        if (next == '=') {
            vlen_ = 2;
            Emit(tkNotEqual, 2);
        } else {
            Emit(tkOther, 1);
        }
        return;
    case '&':
        Emit(tkAmpersand, 1);
        return;
    case '(':
        Emit(tkOpen, 1);
        return;
    case ')':
        Emit(tkClose, 1);
        return;
    case '*':
        Emit(tkMultiply, 1);
        return;
    case '+':
        Emit(tkPlus, 1);
        return;
    case ',':
        Emit(tkComma, 1);
        return;
    case '-':
        Emit(tkMinus, 1);
        return;
    case '/':
        Emit(tkDivide, 1);
        return;
    default:
        Emit(tkOther, 1);
        return;
    }
}

void TlumxLexer::ReadString(char quote) {
    const std::size_t body = pos_ + 1;
    // There are no escapes: the first quote of the same kind closes the literal, and the other
    // kind may stand inside it.
    const std::size_t close = text_.find(quote, body);
    if (close == std::string::npos) {
        // An unterminated literal swallows the rest of the text.
        vstart_ = text_.size();
        Emit(tkEnd, text_.size() - start_);
        return;
    }
    vstart_ = body;
    vlen_ = close - body;
    Emit(tkString, close + 1 - start_);
}

void TlumxLexer::ReadNumber() {
    std::size_t i = pos_;
    // Limits the whole token to 1024 characters, prefix and point included; digits beyond that
    // start another token.
    auto room = [&] { return i - pos_ < kMaxRun; };
    while (room() && IsDigit(At(i)))
        ++i;

    if (i == pos_ + 1 && At(pos_) == '0' && (At(i) == 'x' || At(i) == 'X') && room()) {
        ++i;
        std::uint64_t value = 0;
        bool overflow = false;
        const std::size_t digits = i;
        while (room() && HexDigit(At(i)) >= 0) {
            // A nonzero top digit would be lost by the shift below, so 17 significant hex digits
            // or more count as overflow.
            if (value >> 60)
                overflow = true;
            value = (value << 4) | static_cast<std::uint64_t>(HexDigit(At(i)));
            ++i;
        }
        if (overflow || i == digits)
            value = 0;
        // Keeps the low 32 bits: 0x1FFFFFFFF gives 4294967295. Overflow of 64 bits or a bare "0x"
        // gives 0.
        number_ = static_cast<double>(static_cast<std::uint32_t>(value));
    } else {
        // last ends the part that is converted, i ends the token: for "5." they are 1 and 2 past
        // the start, for "5.25" both are 4. An exponent is not part of the number, so "1e5" gives
        // 1 and then a name.
        std::size_t last = i;
        if (room() && At(i) == '.') {
            ++i;
            while (room() && IsDigit(At(i)))
                ++i;
            if (i > last + 1)
                last = i; // "5." reads as 5
        }
        double value = 0;
        auto [ptr, ec] = std::from_chars(text_.data() + pos_, text_.data() + last, value);
        number_ = (ec == std::errc() && ptr == text_.data() + last) ? value : 0;
    }
    vlen_ = i - pos_;
    Emit(tkNumber, i - pos_);
}

void TlumxLexer::ReadName() {
    auto read_word = [this](std::size_t from) {
        std::size_t i = from;
        while (i - from < kMaxRun && IsNameChar(At(i)))
            ++i;
        return i;
    };

    std::size_t end = read_word(pos_);
    TlumxTokenType type = Keyword(std::string_view(text_).substr(pos_, end - pos_));
    if (type == tkName && SpacedNames) {
        // Joins further words until a keyword or a word that cannot start a name: "old key and
        // lamp" gives the name "old key", then tkAnd. end moves only when a word is accepted, so
        // trailing spaces stay outside the token.
        while (At(end) == ' ') {
            std::size_t word = end;
            while (At(word) == ' ')
                ++word;
            if (!IsNameStart(At(word)))
                break;
            std::size_t word_end = read_word(word);
            if (Keyword(std::string_view(text_).substr(word, word_end - word)) != tkName)
                break;
            end = word_end;
        }
    }
    vlen_ = end - pos_;
    Emit(type, end - pos_);
}

} // namespace lumbrix
