/*
 * Converts between bytes and Base64 text with nettle. Decoding first drops blanks and control
 * characters, then needs both the update and the final step to succeed, since only the final step
 * notices a text cut short.
 */
#include "engine/resources/moxBase64.h"

#include <nettle/base64.h>

namespace lumbrix {

std::string Base64Encode(std::span<const std::uint8_t> data) {
    std::string out(BASE64_ENCODE_RAW_LENGTH(data.size()), '\0');
    base64_encode_raw(out.data(), data.size(), data.data());
    return out;
}

std::optional<std::vector<std::uint8_t>> Base64Decode(std::string_view text) {
    std::string clean;
    clean.reserve(text.size());
    for (const char c : text)
        if (static_cast<unsigned char>(c) > ' ')
            clean.push_back(c);
    std::vector<std::uint8_t> out(BASE64_DECODE_LENGTH(clean.size()));
    base64_decode_ctx ctx;
    base64_decode_init(&ctx);
    std::size_t produced = out.size();
    if (!base64_decode_update(&ctx, &produced, out.data(), clean.size(), clean.data()) ||
        !base64_decode_final(&ctx))
        return std::nullopt;
    // The buffer was sized for the longest possible result; padding makes the real one shorter.
    out.resize(produced);
    return out;
}

} // namespace lumbrix
