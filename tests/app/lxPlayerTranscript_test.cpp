// A quest written for the graphical player, played in the terminal: its
// pictures become lines naming their files, its decorators and music change
// the state silently, and FPRINT writes the file it would write in the window.

#include "app/lxTextFrontEnd.h"
#include "app/lxWalk.h"
#include "base/cp1251.h"
#include "engine/imageBuilder.h"
#include "game/lxInterp.h"
#include "testSupport.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

using namespace lumbrix;
namespace fs = std::filesystem;

namespace {

// The door takes its size from pic.png, 12 by 6, so #decor_door_width$ prints 12. The light's
// 0xFFFF00 has no alpha and reads back opaque: 0xFFFFFF00, or 4294967040.
const char* const kQuest = R"(:start
pln Перед картинкой.
image pic.png
pln После неё.
image missing.png
decoradd door(10, 20) image "pic.png"
decoradd light(0, 0, -1) rect 5, 5, 0xFFFF00
decormov door 100, 20, 1000
decorcol light 0xFF00FF00, 500
music theme.mid
fademusic 128, 1000
newfile diary
fprintln День первый: дверь шириной #decor_door_width$.
pln Дверь стоит на #decor_door_x$, свет: #decor_light_color$.
decoradd handle(10, 20, -1) clickarea 12, 6, "knock"
btn next, Дальше
end
:knock
pln Тук-тук.
decor_handle_enabled = 0
btn next, Дальше
end
:next
fp День второй.
pln Конец.
decordel *
pln Осталось декораторов: #decor_door_x$.
end
)";

TEST(PlayerTranscript, AGraphicalQuestPlaysInTheTerminal) {
    const fs::path folder = test::PerTestPath("transcript");
    // Clears what an interrupted run may have left, so the diary read at the end is from this run.
    fs::remove_all(folder);
    fs::create_directories(folder);
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the host opens it.
    std::ofstream(folder / "quest.qst", std::ios::binary) << kQuest;
    {
        const auto png = test::MakePng(12, 6, std::vector<std::uint32_t>(72, 0xFFFF0000));
        std::ofstream(folder / "pic.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()),
                   static_cast<std::streamsize>(png.size()));
    }
    TlxQuestHost host;
    host.SetDebugMode(true);
    std::ostringstream out, err;
    TlxTextView view(host, out, err);
    // The view listens before Start, or text printed while the quest starts would not reach it.
    host.SetListener(&view);
    host.Start(folder / "quest.qst");
    TlxTextFrontEnd front_end(host, view);
    // "d 1" clicks the first decorator offered, the handle, and leads to knock; "1" then presses
    // the button. Knock disables the handle, so the second list has no d1.
    std::istringstream in("d 1\n1\n");
    front_end.Play(in);
    // The view is declared after the host and destroyed before it, so the host must let go of it
    // first.
    host.SetListener(nullptr);

    // The door still stands at 10 and the light has its first colour: the move and the colour
    // change take time and have just been ordered. The picture that is missing leaves no line here
    // and none in err.
    EXPECT_EQ(out.str(), "Перед картинкой.\n"
                         "» Картинка: pic.png\n"
                         "После неё.\n"
                         "» Музыка: theme.mid\n"
                         "Дверь стоит на 10, свет: 4294967040.\n"
                         "» 1. Дальше\n"
                         "» d1. handle\n"
                         "» > d 1\n"
                         "Тук-тук.\n"
                         "» 1. Дальше\n"
                         "» > 1\n"
                         "\n"
                         "[Дальше]\n"
                         "\n"
                         "Конец.\n"
                         "Осталось декораторов: 0.\n");
    EXPECT_EQ(err.str(), "");
    // The file is in code page 1251. The first operator ends its line with CR LF, the second adds
    // no line end.
    EXPECT_EQ(test::ReadFileText(folder / "diary.txt"),
              cp1251::FromUtf8("День первый: дверь шириной 12.\r\nДень второй."));
    fs::remove_all(folder);
}

// Walks over the quests of other authors in debug mode: none of the player's
// own operators is an unknown statement.
TEST(PlayerTranscript, WalksMeetNoUnknownPlayerOperators) {
    const fs::path quests = fs::path(LUMBRIX_SHARED_DIR) / "quests";
    if (!fs::is_directory(quests))
        GTEST_SKIP() << "no shared quests";
    const fs::path saves = test::PerTestPath("walk_saves");
    fs::create_directories(saves);
    int walked = 0;
    for (const auto& entry : fs::directory_iterator(quests)) {
        fs::path main;
        // There is no break, so a later name wins: with both main.qst and _main.qst in a folder,
        // _main.qst is walked.
        for (const char* name : {"main.qst", "game.qst", "quest.qst", "_main.qst"})
            if (fs::exists(entry.path() / name))
                main = entry.path() / name;
        if (main.empty())
            continue;
        TlxQuestHost host;
        host.SetDebugMode(true);
        host.SetSaveFolder(saves);
        // A stream without a buffer drops what is written; this test needs the errors alone.
        std::ostream discard(nullptr);
        std::ostringstream err;
        TlxTextView view(host, discard, err);
        host.SetListener(&view);
        TlxWalkOptions options;
        options.Steps = 200;
        TlxWalk(host, view, options).Run(main);
        host.SetListener(nullptr);
        ++walked;
        std::istringstream lines(err.str());
        for (std::string line; std::getline(lines, line);) {
            const std::string marker = "Неизвестный оператор: \"";
            const std::size_t at = line.find(marker);
            if (at == std::string::npos)
                continue;
            // Messages come in UTF-8, while Upper works on code page 1251, so the statement is
            // converted before its first word is put in capitals to be compared with the keywords.
            const std::string statement = cp1251::FromUtf8(line.substr(at + marker.size()));
            const std::string word = cp1251::Upper(statement.substr(0, statement.find(' ')));
            for (const std::string_view keyword : TlxInterpreter::Keywords())
                EXPECT_NE(word, keyword) << main << ": " << line;
        }
    }
    // Without a lower bound the test would pass even if no folder held a quest it could start.
    EXPECT_GT(walked, 5);
    fs::remove_all(saves);
}

} // namespace
