/*
 * Checks how TmoxResources finds named data in attached packs and in a disk folder. Tests write
 * zip packs and loose files into one temporary folder, attach the packs and then load, open or
 * search by name. Packs are asked before the disk, in alphabetical order of their file names, and
 * the first pack that holds the name settles the answer even if its entry is damaged. Messages are
 * collected through a log sink, so tests can also check what is reported and what stays silent.
 */
#include "base/cp1251.h"
#include "base/cp1251_literal.h"
#include "engine/resources/moxResources.h"
#include "engine/zipBuilder.h"

#include <gtest/gtest.h>
#include <istream>
#include <iterator>

using namespace lumbrix;
using namespace lumbrix::test;
using namespace lumbrix::cp1251_literals;
namespace fs = std::filesystem;

namespace {

// The temporary folder serves both as the place for packs and as the disk folder of res_, so a
// loose file written there is found without any pack. dir_ is declared before res_ and therefore
// outlives it.
class Resources : public ::testing::Test {
protected:
    Resources() {
        res_.SetLogSink([this](const std::string& line) { log_.push_back(line); });
        res_.SetDiskFolder(dir_.Path());
    }
    // Only writes the file; the caller still has to attach the returned path.
    fs::path Pack(const std::string& name, const ZipBuilder& zip) {
        WriteFile(dir_ / name, zip.Build());
        return dir_ / name;
    }
    // The marker keeps a resource that was not found apart from an empty one, which gives "".
    // Exceptions from LoadResource pass through.
    std::string Load(std::string_view name, bool packs_only = false) {
        auto data = res_.LoadResource(name, packs_only);
        return data ? std::string(data->begin(), data->end()) : "<none>";
    }

