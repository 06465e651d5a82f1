/*
 * Runs a small quest to one of its waits, saves it, loads the save into a fresh context and checks
 * that both go on alike. Started puts the quest into code_ and executes it through interp_. Saved
 * and Load then carry the state through memory, and StateBytes gives the form in which two
 * contexts are compared. Further tests damage the bytes and require a refused load to leave the
 * game as it was. The last ones write real files, directly, through the SAVE operator and through
 * the numbered slots.
 */
#include "base/cp1251.h"
#include "base/cp1251_literal.h"
#include "core/lumxErrors.h"
#include "core/lumxFiler.h"
#include "core/lumxSaveFile.h"
#include "core/lxSaveLoadManager.h"
#include "lumxInterpTestFixture.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

using namespace lumbrix;
using namespace lumbrix::cp1251_literals;

namespace {

namespace fs = std::filesystem;

std::string S(std::string_view s) {
    return std::string(s);
}

// Appends data of its own after the base state, as the player's context does.
class DerivedContext : public test::RecordingContext {
public:
    using RecordingContext::RecordingContext;
    // The failure is raised after the base state has been written, so a save with FailSaving set
    // breaks off with part of its data already out.
    void SaveToFiler(TmoxFiler& filer) override {
        RecordingContext::SaveToFiler(filer);
        if (FailSaving)
            throw EmoxStreamError("disk full");
        filer.WriteString(Extra);
    }
    // Reads in the order of SaveToFiler. Extra is the last thing in the stream, so a file cut near
    // its end fails here, after the base state has been read.
    void LoadFromFiler(TmoxFiler& filer) override {
        RecordingContext::LoadFromFiler(filer);
        Extra = filer.ReadString();
    }
    std::string Extra;
    bool FailSaving = false;
};

// Everything a load may change, as one comparable value.
struct Observed {
    std::string State; // the base state as the save format writes it
    std::vector<TLUMXInventoryItem> Inventory;
    std::vector<TLUMXButton> MenuButtons;
    std::size_t MenuActions = 0;
    TLUMXRunState RunState = rsNotStarted;
    std::string OpArgs, Answer, Extra;
    // The address of the current point and not its contents: a refused load must keep the very
    // same frame object.
    const TLUMXExecutionPoint* Frame = nullptr;

