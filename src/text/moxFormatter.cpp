#include "text/moxFormatter.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

namespace lumbrix {
namespace {

// What the breaker needs of a chunk, looked up once per paragraph.
struct TmoxChunkView {
    const TmoxCustomTextChunk* Chunk = nullptr;
    std::uint8_t Type = 0;
    std::string_view Text; // of a string or link chunk
    ImoxFontRef Font;      // the one it is set in

    bool IsPicture() const { return Type == kChunkPicture; }
    int Length() const { return IsPicture() ? 1 : static_cast<int>(Text.size()); }
};

// Breaks one paragraph into lines of the given width. Break points are the
// spaces and hyphens inside a chunk's text (not its first character) and
// both sides of a picture; a line breaks at the last break point that fits,
// which stays on that line. A line without one that fits is cut between
// characters instead.
// Positions name chunks by their index in the paragraph; the breaker looks
// only at the chunks from the one its first line starts in.
class TmoxLineBreaker {
public:
    TmoxLineBreaker(const TmoxTextPara& para, float width, int first_chunk, ImoxTextLook* look)
        : first_(first_chunk), width_(width) {
        chunks_.reserve(static_cast<std::size_t>(std::max(para.ChunkCount() - first_chunk, 0)));
        for (int i = first_chunk; i < para.ChunkCount(); ++i) {
            const TmoxCustomTextChunk& chunk = para.Chunk(i);
            TmoxChunkView view;
            view.Chunk = &chunk;
            view.Type = chunk.ChunkType();
            if (view.Type == kChunkString || view.Type == kChunkLink) {
                const auto& run = static_cast<const TmoxStringChunk&>(chunk);
                view.Text = run.Text;
                view.Font = look && run.Font ? look->Font(run.Font) : run.Font;
            }
            chunks_.push_back(std::move(view));
        }
    }

    // Lines from `line_start` to the last position, in order.
    template <class OnLine> void Run(TmoxTextPos line_start, OnLine&& on_line) {
        if (chunks_.empty())
            return;
        TmoxTextPos cur = line_start;
        // Before every real position of the first line.
        TmoxTextPos last_fit{line_start.Chunk, line_start.Char - 1};
        bool done = false;
        while (!done) {
            done = NextBreak(cur);
            if (width_ >= RangeWidth(line_start, cur) || cur == line_start) {
                if (done)
                    on_line(line_start, cur);
                last_fit = cur;
                continue;
            }
            done = false;
            if (line_start > last_fit && Chunk(line_start.Chunk).IsPicture()) {
                // A picture that begins the line may end it too.
                last_fit = line_start;
            } else if (line_start > last_fit) {
                // No break point fits: the longest run narrower than the
                // line, but at least one character or picture.
                TmoxTextPos save = line_start;
                cur = line_start;
                while (Advance(cur) && width_ > RangeWidth(line_start, cur))
                    save = cur;
                last_fit = save;
            }
            on_line(line_start, last_fit);
            line_start = last_fit;
            if (!Advance(line_start))
                return;
            cur = line_start;
        }
    }

    const TmoxChunkView& Chunk(int index) const {
        return chunks_[static_cast<std::size_t>(index - first_)];
    }

    // The characters of chunk `index` that a line from a to b covers.
    std::string_view Covered(int index, const TmoxTextPos& a, const TmoxTextPos& b) const {
        const TmoxChunkView& chunk = Chunk(index);
        const int length = static_cast<int>(chunk.Text.size());
        const int from = index == a.Chunk ? a.Char : 1;
        const int to = std::min(index == b.Chunk ? b.Char : length, length);
        if (to < from)
            return {};
        return chunk.Text.substr(static_cast<std::size_t>(from - 1),
                                 static_cast<std::size_t>(to - from + 1));
    }

private:
    int LastChunk() const { return first_ + static_cast<int>(chunks_.size()) - 1; }

    // Moves `cur` to the next break point; true when the end of the
    // paragraph stopped the search instead. The character at `cur` on entry
    // is never looked at, so every call that answers false moves on.
    bool NextBreak(TmoxTextPos& cur) const {
        bool passed = false; // a place where a line could end was passed
        if (Chunk(cur.Chunk).IsPicture()) {
            if (cur.Chunk == LastChunk())
                return true;
            cur = {cur.Chunk + 1, 1};
            if (Chunk(cur.Chunk).IsPicture())
                return false;
            // The line may end after the picture: the previous search stopped
            // on it. Its following text is searched on, so that a word after
            // a picture is not broken behind its first letter.
            passed = true;
        }
        for (;;) {
            const std::string_view text = Chunk(cur.Chunk).Text;
            while (cur.Char < static_cast<int>(text.size())) {
                ++cur.Char;
                passed = true;
                const char c = text[static_cast<std::size_t>(cur.Char - 1)];
                if (c == ' ' || c == '-')
                    return false;
            }
            if (cur.Chunk == LastChunk())
                return true;
            if (Chunk(cur.Chunk + 1).IsPicture()) {
                // A picture is a break point before and after it.
                if (!passed)
                    cur = {cur.Chunk + 1, 1};
                return false;
            }
            cur = {cur.Chunk + 1, 1};
        }
    }

