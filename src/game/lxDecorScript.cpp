/*
 * Compiles the small command language of decorator scripts into lists of commands, and writes and
 * reads those lists in saved games. TCompiler goes through the text one token at a time: commands
 * are separated by "/", and their parameters by commas. The table kWords decides which words exist
 * and how many parameters they take. Loading checks commands against the same table, so a list
 * from a save obeys the rules of a compiled one.
 */
#include "game/lxDecorScript.h"

#include "base/cp1251.h"
#include "base/cp1251_literal.h"
#include "core/lumxErrors.h"
#include "core/lumxFiler.h"
#include "core/lumxLexer.h"

#include <array>
#include <string>

namespace lumbrix {
namespace {

using namespace cp1251_literals;

// A command word: its kind, and bit n of `counts` set when it takes n
// parameters, of `no_wait` when n parameters make it go straight on.
struct TWord {
    std::string_view Name;
    TlxDSKind Kind;
    // Tells apart two words that share a kind, such as `mov` and `mvr`.
    bool Relative;
    unsigned Counts;
    unsigned NoWait;
};

// Bits({2, 3}) is 4 + 8 = 12, so one AND with 1 << n tells whether n parameters are allowed.
constexpr unsigned Bits(std::initializer_list<int> counts) {
    unsigned bits = 0;
    for (int n : counts)
        bits |= 1u << n;
    return bits;
}

// The last column names the shorter forms: `mov` with two parameters goes straight on, with three
// it does not. `pau` has no such form, so just the suffix "x" sets its flag. Changing the counts
// of a word also changes which saved commands load.
constexpr std::array<TWord, 10> kWords = {{
    {"mov", dsMove, false, Bits({2, 3}), Bits({2})},
    {"mvr", dsMove, true, Bits({2, 3}), Bits({2})},
    {"col", dsColor, false, Bits({1, 2, 4, 5}), Bits({1, 4})},
    {"ang", dsAngle, false, Bits({1}), Bits({1})},
    {"rot", dsAngle, true, Bits({1, 2}), Bits({1})},
    {"rsp", dsRotSpeed, false, Bits({1}), Bits({1})},
    {"scl", dsScale, false, Bits({1, 2}), Bits({1})},
    {"pau", dsPause, false, Bits({1}), 0},
    {"rst", dsRestart, false, Bits({0}), Bits({0})},
    {"del", dsDelete, false, Bits({0}), Bits({0})},
}};

// No command takes more parameters.
constexpr std::size_t kMostParams = 5;

// The format must contain "%d": without it the search finds nothing and `replace` throws
// std::out_of_range instead.
[[noreturn]] void Fail(std::string_view format, int position) {
    std::string text(format);
    text.replace(text.find("%d"), 2, std::to_string(position));
    throw ELUMXRunTimeError(text);
}

[[noreturn]] void BadParam(const TlumxLexer& lexer) {
    Fail("[DS] Ошибка в параметре (позиция %d)"_cp, lexer.TokenStart());
}

[[noreturn]] void Damaged() {
    throw ELUMXRunTimeError(std::string("Файл сохранения испорчен"_cp));
}

class TCompiler {
public:
    // The option is set before the text, because SetText already reads the first token.
    explicit TCompiler(std::string_view text) {
        lexer_.SpacedNames = false;
        lexer_.SetText(text);
    }

    // The result is none for text without tokens, so a script that is present has at least one
    // command. Command stops on "/" or at the end, and Next steps over it. A "/" after the last
    // command is therefore accepted, but "//" fails since a name is expected between them.
    std::optional<TlxDSScript> Compile() {
        std::optional<TlxDSScript> script;
        while (lexer_.TokenType() != tkEnd) {
            if (!script)
                script.emplace();
            script->push_back(Command());
            lexer_.Next();
        }
        return script;
    }

private:
    TlxDSCommand Command() {
        if (lexer_.TokenType() != tkName)
            Fail("[DS] Ожидалась команда (позиция %d)"_cp, lexer_.TokenStart());
        std::string name = cp1251::Lower(lexer_.TokenText());
        const TWord& word = Word(name);
        TlxDSCommand command;
        command.Kind = word.Kind;
        command.Relative = word.Relative;
        // Word has already refused any four-letter name that does not end in "x", so the length
        // alone shows the suffix.
        command.NoWait = name.size() == 4;
        for (;;) {
            lexer_.Next();
            if (lexer_.TokenType() == tkDivide || lexer_.TokenType() == tkEnd)
                break;
            // From the second parameter on a comma must come first, so "mov 1 2" fails at the 2.
            if (!command.Params.empty()) {
                if (lexer_.TokenType() != tkComma)
                    BadParam(lexer_);
                lexer_.Next();
            }
            command.Params.push_back(Param());
        }
        // The parameter count becomes a bit to compare with the table. "mov 1,2" gives 1 << 2 = 4,
        // which is in both Counts (12) and NoWait (4), so it is accepted and goes straight on.
        // Beyond kMostParams the bit is 0, which no word accepts, and the shift stays in range.
        const unsigned count =
            command.Params.size() <= kMostParams ? 1u << command.Params.size() : 0;
        if ((word.Counts & count) == 0)
            Fail("[DS] Неверное число параметров (позиция %d)"_cp, lexer_.TokenStart());
        if (word.NoWait & count)
            command.NoWait = true;
        return command;
    }

