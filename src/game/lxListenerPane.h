#pragma once
// A pane that draws nothing: it reports text, links, pictures and clearing
// to a host listener and keeps what a window's pane would hold, so that a
// game saved here loads in the window and the other way round. On loading it
// shows the restored text again.

#include "game/lxHostTypes.h"
#include "game/lxPane.h"
#include "game/lxSoundDevice.h"
#include "game/lxTextRecord.h"

namespace lumbrix {

class TlxListenerPane : public IlxPane {
public:
    // The pane of an 800 x 600 screen, as the main scene makes it by default.
    explicit TlxListenerPane(IlxHostListener& listener) : listener_(listener) {}

    void AddText(const std::string& text, const TlxTextStyle& style) override;
    void AddLink(const std::string& text, const std::string& target,
                 const TlxTextStyle& style) override;
    void AddPicture(const std::shared_ptr<ImoxPicture>& picture, std::uint8_t align) override;
    void Clear() override;
    void ClearButtons() override {}
    void SetMoreMark() override {}
    void DisableOldLinks() override;

    float Left() const override { return left_; }
    float Top() const override { return top_; }
    float Width() const override { return width_; }
    float Height() const override { return height_; }
    void SetLeft(float left) override { left_ = left; }
    void SetTop(float top) override { top_ = top; }
    void SetWidth(float width) override { width_ = width; }
    void SetHeight(float height) override { height_ = height; }
    float LineSpacing() const override { return line_spacing_; }
    float ParaSpacing() const override { return para_spacing_; }
    void SetLineSpacing(float spacing) override { line_spacing_ = spacing; }
    void SetParaSpacing(float spacing) override { para_spacing_ = spacing; }
    std::uint8_t ButtonAlign() const override { return button_align_; }
    std::uint8_t ButtonTextAlign() const override { return button_text_align_; }
    void SetButtonAlign(std::uint8_t align) override { button_align_ = align; }
    void SetButtonTextAlign(std::uint8_t align) override { button_text_align_ = align; }
    void SetNumberedButtons(bool numbered) override { numbered_ = numbered; }
    bool NumberedButtons() const { return numbered_; }

    void SaveText(TmoxFiler& filer) override;
    std::unique_ptr<IlxPaneText> ReadText(TmoxFiler& filer, ImoxFontProvider& fonts,
                                          ImoxPictureProvider& pictures) override;
    void RestoreText(std::unique_ptr<IlxPaneText> text) override;

    // Text that the host prints itself (echoes, errors), kept with the rest
    // but not reported again.
    void Note(const std::string& text, std::uint32_t color);
    const TlxTextRecord& Record() const { return record_; }

private:
    IlxHostListener& listener_;
    TlxTextRecord record_;
    float left_ = 20;
    float top_ = 10;
    float width_ = 760;
    float height_ = 580;
    float line_spacing_ = 0;
    float para_spacing_ = 0;
    std::uint8_t button_align_ = 0;
    std::uint8_t button_text_align_ = 0;
    bool numbered_ = false;
};

// Sound requests reported to a host listener.
class TlxListenerSound : public IlxSoundDevice {
public:
    explicit TlxListenerSound(IlxHostListener& listener) : listener_(listener) {}

    void PlayMusic(const std::string& file, bool loop, int fade_ms) override;
    void StopMusic(int fade_ms) override;
    void SetMusicVolume(int volume, int fade_ms) override;
    void PlaySample(const std::string& file, int volume, bool loop) override;
    void StopSample(const std::string& file) override;
    void StopAllSamples() override;

private:
    IlxHostListener& listener_;
};

} // namespace lumbrix
