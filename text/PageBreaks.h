// Cutting a laid-out page into printed pages: only between lines, never through a word, a rule or
// an embedded control; a table only between its rows.
#pragma once

#include <cstdint>
#include <vector>

#include "layout/Group.h"

namespace Quire {

// Rows top .. bottom (bottom excluded) of the page, the root painted with its parent's content
// origin at (0, 0).
struct TPageSpan {
  int32_t Top = 0, Bottom = 0;
  friend bool operator==(const TPageSpan&, const TPageSpan&) = default;
};

// What a cut must not pass through, sorted by top and merged where they overlap: every word,
// rule and control, and every table cell that spans one row (a row is cut whole or not at all).
std::vector<TPageSpan> UnbreakableSpans(const THTMLGroup& root);

// The printed pages of a page `pageHeight` rows high each, from the root's top to its bottom:
// each page ends as low as it can without cutting a span. A table row taller than a page is cut
// between the lines inside it; only a single line, rule or control taller than a page is cut
// through (at the page's full height).
// At most MaxPrintedPages pages: a page from anywhere may be billions of pixels tall, and what
// lies past them is not printed.
inline constexpr size_t MaxPrintedPages = 10000;
std::vector<TPageSpan> CutIntoPages(const THTMLGroup& root, int32_t pageHeight);

}  // namespace Quire
