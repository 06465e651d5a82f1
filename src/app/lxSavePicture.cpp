/*
 * Turns a live scene into a small PNG and reads such a file back as a texture. When writing, the
 * caller's drawing goes into an off-screen target, the pixels are read back, averaged down, made
 * opaque, encoded and handed to the atomic file writer. Each stage that fails ends the work with
 * its own reason. Both directions need the global core, and writing also needs its drawing device.
 */
#include "app/lxSavePicture.h"

#include "base/atomicFile.h"
#include "engine/moxCore.h"
#include "engine/platform/moxPngWriter.h"

#include <fstream>
#include <iterator>
#include <vector>

namespace lumbrix {
namespace {

// Pictures of saves are small; anything far larger is not one.
constexpr std::uintmax_t kMaxPictureBytes = 4u << 20;

} // namespace

TmoxImage ScaleImage(const TmoxImage& image, int width, int height) {
    TmoxImage out(width, height);
    if (image.Empty() || width <= 0 || height <= 0)
        return out;
    for (int y = 0; y < height; ++y) {
        const int y0 = y * image.Height / height;
        // The source rows are y0 up to but not including y1. Shrinking 600 rows to 150 gives row 2
        // the rows 8 to 11; enlarging would leave the range empty, so at least one row is taken
        // and the division by count below stays valid.
        const int y1 = std::max(y0 + 1, (y + 1) * image.Height / height);
        for (int x = 0; x < width; ++x) {
            const int x0 = x * image.Width / width;
            const int x1 = std::max(x0 + 1, (x + 1) * image.Width / width);
            std::uint32_t sum[4] = {0, 0, 0, 0};
            for (int sy = y0; sy < y1; ++sy) {
                for (int sx = x0; sx < x1; ++sx) {
                    const TmoxColor c = image.At(sx, sy);
                    for (int channel = 0; channel < 4; ++channel)
                        sum[channel] += (c >> (8 * channel)) & 0xFF;
                }
            }
            const auto count = static_cast<std::uint32_t>((y1 - y0) * (x1 - x0));
            TmoxColor c = 0;
            for (int channel = 0; channel < 4; ++channel)
                c |= ((sum[channel] + count / 2) / count) << (8 * channel);
            out.At(x, y) = c;
        }
    }
    return out;
}

bool WriteSavePicture(const std::function<void()>& render, const std::filesystem::path& file,
                      std::string* error) {
    const auto fail = [error](const char* reason) {
        if (error)
            *error = reason;
        return false;
    };
    if (!gCore || !gCore->Device())
        return fail("no drawing device");
    TmoxRenderTarget* target =
        gCore->CreateRenderTarget(gCore->ScreenWidth(), gCore->ScreenHeight(), false);
    if (!target)
        return fail("no off-screen target");
    TmoxImage frame;
    bool read = false;
    if (gCore->Gfx_BeginScene(target)) {
        render();
        // The frame is read while the target's scene is still open, before EndScene.
        read = gCore->ReadFrame(frame);
        gCore->EndScene();
    }
    // Freed before the result is checked, so the failing path releases the target too.
    gCore->FreeRenderTarget(target);
    if (!read)
        return fail("the scene could not be drawn");
    // Every pixel of a picture is opaque, whatever the scene's alpha.
    TmoxImage small = ScaleImage(frame, kSavePictureWidth, kSavePictureHeight);
    for (TmoxColor& pixel : small.Pixels)
        pixel |= 0xFF000000;
    const std::optional<std::vector<std::uint8_t>> png = EncodePng(small);
    if (!png)
        return fail("the picture could not be encoded");
    return WriteFileAtomically(
        file, std::string_view(reinterpret_cast<const char*>(png->data()), png->size()), error);
}

std::shared_ptr<ImoxTexture> LoadSavePicture(const std::filesystem::path& file) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    // The size is checked before the file is opened, so an oversized file is never read into
    // memory.
    if (ec || size == 0 || size > kMaxPictureBytes || !gCore)
        return nullptr;
    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    if (bytes.empty())
        return nullptr;
    return gCore->CreateTextureFromMemoryLogged(bytes, true);
}

} // namespace lumbrix
