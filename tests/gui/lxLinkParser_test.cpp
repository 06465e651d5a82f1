#include "gui/lxLinkParser.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace lumbrix;

namespace {

// Records what the parser fed, as "T:text" and "L:text>target" entries.
class Recorder : public ImoxTextTarget {
public:
    void AddText(const std::string& text) override { events.push_back("T:" + text); }
    void AddLink(const std::string& text, const std::string& target) override {
        events.push_back("L:" + text + ">" + target);
    }
    std::vector<std::string> events;
};

// Known targets resolve to "<target>"; "missing..." targets are dead links.
std::string Resolve(const std::string& target) {
    if (target.rfind("missing", 0) == 0)
        return {};
    return "<" + target + ">";
}

struct ParseCase {
    const char* name;
    std::string text;
    std::vector<std::string> events;
    std::string plain;
};

class ParseLinksTable : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseLinksTable, FeedsRunsAndLinks) {
    const ParseCase& c = GetParam();
    Recorder recorder;
    const std::string plain = ParseLinks(c.text, recorder, Resolve);
    EXPECT_EQ(recorder.events, c.events);
    EXPECT_EQ(plain, c.plain);
}

INSTANTIATE_TEST_SUITE_P(
    Markup, ParseLinksTable,
    ::testing::Values(
        ParseCase{"PlainText", "no links here", {"T:no links here"}, "no links here"},
        ParseCase{"EmptyText", "", {"T:"}, ""},
        ParseCase{"BarSplitsTextAndTarget",
                  "a [[the stone|!take stone]] b",
                  {"T:a ", "L:the stone><!take stone>", "T: b"},
                  "a the stone b"},
        // Only the first bar splits; both parts stay as written.
        ParseCase{"FirstBarOnly", "[[ x | y|z ]]", {"L: x >< y|z >"}, " x "},
        ParseCase{"NoBarTrimsTargetAndDropsMark", "[[%look ]]", {"L:look ><%look>"}, "look "},
        ParseCase{"NoBarLeadingBlankKeepsMark", "[[ !go]]", {"L: !go><!go>"}, " !go"},
        ParseCase{"DeadLink", "[[door|missing room]].", {"L:door>", "T:."}, "door."},
        ParseCase{"TwoLinksBackToBack", "[[a]][[b|c]]", {"L:a><a>", "L:b><c>"}, "ab"},
        ParseCase{"UnclosedIsPlain", "[[open only", {"T:[[open only"}, "[[open only"},
        ParseCase{"EmptyInnerIsPlain", "[[]] x", {"T:[[]] x"}, "[[]] x"},
        // A bracket inside ends the candidate; the later pair still matches.
        ParseCase{"TripleOpeningBracket", "[[[a]]", {"T:[", "L:a><a>"}, "[a"},
        // No "[[" is followed by a bracket-free run and "]]".
        ParseCase{"NestedBracketsArePlain", "[[a[b]]]", {"T:[[a[b]]]"}, "[[a[b]]]"},
        ParseCase{"SingleBracketsArePlain", "[a] [[b]", {"T:[a] [[b]"}, "[a] [[b]"},
        ParseCase{"LineBreakInsideLink", "[[x\r\ny|t]]", {"L:x\r\ny><t>"}, "x\r\ny"}),
    [](const ::testing::TestParamInfo<ParseCase>& param) { return std::string(param.param.name); });

TEST(ParseLinks, WithoutResolverAllLinksAreDead) {
    Recorder recorder;
    ParseLinks("[[a|b]]", recorder, nullptr);
    EXPECT_EQ(recorder.events, std::vector<std::string>{"L:a>"});
}

TEST(FindLinkMarkup, LongRunsOfOpeningBracketsStayLinear) {
    // A pathological text: many "[[" starts that never close. The matcher
    // must not rescan the tail from every start.
    std::string text(200000, '[');
    text += "x]]";
    const TmoxLinkMatch match = FindLinkMarkup(text);
    EXPECT_EQ(match.Start, 200000u - 2);
    EXPECT_EQ(match.Inner, "x");
}

} // namespace
