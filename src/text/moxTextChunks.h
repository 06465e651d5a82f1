#pragma once
// The pieces a paragraph of formatted text is made of: a run of text in one
// font and colour, a link (a run that reports a target when clicked), and an
// inline picture. Chunks save themselves into save files and read themselves
// back, making their fonts and pictures again by spec and by name.

#include "engine/fonts/moxFontPool.h"
#include "engine/fonts/moxFonts.h"
#include "engine/moxTypes.h"
#include "text/lxPictures.h"

#include <cstdint>
#include <memory>
#include <string>

namespace lumbrix {

class TmoxFiler;

// Alignment of a paragraph.
using TmoxAlign = std::uint8_t;
constexpr TmoxAlign kAlignLeft = 0;
constexpr TmoxAlign kAlignRight = 1;
constexpr TmoxAlign kAlignCenter = 2;

// Chunk types as saved.
constexpr std::uint8_t kChunkString = 1;
constexpr std::uint8_t kChunkLink = 2;
constexpr std::uint8_t kChunkPicture = 3;

class TmoxCustomTextChunk {
public:
    virtual ~TmoxCustomTextChunk() = default;

    virtual std::uint8_t ChunkType() const { return 0; }
    // The type byte, then the chunk's own fields.
    virtual void SaveToFiler(TmoxFiler& filer) const;
    // The fields after the type byte. Throws EmoxStreamError when the stream
    // ends early.
    virtual void LoadFromFiler(TmoxFiler& filer, ImoxFontProvider& fonts,
                               ImoxPictureProvider& pictures) = 0;
};

// A run of text in one font and one colour. A chunk without a font holds
// text that takes no room and draws nothing.
class TmoxStringChunk : public TmoxCustomTextChunk {
public:
    TmoxStringChunk() = default;
    TmoxStringChunk(ImoxFontRef font, TmoxColor color, std::string text)
        : Font(std::move(font)), Color(color), Text(std::move(text)) {}

    std::uint8_t ChunkType() const override { return kChunkString; }
    void SaveToFiler(TmoxFiler& filer) const override;
    void LoadFromFiler(TmoxFiler& filer, ImoxFontProvider& fonts,
                       ImoxPictureProvider& pictures) override;

    ImoxFontRef Font;
    TmoxColor Color = 0;
    std::string Text;
};

// Link text. Color is the colour of a link that no longer works.
class TmoxLinkChunk : public TmoxStringChunk {
public:
    TmoxLinkChunk() = default;
    TmoxLinkChunk(ImoxFontRef font, TmoxColor color, std::string text, TmoxColor link_color,
                  TmoxColor highlight_color, std::string target)
        : TmoxStringChunk(std::move(font), color, std::move(text)), HighlightColor(highlight_color),
          LinkColor(link_color), Target(std::move(target)) {}

    std::uint8_t ChunkType() const override { return kChunkLink; }
    void SaveToFiler(TmoxFiler& filer) const override;
    void LoadFromFiler(TmoxFiler& filer, ImoxFontProvider& fonts,
                       ImoxPictureProvider& pictures) override;

    bool Enabled = true;
    TmoxColor HighlightColor = 0; // while the pointer is over the link
    TmoxColor LinkColor = 0;      // otherwise
    std::string Target;           // reported when the link is clicked
};

class TmoxPictureChunk : public TmoxCustomTextChunk {
public:
    TmoxPictureChunk() = default;
    explicit TmoxPictureChunk(std::shared_ptr<ImoxPicture> picture) : Picture(std::move(picture)) {}

    std::uint8_t ChunkType() const override { return kChunkPicture; }
    void SaveToFiler(TmoxFiler& filer) const override;
    // A name the provider cannot make a picture of leaves a gap of the size
    // the name gives (nothing is drawn there), and keeps the name for the
    // next save.
    void LoadFromFiler(TmoxFiler& filer, ImoxFontProvider& fonts,
                       ImoxPictureProvider& pictures) override;

    std::shared_ptr<ImoxPicture> Picture;
};

// A picture that cannot be had: it keeps its name and takes the room the
// name gives, but draws nothing.
class TmoxMissingPicture : public ImoxPicture {
public:
    explicit TmoxMissingPicture(std::string name);

    float Height() const override { return height_; }
    const std::string& GetName() const override { return name_; }
    float Width() const override { return width_; }
    void Draw(float, float) override {}

private:
    std::string name_;
    float width_ = 0;
    float height_ = 0;
};

} // namespace lumbrix
