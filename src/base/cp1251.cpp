/*
 * Folds letter case in cp1251 and converts text and file names between cp1251 and UTF-8. Case
 * folding reads two 256-entry tables, built on first use by sending each byte through wchar_t with
 * the same iconv wrapper that serves the text conversions, and unchanged afterwards. Each text
 * conversion opens its own converter, so calls share no iconv state. File names go through those
 * conversions piece by piece, with an escape for whatever cp1251 cannot hold.
 */
#include "base/cp1251.h"

#include <array>
#include <cerrno>
#include <clocale>
#include <cstdint>
#include <cstring>
#include <cwctype>
#include <iconv.h>
#include <locale.h>
#include <memory>
#include <stdexcept>

namespace lumbrix::cp1251 {
namespace {

// An iconv descriptor that closes itself.
class Converter {
public:
    Converter(const char* to, const char* from) : handle_(iconv_open(to, from)) {}
    ~Converter() {
        if (valid())
            iconv_close(handle_);
    }
    // A copy would close the same descriptor a second time.
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // iconv_open reports failure as the value -1, not as null.
    bool valid() const { return handle_ != reinterpret_cast<iconv_t>(-1); }

    // Converts the whole input; a sequence that has no form in the target
    // becomes `replacement`, an undecodable input byte is skipped with one too.
    std::string convert(std::string_view input, std::string_view replacement,
                        std::size_t skip_unit) const {
        std::string out;
        if (!valid())
            return out;
        // Null buffers put the descriptor back in its initial state, so nothing is carried over
        // from an earlier call that stopped in the middle of its input.
        iconv(handle_, nullptr, nullptr, nullptr, nullptr);
        char* in = const_cast<char*>(input.data());
        std::size_t in_left = input.size();
        std::array<char, 4096> buffer;
        while (in_left > 0) {
            char* dst = buffer.data();
            std::size_t dst_left = buffer.size();
            std::size_t rc = iconv(handle_, &in, &in_left, &dst, &dst_left);
            // This comes before the look at rc because a failing call may also have converted
            // something; `in` and `in_left` then stand at the offending sequence.
            out.append(buffer.data(), buffer.size() - dst_left);
            if (rc != static_cast<std::size_t>(-1))
                continue;
            // The buffer was merely full; the next round goes on from `in` with an empty one.
            if (errno == E2BIG)
                continue;
            // EILSEQ (no mapping or a bad sequence) or EINVAL (truncated input).
            out.append(replacement);
            // A truncated tail is dropped whole. Otherwise the step is at least 1, so the loop
            // always moves on: a character such as E6 BC A2 in UTF-8 is skipped as three bytes and
            // leaves one replacement.
            std::size_t step = errno == EINVAL ? in_left : SequenceLength(in, in_left, skip_unit);
            in += step;
            in_left -= step;
        }
        return out;
    }

private:
    // Length of the offending input sequence: one byte for cp1251, the
    // UTF-8 sequence length (at least 1) when reading UTF-8.
    static std::size_t SequenceLength(const char* p, std::size_t left, std::size_t unit) {
        if (unit == 1)
            return 1;
        auto lead = static_cast<unsigned char>(*p);
        std::size_t n = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        std::size_t i = 1;
        // Stopping at the first byte that is no continuation keeps the good text after a broken
        // lead: for E2 41 only E2 is skipped.
        while (i < n && i < left && (static_cast<unsigned char>(p[i]) & 0xC0) == 0x80)
            ++i;
        return i;
    }

