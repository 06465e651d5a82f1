#pragma once
// "lumbrix --text": plays a quest in a terminal. Quest text is written as the
// quest prints it, in UTF-8; links show their number after their text; the
// front end's own lines (choices, menus, prompts, notices) start with the
// mark "» ", which quest lines never get, and may be coloured. Commands are
// read one per line; "help" lists them.
//
// The plain form serves screen readers and programs that read the output:
// no colours and no marks, links numbered in words ("(ссылка 1)") and
// echoes without brackets. In either form the front end's words avoid signs
// that a screen reader would read out as noise (arrows, dashes as
// separators, abbreviations).

#include "game/lxQuestHost.h"

#include <cstdint>
#include <iosfwd>
#include <span>
#include <string>
#include <vector>

namespace lumbrix {

// The mark of the front end's own lines.
inline constexpr const char* kFrontEndMark = "» ";

// Writes what the host reports: quest text, links, echoes, errors, and on
// request the choices, menus and prompts of the current wait.
class TlxTextView : public IlxHostListener {
public:
    struct TLink {
        std::string Text; // cp1251
        std::string Key;  // empty for a link to nowhere
    };

    // `err` receives the quest errors of debug mode.
    TlxTextView(TlxQuestHost& host, std::ostream& out, std::ostream& err);

    // The plain form (see above); off by default.
    void SetPlain(bool plain) { plain_ = plain; }
    // The front end's own lines in a colour of the terminal's, unless plain;
    // off by default.
    void SetColours(bool colours) { colours_ = colours; }

    void HostText(const std::string& text, const TlxTextStyle& style) override;
    void HostLink(const std::string& text, const std::string& key,
                  const TlxTextStyle& style) override;
    void HostPicture(const std::string& name, std::uint8_t align) override;
    void HostClearText() override;
    void HostLinksDisabled() override;
    void HostEcho(const std::string& text, std::uint32_t color) override;
    void HostError(const std::string& text, std::uint32_t color) override;
    void HostQuestError(const std::string& text, std::uint32_t color) override;
    void HostWaitChanged() override { wait_changed_ = true; }
    void HostTitleChanged(const std::string& title) override;
    void HostSound(const TlxSoundRequest& request) override;
    void HostNotice(const std::string& text) override;

    // A line of the front end's own (UTF-8), marked.
    void Say(const std::string& utf8);
    // The choices, or the prompt, of the current wait.
    void ShowWait();
    // The entries of one menu level (cp1251 captions), numbered from 1.
    void ShowMenu(const std::string& utf8_title, const TlxMenu& level);
    // Every command, a line each.
    void ShowHelp();

    // Links printed since links were last disabled, numbered from 1.
    const std::vector<TLink>& Links() const { return links_; }
    // Whether the host has set a wait since the last call.
    bool TakeWaitChanged() {
        const bool changed = wait_changed_;
        wait_changed_ = false;
        return changed;
    }

private:
    void Write(const std::string& cp1251_text);
    // A line of the front end's own, with its mark and colour.
    void OwnLine(const std::string& utf8);
    void EndLine();
    // Notices wait for the end of the quest's line, which they never split.
    void Notice(const std::string& utf8);
    void FlushNotices();

    TlxQuestHost& host_;
    std::ostream& out_;
    std::ostream& err_;
    bool at_line_start_ = true;
    bool wait_changed_ = false;
    bool title_seen_ = false;
    bool plain_ = false;
    bool colours_ = false;
    std::vector<TLink> links_;
    std::vector<std::string> notices_;
};

// Reads commands and answers the host; see the README for the commands.
class TlxTextFrontEnd {
public:
    TlxTextFrontEnd(TlxQuestHost& host, TlxTextView& view) : host_(host), view_(view) {}

    // With real time, PAUSE and ANYKEY time limits elapse while the player
    // types nothing (standard input is a terminal); without, a PAUSE ends at
    // once and an ANYKEY waits for its line.
    void SetRealTime(bool real_time) { real_time_ = real_time; }
    // Writes the continue point into the save store whenever the quest
    // reaches a new wait, so that the next session goes on from there.
    void SetKeepContinue(bool keep) { keep_continue_ = keep; }

    // Plays until the quest ends, the player quits or the input ends.
    // Returns the exit status.
    int Play(std::istream& in);

    // One line of input; false when it asks to stop.
    bool Handle(const std::string& line);

private:
    enum class TMenu : std::uint8_t { None, Inventory, Action };

    static constexpr int kPausesInARow = 100;

    bool HandleCommand(const std::string& line);
    void HandleMenuLine(const std::string& line);
    void OpenMenu(TMenu menu);
    void ShowOpenMenu();
    const TlxMenu* OpenLevel() const;
    // Waits up to `ms` for a line on standard input; false when none came.
    bool LineArrives(int ms) const;
    void AfterAnswer();
    void KeepContinue();

    TlxQuestHost& host_;
    TlxTextView& view_;
    bool real_time_ = false;
    bool keep_continue_ = false;
    std::uint64_t written_serial_ = 0;
    TMenu menu_ = TMenu::None;
    TlxMenuPath menu_path_; // the submenu shown, below the top level
};

// The character code of the first character of a UTF-8 line, in cp1251; 13
// (Enter) for an empty line.
int KeyOfLine(const std::string& utf8_line);

// A time in milliseconds as words: "1 секунда", "2,5 секунды", "5 секунд".
std::string SecondsInWords(int ms);

// A command of the text front end: how it is typed, and what it does (UTF-8).
struct TlxTextCommand {
    const char* Usage;
    const char* Help;
};
std::span<const TlxTextCommand> TextCommands();

} // namespace lumbrix
