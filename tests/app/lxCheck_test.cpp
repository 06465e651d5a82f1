/*
 * Checks quests in two ways: by calling RunCheck inside the test, and by running the built
 * programs to see their real exit status and streams. Both ways give the same kind of Outcome, so
 * a test compares status, output and errors alike. Each test writes its quests into a temporary
 * folder and then loads, encodes or damages them. The digest line ties the encoded forms to their
 * source: the same quest text must give the same digest whether it was read plain or encoded.
 */
#include "app/lxCheck.h"
#include "core/lumxFormats.h"
#include "core/lumxQs2Key.h"
#include "programRun.h"
#include "testSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sstream>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>

using namespace lumbrix;
namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

using test::ReadFileText;
using Outcome = test::TProgramOutcome;

class Check : public ::testing::Test {
protected:
    // Binary mode keeps "\r\n" and non-UTF-8 bytes exactly as the test gives them. The stream is a
    // temporary, closed at the end of the statement, so the file is complete before a check opens
    // it.
    void Write(const std::string& name, const std::string& bytes) {
        std::ofstream(root_ / name, std::ios::binary) << bytes;
    }

    // Calls RunCheck without starting a process, with string streams in place of the standard
    // ones; its return value becomes the status a real run would be compared by.
    static Outcome CheckInProcess(const fs::path& quest) {
        std::ostringstream out, err;
        Outcome o;
        o.status = RunCheck(quest, out, err);
        o.out = out.str();
        o.err = err.str();
        return o;
    }

    Outcome Run(const std::string& program, const std::vector<std::string>& args) {
        return test::RunProgram(program, args, root_);
    }

    // GoogleTest builds a new fixture for each test, so files written by one test are not seen by
    // the next.
    test::TempFolder root_{"check"};
};

// Every quest source of the shared collection loads without an error.
TEST_F(Check, LoadsEveryRealQuest) {
    const fs::path quests = fs::path(LUMBRIX_SHARED_DIR) / "quests";
    if (!fs::is_directory(quests))
        GTEST_SKIP() << "no quests in " << quests;
    int checked = 0;
    for (const auto& entry : fs::recursive_directory_iterator(quests)) {
        // Whatever is not a Markdown file counts as a quest, so a stray file of another kind in
        // this folder is checked too.
        if (!entry.is_regular_file() || entry.path().extension() == ".md")
            continue;
        const Outcome o = CheckInProcess(entry.path());
        EXPECT_EQ(o.status, 0) << entry.path() << "\n" << o.err;
        EXPECT_EQ(o.err, "") << entry.path();
        EXPECT_NE(o.out.find("Дайджест: "), std::string::npos) << entry.path();
        ++checked;
    }
    // Without this an existing but empty folder would pass, since the loop would have compared
    // nothing.
    EXPECT_GT(checked, 0);
}

TEST_F(Check, ReportsFilesCountsAndDigestOfACyrillicNamedQuest) {
    // The include says "Глава.qst" while the file on disk is "глава.qst": it must be found
    // whatever the case of its letters, and be listed as the include spells it. The three labels
    // are начало, use_ключ and Use_Дверь; the last two count as use_ labels, again whatever their
    // case.
    Write("Квест.qst", ":начало\r\n%include Глава.qst\r\n:use_ключ\r\nend\r\n");
    Write("глава.qst", ":Use_Дверь\r\npln ok\r\n");
    const Outcome o = CheckInProcess(root_ / "Квест.qst");
    EXPECT_EQ(o.status, 0) << o.err;
    const std::string expected_start = "Квест: " + (root_ / "Квест.qst").string() +
                                       "\n"
                                       "Файлы (2):\n"
                                       "  Квест.qst\n"
                                       "  Глава.qst\n"
                                       "Строк: 8\n"
                                       "Меток: 3\n"
                                       "Меток use_: 2\n"
                                       "Дайджест: ";
    EXPECT_EQ(o.out.substr(0, expected_start.size()), expected_start);
    const std::string digest = o.out.substr(expected_start.size());
    // 33 characters are 32 digits and the newline. The first character outside the set stands at
    // index 32, which proves that all before it are upper-case hexadecimal digits.
    EXPECT_EQ(digest.size(), 33u);
    EXPECT_EQ(digest.find_first_not_of("0123456789ABCDEF"), 32u);
}

