#pragma once
// The value types that all drawing code shares: colours, vertices, quads,
// triangles, rectangles, points and the blend-mode bits.

#include "base/geometry.h"

#include <cstdint>
#include <memory>

namespace lumbrix {

class TmoxDeviceTexture;

// 0xAARRGGBB; alpha 255 is opaque.
using TmoxColor = std::uint32_t;

constexpr TmoxColor MakeARGB(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return (a << 24) | (r << 16) | (g << 8) | b;
}

struct TmoxARGB {
    std::uint8_t A = 0;
    std::uint8_t R = 0;
    std::uint8_t G = 0;
    std::uint8_t B = 0;
};

constexpr TmoxARGB SplitARGB(TmoxColor color) {
    return {static_cast<std::uint8_t>(color >> 24), static_cast<std::uint8_t>(color >> 16),
            static_cast<std::uint8_t>(color >> 8), static_cast<std::uint8_t>(color)};
}

// Blend mode bits. Clear bits mean: colour modulate, additive blending, no depth write.
constexpr std::int32_t bmColorAdd = 1;
constexpr std::int32_t bmAlphaBlend = 2;
constexpr std::int32_t bmZWrite = 4;
constexpr std::int32_t bmDefault = bmAlphaBlend;

// The layout of the vertex buffer: position in logical pixels (z 0 to 1),
// ARGB colour, texture coordinates 0 to 1.
struct TmoxVertex {
    float X = 0;
    float Y = 0;
    float Z = 0;
    TmoxColor Color = 0;
    float TX = 0;
    float TY = 0;
};
static_assert(sizeof(TmoxVertex) == 24);

// Corners from the top left, clockwise. No texture: a colour-only quad.
struct TmoxQuad {
    TmoxVertex V[4];
    std::shared_ptr<TmoxDeviceTexture> Tex;
    std::int32_t Blend = bmDefault;
};

struct TmoxTriple {
    TmoxVertex V[3];
    std::shared_ptr<TmoxDeviceTexture> Tex;
    std::int32_t Blend = bmDefault;
};

} // namespace lumbrix
