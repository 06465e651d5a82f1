// The player's context: its system variables, the decorator variables'
// names, the _color procedure, the output sink and the text log, voices,
// music and inline pictures.

#include "game/lxOutputFile.h"
#include "game/lxQuestValues.h"
#include "lxPlayerFixture.h"

#include <gmock/gmock.h>

using namespace lumbrix;
using namespace lumbrix::testing;
using ::testing::ElementsAre;

namespace {

// A number is rounded, cut to its low 32 bits, and given alpha FF when its top byte is zero. So
// 12.6 becomes 13 (0x0D), 4294967296 + 5 keeps only the 5, and -1 has all bits set. NaN counts as
// 0. One number therefore cannot ask for a fully transparent colour, as 0 itself turns into opaque
// black.
TEST(NormaliseColor, RoundsKeepsLowBitsAndAddsAlphaWhenNoneIsGiven) {
    const struct {
        double value;
        std::uint32_t color;
    } cases[] = {
        {0xFF0000, 0xFFFF0000},     {0x80FF0000u, 0x80FF0000},      {0, 0xFF000000},
        {-1, 0xFFFFFFFF},           {4294967296.0 + 5, 0xFF000005}, {12.6, 0xFF00000D},
        {std::nan(""), 0xFF000000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NormaliseColor(c.value), c.color) << c.value;
}

using PlayerContext = PlayerFixture;

// The pane and mouse fields all get different values before Load, so a variable wired to the wrong
// field shows up here. Alignments count from 1 in scripts and from 0 in the pane and style:
// button_align 2 reads as btnalign 3.
TEST_F(PlayerContext, DefaultsOfANewContext) {
    pane_.left = 30;
    pane_.top = 40;
    pane_.width = 500;
    pane_.height = 300;
    pane_.button_align = 2;
    pane_.button_text_align = 1;
    window_.mouse_x = 17;
    window_.mouse_y = 23;
    Load(":start\nend\n");
    const struct {
        const char* name;
        const char* value;
    } cases[] = {
        {"gametitle", "quest.qst"},
        {"Style_dos_textcolor", "7"},
        {"textcolor", "4290822336"}, // 0xFFC0C0C0
        {"linkcolor", "4282209984"}, // 0xFF3D56C0
        {"linkhcolor", "4285499900"},
        {"echocolor", "4283453520"},
        {"textalign", "1"},
        {"music_looped", "1"},
        {"textfont", "_sysfont"},
        {"music_volume", "255"},
        {"textpane_left", "30"},
        {"textpane_top", "40"},
        {"textpane_width", "500"},
        {"textpane_height", "300"},
        {"paraspacing", "0"},
        {"linespacing", "0"},
        {"btnalign", "3"},
        {"btntxtalign", "2"},
        {"voice_volume", "255"},
        {"numbuttons", "0"},
        {"hide_local_echo", "1"},
        {"menu_textfont", "_sysmenufont"},
        {"menu_bgcolor", "4294967295"},
        {"menu_bordercolor", "4288716960"},
        {"menu_textcolor", "4278190080"},
        {"menu_hindent", "2"},
        {"menu_vindent", "2"},
        {"menu_selectioncolor", "4278190240"},
        {"menu_seltextcolor", "4294967295"},
        {"menu_disabledcolor", "4290822336"},
        {"fp_filename", ""},
        {"fullscreen", "0"},
        {"bmenualign", "TL"},
        {"lmenualign", "BL"},
        {"MOUSE_X", "17"},
        {"mouse_y", "23"},
    };
    // Values are compared as text, so a colour appears as the decimal form of its 32 bits:
    // 0xFF505050 reads as 4283453520.
    for (const auto& c : cases)
        EXPECT_EQ(Var(c.name), c.value) << c.name;
    EXPECT_EQ(context_->Style().Color, 0xFFC0C0C0);
    EXPECT_EQ(context_->Style().Align, 0);
    EXPECT_EQ(context_->ButtonMenuAlign(), 6);
    EXPECT_EQ(context_->LinkMenuAlign(), 9);
    EXPECT_EQ(context_->EchoColor(), 0xFF505050);
    // A name with the decor_ prefix counts as known even though this quest has placed no
    // decorator.
    EXPECT_TRUE(context_->IsKnownVariable("Decor_anything_at_all"));
    EXPECT_TRUE(context_->IsKnownVariable("fullscreen"));
}

// The checks look mainly at the style, pane, window or sound behind a variable, because a write
// has to reach them and not just read back. Values out of range are treated per variable:
// textalign 5 leaves the earlier 2 in force (Align 1), btnalign 5 falls back to 0, and
// music_volume is held within 0 to 255.
TEST_F(PlayerContext, WritesOfTheSystemVariables) {
    const struct {
        const char* statement;
        std::function<void(PlayerFixture&)> check;
    } cases[] = {
        {"textcolor = 0xFF0000", [](auto& f) { EXPECT_EQ(f.context_->Style().Color, 0xFFFF0000); }},
        {"Style_dos_textcolor = 20",
         [](auto& f) {
             // 20 lands on dark red, which fits DOS colour 4 (20 less 16), and textcolor reads the
             // same colour back.
             EXPECT_EQ(f.context_->Style().Color, 0xFF800000);
             EXPECT_EQ(f.Var("textcolor"), "4286578688");
         }},
        {"linkcolor = 255", [](auto& f) { EXPECT_EQ(f.context_->Style().LinkColor, 0xFF0000FF); }},
        {"linkhcolor = 0x80FF0000",
         [](auto& f) { EXPECT_EQ(f.context_->Style().LinkHighlightColor, 0x80FF0000); }},
        {"echocolor = 0", [](auto& f) { EXPECT_EQ(f.context_->EchoColor(), 0xFF000000); }},
        {"textalign = 3", [](auto& f) { EXPECT_EQ(f.context_->Style().Align, 2); }},
        {"textalign = 2 & textalign = 5", [](auto& f) { EXPECT_EQ(f.context_->Style().Align, 1); }},
        {"textfont = \"serif[20]\"",
         [](auto& f) { EXPECT_EQ(f.context_->Style().Font, "serif[20]"); }},
        {"music_volume = 300", [](auto& f) { EXPECT_EQ(f.sound_.log.back(), "volume 255 0"); }},
        {"music_volume = -5", [](auto& f) { EXPECT_EQ(f.sound_.log.back(), "volume 0 0"); }},
        {"textpane_left = 33 & textpane_top = 44 & textpane_width = 300 & textpane_height = 200",
         [](auto& f) {
             EXPECT_EQ(f.pane_.left, 33);
             EXPECT_EQ(f.pane_.top, 44);
             EXPECT_EQ(f.pane_.width, 300);
             EXPECT_EQ(f.pane_.height, 200);
         }},
        // Numbers no screen holds are held at the bound.
        {"textpane_left = 1000000000000000000000 & textpane_top = -1000000000000000000000 & "
         "textpane_width = 1000000000000000000000 * 1000000000000000000000",
         [](auto& f) {
             // 1e21 is beyond a 64-bit integer and the product 1e42 is beyond a float, so the
             // bound has to be applied before the value is converted to a narrower type.
             EXPECT_EQ(f.pane_.left, kMaxScreenNumber);
             EXPECT_EQ(f.pane_.top, -kMaxScreenNumber);
             EXPECT_EQ(f.pane_.width, kMaxScreenNumber);
         }},
        {"paraspacing = 1000000000000000000000 * 1000000000000000000000 & menu_vindent = "
         "-1000000000000000000000",
         [](auto& f) { EXPECT_EQ(f.pane_.para_spacing, kMaxScreenNumber); }},
        {"paraspacing = 4.5 & linespacing = \"2\"",
         [](auto& f) {
             EXPECT_EQ(f.pane_.para_spacing, 4.5f);
             EXPECT_EQ(f.pane_.line_spacing, 2.0f);
         }},
        {"btnalign = 3 & btntxtalign = 2",
         [](auto& f) {
             EXPECT_EQ(f.pane_.button_align, 2);
             EXPECT_EQ(f.pane_.button_text_align, 1);
         }},
        {"btnalign = 3 & btnalign = 5", [](auto& f) { EXPECT_EQ(f.pane_.button_align, 0); }},
        {"numbuttons = 1", [](auto& f) { EXPECT_TRUE(f.pane_.numbered); }},
        {"menu_bgcolor = 0xFF00 & menu_hindent = 3.5 & menu_disabledcolor = 0x11223344",
         [](auto& f) {
             EXPECT_EQ(f.context_->MenuStyle().BgColor, 0xFF00FF00);
             EXPECT_EQ(f.context_->MenuStyle().HIndent, 3.5f);
             EXPECT_EQ(f.context_->MenuStyle().DisabledColor, 0x11223344u);
         }},
        {"fullscreen = 1 & fullscreen = 0",
         [](auto& f) { EXPECT_THAT(f.window_.full_screen, ElementsAre(true, false)); }},
        {"bmenualign = \"rb\" & lmenualign = \"xx\"",
         [](auto& f) {
             // Corner names are accepted in any letter case and read back in capitals. An unknown
             // one gives TL, not the BL that lmenualign starts with.
             EXPECT_EQ(f.context_->ButtonMenuAlign(), 4);
             EXPECT_EQ(f.Var("bmenualign"), "RB");
             EXPECT_EQ(f.Var("lmenualign"), "TL");
             // The variable table holds no copy of the value, so reads have to come from the
             // context's own setting.
             EXPECT_FALSE(f.context_->Variables().Contains("bmenualign"));
         }},
        {"mouse_x = 5",
         [](auto& f) {
             // The write raises no error and has no effect: the variable goes on reporting the
             // window's mouse position.
             EXPECT_EQ(f.Var("mouse_x"), "0");
             EXPECT_FALSE(f.context_->Variables().Contains("mouse_x"));
         }},
        {"gametitle = \"Мой квест\"", [](auto& f) { EXPECT_EQ(f.Var("gametitle"), "Мой квест"); }},
        {"fp_filename = \"logs\\out.dat\"",
         [](auto& f) {
             EXPECT_EQ(f.Var("fp_filename"), "out.txt");
             EXPECT_EQ(f.context_->OutputFile(), f.QuestFolder() + "out.txt");
         }},
    };
    for (const auto& c : cases) {
        Run(c.statement);
        // Calling front() on an empty list would be invalid, but the streamed message is evaluated
        // only when the expectation fails, and then there is an error to show.
        EXPECT_TRUE(errors_.empty()) << c.statement << ": " << errors_.front();
        SCOPED_TRACE(c.statement);
        c.check(*this);
    }
}

// A failed conversion is reported without ending the script, so the third line still runs and adds
// its own error. The variable keeps the unreadable text while the style keeps its last good value,
// the Align 2 set by textalign 3.
TEST_F(PlayerContext, AValueAHandlerCannotReadIsAnErrorAndStaysStored) {
    Run("textalign = 3\ntextalign = \"right\"\nlinkcolor = \"blue\"");
    EXPECT_THAT(errors_, ElementsAre("Ошибка преобразования: \"right\" не является числом",
                                     "Ошибка преобразования: \"blue\" не является числом"));
    EXPECT_EQ(Var("textalign"), "right");
    EXPECT_EQ(context_->Style().Align, 2);
}

// Splitting at the last underscore lets a decorator's name hold underscores itself: decor_a_b_x is
// property x of a_b. The prefix matches in any letter case, and both parts keep their letters as
// written. There is no split when either part would be empty, as in decor__x and decor_pic_.
TEST(SplitDecorVariable, SplitsAtTheLastUnderscore) {
    const struct {
        const char* name;
        const char* decorator; // null: no split
        const char* property;
    } cases[] = {
        {"decor_a_b_x", "a_b", "x"},      {"DECOR_Pic_X", "Pic", "X"},
        {"decor_x", nullptr, nullptr},    {"decor__x", nullptr, nullptr},
        {"decor_pic_", nullptr, nullptr}, {"decorx_pic_x", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        const auto split = TlxContext::SplitDecorVariable(c.name);
        if (!c.decorator) {
            EXPECT_FALSE(split) << c.name;
            continue;
        }
        ASSERT_TRUE(split) << c.name;
        EXPECT_EQ(split->Decorator, c.decorator);
        EXPECT_EQ(split->Property, c.property);
    }
}

TEST_F(PlayerContext, ColorProcedure) {
    // Three arguments are red, green and blue with full alpha; with four, alpha comes first. A
    // part above 255 keeps its low byte, so 300 becomes 44 (0x2C).
    Run("proc _color(255, 128, 0) & a = _result\n"
        "proc _color(128, 255, 0, 0) & b = _result\n"
        "proc _color(0, 300, 0) & c = _result\n"
        "proc _color(1, 2)");
    EXPECT_EQ(Num("a"), 0xFFFF8000);
    EXPECT_EQ(Num("b"), 0x80FF0000);
    EXPECT_EQ(Num("c"), 0xFF002C00);
    // With two arguments the built-in does not apply, and the call is looked up as an ordinary
    // label.
    EXPECT_THAT(errors_, ElementsAre("Переход на несуществующую метку: _color"));
}

TEST_F(PlayerContext, PrintedTextReachesThePaneAndTheLog) {
    Run("textcolor = 0xFF00 & linkcolor = 0xFF\n"
        "p a[[b|start]][[c|nowhere]]");
    // The fake pane shows a live link as its text and a key in braces. A link to a label that does
    // not exist gets empty braces and the dead link colours, whatever linkcolor says. The log
    // takes the bare text.
    EXPECT_EQ(pane_.shown, "ab{key}c{}");
    ASSERT_EQ(pane_.styles.size(), 3u);
    EXPECT_EQ(pane_.styles[0].Color, 0xFF00FF00);
    EXPECT_EQ(pane_.styles[1].LinkColor, 0xFF0000FF);
    EXPECT_EQ(pane_.styles[2].LinkColor, kDeadLinkColor);
    EXPECT_EQ(pane_.styles[2].LinkHighlightColor, kDeadLinkHighlightColor);
    EXPECT_EQ(context_->TextLog(), "abc");

    Run("pln one\nclst\np two");
    EXPECT_EQ(context_->TextLog(), "two");
    EXPECT_EQ(pane_.shown, "two");
}

TEST_F(PlayerContext, AStartedActionEmptiesTheLogDisablesLinksAndStopsTheVoice) {
    Load(":start\np a\nvoice hello.ogg\nbtn next, Next\nend\n:next\np b\nend\n");
    interpreter_.Execute(*context_);
    EXPECT_EQ(context_->TextLog(), "a");
    EXPECT_EQ(context_->VoiceFile(), "hello.ogg");
    // The count is read here because earlier steps may already have raised it; what matters is the
    // single increase caused by the answer.
    const int disabled = pane_.links_disabled;
    context_->SetAnswer("b:" + context_->Buttons().at(0).Key);
    interpreter_.Execute(*context_);
    EXPECT_EQ(context_->TextLog(), "b");
    EXPECT_EQ(pane_.links_disabled, disabled + 1);
    EXPECT_THAT(sound_.log, ::testing::Contains("stop sample hello.ogg"));
    EXPECT_TRUE(context_->VoiceFile().empty());
}

TEST_F(PlayerContext, VoicesMusicAndSounds) {
    Run("voice_volume = 300\nvoice One.OGG\nvoice two.ogg\nvoice STOP\n"
        "music_looped = 0\nmusic theme.mp3, 500\nmusic stop\n"
        "play loop bell.wav, 100\nplay stop bell.wav\nplay stop\nfademusic 64, 2000\n"
        "fademusic 300, -5");
    EXPECT_TRUE(errors_.empty());
    // The order is part of the check: a new voice stops the one before it, so one.ogg ends before
    // two.ogg starts. "play stop" with a name ends that sample, and without one it ends them all.
    // A voice volume of 300 plays at 255, and the fade "300, -5" becomes 255 over 0.
    EXPECT_THAT(sound_.log,
                ElementsAre("volume 255 0", "sample one.ogg 255", "stop sample one.ogg",
                            "sample two.ogg 255", "stop sample two.ogg", "music theme.mp3 once 500",
                            "stop music 0", "sample bell.wav 100 loop", "stop sample bell.wav",
                            "stop samples", "volume 64 2000", "volume 255 0"));
}

TEST_F(PlayerContext, InlinePictures) {
    WritePng("pic.png", 40, 40);
    // A number with a blank after it reads as 0; a fifth is ignored; a piece
    // beyond the picture gives none.
    Run("image pic.png\n"
        "textcolor = 0x80FFFFFF & textalign = 3\nimage PIC.PNG, 2, 1\n"
        "image pic.png, 10 ,20\nimage pic.png,$10,0x20,3,4,5\n"
        "image missing.png\nimage pic.png, 41");
    EXPECT_TRUE(errors_.empty());
    // The last number of a mark is the alpha, which follows textcolor: 255 at first, then 128 from
    // 0x80FFFFFF. Both $10 and 0x20 are hexadecimal, giving 16 and 32.
    EXPECT_EQ(pane_.shown, "<pic.png:0:0:0:0:255><PIC.PNG:2:1:0:0:128><pic.png:0:20:0:0:128>"
                           "<pic.png:16:32:3:4:128>");
    EXPECT_EQ(context_->TextLog(), "[IMG][IMG][IMG][IMG]");
    // The change to textalign 3 puts the later pictures in a second, centred paragraph, though no
    // line break was printed.
    ASSERT_EQ(pane_.record.Paragraphs().size(), 2u);
    EXPECT_EQ(pane_.record.Paragraphs()[1].Align, kAlignCenter);
}

// What counts is the part after the last slash, backslash or colon, so c:evil.dat gives evil.txt.
// Its last extension is replaced by .txt, or .txt is added if it has none: a.b.c becomes a.b.txt.
// Refused are names with nothing after the separator, names of only dots and blanks, and a name
// with a tab in it.
TEST(OutputFileName, KeepsTheOutputFileInTheQuestFolder) {
    const struct {
        const char* name;
        const char* file; // empty: refused
    } cases[] = {
        {"out", "out.txt"},
        {"Report.DAT", "Report.txt"},
        {"logs\\out.dat", "out.txt"},
        {"..\\..\\x.dat", "x.txt"},
        {"../x", "x.txt"},
        {"/etc/passwd", "passwd.txt"},
        {"C:\\Windows\\win.ini", "win.txt"},
        {"c:evil.dat", "evil.txt"},
        {"a.b.c", "a.b.txt"},
        {"..", ""},
        {"...", ""},
        {". .", ""},
        {"", ""},
        {"logs/", ""},
        {"a\tb.dat", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OutputFileName(c.name), c.file) << c.name;
}

} // namespace
