#pragma once
// Lays a text source out into a tree of slices under a document root: each
// paragraph becomes a union slice of lines, each line a union slice of runs,
// link parts and pictures, wrapped to the root's width and aligned as the
// paragraph says. Lines sit LineSpacing apart, paragraphs ParaSpacing apart.

#include "text/moxSlices.h"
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
    // Negative counts as 0.
    void SetResumeIndex(int index) { resume_index_ = index < 0 ? 0 : index; }
    int ResumeIndex() const { return resume_index_; }

    // The paragraph laid out at the root's width, as a new slice whose Top
    // is 0; it becomes the resume index.
    std::unique_ptr<TmoxUnionSlice> FormatParagraph(int index);

    float LineSpacing() const { return line_spacing_; }
    void SetLineSpacing(float spacing) { line_spacing_ = spacing; }
    float ParaSpacing() const { return para_spacing_; }
    void SetParaSpacing(float spacing) { para_spacing_ = spacing; }

    TmoxUnionSlice& Root() const { return *root_; }
    TmoxTextSource& Source() const { return *source_; }

private:
    TmoxUnionSlice* root_;
    float line_spacing_ = 0;
    float para_spacing_ = 0;
    int resume_index_ = 0;
    TmoxTextSource* source_;
};

} // namespace lumbrix
