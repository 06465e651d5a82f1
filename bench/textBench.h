#pragma once
// What the text benchmarks lay out: PT Sans fonts made from fonts-paratype,
// and quest-like text of plain runs, links and a second font, in English and
// Russian.

#include "base/cp1251_literal.h"
#include "engine/fonts/lxFontGen.h"
#include "engine/fonts/moxBitmapFont.h"
#include "engine/fonts/moxFontDescriptor.h"
#include "text/moxTextSource.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace lumbrix::textbench {

using namespace lumbrix::cp1251_literals;

// A generated font, or null without fonts-paratype. Without an engine its
// letters have no texture: they measure, but draw nothing.
inline ImoxFontRef MakeFont(const char* file, const char* spec) {
    std::ifstream in(std::string("/usr/share/fonts/truetype/paratype/") + file, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
    if (bytes.empty())
        return nullptr;
    const auto doc = GenerateFontDocument(bytes, ParseFontDescriptor(spec).Params);
    ImoxFontRef font = TmoxBMFont::Create(doc.get());
    font->SetSpec(spec);
    return font;
}

// Adds paragraph `index` of the sample: about 400 bytes, sentences in two
// languages, two links and a run in the second font.
inline std::size_t AddParagraph(TmoxTextSource& source, int index, const ImoxFontRef& font,
                                const ImoxFontRef& italic) {
    static const std::string sentences[] = {
        "The corridor bends to the left, and somewhere ahead water drips on stone. ",
        std::string("Коридор сворачивает налево, и где-то впереди капает вода. "_cp),
        "A faded well-known banner hangs over the door of the old guard-room. ",
        std::string("На двери караульной висит выцветшее знамя с гербом. "_cp),
        "You hear footsteps: someone is coming down the stair. ",
        std::string("Вы слышите шаги: кто-то спускается по лестнице. "_cp),
    };
    static const std::string links[] = {
        "open the door",
        std::string("пойти направо"_cp),
        "look at the banner",
        std::string("подняться по лестнице"_cp),
    };
    std::size_t bytes = 0;
    auto text = [&](const std::string& run, const ImoxFontRef& f) {
        source.AddText(run, f, 0xFF202020, kAlignLeft);
        bytes += run.size();
    };
    auto link = [&](const std::string& run) {
        source.AddLink(run, "0123456789ABCDEF0123456789ABCDEF", font, 0xFF202020, 0xFF0019FF,
                       0xFF4F60FF, kAlignLeft);
        bytes += run.size();
    };
    text(sentences[index % 6], font);
    text(sentences[(index + 1) % 6], font);
    link(links[index % 4]);
    text(std::string(", ") + sentences[(index + 2) % 6], font);
    text(sentences[(index + 3) % 6], italic);
    text("Or ", font);
    link(links[(index + 1) % 4]);
    text(".\r\n", font);
    return bytes;
}

// About `size` bytes of the sample.
inline void Fill(TmoxTextSource& source, std::size_t size, const ImoxFontRef& font,
                 const ImoxFontRef& italic) {
    std::size_t bytes = 0;
    for (int i = 0; bytes < size; ++i)
        bytes += AddParagraph(source, i, font, italic);
}

} // namespace lumbrix::textbench
