/*
 * Checks the quest reader against real files: quests are written into a temporary folder in plain,
 * .qs1 and .qs2 form, then read back through TlxQuestReader, alone or as the source of TLUMXCode.
 * The fixture encodes .qs2 data with the key from the source tree, while the reader looks for its
 * key itself unless SetQs2KeyFile names one. Failures surface as ELUMXLoadError, whose text is
 * compared in cp1251.
 */
#include "base/cp1251.h"
#include "base/cp1251_literal.h"
#include "core/lumxCode.h"
#include "core/lumxErrors.h"
#include "core/lumxFormats.h"
#include "game/lxQuestReader.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace lumbrix;
using namespace lumbrix::cp1251_literals;
namespace fs = std::filesystem;

namespace {

std::string Cp(std::string_view cp1251) {
    return std::string(cp1251);
}

class QuestReader : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep runs side by side out of one another's folder.
        root_ = fs::temp_directory_path() /
                ("lumbrix_reader_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was killed never reached TearDown, so a later process with the same id could
        // find its files here.
        fs::remove_all(root_);
        fs::create_directories(root_);
        key_ = LoadQs2KeyFile(LUMBRIX_SOURCE_DIR "/assets/lumbrix.qs2key");
    }
    void TearDown() override { fs::remove_all(root_); }

    // `name` is the UTF-8 name on disk, relative to the quest folder.
    void Write(const std::string& name, const std::string& bytes) {
        // Creates the folders in between, since an ofstream does not; for a plain name the parent
        // is root_ itself.
        fs::create_directories((root_ / name).parent_path());
        std::ofstream(root_ / name, std::ios::binary) << bytes;
    }
    static std::string Qs1(std::string bytes) {
        // MapQs1 works in place, so the by-value parameter keeps the caller's text as it was.
        MapQs1(bytes);
        return bytes;
    }
    std::string Qs2(const std::string& bytes) const { return EncodeQs2(bytes, key_); }

    // Returns the message of a failed read, or an empty string when the read succeeds; an
    // exception of an unrelated type escapes and fails the test.
    static std::string ReadError(TlxQuestReader& reader, const std::string& name) {
        try {
            reader.Read(name);
        } catch (const ELUMXLoadError& e) {
            return e.what();
        }
        return "";
    }

    fs::path root_;
    TLUMXQs2Key key_;
};

// Each file of a quest is told apart as UTF-8 or cp1251 on its own, whatever
// its form on disk; names are matched without regard to case.
TEST_F(QuestReader, LoadsIncludesOfEveryFormAndConvertsUtf8Sources) {
    Write("Main.QST", ":старт\r\npln Привет\r\n%include глава\\Часть.qs1\r\n");
    Write("ГЛАВА/часть.QS1", Qs1("pln Второй — ещё\r\n%include ..\\last.QS2\r\n"));
    // These bytes are cp1251 before encoding, while the two files above hold UTF-8, so one quest
    // mixes both.
    Write("LAST.qs2", Qs2(Cp("pln Третий\r\n"_cp)));

    TlxQuestReader reader(root_);
    TLUMXCode code;
    code.Load("main.qst", reader.CodeReader());

    std::vector<std::string> lines;
    for (int i = 0; i < code.LineCount(); ++i)
        lines.push_back(code.Line(i));
    // An %include line leaves an empty line, and an "end" closes a file before the next one's
    // lines begin. The name ..\last.QS2 is resolved from the folder of the file that includes it,
    // not from the root.
    const std::vector<std::string> expected = {
        Cp(":старт"_cp), Cp("pln Привет"_cp), "",    "end", Cp("pln Второй — ещё"_cp), "",
        "end",           Cp("pln Третий"_cp), "end",
    };
    EXPECT_EQ(lines, expected);
    // Paths keep the spelling of the request or the %include rather than that on disk, with
    // backslashes turned into slashes.
    const std::vector<std::string> files = {"main.qst", Cp("глава/Часть.qs1"_cp), "last.QS2"};
    EXPECT_EQ(code.Files(), files);
}

