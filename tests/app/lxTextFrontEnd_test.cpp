/*
 * Plays small quests through the terminal front end and compares the text written with what a
 * player should see. A quest host runs the script and reports to a text view, which writes to a
 * string stream; the front end reads commands from another stream and passes them to the host. The
 * view has to be the host's listener before the quest starts, or the first screen would be lost.
 * One helper plays a quest once, and the other adds the save store, so that consecutive calls
 * behave like separate runs of the player.
 */
#include "app/lxTextFrontEnd.h"
#include "base/cp1251.h"
#include "testSupport.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

using namespace lumbrix;
namespace fs = std::filesystem;

namespace {

class TextFrontEnd : public ::testing::Test {
protected:
    // Plays `source` with the commands given; returns what was written.
    std::string Play(const std::string& source, const std::string& commands, bool plain = false,
                     bool colours = false) {
        // The stream closes at the end of the statement, so the quest is on disk before the host
        // opens it.
        std::ofstream(folder_ / "quest.qst", std::ios::binary) << source;
        TlxQuestHost host;
        std::ostringstream out;
        TlxTextView view(host, out, err_);
        view.SetPlain(plain);
        view.SetColours(colours);
        host.SetListener(&view);
        // The quest runs here up to its first wait, so its opening text is written before the
        // front end has read a command.
        host.Start(folder_ / "quest.qst");
        TlxTextFrontEnd front_end(host, view);
        std::istringstream in(commands);
        status_ = front_end.Play(in);
        return out.str();
    }

    // A session of the terminal player with the save store: it goes on
    // where the last one stopped unless `fresh`, as "lumbrix --text" does.
    std::string Session(const std::string& commands, bool fresh = false) {
        TlxQuestHost host;
        std::ostringstream out;
        TlxTextView view(host, out, err_);
        host.SetListener(&view);
        // The store is set before the quest is loaded, and the attempt to resume comes after
        // loading. The folder outlives the call, which lets the next session find what this one
        // kept.
        host.UseSaveStore(folder_ / "data");
        host.LoadQuest(folder_ / "quest.qst");
        // A fresh session does not even try to resume. Otherwise a failed resume, as on the very
        // first session, falls back to starting the quest.
        if (fresh || !host.ResumeFromContinue())
            host.RunQuest();
        TlxTextFrontEnd front_end(host, view);
        front_end.SetKeepContinue(true);
        std::istringstream in(commands);
        status_ = front_end.Play(in);
        return out.str();
    }

    test::TempFolder folder_{"text"};
    std::ostringstream err_;
    int status_ = -1;
};

// One quest with a case for each kind of input: links and buttons with and without a target, a
// menu with a submenu, an inventory item with an action, a text prompt and a key prompt.
const char* const kQuest = R"(:start
pln Hello, [[stone|!take]] and [[nowhere|void]].
btn %look, Look
btn room, Room
btn ghost, Ghost
end
:take
inv+ Stone
pln Taken.
end
:look
btn !sky, Sky
btn %deep, Deep
end
:deep
btn !down, Down
end
:sky
pln Blue.
end
:down
pln Deep down.
end
:room
name = ""
p Name?
input name
pln Hi #%name$
anykey k
pln Key #k$
btn start, Back
end
:use_Stone
pln A stone.
end
)";

TEST_F(TextFrontEnd, PlaysWithButtonsLinksMenusInputAndKeys) {
    // The commands are spent in order, whoever is asking: after "3" fails on the ghost button, "1"
    // opens the menu, "2" its submenu and "1" picks Down. The blank line closes the inventory, and
    // "д" answers the key prompt as 228, its CP1251 code. The final "2" comes after quit and is
    // not read.
    const std::string out = Play(kQuest, "l 1\nl 2\n3\n1\n2\n1\ni\n\nx\n2\nВася\nд\nquit\n2\n");
    EXPECT_EQ(status_, 0);
    EXPECT_EQ(out, R"(Hello, stone[1] and nowhere[2].
» 1. Look
» 2. Room
» 3. Ghost //phantom
» > l 1
Taken.
» 1. Look
» 2. Room
» 3. Ghost //phantom
» > l 2
» Эта ссылка никуда не ведёт.
» > 3
» Эта кнопка никуда не ведёт.
» > 1
» Меню. Номер выбирает пункт, пустая строка закрывает меню.
» 1. Sky
» 2. Deep, подменю
» > 2
» Меню. Номер выбирает пункт, пустая строка закрывает меню.
» 1. Down
» > 1
Deep down.
» 1. Look
» 2. Room
» 3. Ghost //phantom
» > i
» Инвентарь. Номер выбирает пункт, пустая строка закрывает инвентарь.
» 1. Stone
» > 
» 1. Look
» 2. Room
» 3. Ghost //phantom
» > x
» Нет такой команды. Список команд: help.
» > 2

[Room]

Name?
» Введите текст:
» > Вася
Hi Вася
» Нажмите любую клавишу:
» > д
Key 228
» 1. Back
» > quit
)");
}

