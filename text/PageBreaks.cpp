#include "text/PageBreaks.h"

#include <algorithm>

#include "layout/Label.h"
#include "layout/Rule.h"
#include "layout/Table.h"
#include "platform/Arithmetic.h"

namespace Quire {

using Platform::ClampToInt32;

namespace {

void Add(std::vector<TPageSpan>& spans, int64_t top, int64_t height) {
  if (height <= 0) return;
  spans.push_back({ClampToInt32(top), ClampToInt32(top + height)});
}

// (ox, oy): the content origin of `group` on the page. Words, rules and controls go to `lines`;
// the cells of a table that span one row to `rows` as well, so that a row is cut whole or not at all.
void Collect(const THTMLGroup& group, int64_t ox, int64_t oy, std::vector<TPageSpan>& lines,
             std::vector<TPageSpan>& rows) {
  std::vector<const THTMLGroup*> wholeCells;
  if (const auto* table = ElementAs<THTMLTable>(group)) {
    table->Grid.ForEachStored([&](int32_t, int32_t, TGridItem* item) {
      const THTMLTableCell* cell = item ? item->Cell() : nullptr;
      if (cell && cell->Group && cell->RowSpan == 1) wholeCells.push_back(cell->Group);
    });
    std::sort(wholeCells.begin(), wholeCells.end());
  }
  for (const auto& element : group.GetElements()) {
    const THTMLElement& child = *element;
    if (!child.Visible) continue;
    const int64_t top = oy + child.Top;
    if (const auto* rule = ElementAs<THTMLHRLine>(child)) {
      Add(lines, top, rule->PaintedHeight());
    } else if (const THTMLGroup* g = ElementAs<THTMLGroup>(child)) {
      if (std::binary_search(wholeCells.begin(), wholeCells.end(), g)) Add(rows, top, child.Extent.y);
      const auto [cx, cy] = g->ContentOrigin(ox, oy);
      Collect(*g, cx, cy, lines, rows);
    } else {
      Add(lines, top, child.Extent.y);  // a word or a control
    }
  }
}

// Sorted by top and merged where they overlap: a cut may fall on the edge between two spans.
std::vector<TPageSpan> Merged(std::vector<TPageSpan> spans) {
  // A page's spans come mostly in order already (a flow runs down the page).
  const auto byTop = [](const TPageSpan& a, const TPageSpan& b) { return a.Top < b.Top; };
  if (!std::is_sorted(spans.begin(), spans.end(), byTop)) std::sort(spans.begin(), spans.end(), byTop);
  // In place: a page of millions of spans needs no second list.
  size_t kept = 0;
  for (size_t i = 0; i < spans.size(); ++i) {
    const TPageSpan s = spans[i];
    if (kept > 0 && s.Top < spans[kept - 1].Bottom)
      spans[kept - 1].Bottom = std::max(spans[kept - 1].Bottom, s.Bottom);
    else
      spans[kept++] = s;
  }
  spans.resize(kept);
  return spans;
}

void CollectPage(const THTMLGroup& root, std::vector<TPageSpan>& lines, std::vector<TPageSpan>& rows) {
  lines.reserve(size_t(root.GetElementCount()));  // a flat page has a span for each of its elements
  const auto [x, y] = root.ContentOrigin(0, 0);
  Collect(root, x, y, lines, rows);
}

// Where a page from `top` that would end at `bottom` may end without cutting a span: at `bottom`
// itself, or at the top of the span it would cut when that leaves something on the page.
bool CutAbove(const std::vector<TPageSpan>& spans, int64_t top, int64_t bottom, int64_t& cut) {
  auto it = std::upper_bound(spans.begin(), spans.end(), bottom,
                             [](int64_t y, const TPageSpan& s) { return y < s.Top; });
  if (it == spans.begin()) {
    cut = bottom;
    return true;
  }
  const TPageSpan& s = *(it - 1);
  if (!(s.Top < bottom && bottom < s.Bottom)) {
    cut = bottom;
    return true;
  }
  const bool contentAbove = s.Top > top && it - 1 != spans.begin() && (it - 2)->Bottom > top;
  if (!contentAbove) return false;
  cut = s.Top;
  return true;
}

}  // namespace

std::vector<TPageSpan> UnbreakableSpans(const THTMLGroup& root) {
  std::vector<TPageSpan> lines, rows;
  CollectPage(root, lines, rows);
  lines.insert(lines.end(), rows.begin(), rows.end());
  return Merged(std::move(lines));
}

std::vector<TPageSpan> CutIntoPages(const THTMLGroup& root, int32_t pageHeight) {
  std::vector<TPageSpan> lines, rows;
  CollectPage(root, lines, rows);
  // Rows are kept whole where a page can hold them; a row taller than a page is cut between its
  // lines; only a single line taller than a page is cut through.
  const std::vector<TPageSpan> hard = Merged(std::move(lines));
  std::vector<TPageSpan> withRows;
  if (!rows.empty()) {
    withRows = hard;
    withRows.insert(withRows.end(), rows.begin(), rows.end());
    withRows = Merged(std::move(withRows));
  }
  const std::vector<TPageSpan>& soft = rows.empty() ? hard : withRows;
  const int64_t height = std::max<int64_t>(1, pageHeight);
  const int64_t first = std::min<int64_t>(root.Top, soft.empty() ? root.Top : soft.front().Top);
  int64_t last = int64_t(root.Top) + root.Extent.y;
  if (!soft.empty()) last = std::max<int64_t>(last, soft.back().Bottom);
  std::vector<TPageSpan> pages;
  int64_t top = first;
  while (top < last && pages.size() < MaxPrintedPages) {
    int64_t bottom = std::min(top + height, last);
    if (bottom < last) {
      int64_t cut;
      if (CutAbove(soft, top, bottom, cut) || CutAbove(hard, top, bottom, cut)) bottom = cut;
    }
    pages.push_back({ClampToInt32(top), ClampToInt32(bottom)});
    top = bottom;
  }
  if (pages.empty()) pages.push_back({ClampToInt32(first), ClampToInt32(std::max(first, last))});
  return pages;
}

}  // namespace Quire