    TempFolder dir_{"res"};
    TmoxResources res_;
    std::vector<std::string> log_;
};

TEST_F(Resources, LooksInPacksByFileNameOrderThenOnDisk) {
    // Attached in the other order: precedence is alphabetical, case ignored.
    ASSERT_TRUE(res_.AttachPack(Pack(
        "b.pak",
        ZipBuilder().Add("shared.txt", ToBytes("from b")).Add("only_b.txt", ToBytes("b only")))));
    ASSERT_TRUE(res_.AttachPack(Pack(
        "A.pak",
        ZipBuilder().Add("Shared.TXT", ToBytes("from A")).Add("disk.txt", ToBytes("packed")))));
    // The same name is also in A.pak. The packed copy hides this one until that pack is detached
    // at the end of the test.
    WriteFile(dir_ / "disk.txt", ToBytes("on disk"));
    fs::create_directories(dir_ / "Папка");
    WriteFile(dir_ / "Папка" / "Файл.TXT", ToBytes("cyrillic"));

    struct Case {
        std::string_view name;
        bool packsOnly;
        std::string content;
    };
    const Case cases[] = {
        {"SHARED.txt", false, "from A"},
        {"only_b.txt", false, "b only"},
        {"disk.txt", false, "packed"},
        {"папка\\файл.txt"_cp, false, "cyrillic"},
        {"ПАПКА/ФАЙЛ.txt"_cp, false, "cyrillic"},
        {"папка\\файл.txt"_cp, true, "<none>"},
        {"Папка"_cp, false, "<none>"}, // a folder is no resource
        {"missing.txt", false, "<none>"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Load(c.name, c.packsOnly), c.content) << cp1251::ToUtf8(c.name);
        // ResourceExists has to agree with loading, also for the folder and for the packs-only
        // look-up.
        EXPECT_EQ(res_.ResourceExists(c.name, c.packsOnly), c.content != "<none>")
            << cp1251::ToUtf8(c.name);
    }
    // The loop both loaded this name and asked whether it exists, yet there is one line: a failed
    // load is logged, a failed existence check is not.
    EXPECT_EQ(std::count(log_.begin(), log_.end(), "Can't find resource: missing.txt"), 1);

    log_.clear();
    EXPECT_FALSE(res_.LoadResource("missing.txt", false, true));
    EXPECT_TRUE(log_.empty()) << "a silent look-up logs nothing";

    // The pack was attached as A.pak, so detaching ignores case too. Afterwards shared.txt comes
    // from b.pak and disk.txt from the folder.
    res_.DetachPack(dir_ / "a.PAK");
    EXPECT_EQ(Load("shared.txt"), "from b");
    EXPECT_EQ(Load("disk.txt"), "on disk");
}

TEST_F(Resources, AttachingReportsMissingAndCorruptedPacks) {
    const fs::path good = Pack("good.pak", ZipBuilder().Add("x", ToBytes("x")));
    WriteFile(dir_ / "text.pak", TextLike(100));

    EXPECT_TRUE(res_.AttachPack(good));
    EXPECT_TRUE(res_.AttachPack(good));
    // Where file names are case-sensitive there is no GOOD.pak on disk, so this succeeds only
    // because the name matches a pack already attached.
    EXPECT_TRUE(res_.AttachPack(dir_ / "GOOD.pak")) << "same name in another case";
    EXPECT_EQ(res_.Packs().Slots().size(), 1u);

    EXPECT_FALSE(res_.AttachPack(dir_ / "none.pak"));
    EXPECT_FALSE(res_.AttachPack(dir_ / "text.pak"));
    EXPECT_FALSE(res_.AttachPack(dir_.Path())) << "a folder is no pack";
    EXPECT_EQ(res_.Packs().Slots().size(), 1u);
    // Log lines are cp1251, so the path has to be converted before it can be compared.
    const std::string folder = cp1251::FromUtf8(dir_.Path().string());
    // Comparing the whole log also shows that the three successful calls wrote nothing.
    EXPECT_EQ(log_, (std::vector<std::string>{
                        "Can't find resource pack: " + folder + "/none.pak",
                        "Corrupted resource pack: " + folder + "/text.pak",
                        "Can't find resource pack: " + folder,
                    }));
}

TEST_F(Resources, DamagedEntryStopsTheSearchOrThrows) {
    const Bytes text = TextLike(5000);
    // The entries fail in different ways: one inflates to 5000 bytes but declares 6000, one has a
    // wrong checksum, and one declares 0x20000000 bytes, which is 512 MB.
    ASSERT_TRUE(res_.AttachPack(
        Pack("a.pak", ZipBuilder()
                          .Add(ZipEntry("short.txt", text).UncompressedSize(6000))
                          .Add(ZipEntry("crc.txt", text).Crc(1))
                          .Add(ZipEntry("huge.txt", text).UncompressedSize(0x20000000)))));
    ASSERT_TRUE(res_.AttachPack(
        Pack("b.pak", ZipBuilder().Add("short.txt", ToBytes("b")).Add("huge.txt", ToBytes("b")))));
    WriteFile(dir_ / "short.txt", ToBytes("disk"));

    // Good copies in b.pak and on disk must not stand in for the damaged one.
    EXPECT_EQ(Load("short.txt"), "<none>") << "the first pack holding the name decides";
    EXPECT_TRUE(log_.empty()) << "a short entry is not logged";
    EXPECT_EQ(res_.OpenResourceStream("short.txt", true), nullptr);
    // A wrong checksum is the one kind of damage here that is thrown to the caller; the others
    // look like a missing resource.
    EXPECT_THROW(res_.LoadResource("crc.txt"), EZipFileCRCError);
    EXPECT_EQ(Load("huge.txt"), "<none>");
    EXPECT_EQ(log_, std::vector<std::string>{"Resource too large: huge.txt"});
}

TEST_F(Resources, OpensStreamsFromPacksAndDisk) {
    const Bytes big = RandomBytes(100000);
    ASSERT_TRUE(res_.AttachPack(Pack("a.pak", ZipBuilder().Add("Data/Big.bin", big))));
    WriteFile(dir_ / "Disk.bin", ToBytes("disk bytes"));

    // Takes over the stream and reads it to its end. A null stream becomes the marker, so that all
    // cases can be compared as bytes.
    auto read = [](std::unique_ptr<std::istream> in) {
        return in ? Bytes(std::istreambuf_iterator<char>(*in), {}) : ToBytes("<none>");
    };
    EXPECT_EQ(read(res_.OpenResourceStream("data\\big.BIN")), big);
    EXPECT_EQ(read(res_.OpenResourceStream("disk.bin")), ToBytes("disk bytes"));
    EXPECT_EQ(read(res_.OpenResourceStream("disk.bin", true)), ToBytes("<none>"));
    EXPECT_EQ(read(res_.OpenResourceStream("nothing")), ToBytes("<none>"));
}

TEST_F(Resources, FindsPackedFilesByMasks) {
    ASSERT_TRUE(res_.AttachPack(
        Pack("b.qsz", ZipBuilder().Add("Game.QS1", ToBytes("")).Add("main.qst", ToBytes("")))));
    ASSERT_TRUE(res_.AttachPack(Pack("a.pak", ZipBuilder().Add("skin.xml", ToBytes("")))));
    struct Case {
        std::string_view masks, found;
    };
    // Names come back in lower case, and an empty string means no match. a.pak is searched first
    // although it was attached second, so "*" gives skin.xml. Within a pack the order of entries
    // counts, not that of the masks: "*.qst" is listed first, but Game.QS1 stands before main.qst.
    const Case cases[] = {
        {"main.qst;main.qs1;main.qs2", "main.qst"},
        {"game.qst;game.qs1;game.qs2", "game.qs1"},
        {"*.qst;*.qs1;*.qs2", "game.qs1"},
        {"*", "skin.xml"},
        {"*.txt", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(res_.FindPackedFile(c.masks), c.found) << c.masks;
}

TEST(ResourcesCwd, RelativeDiskNamesFollowTheCurrentDirectory) {
    TempFolder one("cwd1"), two("cwd2");
    WriteFile(one / "File.txt", ToBytes("one"));
    WriteFile(two / "FILE.TXT", ToBytes("two"));
    const fs::path saved = fs::current_path();
    // No disk folder is set, so names are looked up from the current directory. The same object is
    // used in both folders, whose files differ in the case of their names.
    TmoxResources res;
    std::vector<std::string> got;
    for (const TempFolder* dir : {&one, &two}) {
        fs::current_path(dir->Path());
        auto data = res.LoadResource("file.txt");
        got.push_back(data ? std::string(data->begin(), data->end()) : "<none>");
    }
    // Restored before the check, because the current directory is shared by the whole process.
    fs::current_path(saved);
    EXPECT_EQ(got, (std::vector<std::string>{"one", "two"}));
}

} // namespace