TEST_F(TextFrontEnd, NoticesWaitForTheEndOfTheQuestLine) {
    // Music and sound are started in the middle of a line that p leaves open. Their notices are
    // held back until pln ends it, so that "one twothree" stays whole.
    const std::string out = Play(":start\np one \nmusic 7\np two\nplay boom\npln three\n"
                                 "gametitle = \"T\"\nbtn start, Again\nend\n",
                                 "");
    EXPECT_EQ(out, "one twothree\n» Музыка: 7.mid\n» Звук: boom\n» Название: T\n» 1. Again\n");
}

TEST_F(TextFrontEnd, EndOfInputEndsTheRun) {
    const std::string out = Play(":start\npln waiting\nbtn start, Again\nend\n", "");
    // Running out of input is a normal end with status 0, and no prompt is left hanging after the
    // last button.
    EXPECT_EQ(status_, 0);
    EXPECT_EQ(out, "waiting\n» 1. Again\n");
}

TEST_F(TextFrontEnd, SavesAndLoadsSlotsOnCommand) {
    // Slot 2 is saved at the start, "1" moves to the room, and loading brings the Go button back.
    // Slot 9 is out of range, while slot 5 is in range but was not saved.
    const std::string out =
        Play(":start\nbtn room, Go\nend\n:room\npln in room\nbtn start, Back\nend\n",
             "save 2\n1\nload 2\nsave 9\nload 5\n");
    EXPECT_NE(out.find("» Сохранено в слот 2.\n"), std::string::npos);
    EXPECT_NE(out.find("» Загружен слот 2.\n» 1. Go\n"), std::string::npos);
    EXPECT_NE(out.find("» Слоты: от 0 до 7.\n"), std::string::npos);
    // A missing slot is an error line of the host; the game goes on.
    EXPECT_TRUE(out.ends_with("\n» 1. Go\n")) << out;
    EXPECT_TRUE(fs::exists(folder_ / "quest.s02"));
}

TEST_F(TextFrontEnd, SaveStatementAsksForASlot) {
    // The answer "3" goes to the slot question and not to a button. The quest then continues
    // behind its save statement, where save_success reads 1.
    const std::string out = Play(":start\nsave \"Mine\"\npln saved #save_success$\nend\n", "3\n");
    EXPECT_NE(out.find("» 3. пусто\n"), std::string::npos);
    EXPECT_NE(out.find("» Сохранить в слот: номер от 1 до 7, пустая строка отменяет.\n"),
              std::string::npos);
    EXPECT_NE(out.find("saved 1"), std::string::npos);
    EXPECT_TRUE(fs::exists(folder_ / "quest.s03"));
}

TEST_F(TextFrontEnd, PausesEndAtOnceWithoutATerminal) {
    // The pause is announced as 60 seconds but not waited for, since the input is a string stream
    // and not a terminal.
    const std::string out = Play(":start\npln a\npause 60000\npln b\nquit\n", "");
    EXPECT_EQ(out, "a\n» Пауза: 60 секунд.\nb\n» Конец игры.\n");
}

TEST_F(TextFrontEnd, AQuestThatPausesInALoopStillReadsItsInput) {
    // This loop has no way out and offers no button. The run can end just because commands are
    // also read while the quest is pausing.
    const std::string out = Play(":start\n:loop\npause 10\ngoto loop\n", "quit\n");
    EXPECT_EQ(status_, 0);
    EXPECT_NE(out.find("» > quit\n"), std::string::npos);
}

TEST_F(TextFrontEnd, DebugModeWritesQuestErrorsWithTheirPlace) {
    std::ofstream(folder_ / "quest.qst", std::ios::binary) << ":start\nfrob\nend\n";
    TlxQuestHost host;
    host.SetDebugMode(true);
    std::ostringstream out;
    TlxTextView view(host, out, err_);
    host.SetListener(&view);
    host.Start(folder_ / "quest.qst");
    EXPECT_EQ(err_.str(), "ОШИБКА: \"Неизвестный оператор: \"frob\"\" в quest.qst строка 2\n");
    EXPECT_EQ(out.str(), "");
}

TEST_F(TextFrontEnd, TheNextSessionGoesOnAndNewStartsAfresh) {
    std::ofstream(folder_ / "quest.qst", std::ios::binary)
        << ":start\nn = n + 1\npln n=#n$\nbtn start, Again\nend\n";
    // Starting gives n=1 and two presses of Again make it 3, which is the state the next session
    // must pick up.
    Session("1\n1\n");
    const std::string next = Session("");
    EXPECT_NE(next.find("» Игра продолжена"), std::string::npos) << next;
    EXPECT_NE(next.find("n=3"), std::string::npos) << "the text as it stood";
    const std::string fresh = Session("new\n");
    // The session before this one entered no commands and so left n at 3. The command new then
    // starts again from n=1 within the same session.
    EXPECT_NE(fresh.find("n=3\n» Игра продолжена с того места, где вы остановились\n» 1. Again\n"
                         "» > new\nn=1\n"),
              std::string::npos)
        << fresh;
    // On a resumed session the notice would stand between the text and the button. Finding the two
    // next to each other proves that this one started anew.
    EXPECT_NE(Session("", true).find("n=1\n» 1. Again"), std::string::npos);
}

