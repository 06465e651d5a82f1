#pragma once
// Stand-ins for fonts and pictures with sizes a reader can add up by hand,
// which record what they were asked to draw; and a short way to read a laid
// out document back as text.

#include "engine/fonts/moxFontPool.h"
#include "engine/fonts/moxFonts.h"
#include "text/lxPictures.h"
#include "text/moxSlices.h"

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace lumbrix::texttest {

struct TDrawn {
    std::string Text;
    float X = 0;
    float Y = 0;
    TmoxColor Color = 0;
};

// Every character `advance` wide unless told otherwise; lines `line_height`
// high; CR and LF break lines as in the real fonts.
class TFakeFont : public TmoxCustomFont {
public:
    explicit TFakeFont(float advance = 10, float line_height = 20, std::string spec = "fake")
        : advance_(advance), line_height_(line_height) {
        SetSpec(std::move(spec));
    }

    void SetAdvance(char c, float width) { widths_[static_cast<unsigned char>(c)] = width; }

    void ApplyBlendMode(int) override {}
    void ApplyColor(std::uint32_t) override {}
    float GetHeight() const override { return line_height_; }
    TmoxTextSize Measure(std::string_view text, std::size_t count) const override {
        TmoxTextSize size{0, line_height_};
        float line = 0;
        WalkText(
            text, count,
            [&] {
                size.Height += line_height_;
                line = 0;
            },
            [&](std::uint8_t c) {
                line += Advance(c);
                size.Width = std::max(size.Width, line);
            });
        ++measures;
        return size;
    }
    bool HasLetter(std::uint8_t) const override { return true; }
    float GetSize() const override { return line_height_; }
    void Render(std::string_view text, float x, float y) override {
        drawn.push_back({std::string(text), x, y, GetColor()});
    }

    std::vector<TDrawn> drawn;
    mutable int measures = 0;

private:
    float Advance(std::uint8_t c) const {
        const auto found = widths_.find(c);
        return found == widths_.end() ? advance_ : found->second;
    }

    float advance_;
    float line_height_;
    std::map<std::uint8_t, float> widths_;
};

class TFakePicture : public ImoxPicture {
public:
    TFakePicture(std::string name, float width, float height)
        : name_(std::move(name)), width_(width), height_(height) {}

    float Height() const override { return height_; }
    const std::string& GetName() const override { return name_; }
    float Width() const override { return width_; }
    void Draw(float x, float y) override { drawn.push_back({name_, x, y, 0}); }

    std::vector<TDrawn> drawn;

private:
    std::string name_;
    float width_;
    float height_;
};

// Pictures by name; other names make none.
class TFakePictures : public ImoxPictureProvider {
public:
    std::shared_ptr<ImoxPicture> GetPicture(std::string_view name) override {
        const auto found = pictures.find(std::string(name));
        return found == pictures.end() ? nullptr : found->second;
    }
    std::map<std::string, std::shared_ptr<ImoxPicture>> pictures;
};

// A real font pool whose specs name fake fonts.
inline std::shared_ptr<TlxFontPool> FakePool(ImoxFontRef system_font,
                                             std::map<std::string, ImoxFontRef> fonts) {
    return std::make_shared<TlxFontPool>(system_font, system_font,
                                         [fonts](std::string_view spec, bool) -> ImoxFontRef {
                                             const auto found = fonts.find(std::string(spec));
                                             return found == fonts.end() ? nullptr : found->second;
                                         });
}

// One line as "left:run|run|...", a picture as "[name]".
inline std::string LineText(const TmoxUnionSlice& line) {
    std::ostringstream out;
    out << (line.ChildCount() ? line.Child(0).Left : 0.0f) << ':';
    for (int i = 0; i < line.ChildCount(); ++i) {
        const TmoxCustomSlice& slice = line.Child(i);
        if (i > 0)
            out << '|';
        if (slice.SliceType() == kSliceText || slice.SliceType() == kSliceLink)
            out << static_cast<const TmoxTextSlice&>(slice).Text;
        else if (slice.SliceType() == kSlicePicture)
            out << '[' << static_cast<const TmoxPictureSlice&>(slice).Picture->GetName() << ']';
    }
    return out.str();
}

// Every line of every paragraph under the root, in order.
inline std::vector<std::string> Lines(const TmoxUnionSlice& root) {
    std::vector<std::string> lines;
    for (int p = 0; p < root.ChildCount(); ++p) {
        const auto& para = static_cast<const TmoxUnionSlice&>(root.Child(p));
        for (int l = 0; l < para.ChildCount(); ++l)
            lines.push_back(LineText(static_cast<const TmoxUnionSlice&>(para.Child(l))));
    }
    return lines;
}

} // namespace lumbrix::texttest