    // Items and actions are matched on reduced data: inventory by name, count and order, menu
    // actions by their number alone.
    bool operator==(const Observed& o) const {
        auto same_items = [](const auto& a, const auto& b) {
            if (a.size() != b.size())
                return false;
            for (std::size_t i = 0; i < a.size(); ++i)
                if (a[i].Name != b[i].Name || a[i].Count != b[i].Count)
                    return false;
            return true;
        };
        return State == o.State && same_items(Inventory, o.Inventory) &&
               MenuButtons == o.MenuButtons && MenuActions == o.MenuActions &&
               RunState == o.RunState && OpArgs == o.OpArgs && Answer == o.Answer &&
               Extra == o.Extra && Frame == o.Frame;
    }
};

std::string StateBytes(TLUMXContext& context) {
    std::ostringstream out;
    TLUMXFiler filer(out);
    // The qualified name bypasses the virtual override, so neither Extra nor FailSaving has a part
    // in the result, and the state can be taken even while saving is set to fail.
    context.TLUMXContext::SaveToFiler(filer);
    return out.str();
}

Observed Observe(DerivedContext& c) {
    return {StateBytes(c),    c.Inventory(),
            c.MenuButtons(),  c.MenuActions().size(),
            c.State(),        c.OpArg(1) + "|" + c.OpArg(2) + "|" + c.OpArg(3),
            c.Answer(),       c.Extra,
            &c.CurrentPoint()};
}

// The first run prints "a" and stops at INPUT. Once answered it prints "b", enters sub, prints
// "in" and, as n is 2, stops at PAUSE. The next run prints "still", returns to the line after PROC
// for the answer in brackets, and waits at END. The first button passes n to go, which prints it
// as go_1.
const char* const kQuest = ":start\n"
                           "s = \"5\" & n = 2 & v = \"\" & inv key & inv 3, coin\n"
                           "btn go(n, \"x\"), Go & btn nowhere, Ghost & btn %menu, Menu\n"
                           "p a& input v& p b\n"
                           "proc sub\n"
                           "p [#%v$]\n"
                           "end\n"
                           ":sub\n"
                           "p in& if n = 2 then pause 10 & p still else p no\n"
                           "end\n"
                           ":go\n"
                           "p went #go_1$\n"
                           "end\n"
                           ":menu\n"
                           "btn go, Inner\n"
                           "end\n";

class SaveFile : public test::QuestFixture {
protected:
    // The process id keeps test programs running at the same time out of each other's folder.
    SaveFile() { dir_ = fs::temp_directory_path() / ("lumbrix_save_" + std::to_string(getpid())); }
    ~SaveFile() override {
        // With an error code remove_all reports a failure instead of throwing, which a destructor
        // must not do.
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    std::unique_ptr<DerivedContext> NewContext() {
        auto c = std::make_unique<DerivedContext>(code_);
        // A fixed seed gives each context the same random start, so states of separate contexts
        // can be compared.
        c->SeedRandom(1);
        return c;
    }

    // A derived context run to its first wait.
    std::unique_ptr<DerivedContext> Started(const std::string& source = kQuest) {
        // The quest has to be loaded before NewContext, which builds its context over code_.
        code_ = test::LoadCode(source);
        auto c = NewContext();
        interp_.Execute(*c);
        return c;
    }

    static std::string Saved(TLUMXContext& c, const std::string& location = {}) {
        std::ostringstream out;
        c.SaveToStream(out, location, "caption");
        return out.str();
    }

    static void Load(TLUMXContext& c, const std::string& bytes, bool ignore_version = false) {
        std::istringstream in(bytes);
        c.LoadFromStream(in, ignore_version);
    }

    // A cp1251 file name in the test folder.
    std::string FileName(const std::string& name) {
        // Creates only the test folder itself; a folder inside `name` stays absent, which one test
        // uses to make a save fail. `name` must already be in cp1251, as only the folder part is
        // converted.
        fs::create_directories(dir_);
        const std::string dir = dir_.string();
        return cp1251::FromUtf8(dir) + "/" + name;
    }

    fs::path dir_;
};

// --- Round trips --------------------------------------------------------------------

TEST_F(SaveFile, ResumesInsideAnAmpersandChainAndInsideAProcedure) {
    auto original = Started();
    original->Extra = "mine";
    ASSERT_EQ(original->State(), rsInput);

    // Saved while INPUT waits in the middle of its line: the save starts the
    // line at the INPUT, since the run has already moved past it.
    auto restored = NewContext();
    Load(*restored, Saved(*original));
    EXPECT_EQ(StateBytes(*restored), StateBytes(*original));
    EXPECT_EQ(restored->Extra, "mine");
    EXPECT_EQ(restored->GetVariable("s"), TLUMXValue("5"));
    EXPECT_EQ(restored->GetVariable("n"), TLUMXValue(2));

    // The loaded game waits at the same INPUT again.
    interp_.Execute(*restored);
    EXPECT_EQ(restored->State(), rsInput);
    EXPECT_EQ(restored->OpArg(1), "v");
    // Empty output shows that the "p a" standing before INPUT on the same line is not run a second
    // time.
    EXPECT_EQ(restored->Output, "");
    for (auto* c : {original.get(), restored.get()}) {
        // The original still holds the "a" of its first run, so both outputs are emptied before
        // they are compared.
        c->Output.clear();
        c->SetAnswer("typed");
        interp_.Execute(*c);
        EXPECT_EQ(c->Output, "bin");
        EXPECT_EQ(c->State(), rsPause);
    }

    // Saved while PAUSE waits inside the procedure, inside a condition.
    auto deeper = NewContext();
    Load(*deeper, Saved(*original));
    // The point inside sub must come back together with the frame that called it, or the run could
    // not return to the line after PROC.
    ASSERT_NE(deeper->CurrentPoint().Caller, nullptr);
    EXPECT_EQ(StateBytes(*deeper), StateBytes(*original));
    interp_.Execute(*deeper);
    EXPECT_EQ(deeper->State(), rsPause) << "the same PAUSE again";
    EXPECT_EQ(deeper->Output, "");
    for (auto* c : {original.get(), deeper.get()}) {
        c->Output.clear();
        interp_.Execute(*c);
        EXPECT_EQ(c->Output, "still [typed]");
        EXPECT_EQ(c->State(), rsWaiting);
    }
    EXPECT_EQ(StateBytes(*deeper), StateBytes(*original));

    // The restored buttons lead where the old ones did.
    deeper->Output.clear();
    // The answer "b:" with a button's key presses that button. The first one was made as go(n,
    // "x") with n = 2, and its arguments have to survive the save for "went 2" to appear.
    deeper->SetAnswer("b:" + deeper->Buttons()[0].Key);
    interp_.Execute(*deeper);
    EXPECT_EQ(deeper->Output, "went 2");
}

TEST_F(SaveFile, ZeroCountItemsAreNotRestored) {
    auto original = Started();
    // Setting the variable adds a third item with count 0 next to key and coin. The live inventory
    // keeps it, but the save does not bring it back.
    original->SetVariable("inv_zero", TLUMXValue(0));
    ASSERT_EQ(original->Inventory().size(), 3u);
    auto restored = NewContext();
    Load(*restored, Saved(*original));
    ASSERT_EQ(restored->Inventory().size(), 2u);
    EXPECT_EQ(restored->Inventory()[1].Name, "coin");
    EXPECT_EQ(restored->Inventory()[1].Count, 3);
}

TEST_F(SaveFile, ASaveWithALocationRestartsThere) {
    auto original = Started();
    auto restored = NewContext();
    // Drops what was recorded before the load, so that the list compared below holds the calls of
    // the load alone.
    restored->Calls.clear();
    // "GO" finds the label written as "go". Variables are restored, but buttons, actions and the
    // call chain are not: the run starts afresh at the label's line.
    Load(*restored, Saved(*original, "GO"));
    EXPECT_EQ(restored->Calls, std::vector<std::string>{"cleartext"});
    EXPECT_TRUE(restored->Buttons().empty());
    EXPECT_TRUE(restored->Actions().empty());
    EXPECT_EQ(restored->CurrentPoint().Caller, nullptr);
    EXPECT_EQ(restored->CurrentPoint().CurrentOp, nullptr);
    EXPECT_EQ(restored->CurrentPoint().Line, code_.LabelLine(code_.LabelIndex("go")));
    EXPECT_EQ(restored->GetVariable("n"), TLUMXValue(2));
    EXPECT_EQ(restored->State(), rsNotStarted);

    auto unknown = NewContext();
    Load(*unknown, Saved(*original, "gone"));
    EXPECT_EQ(unknown->CurrentPoint().Line, 0);
}

// --- Refused files -------------------------------------------------------------------

class SaveFileRefusal : public SaveFile {
protected:
    // A context in a state of its own, with parts no save holds.
    std::unique_ptr<DerivedContext> Victim() {
        auto v = Started();
        v->Extra = "live";
        // An item with count 0 is not kept by a save, so a refused load cannot restore it by
        // saving the victim first and reading that back.
        v->SetVariable("inv_zero", TLUMXValue(0));
        // Makes the number format "0.####", the value ExpectRefused looks for after the refusal.
        v->SetVariable("fp_prec", TLUMXValue(4));
        v->SetAnswer("pending");
        v->OpArg(2) = "arg";
        v->MenuButtons().push_back({"entry", "key"});
        return v;
    }