    static const TWord& Word(const std::string& name) {
        // "movx" is looked up as "mov". The reference returned points into the static table and so
        // outlives the call.
        const bool suffixed = name.size() == 4 && name[3] == 'x';
        if (name.size() == 3 || suffixed) {
            const std::string_view stem = std::string_view(name).substr(0, 3);
            for (const TWord& word : kWords)
                if (word.Name == stem)
                    return word;
        }
        throw ELUMXRunTimeError(std::string("[DS] Неизвестная команда, "_cp) + "\"" + name + "\"");
    }

    TlxDSParameter Param() {
        // Reads a number or a random range written r(min, max). On entry the current token is the
        // parameter's first, on return its last, and Command relies on this when it calls Next.
        if (lexer_.TokenType() == tkName && cp1251::Lower(lexer_.TokenText()) == "r") {
            lexer_.Next();
            Expect(tkOpen);
            TlxDSParameter param;
            param.Type = TlxDSParameter::Random;
            param.Min = Number();
            lexer_.Next();
            Expect(tkComma);
            param.Max = Number();
            lexer_.Next();
            if (lexer_.TokenType() != tkClose)
                BadParam(lexer_);
            // Equal bounds are refused too, and the negated form also catches a NaN. The position
            // reported is that of the closing parenthesis.
            if (!(param.Min < param.Max))
                Fail("[DS] Минимальное значение должно быть меньше максимального (позиция %d)"_cp,
                     lexer_.TokenStart());
            return param;
        }
        TlxDSParameter param;
        param.Value = Number();
        return param;
    }

    // A number at the current token, after an optional "-".
    double Number() {
        // Stays on the number token, so callers move on themselves. The sign is a token of its
        // own, and one at most is accepted.
        bool negative = false;
        if (lexer_.TokenType() == tkMinus) {
            negative = true;
            lexer_.Next();
        }
        if (lexer_.TokenType() != tkNumber)
            BadParam(lexer_);
        return negative ? -lexer_.TokenNumber() : lexer_.TokenNumber();
    }

    // The current token must be of the type; the next one is read.
    void Expect(TlumxTokenType type) {
        if (lexer_.TokenType() != type)
            BadParam(lexer_);
        lexer_.Next();
    }

    TlumxLexer lexer_;
};

// Refuses negative counts, which the loops in LoadScript would otherwise take as zero.
std::int32_t ReadCount(TmoxFiler& filer) {
    const std::int32_t count = filer.ReadInt();
    if (count < 0)
        Damaged();
    return count;
}

} // namespace

double TlxDSParameter::GetValue(const std::function<double()>& random) const {
    if (Type != Random)
        return Value;
    // Without a generator the result is Min. With Min 10, Max 20 and a random value of 0.25 it is
    // 12.5.
    const double r = random ? random() : 0;
    return Min + r * (Max - Min);
}

std::optional<TlxDSScript> CompileScript(std::string_view text) {
    return TCompiler(text).Compile();
}

bool IsWellFormed(const TlxDSCommand& command) {
    // Tested before the shift, which a huge size would push out of range. An unknown kind matches
    // no word and is refused as well; NoWait is not looked at, because the suffix allows it for
    // all words.
    if (command.Params.size() > kMostParams)
        return false;
    const unsigned count = 1u << command.Params.size();
    for (const TWord& word : kWords)
        if (word.Kind == command.Kind && word.Relative == command.Relative && (word.Counts & count))
            return true;
    return false;
}

void SaveScript(TmoxFiler& filer, const TlxDSScript& script) {
    // LoadScript reads in exactly this order. The type byte comes before the values since it
    // decides whether one double or two follow.
    filer.WriteInt(static_cast<std::int32_t>(script.size()));
    for (const TlxDSCommand& command : script) {
        filer.WriteByte(command.Kind);
        filer.WriteBool(command.NoWait);
        filer.WriteBool(command.Relative);
        filer.WriteInt(static_cast<std::int32_t>(command.Params.size()));
        for (const TlxDSParameter& param : command.Params) {
            filer.WriteByte(param.Type);
            if (param.Type == TlxDSParameter::Random) {
                filer.WriteDouble(param.Min);
                filer.WriteDouble(param.Max);
            } else {
                filer.WriteDouble(param.Value);
            }
        }
    }
}

TlxDSScript LoadScript(TmoxFiler& filer) {
    TlxDSScript script;
    // Counts are not trusted for reserving: every entry reads bytes, so a
    // damaged count ends with the file.
    for (std::int32_t n = ReadCount(filer); n > 0; --n) {
        TlxDSCommand command;
        command.Kind = filer.ReadByte();
        command.NoWait = filer.ReadBool();
        command.Relative = filer.ReadBool();
        for (std::int32_t p = ReadCount(filer); p > 0; --p) {
            TlxDSParameter param;
            const std::uint8_t type = filer.ReadByte();
            if (type == TlxDSParameter::Simple) {
                param.Value = filer.ReadDouble();
            } else if (type == TlxDSParameter::Random) {
                param.Type = TlxDSParameter::Random;
                param.Min = filer.ReadDouble();
                param.Max = filer.ReadDouble();
            } else {
                Damaged();
            }
            command.Params.push_back(param);
            // Tested inside the loop, so a damaged count stops at the sixth parameter instead of
            // filling memory.
            if (command.Params.size() > kMostParams)
                Damaged();
        }
        // A command that runs reads its parameters by their places.
        if (!IsWellFormed(command))
            Damaged();
        script.push_back(std::move(command));
    }
    return script;
}

} // namespace lumbrix
