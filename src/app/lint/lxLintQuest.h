#pragma once
// The linter's judgments on a quest as a whole, made from the facts its
// statements gave: locations nothing leads to, labels written twice, "use_"
// labels for items the quest never adds, and variables only read or only
// written.

#include "app/lint/lxLintScope.h"

namespace lumbrix {

// Locations that no path from the start, a "use_" or "inv_" label or a
// "common" location reaches, and labels that a first one of the same name
// hides.
void CheckReach(TlxLintScope& scope);

// "use_" labels whose item the quest never puts in the inventory.
void CheckUseLabels(TlxLintScope& scope);

// Variables read but never written, and written but never read.
void CheckVariables(TlxLintScope& scope);

} // namespace lumbrix
