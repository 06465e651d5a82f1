// Scripts of the scripted window player: what each command reads, and the
// line and message of the first mistake.

#include "app/lxScript.h"
#include "engine/input/moxKeyCodes.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace lumbrix;

namespace {

TEST(Script, ReadsEveryCommandAndSkipsCommentsAndBlankLines) {
    const TlxScript script = ParseScript("# the demo\n"
                                         "\n"
                                         "wait 2500\r\n"
                                         "  click 10 20\n"
                                         "rclick 5 6\n"
                                         "key Ctrl+Shift+c\n"
                                         "key alt+Return\n"
                                         "type  Привет, мир \n"
                                         "button 3\n"
                                         "shot out/frame.PNG\n"
                                         "text pane.txt\n"
                                         "   # indented comment\n");
    ASSERT_FALSE(script.Error) << script.Error->Message;
    const std::vector<TlxScriptCommand>& c = script.Commands;
    // An assertion rather than an expectation, because the indexes up to c[8] below would read
    // past the end of a shorter list.
    ASSERT_EQ(c.size(), 9u);
    EXPECT_EQ(c[0].Kind, TlxScriptCommand::Wait);
    EXPECT_EQ(c[0].Milliseconds, 2500u);
    EXPECT_EQ(c[0].Line, 3);
    EXPECT_EQ(c[1].Kind, TlxScriptCommand::Click);
    EXPECT_EQ(c[1].X, 10);
    EXPECT_EQ(c[1].Y, 20);
    EXPECT_EQ(c[2].Kind, TlxScriptCommand::RightClick);
    EXPECT_EQ(c[3].Kind, TlxScriptCommand::Key);
    // Vector comparison is ordered, so this also fixes that modifiers are kept in the order they
    // were written.
    EXPECT_EQ(c[3].Modifiers, (std::vector<int>{usage::LeftCtrl, usage::LeftShift}));
    // Letter usages run in alphabetical order, so a lower-case c is A plus 2. The case of a key
    // name makes no difference here: "alt" on the next key line is also accepted.
    EXPECT_EQ(c[3].Usage, usage::A + 2);
    EXPECT_EQ(c[4].Modifiers, std::vector<int>{usage::LeftAlt});
    EXPECT_EQ(c[4].Usage, usage::Return);
    // The text is kept as written after the one blank that ends the command.
    EXPECT_EQ(c[5].Argument, " Привет, мир ");
    EXPECT_EQ(c[6].Number, 3);
    // The extension check ignores case, since .PNG passes, but the path itself comes back with its
    // case unchanged.
    EXPECT_EQ(c[7].Argument, "out/frame.PNG");
    EXPECT_EQ(c[8].Kind, TlxScriptCommand::Text);
    EXPECT_EQ(c[8].Line, 11);
}

TEST(Script, TheFirstMistakeIsNamedWithItsLine) {
    // Each row pairs a script with the line and exact message of its mistake. Command names are
    // case-sensitive, so 'Click' is unknown, and a key's message quotes the whole combination, not
    // just the bad part.
    const struct {
        std::string script;
        int line;
        std::string message;
    } cases[] = {
        {"wait 10\nfrob 1\n", 2, "unknown command 'frob'"},
        {"Click 1 2", 1, "unknown command 'Click'"},
        {"click 1", 1, "click needs two whole numbers, X and Y"},
        {"# c\nclick 1 2 3", 2, "click needs two whole numbers, X and Y"},
        {"rclick x 2", 1, "rclick needs two whole numbers, X and Y"},
        {"key", 1, "key needs the name of a key"},
        {"key Ctrl+", 1, "unknown key 'Ctrl+'"},
        {"key Hyper+A", 1, "unknown key 'Hyper+A'"},
        {"key NoSuchKey", 1, "unknown key 'NoSuchKey'"},
        {"type", 1, "type needs a text"},
        {"type \xFF\xFE", 1, "type needs its text in UTF-8"},
        {"button 0", 1, "button needs a button number from 1"},
        {"button two", 1, "button needs a button number from 1"},
        {"wait -5", 1, "wait needs a whole number of milliseconds"},
        {"wait 1.5", 1, "wait needs a whole number of milliseconds"},
        {"\n\n\nshot", 4, "shot needs a file name"},
        {"shot frame.bmp", 1, "shot needs a file name ending in .png"},
        {"text   ", 1, "text needs a file name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        const TlxScript script = ParseScript(c.script);
        ASSERT_TRUE(script.Error);
        EXPECT_EQ(script.Error->Line, c.line);
        EXPECT_EQ(script.Error->Message, c.message);
        // A failed parse yields no commands at all. In the first row "wait 10" is valid and stands
        // before the mistake, yet it is dropped too, so a caller cannot play half a script.
        EXPECT_TRUE(script.Commands.empty());
    }
}

} // namespace
