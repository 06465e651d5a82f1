/*
 * Checks the markup code by comparing text, styles and colours with fixed expectations. A table of
 * inputs goes through MarkupPlainText, hand-written pieces go through TlxMarkupReader so that the
 * style of the runs can be inspected, and colour strings go to ParseHtmlColor. The reader carries
 * its open tags from one Read to the next, so each test that uses one makes its own. Breaks are
 * expected as CR LF, whichever tag caused them.
 */
#include "base/cp1251.h"
#include "game/lxMarkup.h"

#include <gtest/gtest.h>

using namespace lumbrix;

namespace {

struct PlainCase {
    // Becomes the last part of the generated test's name, so it must be unique in the table and
    // hold only letters, digits and underscores.
    const char* name;
    std::string markup;
    std::string plain;
};

class MarkupPlain : public ::testing::TestWithParam<PlainCase> {};

TEST_P(MarkupPlain, RemovesTagsAndMakesBreaks) {
    EXPECT_EQ(MarkupPlainText(GetParam().markup), GetParam().plain);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, MarkupPlain,
    ::testing::Values(
        PlainCase{"InlineTagsVanish", "a <b>bold</b> <i>it</i> <u>u</u> <span lang=\"ru\">x</span>",
                  "a bold it u x"},
        PlainCase{"BreakTags", "one<br>two<BR/>three<br />four", "one\r\ntwo\r\nthree\r\nfour"},
        PlainCase{"BlockEndsBreakBeforeMoreText", "<p>para</p>next<div>d</div>end",
                  "para\r\nnext\r\nd\r\nend"},
        PlainCase{"BlockEndBeforeALineBreakMakesOne", "<h1>Title</h1>\r\ntext", "Title\r\ntext"},
        PlainCase{"BlockStartAfterTextBreaks", "text<div>block</div>", "text\r\nblock"},
        PlainCase{"Entities", "a &lt;b&gt; &amp; &quot;c&quot;&nbsp;&#65;&#x42;",
                  "a <b> & \"c\" AB"},
        PlainCase{"UnknownEntitiesAndLoneBracketsStay", "a < b && c &zz; <3 >",
                  "a < b && c &zz; <3 >"},
        PlainCase{"CommentsVanish", "a<!-- <b>hidden</b> -->b", "ab"},
        PlainCase{"UnclosedTagIsText", "a <b", "a <b"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(Markup, RunsCarryTheFormattingOfTheirTags) {
    TlxMarkupReader reader;
    const auto runs =
        reader.Read("<h2>T</h2><div style=\"text-align: center;\">c <b>b<i>bi</i></b></div>"
                    "<font color=\"red\">r</font><center>m</center><p align=right>x</p>");
    std::vector<std::string> texts;
    for (const auto& run : runs)
        texts.push_back(run.Text);
    // A block's break goes before the text that follows it.
    ASSERT_EQ(texts,
              (std::vector<std::string>{"T", "\r\nc ", "b", "bi", "\r\nr", "\r\nm", "\r\nx"}));
    // A heading is bold by itself: no b tag surrounds this T.
    EXPECT_EQ(runs[0].Style.Heading, 2);
    EXPECT_TRUE(runs[0].Style.Bold);
    // Alignment codes seen here are 1 for right and 2 for center, whether set by a style, an
    // attribute or a center tag.
    EXPECT_EQ(runs[1].Style.Align, std::optional<std::uint8_t>(2));
    EXPECT_FALSE(runs[1].Style.Bold);
    EXPECT_TRUE(runs[2].Style.Bold);
    EXPECT_FALSE(runs[2].Style.Italic);
    EXPECT_TRUE(runs[3].Style.Bold && runs[3].Style.Italic);
    EXPECT_EQ(runs[3].Style.Align, std::optional<std::uint8_t>(2));
    EXPECT_EQ(runs[4].Style.Color, std::optional<std::uint32_t>(0xFFFF0000));
    // The div's alignment ended with the div, and the optional is empty again rather than holding
    // a code for left.
    EXPECT_FALSE(runs[4].Style.Align);
    EXPECT_EQ(runs[5].Style.Align, std::optional<std::uint8_t>(2));
    EXPECT_EQ(runs[6].Style.Align, std::optional<std::uint8_t>(1));
    EXPECT_EQ(reader.Style(), TlxMarkupStyle());
}

TEST(Markup, TagsStayOpenAcrossPieces) {
    TlxMarkupReader reader;
    reader.Read("<b>open");
    const auto runs = reader.Read(" still</b> done");
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_TRUE(runs[0].Style.Bold);
    EXPECT_FALSE(runs[1].Style.Bold);
    // This tag is never closed, so only Reset can bring the style back to the default.
    reader.Read("<i>");
    reader.Reset();
    EXPECT_EQ(reader.Style(), TlxMarkupStyle());
}

TEST(Markup, EndlessNestingStaysBounded) {
    TlxMarkupReader reader;
    std::string deep;
    // None of these spans is closed, so they would all be open at once when the x arrives; the
    // text must still come through.
    for (int i = 0; i < 5000; ++i)
        deep += "<span>";
    reader.Read(deep + "x");
    EXPECT_EQ(MarkupPlainText(deep + "x"), "x");
}

TEST(Markup, Colors) {
    // Each short digit is doubled and full alpha is added: 0, f, 8 give 00, FF, 88.
    EXPECT_EQ(ParseHtmlColor("#0f8"), 0xFF00FF88u);
    EXPECT_EQ(ParseHtmlColor(" #1A2b3C "), 0xFF1A2B3Cu);
    EXPECT_EQ(ParseHtmlColor("rgb(1, 2, 255)"), 0xFF0102FFu);
    EXPECT_EQ(ParseHtmlColor("Navy"), 0xFF000080u);
    // Refused in turn: a wrong digit count, a missing component, a component above 255 and an
    // unknown name.
    EXPECT_FALSE(ParseHtmlColor("#12"));
    EXPECT_FALSE(ParseHtmlColor("rgb(1,2)"));
    EXPECT_FALSE(ParseHtmlColor("rgb(1,2,300)"));
    EXPECT_FALSE(ParseHtmlColor("nocolor"));
}

TEST(Markup, CyrillicEntitiesBecomeCp1251) {
    // Numeric entities are Unicode code points, so 1046 is Ж, while the result is in cp1251; the
    // expected text is converted to match.
    EXPECT_EQ(MarkupPlainText("&laquo;&#1046;&raquo;"), cp1251::FromUtf8("«Ж»"));
}

} // namespace
