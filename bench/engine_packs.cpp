// Reading packed resources. Extracting a deflated 1 MB entry is compared with
// zlib inflating the same bytes from memory, the bound extraction can reach.

#include "../tests/engine/zipBuilder.h"
#include "engine/resources/moxResources.h"
#include "engine/resources/moxZip.h"

#include <benchmark/benchmark.h>

using namespace lumbrix;
using namespace lumbrix::test;

namespace {

// InflateOnce gets an output buffer of exactly this size, and the throughput figures count this
// many bytes a pass.
constexpr std::size_t kEntrySize = 1024 * 1024;

// Members are initialised in declaration order: packed is made from text and file from dir, so
// neither pair may be swapped.
struct PackFixture {
    TempFolder dir{"bench_packs"};
    Bytes text = TextLike(kEntrySize, 42);
    Bytes packed = RawDeflate(text);
    std::filesystem::path file = dir / "bench.pak";

    PackFixture() {
        ZipBuilder zip;
        // The small entries make name look-ups search a pack of 201 names instead of one.
        for (int i = 0; i < 200; ++i)
            zip.Add("pics/picture" + std::to_string(i) + ".png", ToBytes("x"), false);
        zip.Add("Data/Big.txt", text, true);
        WriteFile(file, zip.Build());
    }
};

// Built on the first call and shared until the program exits. Callers reach it before their timed
// loops, so building the pack is not measured.
PackFixture& Fixture() {
    static PackFixture fixture;
    return fixture;
}

void BM_ExtractDeflated1MB(benchmark::State& state) {
    TmoxZipPack pack(Fixture().file);
    // The index is found once, outside the loop, so only extraction is timed.
    const int index = pack.IndexOf("data\\big.txt");
    TmoxBlock out;
    for (auto _ : state) {
        if (!pack.Extract(index, out))
            state.SkipWithError("extract failed");
        benchmark::DoNotOptimize(out.data());
    }
    // Counts inflated bytes, not packed ones, so the rates compare directly: 500 passes give
    // 524,288,000 bytes.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kEntrySize));
}
BENCHMARK(BM_ExtractDeflated1MB);

void BM_LoadResourceDeflated1MB(benchmark::State& state) {
    TmoxResources res;
    res.AttachPack(Fixture().file);
    for (auto _ : state) {
        // The name is resolved on every pass, unlike in the benchmark above, which reuses an
        // index.
        auto data = res.LoadResource("DATA/BIG.TXT", true);
        benchmark::DoNotOptimize(data->data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kEntrySize));
}
BENCHMARK(BM_LoadResourceDeflated1MB);

// zlib alone: raw inflate of the same compressed bytes from memory.
void InflateOnce(const Bytes& packed, Bytes& out) {
    // Zeroing leaves the allocator hooks null, which makes inflateInit2 use zlib's own.
    z_stream zs{};
    // Negative window bits mean raw deflate data without zlib header or checksum, the form zip
    // entries use.
    inflateInit2(&zs, -MAX_WBITS);
    zs.next_in = const_cast<Bytef*>(packed.data());
    zs.avail_in = static_cast<uInt>(packed.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    // Z_FINISH inflates everything in one call, so out must already have the full size; it is
    // never grown here.
    inflate(&zs, Z_FINISH);
    inflateEnd(&zs);
}

void BM_ZlibInflate1MB(benchmark::State& state) {
    const Bytes& packed = Fixture().packed;
    Bytes out(kEntrySize);
    for (auto _ : state) {
        InflateOnce(packed, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kEntrySize));
}
BENCHMARK(BM_ZlibInflate1MB);

// zlib inflate plus the CRC-32 every extraction checks.
void BM_ZlibInflateAndCrc1MB(benchmark::State& state) {
    const Bytes& packed = Fixture().packed;
    Bytes out(kEntrySize);
    for (auto _ : state) {
        InflateOnce(packed, out);
        // The checksum reads the whole output, a second pass over the 1 MB after inflating.
        benchmark::DoNotOptimize(crc32_z(0, out.data(), out.size()));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kEntrySize));
}
BENCHMARK(BM_ZlibInflateAndCrc1MB);

void BM_ResourceExistsInPack(benchmark::State& state) {
    TmoxResources res;
    res.AttachPack(Fixture().file);
    for (auto _ : state)
        benchmark::DoNotOptimize(res.ResourceExists("Pics\\Picture150.PNG", true));
}
BENCHMARK(BM_ResourceExistsInPack);

} // namespace

#include "../tests/engine/imageBuilder.h"
#include "../tests/engine/textureFakes.h"
#include "engine/render/moxImage.h"
#include "engine/render/moxTextures.h"

namespace {

// A cached texture asked for by name, as sprites and pictures do; the device
// is a stand-in, so only the look-up is measured.
void BM_CachedTextureLookup(benchmark::State& state) {
    // Declared first, so the folder is destroyed last, after the resources that have its pack
    // attached.
    TempFolder dir("bench_tex");
    const ImageBytes png = MakePng(16, 16, Pixels(16, 16, [](int, int) { return 0xFFFFFFFFu; }));
    ZipBuilder zip;
    for (int i = 0; i < 100; ++i)
        zip.Add("pics/picture" + std::to_string(i) + ".png", png, true);
    WriteFile(dir / "tex.pak", zip.Build());
    TmoxResources res;
    res.AttachPack(dir / "tex.pak");
    TmoxTextures textures(
        res,
        [](const TmoxImage& image, bool) {
            return std::make_shared<TmoxTexture>(
                std::make_shared<FakeDeviceTexture>(image.Width, image.Height));
        },
        [] { return 0u; });
    // Loads every picture before timing starts, so the loop asks for one name among 100 loaded
    // textures, spelled with other case and separator.
    for (int i = 0; i < 100; ++i)
        textures.LoadTexture("pics/picture" + std::to_string(i) + ".png");
    for (auto _ : state)
        benchmark::DoNotOptimize(textures.LoadTexture("Pics\\Picture57.PNG"));
}
BENCHMARK(BM_CachedTextureLookup);

} // namespace
