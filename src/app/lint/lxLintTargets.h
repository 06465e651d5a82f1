#pragma once
// Checks the targets of GOTO, PROC, BTN and links: a target written out must
// name a label (or, for PROC, a built-in procedure), be written as its
// statement allows, and pass parameters that parse. A target built by
// substitution cannot be checked; it is listed as unchecked. In a dialect
// whose buttons and links carry code, a target that names no label may be
// code, or for a link a menu of actions ("prefix|action, action").

#include "app/lint/lxLintExpressions.h"
#include "app/lint/lxLintScope.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace lumbrix {

enum class TlxLintTargetUse : std::uint8_t { Goto, Proc, Button, Link };

class TlxLintTargets {
public:
    // Checks the statements of a button's or link's code.
    using TCodeCheck = std::function<void(std::string_view code, int line)>;

    TlxLintTargets(TlxLintScope& scope, TlxLintExpressions& expressions, TCodeCheck check_code)
        : scope_(scope), expressions_(expressions), check_code_(std::move(check_code)) {}

    // `text` is the statement's argument, or a link's target; `caption` a
    // link's text.
    void Check(std::string_view text, TlxLintTargetUse use, int line,
               std::string_view caption = {});

    // The argument of a BTN statement.
    void CheckButton(std::string_view argument, int line);

    // The links of a printed text.
    void CheckLinks(std::string_view text, int line);

private:
    // The dialect's reading of a button's or link's target that names no
    // label: true when it is code or a menu of actions, now checked.
    bool CheckCodeTarget(std::string_view target, bool allow_menu, int line);
    void CheckMenuEntries(const std::vector<std::string>& entries, int line);
    // The player arrives at `label` by this target.
    void Arrive(int label, TlxLintTargetUse use, std::uint8_t kind);
    // The target as an edge of the quest's map from the current location.
    void AddEdge(TlxLintTargetUse use, std::uint8_t kind, int label, std::string_view target,
                 bool computed, std::string_view caption, int line);
    void Unchecked(std::string_view name, bool has_params, TlxLintTargetUse use, std::uint8_t kind,
                   int line);
    // Where arrivals of this kind are gathered for the visit counters: none
    // for the buttons and links that count no visit ("!" and "%" targets).
    TlxLintArrivals* ArrivalsOf(TlxLintTargetUse use, std::uint8_t kind) const;

    TlxLintScope& scope_;
    TlxLintExpressions& expressions_;
    TCodeCheck check_code_;
};

} // namespace lumbrix