    iconv_t handle_;
};

struct CaseTables {
    std::array<char, 256> upper{};
    std::array<char, 256> lower{};
};

// Built once from iconv and the C library's Unicode case mapping, so no
// letter of the code page is typed by hand.
CaseTables BuildCaseTables() {
    CaseTables t;
    for (int i = 0; i < 256; ++i)
        t.upper[i] = t.lower[i] = static_cast<char>(i);

    Converter to_wide("WCHAR_T", "CP1251");
    Converter from_wide("CP1251", "WCHAR_T");
    // The locale is passed to the mapping calls directly, so the process's own locale is neither
    // used nor changed.
    locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    if (!to_wide.valid() || !from_wide.valid() || utf8 == static_cast<locale_t>(nullptr)) {
        // Without iconv or a Unicode locale, fold ASCII only.
        for (int i = 'a'; i <= 'z'; ++i) {
            t.upper[i] = static_cast<char>(i - 32);
            t.lower[i - 32] = static_cast<char>(i);
        }
        if (utf8 != static_cast<locale_t>(nullptr))
            freelocale(utf8);
        return t;
    }

    // Falls back to the byte itself at each step that fails: no wide form, no case partner, or a
    // partner outside the code page. The micro sign 0xB5, for example, has Greek capital mu as its
    // upper case, which cp1251 lacks, so it stays 0xB5.
    auto map_byte = [&](int byte, auto mapping) -> char {
        char in = static_cast<char>(byte);
        std::string wide = to_wide.convert(std::string_view(&in, 1), "", 1);
        // The converted text is the raw bytes of wchar_t, so this size means exactly one
        // character.
        if (wide.size() != sizeof(wchar_t))
            return in;
        wchar_t wc;
        std::memcpy(&wc, wide.data(), sizeof wc);
        wchar_t mapped = static_cast<wchar_t>(mapping(static_cast<wint_t>(wc), utf8));
        if (mapped == wc)
            return in;
        std::string back = from_wide.convert(
            std::string_view(reinterpret_cast<const char*>(&mapped), sizeof mapped), "", 4);
        return back.size() == 1 ? back[0] : in;
    };
    for (int i = 0; i < 256; ++i) {
        t.upper[i] = map_byte(i, [](wint_t c, locale_t l) { return towupper_l(c, l); });
        t.lower[i] = map_byte(i, [](wint_t c, locale_t l) { return towlower_l(c, l); });
    }
    freelocale(utf8);
    return t;
}

const CaseTables& Tables() {
    // A local static is built at the first call, even when that comes from another static's
    // initializer, and only once when threads race for it.
    static const CaseTables tables = BuildCaseTables();
    return tables;
}

// Where char is signed, bytes from 0x80 up are negative and would index before the start of a
// table.
unsigned char Byte(char c) {
    return static_cast<unsigned char>(c);
}

} // namespace

char ToUpper(char c) {
    return Tables().upper[Byte(c)];
}
char ToLower(char c) {
    return Tables().lower[Byte(c)];
}

std::string Upper(std::string_view text) {
    const auto& t = Tables().upper;
    std::string out(text);
    for (char& c : out)
        c = t[Byte(c)];
    return out;
}

std::string Lower(std::string_view text) {
    const auto& t = Tables().lower;
    std::string out(text);
    for (char& c : out)
        c = t[Byte(c)];
    return out;
}

int CompareNoCase(std::string_view a, std::string_view b) {
    const auto& t = Tables().upper;
    std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        // The folded bytes are compared unsigned, so Cyrillic sorts after Latin: 0xE0 folds to
        // 0xC0, and against "Z" that gives 192 - 90 = 102.
        int ca = Byte(t[Byte(a[i])]);
        int cb = Byte(t[Byte(b[i])]);
        if (ca != cb)
            return ca - cb;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    // Folding maps one byte to one byte, so texts of different length cannot be equal.
    if (a.size() != b.size())
        return false;
    const auto& t = Tables().upper;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && t[Byte(a[i])] != t[Byte(b[i])])
            return false;
    return true;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualNoCase(text.substr(0, prefix.size()), prefix);
}

std::string ToUtf8(std::string_view text) {
    Converter c("UTF-8", "CP1251");
    return c.convert(text, "?", 1);
}

std::string FromUtf8(std::string_view utf8) {
    Converter c("CP1251", "UTF-8");
    return c.convert(utf8, "?", 4);
}

