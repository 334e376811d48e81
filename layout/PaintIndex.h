// The records of a group's paint index: what a group, and each run of its children, paints, so
// that painting can pass by what cannot reach the area being painted. The index itself is built
// and read by THTMLGroup (Group.cpp).
#pragma once

#include <cstdint>

namespace Quire {

// A box a group or a run of its children paints into; INT32_MIN / INT32_MAX stand for no bound.
struct TPaintBox {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
};
struct TPaintBlock {
  TPaintBox Box;         // what a run of consecutive children paints, in content coordinates
  int32_t PrefixBottom;  // the lowest Bottom of this and every earlier run
  int32_t SuffixTop;     // the highest Top of this and every later run
};

}  // namespace Quire
