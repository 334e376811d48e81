// JSON written one value per line, for expected outputs kept in the tree: a change of one figure
// is a change of one line. Objects and arrays open a line per member, indented by two spaces;
// an array of numbers, strings and literals only stays on one line ("padding": [4, 4]).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace VellumTest {

// The text laid out so; nullopt if it is not one JSON value.
std::optional<std::string> JsonLines(std::string_view json);

}  // namespace VellumTest
