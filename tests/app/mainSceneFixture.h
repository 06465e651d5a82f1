#pragma once
// The main scene over a quest written into a scratch folder, on the engine
// without a screen (the fake platform), with the player's resource pack and
// its default skin, for the tests of the main scene and of what it hosts.

#include "app/lxMainScene.h"
#include "base/cp1251.h"
#include "engine/fontTestData.h"
#include "engine/input/moxKeyCodes.h"
#include "engine/moxCore.h"
#include "engine/moxFakePlatform.h"
#include "engine/scenes/moxApplication.h"
#include "gui/lxDefaultLook.h"
#include "gui/lxSkin.h"
#include "gui/moxMenu.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace lumbrix::test {

class TApp : public TmoxApplication {
public:
    explicit TApp(std::shared_ptr<fake::TFakeWorld> world)
        : TmoxApplication(800, 600, true, "Lumbrix", std::make_unique<fake::TPlatform>(world)) {}
};

// Tests drive it as the frame loop would: events, then
// updates with the time they choose.
class MainScene : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("lumbrix_main_" + std::to_string(::getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        app_ = std::make_unique<TApp>(world_);
        gCore->SetLogPath(folder_ / "engine.log");
        gCore->UseSound = false;
        ASSERT_TRUE(gCore->InitEngine());
        ASSERT_TRUE(gCore->AttachPack(fonttest::PackPath()));
        skin_ = TlxSkin::Load("lumx_default_skin.xml", true);
        ASSERT_NE(skin_, nullptr);
        skin_->LoadResources();
    }
    void TearDown() override {
        if (scene_)
            scene_->Dispose();
        scene_.reset();
        defaults_.Clear();
        skin_.reset();
        app_.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }

    void Write(const std::string& name, const std::string& text) {
        std::ofstream(folder_ / name, std::ios::binary) << text;
    }
    // Starts the quest (UTF-8 source) in a new scene.
    void Start(const std::string& source, bool debug = false, const TlxSkin* skin = nullptr) {
        Write("quest.qst", source);
        Launch(debug, skin, true);
    }
    // A new scene of the quest written last, as the next session of the
    // player: it goes on where the last one stopped unless `fresh`.
    void Launch(bool debug = false, const TlxSkin* skin = nullptr, bool fresh = false) {
        if (scene_)
            scene_->Dispose();
        TlxQuestLaunch launch;
        launch.QuestFile = cp1251::PathFromUtf8((folder_ / "quest.qst").string());
        launch.Debug = debug;
        launch.Fresh = fresh;
        scene_ = std::make_unique<TlxMainScene>(*app_, skin ? *skin : *skin_, defaults_, launch);
        scene_->SetSaveFolder(folder_);
        scene_->SetSeed(1);
        if (store_)
            scene_->SetSettingsStore(store_.get());
        if (!speech_output_.empty())
            scene_->SetSpeechOutput(speech_output_);
        scene_->LoadScene();
    }
    std::vector<std::string> Notices() const {
        std::vector<std::string> texts;
        for (const std::string& text : scene_->Notices().Texts())
            texts.push_back(cp1251::ToUtf8(text));
        return texts;
    }
    // The pane's text, lines joined by "|", in UTF-8.
    std::string Text() const {
        std::string text;
        for (const std::string& line : scene_->PaneLines())
            text += cp1251::ToUtf8(line) + "|";
        return text;
    }
    std::string Var(const char* name) const {
        return cp1251::ToUtf8(scene_->Host()->Context()->GetVariable(name).AsText());
    }
    double Num(const char* name) const {
        return scene_->Host()->Context()->GetVariable(name).AsNumber();
    }
    void Frames(int count, float delta = 0.1f) {
        for (int i = 0; i < count; ++i)
            scene_->Update(delta);
    }
    void Key(int key, int ch = 0, int scan = 0, int flags = 0) {
        TmoxInputEvent event;
        event.Type = etKeyDown;
        event.Key = key;
        event.Char = ch;
        event.ScanCode = scan;
        event.Flags = flags;
        scene_->ProcessEvent(event);
    }
    // The engine's pointer, as the window reports it.
    static void Pointer(float x, float y) {
        TmoxRawEvent raw;
        raw.Kind = TmoxRawEventKind::MouseMove;
        raw.X = static_cast<int>(x);
        raw.Y = static_cast<int>(y);
        gCore->Input().UpdateMouseOver(true);
        gCore->Input().Process(raw);
        gCore->Input().EndOfPoll();
        TmoxInputEvent drained;
        while (gCore->GetEvent(drained)) {
        }
    }
    void Mouse(int type, float x, float y, int button = mbLeft) {
        Pointer(x, y);
        TmoxInputEvent event;
        event.Type = type;
        event.Key = button;
        event.X = x;
        event.Y = y;
        scene_->ProcessEvent(event);
    }
    void ClickAt(const TmoxRect& rect) {
        const float x = (rect.X1 + rect.X2) / 2;
        const float y = (rect.Y1 + rect.Y2) / 2;
        Mouse(etMouseMove, x, y);
        Mouse(etButtonDown, x, y);
        Mouse(etButtonUp, x, y);
    }
    void ClickChoice(int number) {
        const auto rect = scene_->ChoiceButtonRect(number);
        ASSERT_TRUE(rect.has_value()) << "choice " << number;
        ClickAt(*rect);
        Frames(1);
    }
    static std::vector<std::string> Captions(const TmoxMenu& menu) {
        std::vector<std::string> captions;
        for (std::size_t i = 0; i < menu.Root()->Count(); ++i)
            captions.push_back(cp1251::ToUtf8(menu.Root()->Item(i)->Caption()));
        return captions;
    }
    // Chooses the item at `path` of an open menu as a click would.
    void Choose(TmoxMenu& menu, std::vector<std::size_t> path) {
        TmoxMenuItem* item = menu.Root();
        for (std::size_t index : path)
            item = item->Item(index);
        ASSERT_NE(item, nullptr);
        item->Click();
        scene_->RunPending();
    }

    std::shared_ptr<fake::TFakeWorld> world_ = std::make_shared<fake::TFakeWorld>();
    std::filesystem::path folder_;
    std::unique_ptr<TApp> app_;
    std::unique_ptr<TlxSkin> skin_;
    TlxDefaultLook defaults_;
    std::unique_ptr<TlxSettingsStore> store_;
    std::string speech_output_; // empty: speech-dispatcher
    std::unique_ptr<TlxMainScene> scene_;
};

} // namespace lumbrix::test