TEST_F(QuestReader, ExtensionInAnyCaseChoosesTheDecoder) {
    const std::string text = Cp("pln текст\r\nend\r\n"_cp);
    struct Case {
        std::string on_disk, asked, bytes;
    };
    const Case cases[] = {
        {"a.QS1", "a.QS1", Qs1(text)}, {"b.Qs2", "b.Qs2", Qs2(text)}, {"c.qs2", "C.QS2", Qs2(text)},
        {"d.QST", "d.qst", text},      {"e.TXT", "e.TXT", text},
    };
    for (const auto& c : cases)
        Write(c.on_disk, c.bytes);
    TlxQuestReader reader(root_);
    for (const auto& c : cases)
        EXPECT_EQ(reader.Read(c.asked), text) << c.asked;
}

TEST_F(QuestReader, MissingUnreadableAndDamagedFiles) {
    // A folder is found under its name but cannot be read as a file, which gives a message of its
    // own.
    fs::create_directories(root_ / "folder.qst");
    Write("bad.qs2", "no zero byte here");
    Write("good.qs2", Qs2("pln ok"));
    std::string flipped = Qs2("pln ok");
    // One flipped bit leaves the length right, so it takes a check of the content to notice the
    // damage.
    flipped.back() = static_cast<char>(flipped.back() ^ 1);
    Write("flipped.qs2", flipped);

    TlxQuestReader reader(root_);
    const struct {
        std::string name, error;
    } cases[] = {
        {"nothere.qst", Cp("Файл nothere.qst не найден"_cp)},
        {Cp("глава\\нет.qst"_cp), Cp("Файл глава\\нет.qst не найден"_cp)},
        {"folder.qst", Cp("Не удалось прочитать файл folder.qst"_cp)},
        {"bad.qs2", Cp("Неожиданный конец данных"_cp)},
        {"flipped.qs2", Cp("Испорченные данные"_cp)},
        {"good.qs2", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadError(reader, c.name), c.error) << c.name;
}

TEST_F(QuestReader, MissingOrDamagedKeyFailsOnlyQs2Files) {
    Write("quest.qs2", Qs2("pln secret"));
    Write("quest.qst", "pln open");
    Write("damaged.qs2key", "LXQS2KEY and too short");
    TlxQuestReader reader(root_);

    const struct {
        fs::path key_file;
        std::string error_start;
    } cases[] = {
        {root_ / "none.qs2key", Cp("Не найден файл ключа .qs2"_cp)},
        {root_ / "damaged.qs2key", Cp("Файл ключа .qs2 испорчен"_cp)},
    };
    for (const auto& c : cases) {
        reader.SetQs2KeyFile(c.key_file);
        const std::string error = ReadError(reader, "quest.qs2");
        // Compares the start alone, as the message may go on; one shorter than the start fails the
        // comparison without throwing, because substr begins at 0.
        EXPECT_EQ(error.substr(0, c.error_start.size()), c.error_start) << error;
        EXPECT_EQ(reader.Read("quest.qst"), "pln open");
    }
    // The same reader recovers once a good key is named, so an earlier key failure must not stick.
    reader.SetQs2KeyFile(LUMBRIX_SOURCE_DIR "/assets/lumbrix.qs2key");
    EXPECT_EQ(reader.Read("quest.qs2"), "pln secret");
}

// Without a key file named, the one beside the program is used.
TEST_F(QuestReader, FindsTheKeySetBesideTheProgram) {
    Write("quest.qs2", Qs2("pln beside"));
    // No SetQs2KeyFile call here: the test passes only if the key found beside the program matches
    // the one Qs2 encoded with.
    TlxQuestReader reader(root_);
    EXPECT_EQ(reader.Read("quest.qs2"), "pln beside");
}

} // namespace
