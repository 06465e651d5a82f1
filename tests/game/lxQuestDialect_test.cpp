// Dialect detection from the manifest, and the host playing quests of other
// players' dialects: folder quests, links and buttons with code, menus of
// actions, HTML markup, and the shared quests in their modes.

#include "game/lxQuestDialect.h"
#include "game/lxQuestManifest.h"
#include "lxHostTestFixture.h"

#include <gtest/gtest.h>

using namespace lumbrix;
using namespace lumbrix::testing;
namespace fs = std::filesystem;

namespace {

// Covers the manifest parser by itself. A value is reachable through Field when it is a top-level
// string, and the result is optional, so a failed parse can be told from an absent key.
TEST(QuestManifest, ReadsTopLevelStrings) {
    std::string error;
    const auto manifest = ParseQuestManifest(
        "\xEF\xBB\xBF{ \"urq_mode\" : \"urqw\", \"n\": 1.5, \"list\": [1, {\"a\": \"}\"}],\n"
        " \"t\": \"\\u0416\\\"x\\\\\", \"e\": true }",
        &error);
    ASSERT_TRUE(manifest) << error;
    EXPECT_EQ(manifest->Field("urq_mode"), "urqw");
    EXPECT_EQ(manifest->Field("t"), "Ж\"x\\");
    // The key n is present but holds the number 1.5, which gives the same empty result as a key
    // that is not there.
    EXPECT_FALSE(manifest->Field("n"));
    EXPECT_FALSE(manifest->Field("missing"));
    for (const char* bad :
         {"", "[]", "{\"a\" \"b\"}", "{\"a\": \"b\"", "{\"a\": \"b\"} x", "{\"a\": \"\\u12\"}"})
        EXPECT_FALSE(ParseQuestManifest(bad, nullptr)) << bad;
}

class QuestDialect : public HostFixture {
protected:
    // Asks ChooseQuestDialect directly, without starting a host. An empty manifest string means
    // that no file is written, so a caller that loops must first delete the one left by the
    // previous round. The odd case of the file name matters where file names are case-sensitive,
    // because the lookup must still find it.
    TlxDialectChoice Detect(const std::string& manifest,
                            std::optional<TLUMXDialect> forced = std::nullopt) {
        Write("quest.qst", "end\n");
        if (!manifest.empty())
            Write("Manifest.JSON", manifest);
        return ChooseQuestDialect(folder_ / "quest.qst", forced);
    }
};

// A forced dialect beats urq_mode but leaves the encoding to the manifest: the third row forces
// the default dialect over urqw and still gets Utf8 from game_encoding. An unknown or missing
// urq_mode falls back to Lumbrix, with a different reason for each case.
TEST_F(QuestDialect, ManifestChoosesTheModeAndTheCommandLineOverrides) {
    struct Case {
        std::string manifest;
        std::optional<TLUMXDialect> forced;
        TLUMXDialectMode mode;
        TlxQuestEncoding encoding;
        std::string reason;
    } cases[] = {
        {"", std::nullopt, TLUMXDialectMode::Lumbrix, TlxQuestEncoding::Detect,
         "нет manifest.json"},
        {R"({"urq_mode": "dosurq", "game_encoding": "CP1251"})", std::nullopt,
         TLUMXDialectMode::DosUrq, TlxQuestEncoding::Cp1251, "manifest.json: urq_mode \"dosurq\""},
        {R"({"urq_mode": "urqw", "game_encoding": "utf-8"})", TLUMXDialect(),
         TLUMXDialectMode::Lumbrix, TlxQuestEncoding::Utf8, "ключ --dialect"},
        {R"({"urq_mode": "fireurq"})", std::nullopt, TLUMXDialectMode::Lumbrix,
         TlxQuestEncoding::Detect, "manifest.json: неизвестный urq_mode \"fireurq\""},
        {R"({"game_encoding": "UTF-8"})", std::nullopt, TLUMXDialectMode::Lumbrix,
         TlxQuestEncoding::Utf8, "в manifest.json нет urq_mode"},
        {"{broken", TLUMXDialect(TLUMXDialectMode::RipUrq), TLUMXDialectMode::RipUrq,
         TlxQuestEncoding::Detect, "ключ --dialect"},
    };
    for (const Case& c : cases) {
        // Without this the row with the empty manifest could read the file of an earlier row.
        // Removing a file that does not exist is no error, so the first round passes too.
        fs::remove(folder_ / "Manifest.JSON");
        const TlxDialectChoice choice = Detect(c.manifest, c.forced);
        EXPECT_EQ(choice.Dialect.Mode(), c.mode) << c.manifest;
        EXPECT_EQ(choice.Encoding, c.encoding) << c.manifest;
        EXPECT_EQ(choice.Reason, c.reason) << c.manifest;
        // The choice counts as explicit as soon as a manifest exists or a dialect is forced, even
        // if the manifest has no usable urq_mode, as in the row with just game_encoding.
        EXPECT_EQ(choice.Explicit, !c.manifest.empty() || c.forced) << c.manifest;
    }
    // With nothing forced, a damaged manifest must be reported as unreadable and not as missing.
    EXPECT_NE(Detect("{broken").Reason.find("manifest.json не прочитан"), std::string::npos);
}

// The tag is trimmed and its underscore becomes a hyphen, so " pt_BR " gives pt-BR. A value with
// other characters, such as "ru; echo", is dropped whole rather than cut down to its valid start.
TEST_F(QuestDialect, TheManifestNamesTheQuestsLanguage) {
    const struct {
        std::string manifest;
        std::optional<std::string> language;
    } cases[] = {
        {R"({"urqw_game_lang": "en"})", "en"},
        {R"({"urqw_game_lang": " pt_BR "})", "pt-BR"},
        {R"({"urqw_game_lang": "ru; echo"})", std::nullopt},
        {R"({"urqw_game_lang": ""})", std::nullopt},
        {R"({"urq_mode": "urqw"})", std::nullopt},
        {"{broken", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        fs::remove(folder_ / "Manifest.JSON");
        // Called for the files it writes; the dialect it returns plays no part here.
        Detect(c.manifest);
        EXPECT_EQ(QuestLanguage(folder_ / "quest.qst"), c.language) << c.manifest;
    }
}

TEST_F(QuestDialect, ManifestEncodingIsHonoured) {
    // "Рї" in cp1251 is also the UTF-8 form of "п".
    const std::string source = "pln \xD0\xBF\nend\n";
    Write("manifest.json", R"({"game_encoding": "CP1251"})");
    Start(source);
    EXPECT_EQ(recorder_.screen, "Рї\r\n");
    // This manifest names no encoding, so the choice falls back to detection, which takes the
    // bytes D0 BF as UTF-8. The quest bytes are the same in both runs, so the manifest alone makes
    // the difference.
    Write("manifest.json", R"({"urq_mode": "lumbrix"})");
    Start(source);
    EXPECT_EQ(recorder_.screen, "п\r\n");
}

TEST_F(QuestDialect, FolderQuestLoadsEveryFileUnderscoreFirst) {
    Write("manifest.json", R"({"urq_mode": "urqw"})");
    Write("b.qst", ":b\npln B\nend\n");
    Write("_start.qst", ":main\npln start\nbtn a, A\nbtn b, B\nend\n");
    Write("a.QST", ":a\npln A\nend\n");
    Write("notes.txt", ":nope\n");
    // Start adds quest.qst, the file the host is pointed at, yet the expected order puts it last.
    // The run therefore begins in _start.qst and prints "start", not "Q".
    Start(":q\npln Q\nend\n");
    EXPECT_EQ(host_.DialectChoice().Dialect.Mode(), TLUMXDialectMode::Urqw);
    // The extension is matched without regard to case, so a.QST is loaded, while notes.txt is left
    // out.
    EXPECT_EQ(host_.Code()->Files(),
              (std::vector<std::string>{"_start.qst", "a.QST", "b.qst", "quest.qst"}));
    EXPECT_EQ(recorder_.screen, "start\r\n");
    EXPECT_EQ(Captions(), (std::vector<std::string>{"A", "B"}));
    // The label b lives in b.qst, so this choice works only if the files were joined into one
    // program.
    ASSERT_TRUE(Choose("B"));
    EXPECT_NE(recorder_.screen.find("B\r\n"), std::string::npos);

    // In our own language the main file stands alone.
    host_.SetDialect(TLUMXDialect());
    // The manifest in the folder still says urqw; the dialect set on the host overrides it.
    Start(":q\npln Q\nbtn a, A\nend\n");
    EXPECT_EQ(host_.Code()->Files(), std::vector<std::string>{"quest.qst"});
    // The label a is in a.QST, which is not loaded now, so the button has no target and gets the
    // phantom mark.
    EXPECT_EQ(Captions(), std::vector<std::string>{"A //phantom"});
}

TEST_F(QuestDialect, LinksCarryCodeAndMenusOfActions) {
    Write("manifest.json", R"({"urq_mode": "urqw"})");
    // The first link takes its text from the variable word and carries statements instead of a
    // target. The second has a third part that lists actions: each name is joined to the prefix,
    // so door_ and look give the location door_look.
    Start(
        ":start\nword = \"****\"\n"
        "pln The [[#word$|w=\"malt\" & goto set]] and the [[Door|door_|look, open, kick]].\n"
        "end\n:set\npln set #w$\nend\n:door_look\npln looked\nend\n:door_open\npln opened\nend\n");
    EXPECT_EQ(recorder_.screen, "The ****{1} and the Door{2}.\r\n");
    ASSERT_EQ(recorder_.link_keys.size(), 2u);

    // Keys are recorded in the order the links were printed, so index 1 is the Door link. Choosing
    // it opens a menu and does not move the quest yet.
    ASSERT_TRUE(host_.ChooseLink(recorder_.link_keys[1], cp1251::FromUtf8("Door")));
    EXPECT_EQ(Captions(host_.ActionMenu()), (std::vector<std::string>{"look", "open", "kick"}));
    EXPECT_FALSE(host_.ActionMenu()[2].Enabled) << "no location door_kick";
    // The path counts from zero, so {1} is "open". The echo then joins the link text and the entry
    // caption.
    ASSERT_TRUE(host_.ChooseMenuEntry({1}));
    EXPECT_EQ(recorder_.echoes.back(), "Door -> open");
    EXPECT_NE(recorder_.screen.find("opened"), std::string::npos);

    // A fresh quest runs a link's code for real. The assignment before the & must take effect
    // before the goto, or the location would print an empty w.
    Start(":start\npln [[x|w=\"malt\" & goto set]]\nend\n:set\npln set #w$\nend\n");
    ASSERT_TRUE(host_.ChooseLink(recorder_.link_keys[0], "x"));
    EXPECT_NE(recorder_.screen.find("set malt"), std::string::npos);
    EXPECT_TRUE(recorder_.quest_errors.empty());
}

TEST_F(QuestDialect, HtmlIsMarkupInUrqwOnly) {
    const std::string source =
        "pln <h1>Title</h1>\npln a<br>b <b>[[bold|next]]</b> c\n"
        "btn next, <span lang=\"en\">Go</span>\nend\n:next\nhtml false\npln <i>raw</i>\nend\n";
    // There is no manifest yet, so the default dialect applies and the tags reach the screen as
    // ordinary text.
    Start(source);
    EXPECT_EQ(recorder_.screen, "<h1>Title</h1>\r\na<br>b <b>bold{1}</b> c\r\n");
    Write("manifest.json", R"({"urq_mode": "urqw"})");
    Start(source);
    // Now the tags are gone from the text and <br> has become a line break, while the link inside
    // <b> still works.
    EXPECT_EQ(recorder_.screen, "Title\r\na\r\nb bold{1} c\r\n");
    EXPECT_EQ(Captions(), std::vector<std::string>{"Go"});
    ASSERT_TRUE(Choose("Go"));
    EXPECT_EQ(recorder_.echoes.back(), "Go");
    // The location next runs "html false" before it prints, so from there on the tags are literal
    // text again.
    EXPECT_NE(recorder_.screen.find("<i>raw</i>"), std::string::npos);
}

TEST_F(QuestDialect, LinkStylesCarryTheMarkup) {
    // Text and links push into one list, so the styles keep the order of output: the link "a" at
    // 0, the space at 1 and the green "g" at 2. The base calls keep the ordinary recording going.
    struct StyleRecorder : HostRecorder {
        std::vector<TlxTextStyle> styles;
        void HostText(const std::string& text, const TlxTextStyle& style) override {
            HostRecorder::HostText(text, style);
            styles.push_back(style);
        }
        void HostLink(const std::string& text, const std::string& key,
                      const TlxTextStyle& style) override {
            HostRecorder::HostLink(text, key, style);
            styles.push_back(style);
        }
    } styles;
    host_.SetListener(&styles);
    Write("manifest.json", R"({"urq_mode": "urqw"})");
    Write("quest.qst", "pln <center><b>[[a|x]]</b> <font color=\"#00ff00\">g</font></center>\n"
                       "end\n:x\nend\n");
    host_.Start(folder_ / "quest.qst");
    ASSERT_GE(styles.styles.size(), 3u);
    EXPECT_TRUE(styles.styles[0].Bold);
    EXPECT_EQ(styles.styles[0].Align, 2);
    // The colour is the tag's 00ff00 with FF in the top byte.
    EXPECT_EQ(styles.styles[2].Color, 0xFF00FF00u);
    // The local recorder dies with this test while host_ belongs to the fixture, so the host must
    // not keep pointing at it.
    host_.SetListener(&recorder_);
}

// --- The shared quests in their modes ------------------------------------------------

fs::path SharedQuest(const std::string& folder, const std::string& file) {
    return fs::path(LUMBRIX_SHARED_DIR) / "quests" / folder / file;
}

class SharedDialectQuest : public HostFixture {
protected:
    // Returns false when the quest file is absent, which lets the tests skip instead of fail on a
    // machine without the shared folder.
    bool StartShared(const std::string& folder, const std::string& file) {
        const fs::path quest = SharedQuest(folder, file);
        if (!fs::exists(quest))
            return false;
        host_.SetDebugMode(true);
        host_.SetSaveFolder(folder_);
        // The recorder is replaced in place, so its address stays the same. This has to come
        // before Start, which already produces the first output.
        recorder_ = HostRecorder();
        host_.Start(quest);
        return true;
    }
    bool ChooseU8(const std::string& caption) { return Choose(caption); }
};

TEST_F(SharedDialectQuest, ZolushkaWantsThreeWaterings) {
    if (!StartShared("zolushka", "quest.qst"))
        GTEST_SKIP() << "no shared quests";
    for (const char* step : {"Начать", "И тут король объявил бал",
                             "Да хватит уже этих многословных вступлений! Начать игру наконец!",
                             "Идти в сад", "Идти в сарай", "Взять ведро", "Дальше", "Идти в сад"})
        ASSERT_TRUE(ChooseU8(step)) << step;
    // The counter must stay at 0 through two rounds and turn 1 in the third. After the third
    // watering "Дальше" is not chosen, as the loop ends there.
    for (int watering = 1; watering <= 3; ++watering) {
        for (const char* step :
             {"Идти к колодцу", "Наполнить ведро водой из старого колодца", "Дальше",
              "Идти по жовтой дорожке в сад", "Полить розовый куст водой из ведра"})
            ASSERT_TRUE(ChooseU8(step)) << step << " in watering " << watering;
        EXPECT_EQ(Var("count_ending1"), watering < 3 ? "0" : "1") << watering;
        if (watering < 3) {
            ASSERT_TRUE(ChooseU8("Дальше"));
        }
    }
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(recorder_.quest_errors.empty()) << recorder_.quest_errors.front();
}

TEST_F(SharedDialectQuest, HouseThatJackBuiltPlaysItsEnglishPages) {
    if (!StartShared("house_that_jack_built", "_main.qst"))
        GTEST_SKIP() << "no shared quests";
    ASSERT_TRUE(ChooseU8("English, original"));
    ASSERT_TRUE(ChooseU8("Next"));
    EXPECT_NE(recorder_.screen.find("This is the house that Jack built."), std::string::npos);
    ASSERT_TRUE(ChooseU8("Next"));
    ASSERT_FALSE(recorder_.link_keys.empty());
    // The blank "****" is itself a link; choosing it makes the quest wait for the missing word.
    ASSERT_TRUE(host_.ChooseLink(recorder_.link_keys.back(), "****"));
    ASSERT_EQ(host_.Wait().Kind, TlxWaitKind::Input);
    ASSERT_TRUE(host_.SubmitInput("cheese"));
    // The brace is the start of the recorder's link number, so the typed word must have replaced
    // the blank and still be a link.
    EXPECT_NE(recorder_.screen.find("This is the cheese{"), std::string::npos) << recorder_.screen;
    for (int page = 3; page <= 12; ++page)
        ASSERT_TRUE(ChooseU8("Next")) << page;
    EXPECT_NE(recorder_.screen.find("sowing his corn"), std::string::npos);
    EXPECT_TRUE(recorder_.quest_errors.empty()) << recorder_.quest_errors.front();
}

TEST_F(SharedDialectQuest, KnightsNamesAreAccepted) {
    if (!StartShared("knights", "game.qst"))
        GTEST_SKIP() << "no shared quests";
    // Other errors of this quest are tolerated; the test fails only on the message about a bad
    // variable name. The variable checked below has Cyrillic letters and a hyphen in its name.
    for (const std::string& error : recorder_.quest_errors)
        EXPECT_EQ(error.find("Недопустимое имя переменной"), std::string::npos) << error;
    EXPECT_EQ(Var("hide_use_Тамагочи_Статистика_вкл-выкл"), "1");
}

TEST_F(SharedDialectQuest, DeadOrAliveSaloonLinksOpenMenus) {
    if (!StartShared("dead_or_alive", "main.qst"))
        GTEST_SKIP() << "no shared quests";
    ASSERT_TRUE(host_.ChooseLink(recorder_.link_keys.back(), cp1251::FromUtf8("Начать")));
    ASSERT_TRUE(host_.ChooseLink(recorder_.link_keys.back(), cp1251::FromUtf8("Дальше")));
    // The saloon's links: the door and the stairs.
    ASSERT_EQ(recorder_.link_keys.size(), 4u) << recorder_.screen;
    // Keys pile up across locations: the two links chosen above hold 0 and 1, so the saloon's own
    // links begin at 2.
    ASSERT_TRUE(host_.ChooseLink(recorder_.link_keys[2], cp1251::FromUtf8("Дверь")));
    EXPECT_EQ(Captions(host_.ActionMenu()),
              (std::vector<std::string>{"осмотреть", "подойти", "выстрелить"}));
    ASSERT_TRUE(host_.ChooseMenuEntry({0}));
    EXPECT_NE(recorder_.screen.find("Надо сделать лишь дюжину шагов"), std::string::npos);
}

} // namespace
