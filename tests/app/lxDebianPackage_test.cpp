// The Debian package of the build: `cpack -G DEB` makes it with the
// dependencies of the libraries the program links; it installs into a
// scratch root (dpkg --root, with an administration folder of its own), plays
// the demo from there, and is removed leaving nothing behind.

#include "programRun.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace fs = std::filesystem;

namespace {

using Outcome = lumbrix::test::TProgramOutcome;

// The shell's own lookup answers with status 0 when the tool is on the path. The name goes into
// the command line unquoted, so pass plain tool names.
bool HaveTool(const std::string& name) {
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

// Takes newlines and spaces off the end alone; an empty text, or one of nothing else, comes back
// empty.
std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

// The package names of a Depends field, without versions and alternatives.
std::vector<std::string> PackageNames(const std::string& field) {
    // Splits the field at commas and cuts each item at its first space, bracket or bar. From
    // "libc6 (>= 2.34), zlib1g, a | b" come libc6, zlib1g and a. An empty field gives no names.
    std::vector<std::string> names;
    std::istringstream in(field);
    for (std::string item; std::getline(in, item, ',');) {
        const std::size_t start = item.find_first_not_of(' ');
        // Without such a character end is npos; end - start is then still larger than the item,
        // and substr stops at its end.
        const std::size_t end = item.find_first_of(" (|", start);
        names.push_back(item.substr(start, end - start));
    }
    return names;
}

TEST(DebianPackage, InstallsIntoAScratchRootPlaysTheDemoAndRemovesCleanly) {
    // A machine without the packaging tools skips the test; it does not fail it.
    for (const char* tool : {"dpkg", "dpkg-deb", "dpkg-shlibdeps", "dpkg-query"})
        if (!HaveTool(tool))
            GTEST_SKIP() << tool << " is missing (dpkg-dev): the package cannot be made here";
    const lumbrix::test::TempFolder scratch("deb");
    // cpack is taken from beside the cmake that configured the build, so the two belong to one
    // installation and not to whatever the path offers.
    const fs::path cpack = fs::path(LUMBRIX_CMAKE_COMMAND).parent_path() / "cpack";
    // cpack installs the build as `cmake --install` does, into a folder of
    // its own (the build's install manifest is written by either).
    const Outcome made =
        lumbrix::test::RunProgramAt(cpack,
                                    {"-G", "DEB", "-B", (scratch / "out").string(), "--config",
                                     (fs::path(LUMBRIX_BINARY_DIR) / "CPackConfig.cmake").string()},
                                    scratch);
    ASSERT_EQ(made.status, 0) << made.out << made.err;
    // The architecture is part of the package's file name, as in "_amd64.deb". dpkg ends its
    // answer with a newline, which would otherwise land in the middle of that name.
    const std::string arch =
        Trimmed(lumbrix::test::RunProgramAt("dpkg", {"--print-architecture"}, scratch).out);
    const fs::path deb =
        scratch / "out" / (std::string("lumbrix_") + LUMBRIX_PROJECT_VERSION + "_" + arch + ".deb");
    // An ASSERT, since all the steps below work on this file.
    ASSERT_TRUE(fs::is_regular_file(deb)) << made.out;

    // Dependencies from the linked libraries, each one installed here.
    const std::string depends =
        lumbrix::test::RunProgramAt("dpkg-deb", {"-f", deb.string(), "Depends"}, scratch).out;
    const std::vector<std::string> packages = PackageNames(depends);
    for (const char* library : {"libc6", "libsdl2-2.0-0", "libfreetype6", "zlib1g"})
        EXPECT_NE(std::find(packages.begin(), packages.end(), library), packages.end())
            << library << " in " << depends;
    for (const std::string& package : packages) {
        // This asks the machine's own package database, not the scratch one: the program installed
        // in the scratch root is later run with the machine's libraries.
        const Outcome status =
            lumbrix::test::RunProgramAt("dpkg-query", {"-W", "-f=${Status}", package}, scratch);
        EXPECT_EQ(status.out, "install ok installed") << package;
    }

    const fs::path root = scratch / "root";
    // dpkg expects its administration folder to be in place, so the folders info and updates are
    // made by hand.
    const fs::path admin = root / "var/lib/dpkg";
    fs::create_directories(admin / "info");
    fs::create_directories(admin / "updates");
    // Opening and closing the stream leaves an empty status file: a database in which no package
    // is installed.
    std::ofstream(admin / "status");
    // The options that installing and removing share, so both work on the same root and database.
    // The two force options let an ordinary user run dpkg: one waives the need for root, the other
    // runs the package's scripts without chroot, which root alone may call.
    const std::vector<std::string> dpkg = {"--root=" + root.string(),
                                           "--admindir=" + admin.string(), "--log=/dev/null",
                                           "--force-not-root", "--force-script-chrootless"};
    std::vector<std::string> install = dpkg;
    // The scratch database knows no libraries, so dpkg would refuse the package over its
    // dependencies; they were checked against the real database above.
    install.insert(install.end(), {"--force-depends", "-i", deb.string()});
    const Outcome installed = lumbrix::test::RunProgramAt("dpkg", install, scratch);
    ASSERT_EQ(installed.status, 0) << installed.out << installed.err;
    for (const char* file : {"usr/bin/lumbrix", "usr/share/lumbrix/lumbrix.pak",
                             "usr/share/applications/lumbrix.desktop",
                             "usr/share/metainfo/org.lumbrix.lumbrix.metainfo.xml",
                             "usr/share/doc/lumbrix/examples/demo/demo.qst"})
        EXPECT_TRUE(fs::is_regular_file(root / file)) << file;
    // The validator is an extra: without it the test goes on, and with it --no-net keeps the
    // result independent of the network.
    if (HaveTool("appstreamcli")) {
        const Outcome valid = lumbrix::test::RunProgramAt(
            "appstreamcli",
            {"validate", "--no-net",
             (root / "usr/share/metainfo/org.lumbrix.lumbrix.metainfo.xml").string()},
            scratch);
        EXPECT_EQ(valid.status, 0) << valid.out << valid.err;
    }

    // Both XDG folders point into the scratch folder, so playing leaves the user's own saves and
    // settings alone. The input takes the first choice and then quits.
    const Outcome play = lumbrix::test::RunProgramAt(
        "env",
        {"XDG_DATA_HOME=" + (scratch / "data").string(),
         "XDG_CONFIG_HOME=" + (scratch / "config").string(), (root / "usr/bin/lumbrix").string(),
         "--text", (root / "usr/share/doc/lumbrix/examples/demo/demo.qst").string()},
        scratch, "1\nquit\n");
    EXPECT_EQ(play.status, 0) << play.err;
    EXPECT_NE(play.out.find("» 1. Войти в дом\n"), std::string::npos) << play.out;

    std::vector<std::string> remove = dpkg;
    // -r removes a package but leaves its configuration files, so the check below would also find
    // any of those.
    remove.insert(remove.end(), {"-r", "lumbrix"});
    const Outcome removed = lumbrix::test::RunProgramAt("dpkg", remove, scratch);
    ASSERT_EQ(removed.status, 0) << removed.out << removed.err;
    std::vector<std::string> left;
    // dpkg's own records outlive the package and are passed over; any other file still under the
    // root is a leftover.
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (!entry.is_directory() &&
            entry.path().string().find("/var/lib/dpkg/") == std::string::npos)
            left.push_back(entry.path().string());
    EXPECT_EQ(left, std::vector<std::string>{});
    // The list above holds no folders, so an emptied but forgotten one would not show there; this
    // looks for one of them.
    EXPECT_FALSE(fs::exists(root / "usr/bin"));
}

} // namespace
