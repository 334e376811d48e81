#include "layout/PaintIndex.h"

#include <algorithm>

#include "layout/PaintIndexBuild.h"
#include "layout/Rule.h"
#include "layout/VCLControl.h"

namespace Quire {

using namespace PaintIndexDetail;

bool TPaintIndex::Current(const THTMLGroup& group) const {
  const TPageHost& host = TElementArena::HostOf(&group);
  return Epoch == host.LayoutEpoch && Count != CountNone && Count == group.GetElements().size() &&
         Measurer == uint32_t(host.MeasurerGeneration());
}

// Where a child paints, in the group's content coordinates; conservative: a kind whose painting
// is not known here has no bound.
TPaintBox TPaintIndex::ChildBox(THTMLElement& child, TWordInk& ink) {
  TBox64 box = NoBound;
  if (THTMLGroup* group = ElementAs<THTMLGroup>(child)) {
    TPaintIndex& inner = group->PaintIndex;
    if (!inner.Current(*group)) inner.Build(*group);
    HasControls = HasControls || inner.HasControls;
    const TPaintBox& b = inner.Bounds;
    box = {Widen(b.Left) + child.Left, Widen(b.Top) + child.Top, Widen(b.Right) + child.Left,
           Widen(b.Bottom) + child.Top};
  } else if (const THTMLHRLine* rule = ElementAs<THTMLHRLine>(child)) {
    const TPaintBox b = rule->PaintedBox();
    box = {Widen(b.Left) + child.Left, Widen(b.Top) + child.Top, Widen(b.Right) + child.Left,
           Widen(b.Bottom) + child.Top};
  } else if (ElementAs<THTMLVCLControl>(child)) {
    HasControls = true;
    box = AtLeastPixel(child.Left, child.Top, child.Extent.x, child.Extent.y);
  } else if (TPaintBox b; LabelPaintBox(child, ink, b)) {
    return b;
  }
  return Narrow(box);
}

// Bounds holds the running bounds while the index is built, in content coordinates.
bool TPaintIndex::Begin(const THTMLGroup& group, TBuild& build) {
  TPageHost& host = TElementArena::HostOf(&group);
  host.WordInk.Clear(host.Ink(), host.Measurer(), host.LayoutEpoch);
  build = {EmptyPaintRun, &host.WordInk};
  const TElementList& elements = group.GetElements();
  Epoch = host.LayoutEpoch;
  Measurer = uint32_t(host.MeasurerGeneration());
  Count = uint32_t(std::min<size_t>(elements.size(), CountNone));
  const TElementKind kind = group.Kind();
  HasControls = !elements.empty();  // unknown until the children are seen
  if (kind != TElementKind::Group && kind != TElementKind::Table) {
    // A kind that may paint in its own way (tables paint as groups do).
    Blocks.reset();
    Bounds = {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
    return false;
  }
  const size_t count = elements.size();
  if (count > Run) {
    if (!Blocks) Blocks = std::make_unique<std::vector<TPaintBlock>>();
    Blocks->clear();
    Blocks->reserve((count + Run - 1) / Run);
  } else {
    Blocks.reset();
  }
  Bounds = EmptyPaintRun;
  HasControls = false;
  return true;
}

void TPaintIndex::End(const THTMLGroup& group) {
  // From content coordinates to the own box's, joined with the box with its background and
  // border (edges of a box of no size reach one pixel out).
  const THTMLGroup::TOffset origin = group.ContentOffset();
  const int64_t ox = origin.x, oy = origin.y;
  const TPoint extent = group.Extent;
  TBox64 bounds = {std::min<int64_t>(0, int64_t(extent.x) - 1), std::min<int64_t>(0, int64_t(extent.y) - 1),
                   std::max<int64_t>(1, extent.x), std::max<int64_t>(1, extent.y)};
  if (!group.GetElements().empty())
    bounds.Unite({Widen(Bounds.Left) + ox, Widen(Bounds.Top) + oy, Widen(Bounds.Right) + ox,
                  Widen(Bounds.Bottom) + oy});
  Bounds = Narrow(bounds);
  if (Blocks) {
    std::vector<TPaintBlock>& blocks = *Blocks;
    int32_t lowest = INT32_MIN;
    for (TPaintBlock& block : blocks) block.PrefixBottom = lowest = std::max(lowest, block.Box.Bottom);
    int32_t highest = INT32_MAX;
    for (size_t i = blocks.size(); i-- > 0;)
      blocks[i].SuffixTop = highest = std::min(highest, blocks[i].Box.Top);
  }
}

void TPaintIndex::Build(const THTMLGroup& group) {
  TBuild build;
  if (!Begin(group, build)) return;
  const TElementList& elements = group.GetElements();
  for (size_t i = 0; i < elements.size(); ++i) Add(group, i, *elements[i], build);
  End(group);
}

bool TPaintIndex::PaintReaching(const THTMLGroup& group, TCanvas& canvas, int32_t cx, int32_t cy) const {
  if (!Blocks || !Current(group)) return false;
  // Only the runs of children that reach the area being painted; the others cannot change a
  // pixel of it, and painting leaves no state behind that a later child would see.
  const Platform::TRect clip = canvas.ClipRect();
  const int64_t l = int64_t(clip.Left) - cx, t = int64_t(clip.Top) - cy;
  const int64_t r = int64_t(clip.Right) - cx, b = int64_t(clip.Bottom) - cy;
  const std::vector<TPaintBlock>& blocks = *Blocks;
  const TElementList& elements = group.GetElements();
  auto it = std::partition_point(blocks.begin(), blocks.end(),
                                 [t](const TPaintBlock& block) { return Widen(block.PrefixBottom) <= t; });
  for (; it != blocks.end() && Widen(it->SuffixTop) < b; ++it) {
    const TPaintBox& box = it->Box;
    if (Widen(box.Left) >= r || l >= Widen(box.Right) || Widen(box.Top) >= b || t >= Widen(box.Bottom))
      continue;
    const size_t first = size_t(it - blocks.begin()) * Run;
    const size_t last = std::min(elements.size(), first + Run);
    for (size_t i = first; i < last; ++i)
      if (elements[i]->Visible) elements[i]->PaintTo(canvas, cx, cy);
  }
  return true;
}

}  // namespace Quire