    // The file of a state different from the victim's.
    std::string Other() {
        auto other = Started();
        other->Extra = "saved";
        other->SetAnswer("x");
        interp_.Execute(*other);
        return Saved(*other);
    }

    // Works only with a context from Victim, since the expected number format is fixed. The
    // message is compared by its beginning, and an exception of another type escapes and fails the
    // test.
    void ExpectRefused(DerivedContext& victim, const std::string& bytes,
                       const std::string& message) {
        const Observed before = Observe(victim);
        try {
            Load(victim, bytes);
            ADD_FAILURE() << "loaded";
        } catch (const ELUMXRunTimeError& e) {
            EXPECT_EQ(std::string(e.what()).substr(0, message.size()), message);
        }
        EXPECT_TRUE(Observe(victim) == before);
        EXPECT_EQ(victim.NumberFormat(), "0.####");
    }
};

TEST_F(SaveFileRefusal, WrongTagAndOtherQuestAreRefusedUntouched) {
    auto victim = Victim();
    std::string bytes = Other();
    std::string wrong_tag = bytes;
    // The tag begins at offset 4, behind what WriteString puts before the text. The new tag also
    // has six characters, so everything after it stays in place.
    wrong_tag.replace(4, 6, "LUMXSG");
    ExpectRefused(*victim, wrong_tag, S("Файл сохранения испорчен"_cp));

    // The added label and comment change the quest text, and with it the digest that ties a save
    // to its quest.
    TLUMXCode other_code = test::LoadCode(std::string(kQuest) + "; changed\n:added\nend\n");
    test::TestContext other(other_code);
    const std::string foreign = Saved(other);
    ExpectRefused(*victim, foreign, S("Файл сохранения от другой версии игры"_cp));
    // With the version test off, the save of another quest text loads.
    auto loose = std::make_unique<test::TestContext>(code_);
    Load(*loose, foreign, true);
    EXPECT_EQ(loose->State(), rsNotStarted);
}

TEST_F(SaveFileRefusal, EveryTruncationIsRefusedUntouched) {
    auto victim = Victim();
    const std::string bytes = Other();
    // Covers each length from the empty file to one byte short. The longest cuts fall inside
    // Extra, so the load fails only after the whole base state has been read, and that must not
    // show in the victim either.
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        SCOPED_TRACE(size);
        ExpectRefused(*victim, bytes.substr(0, size), S("Файл сохранения испорчен"_cp));
    }
    // The same victim takes the whole file after all those refusals, so none of them left it
    // unable to load.
    Load(*victim, bytes);
    EXPECT_EQ(victim->Extra, "saved");
}

TEST_F(SaveFileRefusal, FlippedBytesLoadOrLeaveTheGameAsItWas) {
    const std::string bytes = Other();
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        // The masks invert the whole byte, its lowest bit and its highest bit, which turns counts
        // and lengths into nearby as well as far-off values.
        for (const unsigned char mask : {0xFFu, 0x01u, 0x80u}) {
            SCOPED_TRACE(std::to_string(at) + " " + std::to_string(mask));
            std::string damaged = bytes;
            damaged[at] = static_cast<char>(static_cast<unsigned char>(damaged[at]) ^ mask);
            // Some flips still give a file that loads and changes the victim, so each one gets a
            // new victim.
            auto victim = Victim();
            const Observed before = Observe(*victim);
            try {
                Load(*victim, damaged);
            } catch (const ELUMXRunTimeError&) {
                // A load that succeeds is accepted as it is; only a refused one has to leave
                // everything unchanged.
                EXPECT_TRUE(Observe(*victim) == before);
            }
        }
    }
}