namespace {

constexpr char kPathEscape = '\x98'; // the one byte cp1251 leaves unassigned

// Length of the UTF-8 sequence starting at `i`, or 1 for a byte that starts
// none.
std::size_t SequenceLength(std::string_view text, std::size_t i) {
    const unsigned char lead = Byte(text[i]);
    // A stray continuation byte (0x80 to 0xBF) gets 2 here, but the validity check below refuses
    // it and the result is 1.
    const std::size_t n = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    return i + n <= text.size() && IsValidUtf8(text.substr(i, n)) ? n : 1;
}

// Takes only the lower-case digits that PathFromUtf8 writes; -1 for anything else, upper-case
// digits included.
int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

std::string PathFromUtf8(std::string_view utf8) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    // Each round copies a run of ASCII as it is and then handles one sequence after it. "a"
    // followed by E6 BC A2 becomes "a", the byte 0x98 and "e6bca2;".
    for (std::size_t i = 0; i < utf8.size();) {
        std::size_t end = i;
        while (end < utf8.size() && Byte(utf8[end]) < 0x80)
            ++end;
        out += utf8.substr(i, end - i);
        if (end == utf8.size())
            break;
        const std::size_t n = SequenceLength(utf8, end);
        const std::string_view sequence = utf8.substr(end, n);
        // A "?" here always means failure, because a real question mark is ASCII and was copied
        // with the run above.
        const std::string converted = n > 1 ? FromUtf8(sequence) : std::string("?");
        // A bare 0x98 in the result would look like the start of an escape to PathToUtf8, so it is
        // escaped as well.
        if (converted != "?" && Byte(converted[0]) != Byte(kPathEscape)) {
            out += converted;
        } else {
            out += kPathEscape;
            for (char c : sequence) {
                out += kHex[Byte(c) >> 4];
                out += kHex[Byte(c) & 15];
            }
            out += ';';
        }
        i = end + n;
    }
    return out;
}

std::string PathToUtf8(std::string_view text) {
    std::string out;
    // Start of the text not yet written out; it is converted in one piece when an escape or the
    // end is reached.
    std::size_t plain = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != kPathEscape)
            continue;
        std::string raw;
        std::size_t j = i + 1;
        // Digits are taken in pairs, so an odd one stays at `j`, where the ";" is expected, and
        // the escape is refused.
        while (j + 1 < text.size() && HexValue(text[j]) >= 0 && HexValue(text[j + 1]) >= 0) {
            raw += static_cast<char>(HexValue(text[j]) << 4 | HexValue(text[j + 1]));
            j += 2;
        }
        if (raw.empty() || j >= text.size() || text[j] != ';')
            continue; // not one of ours: converted as it stands
        out += ToUtf8(text.substr(plain, i - plain));
        // These bytes are UTF-8 already and must not pass through ToUtf8.
        out += raw;
        plain = j + 1;
        i = j;
    }
    out += ToUtf8(text.substr(plain));
    return out;
}

bool IsValidUtf8(std::string_view bytes) {
    std::size_t i = 0;
    const std::size_t n = bytes.size();
    while (i < n) {
        unsigned char c = Byte(bytes[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t len;
        std::uint32_t cp;
        // C0 and C1 are left out because they could only begin overlong forms; F5 and above would
        // lie past U+10FFFF.
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (i + len > n)
            return false;
        for (std::size_t k = 1; k < len; ++k) {
            unsigned char cc = Byte(bytes[i + k]);
            if ((cc & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // The lead byte alone does not rule these out: ED A0 80 decodes to 0xD800, a surrogate,
        // and E0 80 80 to 0, an overlong form.
        if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}

std::string_view TrimLeftBlanks(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    return text.substr(i);
}

// The result is a view into the caller's text and must not outlive it; text of blanks alone gives
// an empty view.
std::string_view TrimBlanks(std::string_view text) {
    text = TrimLeftBlanks(text);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string QuestSourceToCp1251(std::string_view bytes) {
    constexpr std::string_view bom = "\xEF\xBB\xBF";
    // For input shorter than the mark substr gives what there is, which then does not match. After
    // a mark the rest is not validated, so bad sequences turn into "?".
    if (bytes.substr(0, bom.size()) == bom)
        return FromUtf8(bytes.substr(bom.size()));
    bool high = false;
    for (char c : bytes) {
        if (Byte(c) >= 0x80) {
            high = true;
            break;
        }
    }
    // Cyrillic in cp1251 seldom passes as UTF-8: in CF F0 the first byte asks for a continuation,
    // which F0 is not. Pure ASCII is the same in both encodings and needs no conversion.
    if (high && IsValidUtf8(bytes))
        return FromUtf8(bytes);
    return std::string(bytes);
}

} // namespace lumbrix::cp1251
