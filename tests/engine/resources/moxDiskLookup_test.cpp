/*
 * Checks that TmoxDiskLookup finds files whatever the case of the name asked for, on a real folder
 * tree under the system's temporary directory. The fixture builds the tree before each of its
 * tests and removes it afterwards. Names go in as cp1251 text with either slash, and paths come
 * back in the spelling used on disk. The remaining tests reuse one lookup object while files
 * appear or the current directory changes, so a stale folder listing would show up as a wrong
 * answer.
 */
#include "base/cp1251.h"
#include "base/cp1251_literal.h"
#include "engine/resources/moxDiskLookup.h"

#include <fstream>
#include <gtest/gtest.h>

using namespace lumbrix;
using namespace lumbrix::cp1251_literals;
namespace fs = std::filesystem;

namespace {

class DiskLookup : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name is part of the folder name, so tests of this fixture do not share a
        // tree.
        root_ =
            fs::temp_directory_path() /
            ("lumbrix_disk_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was broken off may have left the folder behind, and its files would spoil the
        // look-ups that must fail.
        fs::remove_all(root_);
        fs::create_directories(root_ / "Pics" / "Комната");
        Touch(root_ / "Pics" / "Комната" / "Стол.PNG");
        Touch(root_ / "Main.QST");
    }
    void TearDown() override { fs::remove_all(root_); }
    // The temporary stream is closed at the end of the statement, so the file is on disk when
    // Touch returns.
    static void Touch(const fs::path& p) { std::ofstream(p) << "x"; }

    fs::path root_;
    TmoxDiskLookup lookup_;
};

TEST_F(DiskLookup, MatchesEachComponentWithoutRegardToCase) {
    struct Case {
        std::string name;
        bool found;
    };
    // Empty components and "." are skipped, so "pics//./" means the same as "pics/". An empty name
    // finds nothing, not the base folder.
    const Case cases[] = {
        {"main.qst", true},
        {"MAIN.qst", true},
        {std::string("pics\\комната\\стол.png"_cp), true},
        {std::string("PICS/КОМНАТА/СТОЛ.png"_cp), true},
        {std::string("pics//./комната\\\\стол.png"_cp), true},
        {std::string("pics/комната/стул.png"_cp), false},
        {"nothing", false},
        {"", false},
    };
    for (const auto& c : cases) {
        auto found = lookup_.Find(root_, c.name);
        EXPECT_EQ(found.has_value(), c.found) << cp1251::ToUtf8(c.name);
        if (found) {
            EXPECT_TRUE(fs::exists(*found));
        }
    }
    EXPECT_EQ(lookup_.Find(root_, std::string("pics\\комната\\стол.png"_cp))->filename(),
              "Стол.PNG");
}

TEST_F(DiskLookup, SeesFilesCreatedAfterAFolderWasListed) {
    // This miss comes first on purpose: it gives the lookup a chance to remember the folder
    // without the file.
    EXPECT_FALSE(lookup_.Find(root_, "NEW.txt"));
    Touch(root_ / "New.txt");
    EXPECT_TRUE(lookup_.Find(root_, "NEW.txt"));
}

TEST_F(DiskLookup, WritingPathKeepsExistingSpellingOrNamesANewFile) {
    EXPECT_EQ(*lookup_.PathForWriting(root_, "main.qst"), root_ / "Main.QST");
    EXPECT_EQ(*lookup_.PathForWriting(root_, std::string("PICS\\Новый.txt"_cp)),
              root_ / "Pics" / "Новый.txt");
    // Just the last component may be new; a missing folder on the way gives no path.
    EXPECT_FALSE(lookup_.PathForWriting(root_, "nofolder/file.txt"));
}

} // namespace

namespace {

TEST(DiskLookupCwd, RelativeBaseFollowsTheCurrentDirectory) {
    const fs::path saved = fs::current_path();
    const fs::path root = fs::temp_directory_path() / "lumbrix_disk_cwd";
    fs::remove_all(root);
    fs::create_directories(root / "one");
    fs::create_directories(root / "two");
    std::ofstream(root / "one" / "File.txt") << "1";
    std::ofstream(root / "two" / "Other.txt") << "2";
    // Equal stamps, so only the folder itself tells the listings apart.
    const auto stamp = fs::last_write_time(root / "one");
    fs::last_write_time(root / "two", stamp);

    // One object serves both folders, since a listing remembered under "." is what could go wrong.
    TmoxDiskLookup lookup;
    fs::current_path(root / "one");
    const bool in_one = lookup.Find(".", "FILE.TXT").has_value();
    fs::current_path(root / "two");
    const bool in_two = lookup.Find(".", "FILE.TXT").has_value();
    // The results are kept in variables and the directory is restored before any check, because
    // the current directory belongs to the whole process and later tests depend on it.
    fs::current_path(saved);
    fs::remove_all(root);
    EXPECT_TRUE(in_one);
    EXPECT_FALSE(in_two);
}

} // namespace
