#pragma once
// The picture beside a save: the scene drawn into an off-screen target of
// the screen's size, scaled down to 200 x 150 and written as a PNG,
// atomically; and read back for the save/load screen.

#include "engine/render/moxImage.h"
#include "engine/render/moxTextures.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace lumbrix {

inline constexpr int kSavePictureWidth = 200;
inline constexpr int kSavePictureHeight = 150;

// `image` scaled to `width` x `height`, each pixel the mean of the pixels it
// covers.
TmoxImage ScaleImage(const TmoxImage& image, int width, int height);

// Draws with `render` (the scene's drawing) and writes the picture; false,
// with the reason (UTF-8) when given, when there is no drawing device or the
// file cannot be written.
bool WriteSavePicture(const std::function<void()>& render, const std::filesystem::path& file,
                      std::string* error = nullptr);

// The picture as a texture; none when it is missing or is no picture.
std::shared_ptr<ImoxTexture> LoadSavePicture(const std::filesystem::path& file);

} // namespace lumbrix
