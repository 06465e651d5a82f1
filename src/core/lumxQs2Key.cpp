#include "core/lumxQs2Key.h"

#include "base/byteOrder.h"
#include "base/cp1251.h"
#include "base/cp1251_literal.h"
#include "base/crc32.h"
#include "base/dataFolder.h"
#include "core/lumxErrors.h"

#include <fstream>
#include <iterator>
#include <system_error>

// Key file layout ("lumbrix.qs2key", 4237 bytes, integers little-endian):
//
//   offset  size  content
//        0     8  tag "LXQS2KEY"
//        8  4168  1042 key-schedule words, 32-bit each: the P-array P[0..17],
//                 then S-box 0 [0..255], S-box 1, S-box 2, S-box 3
//     4176    56  key text of the additive key stream
//     4232     1  start value of the key stream's counter
//     4233     4  CRC-32 (zlib) of bytes 0..4232
//
// The schedule words are the cipher's own 32-bit words; the byte order of
// cipher blocks in a ".qs2" file is the decoder's business, not the key's.

namespace lumbrix {
namespace {

using namespace cp1251_literals;

constexpr std::string_view kTag = "LXQS2KEY";
constexpr std::size_t kWordsOffset = 8;
constexpr std::size_t kKeyTextOffset = kWordsOffset + 1042 * 4;
constexpr std::size_t kCounterOffset = kKeyTextOffset + 56;
constexpr std::size_t kCrcOffset = kCounterOffset + 1;
static_assert(kCrcOffset + 4 == kQs2KeyFileSize);

std::string Damaged(std::string_view what) {
    return std::string("Файл ключа .qs2 испорчен: "_cp) + std::string(what);
}

} // namespace

TLUMXQs2Key ParseQs2Key(std::string_view bytes) {
    if (bytes.size() != kQs2KeyFileSize)
        throw ELUMXLoadError(Damaged("неверный размер"_cp));
    if (bytes.substr(0, kTag.size()) != kTag)
        throw ELUMXLoadError(Damaged("неверная метка"_cp));
    if (Le32(bytes.data() + kCrcOffset) != Crc32(bytes.substr(0, kCrcOffset)))
        throw ELUMXLoadError(Damaged("неверная контрольная сумма"_cp));

    TLUMXQs2Key key;
    std::size_t at = kWordsOffset;
    for (auto& w : key.P) {
        w = Le32(bytes.data() + at);
        at += 4;
    }
    for (auto& box : key.S)
        for (auto& w : box) {
            w = Le32(bytes.data() + at);
            at += 4;
        }
    for (std::size_t i = 0; i < key.KeyText.size(); ++i)
        key.KeyText[i] = static_cast<std::uint8_t>(bytes[kKeyTextOffset + i]);
    key.CounterStart = static_cast<std::uint8_t>(bytes[kCounterOffset]);
    return key;
}

std::string SerializeQs2Key(const TLUMXQs2Key& key) {
    std::string out(kTag);
    out.reserve(kQs2KeyFileSize);
    for (auto w : key.P)
        AppendLe32(out, w);
    for (const auto& box : key.S)
        for (auto w : box)
            AppendLe32(out, w);
    for (auto b : key.KeyText)
        out += static_cast<char>(b);
    out += static_cast<char>(key.CounterStart);
    AppendLe32(out, Crc32(out));
    return out;
}

TLUMXQs2Key LoadQs2KeyFile(const std::filesystem::path& path) {
    const std::string name = cp1251::FromUtf8(path.string());
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        throw ELUMXLoadError(std::string("Не найден файл ключа .qs2: "_cp) + name);
    std::ifstream in(path, std::ios::binary);
    // One byte more than a key file holds tells an over-long file apart.
    std::string bytes(kQs2KeyFileSize + 1, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (in.bad() || !in.is_open())
        throw ELUMXLoadError(std::string("Не удалось прочитать файл ключа .qs2: "_cp) + name);
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    try {
        return ParseQs2Key(bytes);
    } catch (const ELUMXLoadError& e) {
        throw ELUMXLoadError(std::string(e.what()) + " (" + name + ")");
    }
}

TLUMXQs2Key LoadDefaultQs2Key(const std::filesystem::path& folder) {
    const std::string name(kQs2KeyFileName);
    if (const std::filesystem::path found = FindDataFile(folder, name); !found.empty())
        return LoadQs2KeyFile(found);
    std::error_code ec;
    const std::filesystem::path beside = folder.empty() ? std::filesystem::path() : folder / name;
    const std::filesystem::path current = std::filesystem::current_path(ec) / name;
    if (beside.empty() || std::filesystem::exists(current, ec))
        return LoadQs2KeyFile(current);
    // Missing everywhere: the error names the place it belongs.
    return LoadQs2KeyFile(beside);
}

} // namespace lumbrix
