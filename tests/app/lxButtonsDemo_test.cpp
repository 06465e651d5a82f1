// The buttons demo in the text front end: its only ways forward are a
// picture button and a click area, clicked as "d N".

#include "app/lxTextFrontEnd.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

using namespace lumbrix;
namespace fs = std::filesystem;

namespace {

// The path leads into the source tree, so the shipped example itself is played; rewording the demo
// breaks the transcript below.
const fs::path kButtonsDemo = fs::path(LUMBRIX_SOURCE_DIR) / "examples" / "buttons" / "buttons.qst";

TEST(ButtonsDemo, TheBellAndTheKeyLeadToTheEnd) {
    // The process id in the name gives test processes running side by side different save folders.
    const fs::path saves =
        fs::temp_directory_path() / ("lumbrix_buttons_demo_" + std::to_string(::getpid()));
    TlxQuestHost host;
    host.SetSaveFolder(saves);
    std::ostringstream out, err;
    TlxTextView view(host, out, err);
    // The view listens before Start, so nothing the quest tells its listener from its start on is
    // lost to the transcript.
    host.SetListener(&view);
    host.Start(kButtonsDemo);
    TlxTextFrontEnd front_end(host, view);
    // "1" is refused because the bell is no plain button, and "d 2" because only one decorator
    // stands there. The first "d 1" rings the bell, the second takes the key, and "2" picks the
    // way out of the closing menu.
    std::istringstream in("1\nd 2\nd 1\nd 1\n2\n");
    EXPECT_EQ(front_end.Play(in), 0);
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(host.QuestErrorCount(), 0);
    EXPECT_TRUE(host.Ended());
    const std::string transcript = out.str();
    EXPECT_EQ(transcript, R"(Вы стоите перед запертой дубовой дверью. Ручка не поддаётся.
Справа от двери на стене - медная кнопка звонка.
» d1. bell
» > 1
» Нет кнопки 1.
» > d 2
» Нет декоратора 2.
» > d 1
Где-то в глубине дома звякнул колокольчик. Дверь со скрипом отворилась сама.
В прихожей пусто. На красном ковре что-то блестит.
» d1. key
» > d 1
Вы подняли с ковра маленький золотой ключ. Теперь дом ваш!
Конец демонстрации.
» 1. Сначала
» 2. Выйти
» > 2

[Выйти]

» Конец игры.
)");
    // The checks above are all EXPECT, so a mismatch still runs on to this removal.
    fs::remove_all(saves);
}

} // namespace
