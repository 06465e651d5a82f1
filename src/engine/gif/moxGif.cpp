/*
 * Decodes GIF data held in memory into frames of colour indices and composes those frames into
 * ARGB pictures. DecodeFrames does the reading through giflib under limits set by its caller:
 * Decode takes the whole animation, DecodeGifPicture the first frame only. TmoxGifPlayer keeps one
 * canvas on which frames are drawn in order, because a frame may cover only part of the picture
 * and rely on what earlier ones left. Advance and SetFrame therefore move through Step, which
 * disposes of the old frame before drawing the next.
 */
#include "engine/gif/moxGif.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <gif_lib.h>

namespace lumbrix {

namespace {

void SetError(std::string* error, std::string text) {
    if (error) {
        *error = std::move(text);
    }
}

struct TReader {
    std::span<const std::uint8_t> data;
    std::size_t pos = 0;
};

// Read callback for giflib, which finds the reader through UserData. At the end of the data it
// returns fewer bytes than asked, which giflib reports as an error. pos never passes data.size(),
// so the subtraction cannot wrap.
int ReadGif(GifFileType* gif, GifByteType* buffer, int length) {
    auto* r = static_cast<TReader*>(gif->UserData);
    std::size_t n =
        std::min(static_cast<std::size_t>(std::max(length, 0)), r->data.size() - r->pos);
    if (n > 0) {
        std::memcpy(buffer, r->data.data() + r->pos, n);
        r->pos += n;
    }
    return static_cast<int>(n);
}

// Lets unique_ptr close the decoder on every return path of DecodeFrames. The error code is
// dropped, as nothing useful can be done with it while closing.
struct TGifCloser {
    void operator()(GifFileType* gif) const {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};

// Browsers show frames that ask for no delay (or 10 ms) for 100 ms; so do we,
// as the files were made to look right there.
double DelaySeconds(int centiseconds) {
    // The result is above zero for any input (0 and 1 give 0.1, 2 gives 0.02).
    // TmoxGifPlayer::Advance depends on this: it divides by the sum of the delays and loops while
    // time is left for a frame.
    return centiseconds <= 1 ? 0.1 : centiseconds / 100.0;
}

} // namespace

// Calls f(canvas offset, frame offset) for every pixel of the frame inside the canvas.
template <class F>
static void ForEachPixel(const TmoxGifImage& image, const TmoxGifFrame& frame, F&& f) {
    // Clipping to the canvas makes the two offsets differ. On a canvas 4 wide, a frame with left
    // 2, top 0 and width 5 visits x 2 and 3: canvas offsets 2 and 3, frame offsets 0 and 1. The
    // visiting order is fixed, row by row, and the player's saved pixels depend on it.
    int x0 = std::max(frame.left, 0), x1 = std::min(frame.left + frame.width, image.Width());
    int y0 = std::max(frame.top, 0), y1 = std::min(frame.top + frame.height, image.Height());
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            f(static_cast<std::size_t>(y) * static_cast<std::size_t>(image.Width()) +
                  static_cast<std::size_t>(x),
              static_cast<std::size_t>(y - frame.top) * static_cast<std::size_t>(frame.width) +
                  static_cast<std::size_t>(x - frame.left));
        }
    }
}

