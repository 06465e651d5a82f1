// Recorded play: the record file, a round trip from the terminal through a
// record to a replay, a comparison that fails, and a quest changed since.

#include "app/lxRecord.h"
#include "playerRun.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace lumbrix;
namespace fs = std::filesystem;

namespace {

// Typed text, a random number, an action menu, a key, a pause.
constexpr const char* kQuest = ":start\n"
                               "pln Как вас зовут?\n"
                               "name = \"\"\n"
                               "input name\n"
                               "pln Здравствуйте, #%name$! Кубики: #rnd6$ и #rnd1000$.\n"
                               "btn %look, Осмотреться\n"
                               "btn room, Войти\n"
                               "end\n"
                               ":look\n"
                               "btn !sky, Небо\n"
                               "end\n"
                               ":sky\n"
                               "pln Небо синее.\n"
                               "end\n"
                               ":room\n"
                               "pln Комната.\n"
                               "anykey k\n"
                               "pln Клавиша #k$.\n"
                               "pause 500\n"
                               "btn fin, Выйти\n"
                               "end\n"
                               ":fin\n"
                               "quit\n";

// Name, button 1 (a menu), its entry 1, button 2, a key, button 1.
constexpr const char* kInput = "Вася\n1\n1\n2\nx\n1\n";

// Keeps the quest, the record and the expected transcript of a test together in one temporary
// folder.
class Record : public ::testing::Test {
protected:
    void SetUp() override { std::ofstream(root_ / "q.qst", std::ios::binary) << kQuest; }

    // Replays game.rec, which the test must have put in the folder before. What is passed in more
    // follows the record's path: --expect with a transcript, or another quest to play.
    test::TProgramOutcome Replay(const std::vector<std::string>& more = {}) {
        std::vector<std::string> args = {"--replay", (root_ / "game.rec").string()};
        args.insert(args.end(), more.begin(), more.end());
        return test::RunPlayer(args, root_);
    }

