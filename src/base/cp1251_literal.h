#pragma once
// Texts the player writes (messages, keywords) are cp1251 inside the program.
// The sources are UTF-8, so such texts are written as "текст"_cp, which the
// compiler converts to cp1251 bytes; a character outside the code page's
// letters and common signs is a compile-time error.

#include <cstddef>
#include <string_view>

namespace lumbrix::cp1251 {

template <std::size_t N> struct Literal {
    char text[N]{};
    std::size_t size = 0;

    consteval Literal(const char (&utf8)[N]) {
        std::size_t i = 0;
        while (i + 1 < N) {
            auto c = static_cast<unsigned char>(utf8[i]);
            unsigned code;
            if (c < 0x80) {
                code = c;
                i += 1;
            } else if ((c & 0xE0) == 0xC0) {
                code = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu);
                i += 2;
            } else if ((c & 0xF0) == 0xE0) {
                code = ((c & 0x0Fu) << 12) |
                       ((static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu) << 6) |
                       (static_cast<unsigned char>(utf8[i + 2]) & 0x3Fu);
                i += 3;
            } else {
                throw "character outside cp1251";
            }
            text[size++] = static_cast<char>(Map(code));
        }
    }

    static consteval unsigned Map(unsigned code) {
        if (code < 0x80)
            return code;
        if (code >= 0x410 && code <= 0x44F)
            return code - 0x410 + 0xC0;
        switch (code) {
        case 0x401:
            return 0xA8; // Ё
        case 0x451:
            return 0xB8; // ё
        case 0x2014:
            return 0x97; // em dash
        case 0x2013:
            return 0x96; // en dash
        case 0xAB:
            return 0xAB; // «
        case 0xBB:
            return 0xBB; // »
        case 0x2116:
            return 0xB9; // №
        case 0x2026:
            return 0x85; // ellipsis
        case 0xA0:
            return 0xA0; // no-break space
        default:
            throw "character outside cp1251";
        }
    }
};

} // namespace lumbrix::cp1251

namespace lumbrix::cp1251_literals {

template <cp1251::Literal L> constexpr std::string_view operator""_cp() {
    return std::string_view(L.text, L.size);
}

} // namespace lumbrix::cp1251_literals
