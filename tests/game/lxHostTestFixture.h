#pragma once
// A quest host over small quests written into a temporary folder, with a
// listener that records what the host reports (in UTF-8, for readable
// expectations).

#include "base/cp1251.h"
#include "game/lxQuestHost.h"
#include "testSupport.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace lumbrix::testing {

class HostRecorder : public IlxHostListener {
public:
    // Text as the pane would show it: links as "text{n}" where n numbers
    // them (0 for links to nowhere), echoes and errors inline.
    std::string screen;
    std::vector<std::string> link_keys; // cp1251 keys, by link number - 1
    std::vector<std::string> echoes;    // without their frame
    std::vector<std::string> errors;
    std::vector<std::string> quest_errors;
    std::vector<std::string> sounds;
    std::vector<std::string> titles;
    std::vector<std::string> notices;
    std::vector<std::string> saved; // files, cp1251
    int clears = 0;
    int links_disabled = 0;

    void HostText(const std::string& text, const TlxTextStyle&) override {
        screen += cp1251::ToUtf8(text);
    }
    void HostLink(const std::string& text, const std::string& key, const TlxTextStyle&) override {
        link_keys.push_back(key);
        screen += cp1251::ToUtf8(text) + "{" +
                  (key.empty() ? std::string("0") : std::to_string(link_keys.size())) + "}";
    }
    void HostClearText() override {
        ++clears;
        screen.clear();
    }
    void HostLinksDisabled() override { ++links_disabled; }
    void HostEcho(const std::string& text, std::uint32_t) override {
        // The frame is "\r\n[" ... "]\r\n\r\n".
        echoes.push_back(cp1251::ToUtf8(text.substr(3, text.size() - 8)));
        screen += cp1251::ToUtf8(text);
    }
    void HostError(const std::string& text, std::uint32_t) override {
        errors.push_back(cp1251::ToUtf8(text.substr(2, text.size() - 6)));
        screen += cp1251::ToUtf8(text);
    }
    void HostQuestError(const std::string& text, std::uint32_t) override {
        quest_errors.push_back(cp1251::ToUtf8(text));
    }
    void HostTitleChanged(const std::string& title) override {
        titles.push_back(cp1251::ToUtf8(title));
    }
    void HostNotice(const std::string& text) override { notices.push_back(cp1251::ToUtf8(text)); }
    void HostSaved(const std::string& file) override { saved.push_back(file); }
    void HostSound(const TlxSoundRequest& request) override {
        static const char* kinds[] = {"music", "stop music", "sound", "stop sound", "music volume"};
        std::string line = kinds[request.What];
        if (!request.File.empty())
            line += " " + cp1251::ToUtf8(request.File);
        sounds.push_back(line);
    }
};

class HostFixture : public ::testing::Test {
protected:
    void SetUp() override { host_.SetListener(&recorder_); }
    void TearDown() override { host_.SetListener(nullptr); }

    // Writes a file (UTF-8 text) into the quest folder.
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(folder_ / name, std::ios::binary) << text;
    }
    // Writes quest.qst and starts it.
    void Start(const std::string& source) {
        recorder_ = HostRecorder();
        Write("quest.qst", source);
        host_.Start(folder_ / "quest.qst");
    }

    std::string Var(const std::string& name) {
        const TLUMXValue value = host_.Context()->GetVariable(cp1251::FromUtf8(name));
        return value.IsString() ? cp1251::ToUtf8(value.AsText())
                                : host_.Context()->FormatNumber(value.AsNumber());
    }
    std::vector<std::string> Captions() const {
        std::vector<std::string> out;
        for (const auto& choice : host_.Choices())
            out.push_back(cp1251::ToUtf8(choice.DisplayCaption()));
        return out;
    }
    static std::vector<std::string> Captions(const TlxMenu& menu) {
        std::vector<std::string> out;
        for (const auto& entry : menu)
            out.push_back(cp1251::ToUtf8(entry.Caption));
        return out;
    }
    // Chooses the button with this (UTF-8) caption.
    bool Choose(const std::string& caption) {
        const auto& choices = host_.Choices();
        for (std::size_t i = 0; i < choices.size(); ++i)
            if (cp1251::ToUtf8(choices[i].Caption) == caption)
                return host_.ChooseButton(static_cast<int>(i) + 1);
        ADD_FAILURE() << "no button " << caption;
        return false;
    }
    // Chooses link number `n` from 1, as printed.
    bool ChooseLink(std::size_t n, const std::string& text) {
        return host_.ChooseLink(recorder_.link_keys.at(n - 1), cp1251::FromUtf8(text));
    }

    test::TempFolder folder_{"host"};
    HostRecorder recorder_;
    TlxQuestHost host_;
};

} // namespace lumbrix::testing
