#pragma once
// The player's interpreter: the core's statements plus the player's own
// operators: decorators (DECORADD, DECORMOV, DECORCOL, DECORROT, DECORSCL,
// DECORSCR, DECORDEL), inline pictures (IMAGE), voices (VOICE), a music fade
// (FADEMUSIC), clearing old links (CLSL) and writing a text file beside the
// quest (NEWFILE, FPRINT, FPRINTLN and their short forms FP, FPLN). On a
// context that is not the player's it runs the core language only.

#include "core/lumxInterp.h"
#include "core/lumxValue.h"

#include <array>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace lumbrix {

class TlxBaseDecorator;
class TlxContext;

// The evaluated parameters of a decorator operator.
struct TlxDecorParams {
    static constexpr int kMax = 6;
    int Count = 0;
    std::array<TLUMXValue, kMax> Values;
};

class TlxInterpreter : public TLUMXInterpreter {
public:
    // The player's keywords, upper case: the ones the interpreter runs.
    static const std::vector<std::string_view>& Keywords();

protected:
    bool ExecExtOperator(const std::string& keyword, const std::string& argument) override;
    bool IsExtendedKeyword(const std::string& keyword) const override;

private:
    enum class TOp : std::uint8_t;

    // Each keyword with its operator: the one table the interpreter runs by
    // and Keywords() lists.
    static const std::vector<std::pair<std::string_view, TOp>>& OperatorTable();
    static const std::unordered_map<std::string_view, TOp>& OperatorIndex();

    TlxContext& Player() const;
    // The parameters after a name or type word, split at every comma.
    TlxDecorParams ReadParams(std::string_view text);
    // The decorators a name or mask at the start of `argument` stands for,
    // and the text after it.
    std::vector<TlxBaseDecorator*> ReadTargets(std::string_view argument, std::string_view& rest);

    void OpImage(std::string_view argument);
    void OpDecorAdd(std::string_view argument);
    void OpDecorMov(std::string_view argument);
    void OpDecorCol(std::string_view argument);
    void OpDecorRot(std::string_view argument);
    void OpDecorScl(std::string_view argument);
    void OpDecorScr(std::string_view argument);
    void OpDecorDel(std::string_view argument);
    void OpFadeMusic(std::string_view argument);
    void OpVoice(std::string_view argument);
    void OpNewFile(std::string_view argument);
    void OpFPrint(const std::string& text, bool new_line);
};

} // namespace lumbrix
