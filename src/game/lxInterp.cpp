/*
 * Runs the player's operators on top of the core language. IsExtendedKeyword and ExecExtOperator
 * look a word up in one index built from one table, and a switch hands the argument to the method
 * for that operator. Those methods parse or evaluate the argument themselves and pass the result
 * to the player's context or, for FPRINT, append it to the output file. Parameters they cannot
 * work with end in ELUMXRunTimeError. ExecExtOperator tests the context's type before any of them
 * reaches it through Player(), so they rely on being called from there.
 */
#include "game/lxInterp.h"

#include "base/cp1251.h"
#include "base/cp1251_literal.h"
#include "core/lumxErrors.h"
#include "core/lumxLexer.h"
#include "core/lumxNumberFormat.h"
#include "core/lumxTargets.h"
#include "game/lxContext.h"
#include "game/lxOutputFile.h"
#include "game/lxQuestValues.h"

#include <climits>
#include <cmath>
#include <unordered_map>

namespace lumbrix {

using namespace cp1251_literals;

// The underlying type repeats the one in the class, where the enum is declared ahead. FP and FPLN
// have no value of their own: the table maps them to FPrint and FPrintLn.
enum class TlxInterpreter::TOp : std::uint8_t {
    Image,
    DecorAdd,
    DecorMov,
    DecorCol,
    DecorRot,
    DecorScl,
    DecorScr,
    DecorDel,
    FadeMusic,
    Voice,
    Clsl,
    NewFile,
    FPrint,
    FPrintLn,
};

namespace {

// Being noreturn, it lets callers carry on after a failed check without a return of their own.
[[noreturn]] void Fail(std::string_view message) {
    throw ELUMXRunTimeError(std::string(message));
}

// An integer as IMAGE reads its numbers: blanks before it, a sign, decimal
// digits or "$" / "0x" and hexadecimal digits, and nothing after; 0 for
// anything else.
int ReadLooseInt(std::string_view text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    if (!text.empty() && text.front() == '$') {
        base = 16;
        text.remove_prefix(1);
    } else if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    // A lone sign, "$" or "0x" has no digits after it and reads as 0.
    if (text.empty())
        return 0;
    std::int64_t value = 0;
    for (const char c : text) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return 0;
        value = value * base + digit;
        // Stops long before the 64-bit total could overflow, and keeps hexadecimal input within 32
        // bits.
        if (value > 0xFFFFFFFFLL)
            return 0;
    }
    // Hexadecimal digits give a 32-bit pattern, so "$FFFFFFFF" reads as -1. Decimal 4294967295
    // passes the loop's limit too, but exceeds INT_MAX and gives 0.
    if (base == 16)
        value = static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    else if (value > INT_MAX)
        return 0;
    return static_cast<int>(negative ? -value : value);
}

// Returns a fresh lexer each time, so no position is carried from one operator to the next.
TlumxLexer ParamLexer() {
    TlumxLexer lexer;
    lexer.SpacedNames = false;
    lexer.QuotedStrings = true;
    return lexer;
}

// Lexer positions count from 1 and string offsets from 0, so position 1 becomes offset 0.
std::size_t Offset(int position) {
    return static_cast<std::size_t>(position - 1);
}

} // namespace

// The views point at the table's string literals, so they stay valid for the whole run. The order
// is the table's, short forms included.
const std::vector<std::string_view>& TlxInterpreter::Keywords() {
    static const std::vector<std::string_view> keywords = [] {
        std::vector<std::string_view> list;
        for (const auto& [keyword, op] : OperatorTable())
            list.push_back(keyword);
        return list;
    }();
    return keywords;
}

// A new operator needs a line here, a TOp value and a case in ExecExtOperator; without the case
// the keyword would count as run while doing nothing.
const std::vector<std::pair<std::string_view, TlxInterpreter::TOp>>&
TlxInterpreter::OperatorTable() {
    static const std::vector<std::pair<std::string_view, TOp>> table = {
        {"IMAGE", TOp::Image},       {"DECORADD", TOp::DecorAdd}, {"DECORMOV", TOp::DecorMov},
        {"DECORCOL", TOp::DecorCol}, {"DECORROT", TOp::DecorRot}, {"DECORSCL", TOp::DecorScl},
        {"DECORSCR", TOp::DecorScr}, {"DECORDEL", TOp::DecorDel}, {"FADEMUSIC", TOp::FadeMusic},
        {"VOICE", TOp::Voice},       {"CLSL", TOp::Clsl},         {"NEWFILE", TOp::NewFile},
        {"FPRINT", TOp::FPrint},     {"FP", TOp::FPrint},         {"FPRINTLN", TOp::FPrintLn},
        {"FPLN", TOp::FPrintLn}};
    return table;
}

// Lookup compares exact bytes, so a keyword has to arrive in upper case.
const std::unordered_map<std::string_view, TlxInterpreter::TOp>& TlxInterpreter::OperatorIndex() {
    static const std::unordered_map<std::string_view, TOp> index(OperatorTable().begin(),
                                                                 OperatorTable().end());
    return index;
}

bool TlxInterpreter::IsExtendedKeyword(const std::string& keyword) const {
    return OperatorIndex().contains(keyword);
}

