// The yardstick of the start-up benchmark: the least a program can do to
// show a frame, with the same window, context and size as the player's.
// SDL, an 800 x 600 window with an OpenGL 3.3 core context, one cleared
// frame presented (the time then printed, "first frame NANOSECONDS" of the
// steady clock), then everything closed again.

#include <SDL2/SDL.h>
#include <chrono>
#include <cstdio>

namespace {

using TClearColor = void (*)(float, float, float, float);
using TClear = void (*)(unsigned);
constexpr unsigned kColorBufferBit = 0x00004000;

} // namespace

int main() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        SDL_Log("SDL_Init: %s", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* window = SDL_CreateWindow("first frame", SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, 800, 600, SDL_WINDOW_OPENGL);
    if (window == nullptr) {
        SDL_Log("SDL_CreateWindow: %s", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (context == nullptr) {
        SDL_Log("SDL_GL_CreateContext: %s", SDL_GetError());
        SDL_DestroyWindow(window);
        SDL_Quit();
        return 1;
    }
    SDL_GL_SetSwapInterval(0);
    auto clear_color = reinterpret_cast<TClearColor>(SDL_GL_GetProcAddress("glClearColor"));
    auto clear = reinterpret_cast<TClear>(SDL_GL_GetProcAddress("glClear"));
    clear_color(0, 0, 0, 1);
    clear(kColorBufferBit);
    SDL_GL_SwapWindow(window);
    // The time the frame went to the screen, as the player prints it.
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    std::printf("first frame %lld\n",
                static_cast<long long>(
                    std::chrono::duration_cast<std::chrono::nanoseconds>(since).count()));
    std::fflush(stdout);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
