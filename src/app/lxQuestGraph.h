#pragma once
// "lumbrix --graph QUEST [OUT]": the map of a quest. Its locations are the
// nodes, and the ways between them the edges: GOTO, PROC, buttons, links and
// menus ("%" targets). A target built by substitution leads, dashed, to a
// single "?" node. The start, locations that no path reaches, dead ends and
// targets that name no label are marked. The map is written as Graphviz DOT,
// or drawn as SVG by Graphviz's "dot" program when OUT ends in ".svg".

#include "app/lint/lxLint.h"
#include "core/lumxDialect.h"

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace lumbrix {

class TLUMXCode;

struct TlxGraphNode {
    enum TKind : std::uint8_t {
        Location, // a location of the quest
        Missing,  // a target that names no label
        Computed, // "?": wherever a target built by substitution leads
    };
    TKind Kind = Location;
    std::string Name; // UTF-8
    int Label = -1;   // Location: the label index; -1 for a label written again
    bool Start = false;
    bool Unreachable = false;
    // No button, link, jump or fall-through leads on and no QUIT ends the
    // quest there. Locations entered by PROC, by the inventory, as a menu, by
    // a "!" target or as "common" return to where they were entered and are
    // never dead ends.
    bool DeadEnd = false;
};

struct TlxGraphEdge {
    int From = 0; // node indices
    int To = 0;
    TlxLintEdgeKind Kind = TlxLintEdgeKind::Goto;
    bool Menu = false;     // a "%" target
    bool Computed = false; // to the "?" node
    std::string Label;     // UTF-8: a button's caption, a link's text, or the statement
};

struct TlxQuestGraph {
    std::vector<TlxGraphNode> Nodes;
    std::vector<TlxGraphEdge> Edges; // each way once
};

// The map of loaded code from what the linter learnt of it.
TlxQuestGraph BuildQuestGraph(const TLUMXCode& code, const TlxLintAnalysis& analysis);

// The map as a Graphviz DOT digraph (UTF-8).
std::string GraphToDot(const TlxQuestGraph& graph);

// Loads the quest as the linter does and writes its map: DOT to `out` when
// there is no OUT file, DOT into OUT, or SVG into OUT when its name ends in
// ".svg". A quest that cannot be loaded gets the linter's error lines on
// `err` and status 2; SVG without Graphviz, or a file that cannot be
// written, one line on `err` and status 1. Otherwise 0.
int RunGraph(const std::filesystem::path& quest, const std::optional<std::filesystem::path>& file,
             std::ostream& out, std::ostream& err, std::optional<TLUMXDialect> dialect);

} // namespace lumbrix
