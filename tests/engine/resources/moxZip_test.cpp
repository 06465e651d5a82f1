/*
 * Checks TmoxZipPack, which lists the entries of a zip archive and extracts them, and MatchMask,
 * which compares names with wildcard masks. Archives come from ZipBuilder and are written to a
 * temporary folder, then opened by path; ZipEntry allows single header fields to be set to false
 * values. Entries are addressed by index in archive order, and IndexOf and FindMatching turn names
 * and masks into such an index. Damage shows itself in three ways: an entry that is not listed,
 * false from Extract, or an exception for a wrong checksum.
 */
#include "base/cp1251_literal.h"
#include "engine/resources/moxZip.h"
#include "engine/zipBuilder.h"

#include <gtest/gtest.h>

using namespace lumbrix;
using namespace lumbrix::test;
using namespace lumbrix::cp1251_literals;
namespace fs = std::filesystem;

namespace {

// Write replaces a file of the same name, so a loop can reuse one name for many versions of an
// archive.
class ZipPack : public ::testing::Test {
protected:
    fs::path Write(const std::string& name, const Bytes& data) {
        fs::path p = dir_ / name;
        WriteFile(p, data);
        return p;
    }
    // Every entry extracts to its expected bytes through both forms of Extract.
    static void ExpectContents(const TmoxZipPack& pack,
                               const std::vector<std::pair<std::string, Bytes>>& expected) {
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_EQ(pack.Count(), static_cast<int>(expected.size()));
        for (const auto& [name, data] : expected) {
            const int i = pack.IndexOf(name);
            ASSERT_GE(i, 0) << name;
            EXPECT_EQ(pack.EntrySize(i), data.size());
            TmoxBlock out(3);
            ASSERT_TRUE(pack.Extract(i, out)) << name;
            // The comparison covers the length as well, so Extract has to size the block to the
            // entry, down to zero for an empty one.
            EXPECT_EQ(Bytes(out.begin(), out.end()), data) << name;
            // A buffer larger than the entry is allowed. The spare bytes are preset to 0xEE, and
            // the last of them must survive.
            Bytes buffer(data.size() + 7, 0xEE);
            ASSERT_TRUE(pack.Extract(i, std::span(buffer))) << name;
            EXPECT_TRUE(std::equal(data.begin(), data.end(), buffer.begin())) << name;
            EXPECT_EQ(buffer.back(), 0xEE) << "wrote past the entry: " << name;
        }
    }

