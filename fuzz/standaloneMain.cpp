// Runs one fuzz harness once over every file named on the command line (a
// folder stands for every file under it), for builds without libFuzzer: the
// regression run of ./test feeds it the seed corpus and every input that ever
// found a fault.
//
//   lumbrix_fuzz_regress HARNESS FILE_OR_FOLDER...
//
// Every harness is compiled into this program with its entry points renamed
// LumbrixFuzzTest_NAME and LumbrixFuzzInit_NAME.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string_view>
#include <vector>

#define LUMBRIX_FUZZ_HARNESS(name)                                                                 \
    extern "C" int LumbrixFuzzTest_##name(const std::uint8_t* data, std::size_t size);             \
    extern "C" __attribute__((weak)) int LumbrixFuzzInit_##name(int* argc, char*** argv);
#include "fuzzHarnessList.inc"
#undef LUMBRIX_FUZZ_HARNESS

namespace {

struct THarness {
    std::string_view Name;
    int (*Test)(const std::uint8_t*, std::size_t);
    int (*Init)(int*, char***);
};

#define LUMBRIX_FUZZ_HARNESS(name) {#name, LumbrixFuzzTest_##name, LumbrixFuzzInit_##name},
constexpr THarness kHarnesses[] = {
#include "fuzzHarnessList.inc"
};
#undef LUMBRIX_FUZZ_HARNESS

std::vector<std::uint8_t> ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

int main(int argc, char** argv) {
    const THarness* harness = nullptr;
    for (const THarness& h : kHarnesses)
        if (argc > 1 && h.Name == argv[1])
            harness = &h;
    if (!harness) {
        std::fprintf(stderr, "usage: %s HARNESS FILE_OR_FOLDER...\nharnesses:", argv[0]);
        for (const THarness& h : kHarnesses)
            std::fprintf(stderr, " %.*s", static_cast<int>(h.Name.size()), h.Name.data());
        std::fprintf(stderr, "\n");
        return 2;
    }
    --argc;
    ++argv;
    if (harness->Init)
        harness->Init(&argc, &argv);
    std::vector<std::filesystem::path> files;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path arg = argv[i];
        if (std::filesystem::is_directory(arg)) {
            for (const auto& entry : std::filesystem::recursive_directory_iterator(arg))
                if (entry.is_regular_file())
                    files.push_back(entry.path());
        } else {
            files.push_back(arg);
        }
    }
    std::sort(files.begin(), files.end());
    if (files.empty()) {
        std::fprintf(stderr, "no inputs\n");
        return 1;
    }
    for (const auto& file : files) {
        std::fprintf(stderr, "%s\n", file.string().c_str());
        const std::vector<std::uint8_t> bytes = ReadAll(file);
        // A copy of exactly the input's size, so that reading past it shows.
        const auto copy = std::make_unique<std::uint8_t[]>(bytes.size());
        std::copy(bytes.begin(), bytes.end(), copy.get());
        harness->Test(copy.get(), bytes.size());
    }
    std::fprintf(stderr, "%zu inputs ran\n", files.size());
    return 0;
}
