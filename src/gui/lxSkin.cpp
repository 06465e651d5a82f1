/*
 * Reads a skin from XML and builds the textures, fonts and button views it names, which the
 * getters then find by name. Load fetches the text and Parse turns it into a document with its
 * folder and screen settings; the resources are made later, by LoadResources or its two halves.
 * Textures and fonts must be in their tables before the button frames, which look them up there.
 * An entry that cannot be used is left out and the others still load.
 */
#include "gui/lxSkin.h"

#include "base/cp1251.h"
#include "engine/fonts/moxFontDescriptor.h"
#include "engine/fonts/moxFontPool.h"
#include "engine/moxCore.h"
#include "gui/lxSkinValues.h"

#include <algorithm>
#include <exception>

namespace lumbrix {
namespace {

// Searches in order, ignoring case. Null stands for not found, which works because the loaders add
// only non-null values.
template <class T>
T Find(const std::vector<std::pair<std::string, T>>& table, std::string_view name) {
    for (const auto& [key, value] : table)
        if (cp1251::EqualNoCase(key, name))
            return value;
    return nullptr;
}

// The loaders use this to let the first entry of a name win. An entry that failed to load is not
// in the table, so a later one with the same name can take its place.
template <class T>
bool Has(const std::vector<std::pair<std::string, T>>& table, std::string_view name) {
    return Find(table, name) != nullptr;
}

// The folder part of a resource name, with its separator.
std::string FolderOf(std::string_view file_name) {
    // Either separator counts: "skins/dark/skin.xml" gives "skins/dark/", and a bare file name
    // gives an empty folder.
    const std::size_t slash = file_name.find_last_of("/\\");
    return slash == std::string_view::npos ? std::string()
                                           : std::string(file_name.substr(0, slash + 1));
}

} // namespace

std::unique_ptr<TlxSkin> TlxSkin::Load(std::string_view file_name, bool packed) {
    if (!gCore)
        return nullptr;
    // One byte more than the limit, so a file that is too large shows itself by filling the extra
    // byte, without being read to its end.
    std::string text(kMaxFileSize + 1, '\0');
    // A damaged archive entry throws while it is opened or read.
    try {
        std::unique_ptr<std::istream> stream = gCore->OpenResourceStream(file_name, packed);
        if (!stream)
            return nullptr;
        stream->read(text.data(), static_cast<std::streamsize>(text.size()));
        // A file shorter than the buffer ends the read early; gcount tells how much of the buffer
        // is real text.
        text.resize(static_cast<std::size_t>(stream->gcount()));
    } catch (const std::exception& error) {
        skin::Report("skin: " + std::string(file_name) + " cannot be read (" + error.what() + ")");
        return nullptr;
    }
    if (text.size() > kMaxFileSize) {
        skin::Report("skin: " + std::string(file_name) + " is larger than any skin can be");
        return nullptr;
    }
    return Parse(text, file_name, packed);
}

std::unique_ptr<TlxSkin> TlxSkin::Parse(std::string_view text, std::string_view file_name,
                                        bool packed) {
    auto skin = std::make_unique<TlxSkin>();
    // Names in the skin are the player's cp1251, however the file was saved.
    const std::string cp1251 = cp1251::QuestSourceToCp1251(text);
    // Naming UTF-8 makes pugixml take the bytes as they are. With detection it could follow an
    // encoding declared in the file and convert text that is already cp1251.
    const pugi::xml_parse_result parsed = skin->document_.load_buffer(
        cp1251.data(), cp1251.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!parsed) {
        skin::Report("skin: " + std::string(file_name) + " is no well-formed XML (" +
                     parsed.description() + ")");
        return nullptr;
    }
    if (!skin->Root()) {
        skin::Report("skin: " + std::string(file_name) + " has no root element");
        return nullptr;
    }
    skin->packed_ = packed;
    skin->folder_ = FolderOf(file_name);
    skin->ReadScreen();
    return skin;
}

void TlxSkin::ReadScreen() {
    const pugi::xml_node screen = Root().child("screen");
    const auto bounded = [&](const char* name, int fallback) {
        // The fallback goes through the same limits as a value from the file.
        const int value = skin::Int(screen, name, fallback);
        const int held = std::clamp(value, kMinScreenSize, kMaxScreenSize);
        if (held != value)
            skin::Report("skin: a screen " + std::string(name) + " of " + std::to_string(value) +
                         " is held at " + std::to_string(held));
        return held;
    };
    screen_width_ = bounded("width", kDefaultScreenWidth);
    screen_height_ = bounded("height", kDefaultScreenHeight);
    fullscreen_ = skin::Bool(screen, "fullscreen", false);
}

// The name is checked as the skin wrote it, before the folder is put in front. Callers skip the
// entry when nothing comes back.
std::optional<std::string> TlxSkin::FileName(const pugi::xml_node& node,
                                             std::string_view file) const {
    if (!skin::IsContainedName(file)) {
        skin::Report(std::string("skin: <") + node.name() + "> names \"" + std::string(file) +
                     "\", outside the quest's folder; it is skipped");
        return std::nullopt;
    }
    return folder_ + std::string(file);
}

// The order matters: a button frame whose texture is not loaded yet would be skipped.
void TlxSkin::LoadResources() {
    LoadTextureResources();
    LoadFontAndFrameResources();
}

void TlxSkin::LoadTextureResources() {
    LoadTextures(Root().child("resources"));
}

// Run on its own, this needs LoadTextureResources to have run before. Fonts come ahead of frames
// for the same reason.
void TlxSkin::LoadFontAndFrameResources() {
    const pugi::xml_node resources = Root().child("resources");
    LoadFonts(resources);
    LoadButtonFrames(resources);
}

void TlxSkin::LoadTextures(const pugi::xml_node& resources) {
    for (const pugi::xml_node node : resources.children("texture")) {
        const std::string name = skin::String(node, "name");
        const std::string file = skin::String(node, "file");
        if (name.empty() || file.empty() || Has(textures_, name) || !gCore)
            continue;
        const std::optional<std::string> path = FileName(node, file);
        if (!path)
            continue;
        try {
            // A null texture is passed over without a report; only an exception is reported, and
            // the loop goes on with the next entry.
            if (auto texture = gCore->LoadTexture(*path, packed_))
                textures_.emplace_back(name, std::move(texture));
        } catch (const std::exception& error) {
            skin::Report("skin: texture " + *path + " is damaged: " + error.what());
        }
    }
}

void TlxSkin::LoadFonts(const pugi::xml_node& resources) {
    for (const pugi::xml_node node : resources.children("font")) {
        const std::string name = skin::String(node, "name");
        const std::string spec = skin::String(node, "file");
        if (name.empty() || spec.empty() || Has(fonts_, name))
            continue;
        // The file part of a spec such as "fonts/book.ttf[18]". An alias
        // ("serif[18]") names one of the player's own fonts: no folder.
        const std::string_view file =
            cp1251::TrimBlanks(std::string_view(spec).substr(0, spec.find('[')));
        // Only the check and its report are wanted here. The path is ignored, because the font
        // needs its whole spec, brackets included, and an alias takes no folder.
        if (!FileName(node, file))
            continue;
        // In the folder "skins/", "fonts/book.ttf[18]" becomes "skins/fonts/book.ttf[18]", while
        // an alias stays as written.
        const std::string full = FontAliasFile(file) ? spec : folder_ + spec;
        try {
            if (ImoxFontRef font = LoadFont(full, packed_))
                fonts_.emplace_back(name, std::move(font));
        } catch (const std::exception& error) {
            skin::Report("skin: font " + spec + " cannot be made: " + error.what());
        }
    }
}

void TlxSkin::LoadButtonFrames(const pugi::xml_node& resources) {
    for (const pugi::xml_node node : resources.children("buttonframe")) {
        const std::string name = skin::String(node, "name");
        if (name.empty() || Has(button_views_, name))
            continue;
        // Both are names of entries loaded before; an unknown one gives null, and the frame is
        // then skipped without a report.
        const auto texture = GetTexture(skin::String(node, "tex"));
        const ImoxFontRef font = GetFont(skin::String(node, "font"));
        const int width = skin::Int(node, "width", 0);
        const int height = skin::Int(node, "height", 0);
        const int left_width = skin::Int(node, "leftw", 0);
        const int middle_width = skin::Int(node, "midw", 0);
        if (!texture || !font || width <= 0 || height <= 0 || left_width <= 0 || middle_width <= 0)
            continue;
        // Each frame spans one pixel less than its cell: the caps and one
        // middle tile must fit in that.
        if (left_width + middle_width > width - 1) {
            // With leftw 20 and midw 4, a width of 24 ends here, since 24 is more than 23; a width
            // of 25 just fits.
            skin::Report("skin: button frame " + name +
                         " is narrower than its caps; it is skipped");
            continue;
        }
        auto view = std::make_shared<TmoxFramedButtonView>(texture, skin::Int(node, "texx", 0),
                                                           skin::Int(node, "texy", 0), width,
                                                           height, left_width, middle_width, font);
        // The fallback colours equal those of the default button frame in lxDefaultLook.h; a
        // change to one set has to be made in the other to keep them alike.
        view->SetTextColor(bsNormal, skin::Color(node, "cnormal", 0xFFA0A0A0));
        view->SetTextColor(bsDisabled, skin::Color(node, "cdisabled", 0xFF606060));
        view->SetTextColor(bsFocused, skin::Color(node, "cfocused", 0xFFA0A0FF));
        view->SetTextColor(bsPressed, skin::Color(node, "cpressed", 0xFFFFFFFF));
        button_views_.emplace_back(name, std::move(view));
    }
}

// Null for an unknown name. The caller shares ownership, so the texture outlives the skin if it is
// still held.
std::shared_ptr<ImoxTexture> TlxSkin::GetTexture(std::string_view name) const {
    return Find(textures_, name);
}

ImoxFontRef TlxSkin::GetFont(std::string_view name) const {
    return Find(fonts_, name);
}

ImoxFramedButtonViewRef TlxSkin::GetButtonView(std::string_view name) const {
    return Find(button_views_, name);
}

// The texture is looked up at the time of the call, so the textures must be loaded first. A
// missing node, an unknown texture or a size below 1 gives nothing.
std::optional<TlxSkinSprite> TlxSkin::Sprite(const pugi::xml_node& node) const {
    if (!node)
        return std::nullopt;
    TlxSkinSprite sprite;
    sprite.Texture = GetTexture(skin::String(node, "tex"));
    sprite.TexX = skin::Int(node, "tx", 0);
    sprite.TexY = skin::Int(node, "ty", 0);
    sprite.Width = skin::Int(node, "width", 0);
    sprite.Height = skin::Int(node, "height", 0);
    if (!sprite.Texture || sprite.Width < 1 || sprite.Height < 1)
        return std::nullopt;
    return sprite;
}

} // namespace lumbrix
