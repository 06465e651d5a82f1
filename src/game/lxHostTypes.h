#pragma once
// What the quest host reports to whoever shows the quest (the text front end,
// the main scene): styled text and links, echo and error lines, choice
// buttons, the inventory and action menus, and what the quest waits for.

#include "engine/fonts/moxFonts.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lumbrix {

// The style of following quest text, as the quest's variables set it.
struct TlxTextStyle {
    std::string Font = "_sysfont"; // as the quest named it
    ImoxFontRef FontRef;           // the font itself; none without a drawing device
    std::uint32_t Color = 0xFFC0C0C0;
    std::uint8_t Align = 0; // 0 left, 1 right, 2 centre
    std::uint32_t LinkColor = 0xFF3D56C0;
    std::uint32_t LinkHighlightColor = 0xFF6F89FC;
    // Formatting of HTML markup, in dialects whose text carries it.
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    std::uint8_t Heading = 0; // 1 to 3: a heading of that level
};

// Colours of a link whose target names no location.
inline constexpr std::uint32_t kDeadLinkColor = 0xFFB52929;
inline constexpr std::uint32_t kDeadLinkHighlightColor = 0xFFFF3A3A;

struct TlxChoice {
    std::string Caption; // as the quest wrote it
    std::string Key;     // empty for a phantom, which leads nowhere

    bool Phantom() const { return Key.empty(); }
    std::string DisplayCaption() const { return Phantom() ? Caption + " //phantom" : Caption; }
};

// An entry of the inventory menu or of an action menu. An entry with items is
// a submenu; a leaf is chosen by its path of indexes from the top level.
struct TlxMenuEntry {
    std::string Caption;
    std::string Key;     // action menus: the entry's action key
    int LabelIndex = -1; // inventory menu: the "use_" label the entry performs
    bool Enabled = true;
    std::vector<TlxMenuEntry> Items;

    bool IsSubmenu() const { return !Items.empty(); }
};
using TlxMenu = std::vector<TlxMenuEntry>;
using TlxMenuPath = std::vector<int>;

enum class TlxWaitKind : std::uint8_t {
    None,     // nothing loaded, or the run was stopped by the statement limit
    Choice,   // buttons, links, inventory and action menus
    Input,    // a line of text
    AnyKey,   // a key or a mouse button; TimeMs is the time limit (0: none)
    Pause,    // TimeMs to elapse; buttons, links and menus stay usable
    SaveSlot, // a slot to save to (1 to 7), or none to cancel
    LoadSlot, // a slot to load (0 to 7), or none to cancel
    Quit,     // the quest has ended
};

struct TlxWait {
    TlxWaitKind Kind = TlxWaitKind::None;
    int TimeMs = 0;
    // The wait a slot list interrupted, taken up again: nothing ran since,
    // so typed text and running timers go on where they were.
    bool Resumed = false;
};

struct TlxSlotInfo {
    bool Exists = false;
    std::string Caption;
    double SavedAt = 0; // days since 30 December 1899, local time
    std::string FileName;
};

// Music and sound requests of the quest.
struct TlxSoundRequest {
    enum Kind : std::uint8_t { PlayMusic, StopMusic, PlaySound, StopSound, MusicVolume };
    Kind What = PlayMusic;
    std::string File; // StopSound: empty for every sound
    int FadeMs = 0;
    int Volume = 255;
    bool Loop = false;
};

// The words of an echo as HostEcho reports it, for a listener: without the
// line breaks and brackets that frame them, the steps of a menu's path
// parted by commas instead of arrows.
std::string EchoWords(std::string_view echo);

// Receives the host's reports, in the order things happen. Every operation
// has an empty default.
class IlxHostListener {
public:
    virtual ~IlxHostListener() = default;

    virtual void HostText(const std::string& /*text*/, const TlxTextStyle& /*style*/) {}
    // An empty key is a link to nowhere.
    virtual void HostLink(const std::string& /*text*/, const std::string& /*key*/,
                          const TlxTextStyle& /*style*/) {}
    // An inline picture, by its name ("file:x:y:width:height:alpha").
    virtual void HostPicture(const std::string& /*name*/, std::uint8_t /*align*/) {}
    virtual void HostClearText() {}
    // Every link shown so far stops being a link.
    virtual void HostLinksDisabled() {}
    // The echo of a choice, framed with line breaks and brackets.
    virtual void HostEcho(const std::string& /*text*/, std::uint32_t /*color*/) {}
    // An error shown in the text, framed with line breaks.
    virtual void HostError(const std::string& /*text*/, std::uint32_t /*color*/) {}
    // A quest run-time error with its location, reported in debug mode only.
    virtual void HostQuestError(const std::string& /*text*/, std::uint32_t /*color*/) {}
    virtual void HostChoicesChanged() {}
    virtual void HostInventoryChanged() {}
    virtual void HostActionMenuChanged() {}
    virtual void HostWaitChanged() {}
    virtual void HostTitleChanged(const std::string& /*title*/) {}
    virtual void HostSound(const TlxSoundRequest& /*request*/) {}
    // A short message of the player's own (cp1251), such as "saved", shown
    // for a while and kept out of the quest's text.
    virtual void HostNotice(const std::string& /*text*/) {}
    // A save file (a slot or the quick slot) has just been written: views
    // that can draw the scene put its picture beside it.
    virtual void HostSaved(const std::string& /*file_name*/) {}
};

} // namespace lumbrix
