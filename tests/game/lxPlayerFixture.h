/*
 * PlayerFixture joins the fakes into one stage, and Load builds a new code object and context on
 * it; Run also wraps statements in a start location and executes them. What the quest does then
 * reaches the fakes, whose transcripts are kept in UTF-8, while the game side works in cp1251. The
 * fakes and the folder last for the whole test, so their records pile up over several Loads unless
 * something clears them. Get, Set, Var and Num need a context, so Load or Run has to come first.
 */
#pragma once
// The player's context and interpreter over small quests, on a pane, a sound
// device and a window that record what reaches them, with resources from a
// scratch folder.

#include "base/cp1251.h"
#include "core/lumxErrors.h"
#include "engine/gifFiles.h"
#include "engine/imageBuilder.h"
#include "game/lxContext.h"
#include "game/lxInterp.h"
#include "game/lxPane.h"
#include "game/lxSoundDevice.h"
#include "game/lxTextRecord.h"
#include "game/lxWindow.h"
#include "gui/guiTestSupport.h"
#include "gui/moxFramedButtonView.h"
#include "testSupport.h"
#include "text/lxPictures.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace lumbrix::testing {

// Text as "text", links as "text{target}" ("{}" for none), pictures as
// "<name>", in UTF-8.
class FakePane : public IlxPane {
public:
    // A flat transcript for easy comparison; the record below keeps the same output with its
    // structure, and is what gets saved and restored.
    std::string shown;
    // One entry for each text or link, none for a picture. Clear leaves the list alone, so after a
    // clear its indexes no longer match what is shown.
    std::vector<TlxTextStyle> styles;
    int clears = 0, button_clears = 0, more_marks = 0, links_disabled = 0;
    float left = 20, top = 10, width = 760, height = 580, line_spacing = 0, para_spacing = 0;
    std::uint8_t button_align = 0, button_text_align = 0;
    bool numbered = false;
    TlxTextRecord record;
    int restores = 0;

    void AddText(const std::string& text, const TlxTextStyle& style) override {
        shown += cp1251::ToUtf8(text);
        styles.push_back(style);
        record.AddText(text, style.Font, style.Color, style.Align);
    }
    void AddLink(const std::string& text, const std::string& target,
                 const TlxTextStyle& style) override {
        // A target appears as the fixed word key, whatever it holds: a link Go with a target is
        // shown as Go{key}, without one as Go{}. The target itself is found only in the record.
        shown += cp1251::ToUtf8(text) + "{" + (target.empty() ? "" : "key") + "}";
        styles.push_back(style);
        record.AddLink(text, target, style.Font, style.Color, style.LinkColor,
                       style.LinkHighlightColor, style.Align);
    }
    void AddPicture(const std::shared_ptr<ImoxPicture>& picture, std::uint8_t align) override {
        shown += "<" + cp1251::ToUtf8(picture->GetName()) + ">";
        record.AddPicture(picture->GetName(), align);
    }
    // Empties the transcript and the record but not the styles or the counters.
    void Clear() override {
        ++clears;
        shown.clear();
        record.Clear();
    }
    void ClearButtons() override { ++button_clears; }
    void SetMoreMark() override { ++more_marks; }
    // Passed on to the record as well as counted, so that a saved text remembers which links were
    // dead.
    void DisableOldLinks() override {
        ++links_disabled;
        record.DisableOldLinks();
    }
    float Left() const override { return left; }
    float Top() const override { return top; }
    float Width() const override { return width; }
    float Height() const override { return height; }
    void SetLeft(float v) override { left = v; }
    void SetTop(float v) override { top = v; }
    void SetWidth(float v) override { width = v; }
    void SetHeight(float v) override { height = v; }
    float LineSpacing() const override { return line_spacing; }
    float ParaSpacing() const override { return para_spacing; }
    void SetLineSpacing(float v) override { line_spacing = v; }
    void SetParaSpacing(float v) override { para_spacing = v; }
    std::uint8_t ButtonAlign() const override { return button_align; }
    std::uint8_t ButtonTextAlign() const override { return button_text_align; }
    void SetButtonAlign(std::uint8_t v) override { button_align = v; }
    void SetButtonTextAlign(std::uint8_t v) override { button_text_align = v; }
    void SetNumberedButtons(bool v) override { numbered = v; }
    void SaveText(TmoxFiler& filer) override { record.Save(filer); }
    // Builds a separate record and leaves the pane untouched, so a load that fails later can drop
    // it without harm. The providers go unused because the record holds fonts and pictures by
    // name.
    std::unique_ptr<IlxPaneText> ReadText(TmoxFiler& filer, ImoxFontProvider&,
                                          ImoxPictureProvider&) override {
        auto text = std::make_unique<TlxTextRecord>();
        text->Load(filer);
        return text;
    }
    // Takes only a text made by ReadText above: the cast to a reference throws for another type.
    // The transcript is not rebuilt, so a restored text shows up in the record alone.
    void RestoreText(std::unique_ptr<IlxPaneText> text) override {
        ++restores;
        record = dynamic_cast<TlxTextRecord&>(*text);
    }
};

class FakeSound : public IlxSoundDevice {
public:
    // One list for music and samples together, so a test can also check the order between them.
    std::vector<std::string> log; // UTF-8

