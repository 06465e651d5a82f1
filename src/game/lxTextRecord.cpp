/*
 * Keeps pane text as a list of paragraphs, each holding chunks of text, links and pictures. Added
 * text and links pass through Append, which cuts them at CR LF and opens paragraphs as needed,
 * while pictures go in whole. New content can only join the last paragraph. Save and Load must
 * agree on the order of fields, and links_from_ marks where DisableOldLinks starts.
 */
#include "game/lxTextRecord.h"

#include "base/cp1251_literal.h"
#include "core/lumxErrors.h"
#include "core/lumxFiler.h"

namespace lumbrix {
namespace {

using namespace cp1251_literals;

[[noreturn]] void Damaged() {
    throw ELUMXRunTimeError(std::string("Файл сохранения испорчен"_cp));
}

// A negative count must be refused here: the loops in Load run while the count is above zero and
// would take it for an empty list, then misread what follows.
std::int32_t ReadCount(TmoxFiler& filer) {
    const std::int32_t count = filer.ReadInt();
    if (count < 0)
        Damaged();
    return count;
}

} // namespace

// Only the last paragraph can take more, and only while it is open and aligned the same. A change
// of alignment therefore starts a new paragraph without marking the old one Closed. The pointer is
// good until paragraphs_ next grows.
TlxTextParagraph* TlxTextRecord::Current(std::uint8_t align) {
    if (paragraphs_.empty() || paragraphs_.back().Closed || paragraphs_.back().Align != align)
        return nullptr;
    return &paragraphs_.back();
}

template <class Add>
void TlxTextRecord::Append(const std::string& text, std::uint8_t align, Add add) {
    TlxTextParagraph* paragraph = Current(align);
    // Makes a paragraph only when a piece is ready for it, so text ending in CR LF leaves no empty
    // paragraph behind.
    const auto open = [&]() -> TlxTextParagraph& {
        if (!paragraph) {
            paragraphs_.push_back({align, false, {}});
            paragraph = &paragraphs_.back();
        }
        return *paragraph;
    };
    // "ab\r\ncd" puts "ab" in the current paragraph and closes it, then "cd" in a new one left
    // open. In "a\r\n\r\nb" the middle piece is empty but still gets a closed paragraph, which
    // keeps the blank line. Empty text adds nothing.
    std::size_t start = 0;
    for (std::size_t at = text.find("\r\n"); at != std::string::npos;
         at = text.find("\r\n", start)) {
        add(open(), text.substr(start, at - start));
        paragraph->Closed = true;
        paragraph = nullptr;
        start = at + 2;
    }
    if (start < text.size())
        add(open(), text.substr(start));
}

void TlxTextRecord::AddText(const std::string& text, const std::string& font, std::uint32_t color,
                            std::uint8_t align) {
    Append(text, align, [&](TlxTextParagraph& paragraph, std::string piece) {
        if (!paragraph.Chunks.empty()) {
            TlxTextChunk& last = paragraph.Chunks.back();
            // Joins across calls too: "ab" and then "cd" in one font and colour make a single
            // chunk "abcd". A link or picture in between prevents it.
            if (last.Type == TlxTextChunk::String && last.Font == font && last.Color == color) {
                last.Text += piece;
                return;
            }
        }
        TlxTextChunk chunk;
        chunk.Font = font;
        chunk.Color = color;
        chunk.Text = std::move(piece);
        paragraph.Chunks.push_back(std::move(chunk));
    });
}

void TlxTextRecord::AddLink(const std::string& text, const std::string& target,
                            const std::string& font, std::uint32_t color, std::uint32_t link_color,
                            std::uint32_t highlight_color, std::uint8_t align) {
    // Links are never joined, even with equal targets. One that spans a CR LF becomes a chunk in
    // each paragraph, each with the full target.
    Append(text, align, [&](TlxTextParagraph& paragraph, std::string piece) {
        TlxTextChunk chunk;
        chunk.Type = TlxTextChunk::Link;
        chunk.Font = font;
        chunk.Color = color;
        chunk.Text = std::move(piece);
        chunk.LinkColor = link_color;
        chunk.HighlightColor = highlight_color;
        chunk.Target = target;
        paragraph.Chunks.push_back(std::move(chunk));
    });
}

void TlxTextRecord::AddPicture(const std::string& name, std::uint8_t align) {
    TlxTextParagraph* paragraph = Current(align);
    if (!paragraph) {
        paragraphs_.push_back({align, false, {}});
        paragraph = &paragraphs_.back();
    }
    // Font and colours keep their defaults, which matches what Load gives a picture, as Save
    // writes only its name.
    TlxTextChunk chunk;
    chunk.Type = TlxTextChunk::Picture;
    chunk.Text = name;
    paragraph->Chunks.push_back(std::move(chunk));
}

void TlxTextRecord::Clear() {
    paragraphs_.clear();
    // A leftover index would make DisableOldLinks skip links in the new paragraphs.
    links_from_ = 0;
}

void TlxTextRecord::DisableOldLinks() {
    // Without this return, size() - 1 below would wrap around to a huge index.
    if (paragraphs_.empty())
        return;
    for (std::size_t i = links_from_; i < paragraphs_.size(); ++i)
        for (TlxTextChunk& chunk : paragraphs_[i].Chunks)
            if (chunk.Type == TlxTextChunk::Link)
                chunk.Enabled = false;
    // The last paragraph may still get links, so it is scanned again next time. With three
    // paragraphs the index becomes 2; after two more are added, the next call covers 2 to 4.
    links_from_ = paragraphs_.size() - 1;
}

void TlxTextRecord::Save(TmoxFiler& filer) const {
    filer.WriteInt(static_cast<std::int32_t>(paragraphs_.size()));
    for (const TlxTextParagraph& paragraph : paragraphs_) {
        filer.WriteByte(paragraph.Align);
        filer.WriteBool(paragraph.Closed);
        filer.WriteInt(static_cast<std::int32_t>(paragraph.Chunks.size()));
        for (const TlxTextChunk& chunk : paragraph.Chunks) {
            filer.WriteByte(chunk.Type);
            if (chunk.Type == TlxTextChunk::Picture) {
                filer.WriteString(chunk.Text);
                continue;
            }
            filer.WriteString(chunk.Font);
            // The cast keeps the 32 bits, so 0xFF000000 is written as a negative number and Load
            // casts it back to the same colour.
            filer.WriteInt(static_cast<std::int32_t>(chunk.Color));
            filer.WriteString(chunk.Text);
            if (chunk.Type == TlxTextChunk::Link) {
                filer.WriteBool(chunk.Enabled);
                filer.WriteInt(static_cast<std::int32_t>(chunk.HighlightColor));
                filer.WriteInt(static_cast<std::int32_t>(chunk.LinkColor));
                filer.WriteString(chunk.Target);
            }
        }
    }
}

void TlxTextRecord::Load(TmoxFiler& filer) {
    // Filled apart from paragraphs_, so a throw midway leaves the record as it was.
    std::vector<TlxTextParagraph> paragraphs;
    for (std::int32_t n = ReadCount(filer); n > 0; --n) {
        TlxTextParagraph paragraph;
        paragraph.Align = filer.ReadByte();
        if (paragraph.Align > 2)
            Damaged();
        paragraph.Closed = filer.ReadBool();
        for (std::int32_t c = ReadCount(filer); c > 0; --c) {
            TlxTextChunk chunk;
            // Read as a plain byte and compared before it becomes a TType, so an unknown type ends
            // in Damaged().
            const std::uint8_t type = filer.ReadByte();
            if (type == TlxTextChunk::Picture) {
                chunk.Type = TlxTextChunk::Picture;
                chunk.Text = filer.ReadString();
            } else if (type == TlxTextChunk::String || type == TlxTextChunk::Link) {
                chunk.Type = static_cast<TlxTextChunk::TType>(type);
                chunk.Font = filer.ReadString();
                chunk.Color = static_cast<std::uint32_t>(filer.ReadInt());
                chunk.Text = filer.ReadString();
                if (type == TlxTextChunk::Link) {
                    chunk.Enabled = filer.ReadBool();
                    chunk.HighlightColor = static_cast<std::uint32_t>(filer.ReadInt());
                    chunk.LinkColor = static_cast<std::uint32_t>(filer.ReadInt());
                    chunk.Target = filer.ReadString();
                }
            } else {
                Damaged();
            }
            paragraph.Chunks.push_back(std::move(chunk));
        }
        paragraphs.push_back(std::move(paragraph));
    }
    paragraphs_ = std::move(paragraphs);
    // The mark is not saved. Starting from 0 only makes the next DisableOldLinks go over links
    // that may already be disabled.
    links_from_ = 0;
}

} // namespace lumbrix
