// Saves taken along walks, loaded back into a second host: the loaded state
// must be the saved one.

#include "app/lxWalk.h"
#include "core/lumxContext.h"
#include "game/lxHostTestFixture.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <sstream>
#include <unistd.h>

using namespace lumbrix;
namespace fs = std::filesystem;

namespace {

std::string DumpChain(const TLUMXOperator* op) {
    std::string out;
    for (; op; op = op->Next.get()) {
        out += op->Kind() == okCondition ? "IF[" : "[";
        out += op->Text + "]";
        if (const auto* condition = dynamic_cast<const TLUMXCondition*>(op)) {
            out += "{" + DumpChain(condition->ThenChain.get()) + "}";
            if (condition->ElseChain)
                out += "{" + DumpChain(condition->ElseChain.get()) + "}";
        }
    }
    return out;
}

// What a save must bring back, as comparable text.
struct Snapshot {
    std::vector<std::string> variables, inventory, buttons, actions, stack;

    bool operator==(const Snapshot&) const = default;

    explicit Snapshot(TLUMXContext& context) {
        for (const TLUMXVariable* variable : context.Variables().Sorted()) {
            const TLUMXValue& value = variable->Value;
            variables.push_back(variable->Name + "=" +
                                (value.IsString() ? "s:" + value.AsText()
                                                  : "n:" + std::to_string(value.AsNumber())));
        }
        for (const auto& item : context.Inventory())
            inventory.push_back(item.Name + "=" + std::to_string(item.Count));
        for (const auto& button : context.Buttons())
            buttons.push_back(button.Caption + "=" + button.Key);
        for (const auto& [key, action] : context.Actions()) {
            std::string text = key + "=" + ActionKeyText(*action);
            actions.push_back(text);
        }
        // At a wait for typed text, a key or a pause the save starts the line
        // at the waiting operator, so that loading brings the wait back.
        const TLUMXRunState state = context.State();
        const bool waits_at_op = state == rsInput || state == rsAnyKey || state == rsPause;
        for (const TLUMXExecutionPoint* frame = &context.CurrentPoint(); frame;
             frame = frame->Caller.get()) {
            const bool here = waits_at_op && frame == &context.CurrentPoint() && frame->WaitOp;
            stack.push_back(std::to_string(frame->Line) + ":" +
                            DumpChain(here ? frame->WaitOp : frame->CurrentOp));
        }
    }
};

std::ostream& operator<<(std::ostream& out, const Snapshot& s) {
    for (const auto* list : {&s.variables, &s.inventory, &s.buttons, &s.actions, &s.stack}) {
        for (const auto& line : *list)
            out << cp1251::ToUtf8(line) << "; ";
        out << "\n";
    }
    return out;
}

fs::path TempFolder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name)
        if (c == '/')
            c = '_';
    fs::path folder =
        fs::temp_directory_path() / ("lumbrix_savewalk_" + std::to_string(::getpid()) + "_" + name);
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// Walks `quest` and, at about one wait in five, saves and loads the save into
// a second host. Returns the number of saves compared.
int CheckSavesAlongWalk(const fs::path& quest, std::uint32_t seed, std::uint64_t steps,
                        const fs::path& saves) {
    TlxQuestHost host;
    host.SetSaveFolder(saves);
    std::ostringstream out, err;
    TlxTextView view(host, out, err);
    host.SetListener(&view);

    TlxQuestHost mirror;
    mirror.SetSaveFolder(saves);
    mirror.LoadQuest(quest);

    std::mt19937 chance(seed);
    int compared = 0;
    TlxWalkOptions options;
    options.Steps = steps;
    options.Seed = seed;
    options.BeforeStep = [&](std::uint64_t step) {
        if (chance() % 5 != 0)
            return;
        if (!host.SaveGame(7))
            return;
        // As the game stands after saving (save_success is 1 in both).
        const Snapshot before(*host.Context());
        ASSERT_TRUE(mirror.LoadSave(7)) << "step " << step;
        const Snapshot after(*mirror.Context());
        EXPECT_EQ(after, before) << quest << " seed " << seed << " step " << step;
        ++compared;
    };
    TlxWalk(host, view, options).Run(quest);
    return compared;
}

