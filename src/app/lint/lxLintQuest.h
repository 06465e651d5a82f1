#pragma once
// The linter's judgments on a quest as a whole, made from the facts its
// statements gave: locations nothing leads to, labels written twice, "use_"
// labels for items the quest never adds, and variables only read or only
// written.

#include "app/lint/lxLintScope.h"

#include <vector>

namespace lumbrix {

// For each region of the facts, whether a path from the start, a "use_" or
// "inv_" label or a "common" location reaches it.
std::vector<bool> ReachedRegions(const TlxLintScope& scope);

// The label index a region starts, or -1 for the code before the first
// label and for a label that a first one of the same name hides.
int RegionLabel(const TLUMXCode& code, const TlxLintRegion& region);

// Labels the player enters by itself, returning afterwards: the inventory's
// entries and the location run before every choice.
bool IsEntryLabel(std::string_view name);

// Locations that no path from the start, a "use_" or "inv_" label or a
// "common" location reaches, and labels that a first one of the same name
// hides.
void CheckReach(TlxLintScope& scope);

// "use_" labels whose item the quest never puts in the inventory.
void CheckUseLabels(TlxLintScope& scope);

// Variables read but never written, and written but never read.
void CheckVariables(TlxLintScope& scope);

} // namespace lumbrix
