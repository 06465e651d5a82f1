#pragma once
// What the GUI tests share: an engine core on the fake platform whose input
// queue the tests feed (pointer moves, presses and releases go through the
// engine as the window would send them; keys are given as input records),
// a font of fixed metrics that draws nothing, and a control of fixed size.

#include "engine/fonts/moxFonts.h"
#include "engine/moxCore.h"
#include "engine/moxFakePlatform.h"
#include "gui/moxCustomButton.h"
#include "gui/moxGUI.h"
#include "testSupport.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace lumbrix::guitest {

// Every character is kAdvance pixels wide; lines are kHeight high.
class TFixedFont : public TmoxCustomFont {
public:
    static constexpr float kAdvance = 6;
    static constexpr float kHeight = 10;

    void ApplyBlendMode(int) override {}
    void ApplyColor(std::uint32_t) override {}
    float GetHeight() const override { return kHeight; }
    TmoxTextSize Measure(std::string_view text,
                         std::size_t count = std::string_view::npos) const override {
        const std::size_t n = std::min(count, text.size());
        return {kAdvance * static_cast<float>(n), kHeight};
    }
    bool HasLetter(std::uint8_t) const override { return true; }
    float GetSize() const override { return kHeight; }
    void Render(std::string_view, float, float) override {}
};

// A button of a fixed size that draws nothing.
class TBoxButton : public TmoxCustomButton {
public:
    TBoxButton(float x, float y, float w = 40, float h = 20)
        : TmoxCustomButton(x, y), w_(w), h_(h) {}
    float Width() const override { return w_; }
    float Height() const override { return h_; }

private:
    float w_;
    float h_;
};

// The engine core on the fake platform, without a window: the pointer is
// where the test last moved it.
class GuiInput : public ::testing::Test {
protected:
    static constexpr int kScreenWidth = 320;
    static constexpr int kScreenHeight = 240;

    void SetUp() override {
        gCore.reset();
        CreateCore(kScreenWidth, kScreenHeight, true, "gui test",
                   std::make_unique<fake::TPlatform>(world_));
        gCore->SetLogPath(log_path_);
        gui_ = std::make_unique<TmoxGUI>();
    }
    void TearDown() override {
        gui_.reset();
        gCore.reset();
        std::error_code ec;
        std::filesystem::remove(log_path_, ec);
    }

    // Feeds one window event through the engine and delivers what it queued
    // to the GUI (or to `to` when given).
    template <class Receiver> void Feed(const TmoxRawEvent& raw, Receiver& to) {
        gCore->Input().Process(raw);
        TmoxInputEvent event;
        while (gCore->GetEvent(event)) {
            to.ProcessEvent(event);
            last_ = event;
        }
    }
    void Feed(const TmoxRawEvent& raw) { Feed(raw, *gui_); }

    void Move(int x, int y) { Feed(fake::Mouse(TmoxRawEventKind::MouseMove, x, y)); }
    void Press(int button = mbLeft) { Feed(Button(TmoxRawEventKind::ButtonDown, button)); }
    void Release(int button = mbLeft) { Feed(Button(TmoxRawEventKind::ButtonUp, button)); }
    void ClickAt(int x, int y) {
        Move(x, y);
        Press();
        Release();
    }
    // A key-down record as the engine delivers it.
    TmoxInputEvent Key(int key) {
        TmoxInputEvent event;
        event.Type = etKeyDown;
        event.Key = key;
        return event;
    }
    void KeyDown(int key) {
        TmoxInputEvent event = Key(key);
        gui_->ProcessEvent(event);
        last_ = event;
    }

    static TmoxRawEvent Button(TmoxRawEventKind kind, int button) {
        return fake::Mouse(kind, static_cast<int>(gCore->MouseX()),
                           static_cast<int>(gCore->MouseY()), button);
    }

    std::filesystem::path log_path_ = test::PerTestPath("gui", ".log");
    std::shared_ptr<fake::TFakeWorld> world_ = std::make_shared<fake::TFakeWorld>();
    std::unique_ptr<TmoxGUI> gui_;
    // The last event as it left its receiver.
    TmoxInputEvent last_;
};

} // namespace lumbrix::guitest
