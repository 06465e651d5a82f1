// qs2-keygen: writes a ".qs2" key file (format: src/core/lumxQs2Key.cpp).
//
//   qs2-keygen [--seed TEXT] OUTPUT
//
// The output depends on the seed alone. assets/lumbrix.qs2key is this
// program's output for the default seed "Lumbrix qs2 key set 1". See README.md.

#include "core/lumxQs2Key.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <nettle/blowfish.h>
#include <nettle/md5.h>
#include <string>
#include <vector>

namespace {

constexpr const char* kDefaultSeed = "Lumbrix qs2 key set 1";

// Bytes drawn from the seed: MD5(seed + 32-bit little-endian block number)
// for blocks 0, 1, 2...
class SeedStream {
public:
    explicit SeedStream(std::string seed) : seed_(std::move(seed)) {}

    std::uint8_t Next() {
        if (used_ == MD5_DIGEST_SIZE) {
            md5_ctx ctx;
            md5_init(&ctx);
            md5_update(&ctx, seed_.size(), reinterpret_cast<const std::uint8_t*>(seed_.data()));
            std::uint8_t number[4];
            for (int i = 0; i < 4; ++i)
                number[i] = static_cast<std::uint8_t>(block_ >> (8 * i));
            md5_update(&ctx, sizeof number, number);
            md5_digest(&ctx, MD5_DIGEST_SIZE, digest_);
            ++block_;
            used_ = 0;
        }
        return digest_[used_++];
    }

private:
    std::string seed_;
    std::uint32_t block_ = 0;
    std::uint8_t digest_[MD5_DIGEST_SIZE]{};
    std::size_t used_ = MD5_DIGEST_SIZE;
};

lumbrix::TLUMXQs2Key MakeKey(const std::string& seed) {
    SeedStream stream(seed);
    // The schedule is Blowfish's own expansion of a 56-byte key drawn from
    // the seed; the key text and the counter's start value follow it.
    std::uint8_t cipher_key[BLOWFISH_MAX_KEY_SIZE];
    for (auto& b : cipher_key)
        b = stream.Next();
    blowfish_ctx ctx;
    blowfish_set_key(&ctx, sizeof cipher_key, cipher_key);

    lumbrix::TLUMXQs2Key key;
    for (std::size_t i = 0; i < key.P.size(); ++i)
        key.P[i] = ctx.p[i];
    for (std::size_t box = 0; box < 4; ++box)
        for (std::size_t i = 0; i < 256; ++i)
            key.S[box][i] = ctx.s[box][i];
    for (auto& b : key.KeyText)
        b = stream.Next();
    key.CounterStart = stream.Next();
    return key;
}

} // namespace

int main(int argc, char** argv) {
    std::string seed = kDefaultSeed;
    std::vector<std::string> rest;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--seed" && i + 1 < argc)
            seed = argv[++i];
        else
            rest.push_back(arg);
    }
    if (rest.size() != 1 || rest[0].starts_with("-")) {
        std::fputs("usage: qs2-keygen [--seed TEXT] OUTPUT\n", stderr);
        return 1;
    }
    const std::string bytes = lumbrix::SerializeQs2Key(MakeKey(seed));
    std::ofstream out(rest[0], std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "qs2-keygen: cannot write %s\n", rest[0].c_str());
        return 1;
    }
    return 0;
}
