/*
 * Turns a quest's regions and the edges between them into a graph, and the graph into DOT text or
 * an SVG picture. RunGraph loads the quest, has it analysed and passes the result through
 * BuildQuestGraph and GraphToDot; the text then goes to the given stream, to a file, or through
 * DrawSvg to the dot program. Edges refer to nodes by index, so nodes may be appended but not
 * reordered once edges exist. Names are cp1251 in the quest's code and become UTF-8 as the graph
 * is built.
 */
#include "app/lxQuestGraph.h"

#include "app/lint/lxLintQuest.h"
#include "app/lxFileDialog.h"
#include "base/cp1251.h"
#include "core/lumxCode.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <ostream>
#include <set>
#include <tuple>
#include <unistd.h>

namespace lumbrix {

namespace fs = std::filesystem;

namespace {

// The name on a label line, as written.
std::string LabelLineName(const TLUMXCode& code, int line) {
    // Blanks before the label's mark go first, so that substr(1) cuts the mark and not a blank;
    // the blanks around the name are trimmed after that.
    return std::string(cp1251::TrimBlanks(cp1251::TrimLeftBlanks(code.Line(line)).substr(1)));
}

// BuildQuestGraph labels jumps with these words; buttons and links get their captions there
// instead.
const char* KindWord(TlxLintEdgeKind kind) {
    switch (kind) {
    case TlxLintEdgeKind::Goto:
        return "goto";
    case TlxLintEdgeKind::Proc:
        return "proc";
    case TlxLintEdgeKind::Button:
        return "btn";
    case TlxLintEdgeKind::Link:
        return "link";
    }
    return "";
}

// A DOT string between double quotes.
std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        // Unescaped, either character would end or alter the DOT string: a"b becomes a\"b. A line
        // break is written as a backslash and an n, and a carriage return is dropped.
        if (c == '"' || c == '\\')
            out += '\\';
        if (c == '\n')
            out += "\\n";
        else if (c != '\r')
            out += c;
    }
    return out + "\"";
}

// BuildQuestGraph makes at most one computed node, so a fixed id is enough for it; the others are
// told apart by their index, the third node being n2.
std::string NodeId(const TlxQuestGraph& graph, int index) {
    const TlxGraphNode& node = graph.Nodes[static_cast<std::size_t>(index)];
    return node.Kind == TlxGraphNode::Computed ? "unknown" : "n" + std::to_string(index);
}

// Writes DOT into a scratch file and has "dot" draw it as SVG into `file`.
bool DrawSvg(const std::string& dot, const fs::path& file, std::ostream& err) {
    // The program is looked for before anything is created, so its absence leaves no scratch file
    // behind.
    const char* path_list = std::getenv("PATH");
    const fs::path program = FindProgramOnPath("dot", path_list ? path_list : "");
    if (program.empty()) {
        err << "lumbrix: SVG is drawn by Graphviz, whose dot program is not installed; "
               "name a file without \".svg\" for DOT\n";
        return false;
    }
    std::string scratch = (fs::temp_directory_path() / "lumbrix-graph-XXXXXX").string();
    // mkstemp creates the file and writes its real name over the X's in `scratch`. Only the name
    // is used from here on, so the descriptor is closed at once.
    const int fd = ::mkstemp(scratch.data());
    if (fd < 0) {
        err << "lumbrix: cannot make a scratch file for dot\n";
        return false;
    }
    ::close(fd);
    bool written = false;
    {
        // The block closes the stream before dot opens the file, and the flush brings out a write
        // error while it can still be reported.
        std::ofstream out(scratch, std::ios::binary);
        written = static_cast<bool>(out << dot) && static_cast<bool>(out.flush());
    }
    bool drawn = false;
    if (written) {
        const TlxProgramRun run =
            RunProgramCaptured(program, {"-Tsvg", "-o", file.string(), scratch});
        drawn = run.Started && run.Status == 0;
        if (!drawn)
            err << "lumbrix: dot could not draw " << file.string() << "\n";
    } else {
        err << "lumbrix: cannot write a scratch file for dot\n";
    }
    std::error_code ec;
    // Removed whether or not dot succeeded; with the error code a failed removal neither throws
    // nor changes the result.
    fs::remove(scratch, ec);
    return drawn;
}

} // namespace