TEST_F(SaveFileRefusal, DeeplyNestedConditionsAreRefused) {
    auto victim = Victim();
    std::ostringstream out;
    TLUMXFiler filer(out);
    filer.WriteString("LUMXSF");
    filer.WriteString("");
    filer.WriteDouble(0);
    // The real digest is needed, or the file would be refused as another quest's before the
    // conditions are reached.
    filer.WriteBytes(code_.Digest().data(), code_.Digest().size());
    filer.WriteString("");
    filer.WriteInt(0); // variables
    filer.WriteInt(0); // inventory
    filer.WriteInt(0); // line
    // Each round opens a chain inside the condition before it, giving 100000 levels. The load must
    // answer with the usual refusal, not run out of stack.
    for (int i = 0; i < 100000; ++i) {
        filer.WriteBool(true); // a chain
        filer.WriteByte(2);    // of a condition
        filer.WriteString("1");
    }
    ExpectRefused(*victim, out.str(), S("Файл сохранения испорчен"_cp));
}

// --- Files ----------------------------------------------------------------------------

TEST_F(SaveFile, FilesAreWrittenWholeOrNotAtAll) {
    auto c = Started();
    const std::string name = FileName(S("игра"_cp) + ".sav");
    EXPECT_TRUE(c->SaveToFile(name, "", "first"));
    EXPECT_EQ(c->GetVariable("save_success"), TLUMXValue(1));
    // The file holds the game as it stands after saving, save_success 1.
    const std::string first_state = StateBytes(*c);
    // The name was passed in cp1251, but on disk it must be the proper Unicode name.
    EXPECT_TRUE(fs::exists(dir_ / fs::path(u8"игра.sav")));

    std::string caption;
    double saved_at = 0;
    ASSERT_TRUE(TLUMXContext::ReadSaveHeader(name, caption, saved_at));
    EXPECT_EQ(caption, "first");
    EXPECT_GT(saved_at, 45000); // after 2023
    const std::uintmax_t size = fs::file_size(DiskPath(name));

    // A save that fails half way leaves the old file and no litter.
    c->FailSaving = true;
    // The large value makes the save write over 100000 bytes before FailSaving stops it, so the
    // failure comes well into the data.
    c->SetVariable("big", TLUMXValue(std::string(100000, 'x')));
    EXPECT_FALSE(c->SaveToFile(name, "", "second"));
    EXPECT_EQ(c->GetVariable("save_success"), TLUMXValue(0));
    EXPECT_EQ(fs::file_size(DiskPath(name)), size);
    ASSERT_TRUE(TLUMXContext::ReadSaveHeader(name, caption, saved_at));
    EXPECT_EQ(caption, "first");
    // One entry in the folder means that the failed save left no partial file beside the old one.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);

    c->FailSaving = false;
    // FileName does not create the folder "missing", so the file cannot be opened. The failure is
    // reported by the result and by save_success, not by an exception.
    EXPECT_FALSE(c->SaveToFile(FileName("missing/x.sav"), "", "c"));
    EXPECT_EQ(c->GetVariable("save_success"), TLUMXValue(0));

    auto loaded = NewContext();
    loaded->LoadFromFile(name, false);
    EXPECT_EQ(StateBytes(*loaded), first_state);
    EXPECT_THROW(loaded->LoadFromFile(FileName("absent.sav"), false), ELUMXRunTimeError);
}

