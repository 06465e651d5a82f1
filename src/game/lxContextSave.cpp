// The player's context in saved games: after the core's state, the
// decorators, the pane's text and the two menu alignments, then named blocks
// that older saves lack: what plays (music, voice, looped sounds) and the
// spacing of text decorators.

#include "base/cp1251.h"
#include "base/filer.h"
#include "core/lumxErrors.h"
#include "game/lxContext.h"
#include "game/lxPane.h"
#include "game/lxSaveBlocks.h"
#include "game/lxSoundDevice.h"
#include "game/lxTextDecorator.h"
#include "gui/moxMenuAnchor.h"

#include <sstream>

namespace lumbrix {
namespace {

// Both names are used for writing and for finding a block. Changing one makes the block in
// existing saves go unread, without an error.
constexpr const char* kSoundBlock = "sound";
constexpr const char* kTextSpacingBlock = "text spacing";

// A block's data, written through a filer of its own.
template <class Write> std::string BlockData(Write write) {
    // The filer writes into `out`, so the string is taken after `write` has returned.
    std::ostringstream out;
    TmoxFiler filer(out);
    write(filer);
    return std::move(out).str();
}

// Parsed sound waits here until the whole save has been read, so that a bad save throws before
// playback is touched.
struct TSavedSound {
    TlxContext::TMusic Music;
    std::string Voice;
    std::vector<TlxContext::TLoopedSound> Loops;
};

// Reads the fields in the order in which SaveToFiler writes them; a change on one side needs the
// same change on the other. A count of zero or below gives no loops.
TSavedSound ReadSound(const std::string& data) {
    std::istringstream in(data);
    TmoxFiler filer(in);
    TSavedSound sound;
    sound.Music.File = filer.ReadString();
    sound.Music.Loop = filer.ReadBool();
    sound.Voice = filer.ReadString();
    for (std::int32_t n = filer.ReadInt(); n > 0; --n) {
        TlxContext::TLoopedSound loop;
        loop.File = filer.ReadString();
        loop.Volume = filer.ReadInt();
        // 0 and 255 are accepted, 256 and -1 throw. The throw leaves LoadFromFiler before its
        // assignments.
        if (loop.Volume < 0 || loop.Volume > 255)
            throw EmoxStreamError("volume out of range");
        sound.Loops.push_back(std::move(loop));
    }
    return sound;
}

// Spacing travels by decorator name, so it can be matched after the decorators themselves have
// been rebuilt.
struct TSpacing {
    std::string Name;
    float Line = 0;
    float Para = 0;
};

// Mirrors the writer of the spacing block: a count, then name, line spacing and paragraph spacing
// for each entry.
std::vector<TSpacing> ReadSpacing(const std::string& data) {
    std::istringstream in(data);
    TmoxFiler filer(in);
    std::vector<TSpacing> spacing;
    for (std::int32_t n = filer.ReadInt(); n > 0; --n) {
        TSpacing entry;
        entry.Name = filer.ReadString();
        entry.Line = filer.ReadSingle();
        entry.Para = filer.ReadSingle();
        spacing.push_back(std::move(entry));
    }
    return spacing;
}

} // namespace

// The order of the writes is the file format, and LoadFromFiler reads in the same order. New data
// belongs in a named block, because a new field between the fixed ones would shift what follows in
// existing saves.
void TlxContext::SaveToFiler(TmoxFiler& filer) {
    TLUMXContext::SaveToFiler(filer);
    decorators_.SaveToFiler(filer);
    pane_.SaveText(filer);
    filer.WriteByte(button_menu_align_);
    filer.WriteByte(link_menu_align_);

    TlxSaveBlocks blocks;
    blocks[kSoundBlock] = BlockData([this](TmoxFiler& out) {
        out.WriteString(music_.File);
        out.WriteBool(music_.Loop);
        out.WriteString(voice_file_);
        // The count goes first because the reader loops on it. The map key is not written:
        // RestoreSound makes it again from the file name.
        out.WriteInt(static_cast<std::int32_t>(looped_sounds_.size()));
        for (const auto& [key, loop] : looped_sounds_) {
            out.WriteString(loop.File);
            out.WriteInt(loop.Volume);
        }
    });
    blocks[kTextSpacingBlock] = BlockData([this](TmoxFiler& out) {
        // Texts are collected before writing since their number must precede them. With four
        // decorators, of which two are live texts and one is a dead text, the count written is 2.
        std::vector<std::pair<std::string, const TlxTextDecorator*>> texts;
        for (int i = 0; i < decorators_.Count(); ++i) {
            const auto* text = dynamic_cast<const TlxTextDecorator*>(&decorators_.Decorator(i));
            if (text && !text->Dead())
                texts.emplace_back(decorators_.Name(i), text);
        }
        out.WriteInt(static_cast<std::int32_t>(texts.size()));
        for (const auto& [name, text] : texts) {
            out.WriteString(name);
            out.WriteSingle(text->LineSpacing());
            out.WriteSingle(text->ParaSpacing());
        }
    });
    WriteSaveBlocks(filer, blocks);
}

void TlxContext::LoadFromFiler(TmoxFiler& filer) {
    // Set just for the core's load and cleared on both ways out, so an exception cannot leave the
    // context marked as restoring.
    restoring_ = true;
    try {
        TLUMXContext::LoadFromFiler(filer);
    } catch (...) {
        restoring_ = false;
        throw;
    }
    restoring_ = false;
    // From here the data goes into locals, and the members are assigned after the last read. An
    // exception while reading therefore comes before the assignments.
    TlxDecoratorList decorators;
    decorators.LoadFromFiler(filer, *this);
    std::unique_ptr<IlxPaneText> text = pane_.ReadText(filer, *fonts_, pictures_);
    const std::uint8_t button_menu_align = filer.ReadByte();
    const std::uint8_t link_menu_align = filer.ReadByte();
    const TlxSaveBlocks blocks = ReadSaveBlocks(filer);
    std::optional<TSavedSound> sound;
    if (const auto it = blocks.find(kSoundBlock); it != blocks.end())
        sound = ReadSound(it->second);
    if (const auto it = blocks.find(kTextSpacingBlock); it != blocks.end()) {
        // The spacing is set on the new decorators before they are moved into the context. An
        // entry whose name is not found, or is not a text, is skipped.
        for (const TSpacing& entry : ReadSpacing(it->second)) {
            if (auto* decorator = dynamic_cast<TlxTextDecorator*>(decorators.Find(entry.Name))) {
                decorator->SetLineSpacing(entry.Line);
                decorator->SetParaSpacing(entry.Para);
            }
        }
    }

    decorators_.TakeFrom(decorators);
    pane_.RestoreText(std::move(text));
    // A byte from the save may lie outside the anchors. A code equal to kMenuAnchorCount is
    // already too large and becomes maTL.
    const auto anchor = [](std::uint8_t code) -> std::uint8_t {
        return code < kMenuAnchorCount ? code : static_cast<std::uint8_t>(maTL);
    };
    button_menu_align_ = anchor(button_menu_align);
    link_menu_align_ = anchor(link_menu_align);
    // Saves from before music was kept leave the sound as it is.
    if (sound)
        RestoreSound(sound->Music, sound->Voice, sound->Loops);
}

void TlxContext::RestoreSound(const TMusic& music, const std::string& voice,
                              const std::vector<TLoopedSound>& loops) {
    // Works by difference: the members still describe what plays now, so they are compared first
    // and replaced after the sound calls. The same file with the same loop flag goes on without a
    // restart. An empty file name stands for no music.
    if (music.File.empty()) {
        if (!music_.File.empty())
            sound_.StopMusic(0);
    } else if (!cp1251::EqualNoCase(music.File, music_.File) || music.Loop != music_.Loop) {
        sound_.PlayMusic(music.File, music.Loop, 0);
    }
    music_ = music;

    // Lower-case keys make names that differ in case one sound, and the last entry wins: "A.wav"
    // at 100 followed by "a.wav" at 50 leaves one loop at 50.
    std::map<std::string, TLoopedSound> wanted;
    for (const TLoopedSound& loop : loops)
        wanted[cp1251::Lower(loop.File)] = loop;
    // The comparison needs looped_sounds_ to be keyed in lower case too. Sounds found in both maps
    // get neither a stop nor a start.
    for (const auto& [key, loop] : looped_sounds_)
        if (!wanted.contains(key))
            sound_.StopSample(loop.File);
    for (const auto& [key, loop] : wanted)
        if (!looped_sounds_.contains(key))
            sound_.PlaySample(loop.File, loop.Volume, true);
    looped_sounds_ = std::move(wanted);

    // A save without a voice does not stop the one playing, and an unchanged voice is not started
    // again.
    if (!voice.empty() && voice != voice_file_)
        PlayVoice(voice);
}

} // namespace lumbrix
