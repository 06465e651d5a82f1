/*
 * Mirrors pane output to a host listener. Text, links, pictures, clearing and link disabling go
 * first into record_ and then to the listener, so the record matches what the host was told, plus
 * the host's own notes. Saving writes the record alone; loading goes through ReadText and then
 * RestoreText, which replaces the record and replays it to the listener. The sound class keeps no
 * state and turns each call into one request.
 */
#include "game/lxListenerPane.h"

#include "text/lxPictures.h"

namespace lumbrix {
namespace {

// The font object's own spec wins over the style's string, so the record holds text and no font
// pointers.
const std::string& SpecOf(const TlxTextStyle& style) {
    return style.FontRef ? style.FontRef->GetSpec() : style.Font;
}

} // namespace

void TlxListenerPane::AddText(const std::string& text, const TlxTextStyle& style) {
    record_.AddText(text, SpecOf(style), style.Color, style.Align);
    listener_.HostText(text, style);
}

void TlxListenerPane::AddLink(const std::string& text, const std::string& target,
                              const TlxTextStyle& style) {
    record_.AddLink(text, target, SpecOf(style), style.Color, style.LinkColor,
                    style.LinkHighlightColor, style.Align);
    listener_.HostLink(text, target, style);
}

// Only the name is recorded and reported, and the picture must not be null.
void TlxListenerPane::AddPicture(const std::shared_ptr<ImoxPicture>& picture, std::uint8_t align) {
    record_.AddPicture(picture->GetName(), align);
    listener_.HostPicture(picture->GetName(), align);
}

void TlxListenerPane::Clear() {
    record_.Clear();
    listener_.HostClearText();
}

void TlxListenerPane::DisableOldLinks() {
    record_.DisableOldLinks();
    listener_.HostLinksDisabled();
}

void TlxListenerPane::Note(const std::string& text, std::uint32_t color) {
    record_.AddText(text, "_sysfont", color, 0);
}

void TlxListenerPane::SaveText(TmoxFiler& filer) {
    record_.Save(filer);
}

// Loads into a separate record, so the pane keeps its text until RestoreText, even if loading
// throws. Fonts and pictures are not needed, as the record holds them by name.
std::unique_ptr<IlxPaneText> TlxListenerPane::ReadText(TmoxFiler& filer,
                                                       ImoxFontProvider& /*fonts*/,
                                                       ImoxPictureProvider& /*pictures*/) {
    auto text = std::make_unique<TlxTextRecord>();
    text->Load(filer);
    return text;
}

void TlxListenerPane::RestoreText(std::unique_ptr<IlxPaneText> text) {
    // A null pointer or another pane's kind of text fails the cast and is ignored. An equal record
    // is not replayed, which spares the host a needless clear and repeat.
    auto* record = dynamic_cast<TlxTextRecord*>(text.get());
    if (!record || *record == record_)
        return;
    record_ = std::move(*record);
    // The replay calls the listener directly; going through AddText would add to the record while
    // it is being walked.
    listener_.HostClearText();
    // One style for every chunk: its strings keep their room.
    TlxTextStyle style;
    const TlxTextStyle plain;
    const std::string line_break = "\r\n";
    for (const TlxTextParagraph& paragraph : record_.Paragraphs()) {
        for (const TlxTextChunk& chunk : paragraph.Chunks) {
            style.Font = chunk.Font;
            style.Color = chunk.Color;
            style.Align = paragraph.Align;
            if (chunk.Type == TlxTextChunk::Picture) {
                listener_.HostPicture(chunk.Text, paragraph.Align);
            } else if (chunk.Type == TlxTextChunk::Link && chunk.Enabled) {
                // Disabled links take the branch below and come back as ordinary text.
                style.LinkColor = chunk.LinkColor;
                style.LinkHighlightColor = chunk.HighlightColor;
                listener_.HostLink(chunk.Text, chunk.Target, style);
                // Back to the defaults, or later text chunks would carry this link's colours.
                style.LinkColor = plain.LinkColor;
                style.LinkHighlightColor = plain.LinkHighlightColor;
            } else {
                listener_.HostText(chunk.Text, style);
            }
        }
        // A paragraph still open gets no line break, so text added after loading continues on its
        // line.
        if (paragraph.Closed)
            listener_.HostText(line_break, plain);
    }
}

// --- Sound requests ----------------------------------------------------------------

void TlxListenerSound::PlayMusic(const std::string& file, bool loop, int fade_ms) {
    // Fields a request does not use, here Volume, keep their defaults.
    TlxSoundRequest request;
    request.What = TlxSoundRequest::PlayMusic;
    request.File = file;
    request.Loop = loop;
    request.FadeMs = fade_ms;
    listener_.HostSound(request);
}

void TlxListenerSound::StopMusic(int fade_ms) {
    TlxSoundRequest request;
    request.What = TlxSoundRequest::StopMusic;
    request.FadeMs = fade_ms;
    listener_.HostSound(request);
}

void TlxListenerSound::SetMusicVolume(int volume, int fade_ms) {
    TlxSoundRequest request;
    request.What = TlxSoundRequest::MusicVolume;
    request.Volume = volume;
    request.FadeMs = fade_ms;
    listener_.HostSound(request);
}

void TlxListenerSound::PlaySample(const std::string& file, int volume, bool loop) {
    TlxSoundRequest request;
    request.What = TlxSoundRequest::PlaySound;
    request.File = file;
    request.Volume = volume;
    request.Loop = loop;
    listener_.HostSound(request);
}

void TlxListenerSound::StopSample(const std::string& file) {
    TlxSoundRequest request;
    request.What = TlxSoundRequest::StopSound;
    request.File = file;
    listener_.HostSound(request);
}

// An empty file name in a StopSound request stands for every sample, so StopSample with an empty
// name means the same.
void TlxListenerSound::StopAllSamples() {
    StopSample(std::string());
}

} // namespace lumbrix
