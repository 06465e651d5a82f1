// The main scene reading aloud: the order of what is said for new text, the
// waits, a focus move and a menu; V and Ctrl; the voice from the manifest
// and the settings; and a speech service that cannot be had.

#include "gui/lxTextPane.h"
#include "mainSceneFixture.h"
#include "testSupport.h"

#include <gmock/gmock.h>

using namespace lumbrix;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

// What a speech device was told, in order: the utterances, and "<stop>"
// where it was silenced.
struct TSpoken {
    std::vector<std::string> Lines;
    TmoxVoice Voice;
    int Opened = 0;
};

class TRecordingSpeech : public ImoxSpeech {
public:
    explicit TRecordingSpeech(TSpoken& spoken) : spoken_(spoken) {}
    void Say(const std::string& utf8) override { spoken_.Lines.push_back(utf8); }
    void Stop() override { spoken_.Lines.emplace_back("<stop>"); }
    void SetVoice(const TmoxVoice& voice) override { spoken_.Voice = voice; }

private:
    TSpoken& spoken_;
};

const char* const kQuest = R"(:start
pln Hello, [[stone|take]] here.
p Second
pln   line.
btn room, Room
btn %look, Look
end
:take
pln Taken.
end
:look
btn !sky, Sky
btn %deep, Deep
end
:deep
btn !down, Down
end
:sky
pln Blue.
end
:down
pln Deep down.
end
:room
name = ""
input name
pln Hi #%name$.
anykey
pln Bye.
btn start, Back
end
)";

class Speech : public test::MainScene {
protected:
    // Starts the quest with the settings file's text (none: no file).
    void StartSpeaking(const std::string& source, const std::string& settings = "speech = yes\n",
                       bool opens = true) {
        if (!settings.empty())
            std::ofstream(folder_ / "settings.ini") << settings;
        store_ = std::make_unique<TlxSettingsStore>(folder_ / "settings.ini");
        Write("quest.qst", source);
        TlxQuestLaunch launch;
        launch.QuestFile = cp1251::PathFromUtf8((folder_ / "quest.qst").string());
        launch.Fresh = true; // each start is a new game, not the last one continued
        scene_ = std::make_unique<TlxMainScene>(*app_, *skin_, defaults_, launch);
        scene_->SetSaveFolder(folder_);
        scene_->SetSettingsStore(store_.get());
        scene_->SetSpeechDevice([this, opens](std::string* error) -> std::unique_ptr<ImoxSpeech> {
            ++spoken_.Opened;
            if (opens)
                return std::make_unique<TRecordingSpeech>(spoken_);
            *error = "libspeechd.so.2: cannot open shared object file";
            return nullptr;
        });
        scene_->LoadScene();
        Frames(1);
    }
    // What was said since the last call, the silences left out.
    std::vector<std::string> Said() {
        std::vector<std::string> said;
        for (std::size_t i = heard_; i < spoken_.Lines.size(); ++i)
            if (spoken_.Lines[i] != "<stop>")
                said.push_back(spoken_.Lines[i]);
        heard_ = spoken_.Lines.size();
        return said;
    }
    void Type(const std::string& text) {
        for (char c : text)
            Key(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c, c);
    }

    TSpoken spoken_;
    std::size_t heard_ = 0;
};

TEST_F(Speech, NewTextIsSaidALineAtATimeThenTheWait) {
    StartSpeaking(kQuest);
    EXPECT_THAT(Said(), ElementsAre("Hello, stone here.", "Second line.", "1. Room", "2. Look"));
    Key('1', '1');
    Frames(1);
    EXPECT_THAT(Said(), ElementsAre("Room", "Введите ответ и нажмите Enter."));
    Type("ann");
    Key(vk::Return, '\r');
    Frames(1);
    EXPECT_THAT(Said(), ElementsAre("Hi ann.", "Нажмите любую клавишу."));
    Key('X', 'x');
    Frames(1);
    EXPECT_THAT(Said(), ElementsAre("Bye.", "1. Back"));
    EXPECT_EQ(spoken_.Opened, 1);
}

TEST_F(Speech, TheFocusIsSaidWhenItMovesAndAKeySilencesWhatIsBeingSaid) {
    StartSpeaking(kQuest);
    Said();
    const std::size_t before = spoken_.Lines.size();
    Key(vk::Tab);
    EXPECT_EQ(spoken_.Lines[before], "<stop>") << "the key silences the text first";
    EXPECT_THAT(Said(), ElementsAre("stone, ссылка"));
    Key(vk::Tab);
    EXPECT_THAT(Said(), ElementsAre("1. Room"));
    Key(vk::Down);
    EXPECT_THAT(Said(), ElementsAre("2. Look")) << "the arrows move the focus too";
    Key(vk::Tab, 0, 0, efShift);
    EXPECT_THAT(Said(), ElementsAre("1. Room"));
    // The only place to go is where the focus is: it is said again.
    scene_->Dispose();
    StartSpeaking(":start\npln One way.\nbtn start, On\nend\n");
    Said();
    Key(vk::Tab);
    Key(vk::Tab);
    EXPECT_THAT(Said(), ElementsAre("1. On", "1. On"));
    // Ctrl silences and does nothing else.
    const std::string text = Text();
    Key(vk::Control, 0, 0, efCtrl);
    EXPECT_EQ(spoken_.Lines.back(), "<stop>");
    EXPECT_EQ(Text(), text);
}

