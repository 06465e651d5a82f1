/*
 * Reads, checks, steps and writes the reader's settings, all driven by the one table kRows.
 * ParseSettings finds a line's row by its key and stores the value through the row's member
 * pointer; FormatSettings walks the same rows to write the text back, followed by the lines it did
 * not know. TlxSettingsStore ties both to a file: its constructor reads once, and Change replaces
 * the file whole. A failure does not throw but leaves a message in Problem().
 */
#include "app/lxReaderSettings.h"

#include "base/cp1251.h"
#include "base/dataFolder.h"
#include "base/numbers.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

namespace lumbrix {
namespace {

namespace fs = std::filesystem;

// A settings file is a few hundred bytes; a larger one is not ours.
constexpr std::uintmax_t kMaxFileSize = 64 * 1024;

// The numbers are what the Theme field holds, the Latin words what the file holds, and the last
// column what the screen shows.
constexpr TlxSettingName kThemes[] = {
    {0, "quest", "как в квесте"},
    {1, "light", "светлая"},
    {2, "sepia", "сепия"},
    {3, "dark", "тёмная"},
    {4, "high-contrast", "высокий контраст"},
};
constexpr TlxSettingName kSpeeds[] = {
    {ssSlow, "slow", "медленно"},
    {ssNormal, "normal", "обычно"},
    {ssFast, "fast", "быстро"},
    {ssInstant, "instant", "мгновенно"},
};
constexpr TlxSettingName kYesNo[] = {{0, "no", "нет"}, {1, "yes", "да"}};

// The order here is the order in the file. In a row with names, Min to Max must cover just the
// named values: StepSetting can reach any number in that range, and one without a name would be
// written as digits, which ReadValue refuses for such a row.
const TlxSettingRow kRows[] = {
    {"text_size",
     "Размер текста, в процентах: от 75 до 200.",
     "Размер текста",
     &TlxReaderSettings::TextSize,
     75,
     200,
     25,
     {},
     "%"},
    {"theme", "Оформление: quest (как в квесте), light, sepia, dark, high-contrast.", "Оформление",
     &TlxReaderSettings::Theme, 0, 4, 1, kThemes, ""},
    {"line_spacing",
     "Межстрочный интервал, в процентах от заданного квестом: от 100 до 200.",
     "Межстрочный интервал",
     &TlxReaderSettings::LineSpacing,
     100,
     200,
     25,
     {},
     "%"},
    {"scroll_speed", "Скорость прокрутки: slow, normal, fast, instant.", "Прокрутка",
     &TlxReaderSettings::ScrollSpeed, 0, 3, 1, kSpeeds, ""},
    {"music_volume",
     "Громкость музыки, в процентах: от 0 до 100.",
     "Громкость музыки",
     &TlxReaderSettings::MusicVolume,
     0,
     100,
     10,
     {},
     "%"},
    {"sound_volume",
     "Громкость звуков, в процентах: от 0 до 100.",
     "Громкость звуков",
     &TlxReaderSettings::SoundVolume,
     0,
     100,
     10,
     {},
     "%"},
    {"fullscreen", "Во весь экран: yes или no.", "Во весь экран", &TlxReaderSettings::FullScreen, 0,
     1, 1, kYesNo, ""},
    {"speech", "Читать вслух (через speech-dispatcher; клавиша V): yes или no.", "Читать вслух",
     &TlxReaderSettings::Speech, 0, 1, 1, kYesNo, ""},
    {"speech_rate",
     "Скорость речи: от -100 (медленно) до 100 (быстро), 0 — обычная.",
     "Скорость речи",
     &TlxReaderSettings::SpeechRate,
     -100,
     100,
     10,
     {},
     ""},
    {"speech_volume",
     "Громкость речи, в процентах: от 0 до 100.",
     "Громкость речи",
     &TlxReaderSettings::SpeechVolume,
     0,
     100,
     10,
     {},
     "%"},
};

// Each line has to begin with "#", or ParseSettings would take it for a setting when the file is
// read again.
constexpr const char* kHeader = "# Lumbrix: настройки читателя.\n"
                                "# Строки, начатые знаком #, — пояснения. Игрок переписывает "
                                "файл, когда\n"
                                "# настройки меняют в игре (Ctrl+, или «Настройки» в системном "
                                "меню).\n";

// Only Latin letters are folded, so "Theme" matches "theme". The sizes are compared first because
// std::equal would otherwise read past a shorter `b`.
bool SameWord(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto lower = [](char c) {
                   return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
               };
               return lower(x) == lower(y);
           });
}

