/*
 * Runs an application on a fake platform and compares the exact order of calls with an expected
 * list. Scenes and the application append a line to one shared journal on each callback, then run
 * an optional hook, through which a test switches scenes, ends the program or throws. A test adds
 * its scenes, sets the hooks, calls Run and then reads the journal, the log file and the fake
 * world's counters.
 */
#include "base/cp1251_literal.h"
#include "engine/input/moxKeyCodes.h"
#include "engine/moxCore.h"
#include "engine/moxFakePlatform.h"
#include "engine/scenes/moxApplication.h"
#include "testSupport.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

using namespace lumbrix;
using namespace lumbrix::fake;
using namespace lumbrix::cp1251_literals;

namespace {

using Journal = std::vector<std::string>;

class TScene : public TmoxScene {
public:
    TScene(TmoxApplication& app, std::string name, Journal& journal)
        : TmoxScene(app), name_(std::move(name)), journal_(journal) {}

    void Load() override { Note("Load"); }
    void Unload() override { Note("Unload"); }
    void Update(float) override {
        Note("Update");
        if (onUpdate) {
            onUpdate();
        }
    }
    void ProcessEvent(TmoxInputEvent& event) override {
        // The key code becomes one character, so letter keys read as "Event A" in the journal.
        Note("Event " + std::string(1, static_cast<char>(event.Key)));
        if (onEvent) {
            onEvent(event);
        }
    }
    void Render() override {
        Note("Render");
        if (onRender) {
            onRender();
        }
    }
    void ChildClosed() override { Note("ChildClosed"); }

    // Hooks may stay empty and are tested before each call, since calling an empty std::function
    // throws. The journal line is written first, so a callback whose hook throws is still
    // recorded.
    std::function<void()> onUpdate;
    std::function<void(TmoxInputEvent&)> onEvent;
    std::function<void()> onRender;

private:
    void Note(const std::string& what) { journal_.push_back(name_ + " " + what); }
    std::string name_;
    Journal& journal_;
};

class TApp : public TmoxApplication {
public:
    // The world is shared with the fixture, so a test can queue input before Run and read what the
    // platform did after it.
    TApp(std::shared_ptr<TFakeWorld> world, Journal& journal)
        : TmoxApplication(800, 600, true, "Lumbrix", std::make_unique<TPlatform>(world)),
          journal_(journal) {}

    std::function<bool()> onInitialize;
    std::function<void()> onFinalize;

protected:
    bool Initialize() override {
        journal_.push_back("Initialize");
        return onInitialize ? onInitialize() : true;
    }
    void LoadResources() override { journal_.push_back("LoadResources"); }
    void Finalize() override {
        journal_.push_back("Finalize");
        if (onFinalize) {
            onFinalize();
        }
    }

private:
    Journal& journal_;
};

class Application : public ::testing::Test {
protected:
    void SetUp() override {
        app_ = std::make_unique<TApp>(world_, journal_);
        gCore->SetLogPath(logPath_);
    }
    void TearDown() override {
        // The application goes before its log, so nothing done in its destruction can leave a file
        // behind. Removing a log that was never written is no error.
        app_.reset();
        std::filesystem::remove(logPath_);
    }
    // The application owns the scene. The returned pointer serves for setting hooks and must not
    // be used after Run, which frees the scenes.
    TScene* Add(const std::string& name) {
        auto scene = std::make_unique<TScene>(*app_, name, journal_);
        TScene* raw = scene.get();
        app_->AddScene(name, std::move(scene));
        return raw;
    }
    std::string LogText() const { return test::ReadFileText(logPath_); }

