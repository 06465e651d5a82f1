/*
 * Computes CRC-32 by two routes that can follow each other on one input. The whole 16-byte blocks
 * of a run of at least 64 bytes are folded when the processor allows it, and zlib continues from
 * that value over the remaining bytes, or does all the work otherwise.
 */
#include "base/crc32.h"

#include <zlib.h>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define LUMBRIX_CRC_CLMUL 1
#include <immintrin.h>
#endif

namespace lumbrix {
namespace {

#if LUMBRIX_CRC_CLMUL
// Enables the instructions for the marked functions alone, so the rest of the program still runs
// on processors without them; HasClmul must be asked before FoldCrc is called.
#define LUMBRIX_CLMUL_TARGET __attribute__((target("pclmul,sse4.1")))

LUMBRIX_CLMUL_TARGET inline __m128i Load16(const std::uint8_t* at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

LUMBRIX_CLMUL_TARGET inline __m128i Fold16(__m128i x, __m128i k) {
    return _mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x00), _mm_clmulepi64_si128(x, k, 0x11));
}

// CRC-32 by folding 64 bytes at a time with carry-less multiplication, then
// a Barrett reduction. Takes and gives the raw register (not complemented);
// `size` is a multiple of 16 and at least 64.
LUMBRIX_CLMUL_TARGET std::uint32_t FoldCrc(std::uint32_t crc, const std::uint8_t* p,
                                           std::size_t size) {
    // The running value enters by xor into the first four bytes of the data.
    __m128i x1 = _mm_xor_si128(Load16(p), _mm_cvtsi32_si128(static_cast<int>(crc)));
    __m128i x2 = Load16(p + 16), x3 = Load16(p + 32), x4 = Load16(p + 48);
    p += 64;
    size -= 64;
    __m128i k = _mm_set_epi64x(0x1c6e41596, 0x154442bd4);
    while (size >= 64) {
        x1 = _mm_xor_si128(Fold16(x1, k), Load16(p));
        x2 = _mm_xor_si128(Fold16(x2, k), Load16(p + 16));
        x3 = _mm_xor_si128(Fold16(x3, k), Load16(p + 32));
        x4 = _mm_xor_si128(Fold16(x4, k), Load16(p + 48));
        p += 64;
        size -= 64;
    }
    // The lanes lie 16 bytes apart, so from here a fold carries over 16 bytes instead of 64 and
    // needs other constants.
    k = _mm_set_epi64x(0x0ccaa009e, 0x1751997d0);
    x1 = _mm_xor_si128(Fold16(x1, k), x2);
    x1 = _mm_xor_si128(Fold16(x1, k), x3);
    x1 = _mm_xor_si128(Fold16(x1, k), x4);
    while (size >= 16) {
        x1 = _mm_xor_si128(Fold16(x1, k), Load16(p));
        p += 16;
        size -= 16;
    }
    // 128 bits to 64, then to 32 (which appends 32 zero bits).
    x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), _mm_clmulepi64_si128(x1, k, 0x10));
    const __m128i mask = _mm_set_epi32(0, 0, 0, -1);
    const __m128i k5 = _mm_set_epi64x(0, 0x163cd6124);
    x1 = _mm_xor_si128(_mm_srli_si128(x1, 4),
                       _mm_clmulepi64_si128(_mm_and_si128(x1, mask), k5, 0x00));
    const __m128i poly = _mm_set_epi64x(0x1F7011641, 0x1DB710641);
    __m128i t = _mm_clmulepi64_si128(_mm_and_si128(x1, mask), poly, 0x10);
    t = _mm_clmulepi64_si128(_mm_and_si128(t, mask), poly, 0x00);
    return static_cast<std::uint32_t>(_mm_extract_epi32(_mm_xor_si128(x1, t), 1));
}

bool HasClmul() {
    static const bool has = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
    return has;
}
#endif

} // namespace

std::uint32_t Crc32(std::uint32_t crc, const std::uint8_t* data, std::size_t size) {
#if LUMBRIX_CRC_CLMUL
    if (size >= 64 && HasClmul()) {
        // Rounds down to a multiple of 16: of 100 bytes, 96 are folded and 4 are left to zlib.
        const std::size_t bulk = size & ~static_cast<std::size_t>(15);
        // zlib's values are complemented and FoldCrc's register is not, hence the complement on
        // both sides.
        crc = ~FoldCrc(~crc, data, bulk);
        data += bulk;
        size -= bulk;
    }
#endif
    // crc32_z takes a size_t length, so a run of 4 GB or more is not cut short.
    return static_cast<std::uint32_t>(crc32_z(crc, data, size));
}

std::uint32_t Crc32(std::string_view bytes) {
    return Crc32(0, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

} // namespace lumbrix
