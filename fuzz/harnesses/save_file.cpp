// Save files, loaded into the context of a small fixed quest
// (fuzz/save_file_quest.qst) in slot 1 as the Load menu does, then played on
// for a few answers. Debug mode lets saves of other versions of the quest in.

#include "hostDriver.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

// With LUMBRIX_FUZZ_WRITE_SEEDS=FOLDER the harness writes the seeds of its
// corpus instead: the fixed quest played by the host and saved at a few
// points, as a player would.
void WriteSeeds(const std::filesystem::path& to) {
    using namespace lumbrix;
    const std::filesystem::path folder = fuzz::FreshFolder("save_seeds");
    std::filesystem::copy_file(LUMBRIX_SOURCE_DIR "/fuzz/save_file_quest.qst",
                               folder / "quest.qst");
    TlxQuestHost host;
    fuzz::SetUpHost(host, folder);
    host.Start(folder / "quest.qst");
    std::filesystem::create_directories(to);
    for (int slot = 1; slot <= 4; ++slot) {
        host.SaveGame(slot);
        std::filesystem::copy_file(folder / "saves" / ("quest.s0" + std::to_string(slot)),
                                   to / ("slot" + std::to_string(slot) + ".sav"),
                                   std::filesystem::copy_options::overwrite_existing);
        fuzz::Answer(host, slot);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (const char* to = std::getenv("LUMBRIX_FUZZ_WRITE_SEEDS")) {
        WriteSeeds(to);
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace lumbrix;
    const std::filesystem::path folder = fuzz::FreshFolder("save");
    std::filesystem::copy_file(LUMBRIX_SOURCE_DIR "/fuzz/save_file_quest.qst",
                               folder / "quest.qst");
    fuzz::WriteFile(folder / "saves" / "quest.s01",
                    std::string_view(reinterpret_cast<const char*>(data), size));
    TlxQuestHost host;
    fuzz::SetUpHost(host, folder);
    try {
        host.Start(folder / "quest.qst");
        host.LoadGame(1);
    } catch (const ELUMXStatementLimit&) {
    }
    fuzz::Answer(host, 3);
    return 0;
}
