// Decorator scripts: what compiles and every compile error; each command's
// effect at chosen times, with frames driven by the engine's clock; repeats,
// removal, random ranges; a script that never waits; saving in the middle of
// a glide or a pause.

#include "core/lumxFiler.h"
#include "engine/moxCore.h"
#include "engine/moxFakePlatform.h"
#include "game/lxDecorScript.h"
#include "game/lxSpriteDecorators.h"
#include "game/lxTextDecorator.h"
#include "lxPlayerFixture.h"

#include <cstdio>
#include <gmock/gmock.h>
#include <set>
#include <sstream>

using namespace lumbrix;
using namespace lumbrix::testing;
using ::testing::ElementsAre;

namespace {

// The commands as "kind", "x" when it goes straight on, "r" when relative,
// then the parameters; commands joined by "/".
std::string Shape(const std::optional<TlxDSScript>& script) {
    if (!script)
        return "none";
    std::string out;
    for (const TlxDSCommand& command : *script) {
        if (!out.empty())
            out += "/";
        out += std::to_string(command.Kind) + (command.NoWait ? "x" : "") +
               (command.Relative ? "r" : "") + "(";
        for (std::size_t i = 0; i < command.Params.size(); ++i) {
            const TlxDSParameter& p = command.Params[i];
            // Ten significant digits print a 32-bit colour in full, such as 4278255360; the six
            // that %g gives by default would round it.
            char number[64];
            if (p.Type == TlxDSParameter::Random)
                std::snprintf(number, sizeof number, "r(%.10g,%.10g)", p.Min, p.Max);
            else
                std::snprintf(number, sizeof number, "%.10g", p.Value);
            out += (i ? "," : "") + std::string(number);
        }
        out += ")";
    }
    return out;
}

std::string Compiled(const char* utf8) {
    // The compiler is given CP1251 text, so the UTF-8 case is converted on the way in and the
    // message on the way back. Returning the message as the result lets good and bad scripts be
    // compared in the same way.
    try {
        return Shape(CompileScript(cp1251::FromUtf8(utf8)));
    } catch (const ELUMXRunTimeError& e) {
        return cp1251::ToUtf8(e.what());
    }
}

// A command without a time goes straight on, one with a time waits, and the x suffix turns waiting
// off. For col the count decides: 1 or 4 numbers are a colour alone, 2 or 5 end with a time. mvr
// and rot are the relative forms of mov and ang and share their kinds, 0 and 2. A minus ends the
// command word, so mov-1 needs no blank, and one closing slash is allowed.
TEST(CompileScript, CommandsAndTheirForms) {
    const struct {
        const char* text;
        const char* shape;
    } cases[] = {
        {"", "none"},
        {"  \t ", "none"},
        {"MOV 1, 2", "0x(1,2)"},
        {"movx 100, 200, 1000/col 0xFF00FF00", "0x(100,200,1000)/1x(4278255360)"},
        {"mov 100, 200, 1000", "0(100,200,1000)"},
        {"mvr -10,0,100/rst/", "0r(-10,0,100)/6x()"},
        {"mov-1, 2", "0x(-1,2)"},
        {"col 1", "1x(1)"},
        {"col 1, 2", "1(1,2)"},
        {"colx 1, 2", "1x(1,2)"},
        {"col 1, 2, 3, 4", "1x(1,2,3,4)"},
        {"col 1, 2, 3, 4, 5", "1(1,2,3,4,5)"},
        {"ang 5", "2x(5)"},
        {"rot 5", "2xr(5)"},
        {"rot 90, 0", "2r(90,0)"},
        {"rsp 90 / del", "3x(90)/7x()"},
        {"scl 2", "4x(2)"},
        {"scl r(-5, 5), 1.5", "4(r(-5,5),1.5)"},
        {"mov R( -5 , 5 ), r(0,0.5)", "0x(r(-5,5),r(0,0.5))"},
        {"pau 500", "5(500)"},
        {"paux 500", "5x(500)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Compiled(c.text), c.shape) << c.text;
}

// Positions count from 1 and mark where reading failed, possibly one past the end: "mov 1" has
// five characters and reports 6, while "col 1, 2, 3/del" reports its slash at 12. Digits belong to
// the command word, so mov1 is unknown although mov-1 compiles. A random range needs a minimum
// strictly below its maximum.
TEST(CompileScript, ErrorsNameTheirPlace) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"1 mov", "[DS] Ожидалась команда (позиция 1)"},
        {"mov 1, 2//del", "[DS] Ожидалась команда (позиция 10)"},
        {"\"mov\" 1, 2", "[DS] Ожидалась команда (позиция 1)"},
        {"mova 1, 2", "[DS] Неизвестная команда, \"mova\""},
        {"MOVE 1, 2", "[DS] Неизвестная команда, \"move\""},
        {"movxx 1, 2", "[DS] Неизвестная команда, \"movxx\""},
        {"mo 1, 2", "[DS] Неизвестная команда, \"mo\""},
        {"m", "[DS] Неизвестная команда, \"m\""},
        {"mov1, 2", "[DS] Неизвестная команда, \"mov1\""},
        {"mov 1", "[DS] Неверное число параметров (позиция 6)"},
        {"col 1, 2, 3/del", "[DS] Неверное число параметров (позиция 12)"},
        {"rst 1", "[DS] Неверное число параметров (позиция 6)"},
        {"col 1, 2, 3, 4, 5, 6", "[DS] Неверное число параметров (позиция 21)"},
        {"mov 1 2", "[DS] Ошибка в параметре (позиция 7)"},
        {"mov 1, x", "[DS] Ошибка в параметре (позиция 8)"},
        {"mov -x, 1", "[DS] Ошибка в параметре (позиция 6)"},
        {"mov 1,", "[DS] Ошибка в параметре (позиция 7)"},
        {"mov ,1", "[DS] Ошибка в параметре (позиция 5)"},
        {"mov r 5, 1", "[DS] Ошибка в параметре (позиция 7)"},
        {"mov r(5 6), 1", "[DS] Ошибка в параметре (позиция 9)"},
        {"mov r(5, 6, 1)", "[DS] Ошибка в параметре (позиция 11)"},
        {"mov r(5, 5), 1",
         "[DS] Минимальное значение должно быть меньше максимального (позиция 11)"},
        {"mov r(6, -6), 1",
         "[DS] Минимальное значение должно быть меньше максимального (позиция 12)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Compiled(c.text), c.message) << c.text;
}

// Frames of the engine's loop on a clock the test moves: every frame is
// 125 ms, so glides and blends land on whole values.
class DecorScripts : public PlayerFixture {
protected:
    // 0.125 s is exact in binary, so eight frames add up to exactly one second. Times in the
    // tables have to be multiples of this step, or RunTo would overshoot them.
    static constexpr std::uint32_t kFrameMs = 125;

    void SetUp() override {
        PlayerFixture::SetUp();
        UseFixedFont();
        // The platform shares world_ with the test, which is how Frame can move the clock that the
        // engine reads.
        CreateCore(800, 600, true, "scripts", std::make_unique<fake::TPlatform>(world_));
        gCore->SetLogPath(log_path_);
        gCore->UseSound = false;
        ASSERT_TRUE(gCore->InitEngine());
        // Setting finished ends FrameLoop after one frame, so one call to it is one update of the
        // decorators.
        gCore->OnFrame = [this](bool& finished, float delta) {
            context_->Decorators().UpdateAll(delta);
            finished = true;
        };
    }
    void TearDown() override {
        // The context is released before the engine, so its decorators do not outlive gCore. The
        // log is removed only after the engine that writes it is gone.
        context_.reset();
        gCore.reset();
        std::filesystem::remove(log_path_);
        PlayerFixture::TearDown();
    }

    // The decorators are of three kinds because commands act differently on them: r has a colour,
    // angle and scale, a ignores commands for these, and t has link colours as well.
    static std::string Quest(const std::string& statements) {
        return ":start\n"
               "decoradd r(0, 0, 1) rect 10, 10, 0xFFFFFFFF\n"
               "decoradd a(0, 0, 1) clickarea 10, 10, \"start\"\n"
               "decoradd t(0, 0, 1) text \"[[go|start]]\"\n" +
               statements + "\nend\n";
    }
    // A new game at time 0 that runs the statements (UTF-8) after placing
    // its decorators.
    void Start(const std::string& statements) {
        // The source is kept so that a test can load the same quest again before restoring a save.
        quest_ = Quest(statements);
        Load(quest_);
        errors_.clear();
        // A script's first pass runs here, while decorscr is carried out, and not on the next
        // frame; the steps at time 0 rely on that.
        interpreter_.Execute(*context_);
        now_ = 0;
    }
    static std::string Scr(const char* name, const char* script) {
        return std::string("decorscr ") + name + " \"" + script + "\"\n";
    }
    void Frame() {
        world_->Now += kFrameMs;
        now_ += kFrameMs;
        gCore->FrameLoop();
    }
    // Time only moves forward, so steps have to be listed in rising order. A time already reached
    // runs no frame.
    void RunTo(std::uint32_t ms) {
        while (now_ < ms)
            Frame();
    }

    // What can be seen of a decorator as "key=value" words.
    std::string Describe(const char* name) {
        TlxBaseDecorator* d = context_->FindDecorator(name);
        if (!d)
            return "gone";
        char text[256];
        std::snprintf(text, sizeof text,
                      "alive x=%g y=%g script=%d pos=%d wait=%g moving=%d dead=%d", d->X(), d->Y(),
                      d->Script() ? 1 : 0, static_cast<int>(d->ScriptPos()),
                      static_cast<double>(d->ScriptWait()), d->Moving() ? 1 : 0, d->Dead() ? 1 : 0);
        std::string out = text;
        if (auto* colored = dynamic_cast<TlxColoredDecorator*>(d)) {
            std::snprintf(text, sizeof text, " c=%08X", colored->Color());
            out += text;
        }
        if (auto* graphic = dynamic_cast<TlxGraphicDecorator*>(d)) {
            std::snprintf(text, sizeof text, " a=%g s=%g spin=%g", graphic->Angle(),
                          graphic->Scale(), graphic->RotSpeed());
            out += text;
        }
        if (auto* words = dynamic_cast<TlxTextDecorator*>(d)) {
            std::snprintf(text, sizeof text, " l=%08X h=%08X", words->LinkColor(),
                          words->LinkHighlightColor());
            out += text;
        }
        return out;
    }
    // The words of `expected` that the description lacks.
    std::string Missing(const char* name, const std::string& expected) {
        // Words are compared as a set, so their order does not matter and a step names only what
        // it is about: "x=5 script=0" passes whatever y is. The result is empty on success,
        // otherwise the missing words and the whole description.
        std::istringstream have_words(Describe(name));
        const std::set<std::string> have{std::istream_iterator<std::string>(have_words), {}};
        std::istringstream want(expected);
        std::string missing;
        for (std::string word; want >> word;)
            if (!have.contains(word))
                missing += word + " ";
        return missing.empty() ? "" : missing + "in: " + Describe(name);
    }

    std::shared_ptr<fake::TFakeWorld> world_ = std::make_shared<fake::TFakeWorld>();
    std::filesystem::path log_path_ = test::PerTestPath("scripts", ".log");
    std::uint32_t now_ = 0;
    std::string quest_;
};

// Waits end on whole frames and the remainder is lost: "mvr 10, 0, 100/rst" makes one move per 125
// ms frame, so x is 80 after 1000 ms, not 100. A time of 0 still ends the pass, so in "mov 7, 8,
// 0/mov 1, 1" the second move comes at 125. del marks the decorator dead at once and the commands
// after it do not run; it is gone on the next frame.
TEST_F(DecorScripts, EachCommandAtItsTime) {
    struct TStep {
        std::uint32_t at;
        const char* expect;
    };
    // Angles wrap at 360: 350 plus 20 gives 10, and 90 degrees a second for 5 s is 450, again 90.
    // On r, four colour parts are alpha, red, green and blue. Negative parts become 0 and large
    // ones keep their low byte, so "-1.4, 511, 256.6, -300" gives 00FF0100, as 256.6 rounds to
    // 257. Alpha 0 stays 0 in this form, unlike in a single number.
    const struct {
        const char* name;
        const char* script;
        // Halfway from FFFFFFFF to 80FFFFFF the alpha is 191.5, shown as BF (191). On a text, a
        // single colour with a time also passes its alpha to the link colours, which keep their
        // own red, green and blue: 3D56C0 becomes 803D56C0.
        std::vector<TStep> steps;
    } cases[] = {
        // A glide that is the last command: the script is gone at once, the
        // glide goes on.
        {"r",
         "mov 100, 50, 1000",
         {{0, "x=0 script=0 moving=1"},
          {500, "x=50 y=25"},
          {1000, "x=100 y=50"},
          {1125, "x=100 y=50 moving=0"}}},
        {"r", "movx 100, 200, 1000/col 0xFF00FF00", {{0, "c=FF00FF00 moving=1"}, {500, "x=50"}}},
        {"r",
         "mov 100, 200, 1000/col 0xFF00FF00",
         {{875, "c=FFFFFFFF script=1"}, {1000, "x=100 c=FF00FF00 script=0"}}},
        {"r", "mov 7, 8", {{0, "x=7 y=8 moving=0 script=0"}}},
        {"r", "mov 7, 8, 0/mov 1, 1", {{0, "x=7 y=8 script=1"}, {125, "x=1 y=1 script=0"}}},
        {"r", "pau 500/del", {{375, "alive"}, {500, "gone"}}},
        {"r", "del/mov 5, 5", {{0, "dead=1 x=0"}, {125, "gone"}}},
        {"r", "rsp 90", {{0, "script=0 spin=90"}, {1000, "a=90"}, {5000, "a=90"}}},
        {"r",
         "mvr 10, 0, 100/rst",
         {{0, "x=0 script=1"}, {125, "x=10"}, {1000, "x=80 script=1 pos=1"}}},
        {"r", "mvr 5, -5/mvr 5, -5", {{0, "x=10 y=-10"}}},
        {"r", "rot 90, 0/ang 45", {{0, "a=90 script=1"}, {125, "a=45 script=0"}}},
        {"r", "ang 350/rot 20", {{0, "a=10"}}},
        {"r", "rot 90, 1000", {{500, "a=45"}, {1000, "a=90"}}},
        {"r", "scl 2, 1000", {{500, "s=1.5"}, {1000, "s=2"}}},
        {"r",
         "scl 3/paux 1000/mov 4, 4, 0/mov 9, 9",
         {{0, "s=3 x=4 script=1"}, {125, "x=9 script=0"}}},
        {"r", "col 128, 255, 0, 0", {{0, "c=80FF0000"}}},
        {"r", "col 0x80FFFFFF, 1000", {{500, "c=BFFFFFFF"}, {1000, "c=80FFFFFF"}}},
        {"r", "col 0, 0, 0, 255, 0/col 0xFF0000", {{0, "c=000000FF"}, {125, "c=FFFF0000"}}},
        {"r", "col -1.4, 511, 256.6, -300", {{0, "c=00FF0100"}}},
        // A text reads four numbers as its colour, link colour, highlight
        // colour and a time.
        {"t", "col 128, 255, 0, 0", {{0, "c=FF000080 l=FF0000FF h=FF000000"}}},
        {"t",
         "col 0xFF000000, 0xFFFF0000, 0xFF0000FF, 1000/mov 7, 7",
         {{0, "x=7"}, {1000, "c=FF000000 l=FFFF0000 h=FF0000FF"}}},
        {"t",
         "col 0xFF000000, 0xFFFF0000, 0xFF0000FF, 1000, 0/mov 7, 7",
         {{875, "x=0"}, {1000, "x=7 c=FF000000 l=FFFF0000 h=FF0000FF"}}},
        {"t",
         "col 0x80FFFFFF, 0/ang 5/mov 3, 3",
         {{0, "c=80FFFFFF l=803D56C0 h=806F89FC script=1"}, {125, "x=3 script=0"}}},
        // What a kind does not handle does nothing; waiting forms still end
        // the pass.
        {"a", "col 0xFF0000, 1000/mov 5, 5", {{0, "x=0 script=1"}, {125, "x=5 script=0"}}},
        {"a", "ang 30/rot 5, 100/scl 2/mov 5, 5", {{0, "x=0"}, {125, "x=5"}}},
        {"a", "mvr 3, 4, 1000/rst", {{0, "x=0"}, {1000, "x=3 y=4"}, {2000, "x=6 y=8"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ": " + c.script);
        Start(Scr(c.name, c.script));
        ASSERT_THAT(errors_, ElementsAre());
        for (const TStep& step : c.steps) {
            RunTo(step.at);
            EXPECT_EQ(Missing(c.name, step.expect), "") << "at " << step.at;
        }
    }
}

TEST_F(DecorScripts, RandomRangesDrawAgainOnEveryPass) {
    Start("");
    context_->SeedRandom(7);
    // The time of 0 ends the pass after one move, so each frame shows one draw, and the fixed seed
    // makes the draws repeatable.
    context_->FindDecorator("r")->SetScript(CompileScript("mvr r(0, 100), r(-1, 0), 0/rst"));
    std::set<float> steps;
    float x = context_->FindDecorator("r")->X();
    for (int i = 0; i < 20; ++i) {
        Frame();
        const float next = context_->FindDecorator("r")->X();
        // The minimum may be drawn, the maximum may not. A range drawn only once, at compile time,
        // would give the same step twenty times, which the count of different steps below rules
        // out.
        EXPECT_GE(next - x, 0);
        EXPECT_LT(next - x, 100);
        EXPECT_LE(context_->FindDecorator("r")->Y(), 0);
        steps.insert(next - x);
        x = next;
    }
    EXPECT_GT(steps.size(), 10u);
}

TEST_F(DecorScripts, ScriptsStartStopAndSurviveTheirErrors) {
    // Each decorator of a mask runs the script for itself; scripts that do
    // not compile leave the running one as it was.
    Start(Scr("*", "pau 250/mvr 5, 0") + Scr("r", "mov 1") + "decor_r_script = \"bogus\"\n" +
          "decor_a_script = \"\"");
    // The empty script adds no error here, because it is a valid way to stop a script.
    EXPECT_THAT(errors_, ElementsAre("[DS] Неверное число параметров (позиция 6)",
                                     "[DS] Неизвестная команда, \"bogus\""));
    RunTo(250);
    EXPECT_EQ(Missing("r", "x=5 script=0"), "");
    // An empty script stops the running one.
    EXPECT_EQ(Missing("a", "x=0 script=0"), "");

    // The property starts a script as the operator does, and reads empty.
    Set("decor_r_script", TLUMXValue("pau 250/mov 2, 2"));
    // The wait is kept in seconds, so 250 ms shows as 0.25.
    EXPECT_EQ(Missing("r", "script=1 wait=0.25"), "");
    EXPECT_EQ(Var("decor_r_script"), "");
    Set("decor_r_script", TLUMXValue(""));
    // Long after the 250 ms pause x is still 5 and not 2, so the empty script did cancel the
    // pending move.
    RunTo(1000);
    EXPECT_EQ(Missing("r", "x=5 script=0"), "");
}

TEST_F(DecorScripts, AScriptThatNeverWaitsIsCutEveryFrameAndReportedOnce) {
    Start(Scr("r", "ang 10/rot 1/rst") + Scr("a", "mvr 1, 0/rst"));
    auto& area = *context_->FindDecorator("a");
    // A pass is cut after kMaxScriptCommandsPerPass commands and rst counts as one of them, so
    // "mvr 1, 0/rst" moves once per two commands and x rises by half the limit.
    EXPECT_EQ(area.X(), kMaxScriptCommandsPerPass / 2);
    for (int i = 0; i < 3; ++i)
        Frame();
    // Four passes have run by now, one in Start and three in frames. The script is cut each time
    // but not stopped, and the log still holds one line for each decorator.
    EXPECT_EQ(area.X(), 4 * kMaxScriptCommandsPerPass / 2);
    EXPECT_TRUE(area.Script());
    const std::string log = test::ReadFileText(log_path_);
    const auto count = [&log](const std::string& what) {
        std::size_t n = 0;
        for (std::size_t at = log.find(what); at != std::string::npos; at = log.find(what, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count("decorator \"r\" runs " + std::to_string(kMaxScriptCommandsPerPass) +
                    " commands without a wait"),
              1u)
        << log;
    EXPECT_EQ(count("decorator \"a\" runs"), 1u) << log;
}

TEST_F(DecorScripts, ASavedGameGoesOnWithTheSameFrames) {
    // Saved in the middle of the glide and in the middle of the pause.
    for (const std::uint32_t save_at : {375u, 1250u}) {
        SCOPED_TRACE(save_at);
        // At 375 ms r is in its glide; at 1250 it is in the pause that lasts from 1000 to 1500,
        // while t is in its second blend. A round of r takes 2250 ms, so the 30 frames (3750 ms)
        // also pass its rst.
        Start(Scr("r", "mov 100, 0, 1000/pau 500/mvr -50, 20, 500/scl 2, 250/scl 1/rst") +
              Scr("t", "col 0x40FFFFFF, 0xFF00, 0xFF, 1000, 0/col 0xFF000000, 0/rst"));
        RunTo(save_at);
        std::ostringstream saved;
        context_->SaveToStream(saved, "", "caption");
        const auto frames = [this] {
            std::vector<std::string> seen;
            for (int i = 0; i < 30; ++i) {
                Frame();
                seen.push_back(Describe("r") + " | " + Describe("t"));
            }
            return seen;
        };
        const std::vector<std::string> played_on = frames();

        Load(quest_);
        std::istringstream in(saved.str());
        // The fake clock is not turned back for this second run, so a save that held absolute
        // times would give other frames than the game that played on.
        context_->LoadFromStream(in, false);
        EXPECT_EQ(frames(), played_on);
    }
}

TEST_F(DecorScripts, DamagedScriptRecordsAreRefused) {
    // A command whose parameters do not fit its kind, and a position past
    // the end of the script.
    const auto load = [](TlxDSCommand command) {
        std::ostringstream out;
        TLUMXFiler writer(out);
        SaveScript(writer, {command});
        std::istringstream in(out.str());
        TLUMXFiler reader(in);
        LoadScript(reader);
    };
    // One default parameter is too few for a move, which takes two or three. Kind 9 is no command
    // at all, while five parameters are a valid count for a colour.
    EXPECT_THROW(load({dsMove, false, false, {{}}}), ELUMXRunTimeError);
    EXPECT_THROW(load({9, true, false, {}}), ELUMXRunTimeError);
    EXPECT_NO_THROW(load({dsColor, false, false, {{}, {}, {}, {}, {}}}));

    Start(Scr("r", "pau 500/mov 1, 1"));
    std::ostringstream saved;
    context_->SaveToStream(saved, "", "caption");
    std::string bytes = saved.str();
    // ScriptWait (0.5), ScriptPos (1: the pause has run) and the command
    // count (2).
    const std::string wait_and_pos("\x00\x00\x00\x3F\x01\x00\x00\x00\x02\x00\x00\x00", 12);
    // The pattern is little-endian, with 0.5 as the float 0x3F000000. Its length of 12 is given
    // because the literal holds zero bytes, the first of which would otherwise end the string.
    const std::size_t at = bytes.find(wait_and_pos);
    ASSERT_NE(at, std::string::npos);
    // This is the low byte of ScriptPos. With two commands the valid positions are 0 and 1, so 2
    // is the smallest one that has to be refused.
    bytes[at + 4] = 2;
    Load(quest_);
    std::istringstream in(bytes);
    EXPECT_THROW(context_->LoadFromStream(in, false), ELUMXRunTimeError);
}

} // namespace
