#include "game/lxDecorScript.h"

#include "base/cp1251_literal.h"
#include "core/lumxErrors.h"
#include "core/lumxFiler.h"

#include <string>

namespace lumbrix {
namespace {

using namespace cp1251_literals;

[[noreturn]] void Damaged() {
    throw ELUMXRunTimeError(std::string("Файл сохранения испорчен"_cp));
}

std::int32_t ReadCount(TmoxFiler& filer) {
    const std::int32_t count = filer.ReadInt();
    if (count < 0)
        Damaged();
    return count;
}

} // namespace

void SaveScript(TmoxFiler& filer, const TlxDSScript& script) {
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
        }
        script.push_back(std::move(command));
    }
    return script;
}

} // namespace lumbrix