TEST_F(SaveFile, HeadersOfOtherFiles) {
    // The starting values are there to be overwritten: a missing file must clear both results, not
    // leave those of an earlier call.
    std::string caption = "old";
    double saved_at = 1;
    EXPECT_FALSE(TLUMXContext::ReadSaveHeader(FileName("absent.sav"), caption, saved_at));
    EXPECT_EQ(caption, "");
    EXPECT_EQ(saved_at, 0);

    auto c = Started();
    const std::string name = FileName("game.sav");
    ASSERT_TRUE(c->SaveToFile(name, "", "cap"));
    const std::string bytes = Saved(*c);
    std::string other = bytes;
    other.replace(4, 6, "OTHERS");
    std::ofstream(DiskPath(name), std::ios::binary) << other;
    // A foreign tag counts as "not a save" and gives false, while the right tag with a broken
    // header, as below, throws.
    EXPECT_FALSE(TLUMXContext::ReadSaveHeader(name, caption, saved_at));

    // Twelve bytes hold the 4 before the tag, its 6 characters and 2 bytes of the next field, so
    // the tag is accepted and the header then breaks off.
    std::ofstream(DiskPath(name), std::ios::binary) << bytes.substr(0, 12);
    EXPECT_THROW(TLUMXContext::ReadSaveHeader(name, caption, saved_at), ELUMXRunTimeError);
}

