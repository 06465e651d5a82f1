// Quests played end to end in the window: the real program driven by the
// scripts under tests/app/scripts/ on the headless display, checked by the
// pane text it writes after each step and by a frame held against a picture
// under tests/app/reference/.

#include "base/cp1251.h"
#include "engine/resources/moxImageDecoder.h"
#include "frameShots.h"
#include "game/lxSaveStore.h"
#include "programRun.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using lumbrix::TmoxImage;

namespace {

// A quest of the test's own, written in UTF-8 here and stored as the
// player reads it.
constexpr const char* kInputQuest = R"(:start
cls
name = ""
pln What is your name?
input name
pln Hello, #%name$!
btn start, Again
end
)";

// Nothing in the quest text jumps to `use_Stone`; the label pairs with the item that `inv+` adds.
// `take` has no `cls`, so its line joins the opening text, and took.txt expects both.
constexpr const char* kMenuQuest = R"(:start
cls
pln [[Take the stone|take]] or wait.
btn start, Wait
end

:take
inv+ Stone
pln You took the stone.
end

:use_Stone
pln A plain grey stone.
end
)";

// The yard is the second link of the first room. A selection that stayed on the first link would
// open the hall instead, which window.txt rules out by lacking "A long hall". The route checked is
// start, yard, hall, out.
constexpr const char* kLinksQuest = R"(:start
pln You wake in a small room. A [[door|hall]] leads out, and a [[window|yard]] looks onto the yard.
end
:yard
pln The yard is empty. Back to the [[door|hall]].
end
:hall
pln A long hall. It ends at the [[way out|out]].
end
:out
pln You are outside.
end
)";

// `spoil` changes both the variable and the pane, so a load that restored only one of them would
// show. n goes from 7 to 99 and must read 7 again, and the loaded pane must equal the saved one,
// including the "Saved." line printed after the `save` statement.
constexpr const char* kSaveQuest = R"(:start
cls
n = 7
pln A quiet room, n is #n$.
btn keep, Save here
end

:keep
save "Mine"
pln Saved.
btn spoil, Change
end

:spoil
cls
n = 99
pln A changed room, n is #n$.
btn back, Load
end

:back
load
end
)";

// What one `text` file of a run must and must not hold.
struct TPaneCheck {
    const char* File;
    std::vector<const char*> Holds;
    std::vector<const char*> Lacks = {};
};

// One of Example and QuestText has to be set. If both are, the example is used and the text is
// ignored.
struct TPlay {
    const char* Name;
    const char* Example;   // a folder under examples/ copied whole, or null
    const char* QuestText; // else the quest written by the test
    const char* Quest;     // the quest file run
    const char* Script;    // under tests/app/scripts/
    std::vector<TPaneCheck> Checks;
    std::vector<std::pair<const char*, const char*>> SameText = {}; // pairs of equal files
    std::vector<const char*> Made = {}; // files the run leaves in the quest's save store
    const char* Shot = nullptr;         // a shot held against tests/app/reference/<Shot>
};

// gtest prints a parameter through this operator; without it a failure would show the struct as
// raw bytes.
std::ostream& operator<<(std::ostream& out, const TPlay& play) {
    return out << play.Name;
}