// Through the real program: the exit status, and the message and file name
// in UTF-8 on the error stream.
TEST_F(Check, DamagedQs2FilesEndWithStatus2AndTheirMessage) {
    const auto key = LoadQs2KeyFile(LUMBRIX_SOURCE_DIR "/assets/lumbrix.qs2key");
    const std::string good = EncodeQs2("pln hello\r\nend\r\n", key);
    // The preamble runs up to the first zero byte, so the tag starts one past it. The offsets
    // below count from here and hold for a preamble of any length.
    const std::size_t tag_at = good.find('\0') + 1;
    std::string bad_tag = good;
    bad_tag[tag_at] = 'X';
    std::string negative = good;
    // This damage must be told as spoiled data, not as data that ended too soon, although no byte
    // is missing.
    negative[tag_at + 11] = '\x80';
    std::string flipped = good;
    // One bit changes near the end and the length stays the same, so nothing but a check of the
    // content can notice it.
    flipped[good.size() - 3] ^= 0x20;

    // Two cases lack data: one has lost its last byte, the other has no zero byte at all. The
    // other three keep their full length with a changed byte. The upper-case extension of the
    // second shows that QS2 files are recognised in either case.
    const struct {
        std::string name, bytes, message;
    } cases[] = {
        {"truncated.qs2", good.substr(0, good.size() - 1), "Неожиданный конец данных"},
        {"no_zero.QS2", "preamble only", "Неожиданный конец данных"},
        {"bad_tag.qs2", bad_tag, "Испорченные данные"},
        {"negative.qs2", negative, "Испорченные данные"},
        {"flipped.qs2", flipped, "Испорченные данные"},
    };
    for (const auto& c : cases) {
        Write(c.name, c.bytes);
        const Outcome o = Run("lumbrix", {"--check", (root_ / c.name).string()});
        EXPECT_EQ(o.status, 2) << c.name;
        // The program was given the full path, but the message names the file alone.
        EXPECT_EQ(o.err, "Ошибка: " + c.message + "\nФайл: " + c.name + "\n");
        EXPECT_EQ(o.out, "");
    }
    // The undamaged bytes pass, so the failures above come from the damage and not from the way
    // the file was encoded.
    Write("good.qs2", good);
    EXPECT_EQ(Run("lumbrix", {"--check", (root_ / "good.qs2").string()}).status, 0);
}

TEST_F(Check, EncodedQuestsGiveTheSameDigestAsTheirSource) {
    // The main quest includes part.qs2, which does not exist until the loop below has encoded
    // part.qst. The main text is UTF-8 while the part holds bytes that are not, so two text
    // encodings meet in one quest.
    Write("main.qst", ":start\r\npln Привет\r\n%include part.qs2\r\nend\r\n");
    Write("part.qst", ":part\r\npln \xcf\xf0\xe8\xe2\xe5\xf2\r\n");
    for (const auto& [flag, from, to] : {std::tuple{"--qs2"s, "part.qst"s, "part.qs2"s},
                                         std::tuple{"--qs1"s, "main.qst"s, "main.qs1"s}}) {
        const Outcome o = Run("qs-encode", {flag, (root_ / from).string(), (root_ / to).string()});
        ASSERT_EQ(o.status, 0) << o.err;
    }
    // The same quest as main.qst but for the include, which names the plain part in place of the
    // encoded one.
    Write("reference.qst", ":start\r\npln Привет\r\n%include part.qst\r\nend\r\n");
    const Outcome plain = CheckInProcess(root_ / "reference.qst");
    const Outcome coded = CheckInProcess(root_ / "main.qs1");
    ASSERT_EQ(plain.status, 0) << plain.err;
    ASSERT_EQ(coded.status, 0) << coded.err;
    // Cuts away what stands before the digest: those lines carry the quest's path and file names,
    // which differ between the two runs.
    const auto digest = [](const std::string& out) { return out.substr(out.find("Дайджест")); };
    EXPECT_EQ(digest(plain.out), digest(coded.out));
}

TEST_F(Check, KeyGeneratorReproducesTheShippedKeySet) {
    const Outcome o = Run("qs2-keygen", {(root_ / "key").string()});
    ASSERT_EQ(o.status, 0) << o.err;
    // The files are compared whole, so the generator has to give the same bytes on each run; a
    // random key would fail here.
    EXPECT_EQ(ReadFileText(root_ / "key"),
              ReadFileText(LUMBRIX_SOURCE_DIR "/assets/lumbrix.qs2key"));
}

TEST_F(Check, UsageErrorsAndMissingQuest) {
    // A missing argument and a missing quest end with the same status 2, which also marks damaged
    // files.
    EXPECT_EQ(Run("lumbrix", {"--check"}).status, 2);
    const Outcome missing = Run("lumbrix", {"--check", (root_ / "нет.qst").string()});
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.err, "Ошибка: Файл нет.qst не найден\nФайл: нет.qst\n");
}

} // namespace
