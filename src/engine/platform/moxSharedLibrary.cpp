#include "engine/platform/moxSharedLibrary.h"

#if defined(_WIN32)
#include <SDL.h>
#else
#include <dlfcn.h>
#endif

namespace lumbrix {

namespace {

// Lazily bound where the system allows: binding every function of a large
// library and of all it pulls in at once takes longer than the few calls
// made through it.
void* Open(const char* name, std::string& error) {
#if defined(_WIN32)
    void* handle = SDL_LoadObject(name);
    if (!handle)
        error = SDL_GetError();
#else
    void* handle = dlopen(name, RTLD_LAZY | RTLD_LOCAL);
    if (!handle)
        error = dlerror();
#endif
    return handle;
}

} // namespace

TmoxSharedLibrary::TmoxSharedLibrary(std::initializer_list<const char*> names) {
    for (const char* name : names) {
        std::string reason;
        handle_ = Open(name, reason);
        if (handle_)
            return;
        if (!error_.empty())
            error_ += "; ";
        error_ += reason;
    }
}

TmoxSharedLibrary::~TmoxSharedLibrary() {
    if (!handle_)
        return;
#if defined(_WIN32)
    SDL_UnloadObject(handle_);
#else
    dlclose(handle_);
#endif
}

void* TmoxSharedLibrary::Symbol(const char* name) {
    if (!handle_)
        return nullptr;
#if defined(_WIN32)
    void* symbol = SDL_LoadFunction(handle_, name);
    if (!symbol)
        error_ = SDL_GetError();
#else
    void* symbol = dlsym(handle_, name);
    if (!symbol)
        error_ = dlerror();
#endif
    return symbol;
}

} // namespace lumbrix