// The span only views `bytes`, which stays alive until the decoder has returned. A file that does
// not decode gives an empty result, which the caller has to check before using the image.
std::optional<TmoxImage> ReadPng(const fs::path& file) {
    const std::string bytes = lumbrix::test::ReadFileText(file);
    return lumbrix::DecodeImage(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

// Empty when the two frames match to within `tolerance` in every channel of
// every pixel; else what differs.
std::string CompareFrames(const TmoxImage& actual, const TmoxImage& expected, int tolerance) {
    // The sizes are compared first because the loops below index both pixel arrays by the actual
    // frame's width and height; a smaller reference would be read past its end.
    if (actual.Width != expected.Width || actual.Height != expected.Height)
        return "size " + std::to_string(actual.Width) + "x" + std::to_string(actual.Height) +
               ", expected " + std::to_string(expected.Width) + "x" +
               std::to_string(expected.Height);
    int off = 0;
    std::string first;
    for (int y = 0; y < actual.Height; ++y) {
        for (int x = 0; x < actual.Width; ++x) {
            const std::uint32_t a = actual.Pixels[static_cast<std::size_t>(y * actual.Width + x)];
            const std::uint32_t e =
                expected.Pixels[static_cast<std::size_t>(y * expected.Width + x)];
            int worst = 0;
            // Channels are compared one byte at a time, since a difference of one in a high byte
            // would look huge in the packed value. With tolerance 4, ff102030 against ff142030 has
            // a worst difference of 4 and passes, while ff152030 gives 5 and counts as off. The
            // order of the channels does not matter.
            for (int shift = 0; shift < 32; shift += 8) {
                const int da = static_cast<int>((a >> shift) & 0xFF);
                const int de = static_cast<int>((e >> shift) & 0xFF);
                worst = std::max(worst, std::abs(da - de));
            }
            if (worst > tolerance) {
                // Each pixel that is off is counted, but only the first is described, in row
                // order, so the message stays short: "3 pixels differ, first at 10,4: ff102030
                // against ff152030". The position is decimal and the pixels are hexadecimal.
                if (off++ == 0) {
                    std::ostringstream text;
                    text << std::hex << "first at " << std::dec << x << "," << y << ": " << std::hex
                         << a << " against " << e;
                    first = text.str();
                }
            }
        }
    }
    return off == 0 ? std::string() : std::to_string(off) + " pixels differ, " + first;
}

class WindowPlay : public ::testing::TestWithParam<TPlay> {
protected:
    void SetUp() override {
        // The last argument overwrites a value already set, so a driver chosen in the developer's
        // session does not win over these. The settings stay in the test process after the test.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        lumbrix::test::UseScratchUserFolders(user_.Path());
    }

    lumbrix::test::TempFolder user_{"windowplay_user"};
    lumbrix::test::TempFolder folder_{"windowplay"};
    // Must stay declared after folder_: members are initialised in the order of declaration, and
    // this one refers to folder_'s path.
    const fs::path& root_ = folder_.Path();
};

// The play is laid out in root_, run to its end and only then judged, by its exit status, its
// error output and the files it left there.
TEST_P(WindowPlay, ScriptedRun) {
    const TPlay& play = GetParam();
    const fs::path source(LUMBRIX_SOURCE_DIR);
    // The quest is run from a copy in root_, so the source tree's example is not the one being
    // played. A quest of the test's own is turned into cp1251 and written in binary mode, so its
    // bytes reach the disk unchanged.
    if (play.Example)
        fs::copy(source / "examples" / play.Example, root_, fs::copy_options::recursive);
    else
        std::ofstream(root_ / play.Quest, std::ios::binary)
            << lumbrix::cp1251::FromUtf8(play.QuestText);
    fs::copy_file(source / "tests" / "app" / "scripts" / play.Script, root_ / "script.txt");

    const auto o = lumbrix::test::RunProgramAt(
        fs::path(LUMBRIX_BINARY_DIR) / "lumbrix",
        {"--script", "script.txt", "-d", (root_ / play.Quest).string()}, root_, "", root_);
    // A machine that cannot open the window is handled before the status is asserted, as it says
    // nothing about the play. Both conditions are needed: an exit with status 1 for another reason
    // still fails below.
    if (o.status == 1 && o.err.find("could not be opened") != std::string::npos)
        LUMBRIX_NO_GL(o.err);
    ASSERT_EQ(o.status, 0) << o.err;
    // Not fatal, so unexpected error output is reported along with the pane checks that follow.
    EXPECT_EQ(o.err, "");

    for (const TPaneCheck& check : play.Checks) {
        // Fatal, because the Lacks checks would pass on the empty text of a file the script never
        // wrote.
        ASSERT_TRUE(fs::exists(root_ / check.File)) << check.File;
        const std::string text = lumbrix::test::ReadFileText(root_ / check.File);
        for (const char* part : check.Holds)
            EXPECT_NE(text.find(part), std::string::npos)
                << check.File << " lacks \"" << part << "\":\n"
                << text;
        for (const char* part : check.Lacks)
            EXPECT_EQ(text.find(part), std::string::npos)
                << check.File << " holds \"" << part << "\":\n"
                << text;
    }
    for (const auto& [one, other] : play.SameText)
        EXPECT_EQ(lumbrix::test::ReadFileText(root_ / one),
                  lumbrix::test::ReadFileText(root_ / other))
            << one << " against " << other;

    // The quest's folder in the run's save store.
    const fs::path store = root_ / "xdg-data" / "lumbrix" / "saves" /
                           lumbrix::QuestStoreKey(root_ / play.Quest, std::string());
    // Only the presence of the files is checked here; what a save restores is covered by comparing
    // pane texts.
    for (const char* file : play.Made)
        EXPECT_TRUE(fs::exists(store / file)) << file;

    if (play.Shot) {
        const std::optional<TmoxImage> actual = ReadPng(root_ / play.Shot);
        ASSERT_TRUE(actual) << play.Shot;
        // Called before the reference is read, so it also runs when the reference is missing or
        // differs.
        lumbrix::test::SaveShot(*actual, play.Name);
        const fs::path reference = source / "tests" / "app" / "reference" / play.Shot;
        const std::optional<TmoxImage> expected = ReadPng(reference);
        ASSERT_TRUE(expected) << reference;
        // Up to 4 of 255 steps per channel may differ, which leaves room for small rendering
        // differences but not for a misplaced or missing element of contrasting colour.
        const std::string difference = CompareFrames(*actual, *expected, 4);
        if (!difference.empty()) {
            // The copy goes beside root_ rather than into it, outside the run's temporary folder.
            // The run folder's name leads the file name: a run in /tmp/abc leaves
            // /tmp/abc-buttons_key.png.
            const fs::path kept =
                root_.parent_path() / (root_.filename().string() + "-" + play.Shot);
            fs::copy_file(root_ / play.Shot, kept, fs::copy_options::overwrite_existing);
            ADD_FAILURE() << play.Shot << " differs from " << reference << ": " << difference
                          << "; the frame is kept in " << kept;
        }
    }
}

// Rows are filled by position in the order of TPlay's fields. Trailing fields may be left out, but
// a row that wants only a shot must give empty braces for SameText and Made first, as
// DecoratorButtons does.
const TPlay kPlays[] = {
    {"Demo",
     "demo",
     nullptr,
     "demo.qst",
     "demo_walk.script",
     {
         {"start.txt",
          {"Добро пожаловать в демонстрационный квест Lumbrix!", "Вы стоите у входа в старый дом."},
          {"ОШИБКА"}},
         {"hall.txt", {"Вы в просторном зале. Это ваш 1-й шаг в доме.", "Карманы пусты."}},
         {"kitchen.txt", {"На кухне пахнет хлебом."}, {"ОШИБКА"}},
         {"hall_again.txt", {"Это ваш 3-й шаг в доме.", "Вы здесь уже бывали."}, {"ОШИБКА"}},
     }},
    {"DemoByDigitKeys",
     "demo",
     nullptr,
     "demo.qst",
     "demo_keys.script",
     {
         {"start.txt", {"Вы стоите у входа в старый дом."}},
         {"hall.txt", {"Вы в просторном зале. Это ваш 1-й шаг в доме."}},
         {"saved.txt", {"Игра сохранена в слот автосохранения."}, {"ОШИБКА"}},
         {"hall_again.txt", {"Вы здесь уже бывали."}, {"ОШИБКА"}},
     }},
    {"LinksByTabAndReturn",
     nullptr,
     kLinksQuest,
     "links.qst",
     "links_keys.script",
     {
         {"start.txt", {"You wake in a small room."}, {"[window]"}},
         {"window.txt", {"[window]", "The yard is empty."}, {"A long hall"}},
         {"hall.txt", {"[door]", "A long hall."}, {"outside"}},
         {"out.txt", {"[way out]", "You are outside."}},
     }},
    {"Input",
     nullptr,
     kInputQuest,
     "input.qst",
     "input_reply.script",
     {
         {"asked.txt", {"What is your name?"}, {"Hello"}},
         {"answered.txt", {"What is your name?", "Hello, Ann Lee!"}},
     }},
    {"SaveAndLoad",
     nullptr,
     kSaveQuest,
     "save.qst",
     "save_load_slot.script",
     {
         {"saved.txt", {"A quiet room, n is 7.", "Saved."}},
         {"changed.txt", {"A changed room, n is 99."}, {"A quiet room"}},
         {"loaded.txt", {"A quiet room, n is 7."}, {"A changed room"}},
     },
     {{"saved.txt", "loaded.txt"}},
     {"save.s02", "save.s02.png", "save.continue"}},
    {"Menus",
     nullptr,
     kMenuQuest,
     "menu.qst",
     "menus.script",
     {
         {"took.txt", {"Take the stone or wait.", "You took the stone."}},
         {"used.txt", {"You took the stone.", "A plain grey stone."}},
         {"restarted.txt",
          {"Take the stone or wait."},
          {"You took the stone.", "A plain grey stone."}},
     }},
    {"DecoratorButtons",
     "buttons",
     nullptr,
     "buttons.qst",
     "decorator_buttons.script",
     {
         {"buttons_door.txt", {"Вы стоите перед запертой дубовой"}},
         {"buttons_still_door.txt", {"Вы стоите перед запертой дубовой"}, {"звякнул"}},
         {"buttons_hall.txt", {"Где-то в глубине дома звякнул"}, {"Конец"}},
         {"buttons_end.txt", {"Вы подняли с ковра маленький", "Конец демонстрации."}},
         {"buttons_again.txt",
          {"Вы стоите перед запертой дубовой"},
          {"звякнул", "Конец демонстрации."}},
     },
     {},
     {},
     "buttons_key.png"},
};

// The names are used unaltered, so each row's Name must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Quests, WindowPlay, ::testing::ValuesIn(kPlays),
                         [](const auto& run) { return std::string(run.param.Name); });

} // namespace
