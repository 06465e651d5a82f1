#pragma once
// What the linter gathers from a quest's statements before it judges the
// quest as a whole: the names read and written, the items added, and for
// each location the locations it leads to.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace lumbrix {

// A set of names in any letter case, each with the code line where it was
// first seen, and of patterns ("*" for a part built by substitution) that
// stand for names only known when the quest runs.
class TlxLintNameSet {
public:
    struct TSighting {
        std::string Name; // as first written
        int LineIndex = -1;
    };

    void Add(std::string_view name, int line_index);
    void AddPattern(std::string_view pattern);

    // The name is in the set, or a pattern matches it.
    bool Covers(std::string_view name) const;
    // Sorted by the upper-case name.
    const std::map<std::string, TSighting>& Names() const { return names_; }
    bool HasPatterns() const { return !patterns_.empty(); }
    // Some name may match `pattern` and be in the set, or be stood for by
    // one of its patterns: "*" for any run of characters, "#" for a number's
    // (a set that takes such patterns must be asked only this).
    bool MayCover(std::string_view pattern) const;

private:
    std::map<std::string, TSighting> names_;
    std::vector<std::string> patterns_;
};

// How a statement leads from its location to another, as the quest's map
// draws it.
enum class TlxLintEdgeKind : std::uint8_t { Goto, Proc, Button, Link };

struct TlxLintEdge {
    TlxLintEdgeKind Kind = TlxLintEdgeKind::Goto;
    int Label = -1;        // label index; -1 when the target names no label
    bool Computed = false; // the target is built by substitution
    bool Menu = false;     // a "%" target: a menu of the location's buttons
    bool Local = false;    // a "!" target: the location runs and the screen stays
    std::string Target;    // as written (cp1251), trimmed
    std::string Caption;   // a button's caption or a link's text (cp1251)
    int Line = -1;         // the first code line of the statement's logical line
};

// The code from one label line to the next.
struct TlxLintRegion {
    int LabelLine = -1;       // -1 for the code before the first label
    bool FallsThrough = true; // its last line does not end the run
    std::vector<int> Targets; // label indices it names
    // Targets built by substitution, "*" for each substituted part. One
    // that is all substitution ("*") is left out: such a target leads where
    // the quest's literals and INSTR texts naming labels say.
    std::vector<std::string> TargetPatterns;
    // Targets that are all substitution, as written ("#%куда$").
    std::vector<std::string> WholeSubstitutions;
    // Every target its statements name, in order.
    std::vector<TlxLintEdge> Edges;
    bool Quits = false; // a QUIT statement stands in it
};

// The locations that one way of arriving may lead to, for the visit
// counters: the player counts a visit when a button, a link or a menu entry
// leads there, and in some dialects when GOTO does.
struct TlxLintArrivals {
    std::vector<int> Labels; // label indices
    // Targets built by substitution, "*" for each substituted part.
    std::vector<std::string> Patterns;
    // A target built wholly by substitution: it may lead anywhere.
    bool Anywhere = false;
};

struct TlxLintFacts {
    std::vector<TlxLintRegion> Regions; // in line order, the first before any label
    TlxLintNameSet Reads;
    // Words of operators whose arguments the linter does not parse: they
    // may be variables read, but no one is told when they are not written.
    TlxLintNameSet LooseReads;
    TlxLintNameSet Writes;
    // Written with a value the quest computes or reads in (an expression that
    // is no single literal, INPUT, ANYKEY): such a name may come out as any
    // label. Its patterns are typed (TypedPattern).
    TlxLintNameSet ComputedWrites;
    TlxLintNameSet Items; // added to the inventory
    // Label index -> the most parameters any target passes to it.
    std::map<int, std::size_t> ParameterCounts;
    // A target built by substitution passes parameters.
    bool DynamicParameters = false;
    // Plain buttons, links, menu entries and the player's clickable
    // decorators: each arrival counts a visit.
    TlxLintArrivals Choices;
    TlxLintArrivals Jumps; // GOTO
    TlxLintArrivals Calls; // PROC
};

} // namespace lumbrix
