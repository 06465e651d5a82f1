// The player's operators: their arguments, their effects and every message
// they give.

#include "game/lxButtonDecorators.h"
#include "game/lxClickArea.h"
#include "game/lxSpriteDecorators.h"
#include "lxPlayerFixture.h"

#include <gmock/gmock.h>

using namespace lumbrix;
using namespace lumbrix::testing;
using ::testing::ElementsAre;

namespace {

class PlayerOperators : public PlayerFixture {
protected:
    // Files the operators refer to: a picture of 32 by 16, a strip of 64 by 16 that gives four
    // frames of 16, a text file that is no picture, and a GIF with a red and a blue frame. The
    // sizes matter, because later tests compute with them.
    void SetUp() override {
        PlayerFixture::SetUp();
        UseFixedFont();
        WritePng("pic.png", 32, 16);
        WritePng("strip.png", 64, 16);
        WriteFile("notpic.txt", {'h', 'i'});
        WriteFile("anim.gif", test::MakeGif(4, 4,
                                            {test::Fill(0, 0, 4, 4, test::kRed),
                                             test::Fill(0, 0, 4, 4, test::kBlue)}));
    }
    // Sets up a rectangle "r", an image "img", a click area "area", a text
    // "t" and a text button "b".
    static constexpr const char* kSetUp = "decoradd r(1, 2) rect 10, 10\n"
                                          "decoradd img(0, 0, 5) image \"pic.png\"\n"
                                          "decoradd area(0, 0, -1) clickarea 4, 4, \"start\"\n"
                                          "decoradd t(0, 0, -2) text \"[[x|start]]\"\n"
                                          "decoradd b(0, 0, -3) textbutton \"Ok\", \"start\"\n";
    // Null if there is no decorator of that name. A decorator made later under the same name
    // replaces the one found, so look it up again after another Run.
    TlxBaseDecorator* Find(const char* name) { return context_->FindDecorator(name); }
};

// Checks each statement for its exact message, or for none. Also fixed here: names in messages
// come in lower case (ZZ is reported as zz), and a mask that matches nothing is an error for
// DECORMOV but not for DECORDEL.
TEST_F(PlayerOperators, MessagesOfEveryOperator) {
    // Close pairs of rows mark the limits of an operator. RECT takes two to six values, so one is
    // too few and seven are too many. TEXT takes up to three numbers and one string, and a fourth
    // number or a second string is a plain operator error. PIC.PNG finds pic.png, and an image
    // without a name leaves two spaces in the message where the name would be.
    const struct {
        const char* statement;
        const char* error; // empty: none
    } cases[] = {
        // DECORADD
        {"decoradd a(1, 2) rect 5, 6", ""},
        {"decoradd a(1, 2, 3) rect 5, 6", ""},
        {"decoradd a(1) rect 5, 6", "Ошибка в операторе"},
        {"decoradd a(1, 2, 3, 4) rect 5, 6", "Ошибка в операторе"},
        {"decoradd a 1, 2 rect 5, 6", "Ошибка в операторе"},
        {"decoradd a(1, 2 rect 5, 6", "Ошибка в операторе"},
        {"decoradd 5(1, 2) rect 5, 6", "Ошибка в операторе"},
        {"decoradd a(1, 2) blob 5, 6", "Ошибка в операторе"},
        {"decoradd a(1, 2) 5, 6", "Ошибка в операторе"},
        {"decoradd a(1, 2) rect 5", "Слишком мало параметров"},
        {"decoradd a(1, 2) rect 1, 2, 3, 4, 5, 6, 7", "Слишком много параметров"},
        {"decoradd a(1, 2) rect 1, 2, 3, 4, 5, 6", ""},
        {"decoradd a(1, 2) image", "файл  не найден"},
        {"decoradd a(1, 2) image \"nothing.png\"", "файл nothing.png не найден"},
        {"decoradd a(1, 2) image \"notpic.txt\"", "файл notpic.txt не является изображением"},
        {"decoradd a(1, 2) image \"PIC.PNG\", 1, 2, 3, 4", ""},
        {"decoradd a(1, 2) animation \"strip.png\", 0, 0, 16, 16", "Слишком мало параметров"},
        {"decoradd a(1, 2) animation \"none.png\", 0, 0, 16, 16, 4", "файл none.png не найден"},
        {"decoradd a(1, 2) animation \"strip.png\", 0, 0, 0, 16, 4", ""},
        {"decoradd a(1, 2) gif \"none.gif\"", "файл none.gif не найден"},
        {"decoradd a(1, 2) gif \"anim.gif\", 1, 2, 3", ""},
        {"decoradd a(1, 2) clickarea 5, 6", "Слишком мало параметров"},
        {"decoradd a(1, 2) clickarea 5, 6, \"nowhere\"", ""},
        {"decoradd a(1, 2) text", ""},
        {"decoradd a(1, 2) text \"hi\", 0xFF0000, \"font\"", ""},
        {"decoradd a(1, 2) text \"hi\", \"font\", 1, 2, 3", ""},
        {"decoradd a(1, 2) text \"hi\", \"f1\", \"f2\"", "Ошибка в операторе"},
        {"decoradd a(1, 2) text \"hi\", 1, 2, 3, 4", "Ошибка в операторе"},
        {"decoradd a(1, 2) imgbutton \"pic.png\", \"start\"", ""},
        {"decoradd a(1, 2) imgbutton \"pic.png\", 0, 0, 8, 16, \"start\"", ""},
        {"decoradd a(1, 2) imgbutton \"pic.png\", 1, 2, 3, \"start\"", "Слишком мало параметров"},
        {"decoradd a(1, 2) imgbutton \"none.png\", \"start\"", "файл none.png не найден"},
        {"decoradd a(1, 2) imgbutton \"notpic.txt\", \"start\"",
         "файл notpic.txt не является изображением"},
        {"decoradd a(1, 2) textbutton \"Ok\"", "Слишком мало параметров"},
        {"decoradd a(1, 2) textbutton \"Ok\", \"nowhere\"", ""},
        {"decoradd a(1, 2) textbutton \"s\", \"Ok\", \"start\", 4, 5", ""},
        // The name-or-mask operators
        {"decormov r 5", "Слишком мало параметров"},
        {"decormov r 5, 6, 7, 8", "Слишком много параметров"},
        {"decormov zz 5, 6", "Декоратор zz не определен"},
        {"decormov ZZ 5, 6", "Декоратор zz не определен"},
        {"decormov q* 5, 6", "Декоратор q* не определен"},
        {"decormov (r) 5, 6", "Ошибка в имени декоратора"},
        {"decormov", "Ошибка в имени декоратора"},
        {"decormov r 1, 2, 3, 4, 5, 6, 7", "Слишком много параметров"},
        {"decorcol area 0xFF", "Неверный тип декоратора"},
        {"decorcol img 0xFF, 100, 3", "Слишком много параметров"},
        {"decorcol img 0xFF, 100", ""},
        {"decorcol t 0xFF, 100", ""},
        {"decorcol t 1, 2, 3", ""},
        {"decorcol t 1, 2, 3, 100", ""},
        {"decorcol t 1, 2, 3, 4, 5", "Слишком много параметров"},
        {"decorcol b 0xFF", "Неверный тип декоратора"},
        {"decorrot t 90", "Неверный тип декоратора"},
        {"decorscl b 2", "Неверный тип декоратора"},
        {"decorrot area 90", "Неверный тип декоратора"},
        {"decorrot r 90, 1000, 1", "Слишком много параметров"},
        {"decorscl area 2", "Неверный тип декоратора"},
        {"decorscl img 2, 1000, 1", "Слишком много параметров"},
        {"decorscr r \"mov 1, 2\", 3", "Слишком много параметров"},
        {"decorscr * \"\"", ""},
        // DECORDEL
        {"decordel q*", ""},
        {"decordel r, zz", "Декоратор zz не определен"},
        {"decordel r img", "Ошибка в операторе"},
        {"decordel r, (img", "Ошибка в имени декоратора"},
        // Sound, links and the output file
        {"fademusic 100", "Ошибка в параметрах"},
        {"fademusic \"loud\", 100", "Ошибка преобразования: \"loud\" не является числом"},
        {"fprint text", "Не определён файл для вывода!"},
        {"fpln", "Не определён файл для вывода!"},
        {"clsl", ""},
        {"voice stop", ""},
    };
    for (const auto& c : cases) {
        // The set-up ends with a line break, so the statement stands on a line of its own. It runs
        // before each case, so a statement that changes or deletes a decorator doesn't disturb the
        // next one.
        Run(std::string(kSetUp) + c.statement);
        // Comparing the whole list also catches a second message and any message from the set-up.
        if (*c.error)
            EXPECT_THAT(errors_, ElementsAre(c.error)) << c.statement;
        else
            EXPECT_THAT(errors_, ElementsAre()) << c.statement;
    }
}

TEST_F(PlayerOperators, DecorAddPlacesAndNamesDecorators) {
    // The nested brackets show that the position ends at the matching bracket, not at the first
    // closing one: (1 + 2) * 2 gives x = 6.
    Run("textcolor = 0xFF00\n"
        "decoradd Pic((1 + 2) * 2, 4) rect 5, 6\n"
        "decoradd deep(1, 2, 7) rect 5, 6, 0x80FF0000\n"
        "decoradd img(0, 0) image \"pic.png\", 4, 2\n"
        "decoradd anim(0, 0) animation \"strip.png\", 0, 0, 16, 16, 4\n"
        "decoradd none(0, 0) animation \"strip.png\", 0, 0, 16, 0, 4\n"
        "decoradd area(0, 0) clickarea 10, 20, \"start(1)\"");
    EXPECT_THAT(errors_, ElementsAre());
    EXPECT_EQ(Var("decor_pic_x"), "6");
    // Variable names ignore case, just like the decorator names inside them.
    EXPECT_EQ(Var("decor_PIC_Y"), "4");
    // Without a third value the depth is 0.
    EXPECT_EQ(Var("decor_pic_z"), "0");
    EXPECT_EQ(Var("decor_pic_width"), "5");
    // The colour comes from textcolor. 0xFF00 has no alpha, so it is made opaque: 0xFF00FF00.
    EXPECT_EQ(Num("decor_pic_color"), 0xFF00FF00);
    EXPECT_EQ(Var("decor_deep_z"), "7");
    // A colour that brings its own alpha, here 0x80, keeps it.
    EXPECT_EQ(Num("decor_deep_color"), 0x80FF0000);
    // An image without size takes the rest of the texture from its corner.
    EXPECT_EQ(Var("decor_img_width"), "28");
    // The corner is at 4, 2 in a picture of 32 by 16, which leaves 32 - 4 = 28 and 16 - 2 = 14.
    EXPECT_EQ(Var("decor_img_height"), "14");
    // The width of one frame, not the 64 of the whole strip.
    EXPECT_EQ(Var("decor_anim_width"), "16");
    // A frame of height 0 makes no decorator and gives no message either.
    EXPECT_EQ(Find("none"), nullptr);
    // The target keeps its arguments just as they were written.
    EXPECT_EQ(Var("decor_area_target"), "start(1)");
    // The list is in depth order, the names in lower case.
    TlxDecoratorList& list = context_->Decorators();
    // Six statements, but the one with the empty frame added nothing.
    ASSERT_EQ(list.Count(), 5);
    // Depth 7 against 0 for the others: the greater depth comes first in the list.
    EXPECT_EQ(list.Name(0), "deep");

    // A second decorator of the same name replaces the first.
    Load(":start\ndecoradd a(1, 1, 3) rect 1, 1\ndecoradd A(2, 2, -3) rect 1, 1\nend\n");
    interpreter_.Execute(*context_);
    ASSERT_EQ(context_->Decorators().Count(), 1);
    // The depth of the second statement, so the decorator was replaced and not merely kept.
    EXPECT_EQ(Var("decor_a_z"), "-3");
}

TEST_F(PlayerOperators, DecorAddMakesTextsAndButtons) {
    // The two colours are set first because the text takes its defaults from them.
    Run("textcolor = 0xFF00\nlinkcolor = 0xFF\n"
        "decoradd t(1, 2, -1) text \"hi\", 0xFF0000, \"\"\n"
        "decoradd b(3, 4) imgbutton \"pic.png\", 8, 0, 16, 16, \"start(1)\"\n"
        "decoradd c(5, 6) textbutton \"Ok\", 7\n"
        "decoradd d(5, 6) textbutton \"style\", \"Ok\", \"start\"\n"
        "decoradd e(0, 0) imgbutton \"pic.png\", \"start(1)\"");
    EXPECT_THAT(errors_, ElementsAre());
    EXPECT_EQ(Var("decor_t_text"), "hi");
    // The colour given in the statement wins over textcolor and is made opaque.
    EXPECT_EQ(Num("decor_t_color"), 0xFFFF0000);
    // Taken from linkcolor, since the statement names no link colour: 0xFF becomes 0xFF0000FF.
    EXPECT_EQ(Num("decor_t_linkcolor"), 0xFF0000FF);
    // The width given for the part, not the picture's 32.
    EXPECT_EQ(Var("decor_b_width"), "16");
    EXPECT_EQ(Var("decor_b_target"), "start(1)");
    // A target written as a number is the empty text: no action.
    EXPECT_EQ(Var("decor_c_target"), "");
    EXPECT_EQ(Var("decor_c_text"), "Ok");
    // With three strings the first is the style, so the caption is the second.
    EXPECT_EQ(Var("decor_d_text"), "Ok");
    // Two buttons of one target share its action key.
    const auto key = [this](const char* name) {
        // The cast to a reference throws if the decorator has no target, but the name must exist,
        // because Find's result is used without a check.
        return dynamic_cast<IlxTargetHolder&>(*Find(name)).GetTargetProcessor().ActionKey();
    };
    // Two empty keys would be equal too, so this has to hold before the comparison means
    // something.
    EXPECT_FALSE(key("b").empty());
    EXPECT_EQ(key("b"), key("e"));
    // "start(1)" and "start" lead to the same label but differ in arguments, so they are different
    // actions.
    EXPECT_NE(key("b"), key("d"));
}

TEST_F(PlayerOperators, MovingColouringTurningAndScaling) {
    // Each operator is used with and without a time. Without one, or with 0, the change happens at
    // once; with one it is only started, and no update runs in this test to carry it on.
    Run(std::string(kSetUp) + "decormov r 10, 20\n"
                              "decormov img 30, 40, 1000\n"
                              "decorcol r 0xFF00, 0\n"
                              "decorcol img 0x80FF0000, 500\n"
                              "decorrot img 90\ndecorrot img 90\n"
                              "decorrot r 45, 1000\n"
                              "decorscl img 2\n"
                              "decorscl r 3, 1000");
    EXPECT_THAT(errors_, ElementsAre());
    // Both references are good only until the next Run, which makes new decorators under these
    // names.
    auto& r = dynamic_cast<TlxRectangleDecorator&>(*Find("r"));
    auto& img = dynamic_cast<TlxSpriteDecorator&>(*Find("img"));
    EXPECT_EQ(r.X(), 10);
    EXPECT_EQ(r.Y(), 20);
    EXPECT_FALSE(r.Moving());
    EXPECT_TRUE(img.Moving());
    // The glide to 30 has begun but no time has passed, so x is still the old one.
    EXPECT_EQ(img.X(), 0);
    EXPECT_EQ(r.Color(), 0xFF00FF00);
    EXPECT_TRUE(img.Blending());
    // Turning adds up: 90 and 90 give 180.
    EXPECT_EQ(img.Angle(), 180);
    EXPECT_TRUE(r.Turning());
    EXPECT_EQ(img.Scale(), 2);
    EXPECT_TRUE(r.Scaling());

    // A time of 0 or less jumps, and stops the glide.
    Run(std::string(kSetUp) + "decormov r 10, 20, 1000\ndecormov r 5, 6, -1");
    EXPECT_FALSE(Find("r")->Moving());
    // The second DECORMOV jumps to 5 and drops the glide towards 10.
    EXPECT_EQ(Find("r")->X(), 5);
}

TEST_F(PlayerOperators, MasksWorkOnEveryMatchingDecorator) {
    // "red?" stands for one more character, so it takes red1 and red2 but not blue. The area is
    // added last, so "*" reaches the three rectangles before it.
    Run("decoradd red1(0, 0) rect 1, 1\ndecoradd red2(0, 0) rect 1, 1\n"
        "decoradd blue(0, 0) rect 1, 1\ndecoradd area(0, 0) clickarea 1, 1, \"\"\n"
        "decormov red? 7, 8\n"
        "decorcol * 0xFF");
    // The mask stops at the area, which has no colour; those before it
    // keep their new colour.
    EXPECT_THAT(errors_, ElementsAre("Неверный тип декоратора"));
    EXPECT_EQ(Var("decor_red1_x"), "7");
    EXPECT_EQ(Var("decor_red2_x"), "7");
    // Not matched by the mask, so it stays where it was made.
    EXPECT_EQ(Var("decor_blue_x"), "0");
    EXPECT_EQ(Num("decor_red1_color"), 0xFF0000FF);
    EXPECT_EQ(Num("decor_red2_color"), 0xFF0000FF);
    EXPECT_EQ(Num("decor_blue_color"), 0xFF0000FF);
}

TEST_F(PlayerOperators, DecorDelDeletesByNameAndMask) {
    const auto names = [this] {
        std::vector<std::string> out;
        for (int i = 0; i < context_->Decorators().Count(); ++i)
            out.push_back(context_->Decorators().Name(i));
        return out;
    };
    // Falling depths fix the order of the list, which the exact comparisons below rely on.
    const std::string three = "decoradd a1(0, 0, 3) rect 1, 1\ndecoradd a2(0, 0, 2) rect 1, 1\n"
                              "decoradd b(0, 0, 1) rect 1, 1\n";
    Run(three + "decordel a*");
    EXPECT_THAT(names(), ElementsAre("b"));
    // Without a name, even with spaces behind the operator, it deletes them all.
    Run(three + "decordel  ");
    EXPECT_THAT(names(), ElementsAre());
    // The names are taken from left to right: b and a1 are gone when zz stops the statement, and
    // a2 is never reached. What was deleted before the error stays deleted.
    Run(three + "decordel B, a1, zz, a2");
    EXPECT_THAT(errors_, ElementsAre("Декоратор zz не определен"));
    EXPECT_THAT(names(), ElementsAre("a2"));
}

TEST_F(PlayerOperators, WritingTheOutputFile) {
    // Only the last part of a path counts: "..\..\Out.DAT" becomes out.txt in the quest folder, in
    // lower case and with its own extension. Later, fp_filename switches back to the first file
    // without emptying it.
    Run("newfile ..\\..\\Out.DAT\n"
        "fprint a\nfprintln b\nfp c\nfpln\nfprint\n"
        "newfile other\nfprint x\n"
        "fp_filename = \"out\"\nfprint d");
    EXPECT_THAT(errors_, ElementsAre());
    EXPECT_EQ(Var("fp_filename"), "out.txt");
    // "a" and "b" share a line, FPRINTLN and FPLN each add a line break, the FPRINT without text
    // adds nothing, and "d" is appended after the switch back.
    EXPECT_EQ(test::ReadFileText(folder_ / "out.txt"), "ab\r\nc\r\nd");
    EXPECT_EQ(test::ReadFileText(folder_ / "other.txt"), "x");
    // Looks one folder up, where a path that was followed could have put the file.
    EXPECT_FALSE(std::filesystem::exists(folder_.parent_path() / "out.txt"));

    // NEWFILE starts the file again; a name of dots leaves no output file.
    Run("newfile out\nfprint fresh\nnewfile ..\nfprint lost");
    // The text of the first run is gone, because NEWFILE starts anew, and "lost" went nowhere.
    EXPECT_EQ(test::ReadFileText(folder_ / "out.txt"), "fresh");
    EXPECT_THAT(errors_, ElementsAre("Не определён файл для вывода!"));

    // A file that cannot be written.
    std::filesystem::create_directory(folder_ / "dir.txt");
    // A folder already bears the file's name, which makes writing fail without needing special
    // file rights.
    Run("fp_filename = \"dir\"\nfprint x");
    // The message has the full path. QuestFolder ends with its separator, so the name follows
    // directly.
    EXPECT_THAT(errors_, ElementsAre("Не удалось записать в файл " + cp1251::ToUtf8(QuestFolder()) +
                                     "dir.txt"));
    Run("newfile dir\nfprint x");
    // NEWFILE clears an old file but must leave a folder of that name alone.
    EXPECT_TRUE(std::filesystem::is_directory(folder_ / "dir.txt"));
}

TEST_F(PlayerOperators, AbsolutePathsAndEmptyNamesStayInTheQuestFolder) {
    const std::filesystem::path outside = folder_.parent_path() / "lumbrix_escape_probe.txt";
    // A file left over from an earlier run would otherwise make the check below fail.
    std::filesystem::remove(outside);
    const std::string absolute = cp1251::FromUtf8(outside.string());
    Run("fp_filename = \"" + outside.string() + "\"\nfprint x\n");
    EXPECT_THAT(errors_, ElementsAre());
    EXPECT_FALSE(std::filesystem::exists(outside));
    // The path is cut down to its file name, so the text lands inside the quest folder.
    EXPECT_EQ(test::ReadFileText(folder_ / "lumbrix_escape_probe.txt"), "x");
    // Both ways to give an empty name leave no output file, so each FPRINT reports once.
    Run("newfile  \nfprint x\nfp_filename = \"\"\nfprint y");
    EXPECT_THAT(errors_,
                ElementsAre("Не определён файл для вывода!", "Не определён файл для вывода!"));
}

TEST_F(PlayerOperators, EveryOperatorButClslIsRefusedWhileAMenuIsBuilt) {
    Load(":start\nbtn %menu, Menu\nend\n"
         ":menu\ndecoradd a(1, 2) rect 1, 1\nimage pic.png\nfademusic 1, 1\nvoice x\n"
         "newfile x\nfprint x\ndecordel\nclsl\nbtn start, Entry\nend\n");
    interpreter_.Execute(*context_);
    // Taken before the menu is built, so that only the CLSL inside it is counted.
    const int disabled = pane_.links_disabled;
    interpreter_.BuildMenu(*context_, context_->Buttons().at(0).Key, false);
    // One for each of the seven statements before CLSL. The building goes on after a refusal, or
    // there would be only one.
    EXPECT_EQ(errors_.size(), 7u);
    for (const std::string& error : errors_)
        EXPECT_EQ(error, "Оператор нельзя использовать при построении меню!");
    // CLSL is the one operator here that still works in a menu, and it worked once.
    EXPECT_EQ(pane_.links_disabled, disabled + 1);
    // The button behind the refused statements is still added to the menu.
    EXPECT_EQ(context_->MenuButtons().size(), 1u);
}

} // namespace
