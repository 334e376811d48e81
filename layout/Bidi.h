// Right-to-left text: the bidi levels of a built page's elements, and the visual order of the
// elements of one laid-out line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "layout/Group.h"

namespace Quire {

// Sets BidiLevel and GapLevel of every element under `root`, paragraph by paragraph (the
// children of a group between two that end a line, a child group ending one too). A paragraph
// takes the direction of its first strong character; one without right-to-left text keeps 0.
void ResolveBidiLevels(THTMLGroup& root);

// Places the visible children [first, last) of one line, laid out from left to right in their
// logical order, in visual order (UAX #9, rule L2) over the same span: a word's level is its
// own, the space after it has its own, so a space between an Arabic and a Latin word stays where
// the two directions meet. `scratch` is reused from line to line.
struct TVisualItem {
  THTMLElement* Element;  // null: the space after the element before
  int32_t Width;
  uint8_t Level;
};
void PlaceInVisualOrder(const TElementList& children, size_t first, size_t last,
                        std::vector<TVisualItem>& scratch);

}  // namespace Quire
