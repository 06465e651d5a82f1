/*
 * Builds a growing list of paragraphs from appended text, links and pictures, and writes and reads
 * that list through a filer. Text and links share one splitting routine, which finds or opens a
 * paragraph, hands each piece to a callback and closes the paragraph at each CR LF; pictures go in
 * whole. The appending calls touch only the last paragraph, and only while it is open and of the
 * wanted alignment. Loading reads fields in the order saving writes them, so the two must change
 * together.
 */
#include "text/moxTextSource.h"

#include "base/cp1251_literal.h"
#include "base/filer.h"

#include <stdexcept>

namespace lumbrix {
namespace {

using namespace cp1251_literals;

[[noreturn]] void Damaged() {
    throw EmoxStreamError(std::string("Файл сохранения испорчен"_cp));
}

// Unknown types, among them the 0 that the base class reports, end in Damaged(), which never
// returns, so the default case needs no return value.
std::unique_ptr<TmoxCustomTextChunk> NewChunk(std::uint8_t type) {
    switch (type) {
    case kChunkString:
        return std::make_unique<TmoxStringChunk>();
    case kChunkLink:
        return std::make_unique<TmoxLinkChunk>();
    case kChunkPicture:
        return std::make_unique<TmoxPictureChunk>();
    default:
        Damaged();
    }
}

} // namespace

TmoxCustomTextChunk& TmoxTextPara::AddChunk(std::unique_ptr<TmoxCustomTextChunk> chunk) {
    if (closed_)
        throw std::logic_error(std::string("Параграф уже закрыт!"_cp));
    chunks_.push_back(std::move(chunk));
    return *chunks_.back();
}

std::unique_ptr<TmoxCustomTextChunk> TmoxTextPara::TakeLastChunk() {
    if (chunks_.empty())
        return nullptr;
    // Moved out before pop_back, which would otherwise destroy the chunk along with its slot.
    std::unique_ptr<TmoxCustomTextChunk> chunk = std::move(chunks_.back());
    chunks_.pop_back();
    return chunk;
}

TmoxTextPara* TmoxTextSource::OpenParagraph(TmoxAlign align) {
    if (paragraphs_.empty())
        return nullptr;
    TmoxTextPara& last = *paragraphs_.back();
    // A paragraph left behind by a change of alignment is not closed, just no longer last: after
    // left text "a" and centred "b", the paragraph of "a" still has Closed() false and is saved
    // so.
    return !last.Closed() && last.Align == align ? &last : nullptr;
}

TmoxTextPara& TmoxTextSource::NewParagraph(TmoxAlign align) {
    paragraphs_.push_back(std::make_unique<TmoxTextPara>(align));
    return *paragraphs_.back();
}

// For "a\r\nb" the callback gets "a" in a paragraph that is then closed, and "b" in a fresh one
// that stays open. Text ending in CR LF opens nothing after it. Two pairs in a row give the
// callback an empty piece, so a blank line is still a paragraph with a chunk.
template <class AddPiece>
void TmoxTextSource::Append(std::string_view text, TmoxAlign align, AddPiece&& add) {
    TmoxTextPara* para = OpenParagraph(align);
    for (auto end = text.find("\r\n"); end != std::string_view::npos; end = text.find("\r\n")) {
        if (!para)
            para = &NewParagraph(align);
        add(*para, text.substr(0, end));
        para->Close();
        para = nullptr;
        text.remove_prefix(end + 2);
    }
    if (text.empty())
        return;
    if (!para)
        para = &NewParagraph(align);
    add(*para, text);
}

void TmoxTextSource::AddText(std::string_view text, const ImoxFontRef& font, TmoxColor color,
                             TmoxAlign align) {
    Append(text, align, [&](TmoxTextPara& para, std::string_view piece) {
        TmoxCustomTextChunk* last = para.LastChunk();
        // Asks for the exact type, since a link is a TmoxStringChunk too: text printed after a
        // link must not join it.
        if (last && last->ChunkType() == kChunkString) {
            auto& run = static_cast<TmoxStringChunk&>(*last);
            if (run.Font == font && run.Color == color) {
                run.Text += piece;
                return;
            }
        }
        para.AddChunk(std::make_unique<TmoxStringChunk>(font, color, std::string(piece)));
    });
}

void TmoxTextSource::AddLink(std::string_view text, std::string_view target,
                             const ImoxFontRef& font, TmoxColor color, TmoxColor link_color,
                             TmoxColor highlight_color, TmoxAlign align) {
    Append(text, align, [&](TmoxTextPara& para, std::string_view piece) {
        para.AddChunk(std::make_unique<TmoxLinkChunk>(font, color, std::string(piece), link_color,
                                                      highlight_color, std::string(target)));
    });
}

void TmoxTextSource::AddPicture(std::shared_ptr<ImoxPicture> picture, TmoxAlign align) {
    if (!picture)
        return;
    TmoxTextPara* para = OpenParagraph(align);
    if (!para)
        para = &NewParagraph(align);
    para->AddChunk(std::make_unique<TmoxPictureChunk>(std::move(picture)));
}

void TmoxTextSource::DisableLinksFrom(int index) {
    // A negative index counts as 0; cast unclamped, it would become huge and no link would be
    // disabled.
    for (std::size_t i = static_cast<std::size_t>(std::max(index, 0)); i < paragraphs_.size(); ++i)
        for (auto& chunk : paragraphs_[i]->chunks_)
            if (chunk->ChunkType() == kChunkLink)
                static_cast<TmoxLinkChunk&>(*chunk).Enabled = false;
}

void TmoxTextSource::ForEachChunk(const std::function<void(TmoxCustomTextChunk&)>& callback) {
    for (auto& para : paragraphs_)
        for (auto& chunk : para->chunks_)
            callback(*chunk);
}

void TmoxTextSource::SaveToFiler(TmoxFiler& filer) const {
    filer.WriteInt(static_cast<std::int32_t>(paragraphs_.size()));
    for (const auto& para : paragraphs_) {
        filer.WriteByte(para->Align);
        filer.WriteBool(para->Closed());
        filer.WriteInt(static_cast<std::int32_t>(para->chunks_.size()));
        for (const auto& chunk : para->chunks_)
            chunk->SaveToFiler(filer);
    }
}

void TmoxTextSource::LoadFromFiler(TmoxFiler& filer, ImoxFontProvider& fonts,
                                   ImoxPictureProvider& pictures) {
    // Read whole before anything is replaced, so that damage costs nothing.
    std::vector<std::unique_ptr<TmoxTextPara>> loaded;
    const std::int32_t para_count = filer.ReadInt();
    if (para_count < 0)
        Damaged();
    for (std::int32_t p = 0; p < para_count; ++p) {
        const TmoxAlign align = filer.ReadByte();
        if (align > kAlignCenter)
            Damaged();
        auto para = std::make_unique<TmoxTextPara>(align);
        // Set before the chunks are read, so they go straight into chunks_ below: AddChunk would
        // throw for a paragraph saved as closed.
        para->closed_ = filer.ReadBool();
        const std::int32_t chunk_count = filer.ReadInt();
        if (chunk_count < 0)
            Damaged();
        for (std::int32_t c = 0; c < chunk_count; ++c) {
            auto chunk = NewChunk(filer.ReadByte());
            chunk->LoadFromFiler(filer, fonts, pictures);
            para->chunks_.push_back(std::move(chunk));
        }
        loaded.push_back(std::move(para));
    }
    paragraphs_ = std::move(loaded);
}

} // namespace lumbrix
