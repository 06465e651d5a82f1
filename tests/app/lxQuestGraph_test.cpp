// The quest's map: its edges and marks on a small quest of our own, the DOT
// it is written as, and the command's files and statuses.

#include "app/lxQuestGraph.h"
#include "core/lumxCode.h"
#include "playerRun.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>

using namespace lumbrix;
namespace fs = std::filesystem;

namespace {

// Every kind of way, a computed target, a label that is missing, a location
// nothing leads to, one entered by PROC and one with no way on.
constexpr const char* kQuest = ":start\n"
                               "goto hub\n"
                               ":hub\n"
                               "pln Площадь. [[К колодцу|well]]\n"
                               "btn tower, Башня \"Высокая\"\n"
                               "btn %menu, Осмотреться\n"
                               "btn nowhere, Пустота\n"
                               "proc helper\n"
                               "goto room_#n$\n"
                               "end\n"
                               ":tower\n"
                               "pln Башня\n"
                               "end\n"
                               ":well\n"
                               "btn hub, Назад\n"
                               "end\n"
                               ":menu\n"
                               "btn hub, Назад\n"
                               "end\n"
                               ":helper\n"
                               "pln помощь\n"
                               "end\n"
                               ":lost\n"
                               "btn hub, Назад\n"
                               "end\n"
                               ":final\n"
                               "pln Конец\n"
                               "quit\n";

// Writes the quest afresh into a temporary folder for each test, so the files one test leaves
// there do not reach another.
class QuestGraph : public ::testing::Test {
protected:
    void SetUp() override { std::ofstream(root_ / "q.qst", std::ios::binary) << kQuest; }

    // Loads the quest by the linter's own loader and builds the graph from the code and its
    // analysis. The code is local, so the graph returned must hold its own names and labels. A
    // failed load is noted with EXPECT, because ASSERT cannot be used in a function that returns a
    // value.
    TlxQuestGraph Graph() {
        TLUMXCode code;
        TlxDialectChoice dialect;
        TlxLintReport missing;
        std::ostringstream err;
        EXPECT_TRUE(LoadQuestForLint(root_ / "q.qst", std::nullopt, code, dialect, missing, err));
        return BuildQuestGraph(code, AnalyseCode(code));
    }

