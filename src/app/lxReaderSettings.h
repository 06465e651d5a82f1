#pragma once
// The reader's own settings, kept between runs in a plain commented file
// ("settings.ini" in the player's folder under XDG_CONFIG_HOME): text size,
// theme, line spacing, scrolling speed, music and sound volume, full screen,
// and speech: on or off, its rate and its volume.
// The settings are a table of rows (what the file and the settings screen
// show of each), so a new setting is a row and a field. A file that cannot
// be read gives the defaults and a message, and is written again only when
// the reader changes a setting; lines it does not know are kept.

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lumbrix {

enum TlxScrollSpeed : int { ssSlow = 0, ssNormal = 1, ssFast = 2, ssInstant = 3 };

struct TlxReaderSettings {
    int TextSize = 100;    // percent
    int Theme = 0;         // a TlxThemeKind
    int LineSpacing = 100; // percent of the quest's own
    int ScrollSpeed = ssNormal;
    int MusicVolume = 100; // percent
    int SoundVolume = 100;
    int FullScreen = 0;     // 0 or 1
    int Speech = 0;         // 0 or 1: the player reads aloud
    int SpeechRate = 0;     // -100 to 100, 0 the voice's own
    int SpeechVolume = 100; // percent of the voice's own

    bool operator==(const TlxReaderSettings&) const = default;

    float TextScale() const { return static_cast<float>(TextSize) / 100; }
    float LineSpacingFactor() const { return static_cast<float>(LineSpacing) / 100; }
    // Scrolling speeds are multiplied by this; 0 for instant.
    float ScrollFactor() const;
};

// A value with a name of its own in the file and on the screen.
struct TlxSettingName {
    int Value;
    const char* FileName;
    const char* Caption; // UTF-8
};

// What the file and the settings screen know of one setting.
struct TlxSettingRow {
    const char* Key;
    const char* Comment; // the file's line above the key, UTF-8
    const char* Caption; // on the settings screen, UTF-8
    int TlxReaderSettings::*Field;
    int Min;
    int Max;
    int Step;
    std::span<const TlxSettingName> Names; // none: the number itself
    const char* Unit;                      // after a number on the screen
};

std::span<const TlxSettingRow> SettingRows();

// The value as the file writes it, and as the screen shows it (UTF-8).
std::string SettingFileValue(const TlxSettingRow& row, int value);
std::string SettingCaption(const TlxSettingRow& row, int value);
// The next value `steps` steps on (negative: back), within the row's range.
int StepSetting(const TlxSettingRow& row, int value, int steps);

// The file's text for the settings; `unknown` lines are kept at its end.
std::string FormatSettings(const TlxReaderSettings& settings,
                           const std::vector<std::string>& unknown = {});

struct TlxParsedSettings {
    TlxReaderSettings Settings;
    std::vector<std::string> Unknown; // lines of keys this player does not know
    std::string Error;                // empty when the text was sound
};
// A line that is not "key = value", or a value a known key cannot take,
// damages the text: the defaults and a message naming the line.
TlxParsedSettings ParseSettings(std::string_view text);

// $XDG_CONFIG_HOME/lumbrix/settings.ini (~/.config/lumbrix when unset);
// empty when there is no home either.
std::filesystem::path DefaultSettingsFile();

// The settings of one file: read once, written whole whenever they change.
class TlxSettingsStore {
public:
    // No file: the defaults, never written.
    TlxSettingsStore() = default;
    // Reads the file; a missing one gives the defaults quietly, a damaged
    // or unreadable one the defaults and Problem().
    explicit TlxSettingsStore(std::filesystem::path file);

    const TlxReaderSettings& Settings() const { return settings_; }
    // Takes changed settings and writes the file (its folder made when
    // missing); false, with Problem(), when it cannot be written.
    bool Change(const TlxReaderSettings& settings);

    const std::filesystem::path& File() const { return file_; }
    // Why the file was not read or written, for the log; empty when it was.
    const std::string& Problem() const { return problem_; }

private:
    std::filesystem::path file_;
    TlxReaderSettings settings_;
    std::vector<std::string> unknown_;
    std::string problem_;
};

} // namespace lumbrix
