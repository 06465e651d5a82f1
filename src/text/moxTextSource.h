#pragma once
// What the quest has printed, as paragraphs of chunks. Text is appended at
// the end: a CR LF pair closes the current paragraph, and a change of
// alignment starts a new one. The source saves itself into save files.

#include "text/moxTextChunks.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lumbrix {

class TmoxTextPara {
public:
    explicit TmoxTextPara(TmoxAlign align = kAlignLeft) : Align(align) {}

    bool Closed() const { return closed_; }
    void Close() { closed_ = true; }

    // Adding to a closed paragraph is a fault of the caller: it throws
    // std::logic_error "Параграф уже закрыт!" and leaves the paragraph as it is.
    TmoxCustomTextChunk& AddChunk(std::unique_ptr<TmoxCustomTextChunk> chunk);

    int ChunkCount() const { return static_cast<int>(chunks_.size()); }
    TmoxCustomTextChunk& Chunk(int index) { return *chunks_[static_cast<std::size_t>(index)]; }
    const TmoxCustomTextChunk& Chunk(int index) const {
        return *chunks_[static_cast<std::size_t>(index)];
    }
    // Null when the paragraph is empty.
    TmoxCustomTextChunk* LastChunk() { return chunks_.empty() ? nullptr : chunks_.back().get(); }
    // Takes the last chunk out (null when empty), closed paragraph or not.
    std::unique_ptr<TmoxCustomTextChunk> TakeLastChunk();

    TmoxAlign Align;

private:
    friend class TmoxTextSource;
    bool closed_ = false;
    std::vector<std::unique_ptr<TmoxCustomTextChunk>> chunks_;
};

class TmoxTextSource {
public:
    // Appends text; every CR LF pair ends the paragraph it falls in (a lone
    // CR or LF is text). A run in the font and colour of the open
    // paragraph's last run extends it.
    void AddText(std::string_view text, const ImoxFontRef& font, TmoxColor color, TmoxAlign align);
    // As AddText, but every piece becomes a link chunk of its own that
    // reports `target`.
    void AddLink(std::string_view text, std::string_view target, const ImoxFontRef& font,
                 TmoxColor color, TmoxColor link_color, TmoxColor highlight_color, TmoxAlign align);
    // Into the open last paragraph of that alignment, else a new one; the
    // paragraph stays open. A null picture adds nothing.
    void AddPicture(std::shared_ptr<ImoxPicture> picture, TmoxAlign align);
    // An empty open paragraph at the end.
    TmoxTextPara& NewParagraph(TmoxAlign align);
    void Clear() { paragraphs_.clear(); }

    // Links of the paragraphs from `index` on stop working.
    void DisableLinksFrom(int index);
    void ForEachChunk(const std::function<void(TmoxCustomTextChunk&)>& callback);

    int ParagraphCount() const { return static_cast<int>(paragraphs_.size()); }
    TmoxTextPara& Paragraph(int index) { return *paragraphs_[static_cast<std::size_t>(index)]; }
    const TmoxTextPara& Paragraph(int index) const {
        return *paragraphs_[static_cast<std::size_t>(index)];
    }

    void SaveToFiler(TmoxFiler& filer) const;
    // Replaces the text with what was saved. A damaged block (one that ends
    // early, or holds an unknown chunk type, alignment or count) throws
    // EmoxStreamError and leaves the text as it was.
    void LoadFromFiler(TmoxFiler& filer, ImoxFontProvider& fonts, ImoxPictureProvider& pictures);

private:
    // The open last paragraph of that alignment, or null.
    TmoxTextPara* OpenParagraph(TmoxAlign align);
    template <class AddPiece> void Append(std::string_view text, TmoxAlign align, AddPiece&& add);

    std::vector<std::unique_ptr<TmoxTextPara>> paragraphs_;
};

} // namespace lumbrix