    // One position on; false (and no move) at the last one.
    bool Advance(TmoxTextPos& pos) const {
        if (pos.Char >= Chunk(pos.Chunk).Length()) {
            if (pos.Chunk == LastChunk())
                return false;
            pos = {pos.Chunk + 1, 1};
            return true;
        }
        ++pos.Char;
        return true;
    }

    // Each chunk's part measured on its own: no kerning across chunks.
    float RangeWidth(const TmoxTextPos& a, const TmoxTextPos& b) const {
        float width = 0;
        for (int i = a.Chunk; i <= b.Chunk; ++i) {
            const TmoxChunkView& chunk = Chunk(i);
            if (chunk.IsPicture()) {
                const auto& picture = static_cast<const TmoxPictureChunk&>(*chunk.Chunk).Picture;
                width += picture ? picture->Width() : 0;
            } else if (chunk.Font) {
                const std::string_view part = Covered(i, a, b);
                if (!part.empty())
                    width += chunk.Font->Measure(part).Width;
            }
        }
        return width;
    }

    int first_;
    std::vector<TmoxChunkView> chunks_;
    float width_;
};

} // namespace

void TmoxFormatter::SetResumeIndex(int index) {
    resume_index_ = index < 0 ? 0 : index;
    tail_ = {};
}

void TmoxFormatter::SetLook(ImoxTextLook* look) {
    look_ = look;
    tail_ = {};
}

// Places the runs of each line from `from` on side by side on the line's
// bottom, the line aligned within the width, and the lines one under another.
void TmoxFormatter::PlaceLines(TmoxUnionSlice& para_slice, TmoxAlign align, int from) const {
    const auto gap = [this](float line_height) {
        return line_spacing_ + (look_ ? look_->ExtraLineSpacing(line_height) : 0);
    };
    float y = 0;
    if (from > 0) {
        const TmoxCustomSlice& before = para_slice.Child(from - 1);
        y = before.Top + before.Height() + gap(before.Height());
    }
    for (int i = from; i < para_slice.ChildCount(); ++i) {
        auto& line = static_cast<TmoxUnionSlice&>(para_slice.Child(i));
        line.RecalcHeight();
        line.Top = y;
        const float line_height = line.Height();
        float used = 0;
        for (int c = 0; c < line.ChildCount(); ++c)
            used += line.Child(c).Width();
        float x = 0;
        if (align == kAlignRight)
            x = line.Width() - used;
        else if (align == kAlignCenter)
            x = std::trunc((line.Width() - used) / 2 + 0.5f);
        for (int c = 0; c < line.ChildCount(); ++c) {
            TmoxCustomSlice& child = line.Child(c);
            child.Top = line_height - child.Height();
            child.Left = x;
            x += child.Width();
        }
        y += line_height + gap(line_height);
    }
    para_slice.RecalcHeight();
}

void TmoxFormatter::LayLines(int index, TmoxUnionSlice& para_slice, TmoxTextPos start) {
    const TmoxTextPara& para = source_->Paragraph(index);
    const float width = root_->Width();
    const int kept = para_slice.ChildCount();
    TmoxLineBreaker breaker(para, width, start.Chunk, look_);
    const auto color = [this](TmoxColor c) { return look_ ? look_->Color(c) : c; };

    const TmoxCustomTextChunk* last_link_chunk = nullptr;
    TmoxLinkSlice* last_link = nullptr;
    if (kept > 0 && start.Char > 1 && start.Chunk < para.ChunkCount() &&
        para.Chunk(start.Chunk).ChunkType() == kChunkLink) {
        // The link began on the line before: its parts stay one link.
        const auto& before = static_cast<const TmoxUnionSlice&>(para_slice.Child(kept - 1));
        TmoxCustomSlice* part = before.LastChild();
        if (part && part->SliceType() == kSliceLink) {
            last_link = static_cast<TmoxLinkSlice*>(part);
            last_link_chunk = &para.Chunk(start.Chunk);
        }
    }
    TmoxTextPos last_start = start;
    breaker.Run(start, [&](const TmoxTextPos& a, const TmoxTextPos& b) {
        last_start = a;
        auto& line =
            static_cast<TmoxUnionSlice&>(para_slice.Add(std::make_unique<TmoxUnionSlice>(width)));
        for (int i = a.Chunk; i <= b.Chunk; ++i) {
            const TmoxChunkView& view = breaker.Chunk(i);
            switch (view.Type) {
            case kChunkString: {
                const auto& run = static_cast<const TmoxStringChunk&>(*view.Chunk);
                line.Add(std::make_unique<TmoxTextSlice>(view.Font, color(run.Color),
                                                         std::string(breaker.Covered(i, a, b))));
                break;
            }
            case kChunkLink: {
                const auto& link = static_cast<const TmoxLinkChunk&>(*view.Chunk);
                auto& part = static_cast<TmoxLinkSlice&>(line.Add(std::make_unique<TmoxLinkSlice>(
                    view.Font, color(link.Color), std::string(breaker.Covered(i, a, b)),
                    color(link.LinkColor), color(link.HighlightColor), link.Target, link.Enabled)));
                if (last_link && last_link_chunk == &link) {
                    last_link->NextPart = &part;
                    part.PrevPart = last_link;
                }
                last_link = &part;
                last_link_chunk = &link;
                break;
            }
            case kChunkPicture:
                line.Add(std::make_unique<TmoxPictureSlice>(
                    static_cast<const TmoxPictureChunk&>(*view.Chunk).Picture));
                break;
            default:
                break;
            }
        }
    });
    PlaceLines(para_slice, para.Align, kept);
    tail_ = {&para, index, &para_slice, para.ChunkCount(), last_start};
}

std::unique_ptr<TmoxUnionSlice> TmoxFormatter::FormatParagraph(int index) {
    auto para_slice = std::make_unique<TmoxUnionSlice>(root_->Width());
    resume_index_ = std::max(index, 0);
    tail_ = {};
    if (index < 0 || index >= source_->ParagraphCount())
        return para_slice;
    LayLines(index, *para_slice, {0, 1});
    return para_slice;
}

float TmoxFormatter::GapAfter(const TmoxCustomSlice& para) const {
    float gap = para_spacing_;
    // The reader's room between lines stands between paragraphs too.
    if (look_ && para.SliceType() == kSliceUnion)
        if (const TmoxCustomSlice* line = static_cast<const TmoxUnionSlice&>(para).LastChild())
            gap += look_->ExtraLineSpacing(line->Height());
    return gap;
}

void TmoxFormatter::AppendParagraphs(int index) {
    float top = 0;
    if (const TmoxCustomSlice* last = root_->LastChild())
        top = last->Top + last->Height() + GapAfter(*last);
    for (int i = index; i < source_->ParagraphCount(); ++i) {
        std::unique_ptr<TmoxUnionSlice> para_slice = FormatParagraph(i);
        para_slice->Top = top;
        top += para_slice->Height() + GapAfter(*para_slice);
        root_->Add(std::move(para_slice));
    }
    root_->RecalcHeight();
}

void TmoxFormatter::FormatFrom(int index) {
    index = std::max(index, 0);
    root_->DeleteFrom(index);
    changed_para_ = index;
    changed_line_ = 0;
    AppendParagraphs(index);
}

void TmoxFormatter::FormatAppended() {
    const int index = resume_index_;
    const bool tail_holds = tail_.Index == index && index < source_->ParagraphCount() &&
                            &source_->Paragraph(index) == tail_.Para &&
                            tail_.Para->ChunkCount() >= tail_.ChunkCount &&
                            index < root_->ChildCount() && &root_->Child(index) == tail_.Slice &&
                            tail_.Slice->SliceType() == kSliceUnion;
    if (!tail_holds) {
        FormatFrom(index);
        return;
    }
    root_->DeleteFrom(index + 1);
    auto& para_slice = static_cast<TmoxUnionSlice&>(root_->Child(index));
    const int kept = std::max(para_slice.ChildCount() - 1, 0);
    const TmoxTextPos start = para_slice.ChildCount() > 0 ? tail_.LastLineStart : TmoxTextPos{};
    para_slice.DeleteFrom(kept);
    changed_para_ = index;
    changed_line_ = kept;
    LayLines(index, para_slice, start);
    root_->RecalcHeight();
    AppendParagraphs(index + 1);
}

} // namespace lumbrix
