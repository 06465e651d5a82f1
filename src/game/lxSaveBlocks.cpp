#include "game/lxSaveBlocks.h"

#include "base/filer.h"

namespace lumbrix {

void WriteSaveBlocks(TmoxFiler& filer, const TlxSaveBlocks& blocks) {
    for (const auto& [name, data] : blocks) {
        if (name.empty())
            continue;
        filer.WriteString(name);
        filer.WriteString(data);
    }
    filer.WriteString(std::string());
}

TlxSaveBlocks ReadSaveBlocks(TmoxFiler& filer) {
    TlxSaveBlocks blocks;
    while (!filer.AtEnd()) {
        std::string name = filer.ReadString();
        if (name.empty())
            break;
        blocks[std::move(name)] = filer.ReadString();
    }
    return blocks;
}

} // namespace lumbrix