TEST_F(Speech, MenusSayTheirNameAndEachItemAsItIsSelected) {
    StartSpeaking(kQuest);
    Said();
    Key('2', '2');
    Frames(1);
    EXPECT_THAT(Said(), ElementsAre("Меню", "Sky"));
    Key(vk::Down);
    EXPECT_THAT(Said(), ElementsAre("Deep, подменю"));
    Key(vk::Right);
    EXPECT_THAT(Said(), ElementsAre("Down"));
    Key(vk::Return, '\r');
    Frames(1);
    EXPECT_THAT(Said(), ElementsAre("Deep down.", "1. Room", "2. Look"));
    Key(vk::Escape);
    const std::vector<std::string> system = Said();
    ASSERT_EQ(system.size(), 2u);
    EXPECT_EQ(system[0], "Системное меню");
    EXPECT_EQ(system[1], cp1251::ToUtf8(scene_->SystemMenu()->Root()->Item(0)->Caption()));
}

TEST_F(Speech, VSwitchesSpeechAndTheSettingsKeepIt) {
    StartSpeaking(kQuest, "");
    EXPECT_EQ(spoken_.Opened, 0) << "nothing is opened before the reader asks";
    Key('V', 'v');
    Frames(1);
    EXPECT_THAT(Said(), ElementsAre("Чтение вслух включено.", "Hello, stone here.", "Second line.",
                                    "1. Room", "2. Look"));
    EXPECT_THAT(test::ReadFileText(folder_ / "settings.ini"), HasSubstr("speech = yes\n"));
    Key('1', '1');
    Frames(20);
    ASSERT_EQ(scene_->Pane()->State(), psInput);
    Said();
    Type("v");
    Key(vk::Return, '\r');
    Frames(1);
    EXPECT_THAT(Said(), ElementsAre("Hi v.", "Нажмите любую клавишу."))
        << "a letter of typed text stays the text's";
    Key('X', 'x');
    Frames(1);
    Said();
    Key('V', 'v');
    Key('1', '1');
    Frames(1);
    EXPECT_THAT(Said(), ElementsAre());
    EXPECT_FALSE(scene_->Narrator().On());
    EXPECT_THAT(test::ReadFileText(folder_ / "settings.ini"), HasSubstr("speech = no\n"));
    EXPECT_EQ(spoken_.Opened, 1);
}

TEST_F(Speech, TheVoiceSpeaksTheManifestsLanguageAtTheReadersRateAndVolume) {
    const struct {
        std::string manifest;
        std::string language;
    } cases[] = {{R"({"urqw_game_lang": "en"})", "en"}, {"", "ru"}};
    for (const auto& c : cases) {
        if (scene_)
            scene_->Dispose();
        std::filesystem::remove(folder_ / "manifest.json");
        if (!c.manifest.empty())
            Write("manifest.json", c.manifest);
        StartSpeaking(kQuest, "speech = yes\nspeech_rate = 30\nspeech_volume = 40\n");
        EXPECT_EQ(spoken_.Voice, (TmoxVoice{c.language, 30, -60})) << c.manifest;
    }
}

// Without a speech service the reader who asks is told once, on the screen
// and in the log, and the game goes on as before.
TEST_F(Speech, WithoutASpeechServiceOneNoticeSaysSo) {
    StartSpeaking(kQuest, "", false);
    for (int i = 0; i < 3; ++i)
        Key('V', 'v');
    Frames(1);
    const std::string text = Text();
    const std::string notice = "Чтение вслух недоступно: нет speech-dispatcher";
    const std::size_t at = text.find(notice);
    ASSERT_NE(at, std::string::npos) << text;
    EXPECT_EQ(text.find(notice, at + 1), std::string::npos) << "once";
    EXPECT_EQ(spoken_.Opened, 1);
    EXPECT_THAT(test::ReadFileText(folder_ / "engine.log"),
                HasSubstr("speech: libspeechd.so.2: cannot open shared object file"));
    Key('1', '1');
    Frames(1);
    EXPECT_THAT(Text(), HasSubstr("[Room]"));
    // Kept on from that run: the next start only logs it; switched off and
    // on again, the reader is told.
    scene_->Dispose();
    StartSpeaking(kQuest, "speech = yes\n", false);
    EXPECT_THAT(Text(), testing::Not(HasSubstr(notice)));
    Key('V', 'v');
    Key('V', 'v');
    Frames(1);
    EXPECT_THAT(Text(), HasSubstr(notice));
}

} // namespace
