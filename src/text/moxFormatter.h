#pragma once
// Lays a text source out into a tree of slices under a document root: each
// paragraph becomes a union slice of lines, each line a union slice of runs,
// link parts and pictures, wrapped to the root's width and aligned as the
// paragraph says. Lines sit LineSpacing apart, paragraphs ParaSpacing apart.
// A reader's look, when set, chooses the fonts and colours the runs are set
// in and adds room between lines.

#include "text/moxSlices.h"
#include "text/moxTextLook.h"
#include "text/moxTextSource.h"

#include <memory>

namespace lumbrix {

// A place inside one paragraph: the 0-based chunk, and the 1-based character
// of its text (a picture has the single character 1).
struct TmoxTextPos {
    int Chunk = 0;
    int Char = 1;

    friend constexpr auto operator<=>(const TmoxTextPos&, const TmoxTextPos&) = default;
};

class TmoxFormatter {
public:
    // Neither is owned; both must outlive the formatter.
    TmoxFormatter(TmoxTextSource& source, TmoxUnionSlice& root) : root_(&root), source_(&source) {}

    // Lays out the paragraphs from `index` to the end, replacing the root's
    // children from `index` on.
    void FormatFrom(int index);
    void FormatAll() { FormatFrom(0); }
    // After text was appended: the last paragraph laid out (which may have
    // grown) and all after it.
    void FormatRest() { FormatFrom(resume_index_); }
    // The same where the text has only grown at its end since the last
    // layout: the paragraph laid out last keeps all its lines but the last
    // (appending cannot move an earlier line break), so printing a paragraph
    // piece by piece costs time in proportion to the pieces, not to their
    // square.
    void FormatAppended();
    // Negative counts as 0. Also forgets the last paragraph's lines: the
    // text may have changed otherwise than by growing.
    void SetResumeIndex(int index);
    int ResumeIndex() const { return resume_index_; }
    // Where the last layout began to make slices anew: the paragraph, and
    // the first new line in it.
    int ChangedParagraph() const { return changed_para_; }
    int ChangedLine() const { return changed_line_; }

    // The paragraph laid out at the root's width, as a new slice whose Top
    // is 0; it becomes the resume index.
    std::unique_ptr<TmoxUnionSlice> FormatParagraph(int index);

    float LineSpacing() const { return line_spacing_; }
    void SetLineSpacing(float spacing) { line_spacing_ = spacing; }
    float ParaSpacing() const { return para_spacing_; }
    void SetParaSpacing(float spacing) { para_spacing_ = spacing; }
    // Not owned; null lays the text out as printed. Takes effect at the next
    // layout of a paragraph.
    void SetLook(ImoxTextLook* look);
    ImoxTextLook* Look() const { return look_; }

    TmoxUnionSlice& Root() const { return *root_; }
    TmoxTextSource& Source() const { return *source_; }

private:
    // The paragraph laid out last, as far as appending needs it.
    struct TTail {
        const TmoxTextPara* Para = nullptr;
        int Index = -1;
        const TmoxCustomSlice* Slice = nullptr; // its slice under the root
        int ChunkCount = 0;
        TmoxTextPos LastLineStart;
    };

    // Lines from `start` on, appended to the paragraph's slice after its
    // `kept` lines; the paragraph becomes the tail.
    void LayLines(int index, TmoxUnionSlice& para_slice, TmoxTextPos start);
    void PlaceLines(TmoxUnionSlice& para_slice, TmoxAlign align, int from) const;
    // Lays out the paragraphs from `index` on below those the root holds.
    void AppendParagraphs(int index);
    // Below a paragraph: the paragraph spacing and the reader's room.
    float GapAfter(const TmoxCustomSlice& para) const;

    TmoxUnionSlice* root_;
    float line_spacing_ = 0;
    float para_spacing_ = 0;
    int resume_index_ = 0;
    TmoxTextSource* source_;
    ImoxTextLook* look_ = nullptr;
    TTail tail_;
    int changed_para_ = 0;
    int changed_line_ = 0;
};

} // namespace lumbrix
