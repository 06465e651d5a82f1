#pragma once
// SDL_image, opened when the first picture is read or written: the library
// and the image codecs it depends on would otherwise load at every start,
// also of runs that show no picture.

#include <SDL_image.h>

namespace lumbrix {

// The functions of SDL_image the platform layer calls.
struct TmoxSdlImageApi {
    decltype(&IMG_LoadPNG_RW) LoadPng;
    decltype(&IMG_LoadJPG_RW) LoadJpg;
    decltype(&IMG_LoadBMP_RW) LoadBmp;
    decltype(&IMG_LoadTGA_RW) LoadTga;
    decltype(&IMG_SavePNG_RW) SavePng;
};

// The library, opened on the first call and kept for the rest of the run;
// null when it cannot be opened or lacks a function.
const TmoxSdlImageApi* SdlImageApi();

} // namespace lumbrix