std::shared_ptr<TmoxGifImage> TmoxGifImage::DecodeFrames(std::span<const std::uint8_t> data,
                                                         const TLimits& limits,
                                                         std::string* error) {
    // Declared before gif so that it outlives the decoder, which holds a pointer to it.
    TReader reader{data};
    int code = 0;
    std::unique_ptr<GifFileType, TGifCloser> gif(DGifOpen(&reader, ReadGif, &code));
    if (!gif) {
        SetError(error, GifErrorString(code) ? GifErrorString(code) : "not a GIF");
        return nullptr;
    }
    // Accepts null because GifErrorString returns null for a code it does not know.
    auto fail = [&](const char* why) {
        SetError(error, why ? why : "damaged GIF");
        return nullptr;
    };
    // A lambda, so that gif->Error is read after the failing call and not here.
    auto giflib_error = [&] { return GifErrorString(gif->Error); };
    // The product is taken in size_t because two 16-bit sides can overflow int: 65535 x 65535
    // does.
    if (gif->SWidth <= 0 || gif->SHeight <= 0 ||
        static_cast<std::size_t>(gif->SWidth) * static_cast<std::size_t>(gif->SHeight) >
            limits.CanvasPixels) {
        return fail("picture size out of bounds");
    }
    auto image = std::make_shared<TmoxGifImage>();
    image->width_ = gif->SWidth;
    image->height_ = gif->SHeight;
    std::size_t decoded = 0;
    // Holds the latest graphics control extension, which applies to the next image only. It
    // starts, and is reset after each frame, with values meaning no transparency and no delay.
    GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif.get(), &type) == GIF_ERROR) {
            // Only the trailer missing after complete frames is forgiven.
            if (!image->frames_.empty() && reader.pos == data.size()) {
                break;
            }
            return fail(giflib_error());
        }
        if (type == TERMINATE_RECORD_TYPE) {
            break;
        }
        if (type == EXTENSION_RECORD_TYPE) {
            int ext_code = 0;
            GifByteType* ext = nullptr;
            if (DGifGetExtension(gif.get(), &ext_code, &ext) == GIF_ERROR) {
                return fail(giflib_error());
            }
            // ext[0] is the length of the block and the data follows it. This must be read before
            // the loop below, which moves ext on to later blocks.
            if (ext_code == GRAPHICS_EXT_FUNC_CODE && ext && ext[0] >= 4) {
                DGifExtensionToGCB(ext[0], ext + 1, &control);
            }
            // The remaining sub-blocks have to be consumed, or the next record type would be read
            // from the middle of the extension. giflib sets ext to null at the end.
            while (ext) {
                if (DGifGetExtensionNext(gif.get(), &ext) == GIF_ERROR) {
                    return fail(giflib_error());
                }
            }
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE) {
            return fail("damaged GIF");
        }
        // Refuses the file when one more image follows a full count. With StopAtLimit the loop has
        // already ended at the bottom, so later frames are not even examined.
        if (image->frames_.size() >= limits.Frames) {
            return fail("too many frames");
        }
        if (DGifGetImageDesc(gif.get()) == GIF_ERROR) {
            return fail(giflib_error());
        }
        const GifImageDesc& desc = gif->Image;
        if (desc.Width <= 0 || desc.Height <= 0) {
            return fail("empty frame");
        }
        auto pixels = static_cast<std::size_t>(desc.Width) * static_cast<std::size_t>(desc.Height);
        // Written as a subtraction so that no sum can overflow; decoded never exceeds the limit,
        // so it cannot wrap either. With a limit of 100 and 60 used, a frame of 50 is refused,
        // before memory is reserved for it.
        if (pixels > limits.DecodedPixels - decoded) {
            return fail("frames too large");
        }
        decoded += pixels;
        // A frame's own colour table takes precedence over the one shared by the file.
        const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
        if (!map || map->ColorCount <= 0) {
            return fail("no colour table");
        }
        TmoxGifFrame frame;
        frame.left = desc.Left;
        frame.top = desc.Top;
        frame.width = desc.Width;
        frame.height = desc.Height;
        frame.indices.resize(pixels);
        if (desc.Interlace) {
            // Interlaced rows arrive in four passes and are stored at their final place. For
            // height 10 the passes give rows 0 and 8, then 4, then 2 and 6, then 1, 3, 5, 7 and 9.
            static constexpr int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
            for (int pass = 0; pass < 4; ++pass) {
                for (int y = kStart[pass]; y < desc.Height; y += kStep[pass]) {
                    if (DGifGetLine(gif.get(),
                                    frame.indices.data() + static_cast<std::size_t>(y) *
                                                               static_cast<std::size_t>(desc.Width),
                                    desc.Width) == GIF_ERROR) {
                        return fail(giflib_error());
                    }
                }
            }
        } else if (DGifGetLine(gif.get(), frame.indices.data(), static_cast<int>(pixels)) ==
                   GIF_ERROR) {
            return fail(giflib_error());
        }
        frame.palette.reserve(static_cast<std::size_t>(map->ColorCount));
        for (int i = 0; i < map->ColorCount; ++i) {
            const GifColorType& c = map->Colors[i];
            bool magenta =
                limits.MagentaTransparent && c.Red == 255 && c.Green == 0 && c.Blue == 255;
            // Red 1, green 2, blue 3 becomes 0xFF010203. The table may be shorter than 256
            // entries, so whoever draws must check an index against its size.
            frame.palette.push_back(magenta ? 0u
                                            : 0xFF000000u | std::uint32_t{c.Red} << 16 |
                                                  std::uint32_t{c.Green} << 8 | c.Blue);
        }
        frame.transparent = control.TransparentColor;
        frame.disposal = control.DisposalMode;
        frame.delay = DelaySeconds(control.DelayTime);
        control = {DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
        image->frames_.push_back(std::move(frame));
        if (limits.StopAtLimit && image->frames_.size() >= limits.Frames) {
            break;
        }
    }
    if (image->frames_.empty()) {
        return fail("no frames");
    }
    return image;
}

std::shared_ptr<const TmoxGifImage> TmoxGifImage::Decode(std::span<const std::uint8_t> data,
                                                         std::string* error) {
    return DecodeFrames(data, {kMaxCanvasPixels, kMaxDecodedPixels, kMaxFrames, false, true},
                        error);
}