    void PlayMusic(const std::string& file, bool loop, int fade_ms) override {
        // Looped a.ogg with a fade of 500 is logged as "music a.ogg loop 500".
        log.push_back("music " + cp1251::ToUtf8(file) + (loop ? " loop " : " once ") +
                      std::to_string(fade_ms));
    }
    void StopMusic(int fade_ms) override { log.push_back("stop music " + std::to_string(fade_ms)); }
    void SetMusicVolume(int volume, int fade_ms) override {
        log.push_back("volume " + std::to_string(volume) + " " + std::to_string(fade_ms));
    }
    void PlaySample(const std::string& file, int volume, bool loop) override {
        // Looping adds a word at the end, and a single play adds nothing: "sample a.wav 80 loop"
        // against "sample a.wav 80".
        log.push_back("sample " + cp1251::ToUtf8(file) + " " + std::to_string(volume) +
                      (loop ? " loop" : ""));
    }
    void StopSample(const std::string& file) override {
        log.push_back("stop sample " + cp1251::ToUtf8(file));
    }
    void StopAllSamples() override { log.push_back("stop samples"); }
};

class FakeWindow : public IlxWindow {
public:
    float mouse_x = 0, mouse_y = 0;
    // Keeps each request in order, repeated ones included, not just the last state.
    std::vector<bool> full_screen;
    int refreshes = 0;

    float MouseX() const override { return mouse_x; }
    float MouseY() const override { return mouse_y; }
    // Only counted: the position stays where the test put it.
    void RefreshMousePos() override { ++refreshes; }
    void SetFullScreen(bool full) override { full_screen.push_back(full); }
};

// Members are public, so that tables of checks can reach them.
class PlayerFixture : public ::testing::Test {
public:
    // A derived fixture calls this first, since its own files need the folder to exist. Removing
    // the folder before making it clears what an interrupted run may have left behind.
    void SetUp() override {
        folder_ = test::PerTestPath("player");
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        resources_.SetFolder(folder_);
        stage_.Pane = &pane_;
        stage_.Sound = &sound_;
        stage_.Window = &window_;
        stage_.Resources = &resources_;
        // Errors are collected rather than thrown, so a test has to look at errors_ to notice a
        // failed statement. The number that comes with the message is dropped.
        interpreter_.OnError = [this](const std::string& message, int) {
            errors_.push_back(cp1251::ToUtf8(message));
        };
    }
    void TearDown() override {
        // The context goes first, while the code, the stage and the folder it was built on still
        // exist.
        context_.reset();
        std::filesystem::remove_all(folder_);
    }

    void WriteFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        // Binary mode keeps the bytes as they are on Windows, where text mode would turn each LF
        // into CR LF and spoil a picture.
        std::ofstream out(folder_ / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    // A picture of one colour.
    void WritePng(const std::string& name, int width, int height,
                  std::uint32_t color = 0xFFFF0000) {
        WriteFile(name, test::MakePng(width, height,
                                      std::vector<std::uint32_t>(
                                          static_cast<std::size_t>(width * height), color)));
    }
    // Text in a font of fixed metrics (6 pixels a character, lines 10 high)
    // that draws nothing, and a default look of text buttons in it: 44 x 44
    // cells, caps of 20 and 19 around a middle tile of 4.
    void UseFixedFont() {
        // Set before the button view, which is given this same font.
        stage_.TextFont = std::make_shared<guitest::TFixedFont>();
        stage_.DefaultButtonView =
            std::make_shared<TmoxFramedButtonView>(nullptr, 0, 0, 44, 44, 20, 4, stage_.TextFont);
    }
    // Ends in a slash so that a file name can be appended directly.
    std::string QuestFolder() const { return cp1251::PathFromUtf8(folder_.string()) + "/"; }

    // A new context for the quest (UTF-8 source), not yet run.
    TlxContext& Load(const std::string& source) {
        // Dropped before the code it was built from is replaced.
        context_.reset();
        code_ = std::make_unique<TLUMXCode>();
        const std::string text = cp1251::FromUtf8(source);
        // The loader returns this text for whatever file name it is asked for, so the quest never
        // reaches the disk.
        code_->Load("quest.qst", [&text](const std::string&) { return text; });
        context_ = std::make_unique<TlxContext>(*code_, QuestFolder(), "quest.qst", stage_);
        return *context_;
    }
    // Runs the statements (UTF-8) as the quest's start location.
    TlxContext& Run(const std::string& statements) {
        // Statements "x = 1" become ":start", "x = 1" and "end" on lines of their own.
        Load(":start\n" + statements + "\nend\n");
        // After Run the list holds this run's errors only; a test that calls Load and Execute
        // itself keeps the earlier ones.
        errors_.clear();
        interpreter_.Execute(*context_);
        return *context_;
    }

    TLUMXValue Get(const std::string& name) {
        return context_->GetVariable(cp1251::FromUtf8(name));
    }
    void Set(const std::string& name, const TLUMXValue& value) {
        context_->SetVariable(cp1251::FromUtf8(name), value);
    }
    // The value as the quest would print it: strings as they are, numbers
    // with the number format.
    std::string Var(const std::string& name) {
        const TLUMXValue value = Get(name);
        return value.IsString() ? cp1251::ToUtf8(value.AsText())
                                : context_->FormatNumber(value.AsNumber());
    }
    double Num(const std::string& name) { return Get(name).AsNumber(); }

    // Members are destroyed from the last to the first, so context_ goes before code_, stage_ and
    // the fakes. Anything new that the context relies on belongs above it.
    std::filesystem::path folder_;
    FakePane pane_;
    FakeSound sound_;
    FakeWindow window_;
    TlxDiskResources resources_;
    TlxStage stage_;
    std::unique_ptr<TLUMXCode> code_;
    std::unique_ptr<TlxContext> context_;
    TlxInterpreter interpreter_;
    std::vector<std::string> errors_;
};

} // namespace lumbrix::testing