// Works in passes: a node for each region, then what the dead-end test needs, then the edges with
// the missing and computed nodes they call for, and last the dead ends. There must be at least one
// region, since region 0, the code before the first label, is read without a check.
TlxQuestGraph BuildQuestGraph(const TLUMXCode& code, const TlxLintAnalysis& analysis) {
    const std::vector<TlxLintRegion>& regions = analysis.Facts.Regions;
    TlxQuestGraph graph;
    // -1 stands for a region without a node. Only region 0 can keep it, when it has no edges.
    std::vector<int> node_of_region(regions.size(), -1);
    std::map<int, int> node_of_label;
    // The code before the first label is shown only when it leads somewhere.
    for (std::size_t r = regions[0].Edges.empty() ? 1 : 0; r < regions.size(); ++r) {
        TlxGraphNode node;
        node.Label = RegionLabel(code, regions[r]);
        node.Name =
            cp1251::ToUtf8(r == 0 ? std::string() : LabelLineName(code, regions[r].LabelLine));
        if (r == 0)
            node.Name = "(до первой метки)";
        // The first labelled region is a start, and so is the code before it when that is shown.
        node.Start = r <= 1;
        // A label written again counts as unreachable whatever the analysis says of its region.
        node.Unreachable = r > 0 && (!analysis.Reached[r] || node.Label < 0);
        node_of_region[r] = static_cast<int>(graph.Nodes.size());
        if (node.Label >= 0)
            node_of_label[node.Label] = node_of_region[r];
        graph.Nodes.push_back(std::move(node));
    }

    // Where the player returns from: locations entered by PROC, as menus or
    // by "!" targets.
    std::set<int> returning;
    // Once set, this keeps every location in the quest from being marked a dead end.
    bool common_leads = false;
    for (std::size_t r = 1; r < regions.size(); ++r) {
        for (const TlxLintEdge& edge : regions[r].Edges)
            if (edge.Label >= 0 && (edge.Kind == TlxLintEdgeKind::Proc || edge.Menu || edge.Local))
                returning.insert(edge.Label);
        // Buttons the "common" location adds stand in every location.
        const int label = RegionLabel(code, regions[r]);
        const std::string name = label >= 0 ? code.LabelName(label) : std::string();
        if ((cp1251::EqualNoCase(name, "common") || cp1251::StartsWithNoCase(name, "common_")) &&
            !regions[r].Edges.empty())
            common_leads = true;
    }

    std::map<std::string, int> missing; // by the name in upper case
    int computed = -1;
    // An edge is dropped when its ends, kind, menu flag and label all match an earlier one: two
    // GOTOs from one location to the same place make one edge, while two buttons with different
    // captions stay two. The computed flag needs no place in the key, as only computed edges lead
    // to the "?" node.
    std::set<std::tuple<int, int, int, bool, std::string>> seen;
    for (std::size_t r = 0; r < regions.size(); ++r) {
        const int from = node_of_region[r];
        if (from < 0)
            continue;
        for (const TlxLintEdge& edge : regions[r].Edges) {
            int to = -1;
            if (edge.Computed) {
                if (computed < 0) {
                    computed = static_cast<int>(graph.Nodes.size());
                    TlxGraphNode node;
                    node.Kind = TlxGraphNode::Computed;
                    node.Name = "?";
                    graph.Nodes.push_back(std::move(node));
                }
                to = computed;
            } else if (edge.Label >= 0) {
                // The region nodes are all made by now, so a jump forward is resolved just as a
                // jump back.
                to = node_of_label[edge.Label];
            } else {
                // Targets that differ only in case share one node, which shows the first spelling
                // met. The size passed in is the index the new node gets when it is pushed below.
                const auto [it, added] = missing.try_emplace(cp1251::Upper(edge.Target),
                                                             static_cast<int>(graph.Nodes.size()));
                if (added) {
                    TlxGraphNode node;
                    node.Kind = TlxGraphNode::Missing;
                    node.Name = cp1251::ToUtf8(edge.Target);
                    graph.Nodes.push_back(std::move(node));
                }
                to = it->second;
            }
            std::string label =
                edge.Kind == TlxLintEdgeKind::Button || edge.Kind == TlxLintEdgeKind::Link
                    ? cp1251::ToUtf8(edge.Caption)
                    : KindWord(edge.Kind);
            // Computed edges all end at one node, so the label has to carry the target as written:
            // a GOTO reads "goto: " and then that text.
            if (edge.Computed)
                label += (label.empty() ? "" : ": ") + cp1251::ToUtf8(edge.Target);
            if (!seen.emplace(from, to, static_cast<int>(edge.Kind), edge.Menu, label).second)
                continue;
            graph.Edges.push_back(
                {from, to, edge.Kind, edge.Menu, edge.Computed, std::move(label)});
        }
    }

    for (std::size_t r = 1; r < regions.size(); ++r) {
        TlxGraphNode& node = graph.Nodes[static_cast<std::size_t>(node_of_region[r])];
        const TlxLintRegion& region = regions[r];
        // The last region has nothing after it to fall into, so running off its end is no way on.
        const bool falls_on = region.FallsThrough && r + 1 < regions.size();
        node.DeadEnd = node.Label >= 0 && region.Edges.empty() && !falls_on && !region.Quits &&
                       !common_leads && !IsEntryLabel(code.LabelName(node.Label)) &&
                       !returning.contains(node.Label);
    }
    return graph;
}

