#pragma once
// A decorator's script as saved games hold it: the compiled commands with
// their parameters. A parameter is a number, or a range from which every run
// of its command draws a new value.

#include <cstdint>
#include <memory>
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
};

struct TlxDSCommand {
    std::uint8_t Kind = 0;
    bool NoWait = false;
    bool Relative = false;
    std::vector<TlxDSParameter> Params;

    bool operator==(const TlxDSCommand&) const = default;
};

using TlxDSScript = std::vector<TlxDSCommand>;

// Command count; per command Kind, NoWait, Relative, parameter count and the
// parameters (type byte, then Value, or Min and Max).
void SaveScript(TmoxFiler& filer, const TlxDSScript& script);
// Raises ELUMXRunTimeError "Файл сохранения испорчен" for a negative count
// or an unknown parameter type.
TlxDSScript LoadScript(TmoxFiler& filer);

} // namespace lumbrix
