#pragma once
// The font interface through which all text is measured and drawn, and the
// base shared by the bitmap font kinds. Text is cp1251; CR and LF end a line,
// and a run of them counts as one line break.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace lumbrix {

// A font file that cannot be turned into a font (a character given twice, a
// character code out of range).
class EmoxFontError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TmoxTextSize {
    float Width = 0;  // of the widest line
    float Height = 0; // of all lines
};

class ImoxFont {
public:
    virtual ~ImoxFont() = default;

    virtual int GetBlendMode() const = 0;
    virtual std::uint32_t GetColor() const = 0;
    // Store the value and, when it changed, give it to every letter.
    virtual void SetBlendMode(int mode) = 0;
    virtual void SetColor(std::uint32_t color) = 0;
    // Give the value to every letter without storing it.
    virtual void ApplyBlendMode(int mode) = 0;
    virtual void ApplyColor(std::uint32_t color) = 0;

    virtual float GetHeight() const = 0;
    // The first `count` characters (all of them when there are fewer).
    virtual TmoxTextSize Measure(std::string_view text,
                                 std::size_t count = std::string_view::npos) const = 0;
    // The text, or its longest beginning that, followed by the suffix, fits
    // maxWidth; empty when not even one character does.
    virtual std::string TrimToWidth(std::string_view text, std::string_view suffix,
                                    float max_width) const = 0;
    virtual bool HasLetter(std::uint8_t code) const = 0;
    // The spec string the font pool made the font from.
    virtual const std::string& GetSpec() const = 0;
    virtual float GetSize() const = 0;
    virtual void SetSpec(std::string spec) = 0;
    // Draws with the top left of the first line at (x, y).
    virtual void Render(std::string_view text, float x, float y) = 0;
};

using ImoxFontRef = std::shared_ptr<ImoxFont>;

class TmoxCustomFont : public ImoxFont {
public:
    int GetBlendMode() const override { return blend_mode_; }
    std::uint32_t GetColor() const override { return color_; }
    void SetBlendMode(int mode) override;
    void SetColor(std::uint32_t color) override;
    std::string TrimToWidth(std::string_view text, std::string_view suffix,
                            float max_width) const override;
    const std::string& GetSpec() const override { return spec_; }
    void SetSpec(std::string spec) override { spec_ = std::move(spec); }

protected:
    int blend_mode_ = 0;
    std::uint32_t color_ = 0;
    std::string spec_;
};

// Calls onBreak() for each run of CR and LF and onChar(code) for every other
// character of the first `count` characters.
template <typename OnBreak, typename OnChar>
void WalkText(std::string_view text, std::size_t count, OnBreak&& on_break, OnChar&& on_char) {
    if (count < text.size())
        text = text.substr(0, count);
    bool in_break = false;
    for (const char c : text) {
        if (c == '\r' || c == '\n') {
            if (!in_break)
                on_break();
            in_break = true;
            continue;
        }
        in_break = false;
        on_char(static_cast<std::uint8_t>(c));
    }
}

} // namespace lumbrix
