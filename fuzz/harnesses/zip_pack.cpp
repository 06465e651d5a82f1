// ZIP packs (quest archives, resource packs): the entries read from a file
// and every one of them extracted, both ways the engine does.

#include "engine/resources/moxZip.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace lumbrix;
    // The pack reader takes a file: one scratch file for this process.
    static const std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        ("lumbrix_fuzz_pack_" + std::to_string(getpid()) + ".zip");
    {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        if (!f)
            return 0;
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    try {
        TmoxZipPack pack(path);
        pack.IndexOf("main.qst");
        pack.FindMatching("main.qst;main.qs1;main.qs2;*.qst");
        for (int i = 0; i < pack.Count(); ++i) {
            try {
                TmoxBlock block;
                pack.Extract(i, block);
                std::vector<std::uint8_t> buffer(std::min<std::size_t>(pack.EntrySize(i), 4096));
                pack.Extract(i, buffer);
            } catch (const EZipFileCRCError&) {
            }
        }
    } catch (const EmoxPackError&) {
    } catch (const EmoxFileOpenError&) {
    }
    std::filesystem::remove(path);
    return 0;
}