TEST(SaveAlongWalks, LoadedStateEqualsTheSavedOne) {
    const fs::path saves = TempFolder();
    const fs::path demo = fs::path(LUMBRIX_SOURCE_DIR) / "examples" / "demo" / "demo.qst";
    int compared = 0;
    for (std::uint32_t seed = 1; seed <= 5; ++seed)
        compared += CheckSavesAlongWalk(demo, seed, 300, saves);
    // The demo's walks end early (the quest can be finished), so they alone
    // give fewer saves than the real quests add where they are present.
    EXPECT_GT(compared, 20);
    bool shared_quests = false;
    const char* shared[] = {"winnie-the-pooh/quest.qst", "blud1/quest.qst",
                            "dead_or_alive/main.qst", "keperleys/keperleys.qst",
                            "knights/game.qst"};
    for (const char* name : shared) {
        const fs::path quest = fs::path(LUMBRIX_SHARED_DIR) / "quests" / name;
        if (!fs::exists(quest))
            continue;
        shared_quests = true;
        for (std::uint32_t seed = 1; seed <= 2; ++seed)
            compared += CheckSavesAlongWalk(quest, seed, 400, saves);
    }
    if (shared_quests) {
        EXPECT_GT(compared, 100);
    }
    fs::remove_all(saves);
}

TEST(SaveAlongWalks, SavesInAChainAndInAProcedureResumeWhereTheyStopped) {
    const fs::path folder = TempFolder();
    std::ofstream(folder / "quest.qst") << ":start\n"
                                           "pln one & anykey & pln two\n"
                                           "proc p\n"
                                           "pln three\n"
                                           "btn start, Again\n"
                                           "end\n"
                                           ":p\n"
                                           "x = \"\"\n"
                                           "pln in p\n"
                                           "if 1 then input x & pln got #%x$\n"
                                           "end\n";
    TlxQuestHost host;
    host.SetSaveFolder(folder);
    host.Start(folder / "quest.qst");
    ASSERT_EQ(host.Wait().Kind, TlxWaitKind::AnyKey);
    ASSERT_TRUE(host.SaveGame(1));
    const Snapshot in_chain(*host.Context());
    ASSERT_TRUE(host.PressKey('k', false));
    ASSERT_EQ(host.Wait().Kind, TlxWaitKind::Input);
    ASSERT_TRUE(host.SaveGame(2));
    const Snapshot in_proc(*host.Context());
    EXPECT_EQ(in_proc.stack.size(), 2u);

    lumbrix::testing::HostRecorder recorder;
    TlxQuestHost mirror;
    mirror.SetSaveFolder(folder);
    mirror.SetListener(&recorder);
    mirror.LoadQuest(folder / "quest.qst");
    ASSERT_TRUE(mirror.LoadSave(1));
    EXPECT_EQ(Snapshot(*mirror.Context()), in_chain);
    mirror.RunQuest();
    // The saved text comes back and the same ANYKEY waits again; then the
    // rest of the line runs, not the line again.
    ASSERT_EQ(mirror.Wait().Kind, TlxWaitKind::AnyKey);
    EXPECT_EQ(recorder.screen, "one \r\n");
    ASSERT_TRUE(mirror.PressKey('k', false));
    EXPECT_EQ(recorder.screen, "one \r\ntwo\r\nin p\r\n");

    ASSERT_TRUE(mirror.LoadSave(2));
    EXPECT_EQ(Snapshot(*mirror.Context()), in_proc);
    recorder.screen.clear();
    mirror.RunQuest();
    ASSERT_EQ(mirror.Wait().Kind, TlxWaitKind::Input);
    ASSERT_TRUE(mirror.SubmitInput("yes"));
    // The rest of the condition's branch, then END returns to the caller.
    EXPECT_EQ(recorder.screen, "got yes\r\nthree\r\n");
    EXPECT_EQ(mirror.Choices().size(), 1u);
    mirror.SetListener(nullptr);
    fs::remove_all(folder);
}

} // namespace
