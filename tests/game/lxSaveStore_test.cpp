/*
 * Exercises where saves go: first the folder key computed by QuestStoreKey, then running hosts
 * whose saves land in the folder of that key, under saves in the data folder. UseSaveStore, and
 * SetQuestCarrier where an archive is involved, are called before the quest starts, because a
 * source may save while its first location runs. Results are checked on disk and by loading back a
 * counter n that goes up on each visit to the start location.
 */
#include "base/cp1251.h"
#include "game/lxSaveStore.h"
#include "lxHostTestFixture.h"

#include <fstream>
#include <gtest/gtest.h>

using namespace lumbrix;
using namespace lumbrix::testing;

namespace {

// --- The quest's key in the store ------------------------------------------------

TEST(QuestStoreKey, IsTheIfidOrTheFilesNameWithADigestOfItsPath) {
    const std::filesystem::path a = "/games/one/main.qst";
    const std::filesystem::path b = "/games/two/main.qst";
    struct Case {
        std::filesystem::path file;
        std::string ifid;
        std::string key; // empty: the name and a digest
    };
    // In "../x y/é" the dots and letters stay, while the slashes, the blank and the two UTF-8
    // bytes of é turn into "_", which gives ".._x_y___".
    for (const Case& c : {
             Case{a, "URQW-1234-abcd", "URQW-1234-abcd"},
             // Letters that would make a folder of another name become "_".
             Case{a, "../x y/é", ".._x_y___"},
             // A key of dots alone would name the store or its parent.
             Case{a, "..", ""},
             Case{a, "", ""},
         }) {
        SCOPED_TRACE(c.ifid);
        const std::string key = QuestStoreKey(c.file, c.ifid);
        if (!c.key.empty()) {
            EXPECT_EQ(key, c.key);
            continue;
        }
        EXPECT_EQ(key.rfind("main.qst-", 0), 0u) << key;
        // The digest's value is left open and its length is fixed: 9 characters of "main.qst-" and
        // 8 of digest make 17.
        EXPECT_EQ(key.size(), std::string("main.qst-").size() + 8) << key;
    }
    // Two quests of one name in two places never share a folder; one quest
    // keeps its own.
    EXPECT_NE(QuestStoreKey(a, ""), QuestStoreKey(b, ""));
    // Both spellings name one file, so the path has to be normalised before it is digested.
    EXPECT_EQ(QuestStoreKey(a, ""), QuestStoreKey("/games/one/../one/main.qst", ""));
}

// --- The store of a running quest --------------------------------------------------

class SaveStore : public HostFixture {
protected:
    std::filesystem::path Data() const { return folder_ / "data"; }
    // Fits quests without an ifid in a manifest and without a carrier, as the key is built from
    // the quest's own path.
    std::filesystem::path StoreOf(const std::filesystem::path& quest) const {
        return Data() / "saves" / QuestStoreKey(quest, "");
    }
    void StartInStore(const std::string& source) {
        host_.UseSaveStore(Data());
        Start(source);
    }
};

TEST_F(SaveStore, SavesGoIntoTheQuestsOwnFolderUnderTheirOldNames) {
    // Slot 3 becomes quest.s03, with two digits, and a save without arguments becomes quest.sav.
    StartInStore(":start\nsave \"Mine\", 3\nsave\nbtn start, Again\nend\n");
    const std::filesystem::path store = StoreOf(folder_ / "quest.qst");
    EXPECT_TRUE(std::filesystem::exists(store / "quest.s03"));
    EXPECT_TRUE(std::filesystem::exists(store / "quest.sav"));
    EXPECT_FALSE(std::filesystem::exists(folder_ / "quest.s03")) << "nothing beside the quest";
    EXPECT_EQ(host_.SaveStore().Folder(), store);
    // A save made through the host, not by the quest's own code, goes to the same folder.
    ASSERT_TRUE(host_.SaveGame(5));
    EXPECT_TRUE(std::filesystem::exists(store / "quest.s05"));
}

TEST_F(SaveStore, TwoPackedQuestsOfOneNameKeepTheirSavesApart) {
    // Both carry "main.qst"; the archive names each one.
    Write("main.qst", ":start\nn = n + 1\nsave \"Run\", 1\nbtn start, Again\nend\n");
    const std::filesystem::path one = folder_ / "one.qsz";
    const std::filesystem::path two = folder_ / "two.qsz";
    host_.UseSaveStore(Data());
    host_.SetQuestCarrier(one);
    host_.Start(folder_ / "main.qst");
    // The second visit to start raises n to 2 and saves over slot 1. Were the folder shared, the
    // other host's later save of n = 1 would replace it and both checks below would read 1.
    host_.ChooseButton(1);
    TlxQuestHost other;
    other.UseSaveStore(Data());
    other.SetQuestCarrier(two);
    other.Start(folder_ / "main.qst");
    // A fresh host reads the save, so n comes from the file and not from a game still running.
    const auto saved_n = [&](const std::filesystem::path& carrier) {
        TlxQuestHost reader;
        reader.UseSaveStore(Data());
        reader.SetQuestCarrier(carrier);
        reader.LoadQuest(folder_ / "main.qst");
        EXPECT_TRUE(reader.LoadSave(1));
        return reader.Context()->GetVariable("n").AsNumber();
    };
    EXPECT_EQ(saved_n(one), 2);
    EXPECT_EQ(saved_n(two), 1);
    EXPECT_NE(host_.SaveStore().Folder(), other.SaveStore().Folder());
    // The name part comes from the carrier, not from the main.qst that both hosts start.
    EXPECT_EQ(host_.SaveStore().Folder().filename().string().rfind("one.qsz-", 0), 0u);
}

TEST_F(SaveStore, TheManifestsIfidNamesTheFolder) {
    Write("manifest.json", R"({"urqw_game_ifid": "ABC-123", "urq_mode": "urqw"})");
    StartInStore(":start\nsave \"x\", 1\nend\n");
    // The ifid holds just letters, digits and a hyphen, so it becomes the folder's name unchanged
    // and without a digest.
    EXPECT_TRUE(std::filesystem::exists(Data() / "saves" / "ABC-123" / "quest.s01"));
}

TEST_F(SaveStore, OlderSavesBesideTheQuestAreListedAndLoadTheStoreWins) {
    const std::string quest = ":start\nn = n + 1\nbtn start, Again\nend\n";
    // Saves of the older layout, beside the quest: n is 1 in both.
    {
        // This host is given no store, so its saves fall beside quest.qst.
        TlxQuestHost old;
        Write("quest.qst", quest);
        old.Start(folder_ / "quest.qst");
        ASSERT_TRUE(old.SaveGame(2));
        ASSERT_TRUE(old.SaveGame(3));
    }
    ASSERT_TRUE(std::filesystem::exists(folder_ / "quest.s03"));
    StartInStore(quest);
    ASSERT_TRUE(Choose("Again"));
    ASSERT_TRUE(host_.SaveGame(3)); // n is 2 in the store's slot 3
    const std::filesystem::path store = StoreOf(folder_ / "quest.qst");
    const std::vector<TlxSlotInfo> slots = host_.Slots();
    // Slots are indexed by number. Slot 2 exists only in the old place and slot 3 in both, where
    // the store's file is the one listed.
    EXPECT_TRUE(slots[2].Exists);
    // FileName is in cp1251, so the expected UTF-8 path is converted first.
    EXPECT_EQ(slots[2].FileName, cp1251::PathFromUtf8((folder_ / "quest.s02").string()));
    EXPECT_EQ(slots[3].FileName, cp1251::PathFromUtf8((store / "quest.s03").string()));
    EXPECT_TRUE(host_.SaveStore().AnySaveExists());
    ASSERT_TRUE(host_.LoadGame(2));
    EXPECT_EQ(Var("n"), "1");
    // The old slot 3 holds n = 1, so reading 2 proves that the store's file was loaded.
    ASSERT_TRUE(host_.LoadGame(3));
    EXPECT_EQ(Var("n"), "2");
}

TEST_F(SaveStore, AStoreThatCannotBeMadeIsNamedOnceAndTheGameGoesOn) {
    // A file where the data folder should be.
    std::ofstream(Data()) << "not a folder";
    std::vector<std::string> logged;
    host_.SetLogSink([&](const std::string& line) { logged.push_back(line); });
    StartInStore(":start\nsave \"x\", 1\npln saved #save_success$\nbtn start, Again\nend\n");
    // One notice for the whole run, although the quest's own save fails as well.
    ASSERT_EQ(recorder_.notices.size(), 1u);
    EXPECT_NE(recorder_.notices[0].find("Сохранения недоступны"), std::string::npos);
    EXPECT_EQ(logged.size(), 1u);
    // The quest can see the failure itself: #save_success$ expands to 0.
    EXPECT_NE(recorder_.screen.find("saved 0"), std::string::npos);
    EXPECT_EQ(host_.Wait().Kind, TlxWaitKind::Choice);
    // With no folder to write to, the failure comes back as the result.
    EXPECT_FALSE(host_.WriteContinue());
}

} // namespace
