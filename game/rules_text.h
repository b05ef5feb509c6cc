#pragma once

#include <string>
#include <vector>

namespace game {

// The lines of the rules window, UTF-8, in order: the rules, then the twelve names in their
// correct order, each after its ordinal and a tab. Empty lines are lines of their own.
std::vector<std::string> rulesLines();

} // namespace game
