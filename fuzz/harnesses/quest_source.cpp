// Quest source: the bytes up to the first NUL are the main file "game.qst",
// the rest the file "inc.qst" that it may include. The host loads the quest
// from a scratch folder with the player's own reader (encodings, includes),
// runs it under a statement limit, answers a few waits, saves and loads.

#include "hostDriver.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace lumbrix;
    const std::filesystem::path folder = fuzz::FreshFolder("quest");
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::size_t split = bytes.find('\0');
    fuzz::WriteFile(folder / "game.qst", bytes.substr(0, split));
    fuzz::WriteFile(folder / "inc.qst",
                    split == std::string_view::npos ? std::string_view() : bytes.substr(split + 1));
    TlxQuestHost host;
    fuzz::SetUpHost(host, folder);
    try {
        host.Start(folder / "game.qst");
    } catch (const ELUMXStatementLimit&) {
    } catch (const ElxQuestFileError&) {
        return 0;
    }
    fuzz::Answer(host, 4);
    host.SaveGame(2);
    fuzz::Answer(host, 2);
    try {
        host.LoadGame(2);
    } catch (const ELUMXStatementLimit&) {
    }
    fuzz::Answer(host, 2);
    return 0;
}
