#pragma once
// Named blocks that follow the fixed part of a saved state, so that later
// versions can keep more without changing what older saves hold: each block
// is its name and its data (two length-prefixed strings), and an empty name
// ends the list. A save written before there were blocks ends without any,
// and reads as an empty list; names a reader does not know are passed over.

#include <map>
#include <string>

namespace lumbrix {

class TmoxFiler;

using TlxSaveBlocks = std::map<std::string, std::string>;

// The blocks and the empty name that ends them.
void WriteSaveBlocks(TmoxFiler& filer, const TlxSaveBlocks& blocks);
// The blocks up to the empty name; none when the stream ends where they
// would begin. Damage, a cut among them included, raises EmoxStreamError.
TlxSaveBlocks ReadSaveBlocks(TmoxFiler& filer);

} // namespace lumbrix
