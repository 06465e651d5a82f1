/*
 * Keeps the data of one action target, writes it to a save and derives its key. ActionKey hashes
 * the text that ActionKeyText joins from kind, label index and parameter texts, so evaluating a
 * parameter leaves the key as it was.
 */
#include "core/lumxActions.h"

#include "core/lumxFiler.h"

#include <array>
#include <nettle/md5.h>

namespace lumbrix {

TLUMXActionData::TLUMXActionData(std::int32_t label_idx, std::uint8_t kind,
                                 const std::vector<std::string>& param_texts)
    : label_idx_(label_idx), kind_(kind) {
    params_.reserve(param_texts.size());
    for (const auto& text : param_texts)
        params_.push_back({text, std::nullopt});
}

void TLUMXActionData::SaveTo(TmoxFiler& filer) const {
    filer.WriteInt(label_idx_);
    filer.WriteByte(kind_);
    // The count goes before the texts so that a reader knows how many strings follow; the cast
    // fixes it at 32 bits.
    filer.WriteInt(static_cast<std::int32_t>(params_.size()));
    for (const auto& param : params_)
        filer.WriteString(param.Text);
}

std::string ActionKeyText(const ILUMXActionData& action) {
    // Kind 1, label 12 and parameters "a" and "b" give "1-12-a-b"; without parameters the text is
    // "1-12".
    std::string text = std::to_string(action.Kind()) + "-" + std::to_string(action.LabelIdx());
    for (const auto& param : action.Params()) {
        text += '-';
        text += param.Text;
    }
    return text;
}

std::string ActionKey(const ILUMXActionData& action) {
    const std::string text = ActionKeyText(action);
    md5_ctx ctx;
    md5_init(&ctx);
    md5_update(&ctx, text.size(), reinterpret_cast<const std::uint8_t*>(text.data()));
    std::array<std::uint8_t, MD5_DIGEST_SIZE> digest{};
    md5_digest(&ctx, digest.size(), digest.data());

    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string key;
    key.reserve(32);
    // Digest bytes 01 23 45 67 come out as "67452301".
    for (std::size_t word = 0; word < 4; ++word) {
        // Each word is read little-endian and written most significant first.
        for (std::size_t i = 4; i-- > 0;) {
            const std::uint8_t byte = digest[word * 4 + i];
            key += kHex[byte >> 4];
            key += kHex[byte & 15];
        }
    }
    return key;
}

} // namespace lumbrix