std::optional<TmoxImage> DecodeGifPicture(std::span<const std::uint8_t> data,
                                          std::size_t max_pixels, std::string* error) {
    // The first frame alone, and no frame larger than the picture may be.
    const auto gif =
        TmoxGifImage::DecodeFrames(data, {max_pixels, max_pixels, 1, true, false}, error);
    if (!gif) {
        return std::nullopt;
    }
    TmoxImage picture(gif->Width(), gif->Height());
    const TmoxGifFrame& frame = gif->Frame(0);
    ForEachPixel(*gif, frame, [&](std::size_t at, std::size_t src) {
        const int colour = frame.indices[src];
        if (colour != frame.transparent &&
            static_cast<std::size_t>(colour) < frame.palette.size()) {
            picture.Pixels[at] = frame.palette[static_cast<std::size_t>(colour)];
        }
    });
    return picture;
}

// The image must not be null and must have a frame, which DecodeFrames ensures for what it
// returns. The canvas is sized before Restart, which draws on it.
TmoxGifPlayer::TmoxGifPlayer(std::shared_ptr<const TmoxGifImage> image) : image_(std::move(image)) {
    canvas_.resize(static_cast<std::size_t>(image_->Width()) *
                   static_cast<std::size_t>(image_->Height()));
    for (std::size_t i = 0; i < image_->FrameCount(); ++i) {
        loop_time_ += image_->Frame(i).delay;
    }
    Restart();
}

// Clears the canvas instead of disposing of the last frame, so each loop starts from the same
// picture. elapsed_ is left alone, since Advance may be carrying time over into frame 0.
void TmoxGifPlayer::Restart() {
    std::fill(canvas_.begin(), canvas_.end(), 0);
    frame_ = 0;
    Draw(0);
    ++version_;
}

void TmoxGifPlayer::Step() {
    if (frame_ + 1 >= image_->FrameCount()) {
        Restart();
        return;
    }
    Dispose(frame_);
    Draw(++frame_);
    ++version_;
}

void TmoxGifPlayer::Draw(std::size_t index) {
    const TmoxGifFrame& frame = image_->Frame(index);
    // The pixels under the frame are saved before it is drawn. One buffer is enough because Step
    // disposes of this frame before drawing another.
    if (frame.disposal == DISPOSE_PREVIOUS) {
        saved_.clear();
        ForEachPixel(*image_, frame,
                     [&](std::size_t at, std::size_t) { saved_.push_back(canvas_[at]); });
    }
    ForEachPixel(*image_, frame, [&](std::size_t at, std::size_t src) {
        int colour = frame.indices[src];
        if (colour == frame.transparent) {
            return;
        }
        // An index past the colour table draws nothing, like a transparent one.
        if (static_cast<std::size_t>(colour) < frame.palette.size()) {
            canvas_[at] = frame.palette[static_cast<std::size_t>(colour)];
        }
    });
}

void TmoxGifPlayer::Dispose(std::size_t index) {
    const TmoxGifFrame& frame = image_->Frame(index);
    if (frame.disposal == DISPOSE_BACKGROUND) {
        ForEachPixel(*image_, frame, [&](std::size_t at, std::size_t) { canvas_[at] = 0; });
    } else if (frame.disposal == DISPOSE_PREVIOUS) {
        std::size_t k = 0;
        // Reads saved_ back in the order Draw filled it; both walks cover the same clipped
        // rectangle.
        ForEachPixel(*image_, frame,
                     [&](std::size_t at, std::size_t) { canvas_[at] = saved_[k++]; });
    }
}

void TmoxGifPlayer::SetFrame(long long index) {
    auto count = static_cast<long long>(image_->FrameCount());
    // The remainder first: negating the smallest index would overflow.
    const long long remainder = index % count;
    // With 5 frames, index -7 leaves a remainder of -2 and shows frame 2.
    const auto n = static_cast<std::size_t>(remainder < 0 ? -remainder : remainder);
    // Frames cannot be undone, so going back means replaying from frame 0.
    if (n < frame_) {
        Restart();
    }
    while (frame_ < n) {
        Step();
    }
    elapsed_ = 0;
    ++version_;
}

bool TmoxGifPlayer::Advance(double seconds) {
    // Written as !(seconds > 0) so that NaN is refused along with zero and negative times.
    if (suspended_ || speed_ == 0 || image_->FrameCount() < 2 || !(seconds > 0)) {
        return false;
    }
    // At speed 200, 0.05 seconds count as 0.1.
    elapsed_ += seconds * speed_ / 100.0;
    // Whole loops change nothing; skipping them bounds the work after a stall.
    if (elapsed_ >= loop_time_) {
        elapsed_ = std::fmod(elapsed_, loop_time_);
    }
    bool changed = false;
    // Several frames may pass in one call, and the time left over stays in elapsed_ for the frame
    // now showing.
    while (elapsed_ >= image_->Frame(frame_).delay) {
        elapsed_ -= image_->Frame(frame_).delay;
        Step();
        changed = true;
    }
    return changed;
}

void TmoxGifPlayer::SetSpeed(int percent) {
    // Speed 0 halts the animation, as Advance then returns at once and keeps elapsed_.
    speed_ = std::clamp(percent, 0, kMaxSpeed);
}

} // namespace lumbrix