TEST_F(SaveFile, SaveOperatorWritesTheFileTheHostNames) {
    Start(":start\nsave \"mine\", 2\np after #save_success$\nend\n");
    ASSERT_EQ(ctx_->State(), rsSave);
    // The host answers SAVE with a file name. The file is written and the quest runs on, finding
    // save_success set to 1.
    Answer(FileName("q.s02"));
    EXPECT_EQ(Output(), "after 1");
    std::string caption;
    double saved_at = 0;
    ASSERT_TRUE(TLUMXContext::ReadSaveHeader(FileName("q.s02"), caption, saved_at));
    EXPECT_EQ(caption, "mine");

    // Loading the save resumes after the SAVE, which has been answered: the
    // quest finds the success it found when it saved.
    auto loaded = std::make_unique<test::RecordingContext>(code_);
    loaded->LoadFromFile(FileName("q.s02"), false);
    interp_.Execute(*loaded);
    EXPECT_EQ(loaded->Output, "after 1");
}

// --- Slots ----------------------------------------------------------------------------

TEST_F(SaveFile, SlotFilesLieBesideTheQuest) {
    TlxSaveLoadManager slots;
    // Slot names are the base name with its extension replaced: slot 0 gets .sav, slots 1 to 7 get
    // .s01 to .s07, and a number past the last slot gives an empty name.
    slots.SetBaseName("quests/game.qst");
    EXPECT_EQ(slots.SlotFileName(0), "quests/game.sav");
    EXPECT_EQ(slots.SlotFileName(1), "quests/game.s01");
    EXPECT_EQ(slots.SlotFileName(7), "quests/game.s07");
    EXPECT_EQ(slots.SlotFileName(8), "");
    // The dot belongs to the folder, so it must not be cut off as an extension. The backslash
    // counts as a separator for this.
    slots.SetBaseName("v1.2\\game");
    EXPECT_EQ(slots.SlotFileName(3), "v1.2\\game.s03");
    EXPECT_EQ(TlxSaveLoadManager::DefaultCaption(0), S("Автосохранение"_cp));
    EXPECT_EQ(TlxSaveLoadManager::DefaultCaption(5), S("Сохранение"_cp));

    slots.SetBaseName(FileName(S("квест.qst"_cp)));
    EXPECT_FALSE(slots.AnySaveExists());
    EXPECT_FALSE(slots.OnlyAutoSaveExists());
    auto c = Started();
    ASSERT_TRUE(c->SaveToFile(slots.SlotFileName(0), "", "auto"));
    EXPECT_TRUE(slots.AnySaveExists());
    EXPECT_TRUE(slots.OnlyAutoSaveExists());
    // A save in any slot besides 0 ends the state in which only the automatic save exists.
    ASSERT_TRUE(c->SaveToFile(slots.SlotFileName(6), "", "six"));
    EXPECT_FALSE(slots.OnlyAutoSaveExists());

    std::string caption;
    double saved_at = 0;
    EXPECT_TRUE(slots.SlotInfo(6, caption, saved_at));
    EXPECT_EQ(caption, "six");
    EXPECT_FALSE(slots.SlotInfo(2, caption, saved_at));
    EXPECT_EQ(caption, "");

    auto loaded = NewContext();
    slots.LoadSlot(*loaded, 6, false);
    EXPECT_EQ(StateBytes(*loaded), StateBytes(*c));
    // An empty slot makes LoadSlot throw, whereas SlotInfo above just returns false.
    EXPECT_THROW(slots.LoadSlot(*loaded, 2, false), ELUMXRunTimeError);
}

} // namespace
