/*
 * Opens SDL_image at run time and hands out a table of its functions, or null. The first call to
 * SdlImageApi runs Load; its outcome, failure included, is kept, so later calls neither try again
 * nor log again.
 */
#include "engine/platform/moxSdlImageLibrary.h"

#include "engine/platform/moxSharedLibrary.h"

#include <SDL.h>
#include <memory>

namespace lumbrix {
namespace {

// Library must live as long as Api is used, since the pointers lead into its code.
struct TLoaded {
    std::unique_ptr<TmoxSharedLibrary> Library;
    TmoxSdlImageApi Api{};
    bool Complete = false;
};

TLoaded Load() {
    TLoaded loaded;
#if defined(_WIN32)
    loaded.Library =
        std::make_unique<TmoxSharedLibrary>(std::initializer_list<const char*>{"SDL2_image.dll"});
#elif defined(__APPLE__)
    loaded.Library = std::make_unique<TmoxSharedLibrary>(
        std::initializer_list<const char*>{"libSDL2_image-2.0.0.dylib", "libSDL2_image.dylib"});
#else
    loaded.Library = std::make_unique<TmoxSharedLibrary>(
        std::initializer_list<const char*>{"libSDL2_image-2.0.so.0", "libSDL2_image.so"});
#endif
    TmoxSharedLibrary& lib = *loaded.Library;
    TmoxSdlImageApi& api = loaded.Api;
    // The chain stops at the first function that is lacking, so Error tells of that one, or of the
    // failed opening.
    loaded.Complete =
        lib.Bind(api.LoadPng, "IMG_LoadPNG_RW") && lib.Bind(api.LoadJpg, "IMG_LoadJPG_RW") &&
        lib.Bind(api.LoadBmp, "IMG_LoadBMP_RW") && lib.Bind(api.LoadTga, "IMG_LoadTGA_RW") &&
        lib.Bind(api.SavePng, "IMG_SavePNG_RW");
    if (!loaded.Complete)
        SDL_Log("SDL_image cannot be loaded: %s", lib.Error().c_str());
    return loaded;
}

} // namespace

const TmoxSdlImageApi* SdlImageApi() {
    // Never closed, as the libraries linked in are not.
    static const TLoaded* const loaded = std::make_unique<TLoaded>(Load()).release();
    return loaded->Complete ? &loaded->Api : nullptr;
}

} // namespace lumbrix