std::string GraphToDot(const TlxQuestGraph& graph) {
    std::string dot = "digraph quest {\n"
                      "    node [shape=box, style=rounded, fontname=\"sans\"];\n"
                      "    edge [fontname=\"sans\", fontsize=10];\n";
    for (std::size_t i = 0; i < graph.Nodes.size(); ++i) {
        const TlxGraphNode& node = graph.Nodes[i];
        std::string label = node.Name;
        std::string attributes;
        switch (node.Kind) {
        case TlxGraphNode::Computed:
            attributes = ", shape=circle";
            break;
        case TlxGraphNode::Missing:
            label += "\n(нет такой метки)";
            attributes = ", style=dashed, color=red, fontcolor=red";
            break;
        case TlxGraphNode::Location:
            if (node.Start) {
                label += "\n(начало)";
                attributes += ", peripheries=2";
            }
            if (node.Unreachable) {
                label += "\n(недостижима)";
                // A node's own style replaces the default given at the top of the graph, so
                // "rounded" has to be named again here.
                attributes += ", style=\"rounded,dashed\", color=gray50, fontcolor=gray50";
            }
            if (node.DeadEnd) {
                label += "\n(тупик)";
                attributes += ", color=red3, penwidth=2";
            }
            break;
        }
        dot += "    " + NodeId(graph, static_cast<int>(i)) + " [label=" + Quoted(label) +
               attributes + "];\n";
    }
    for (const TlxGraphEdge& edge : graph.Edges) {
        std::string label = edge.Label;
        std::string attributes;
        switch (edge.Kind) {
        case TlxLintEdgeKind::Goto:
            break;
        case TlxLintEdgeKind::Proc:
            attributes = ", color=gray30, arrowhead=onormal";
            break;
        case TlxLintEdgeKind::Button:
            attributes = ", color=blue";
            break;
        case TlxLintEdgeKind::Link:
            attributes = ", color=darkgreen";
            break;
        }
        // A menu's colour replaces the colour and arrowhead of the kind, while the dashes of a
        // computed target are added to whatever is there.
        if (edge.Menu) {
            label += " (меню)";
            attributes = ", color=purple";
        }
        if (edge.Computed)
            attributes += ", style=dashed";
        dot += "    " + NodeId(graph, edge.From) + " -> " + NodeId(graph, edge.To) +
               " [label=" + Quoted(label) + attributes + "];\n";
    }
    return dot + "}\n";
}

int RunGraph(const fs::path& quest, const std::optional<fs::path>& file, std::ostream& out,
             std::ostream& err, std::optional<TLUMXDialect> dialect) {
    TLUMXCode code;
    TlxDialectChoice choice;
    TlxLintReport missing;
    if (!LoadQuestForLint(quest, dialect, code, choice, missing, err))
        return 2;
    const std::string dot = GraphToDot(BuildQuestGraph(code, AnalyseCode(code)));
    if (!file) {
        out << dot;
        return 0;
    }
    // The extension is compared in lower case, so "map.SVG" is drawn as well; a file with another
    // extension gets DOT.
    if (cp1251::Lower(file->extension().string()) == ".svg")
        return DrawSvg(dot, *file, err) ? 0 : 1;
    std::ofstream stream(*file, std::ios::binary);
    // Without the flush, an error in writing the buffered text would come up only as the stream
    // closes, after 0 had been returned.
    if (!(stream << dot) || !stream.flush()) {
        err << "lumbrix: cannot write " << file->string() << "\n";
        return 1;
    }
    return 0;
}

} // namespace lumbrix
