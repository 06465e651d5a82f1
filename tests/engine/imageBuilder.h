/*
 * Writes PNG, BMP and TGA files byte by byte into vectors, so that image readers can be tested
 * against known pixels. Pixels makes the input from a function of x and y, and the three makers
 * take that same layout: 0xAARRGGBB values, row after row from the top. They differ in byte order,
 * row order and whether alpha is kept. None of them checks that the vector really holds width *
 * height entries.
 */
#pragma once
// Small image files for tests, written by hand (PNG through zlib).

#include <cstdint>
#include <string>
#include <vector>
#include <zlib.h>

namespace lumbrix::test {

using ImageBytes = std::vector<std::uint8_t>;

// `argb` holds width * height pixels, rows from the top.
inline ImageBytes MakePng(int width, int height, const std::vector<std::uint32_t>& argb) {
    ImageBytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // PNG numbers are big-endian, so the highest byte goes first.
    auto put32 = [](ImageBytes& b, std::uint32_t v) {
        for (int s = 24; s >= 0; s -= 8)
            b.push_back(static_cast<std::uint8_t>(v >> s));
    };
    // The length counts the data alone, while the checksum covers the four type letters as well;
    // that is why both are joined in one body first.
    auto chunk = [&](const char* type, const ImageBytes& data) {
        put32(out, static_cast<std::uint32_t>(data.size()));
        ImageBytes body(type, type + 4);
        body.insert(body.end(), data.begin(), data.end());
        out.insert(out.end(), body.begin(), body.end());
        put32(out, static_cast<std::uint32_t>(crc32_z(0, body.data(), body.size())));
    };
    ImageBytes ihdr;
    put32(ihdr, static_cast<std::uint32_t>(width));
    put32(ihdr, static_cast<std::uint32_t>(height));
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0}); // 8-bit RGBA
    chunk("IHDR", ihdr);
    ImageBytes raw;
    for (int y = 0; y < height; ++y) {
        // Every PNG row starts with a filter byte; 0 means the row is stored unfiltered. A row of
        // 2 pixels thus takes 1 + 8 = 9 bytes.
        raw.push_back(0);
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = argb[static_cast<std::size_t>(y * width + x)];
            // PNG wants red, green, blue, alpha, so the alpha from the top byte goes last.
            raw.insert(raw.end(),
                       {static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
                        static_cast<std::uint8_t>(p), static_cast<std::uint8_t>(p >> 24)});
        }
    }
    // size goes into compress as the room available, at its worst case, and comes back as the
    // bytes used; the resize then cuts off the unused tail.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    ImageBytes packed(size);
    compress(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()));
    packed.resize(size);
    chunk("IDAT", packed);
    chunk("IEND", {});
    return out;
}

// A width x height image whose pixel (x, y) is `pixel(x, y)`.
template <typename F> std::vector<std::uint32_t> Pixels(int width, int height, F pixel) {
    std::vector<std::uint32_t> out;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            out.push_back(pixel(x, y));
    return out;
}

// 24-bit, rows stored from the bottom with padding.
inline ImageBytes MakeBmp(int width, int height, const std::vector<std::uint32_t>& argb) {
    // Rows are padded to a multiple of four bytes: 3 pixels take 9 bytes and a stride of 12, 4
    // pixels take 12 and need no padding.
    const int stride = (width * 3 + 3) & ~3;
    ImageBytes out;
    // BMP numbers are little-endian, the reverse of put32 in MakePng.
    auto put = [&](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    out.push_back('B');
    out.push_back('M');
    // 54 is the 14-byte file header plus the 40-byte info header, and so also the offset of the
    // pixels. A 2 x 2 image has a stride of 8 and 54 + 16 = 70 bytes.
    put(static_cast<std::uint32_t>(54 + stride * height), 4);
    put(0, 4);
    put(54, 4);
    put(40, 4);
    put(static_cast<std::uint32_t>(width), 4);
    put(static_cast<std::uint32_t>(height), 4);
    put(1, 2);
    put(24, 2);
    put(0, 4);
    put(static_cast<std::uint32_t>(stride * height), 4);
    put(2835, 4);
    put(2835, 4);
    put(0, 4);
    put(0, 4);
    for (int y = height - 1; y >= 0; --y) {
        // The low three bytes, lowest first, come out as blue, green, red; alpha is dropped.
        for (int x = 0; x < width; ++x)
            put(argb[static_cast<std::size_t>(y * width + x)], 3);
        for (int pad = width * 3; pad < stride; ++pad)
            out.push_back(0);
    }
    return out;
}

// 32-bit uncompressed, origin top left.
inline ImageBytes MakeTga(int width, int height, const std::vector<std::uint32_t>& argb) {
    // Type 2 is uncompressed true colour; the zeros stand for no id text, no colour map and an
    // origin of 0, 0.
    ImageBytes out = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    out.push_back(static_cast<std::uint8_t>(width));
    out.push_back(static_cast<std::uint8_t>(width >> 8));
    out.push_back(static_cast<std::uint8_t>(height));
    out.push_back(static_cast<std::uint8_t>(height >> 8));
    out.push_back(32);
    // Eight alpha bits in the low half, plus the bit that puts the first row at the top; without
    // that bit the image would read upside down.
    out.push_back(0x28);
    for (std::uint32_t p : argb)
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<std::uint8_t>(p >> (8 * i)));
    return out;
}

} // namespace lumbrix::test
