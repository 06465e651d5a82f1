/*
 * Holds Crc32 to the results of zlib's crc32_z over fixed pseudo-random data, for lengths next to
 * powers of two, odd starts and several seeds.
 */
#include "base/crc32.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <random>
#include <vector>
#include <zlib.h>

using namespace lumbrix;

namespace {

std::vector<std::uint8_t> RandomBytes(std::size_t size, unsigned seed) {
    // A fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 random(seed);
    std::vector<std::uint8_t> bytes(size);
    for (auto& b : bytes)
        b = static_cast<std::uint8_t>(random());
    return bytes;
}

TEST(Crc32, AgreesWithZlibForAnyLengthAndStart) {
    const auto data = RandomBytes(70000, 11);
    for (std::size_t size : {0, 1, 15, 16, 63, 64, 65, 79, 80, 127, 128, 129, 1000, 4096, 70000}) {
        for (std::size_t start : {0, 1, 7}) {
            // The full 70000 bytes fit only from start 0; from 1 or 7 they would run past the end.
            if (start + size > data.size())
                continue;
            for (std::uint32_t seed : {0u, 0xFFFFFFFFu, 0x12345678u}) {
                const std::uint8_t* p = data.data() + start;
                EXPECT_EQ(Crc32(seed, p, size), crc32_z(seed, p, size))
                    << size << " at " << start << " from " << seed;
            }
        }
    }
    // Slices continue one another.
    const std::uint32_t whole = Crc32(0, data.data(), data.size());
    // The result of one slice is the seed of the next.
    std::uint32_t parts = Crc32(0, data.data(), 1000);
    parts = Crc32(parts, data.data() + 1000, data.size() - 1000);
    EXPECT_EQ(parts, whole);
}

} // namespace