    std::filesystem::path logPath_ = test::PerTestPath("app", ".log");
    std::shared_ptr<TFakeWorld> world_ = std::make_shared<TFakeWorld>();
    // Declared before app_ and so destroyed after it, because the application and its scenes hold
    // references to the journal.
    Journal journal_;
    std::unique_ptr<TApp> app_;
};

// "Main" is added second but sorts before "splash", so it starts. The other scene leaves no line
// in the journal: it is not even loaded.
TEST_F(Application, StartsWithTheFirstSceneInSortedOrder) {
    TScene* splash = Add("splash");
    TScene* main = Add("Main");
    main->onUpdate = [&] { app_->Terminate(); };
    app_->Run();
    EXPECT_EQ(journal_, (Journal{"Initialize", "LoadResources", "Main Load", "Main Update",
                                 "Main Render", "Main Unload", "Finalize"}));
    (void)splash;
    EXPECT_EQ(app_->CurrentScene(), nullptr) << "the scenes are freed at the end of Run";
    EXPECT_NE(LogText().find("The End."), std::string::npos);
}

// A switch asked for in Initialize takes effect only after LoadResources, and replaces the default
// start, which would be "main". A switch made in Update happens before the same frame is drawn:
// "splash" has no Render line, and "main" is drawn once before its first Update.
TEST_F(Application, SwitchesScenesBetweenFrames) {
    TScene* splash = Add("splash");
    TScene* main = Add("main");
    app_->onInitialize = [&] {
        app_->SwitchTo("SPLASH");
        return true;
    };
    splash->onUpdate = [&] { app_->SwitchTo("main"); };
    main->onUpdate = [&] { app_->Terminate(); };
    app_->Run();
    EXPECT_EQ(journal_, (Journal{"Initialize", "LoadResources", "splash Load", "splash Update",
                                 "splash Unload", "main Load", "main Render", "main Update",
                                 "main Render", "main Unload", "Finalize"}));
}

TEST_F(Application, ModalChildTakesEventsAndUpdatesAndIsDrawnOverItsParent) {
    TScene* main = Add("main");
    // This scene lives on the test's stack and is not registered with the application; only
    // OpenChild ties it to its parent.
    TScene child(*app_, "child", journal_);
    main->onEvent = [&](TmoxInputEvent& e) {
        if (e.Key == 'A') {
            main->OpenChild(&child);
        }
        if (e.Key == 'D') {
            app_->Terminate();
        }
    };
    child.onEvent = [&](TmoxInputEvent& e) {
        if (e.Key == 'C') {
            child.CloseRequest();
        }
    };
    ASSERT_TRUE(gCore->InitEngine());
    // Read after the engine has started, so any fake time the start takes is already counted.
    // Events at t0 fall in the first frame, those at t0 + 1 in the second.
    const std::uint32_t t0 = world_->Now;
    // The codes 0x04 to 0x07 reach the scenes as the letters 'A' to 'D'. A opens the child, so B
    // from the same frame already goes to it; C closes the child, so D goes to the parent again.
    world_->At(t0, KeyDown(0x04));     // A
    world_->At(t0, KeyDown(0x05));     // B
    world_->At(t0 + 1, KeyDown(0x06)); // C
    world_->At(t0 + 1, KeyDown(0x07)); // D
    app_->Run();
    EXPECT_EQ(journal_,
              (Journal{"Initialize", "LoadResources", "main Load",
                       // first frame
                       "main Event A", "child Load", "child Event B", "child Update", "main Render",
                       "child Render",
                       // second frame: the child closes right after its event
                       "child Event C", "main ChildClosed", "child Unload", "main Event D",
                       "main Update", "main Render", "main Unload", "Finalize"}));
    EXPECT_EQ(child.Parent(), nullptr);
}

// The inner block destroys the child while it is open. Its parent must forget it then, or Child()
// would return a dangling pointer.
TEST_F(Application, AChildFreedWhileOpenLeavesItsParentWithoutIt) {
    TScene* main = Add("main");
    {
        TScene child(*app_, "child", journal_);
        main->OpenChild(&child);
        ASSERT_EQ(main->Child(), &child);
    }
    EXPECT_EQ(main->Child(), nullptr);
}

// The failed switch unloads the current scene at once, yet the frame is still drawn, so Unload
// comes before Render and is not repeated at shutdown.
TEST_F(Application, UnknownSceneEndsTheProgramAfterTheFrame) {
    TScene* main = Add("main");
    main->onUpdate = [&] { app_->SwitchTo("nowhere"); };
    app_->Run();
    EXPECT_EQ(journal_, (Journal{"Initialize", "LoadResources", "main Load", "main Update",
                                 "main Unload", "main Render", "Finalize"}));
    EXPECT_NE(LogText().find("Can't find scene \"nowhere\". Terminating application.\r\n"),
              std::string::npos);
}

TEST_F(Application, ExceptionInASceneIsLoggedAndTheProgramShutsDownInOrder) {
    TScene* main = Add("main");
    // The message is in code page 1251, and the log is searched for the same bytes.
    main->onRender = [] { throw std::runtime_error("сбой"_cp.data()); };
    app_->Run();
    EXPECT_EQ(journal_, (Journal{"Initialize", "LoadResources", "main Load", "main Update",
                                 "main Render", "main Unload", "Finalize"}));
    EXPECT_EQ(world_->Presents, 1) << "the scene was ended although drawing failed";
    const std::string log = LogText();
    const std::size_t error = log.find(std::string("ОШИБКА: сбой\r\n"_cp));
    ASSERT_NE(error, std::string::npos);
    // The search starts at the error, which proves that the closing line was written after it.
    EXPECT_NE(log.find("The End.", error), std::string::npos);
}

// Unlike an exception from a scene, this one leaves Run. The journal line comes before the throw,
// so the count covers failed attempts too and would show a second call during cleanup.
TEST_F(Application, AFailingFinalizeRunsOnceAndItsErrorPassesOnAfterShutdown) {
    Add("main")->onRender = [this] { app_->Terminate(); };
    app_->onFinalize = [] { throw std::runtime_error("finalize"); };
    EXPECT_THROW(app_->Run(), std::runtime_error);
    EXPECT_EQ(std::count(journal_.begin(), journal_.end(), "Finalize"), 1);
    EXPECT_NE(LogText().find("The End."), std::string::npos) << "the engine was not shut down";
}

TEST_F(Application, RegistryRefusesDuplicateNamesWhateverTheirCase) {
    Add("main");
    EXPECT_THROW(Add("MAIN"), std::invalid_argument);
    EXPECT_NE(app_->FindScene("Main"), nullptr);
}

// Initialize runs before the scenes are counted. With none, the run is logged but no device is
// made; when Initialize returns false, not even the log appears.
TEST_F(Application, StopsEarlyWithoutScenesOrWhenInitializeFails) {
    app_->Run();
    EXPECT_NE(LogText().find("No scenes defined!\r\n"), std::string::npos);
    EXPECT_EQ(journal_, (Journal{"Initialize"}));
    EXPECT_EQ(gCore->Device(), nullptr);

    // Clears the traces of the first run; the old log would make the last check fail.
    std::filesystem::remove(logPath_);
    journal_.clear();
    Add("main");
    app_->onInitialize = [] { return false; };
    app_->Run();
    EXPECT_EQ(journal_, (Journal{"Initialize"}));
    EXPECT_FALSE(std::filesystem::exists(logPath_)) << "the engine was not started";
}

} // namespace
