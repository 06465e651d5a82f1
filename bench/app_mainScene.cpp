// One frame of the main scene as a quest leaves it waiting for a choice: a
// pane full of text, five choice buttons under it, twenty decorators (ten
// rectangles, five texts with links and five text buttons, some behind the
// GUI and some in front), the system and inventory buttons. The frame is the
// scene's update and its drawing; the device throws every batch away, so the
// figure is this program's work alone. The target is at most 2 ms a frame.

#include "app/lxMainScene.h"
#include "base/cp1251.h"
#include "engine/moxCore.h"
#include "engine/moxNullPlatform.h"
#include "engine/moxPlatform.h"
#include "engine/scenes/moxApplication.h"
#include "game/lxContext.h"
#include "gui/lxTextPane.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using namespace lumbrix;
using lumbrix::null::TNullPlatform;

std::filesystem::path FindPack() {
    for (std::filesystem::path dir = ProgramPath().parent_path(); !dir.empty();
         dir = dir.parent_path()) {
        if (std::filesystem::exists(dir / "lumbrix.pak"))
            return dir / "lumbrix.pak";
        if (dir == dir.parent_path())
            break;
    }
    return {};
}

std::string Quest() {
    std::string quest = ":start\n";
    for (int i = 0; i < 40; ++i)
        quest += "pln Paragraph " + std::to_string(i) +
                 " of the quest's text, long enough to wrap onto a second line of the pane, "
                 "with [[a link|start]] in it.\n";
    for (int i = 0; i < 10; ++i)
        quest += "decoradd r" + std::to_string(i) + "(" + std::to_string(10 + i * 70) + ", " +
                 std::to_string(5 + i * 50) + ", " + (i % 2 ? "-1" : "1") +
                 ") rect 60, 40, 0x80FF8000\n";
    for (int i = 0; i < 5; ++i)
        quest += "decoradd t" + std::to_string(i) + "(20, " + std::to_string(100 + i * 80) +
                 ", -2) text \"Decorator text with [[a link|start]] number " + std::to_string(i) +
                 "\"\n";
    for (int i = 0; i < 5; ++i)
        quest += "decoradd b" + std::to_string(i) + "(" + std::to_string(560) + ", " +
                 std::to_string(100 + i * 60) + ", -3) textbutton \"\", \"Button " +
                 std::to_string(i) + "\", \"start\"\n";
    for (int i = 0; i < 5; ++i)
        quest += "btn start, Choice number " + std::to_string(i + 1) + "\n";
    quest += "end\n";
    return quest;
}

void MainSceneFrame(benchmark::State& state) {
    const std::filesystem::path pack = FindPack();
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / "lumbrix_bench_main";
    std::filesystem::create_directories(folder);
    const std::filesystem::path quest = folder / "quest.qst";
    std::ofstream(quest, std::ios::binary) << Quest();

    TmoxApplication app(800, 600, true, "bench", std::make_unique<TNullPlatform>());
    gCore->SetLogPath(folder / "bench.log");
    gCore->UseSound = false;
    if (pack.empty() || !gCore->InitEngine() || !gCore->AttachPack(pack)) {
        state.SkipWithError("no engine or no lumbrix.pak");
        return;
    }
    std::unique_ptr<TlxSkin> skin = TlxSkin::Load("lumx_default_skin.xml", true);
    if (!skin) {
        state.SkipWithError("no default skin");
        return;
    }
    skin->LoadResources();
    TlxDefaultLook defaults;
    TlxQuestLaunch launch;
    launch.QuestFile = cp1251::PathFromUtf8(quest.string());
    {
        TlxMainScene scene(app, *skin, defaults, launch);
        scene.SetSaveFolder(folder);
        scene.LoadScene();
        // Let the pane scroll to the end before measuring a resting frame.
        for (int i = 0; i < 600 && scene.Pane()->State() != psIdle; ++i)
            scene.Update(0.05f);
        gCore->SetMousePos(400, 300);
        gCore->Gfx_BeginScene();
        for (auto _ : state) {
            scene.Update(1.0f / 60);
            scene.Render();
        }
        gCore->EndScene();
        state.counters["lines"] = static_cast<double>(scene.PaneLines().size());
        state.counters["buttons"] = scene.Pane()->ButtonCount();
        state.counters["decorators"] = scene.PlayerContext()->Decorators().Count();
        scene.Dispose();
    }
    defaults.Clear();
    skin.reset();
    std::filesystem::remove_all(folder);
}

BENCHMARK(MainSceneFrame)->Unit(benchmark::kMicrosecond);

} // namespace
