// Skins: the XML file read as the player reads a quest's skin, its textures,
// fonts and button frames loaded on an engine without a GPU (the files it
// may name are a picture and a font beside it), and every scene's part read.

#include "engine/moxCore.h"
#include "engine/moxNullPlatform.h"
#include "gui/lxDefaultLook.h"
#include "gui/lxSkin.h"
#include "gui/lxSkinLooks.h"
#include "scratchFolder.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

std::filesystem::path& Folder() {
    static std::filesystem::path folder;
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    using namespace lumbrix;
    Folder() = fuzz::FreshFolder("skin");
    const std::filesystem::path corpus = LUMBRIX_SOURCE_DIR "/fuzz/corpus";
    std::filesystem::copy_file(corpus / "image" / "rgba.png", Folder() / "pic.png");
    std::filesystem::copy_file(corpus / "image" / "rgba.png", Folder() / "tiny.png");
    std::filesystem::copy_file(corpus / "hge_font" / "tiny.fnt", Folder() / "tiny.fnt");
    CreateCore(800, 600, true, "fuzz",
               std::make_unique<null::TNullPlatform>(null::TNullClockKind::Stepped));
    gCore->SetLogPath({});
    gCore->UseSound = false;
    gCore->InitEngine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace lumbrix;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto skin = TlxSkin::Parse(text, (Folder() / "skin.xml").string(), false);
    if (!skin)
        return 0;
    skin->LoadResources();
    TlxDefaultLook defaults;
    ReadMainLook(*skin, defaults);
    ReadSplashLook(*skin, defaults);
    ReadSaveLoadLook(*skin, defaults);
    defaults.Clear();
    return 0;
}