// A row with names takes only those: "theme = dark" is read, "theme = 3" is not. Numbers out of
// range are refused, not clamped, but need not lie on a step: text_size takes 110 and refuses 250.
std::optional<int> ReadValue(const TlxSettingRow& row, std::string_view text) {
    if (!row.Names.empty()) {
        for (const TlxSettingName& name : row.Names)
            if (SameWord(text, name.FileName))
                return name.Value;
        return std::nullopt;
    }
    const std::optional<int> number = ParseInteger<int>(text);
    if (!number || *number < row.Min || *number > row.Max)
        return std::nullopt;
    return number;
}

} // namespace

float TlxReaderSettings::ScrollFactor() const {
    switch (ScrollSpeed) {
    case ssSlow:
        return 0.5f;
    case ssFast:
        return 2;
    case ssInstant:
        return 0;
    default:
        return 1;
    }
}

// The span looks into a static table, so it stays good for the whole run.
std::span<const TlxSettingRow> SettingRows() {
    return kRows;
}

std::string SettingFileValue(const TlxSettingRow& row, int value) {
    for (const TlxSettingName& name : row.Names)
        if (name.Value == value)
            return name.FileName;
    return std::to_string(value);
}

std::string SettingCaption(const TlxSettingRow& row, int value) {
    for (const TlxSettingName& name : row.Names)
        if (name.Value == value)
            return name.Caption;
    return std::to_string(value) + row.Unit;
}

// Worked for text_size (from 75, by 25) at 110: the base is 75 + 35 / 25 * 25 = 100, so one step
// on gives 125. One step back would give 75 and skip 100, so a step is added again when the value
// lay above its base. The clamp holds the result at the ends of the range.
int StepSetting(const TlxSettingRow& row, int value, int steps) {
    // Values between the steps (written by hand) go to the next step.
    const int base = row.Min + (value - row.Min) / row.Step * row.Step;
    int next = base + steps * row.Step;
    if (steps < 0 && base < value)
        next += row.Step;
    return std::clamp(next, row.Min, row.Max);
}

std::string FormatSettings(const TlxReaderSettings& settings,
                           const std::vector<std::string>& unknown) {
    std::string text = kHeader;
    for (const TlxSettingRow& row : kRows) {
        text += "\n# ";
        text += row.Comment;
        text += "\n";
        text += row.Key;
        text += " = ";
        text += SettingFileValue(row, settings.*row.Field);
        text += "\n";
    }
    if (!unknown.empty()) {
        // As a "#" line this note is skipped on reading, so it does not join the unknown lines and
        // pile up with each rewrite.
        text += "\n# Настройки, которых эта версия не знает, сохранены как были.\n";
        for (const std::string& line : unknown)
            text += line + "\n";
    }
    return text;
}

