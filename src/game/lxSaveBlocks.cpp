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
    // Nothing at all is a save from before the blocks; once they begin,
    // they end with the empty name, or the file was cut.
    if (filer.AtEnd())
        return blocks;
    for (;;) {
        std::string name = filer.ReadString();
        if (name.empty())
            return blocks;
        blocks[std::move(name)] = filer.ReadString();
    }
}

} // namespace lumbrix
