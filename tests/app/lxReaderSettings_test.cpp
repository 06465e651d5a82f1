/*
 * Exercises a settings store that reads a file of "key = value" lines when it is made and writes
 * it back on a change. The tests prepare the file first and make the store after it, then open a
 * second store on the same path to see what was really written. Bad content gives the defaults and
 * a problem text, and a failed write keeps the new settings in memory. The last test needs no
 * file: it steps values through the table of rows and reads their captions.
 */
#include "app/lxReaderSettings.h"
#include "testSupport.h"

#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace lumbrix;
using ::testing::HasSubstr;
namespace fs = std::filesystem;

namespace {

class SettingsFile : public ::testing::Test {
protected:
    // Makes the parent folder too; tests that do not call this start with neither the folder nor
    // the file.
    void Write(const std::string& text) {
        fs::create_directories(file_.parent_path());
        std::ofstream(file_, std::ios::binary) << text;
    }

    test::TempFolder folder_{"settings"};
    // Built from folder_, so it must stay declared after it.
    fs::path file_ = folder_.Path() / "lumbrix" / "settings.ini";
};

TEST_F(SettingsFile, ChangedSettingsAreWrittenAndReadBack) {
    TlxSettingsStore store(file_);
    EXPECT_EQ(store.Settings(), TlxReaderSettings{}) << "no file: the defaults";
    EXPECT_EQ(store.Problem(), "") << "and no complaint";
    ASSERT_TRUE(store.Change(TlxReaderSettings{}));
    EXPECT_FALSE(fs::exists(file_)) << "nothing changed, nothing written";

    TlxReaderSettings settings;
    settings.TextSize = 150;
    settings.Theme = 4;
    settings.LineSpacing = 125;
    settings.ScrollSpeed = ssInstant;
    settings.MusicVolume = 30;
    // Zero is a value of its own here and must be read back as such.
    settings.SoundVolume = 0;
    settings.FullScreen = 1;
    ASSERT_TRUE(store.Change(settings)) << store.Problem();
    const std::string text = test::ReadFileText(file_);
    EXPECT_THAT(text,
                HasSubstr("\n# Размер текста, в процентах: от 75 до 200.\ntext_size = 150\n"));
    EXPECT_THAT(text, HasSubstr("theme = high-contrast\n"));
    EXPECT_THAT(text, HasSubstr("fullscreen = yes\n"));
    EXPECT_EQ(TlxSettingsStore(file_).Settings(), settings);
}

TEST_F(SettingsFile, ADamagedFileGivesTheDefaultsAndStaysUntilAChange) {
    struct Case {
        const char* name;
        std::string text;
        const char* problem;
    };
    const Case cases[] = {
        {"a line without =", "text_size = 150\ntheme dark\n", "line 2: not a setting"},
        {"a value out of range", "text_size = 500\n", "line 1: text_size cannot be '500'"},
        {"a name no theme has", "# mine\n\ntheme = purple\n", "line 3: theme cannot be 'purple'"},
        {"a number that is none", "music_volume = 5O\n", "line 1: music_volume cannot be '5O'"},
        {"bytes of no text", std::string("\x89PNG\r\n\x1a\n\0\0", 10), "line 1: not a setting"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write(c.text);
        TlxSettingsStore store(file_);
        EXPECT_EQ(store.Settings(), TlxReaderSettings{});
        EXPECT_THAT(store.Problem(), HasSubstr(c.problem));
        EXPECT_THAT(store.Problem(), HasSubstr("the defaults are used"));
        EXPECT_EQ(test::ReadFileText(file_), c.text) << "left as it was";
        TlxReaderSettings settings;
        settings.Theme = 3;
        ASSERT_TRUE(store.Change(settings));
        EXPECT_EQ(TlxSettingsStore(file_).Settings(), settings) << "rewritten on a change";
    }
    fs::remove(file_);
    // A folder of that name exists but cannot be read as a file, unlike an absent file, which is
    // no problem.
    fs::create_directories(file_);
    EXPECT_THAT(TlxSettingsStore(file_).Problem(), HasSubstr("cannot be read"))
        << "a folder where the file should be";
}

TEST_F(SettingsFile, KeysOfOtherVersionsAndCommentsAreKept) {
    // The mark at the start must not become part of the first line.
    Write("\xEF\xBB\xBF# my own note\r\nTheme = Sepia\r\npage_turn_sound = 120\r\n  ; old\r\n");
    TlxSettingsStore store(file_);
    EXPECT_EQ(store.Problem(), "");
    EXPECT_EQ(store.Settings().Theme, 2) << "keys and names in any case, CR LF lines";
    TlxReaderSettings settings = store.Settings();
    settings.TextSize = 75;
    ASSERT_TRUE(store.Change(settings));
    const std::string text = test::ReadFileText(file_);
    // The unknown key passes without complaint and survives the rewrite, now with plain LF.
    EXPECT_THAT(text, HasSubstr("\npage_turn_sound = 120\n"));
    EXPECT_EQ(TlxSettingsStore(file_).Settings(), settings);
}

TEST_F(SettingsFile, AFileThatCannotBeWrittenIsReportedAndTheSettingsStillChange) {
    // A plain file in the folder's place makes the write fail whatever rights the test runs with.
    std::ofstream(folder_.Path() / "lumbrix") << "a file where the folder should be";
    TlxSettingsStore store(file_);
    TlxReaderSettings settings;
    settings.TextSize = 200;
    EXPECT_FALSE(store.Change(settings));
    EXPECT_THAT(store.Problem(), HasSubstr("cannot be written"));
    EXPECT_EQ(store.Settings(), settings) << "for this run";
}

TEST(SettingRows, StepsStayWithinEachRowsRange) {
    for (const TlxSettingRow& row : SettingRows()) {
        SCOPED_TRACE(row.Key);
        EXPECT_EQ(StepSetting(row, row.Min, -1), row.Min);
        EXPECT_EQ(StepSetting(row, row.Max, 1), row.Max);
        // The last step is cut at Max if a full one would pass it.
        EXPECT_EQ(StepSetting(row, row.Min, 1), std::min(row.Min + row.Step, row.Max));
    }
    const TlxSettingRow& size = SettingRows()[0];
    // 110 lies between the steps 100 and 125 and goes to the neighbour on either side, instead of
    // moving by a full step from where it is.
    EXPECT_EQ(StepSetting(size, 110, 1), 125) << "a value set by hand goes to the next step";
    EXPECT_EQ(StepSetting(size, 110, -1), 100);
    EXPECT_EQ(SettingCaption(size, 125), "125%");
    EXPECT_EQ(SettingCaption(SettingRows()[1], 2), "сепия");
}

} // namespace