// False means that nothing was done: the keyword is not in the table, or the context is not a
// TlxContext.
bool TlxInterpreter::ExecExtOperator(const std::string& keyword, const std::string& argument) {
    const auto& operators = OperatorIndex();
    const auto it = operators.find(keyword);
    if (it == operators.end() || !dynamic_cast<TlxContext*>(&Ctx()))
        return false;
    const TOp op = it->second;
    // CLSL alone skips this check. For the other operators it comes before any effect, so if it
    // throws, nothing has changed yet.
    if (op != TOp::Clsl)
        CheckNotBuildingMenu();
    switch (op) {
    case TOp::Image:
        OpImage(argument);
        break;
    case TOp::DecorAdd:
        OpDecorAdd(argument);
        break;
    case TOp::DecorMov:
        OpDecorMov(argument);
        break;
    case TOp::DecorCol:
        OpDecorCol(argument);
        break;
    case TOp::DecorRot:
        OpDecorRot(argument);
        break;
    case TOp::DecorScl:
        OpDecorScl(argument);
        break;
    case TOp::DecorScr:
        OpDecorScr(argument);
        break;
    case TOp::DecorDel:
        OpDecorDel(argument);
        break;
    case TOp::FadeMusic:
        OpFadeMusic(argument);
        break;
    case TOp::Voice:
        OpVoice(argument);
        break;
    case TOp::Clsl:
        Player().DisableOldLinks();
        break;
    case TOp::NewFile:
        OpNewFile(argument);
        break;
    case TOp::FPrint:
        OpFPrint(argument, false);
        break;
    case TOp::FPrintLn:
        OpFPrint(argument, true);
        break;
    }
    return true;
}

// The cast is unchecked; it holds because ExecExtOperator has already tested the type with
// dynamic_cast.
TlxContext& TlxInterpreter::Player() const {
    return static_cast<TlxContext&>(Ctx());
}

// --- Pictures, sound and the output file -----------------------------------------------

void TlxInterpreter::OpImage(std::string_view argument) {
    // Trimming here keeps trailing blanks off the last number, since ReadLooseInt accepts nothing
    // after the digits.
    const std::string_view text = TrimBlanks(argument);
    TlumxLexer lexer = ParamLexer();
    lexer.SetText(text);
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (;; lexer.Next()) {
        const TlumxTokenType type = lexer.TokenType();
        if (type != tkComma && type != tkEnd)
            continue;
        // The end token closes the last piece, so even an empty argument yields one piece and
        // pieces[0] below exists.
        const std::size_t end = type == tkEnd ? text.size() : Offset(lexer.TokenStart());
        pieces.push_back(text.substr(start, end - start));
        if (type == tkEnd)
            break;
        start = Offset(lexer.TokenEnd());
    }
    // Missing numbers stay 0 and those past the fourth are ignored: "a.png, 10, $20" gives 10, 32,
    // 0, 0.
    std::array<int, 4> numbers{};
    for (std::size_t i = 1; i < pieces.size() && i <= numbers.size(); ++i)
        numbers[i - 1] = ReadLooseInt(pieces[i]);
    Player().AddInlinePicture(std::string(TrimBlanks(pieces[0])), numbers[0], numbers[1],
                              numbers[2], numbers[3]);
}

void TlxInterpreter::OpFadeMusic(std::string_view argument) {
    // The first comma separates the two expressions; both are required.
    const std::size_t comma = argument.find(',');
    if (comma == std::string_view::npos)
        Fail("Ошибка в параметрах"_cp);
    // In the default rounding mode halves go to the even number: 2.5 becomes 2 and 3.5 becomes 4.
    const double volume = std::nearbyint(ReadQuestNumber(Evaluate(argument.substr(0, comma))));
    const double time = std::nearbyint(ReadQuestNumber(Evaluate(argument.substr(comma + 1))));
    // Written as !(v > 0) so that NaN becomes 0 as well. Limiting comes before the cast, because
    // converting a double outside int's range is undefined. A volume of 300 becomes 255.
    const auto clamp = [](double v, double most) {
        return static_cast<int>(!(v > 0) ? 0 : v > most ? most : v);
    };
    Player().FadeMusicVolume(clamp(volume, 255), clamp(time, INT_MAX));
}

void TlxInterpreter::OpVoice(std::string_view argument) {
    // Lower-casing comes before the comparison, so "STOP" in any case stops the voice, as an empty
    // argument does.
    const std::string file = cp1251::Lower(TrimBlanks(argument));
    if (file == "stop" || file.empty())
        Player().StopVoice();
    else
        Player().PlayVoice(file);
}

void TlxInterpreter::OpNewFile(std::string_view argument) {
    const std::string file = cp1251::Lower(TrimBlanks(argument));
    if (file.empty())
        return;
    TlxContext& c = Player();
    // The new name is stored before OutputFile() is asked. A file already there is deleted because
    // OpFPrint only appends.
    c.SetVariable("fp_filename", TLUMXValue(file));
    if (!c.OutputFile().empty())
        DeleteOutputFile(c.OutputFile());
}

void TlxInterpreter::OpFPrint(const std::string& text, bool new_line) {
    const std::string& file = Player().OutputFile();
    // Checked before the text, so printing without an output file fails even when there is nothing
    // to print.
    if (file.empty())
        Fail("Не определён файл для вывода!"_cp);
    const std::string bytes = new_line ? text + "\r\n" : text;
    // Only FPRINT with an empty argument ends here; FPRINTLN still has its line break to write.
    if (bytes.empty())
        return;
    if (!AppendToFile(file, bytes))
        Fail(std::string("Не удалось записать в файл "_cp) + file);
}

} // namespace lumbrix