    test::TempFolder root_{"record"};
};

TEST_F(Record, TerminalGameReplaysToTheSameText) {
    // Plays the quest with kInput as its standard input and writes the record as it goes.
    const test::TProgramOutcome played = test::RunPlayer(
        {"--text", "--record", (root_ / "game.rec").string(), (root_ / "q.qst").string()}, root_,
        kInput);
    ASSERT_EQ(played.status, 0) << played.err;
    const std::string record = test::ReadFileText(root_ / "game.rec");
    // The seed differs from run to run, so the check stops just before its number.
    EXPECT_TRUE(record.starts_with("# Lumbrix: записанная игра\nquest q.qst\nseed ")) << record;
    EXPECT_NE(record.find("\ndigest "), std::string::npos);
    const TlxParsedRecord parsed = ParseRecord(record);
    // Stops here on an error, as the answers below would mean nothing.
    ASSERT_FALSE(parsed.Error) << parsed.Error->Message;
    std::vector<std::string> answers;
    for (const TlxRecordedAnswer& recorded : parsed.Record.Answers)
        answers.push_back(AnswerText(recorded.Answer));
    // Six typed lines give seven answers: the pause that runs out is recorded as "timer". A typed
    // 1 is stored by what it answered, a button or a menu entry, and the key x as its code, 120.
    EXPECT_EQ(answers, (std::vector<std::string>{"input Вася", "button 1", "menu 1", "button 2",
                                                 "key 120", "timer", "button 1"}));

    const test::TProgramOutcome replayed = Replay();
    ASSERT_EQ(replayed.status, 0) << replayed.err;
    // The random numbers come again with the recorded seed.
    const std::size_t greeting = played.out.find("Здравствуйте, Вася! Кубики: ");
    ASSERT_NE(greeting, std::string::npos) << played.out;
    // The test cannot know the dice beforehand, so it takes the greeting from the played game, up
    // to the line end, and looks for that very line in the replay.
    const std::string line =
        played.out.substr(greeting, played.out.find('\n', greeting) - greeting);
    EXPECT_NE(replayed.out.find(line + "\n"), std::string::npos) << replayed.out;
    // The replay echoes answers in the form of the record: "menu 1", where the player typed 1.
    for (const char* text : {"Небо синее.\n", "Клавиша 120.\n", "» > menu 1\n", "» Конец игры.\n"})
        EXPECT_NE(replayed.out.find(text), std::string::npos) << text << "\n" << replayed.out;
    // No answer may be refused; a refusal would mean that the replay had left the path of the
    // game.
    EXPECT_EQ(replayed.out.find("не принят"), std::string::npos) << replayed.out;

    // The transcript kept serves as the expectation of later replays.
    std::ofstream(root_ / "expected.txt", std::ios::binary) << replayed.out;
    const test::TProgramOutcome same = Replay({"--expect", (root_ / "expected.txt").string()});
    EXPECT_EQ(same.status, 0) << same.out << same.err;
    // When the transcript matches, the replay prints nothing, and the status alone tells the
    // result.
    EXPECT_EQ(same.out, "");
}

TEST_F(Record, AComparisonThatFailsShowsTheFirstDifference) {
    // Written by hand, with a fixed seed, so both replays below roll the same dice and differ from
    // the expected text in the greeting alone.
    std::ofstream(root_ / "game.rec", std::ios::binary) << "quest q.qst\nseed 7\n"
                                                           "100 input Вася\n200 button 2\n";
    const std::string transcript = Replay().out;
    std::string changed = transcript;
    const std::size_t at = changed.find("Здравствуйте, Вася");
    ASSERT_NE(at, std::string::npos) << transcript;
    // Position and size are both counted in bytes of UTF-8, so the Cyrillic word is cut out whole.
    changed.replace(at, std::string("Здравствуйте").size(), "Привет");
    std::ofstream(root_ / "expected.txt", std::ios::binary) << changed;

    const test::TProgramOutcome o = Replay({"--expect", (root_ / "expected.txt").string()});
    EXPECT_EQ(o.status, 1);
    // The whole greeting as replayed, dice included, to be found after the "+".
    const std::string line = transcript.substr(at, transcript.find('\n', at) - at);
    // Minus marks the line that was expected, plus the line the replay gave.
    EXPECT_NE(o.out.find("\n-Привет, Вася"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("\n+" + line + "\n"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("+++ replay\n@@ -"), std::string::npos) << o.out;
}

TEST_F(Record, AChangedQuestIsNamedAndAnswersItRefusesAreShown) {
    std::ofstream(root_ / "game.rec", std::ios::binary)
        << "quest q.qst\ndigest 00\nseed 7\n100 input Вася\n200 button 9\n";
    const test::TProgramOutcome o = Replay();
    // Neither a changed quest nor a refused answer makes the replay fail: both are told in the
    // transcript, and the status stays 0.
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_NE(o.out.find("» Квест изменился после записи"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("» > button 9\n» Ответ не принят.\n"), std::string::npos) << o.out;
    // Another quest named on the command line plays instead.
    std::ofstream(root_ / "other.qst", std::ios::binary) << ":s\npln Другой\ninput x\n";
    // The digest in the record is compared with the quest that is really played, so the notice
    // comes here too, ahead of the quest's first text.
    const test::TProgramOutcome other = Replay({(root_ / "other.qst").string()});
    EXPECT_TRUE(other.out.starts_with("» Квест изменился после записи")) << other.out;
    EXPECT_NE(other.out.find("Другой\n"), std::string::npos) << other.out;
}

TEST(RecordFile, EveryAnswerReadsBackAsWritten) {
    // The mark of a system key is a field apart from the key's number and must be written as well.
    TlxAnswer key = TlxAnswer::Of(TlxAnswer::KeyPress, 72);
    key.SysKey = true;
    // Chosen for their edges: a link with and a decorator without a text, input with spaces at
    // both ends and doubled inside, empty input, the slot -1. Paths count from 0 here but from 1
    // in the file, where "menu 0" is a mistake, so {0, 2} tests the shift both ways.
    const TlxAnswer answers[] = {
        TlxAnswer::Of(TlxAnswer::Button, 3),
        TlxAnswer::OfKey(TlxAnswer::Link, "5D41402ABC4B2A76B9719D911017C592",
                         "\xea\xe0\xec\xe5\xed\xfc 2"),
        TlxAnswer::OfKey(TlxAnswer::Decorator, "00FF"),
        TlxAnswer::OfPath(TlxAnswer::MenuEntry, {0, 2}),
        TlxAnswer::Of(TlxAnswer::CloseMenu),
        TlxAnswer::OfPath(TlxAnswer::InventoryEntry, {1}),
        TlxAnswer::OfText(TlxAnswer::Input, " two  words "),
        TlxAnswer::OfText(TlxAnswer::Input, ""),
        key,
        TlxAnswer::Of(TlxAnswer::MouseButton, 2),
        TlxAnswer::Of(TlxAnswer::Timer),
        TlxAnswer::Of(TlxAnswer::Slot, -1),
        TlxAnswer::Of(TlxAnswer::Save, 4),
        TlxAnswer::Of(TlxAnswer::Load, 0),
        TlxAnswer::Of(TlxAnswer::LoadMenu),
        TlxAnswer::Of(TlxAnswer::Restart),
        TlxAnswer::Of(TlxAnswer::Reload),
    };
    for (const TlxAnswer& answer : answers) {
        const std::string line = AnswerText(answer);
        // The line ends in CR LF, and the CR must not stay in the answer: for input, where spaces
        // at the end count, it would become part of the text.
        const TlxParsedRecord parsed = ParseRecord("quest q.qst\n15 " + line + "\r\n");
        ASSERT_FALSE(parsed.Error) << line << ": " << parsed.Error->Message;
        ASSERT_EQ(parsed.Record.Answers.size(), 1u) << line;
        const TlxAnswer& back = parsed.Record.Answers[0].Answer;
        EXPECT_EQ(parsed.Record.Answers[0].Milliseconds, 15u);
        // Fields are compared one at a time to show which was lost; a field added to TlxAnswer
        // needs a line of its own here.
        EXPECT_EQ(back.Kind, answer.Kind) << line;
        EXPECT_EQ(back.Number, answer.Number) << line;
        EXPECT_EQ(back.SysKey, answer.SysKey) << line;
        EXPECT_EQ(back.Key, answer.Key) << line;
        EXPECT_EQ(back.Text, answer.Text) << line;
        EXPECT_EQ(back.Path, answer.Path) << line;
    }
}

TEST(RecordFile, MistakesAreNamedWithTheirLine) {
    const struct {
        const char* text;
        int line;
        const char* message;
    } cases[] = {
        {"quest q.qst\n\n# note\n5 frob\n", 4, "unknown answer 'frob'"},
        {"quest q.qst\n5 button two\n", 2, "button needs a whole number"},
        {"quest q.qst\n5 menu 0\n", 2, "menu needs entry numbers from 1"},
        {"quest q.qst\n5 link\n", 2, "link needs an action key"},
        {"quest q.qst\nseed many\n", 2, "seed needs a whole number"},
        {"quest q.qst\ndialect elvish\n", 2, "unknown dialect 'elvish'"},
        {"quest q.qst\nbanana split\n", 2, "unknown line 'banana'"},
        {"seed 4\n5 timer\n", 2, "the record names no quest"},
    };
    for (const auto& c : cases) {
        const TlxParsedRecord parsed = ParseRecord(c.text);
        // Must hold before the error is read below.
        ASSERT_TRUE(parsed.Error) << c.text;
        EXPECT_EQ(parsed.Error->Line, c.line) << c.text;
        EXPECT_EQ(parsed.Error->Message, c.message) << c.text;
    }
}

TEST(RecordFile, FirstDifferenceKeepsTwoLinesBefore) {
    // Equal texts give an empty string, which stands for no difference.
    EXPECT_EQ(FirstDifference("a\nb\nc\nd\n", "a\nb\nc\nd\n", "want", "got"), "");
    EXPECT_EQ(FirstDifference("a\nb\nc\nd\n", "a\nb\nc\nX\ne\n", "want", "got"),
              "--- want\n+++ got\n@@ -2,3 +2,3 @@\n b\n c\n-d\n+X\n");
    // A transcript that ends early: only the line that is missing.
    EXPECT_EQ(FirstDifference("a\nb\n", "a\n", "want", "got"),
              "--- want\n+++ got\n@@ -1,2 +1,1 @@\n a\n-b\n");
}

} // namespace
