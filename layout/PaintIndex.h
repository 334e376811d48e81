// A group's paint index: what the group, and each run of its children, paints, so that painting
// can pass by what cannot reach the area being painted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Canvas.h"

namespace Quire {

class THTMLElement;
class THTMLGroup;
class TWordInk;

// A box a group or a run of its children paints into; INT32_MIN / INT32_MAX stand for no bound.
struct TPaintBox {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
};
struct TPaintBlock {
  TPaintBox Box;         // what a run of consecutive children paints, in content coordinates
  int32_t PrefixBottom;  // the lowest Bottom of this and every earlier run
  int32_t SuffixTop;     // the highest Top of this and every later run
};
// A box that holds nothing yet: any box united with it is that box.
inline constexpr TPaintBox EmptyPaintRun{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};

// Filled by the group's alignment, the last pass that moves its children, child by child in
// document order: Begin, Add for every child (invisible ones too: one shown later without a
// layout paints at its old place), End. Trusted until the next DoLayout or CalcExtremes of any
// group, a new measuring service or a new child; children moved by hand after it need the
// alignment again.
class TPaintIndex {
 public:
  // Children are indexed in runs of this many; a group of fewer has no runs, only its bounds.
  static constexpr size_t Run = 16;

  bool Current(const THTMLGroup& group) const;
  // No embedded control anywhere below, as the last build found, and no layout pass since.
  bool KnownWithoutControls(const THTMLGroup& group) const { return !HasControls && Current(group); }

  // One build under way: the box of the run of children being indexed, and the page's word ink.
  struct TBuild {
    TPaintBox Run = EmptyPaintRun;
    TWordInk* Ink = nullptr;
  };
  // False: no child matters (the kind paints in its own way); Add and End are then not called.
  bool Begin(const THTMLGroup& group, TBuild& build);
  // Defined in PaintIndexBuild.h: the layout passes inline it, it runs once per word.
  void Add(const THTMLGroup& group, size_t index, THTMLElement& child, TBuild& build);
  void End(const THTMLGroup& group);
  void Build(const THTMLGroup& group);

  // Paints the visible children of `group` whose runs reach the canvas's clip, (cx, cy) being the
  // group's content origin on the canvas; false (nothing painted) when the index cannot tell.
  bool PaintReaching(const THTMLGroup& group, Platform::TCanvas& canvas, int32_t cx, int32_t cy) const;

 private:
  TPaintBox ChildBox(THTMLElement& child, TWordInk& ink);

  TPaintBox Bounds;  // everything the group paints, relative to its own top-left corner
  uint64_t Epoch = 0;
  // The low half of the measuring generation: the index is rebuilt unless it matches, and the
  // service would have to change four billion times in between to be taken for the same.
  uint32_t Measurer = 0;
  // The children indexed; CountNone when there were more than the field holds, so that such an
  // index is never taken as current (no page comes near: each child costs far more than 16 GB
  // would allow).
  static constexpr uint32_t CountNone = (uint32_t(1) << 31) - 1;
  uint32_t Count : 31 = 0;
  uint32_t HasControls : 1 = 1;                      // a control element below, as the build found it
  std::unique_ptr<std::vector<TPaintBlock>> Blocks;  // only for groups of many children
};

}  // namespace Quire
