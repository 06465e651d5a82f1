#pragma once
// What the text pane holds, as saved games keep it, for a pane that draws
// nothing: paragraphs of plain runs, links and picture names, with the font
// spec, colours and alignment of each. Text is split into paragraphs at
// every CR LF; a run in the same font and colour as the one before it joins
// that run.

#include "game/lxPane.h"

#include <cstdint>
#include <string>
#include <vector>

namespace lumbrix {

class TmoxFiler;

struct TlxTextChunk {
    enum TType : std::uint8_t { String = 1, Link = 2, Picture = 3 };
    TType Type = String;
    std::string Font; // spec
    std::uint32_t Color = 0;
    std::string Text; // Picture: the picture's name
    bool Enabled = true;
    std::uint32_t HighlightColor = 0;
    std::uint32_t LinkColor = 0;
    std::string Target;

    bool operator==(const TlxTextChunk&) const = default;
};

struct TlxTextParagraph {
    std::uint8_t Align = 0;
    bool Closed = false;
    std::vector<TlxTextChunk> Chunks;

    bool operator==(const TlxTextParagraph&) const = default;
};

class TlxTextRecord : public IlxPaneText {
public:
    void AddText(const std::string& text, const std::string& font, std::uint32_t color,
                 std::uint8_t align);
    void AddLink(const std::string& text, const std::string& target, const std::string& font,
                 std::uint32_t color, std::uint32_t link_color, std::uint32_t highlight_color,
                 std::uint8_t align);
    void AddPicture(const std::string& name, std::uint8_t align);
    void Clear();
    // Links of the paragraphs from the first one that may still be live
    // stop being links; the last paragraph stays open to later ones.
    void DisableOldLinks();

    const std::vector<TlxTextParagraph>& Paragraphs() const { return paragraphs_; }

    void Save(TmoxFiler& filer) const;
    // Raises ELUMXRunTimeError or EmoxStreamError for a damaged record.
    void Load(TmoxFiler& filer);

    bool operator==(const TlxTextRecord& other) const { return paragraphs_ == other.paragraphs_; }

private:
    // The paragraph that takes text of this alignment, or none.
    TlxTextParagraph* Current(std::uint8_t align);
    // Splits at CR LF; `add` puts one piece into a paragraph.
    template <class Add> void Append(const std::string& text, std::uint8_t align, Add add);

    std::vector<TlxTextParagraph> paragraphs_;
    std::size_t links_from_ = 0;
};

} // namespace lumbrix
