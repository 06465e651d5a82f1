/*
 * Checks how quest source becomes the code lines, labels and digest that TLUMXCode holds.
 * MemoryFiles stands in for the disk: its reader serves texts by path and notes each request, so
 * the tests see which files were loaded and in what order. Load is the entry point for most tests;
 * RemoveComments and SplitLines are also tried on their own, as their results shape the line
 * numbers, the labels and the digest.
 */
#include "base/cp1251_literal.h"
#include "core/lumxCode.h"

#include <gtest/gtest.h>
#include <map>
#include <stdexcept>

using namespace std::string_literals;

using namespace lumbrix;
using namespace lumbrix::cp1251_literals;

namespace {

// Quest files held in memory, keyed by path; records the order of reads.
struct MemoryFiles {
    std::map<std::string, std::string> files;
    std::vector<std::string> reads;

    TLUMXCodeReader reader() {
        return [this](const std::string& path) {
            // The path is noted before the lookup, so a request for a missing file is recorded
            // too. The reader holds a pointer to this object, which must outlive it.
            reads.push_back(path);
            auto it = files.find(path);
            if (it == files.end())
                throw std::runtime_error("missing " + path);
            return it->second;
        };
    }
};

std::vector<std::string> AllLines(const TLUMXCode& code) {
    std::vector<std::string> out;
    for (int i = 0; i < code.LineCount(); ++i)
        out.push_back(code.Line(i));
    return out;
}

TEST(CodeComments, BlockAndLineComments) {
    struct Case {
        std::vector<std::string> in, out;
    };
    const Case cases[] = {
        {{"pln a /* x */ b"}, {"pln a  b"}},
        {{"pln a /* x", "y */ b", "c"}, {"pln a ", "_ b", "c"}},
        {{"p /* 1", "2", "3 */ z"}, {"p ", "_", "_ z"}},
        {{"a /* 1 */ b /* 2 */ c"}, {"a  b  c"}},
        {{"text ; comment", ";all"}, {"text ", ""}},
        {{"pln \"a;b\""}, {"pln \"a"}},
        {{"x ; y /* z", "w */ v"}, {"x ", "_ v"}},
        {{"/**/end"}, {"end"}},
        {{"a /*/ b */ c"}, {"a  c"}},
    };
    for (const auto& c : cases) {
        // RemoveComments works in place, so the case keeps its input for the comparison.
        auto lines = c.in;
        RemoveComments(lines);
        EXPECT_EQ(lines, c.out) << c.in.front();
    }
}

TEST(CodeLines, SplitsEveryLineBreakKind) {
    EXPECT_EQ(SplitLines("a\r\nb\nc\rd"), (std::vector<std::string>{"a", "b", "c", "d"}));
    // A break at the very end closes the last line and does not start another empty one.
    EXPECT_EQ(SplitLines("a\n\nb\n"), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(SplitLines(""), std::vector<std::string>{});
    EXPECT_EQ(SplitLines("\r\n"), std::vector<std::string>{""});
}

TEST(CodeLoad, IncludesLoadDepthFirstOnceEachRelativeToTheIncludingFile) {
    MemoryFiles fs;
    fs.files["q/main.qst"] = "%include sub/a.qst\n:start\n%INCLUDE sub/a.qst\npln main";
    // This include leads back to the main file, by way of a backslash and "..". It must be
    // recognised as q/main.qst, already loaded, or the loading would go round in a circle.
    fs.files["q/sub/a.qst"] = "  %include b.qst  \n:a\n%include ..\\main.qst";
    fs.files["q/sub/b.qst"] = ":b\npln b";
    TLUMXCode code;
    code.Load("q/main.qst", fs.reader());

    // An include leaves an empty line where it stood, and the file's lines follow after the whole
    // including file. Each file gets an "end" of its own, so its code does not run on into the
    // next file's.
    EXPECT_EQ(AllLines(code), (std::vector<std::string>{"", ":start", "", "pln main", "end", "",
                                                        ":a", "", "end", ":b", "pln b", "end"}));
    EXPECT_EQ(code.Files(), (std::vector<std::string>{"main.qst", "sub/a.qst", "sub/b.qst"}));
    EXPECT_EQ(fs.reads, (std::vector<std::string>{"q/main.qst", "q/sub/a.qst", "q/sub/b.qst"}));
    EXPECT_EQ(code.LineLocation(10), "sub/b.qst "s + std::string("строка"_cp) + " 2");
    // Index 9 is the first line of sub/b.qst, so 11 is the added "end", located one line past the
    // two that the file has.
    EXPECT_EQ(code.LineLocation(11), "sub/b.qst "s + std::string("строка"_cp) + " 3");
}

TEST(CodeLoad, IncludeWithoutNameIsAStatementAndReaderErrorsPropagate) {
    MemoryFiles fs;
    fs.files["m.qst"] = "%include\n%includex.qst";
    TLUMXCode code;
    code.Load("m.qst", fs.reader());
    EXPECT_EQ(AllLines(code), (std::vector<std::string>{"%include", "%includex.qst", "end"}));

    fs.files["m.qst"] = "%include gone.qst";
    EXPECT_THROW(code.Load("m.qst", fs.reader()), std::runtime_error);
}

TEST(CodeLoad, NormalisesLinesAndFindsLabelsInAnyCase) {
    MemoryFiles fs;
    fs.files["m.qst"] =
        "\t:  Start Here  \n   pln\tx\x01y \n:start here\n:\n:Use_Key\n:use_door\n:\xDF\xCC\xC0";
    TLUMXCode code;
    code.Load("m.qst", fs.reader());

    EXPECT_EQ(code.Line(0), ":  Start Here  ");
    EXPECT_EQ(code.Line(1), "pln    x y ");
    // A tab inside the line becomes four spaces and a control character one; leading blanks go,
    // trailing ones stay.
    EXPECT_EQ(code.LabelIndex("start HERE"), code.LabelIndex("Start Here"));
    const int start = code.LabelIndex("START HERE");
    ASSERT_GE(start, 0);
    EXPECT_EQ(code.LabelLine(start), 0); // the first of two equal names wins
    EXPECT_EQ(code.LabelName(start), "Start Here");
    EXPECT_EQ(code.CountVarName(start), "count_Start Here");
    EXPECT_GE(code.LabelIndex(""), 0);
    EXPECT_EQ(code.LabelLine(code.LabelIndex("\xFF\xEC\xE0")), 6); // Cyrillic folds too
    EXPECT_EQ(code.LabelIndex("missing"), -1);
    // The repeated start label is not counted, while the one with an empty name is.
    EXPECT_EQ(code.LabelCount(), 5);

    // These keep the order of the source lines: "Key" comes before "door".
    ASSERT_EQ(code.UseLabels().size(), 2u);
    EXPECT_EQ(code.UseLabels()[0].Name, "Key");
    EXPECT_EQ(code.LabelName(code.UseLabels()[0].LabelIndex), "Use_Key");
    EXPECT_EQ(code.UseLabels()[1].Name, "door");
    EXPECT_EQ(code.LabelName(code.UseLabels()[1].LabelIndex), "use_door");

    for (int i = 0; i < code.LabelCount(); ++i)
        EXPECT_EQ(code.LabelIndex(code.LabelName(i)), i);
}

TEST(CodeLoad, EmptyFileYieldsOnlyItsEnd) {
    MemoryFiles fs;
    fs.files["m.qst"] = "";
    TLUMXCode code;
    code.Load("m.qst", fs.reader());
    EXPECT_EQ(AllLines(code), std::vector<std::string>{"end"});
    EXPECT_EQ(code.LinePoint(0).LineNo, 1);
}

TEST(CodeDigest, FollowsTheCodeNotItsComments) {
    auto digest_of = [](const std::string& text) {
        MemoryFiles fs;
        fs.files["m.qst"] = text;
        TLUMXCode code;
        code.Load("m.qst", fs.reader());
        return code.Digest();
    };
    const auto base = digest_of(":a\npln hello\n");
    // Comments are cut and trailing empty lines add nothing to the digest.
    EXPECT_EQ(base, digest_of(":a\npln hello; greeting\n\n\n"));
    EXPECT_EQ(base, digest_of(":a\r\npln hello/* x */"));
    EXPECT_NE(base, digest_of(":a\npln hellO\n"));
    EXPECT_NE(base, digest_of(":b\npln hello\n"));
    // MD5 of ":apln helloend".
    MemoryFiles fs;
    fs.files["m.qst"] = ":a\npln hello";
    TLUMXCode code;
    code.Load("m.qst", fs.reader());
    // Room for 32 digits and the terminator; each snprintf overwrites the terminator of the one
    // before.
    char hex[33];
    for (int i = 0; i < 16; ++i)
        std::snprintf(hex + 2 * i, 3, "%02x", code.Digest()[static_cast<std::size_t>(i)]);
    EXPECT_STREQ(hex, "d626fdcb7ee7463221b639f3c94bef0c");
}

} // namespace