    TempFolder dir_{"zip"};
};

TEST_F(ZipPack, ReadsStoredAndDeflatedEntriesByteForByte) {
    // The random file is longer than 65535 bytes, the most a single uncompressed deflate block can
    // hold, and the empty one has no data to read at all.
    const std::vector<std::pair<std::string, Bytes>> files = {
        {"readme.txt", ToBytes("Hello, pack!")},
        {"text.qst", TextLike(300000)},
        {"noise.bin", RandomBytes(70000)},
        {"empty.txt", {}},
    };
    ZipBuilder zip;
    for (const auto& [name, data] : files) {
        // Each file goes in twice, stored and deflated, under different folders, so both ways of
        // reading are checked against the same bytes.
        zip.Add("s/" + name, data, false);
        zip.Add("d/" + name, data, true);
    }
    std::vector<std::pair<std::string, Bytes>> expected;
    for (const auto& [name, data] : files) {
        expected.emplace_back("s/" + name, data);
        expected.emplace_back("d/" + name, data);
    }
    ExpectContents(TmoxZipPack(Write("plain.zip", zip.Build())), expected);
}

TEST_F(ZipPack, ReadsAnArchiveAppendedToAnotherFile) {
    const Bytes archive = ZipBuilder()
                              .Add("main.qst", TextLike(5000), true)
                              .Add("pic.bin", RandomBytes(3000), false)
                              .Build();
    Bytes program = RandomBytes(1000, 7);
    program.insert(program.end(), archive.begin(), archive.end());
    const fs::path file = Write("player.exe", program);

    // From 992 the steps are 992, 996, 1000 and meet the archive. From 999 they are 999, 1003 and
    // so on and pass it by. An offset beyond the end of the file gives an empty pack, not an
    // exception.
    struct Case {
        std::uint64_t offset;
        int count;
    };
    // The search for the first header walks in steps of four bytes from the
    // offset, so an offset a few words early still finds it; one byte off does not.
    for (const Case& c : {Case{1000, 2}, Case{992, 2}, Case{999, 0}, Case{5000000, 0}}) {
        TmoxZipPack pack(file, c.offset);
        EXPECT_EQ(pack.Count(), c.count) << c.offset;
    }
    ExpectContents(TmoxZipPack(file, 1000),
                   {{"main.qst", TextLike(5000)}, {"pic.bin", RandomBytes(3000)}});
}

TEST_F(ZipPack, NormalisesEntryNames) {
    // Stored with flag bit 11 set, which in the zip format marks a name as UTF-8. The next name
    // has no such flag and is read as cp866; both must end up in cp1251.
    const std::string cyr_utf8 = "Скины/Главное.XML";
    const std::string cp866 = "\x8A\xAE\xAC\xAD\xA0\xE2\xA0.PNG"; // "Комната.PNG"
    const fs::path file =
        Write("names.zip", ZipBuilder()
                               .Add("Skins/Main.XML", ToBytes("1"))
                               .Add(ZipEntry(cyr_utf8, ToBytes("2")).Flags(1 << 11))
                               .Add(cp866, ToBytes("3"))
                               .Add("skins\\main.xml", ToBytes("4"))
                               .Build());
    TmoxZipPack pack(file);
    // Entries 0 and 3 have the same name once normalised. Both stay in the list, so an index still
    // counts entries in archive order.
    ASSERT_EQ(pack.Count(), 4);
    // Lower case and backslashes: "Skins/Main.XML" is kept as "skins\main.xml".
    EXPECT_EQ(pack.EntryName(0), "skins\\main.xml");
    EXPECT_EQ(pack.EntryName(1), "скины\\главное.xml"_cp);
    EXPECT_EQ(pack.EntryName(2), "комната.png"_cp);

    struct Case {
        std::string_view name;
        int index;
    };
    // The name asked for gets the same treatment of case and slashes, but "." and doubled slashes
    // are not removed, so such a name finds nothing even where a disk look-up would.
    const Case cases[] = {
        {"SKINS/MAIN.xml", 0}, // the first of two equal names wins
        {"skins\\main.xml", 0},
        {"СКИНЫ\\главное.Xml"_cp, 1},
        {"КОМНАТА.png"_cp, 2},
        {"./skins/main.xml", -1}, // no other normalisation
        {"skins//main.xml", -1},
        {"main.xml", -1},
        {"", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pack.IndexOf(c.name), c.index) << c.name;
}

TEST(ZipMask, MatchesStarAndQuestionMarkWithoutRegardToCase) {
    struct Case {
        std::string_view name, mask;
        bool match;
    };
    const Case cases[] = {
        {"main.qst", "main.qst", true},
        {"main.qst", "MAIN.QST", true},
        {"main.qst", "*.qst", true},
        {"main.qst", "*", true},
        {"", "*", true},
        {"", "", true},
        {"main.qst", "", false},
        {"main.qst", "m??n.q*", true},
        {"main.qst", "m?n.qst", false},
        {"main.qs1", "*.qst", false},
        {"sub\\game.qst", "*.qst", true},
        {"sub\\game.qst", "sub\\*", true},
        {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab", "*a*a*a*a*a*a*a*a*a*c", false},
        {"abcabcabd", "*abd", true},
        {"квест.qst"_cp, "КВЕСТ.*"_cp, true},
        {"квест.qst"_cp, "кв?ст.qst"_cp, true},
        {"x.qst", "x.qst*", true},
        {"x.qs", "x.qst", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchMask(c.name, c.mask), c.match) << c.name << " ~ " << c.mask;
}

TEST_F(ZipPack, FindMatchingTakesTheFirstEntryInArchiveOrder) {
    const fs::path file = Write("quest.qsz", ZipBuilder()
                                                 .Add("pics/a.png", ToBytes("a"))
                                                 .Add("Main.QS2", ToBytes("b"))
                                                 .Add("main.qst", ToBytes("c"))
                                                 .Add("other.qst", ToBytes("d"))
                                                 .Build());
    TmoxZipPack pack(file);
    struct Case {
        std::string_view masks;
        int start, index;
    };
    // Each entry is tried against all masks before the next entry, so main.qs2 at index 1 beats
    // main.qst at index 2 although its mask comes last. A start below zero means the beginning,
    // one past the last entry finds nothing, and empty masks between semicolons match no entry.
    const Case cases[] = {
        {"main.qst;main.qs1;main.qs2", 0, 1},
        {"main.qst;main.qs1;main.qs2", 2, 2},
        {"*.qst", 0, 2},
        {"*.qst", 3, 3},
        {"*.qst", 4, -1},
        {"PICS/*.PNG", 0, 0},
        {"game.qst;game.qs1", 0, -1},
        {"", 0, -1},
        {";;", 0, -1},
        {";*.qs2;", -5, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pack.FindMatching(c.masks, c.start), c.index) << c.masks << " from " << c.start;
}

TEST_F(ZipPack, ReportsBadIndexSmallBufferAndCrcErrors) {
    const Bytes text = TextLike(4000);
    // The wrong checksums sit on one deflated and one stored entry, so the check has to work for
    // both methods.
    const fs::path file = Write("crc.zip", ZipBuilder()
                                               .Add("good.txt", text)
                                               .Add(ZipEntry("bad.txt", text).Crc(Crc(text) ^ 1))
                                               .Add(ZipEntry("bad.bin", text, false).Crc(12345))
                                               .Build());
    TmoxZipPack pack(file);
    ASSERT_EQ(pack.Count(), 3);

    // With three entries, 3 is the first index that is out of range.
    for (int bad : {-1, 3, 1000}) {
        TmoxBlock out;
        EXPECT_THROW(pack.EntrySize(bad), EmoxPackError);
        EXPECT_THROW(pack.Extract(bad, out), EmoxPackError);
    }
    try {
        pack.EntrySize(3);
        // Reached only if nothing was thrown. FAIL returns from the test and does not throw, so
        // the handler below can't swallow it.
        FAIL();
    } catch (const EmoxPackError& e) {
        EXPECT_STREQ(e.what(), "Index out of range.");
    }

    // One byte too small. That is an ordinary false, not an exception.
    Bytes small(text.size() - 1);
    EXPECT_FALSE(pack.Extract(0, std::span(small)));

    for (int i : {1, 2}) {
        TmoxBlock out(1);
        try {
            pack.Extract(i, out);
            FAIL() << i;
        } catch (const EZipFileCRCError& e) {
            // The message carries the normalised name, as EntryName returns it.
            EXPECT_EQ(std::string(e.what()), "CRC Error in \"" + pack.EntryName(i) + "\".");
        }
        // The data was already unpacked when the checksum failed, so the block has to be emptied;
        // a caller that catches the exception must not find the bad bytes in it.
        EXPECT_TRUE(out.empty());
    }
}

TEST_F(ZipPack, StopsAtTheFirstEntryWithADataDescriptor) {
    // Sizes in the local header are zero; the data follows with no header.
    const ZipEntry streamed = ZipEntry("streamed.txt", TextLike(2000))
                                  .Flags(1 << 3)
                                  .Crc(0)
                                  .CompressedSize(0)
                                  .UncompressedSize(0);
    // after.txt is a sound entry, but it lies behind the streamed one. A compressed size of 0 does
    // not tell where the next header starts, so the list ends before both.
    const fs::path file = Write("desc.zip", ZipBuilder()
                                                .Add("first.txt", ToBytes("first"))
                                                .Add(streamed)
                                                .Add("after.txt", ToBytes("after"))
                                                .Build());
    TmoxZipPack pack(file);
    // The streamed entry is not listed: taken, it would read as empty.
    ASSERT_EQ(pack.Count(), 1);
    EXPECT_EQ(pack.IndexOf("first.txt"), 0);
    EXPECT_EQ(pack.IndexOf("streamed.txt"), -1);
    EXPECT_EQ(pack.IndexOf("after.txt"), -1);
}

TEST_F(ZipPack, NotAnArchiveHasNoEntriesAndAMissingFileThrows) {
    // 1001 is not a multiple of four, so a search in steps of four bytes ends with a single byte
    // left over.
    EXPECT_EQ(TmoxZipPack(Write("text.txt", TextLike(1001))).Count(), 0);
    EXPECT_EQ(TmoxZipPack(Write("empty.zip", {})).Count(), 0);
    // Only a file that can't be opened is an error; one that opens but holds no archive is an
    // empty pack.
    EXPECT_THROW(TmoxZipPack(dir_ / "missing.zip"), EmoxFileOpenError);
}

// Damaged archives: every outcome is an entry list, false from Extract or a
// pack exception, never a crash, a hang or a huge allocation.
class DamagedPack : public ZipPack {
protected:
    // Opens the file and extracts every entry; returns the outcomes as text.
    static std::string Outcomes(const fs::path& file, const Bytes* expected = nullptr) {
        // Opened outside the try block, so an exception from opening, or one of another type from
        // Extract, leaves this function and fails the test.
        TmoxZipPack pack(file);
        std::string result;
        for (int i = 0; i < pack.Count(); ++i) {
            TmoxBlock out;
            try {
                const bool ok = pack.Extract(i, out);
                // Contents are compared for the entry named text.txt alone, and only when Extract
                // reports success; this catches damaged data that is passed off as good.
                if (ok && expected && pack.EntryName(i) == "text.txt") {
                    EXPECT_EQ(Bytes(out.begin(), out.end()), *expected);
                }
                // One word and a space for each entry in archive order, so three good entries give
                // "ok ok ok ".
                result += ok ? "ok " : "false ";
                if (!ok) {
                    // A false result must leave no partial data behind.
                    EXPECT_TRUE(out.empty());
                }
            } catch (const EZipFileCRCError&) {
                result += "crc ";
            }
        }
        return result;
    }
};

TEST_F(DamagedPack, EveryTruncationIsHandled) {
    const Bytes text = TextLike(3000);
    const Bytes full = ZipBuilder()
                           .Add("stored.txt", ToBytes("stored data"), false)
                           .Add("text.txt", text, true)
                           .Add("empty", {}, true)
                           .Build();
    // The uncut archive comes first as a control: without it, the loop would also pass if nothing
    // could ever be extracted.
    ASSERT_EQ(Outcomes(Write("full.zip", full)), "ok ok ok ");
    // The lengths run from an empty file to one byte short, so cuts fall inside headers, names and
    // data.
    for (std::size_t length = 0; length < full.size(); ++length) {
        const Bytes cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(length));
        const std::string outcomes = Outcomes(Write("cut.zip", cut), &text);
        // Cutting never turns good bytes into a CRC error.
        EXPECT_EQ(outcomes.find("crc"), std::string::npos) << length << ": " << outcomes;
    }
}

TEST_F(DamagedPack, CorruptedHeadersGiveFalseOrCrcErrors) {
    const Bytes text = TextLike(20000);
    const Bytes packed = RawDeflate(text);
    Bytes broken = packed;
    // Only bytes 10 to 59 are changed, so the stream starts out valid and breaks while it is being
    // inflated.
    for (std::size_t i = 10; i < 60; ++i)
        broken[i] ^= 0x5A;

    struct Case {
        const char* what;
        ZipEntry entry;
        std::string outcomes;
    };
    // A size that is too small ends in a checksum error: 1000 bytes are produced, but the checksum
    // belongs to all 20000. A size that is too large gives false, even by a single byte as with
    // 20001. Any method number other than stored is inflated, so 99 over deflated data works and
    // 12 over plain text fails.
    const Case cases[] = {
        {"declares fewer bytes than it inflates to",
         ZipEntry("text.txt", text).UncompressedSize(1000), "crc "},
        {"declares more bytes than it inflates to",
         ZipEntry("text.txt", text).UncompressedSize(20001), "false "},
        {"declares a huge size", ZipEntry("text.txt", text).UncompressedSize(0xFFFFFFF0), "false "},
        {"compressed size cut short",
         ZipEntry("text.txt", text).CompressedSize(static_cast<std::uint32_t>(packed.size() / 2)),
         "false "},
        // The stream ends before the declared input does: nothing is missing.
        {"compressed size beyond the file", ZipEntry("text.txt", text).CompressedSize(0xFFFFFFFF),
         "ok "},
        {"deflate stream damaged", ZipEntry("text.txt", text).Payload(broken), "false "},
        {"unknown method taken as deflate", ZipEntry("text.txt", text).Method(99), "ok "},
        {"unknown method over stored data", ZipEntry("text.txt", text, false).Method(12), "false "},
        {"stored entry longer than the file",
         ZipEntry("text.txt", text, false).CompressedSize(50000).UncompressedSize(50000), "false "},
        {"stored entry shorter than declared data",
         ZipEntry("text.txt", text, false).UncompressedSize(100), "crc "},
    };
    for (const Case& c : cases) {
        // Passing the text means that the "ok" cases are also compared byte for byte.
        const std::string outcomes =
            Outcomes(Write("bad.zip", ZipBuilder().Add(c.entry).Build()), &text);
        EXPECT_EQ(outcomes, c.outcomes) << c.what;
    }
}

TEST_F(DamagedPack, AnyByteOfTheHeadersMayBeDamaged) {
    const Bytes full = ZipBuilder()
                           .Add("a.txt", TextLike(500), true)
                           .Add("b.txt", ToBytes("stored"), false)
                           .Build();
    // Runs over the whole archive, so names and data are hit as well as headers.
    for (std::size_t i = 0; i < full.size(); ++i) {
        // Clears all bits, sets all bits, or leaves just the top one, which turns size fields into
        // zero or very large numbers.
        for (std::uint8_t value : {0x00, 0xFF, 0x80}) {
            Bytes damaged = full;
            damaged[i] = value;
            // The outcome itself is not compared, as it depends on the byte that was hit. What
            // must hold is that no unexpected exception escapes and that a failed Extract leaves
            // its block empty.
            EXPECT_NO_FATAL_FAILURE(Outcomes(Write("damaged.zip", damaged)));
        }
    }
}

} // namespace
