#pragma once
// Checks the targets of GOTO, PROC, BTN and links: a target written out must
// name a label (or, for PROC, a built-in procedure), be written as its
// statement allows, and pass parameters that parse. A target built by
// substitution cannot be checked; it is listed as unchecked.

#include "app/lint/lxLintExpressions.h"
#include "app/lint/lxLintScope.h"

#include <cstdint>
#include <string_view>

namespace lumbrix {

enum class TlxLintTargetUse : std::uint8_t { Goto, Proc, Button, Link };

class TlxLintTargets {
public:
    TlxLintTargets(TlxLintScope& scope, TlxLintExpressions& expressions)
        : scope_(scope), expressions_(expressions) {}

    // `text` is the statement's argument, or a link's target.
    void Check(std::string_view text, TlxLintTargetUse use, int line);

    // The links of a printed text.
    void CheckLinks(std::string_view text, int line);

private:
    void Unchecked(std::string_view name, bool has_params, int line);

    TlxLintScope& scope_;
    TlxLintExpressions& expressions_;
};

} // namespace lumbrix
