#pragma once
// A decorator's script: a short program of commands separated by "/" that
// glides, recolours, turns, spins, scales, pauses, repeats or removes its
// decorator over time. The text is compiled once into commands; the
// decorator runs them from its per-frame update (TlxBaseDecorator). A
// parameter is a number, or a range from which every run of its command
// draws a new value.

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace lumbrix {

class TmoxFiler;

struct TlxDSParameter {
    enum TType : std::uint8_t { Simple = 1, Random = 2 };
    TType Type = Simple;
    double Value = 0; // Simple
    double Min = 0;   // Random: Min <= value < Max
    double Max = 0;

    bool operator==(const TlxDSParameter&) const = default;

    // `random` gives 0 <= r < 1 (the generator of "rnd").
    double GetValue(const std::function<double()>& random) const;
};

// What a command does; "mov" and "mvr" share a kind, as do "ang" and "rot",
// told apart by Relative.
enum TlxDSKind : std::uint8_t {
    dsMove = 0,
    dsColor = 1,
    dsAngle = 2,
    dsRotSpeed = 3,
    dsScale = 4,
    dsPause = 5,
    dsRestart = 6,
    dsDelete = 7,
};

struct TlxDSCommand {
    std::uint8_t Kind = 0;
    // The script goes straight on to the next command; any other command
    // ends the pass.
    bool NoWait = false;
    bool Relative = false;
    std::vector<TlxDSParameter> Params;

    bool operator==(const TlxDSCommand&) const = default;
};

using TlxDSScript = std::vector<TlxDSCommand>;

// Compiles a script text. An empty text (or one of blanks only) gives none.
// Errors raise ELUMXRunTimeError with the message and the 1-based position
// of the offending token.
std::optional<TlxDSScript> CompileScript(std::string_view text);

// True when the kind is known and takes that many parameters.
bool IsWellFormed(const TlxDSCommand& command);

// Command count; per command Kind, NoWait, Relative, parameter count and the
// parameters (type byte, then Value, or Min and Max).
void SaveScript(TmoxFiler& filer, const TlxDSScript& script);
// Raises ELUMXRunTimeError "Файл сохранения испорчен" for a negative count,
// an unknown parameter type, or a command no compiled script can hold.
TlxDSScript LoadScript(TmoxFiler& filer);

} // namespace lumbrix
