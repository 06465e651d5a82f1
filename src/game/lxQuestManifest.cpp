/*
 * Finds the manifest beside a quest, reads it with a small JSON parser and gives out its fields,
 * among them a checked language tag. The path runs from the quest file to the folder search, then
 * to the size-limited text, then through one forward pass that sorts top-level values into strings
 * and flags. Each step hands on an empty optional when it fails, so a missing, oversized or
 * malformed manifest looks the same to callers that start from the quest file. Only direct parsing
 * can give the reason for an error.
 */
#include "game/lxQuestManifest.h"

#include "base/cp1251.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace lumbrix {
namespace {

// Manifests are a few hundred bytes; anything far larger is not one.
constexpr std::uintmax_t kMaxManifestSize = 1 << 20;

// A cursor over the text: the readers move pos_ forward past what they accept, and the next one
// starts there. An object serves for one parse.
class TJsonReader {
public:
    explicit TJsonReader(std::string_view text) : text_(text) {
        // A UTF-8 byte-order mark may lead the file.
        if (text_.substr(0, 3) == "\xEF\xBB\xBF")
            pos_ = 3;
    }

    // Each turn of the loop reads one name, a colon and a value, then a comma or the closing
    // brace. A comma promises another name, so {"a":1,} fails with "a field name is not a string".
    // Any failure drops the fields read so far.
    std::optional<TlxQuestManifest> ReadObject(std::string* error) {
        TlxQuestManifest manifest;
        SkipSpace();
        if (!Take('{'))
            return Fail(error, "not a JSON object");
        SkipSpace();
        if (Take('}'))
            return End(manifest, error);
        for (;;) {
            SkipSpace();
            std::string name;
            if (!ReadString(name))
                return Fail(error, "a field name is not a string");
            SkipSpace();
            if (!Take(':'))
                return Fail(error, "\":\" expected");
            SkipSpace();
            // The first character settles only the string case; the literal reader is tried next
            // and consumes nothing if it does not match, which leaves the value whole for
            // SkipValue.
            if (At() == '"') {
                std::string value;
                if (!ReadString(value))
                    return Fail(error, "an unterminated string");
                // When a name comes twice with string values, the last one wins; flags behave
                // likewise.
                manifest.Fields[name] = std::move(value);
            } else if (const std::optional<bool> flag = ReadLiteralBool()) {
                manifest.Flags[name] = *flag;
            } else if (!SkipValue()) {
                return Fail(error, "a malformed value");
            }
            SkipSpace();
            if (Take(','))
                continue;
            if (Take('}'))
                return End(manifest, error);
            return Fail(error, "\",\" or \"}\" expected");
        }
    }

private:
    // Gives '\0' at the end instead of reading past it. Take checks the position as well, so that
    // this mark is not mistaken for a character of the text.
    char At() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }
    bool Take(char c) {
        if (At() != c || pos_ >= text_.size())
            return false;
        ++pos_;
        return true;
    }
    void SkipSpace() {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' ||
                                       text_[pos_] == '\r' || text_[pos_] == '\n'))
            ++pos_;
    }
    // Returns the empty result so that callers can fail in one statement. The error pointer may be
    // null, as it is from ReadQuestManifest.
    static std::optional<TlxQuestManifest> Fail(std::string* error, const char* what) {
        if (error)
            *error = what;
        return std::nullopt;
    }
    // Only blanks may follow the closing brace.
    std::optional<TlxQuestManifest> End(TlxQuestManifest& manifest, std::string* error) {
        SkipSpace();
        if (pos_ != text_.size())
            return Fail(error, "text after the object");
        // The manifest is a reference here, so without the move both maps would be copied.
        return std::move(manifest);
    }

    // Picks the length from the size of the code: the first byte marks the length, the others
    // carry six bits each. For 0x416 the two bytes are 0xC0 | 0x10 = 0xD0 and 0x80 | 0x16 = 0x96.
    static void AppendUtf8(std::string& out, std::uint32_t code) {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    // Takes exactly four digits, most significant first: "0416" grows as 0, 0x4, 0x41, 0x416.
    // After a bad digit the position is not restored, as the whole parse fails then.
    bool ReadHex4(std::uint32_t& code) {
        if (pos_ + 4 > text_.size())
            return false;
        code = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = text_[pos_++];
            code <<= 4;
            if (c >= '0' && c <= '9')
                code |= static_cast<std::uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f')
                code |= static_cast<std::uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                code |= static_cast<std::uint32_t>(c - 'A' + 10);
            else
                return false;
        }
        return true;
    }

    bool ReadString(std::string& out) {
        if (!Take('"'))
            return false;
        while (pos_ < text_.size()) {
            const char c = text_[pos_++];
            if (c == '"')
                return true;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (pos_ >= text_.size())
                return false;
            const char e = text_[pos_++];
            switch (e) {
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'u': {
                std::uint32_t code = 0;
                if (!ReadHex4(code))
                    return false;
                if (code >= 0xD800 && code < 0xDC00 && text_.substr(pos_, 2) == "\\u") {
                    pos_ += 2;
                    std::uint32_t low = 0;
                    if (!ReadHex4(low) || low < 0xDC00 || low >= 0xE000)
                        return false;
                    code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                } else if (code >= 0xD800 && code < 0xE000) {
                    // Half of a pair standing alone has no valid UTF-8 form, so a question mark
                    // takes its place.
                    code = '?';
                }
                AppendUtf8(out, code);
                break;
            }
            default:
                out += e; // \" \\ \/ and anything else stand for themselves
                break;
            }
        }
        return false;
    }

    // "true" or "false" standing alone; nothing read otherwise.
    std::optional<bool> ReadLiteralBool() {
        for (const bool value : {true, false}) {
            const std::string_view word = value ? "true" : "false";
            if (text_.substr(pos_, word.size()) != word)
                continue;
            // The word must end here: "trueish" is not a flag, and is left for SkipValue to pass
            // over.
            const std::size_t end = pos_ + word.size();
            const char next = end < text_.size() ? text_[end] : '\0';
            if ((next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z') ||
                (next >= '0' && next <= '9') || next == '_')
                return std::nullopt;
            pos_ = end;
            return value;
        }
        return std::nullopt;
    }

    // A number, a literal, or a nested object or array, without recursion.
    bool SkipValue() {
        // A counter replaces recursion, so deep nesting cannot exhaust the stack. For [1,{"b":2}]
        // it goes 1, 2, 1, 0, and the commas inside are passed over.
        int depth = 0;
        const std::size_t start = pos_;
        while (pos_ < text_.size()) {
            const char c = At();
            // Strings are read whole, so that brackets and commas inside them do not count.
            if (c == '"') {
                std::string ignored;
                if (!ReadString(ignored))
                    return false;
                continue;
            }
            if (c == '{' || c == '[') {
                ++depth;
            } else if (c == '}' || c == ']') {
                // At depth zero this bracket closes the object that ReadObject is in, and is left
                // for it to take.
                if (depth == 0)
                    break;
                --depth;
            } else if (c == ',' && depth == 0) {
                break;
            }
            ++pos_;
        }
        // Fails when the text ended inside a nested value, or when there was no value at all, as
        // in {"a":}.
        return depth == 0 && pos_ > start;
    }

    // A view, not a copy: the caller's text must outlive the reader.
    std::string_view text_;
    std::size_t pos_ = 0;
};

} // namespace

