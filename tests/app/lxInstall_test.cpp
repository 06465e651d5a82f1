// "cmake --install" into a scratch prefix: what lands there, and that the
// installed program plays a demo quest and finds its data in the installed
// data folder, away from the build.

#include "core/lumxFormats.h"
#include "core/lumxQs2Key.h"
#include "programRun.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace lumbrix;
namespace fs = std::filesystem;

namespace {

using Outcome = test::TProgramOutcome;

bool HaveTool(const std::string& name) {
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

class Install : public ::testing::Test {
protected:
    void SetUp() override {
        prefix_ = test::PerTestPath("install");
        scratch_ = test::PerTestPath("install", "_run");
        fs::remove_all(prefix_);
        fs::remove_all(scratch_);
        fs::create_directories(scratch_);
        const Outcome o = test::RunProgramAt(
            LUMBRIX_CMAKE_COMMAND, {"--install", LUMBRIX_BINARY_DIR, "--prefix", prefix_.string()},
            scratch_);
        ASSERT_EQ(o.status, 0) << o.out << o.err;
    }
    void TearDown() override {
        fs::remove_all(prefix_);
        fs::remove_all(scratch_);
    }

    // The installed program, run from the scratch folder.
    Outcome RunInstalled(const std::vector<std::string>& args, const std::string& input = "") {
        return test::RunProgramAt(prefix_ / "bin" / "lumbrix", args, scratch_, input, scratch_);
    }

    fs::path prefix_, scratch_;
};

// One test for the whole install: under ctest, two would install into the
// same build's manifest at once.
TEST_F(Install, PutsEverythingUnderThePrefixAndTheProgramPlaysFromThere) {
    for (const char* file : {
             "bin/lumbrix",
             "share/lumbrix/lumbrix.pak",
             "share/lumbrix/lumbrix.qs2key",
             "share/applications/lumbrix.desktop",
             "share/metainfo/org.lumbrix.lumbrix.metainfo.xml",
             "share/mime/packages/lumbrix.xml",
             "share/icons/hicolor/scalable/apps/lumbrix.svg",
             "share/icons/hicolor/48x48/apps/lumbrix.png",
             "share/icons/hicolor/256x256/apps/lumbrix.png",
             "share/icons/hicolor/scalable/mimetypes/application-x-urq-quest.svg",
             "share/icons/hicolor/16x16/mimetypes/application-x-urq-quest.png",
             "share/man/man6/lumbrix.6",
             "share/doc/lumbrix/examples/demo/demo.qst",
         })
        EXPECT_TRUE(fs::is_regular_file(prefix_ / file)) << file;

    // The entry opens quest files, of the type the MIME file declares.
    const std::string desktop = test::ReadFileText(prefix_ / "share/applications/lumbrix.desktop");
    EXPECT_NE(desktop.find("\nExec=lumbrix %f\n"), std::string::npos);
    EXPECT_NE(desktop.find("\nIcon=lumbrix\n"), std::string::npos);
    EXPECT_NE(desktop.find("\nMimeType=application/x-urq-quest;\n"), std::string::npos);
    const std::string mime = test::ReadFileText(prefix_ / "share/mime/packages/lumbrix.xml");
    EXPECT_NE(mime.find("<mime-type type=\"application/x-urq-quest\">"), std::string::npos);
    EXPECT_NE(mime.find("<icon name=\"application-x-urq-quest\"/>"), std::string::npos);
    for (const char* ext : {"qst", "qs1", "qs2", "qsz"})
        EXPECT_NE(mime.find(std::string("<glob pattern=\"*.") + ext + "\"/>"), std::string::npos)
            << ext;
    // A PNG's size stands in its header.
    const std::string png =
        test::ReadFileText(prefix_ / "share/icons/hicolor/48x48/apps/lumbrix.png");
    ASSERT_GE(png.size(), 24u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    EXPECT_EQ(png.substr(16, 8), std::string("\0\0\0\x30\0\0\0\x30", 8));

    // The manual page names the version of the build.
    const std::string manual = test::ReadFileText(prefix_ / "share/man/man6/lumbrix.6");
    EXPECT_NE(manual.find(std::string("\"Lumbrix ") + LUMBRIX_PROJECT_VERSION + "\""),
              std::string::npos);

    if (HaveTool("desktop-file-validate")) {
        const Outcome valid = test::RunProgramAt(
            "desktop-file-validate", {(prefix_ / "share/applications/lumbrix.desktop").string()},
            scratch_);
        EXPECT_EQ(valid.status, 0) << valid.out << valid.err;
        EXPECT_EQ(valid.out + valid.err, "");
    }
    if (HaveTool("groff")) {
        const Outcome man = test::RunProgramAt(
            "groff", {"-man", "-ww", "-z", (prefix_ / "share/man/man6/lumbrix.6").string()},
            scratch_);
        EXPECT_EQ(man.status, 0);
        EXPECT_EQ(man.err, "");
    }

    // The installed program, away from the build.
    const Outcome version = RunInstalled({"--version"});
    EXPECT_EQ(version.out, std::string("Lumbrix ") + LUMBRIX_PROJECT_VERSION + "\n");

    const fs::path demo = prefix_ / "share/doc/lumbrix/examples/demo/demo.qst";
    const Outcome play = RunInstalled({"--text", demo.string()}, "1\nquit\n");
    EXPECT_EQ(play.status, 0) << play.err;
    EXPECT_EQ(play.err, "");
    EXPECT_TRUE(play.out.starts_with("Добро пожаловать в демонстрационный квест Lumbrix!\n"))
        << play.out;
    EXPECT_NE(play.out.find("» 1. Войти в дом\n"), std::string::npos) << play.out;

    // No key lies beside the installed program or in the folder it runs in.
    ASSERT_FALSE(fs::exists(prefix_ / "bin" / kQs2KeyFileName));
    const auto key = LoadQs2KeyFile(LUMBRIX_SOURCE_DIR "/assets/lumbrix.qs2key");
    std::ofstream(scratch_ / "demo.qs2", std::ios::binary)
        << EncodeQs2(test::ReadFileText(demo), key);
    const Outcome coded = RunInstalled({"--text", "demo.qs2"}, "quit\n");
    EXPECT_EQ(coded.status, 0) << coded.err;
    EXPECT_TRUE(coded.out.starts_with("Добро пожаловать в демонстрационный квест Lumbrix!\n"))
        << coded.out << coded.err;
}

} // namespace