// Keys missing from the text keep their defaults, and a key given twice takes its last value. An
// empty text is sound and gives all the defaults.
TlxParsedSettings ParseSettings(std::string_view text) {
    TlxParsedSettings parsed;
    // Some editors put a UTF-8 byte order mark at the start; left in place, it would become part
    // of the first line.
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    int line_number = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = cp1251::TrimBlanks(text.substr(start, end - start));
        start = end + 1;
        // Blank lines and comments are counted too, so the number in a message is the one an
        // editor shows.
        ++line_number;
        if (line.empty() || line.front() == '#' || line.front() == ';')
            continue;
        // Returns a fresh result, so settings and unknown lines read before the damaged one are
        // dropped and the defaults stand.
        const auto damaged = [&](const std::string& what) {
            TlxParsedSettings bad;
            bad.Error = "line " + std::to_string(line_number) + ": " + what;
            return bad;
        };
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos || !cp1251::IsValidUtf8(line))
            return damaged("not a setting (key = value)");
        const std::string_view key = cp1251::TrimBlanks(line.substr(0, equals));
        const std::string_view value = cp1251::TrimBlanks(line.substr(equals + 1));
        const auto row = std::find_if(std::begin(kRows), std::end(kRows),
                                      [&](const TlxSettingRow& r) { return SameWord(key, r.Key); });
        if (row == std::end(kRows)) {
            // The value of an unknown key is not checked; the line is kept, trimmed at its ends,
            // for FormatSettings to write back.
            parsed.Unknown.emplace_back(line);
            continue;
        }
        const std::optional<int> read = ReadValue(*row, value);
        if (!read)
            return damaged(std::string(row->Key) + " cannot be '" + std::string(value) + "'");
        parsed.Settings.*row->Field = *read;
    }
    return parsed;
}

fs::path DefaultSettingsFile() {
    const fs::path folder = UserConfigFolder(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
    return folder.empty() ? fs::path() : folder / "settings.ini";
}

TlxSettingsStore::TlxSettingsStore(fs::path file) : file_(std::move(file)) {
    std::error_code ec;
    if (file_.empty() || !fs::exists(file_, ec))
        return;
    const std::uintmax_t size = fs::file_size(file_, ec);
    std::ifstream in(file_, std::ios::binary);
    std::stringstream text;
    // The size is checked before reading, so an oversized file is never loaded into memory. Each
    // early return below leaves settings_ at the defaults and unknown_ empty.
    if (!ec && size <= kMaxFileSize)
        text << in.rdbuf();
    if (ec || size > kMaxFileSize || !in) {
        problem_ = "settings: " + file_.string() + " cannot be read; the defaults are used";
        return;
    }
    TlxParsedSettings parsed = ParseSettings(text.str());
    if (!parsed.Error.empty()) {
        problem_ = "settings: " + file_.string() + ", " + parsed.Error + "; the defaults are used";
        return;
    }
    settings_ = parsed.Settings;
    unknown_ = std::move(parsed.Unknown);
}

bool TlxSettingsStore::Change(const TlxReaderSettings& settings) {
    if (settings == settings_)
        return true;
    // Taken before the file is written, so the new settings hold for this run even when the
    // writing fails. Settings equal to the present ones never reach the disk.
    settings_ = settings;
    if (file_.empty())
        return true;
    std::error_code ec;
    // The error is not looked at here: without the folder the stream below cannot open, and its
    // failed flush reports the problem.
    fs::create_directories(file_.parent_path(), ec);
    // Written beside and then put in place: a run cut short leaves the old
    // file, never half a new one.
    fs::path part = file_;
    // The new file lies in the same folder so that the rename stays within one file system, where
    // it replaces the old file in a single step.
    part += ".new";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out << FormatSettings(settings_, unknown_);
        if (!out.flush()) {
            problem_ = "settings: " + file_.string() + " cannot be written";
            fs::remove(part, ec);
            return false;
        }
    }
    // The block above has closed the stream by now, so the whole text is in the file before it
    // takes the old one's name.
    fs::rename(part, file_, ec);
    if (ec) {
        problem_ = "settings: " + file_.string() + " cannot be written (" + ec.message() + ")";
        fs::remove(part, ec);
        return false;
    }
    // A message left from an earlier failed read or write no longer holds once the file is in
    // place.
    problem_.clear();
    return true;
}

} // namespace lumbrix
