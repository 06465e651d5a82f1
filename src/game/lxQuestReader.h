#pragma once
// The host's reader of quest source files for the code store: finds a file by
// its quest name, decodes it by its extension (".qs2", ".qs1", anything else
// plain) and gives its text in cp1251, converting sources saved as UTF-8.

#include "core/lumxCode.h"
#include "core/lumxErrors.h"
#include "core/lumxQs2Key.h"
#include "engine/resources/moxDiskLookup.h"
#include "engine/resources/moxResources.h"
#include "game/lxQuestDialect.h"

#include <filesystem>
#include <memory>
#include <string>

namespace lumbrix {

// A quest file that is missing or cannot be opened (as against one that cannot
// be decoded).
class ElxQuestFileUnreadable : public ELUMXLoadError {
public:
    using ELUMXLoadError::ELUMXLoadError;
};

class TlxQuestReader {
public:
    // Names are looked up from `base` (the main quest's folder); an empty
    // base is the current folder.
    explicit TlxQuestReader(std::filesystem::path base = {});

    // Takes the ".qs2" key set from this file instead of the one beside the
    // program.
    void SetQs2KeyFile(std::filesystem::path path);
    // How sources are decoded: by default UTF-8 when the bytes say so, else
    // cp1251; a quest's manifest may name its encoding.
    void SetEncoding(TlxQuestEncoding encoding) { encoding_ = encoding; }
    // Reads the files from these packs only (a packed quest), not from the
    // disk; null: from the disk.
    void SetPacks(TmoxResources* packs) { packs_ = packs; }

    // The cp1251 text of the quest file `name` (cp1251, "\" or "/" between
    // folders, any letter case). Throws ElxQuestFileUnreadable naming the
    // file when it is missing or cannot be opened, and the decoder's
    // ELUMXLoadError when it cannot be decoded.
    std::string Read(const std::string& name);

    // A reader for TLUMXCode::Load; it refers to this object.
    TLUMXCodeReader CodeReader() {
        return [this](const std::string& name) { return Read(name); };
    }

    const std::filesystem::path& Base() const { return base_; }

private:
    const TLUMXQs2Key& Qs2Key();

    std::filesystem::path base_;
    std::filesystem::path key_file_;
    std::unique_ptr<TLUMXQs2Key> key_; // loaded on the first ".qs2" file
    TmoxDiskLookup lookup_;
    TlxQuestEncoding encoding_ = TlxQuestEncoding::Detect;
    TmoxResources* packs_ = nullptr;
};

} // namespace lumbrix
