#include "text/moxTextChunks.h"

#include "base/filer.h"

#include <algorithm>

namespace lumbrix {
namespace {

// A damaged font file is no reason to lose the text: it takes the pool's
// fallback font, as a spec that names no font does.
ImoxFontRef FontForSpec(ImoxFontProvider& fonts, const std::string& spec) {
    try {
        return fonts.GetFont(spec);
    } catch (const EmoxFontError&) {
        return fonts.GetFont("_sysfont");
    }
}

} // namespace

void TmoxCustomTextChunk::SaveToFiler(TmoxFiler& filer) const {
    filer.WriteByte(ChunkType());
}

void TmoxStringChunk::SaveToFiler(TmoxFiler& filer) const {
    TmoxCustomTextChunk::SaveToFiler(filer);
    filer.WriteString(Font ? Font->GetSpec() : std::string());
    filer.WriteCardinal(Color);
    filer.WriteString(Text);
}

void TmoxStringChunk::LoadFromFiler(TmoxFiler& filer, ImoxFontProvider& fonts,
                                    ImoxPictureProvider&) {
    const std::string spec = filer.ReadString();
    Color = filer.ReadCardinal();
    Text = filer.ReadString();
    Font = FontForSpec(fonts, spec);
}

void TmoxLinkChunk::SaveToFiler(TmoxFiler& filer) const {
    TmoxStringChunk::SaveToFiler(filer);
    filer.WriteBool(Enabled);
    filer.WriteCardinal(HighlightColor);
    filer.WriteCardinal(LinkColor);
    filer.WriteString(Target);
}

void TmoxLinkChunk::LoadFromFiler(TmoxFiler& filer, ImoxFontProvider& fonts,
                                  ImoxPictureProvider& pictures) {
    TmoxStringChunk::LoadFromFiler(filer, fonts, pictures);
    Enabled = filer.ReadBool();
    HighlightColor = filer.ReadCardinal();
    LinkColor = filer.ReadCardinal();
    Target = filer.ReadString();
}

void TmoxPictureChunk::SaveToFiler(TmoxFiler& filer) const {
    TmoxCustomTextChunk::SaveToFiler(filer);
    filer.WriteString(Picture ? Picture->GetName() : std::string());
}

void TmoxPictureChunk::LoadFromFiler(TmoxFiler& filer, ImoxFontProvider&,
                                     ImoxPictureProvider& pictures) {
    const std::string name = filer.ReadString();
    Picture = pictures.GetPicture(name);
    if (!Picture)
        Picture = std::make_shared<TmoxMissingPicture>(name);
}

TmoxMissingPicture::TmoxMissingPicture(std::string name) : name_(std::move(name)) {
    // A size of 0 in the name means "to the edge of the image", which is
    // unknown without the image: no room then.
    if (const auto parsed = ParsePictureName(name_)) {
        width_ = static_cast<float>(std::max(parsed->Width, 0));
        height_ = static_cast<float>(std::max(parsed->Height, 0));
    }
}

} // namespace lumbrix
