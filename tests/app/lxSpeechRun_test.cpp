// The window player reading the demo aloud from start to end, run as a
// process on the headless display with speech written into a file; and the
// same player where speech-dispatcher is not installed.

#include "frameShots.h"
#include "programRun.h"

#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class SpeechRun : public ::testing::Test {
protected:
    void SetUp() override {
        // The player runs as a child process and inherits this environment, so the drivers are set
        // here and need neither a screen nor a sound card.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        lumbrix::test::UseScratchUserFolders(user_.Path());
        const fs::path source(LUMBRIX_SOURCE_DIR);
        fs::copy_file(source / "examples" / "demo" / "demo.qst", root_ / "demo.qst");
    }
    // The environment belongs to the whole test process, so the speech setting must be removed or
    // it would reach the player started by a later test.
    void TearDown() override { unsetenv("LUMBRIX_SPEECH"); }

    lumbrix::test::TProgramOutcome Play(const std::string& script) {
        // The temporary stream closes at the end of this statement, so the script is completely on
        // disk before the player starts.
        std::ofstream(root_ / "script.txt", std::ios::binary) << script;
        auto o =
            lumbrix::test::RunProgramAt(fs::path(LUMBRIX_BINARY_DIR) / "lumbrix",
                                        {"--script", "script.txt", "demo.qst"}, root_, "", root_);
        return o;
    }
    static std::vector<std::string> Lines(const std::string& text) {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    lumbrix::test::TempFolder user_{"speechrun_user"};
    lumbrix::test::TempFolder folder_{"speechrun"};
    // A reference into folder_, so it must stay declared after it: members are initialised in
    // order of declaration.
    const fs::path& root_ = folder_.Path();
};

TEST_F(SpeechRun, TheDemoPlayedFromTheKeyboardIsReadAloudWhole) {
    // The relative name ends up in the test's own folder, because the player is run from there;
    // the result is read back from root_ below.
    setenv("LUMBRIX_SPEECH", "file:spoken.txt", 1);
    const std::string script = lumbrix::test::ReadFileText(
        fs::path(LUMBRIX_SOURCE_DIR) / "tests" / "app" / "scripts" / "demo_speech.script");
    const auto o = Play(script);
    // A machine without OpenGL cannot open the window. That case is told apart by exit status 1
    // together with this text, so another failure still reaches the assertion below.
    if (o.status == 1 && o.err.find("could not be opened") != std::string::npos)
        LUMBRIX_NO_GL(o.err);
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, "");
    // The complete speech in order, one utterance per line. A repeated or missing line fails the
    // test as much as a wrong one, so a change to the demo's texts or to its script has to be
    // carried over here.
    const std::vector<std::string> expected = {
        "Чтение вслух включено.",
        "Добро пожаловать в демонстрационный квест Lumbrix!",
        "Вы стоите у входа в старый дом. Дверь приоткрыта, у порога лежит камень.",
        "1. Войти в дом",
        "2. Осмотреться",
        "3. Представиться",
        // Tab to the stone's link, Return follows it.
        "камень, ссылка",
        "Вы подобрали камень. Загляните в инвентарь.",
        "1. Войти в дом",
        "2. Осмотреться",
        "3. Представиться",
        // 3, the answer typed and Return.
        "Представиться",
        "Как вас зовут?",
        "Введите ответ и нажмите Enter.",
        "Приятно познакомиться, Лена!",
        "1. Войти в дом",
        // Tab to the only choice, Return chooses it.
        "1. Войти в дом",
        "Войти в дом",
        "Вы в просторном зале. Это ваш 2-й шаг в доме.",
        "У вас в кармане камень.",
        "1. Пойти на кухню",
        "2. Сохранить игру",
        "3. Выйти на улицу",
        // I opens the inventory, Down walks it, Escape closes it.
        "Инвентарь",
        "Подсказка",
        "Камень, подменю",
        // 1, then 2.
        "Пойти на кухню",
        "На кухне пахнет хлебом. На столе стоит свеча.",
        "1. Вернуться в зал",
        "2. Закончить игру",
        "Закончить игру",
        "Спасибо за игру, Лена! Вы сделали 4 шагов.",
        "Нажмите любую клавишу.",
    };
    const std::vector<std::string> spoken =
        Lines(lumbrix::test::ReadFileText(root_ / "spoken.txt"));
    EXPECT_EQ(spoken, expected);
}

TEST_F(SpeechRun, WithoutSpeechDispatcherTheReaderIsToldAndPlayGoesOn) {
    // The test makes sense just where the library cannot be loaded, so it probes for it first. The
    // handle is closed again before skipping.
    if (void* library = dlopen("libspeechd.so.2", RTLD_LAZY)) {
        dlclose(library);
        GTEST_SKIP() << "speech-dispatcher's library is installed here";
    }
    // V is pressed three times to show that repeated attempts do not repeat the notice. Key 1 then
    // enters the house, and the pane is written to a file after that, so it holds both the notice
    // and the later play.
    const auto o = Play("wait 2500\nkey V\nkey V\nkey V\nwait 100\nkey 1\nwait 300\n"
                        "text pane.txt\n");
    if (o.status == 1 && o.err.find("could not be opened") != std::string::npos)
        LUMBRIX_NO_GL(o.err);
    ASSERT_EQ(o.status, 0) << o.err;
    const std::string pane = lumbrix::test::ReadFileText(root_ / "pane.txt");
    const std::string notice = "Чтение вслух недоступно: нет speech-dispatcher";
    const std::size_t at = pane.find(notice);
    EXPECT_NE(at, std::string::npos) << pane;
    // Searches again from just behind the first hit. If there was no hit, npos + 1 wraps to 0 and
    // this check passes, leaving the failure to the line above.
    EXPECT_EQ(pane.find(notice, at + 1), std::string::npos) << "once:\n" << pane;
    EXPECT_NE(pane.find("Вы в просторном зале."), std::string::npos) << pane;
}

} // namespace