TEST_F(TextFrontEnd, UndoAndRedoCommands) {
    std::ofstream(folder_ / "quest.qst", std::ios::binary)
        << ":start\nn = n + 1\npln n=#n$\nbtn start, Again\nend\n";
    // One move is made, so there is one step back: the first undo returns to n=1 and the others
    // find nothing. In the same way the first redo restores n=2 and the second has nowhere to go.
    const std::string out = Session("1\nundo\nundo\nundo\nredo\nredo\n", true);
    // Each step shows the screen as it was again.
    EXPECT_NE(out.find("» > undo\nn=1\n» 1. Again\n» > undo\n» Назад некуда."), std::string::npos)
        << out;
    EXPECT_NE(out.find("» > redo\nn=1\n\n[Again]\n\nn=2\n» 1. Again\n» > redo\n» Вперёд некуда."),
              std::string::npos)
        << out;

    // The manifest lies beside the quest and is picked up when the next session loads it, which
    // turns the undo command into a refusal.
    std::ofstream(folder_ / "manifest.json") << R"({"lumbrix_undo": false})";
    EXPECT_NE(Session("undo\n", true).find("» Этот квест не даёт возвращаться назад."),
              std::string::npos);
}

// The plain form for screen readers: the same game with no marks, no
// colours, links numbered in words and echoes without brackets.
TEST_F(TextFrontEnd, ThePlainFormLeavesOutMarksColoursAndBrackets) {
    const std::string source =
        ":start\npln Take the [[stone|take]].\nbtn take, Take\nend\n:take\npln Taken.\nend\n";
    EXPECT_EQ(Play(source, "1\n", true),
              "Take the stone (ссылка 1).\n1. Take\n> 1\n\nTake\n\nTaken.\n");
    // Colours mark the front end's own lines only, and never the plain form.
    EXPECT_EQ(Play(source, "", false, true), "Take the stone[1].\n\033[36m» 1. Take\033[0m\n");
    // Both options are set here, and the plain form wins over colours.
    EXPECT_EQ(Play(source, "", true, true), "Take the stone (ссылка 1).\n1. Take\n");
    // A menu's path is read with commas, not arrows.
    const std::string out = Play(":start\ninv+ Stone\nbtn start, Stay\nend\n"
                                 ":use_Stone_Look\npln Grey.\nend\n:use_Stone_Drop\nend\n",
                                 "i\n1\n1\n", true);
    // The label use_Stone_Look makes Look a submenu entry of Stone, so "i", "1", "1" opens the
    // inventory, then Stone, then picks Look.
    EXPECT_NE(out.find("\nStone, Look\n\nGrey.\n"), std::string::npos) << out;
}

TEST_F(TextFrontEnd, HelpListsEveryCommandAndEachIsOne) {
    const std::string out = Play(":start\nbtn start, Again\nend\n", "help\n");
    for (const TlxTextCommand& command : TextCommands()) {
        EXPECT_NE(out.find(std::string("» ") + command.Usage + ": " + command.Help + "\n"),
                  std::string::npos)
            << command.Usage;
        // Each listed command is known (a number stands in for N; quit ends
        // the run, so it goes last).
        std::string typed = command.Usage;
        // Usage lines show a number as N. Putting 1 in its place turns the usage into a command
        // that can be typed.
        if (const std::size_t n = typed.find('N'); n != std::string::npos)
            typed.replace(n, 1, "1");
        const std::string reply = Play(":start\nbtn start, Again\nend\n", typed + "\nquit\n");
        // This checks just that the command is recognised. It may still answer that it cannot be
        // carried out in this small quest.
        EXPECT_EQ(reply.find("Нет такой команды"), std::string::npos) << typed;
    }
}

TEST(SecondsInWords, NumberAndWordAgree) {
    // The word follows the last digit, so 21 takes the form of 1, but 11 takes the form of 5.
    // Fractions have a decimal comma and one fixed form.
    const struct {
        int ms;
        const char* words;
    } cases[] = {{1000, "1 секунда"},   {3000, "3 секунды"},   {5000, "5 секунд"},
                 {11000, "11 секунд"},  {21000, "21 секунда"}, {500, "0,5 секунды"},
                 {2500, "2,5 секунды"}, {0, "0 секунд"}};
    for (const auto& c : cases)
        EXPECT_EQ(SecondsInWords(c.ms), c.words) << c.ms;
}

TEST(KeyOfLine, FirstCharacterInCp1251OrEnter) {
    // Just the first character counts, and it is a whole character rather than a byte: "д" takes
    // two bytes in UTF-8 but gives the single code 0xE4. An empty line stands for Enter, 13.
    const struct {
        std::string line;
        int key;
    } cases[] = {{"", 13}, {"a", 97}, {"abc", 97}, {"д", 0xE4}, {"€uro", 0x88}, {" ", 32}};
    for (const auto& c : cases)
        EXPECT_EQ(KeyOfLine(c.line), c.key) << c.line;
}

} // namespace
