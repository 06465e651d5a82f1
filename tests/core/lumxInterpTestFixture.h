/*
 * Keeps a quest, its context and an interpreter together so that a test can load source text, run
 * it to a wait, answer and look at the result. Load builds a fresh context for each source, while
 * the interpreter and the collected errors live on through later loads. Start loads and runs, and
 * Answer and Choose resume a waiting quest. Calls for music, sound and clearing the text end up as
 * strings in the order they came.
 */
#pragma once
// A quest in memory with a context that records what the interpreter asks
// of it, and an interpreter that collects the reported errors.

#include "core/lumxInterp.h"
#include "lumxTestContext.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace lumbrix::test {

class RecordingContext : public TestContext {
public:
    using TestContext::TestContext;

    void PlayMusic(const std::string& file, int fade_ms) override {
        Calls.push_back("music " + file + " " + std::to_string(fade_ms));
    }
    void StopMusic(int fade_ms) override {
        Calls.push_back("stopmusic " + std::to_string(fade_ms));
    }
    void PlaySound(const std::string& file, int volume, bool loop) override {
        Calls.push_back("sound " + file + " " + std::to_string(volume) + (loop ? " loop" : ""));
    }
    void StopSound(const std::string& file) override { Calls.push_back("stopsound " + file); }
    void ClearText() override { Calls.push_back("cleartext"); }

    std::vector<std::string> Calls;
};

class QuestFixture : public ::testing::Test {
protected:
    QuestFixture() {
        interp_.OnError = [this](const std::string& message, int line) {
            // Not throwing lets the run go on with the next statement, so one quest can collect
            // several errors.
            errors_.push_back(message);
            error_lines_.push_back(line);
        };
    }

    void Load(const std::string& source) {
        // The old context goes before the code it was built on is replaced.
        ctx_.reset();
        code_ = LoadCode(source);
        ctx_ = std::make_unique<RecordingContext>(code_);
        ctx_->SeedRandom(1);
    }

    // Loads and runs to the first wait.
    void Start(const std::string& source) {
        Load(source);
        Run();
    }

    void Run() { interp_.Execute(*ctx_); }

    void Answer(const std::string& answer) {
        ctx_->SetAnswer(answer);
        Run();
    }

    // Chooses the first button with this caption.
    void Choose(const std::string& caption) {
        for (const auto& button : ctx_->Buttons())
            if (button.Caption == caption) {
                // The answer runs the quest and may replace the buttons being looped over, hence
                // the return right after it.
                Answer("b:" + button.Key);
                return;
            }
        FAIL() << "no button " << caption;
    }

    std::vector<std::string> Captions(const std::vector<TLUMXButton>& buttons) const {
        std::vector<std::string> out;
        for (const auto& b : buttons)
            out.push_back(b.Caption);
        return out;
    }

    TLUMXValue Var(const std::string& name) { return ctx_->GetVariable(name); }
    std::string Output() const { return ctx_->Output; }

    TLUMXCode code_;
    std::unique_ptr<RecordingContext> ctx_;
    TLUMXInterpreter interp_;
    std::vector<std::string> errors_;
    std::vector<int> error_lines_;
};

} // namespace lumbrix::test