    test::TempFolder root_{"graph"};
};

// The names stand in the order of the enumerators, whose value is the index. A kind added or moved
// there must be added or moved here too, or the lookup gives a wrong name or reads past the end.
std::string KindName(TlxLintEdgeKind kind) {
    static const char* const kNames[] = {"goto", "proc", "btn", "link"};
    return kNames[static_cast<int>(kind)];
}

TEST_F(QuestGraph, EdgesOfEveryKindOnce) {
    const TlxQuestGraph graph = Graph();
    // Edges are compared as text in a set, so the order in which the graph lists them does not
    // matter.
    std::set<std::string> edges;
    for (const TlxGraphEdge& edge : graph.Edges) {
        // From and To are indexes into Nodes, not labels of the quest.
        std::string text = graph.Nodes[static_cast<std::size_t>(edge.From)].Name + " -> " +
                           graph.Nodes[static_cast<std::size_t>(edge.To)].Name + " " +
                           KindName(edge.Kind) + " " + edge.Label;
        if (edge.Menu)
            text += " (menu)";
        if (edge.Computed)
            text += " (computed)";
        edges.insert(text);
    }
    // A jump by GOTO or PROC has the operator as its label, a button or a link its caption. The
    // target room_#n$ is known only in play, so its edge leads to the node "?" and keeps the
    // unexpanded text. Nothing leaves tower, helper or final.
    const std::set<std::string> expected = {
        "start -> hub goto goto",
        "hub -> well link К колодцу",
        "hub -> tower btn Башня \"Высокая\"",
        "hub -> menu btn Осмотреться (menu)",
        "hub -> nowhere btn Пустота",
        "hub -> helper proc proc",
        "hub -> ? goto goto: room_#n$ (computed)",
        "well -> hub btn Назад",
        "menu -> hub btn Назад",
        "lost -> hub btn Назад",
    };
    EXPECT_EQ(edges, expected);
    // The set would hide an edge listed twice; the count does not.
    EXPECT_EQ(graph.Edges.size(), expected.size());
}

TEST_F(QuestGraph, MarksTheStartUnreachableDeadEndsAndMissingLabels) {
    const TlxQuestGraph graph = Graph();
    // Ten nodes: the eight labels of the quest, "nowhere", which a button names but no label
    // defines, and "?", which stands for computed targets. Tower and helper both end without a way
    // on, but tower is entered by a button and helper by PROC, so tower alone is a dead end.
    const struct {
        const char* name;
        TlxGraphNode::TKind kind;
        bool start, unreachable, dead_end;
    } cases[] = {
        {"start", TlxGraphNode::Location, true, false, false},
        {"hub", TlxGraphNode::Location, false, false, false},
        {"tower", TlxGraphNode::Location, false, false, true},
        {"well", TlxGraphNode::Location, false, false, false},
        // Entered by PROC or as a menu: the player returns from there.
        {"helper", TlxGraphNode::Location, false, false, false},
        {"menu", TlxGraphNode::Location, false, false, false},
        {"lost", TlxGraphNode::Location, false, true, false},
        // Ends the quest: no dead end, though nothing leads on.
        {"final", TlxGraphNode::Location, false, true, false},
        {"nowhere", TlxGraphNode::Missing, false, false, false},
        {"?", TlxGraphNode::Computed, false, false, false},
    };
    // The loop looks up the names it expects and would not notice a node too many, so the count is
    // checked first.
    ASSERT_EQ(graph.Nodes.size(), std::size(cases));
    for (const auto& c : cases) {
        const auto it = std::find_if(graph.Nodes.begin(), graph.Nodes.end(),
                                     [&](const TlxGraphNode& node) { return node.Name == c.name; });
        // Stops the test here, since the iterator is read on the next lines.
        ASSERT_NE(it, graph.Nodes.end()) << c.name;
        EXPECT_EQ(it->Kind, c.kind) << c.name;
        EXPECT_EQ(it->Start, c.start) << c.name;
        EXPECT_EQ(it->Unreachable, c.unreachable) << c.name;
        EXPECT_EQ(it->DeadEnd, c.dead_end) << c.name;
    }
}

TEST_F(QuestGraph, DotMarksNodesDashesComputedEdgesAndQuotesCaptions) {
    const std::string dot = GraphToDot(Graph());
    EXPECT_TRUE(dot.starts_with("digraph quest {\n")) << dot;
    EXPECT_TRUE(dot.ends_with("}\n"));
    // The doubled backslash before n puts DOT's own line break escape into the text, not a real
    // line end. The quotes of the caption must arrive with a backslash, or they would close the
    // label early. Parts without a closing bracket leave room for further attributes.
    for (const char* part : {
             "[label=\"start\\n(начало)\", peripheries=2]",
             "[label=\"tower\\n(тупик)\"",
             "[label=\"lost\\n(недостижима)\"",
             "[label=\"nowhere\\n(нет такой метки)\"",
             "unknown [label=\"?\", shape=circle]",
             "-> unknown [label=\"goto: room_#n$\", style=dashed]",
             "[label=\"Башня \\\"Высокая\\\"\", color=blue]",
             "[label=\"Осмотреться (меню)\", color=purple]",
         })
        EXPECT_NE(dot.find(part), std::string::npos) << part << "\n" << dot;
}

TEST_F(QuestGraph, CommandWritesDotOrSvgAndRefusesWhatItCannotDo) {
    const fs::path quest = root_ / "q.qst";
    // With no output file named, the DOT goes to standard output; the same text is expected in
    // map.dot below.
    const test::TProgramOutcome to_stdout = test::RunPlayer({"--graph", quest.string()}, root_);
    ASSERT_EQ(to_stdout.status, 0) << to_stdout.err;
    EXPECT_TRUE(to_stdout.out.starts_with("digraph quest {"));

    const test::TProgramOutcome to_file =
        test::RunPlayer({"--graph", quest.string(), (root_ / "map.dot").string()}, root_);
    EXPECT_EQ(to_file.status, 0) << to_file.err;
    EXPECT_EQ(test::ReadFileText(root_ / "map.dot"), to_stdout.out);

    // Without Graphviz on the PATH: DOT still, SVG refused with a line.
    const test::TProgramOutcome no_dot = test::RunPlayer(
        {"--graph", quest.string(), (root_ / "map.svg").string()}, root_, "", {"PATH=/nowhere"});
    // A missing Graphviz is a failure of the command, status 1, apart from status 2 for a quest
    // that will not load.
    EXPECT_EQ(no_dot.status, 1);
    EXPECT_NE(no_dot.err.find("Graphviz"), std::string::npos) << no_dot.err;
    // A refused SVG must not leave an empty or partial file behind.
    EXPECT_FALSE(fs::exists(root_ / "map.svg"));

    // A quest that cannot be loaded: the linter's lines and status 2.
    std::ofstream(root_ / "bad.qs2", std::ios::binary) << "garbage";
    const test::TProgramOutcome bad =
        test::RunPlayer({"--graph", (root_ / "bad.qs2").string()}, root_);
    // The linter is run on the same file, so the two commands are held to the same error text
    // without repeating it here.
    const test::TProgramOutcome lint =
        test::RunPlayer({"--lint", (root_ / "bad.qs2").string()}, root_);
    EXPECT_EQ(bad.status, 2);
    // Nothing on standard output, so a program reading the graph from a pipe does not get half of
    // one.
    EXPECT_EQ(bad.out, "");
    EXPECT_EQ(bad.err, lint.err);
    EXPECT_NE(bad.err.find("Файл: "), std::string::npos) << bad.err;

    // The shell gives a status other than 0 when dot is not found. The check stands last because
    // GTEST_SKIP leaves the test: the expectations above have run by then.
    if (std::system("command -v dot >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "Graphviz's dot is not installed: SVG not drawn";
    const test::TProgramOutcome svg =
        test::RunPlayer({"--graph", quest.string(), (root_ / "map.svg").string()}, root_);
    EXPECT_EQ(svg.status, 0) << svg.err;
    const std::string drawn = test::ReadFileText(root_ / "map.svg");
    EXPECT_NE(drawn.find("<svg"), std::string::npos);
    // Cyrillic captions must pass through dot unharmed, as UTF-8.
    EXPECT_NE(drawn.find("Башня"), std::string::npos);
}

} // namespace
