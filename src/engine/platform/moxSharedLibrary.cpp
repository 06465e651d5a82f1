#include "engine/platform/moxSharedLibrary.h"

#include <SDL.h>

namespace lumbrix {

TmoxSharedLibrary::TmoxSharedLibrary(std::initializer_list<const char*> names) {
    for (const char* name : names) {
        handle_ = SDL_LoadObject(name);
        if (handle_)
            return;
        if (!error_.empty())
            error_ += "; ";
        error_ += SDL_GetError();
    }
}

TmoxSharedLibrary::~TmoxSharedLibrary() {
    if (handle_)
        SDL_UnloadObject(handle_);
}

void* TmoxSharedLibrary::Symbol(const char* name) {
    if (!handle_)
        return nullptr;
    void* symbol = SDL_LoadFunction(handle_, name);
    if (!symbol)
        error_ = SDL_GetError();
    return symbol;
}

} // namespace lumbrix