std::optional<std::string> TlxQuestManifest::Field(const std::string& name) const {
    const auto it = Fields.find(name);
    if (it == Fields.end())
        return std::nullopt;
    return it->second;
}

// An absent flag differs from a false one, so a caller can keep its own default when the manifest
// does not mention it.
std::optional<bool> TlxQuestManifest::Flag(const std::string& name) const {
    const auto it = Flags.find(name);
    if (it == Flags.end())
        return std::nullopt;
    return it->second;
}

std::optional<TlxQuestManifest> ParseQuestManifest(std::string_view json, std::string* error) {
    return TJsonReader(json).ReadObject(error);
}

// Walks the folder because a file system may tell letter cases apart, and opening a fixed name
// would then miss "Manifest.JSON". A bare file name has an empty parent path, which stands for the
// current folder.
std::optional<std::filesystem::path> FindQuestManifest(const std::filesystem::path& quest_file) {
    std::error_code ec;
    const std::filesystem::path folder =
        quest_file.parent_path().empty() ? std::filesystem::path(".") : quest_file.parent_path();
    // If the folder cannot be opened, ec is set and the loop does not run. An error on the way
    // ends the search as if nothing was found.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (cp1251::EqualNoCase(name, "manifest.json") && it->is_regular_file(ec))
            return it->path();
    }
    return std::nullopt;
}

std::optional<std::string> ReadManifestText(const std::filesystem::path& path) {
    std::error_code ec;
    // The size is checked before any byte is read. A file of exactly 1048576 bytes still passes.
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec || size > kMaxManifestSize)
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::optional<TlxQuestManifest> ReadQuestManifest(const std::filesystem::path& quest_file) {
    const auto path = FindQuestManifest(quest_file);
    if (!path)
        return std::nullopt;
    const auto text = ReadManifestText(*path);
    // The parser's reason is dropped: a broken manifest counts here as none.
    return text ? ParseQuestManifest(*text, nullptr) : std::nullopt;
}

std::optional<std::string> QuestLanguage(const std::filesystem::path& quest_file) {
    const std::optional<TlxQuestManifest> manifest = ReadQuestManifest(quest_file);
    std::optional<std::string> tag = manifest ? manifest->Field("urqw_game_lang") : std::nullopt;
    if (!tag)
        return std::nullopt;
    // A tag is letters, digits and hyphens ("pt_BR" is read as "pt-BR").
    std::string clean;
    for (char c : cp1251::TrimBlanks(*tag)) {
        const bool alnum =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        // One foreign character rejects the whole tag; it is not cut out, as what remained could
        // name another language.
        if (!alnum && c != '-' && c != '_')
            return std::nullopt;
        clean += c == '_' ? '-' : c;
    }
    // Checked after the replacement, so "_ru" is refused just as "-ru" is.
    if (clean.empty() || clean.size() > 35 || clean.front() == '-')
        return std::nullopt;
    return clean;
}

} // namespace lumbrix
