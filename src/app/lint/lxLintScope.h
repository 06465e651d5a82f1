#pragma once
// What the parts of the linter share while they walk a quest.

#include "app/lint/lxLintFacts.h"
#include "app/lint/lxLintLanguage.h"
#include "app/lint/lxLintReport.h"
#include "core/lumxCode.h"

namespace lumbrix {

struct TlxLintScope {
    const TLUMXCode& Code;
    const TlxLintLanguage& Language;
    TlxLintReport& Report;
    TlxLintFacts& Facts;
    // The location of the statement being checked.
    TlxLintRegion* Region = nullptr;
};

} // namespace lumbrix
