// The per-child step of building a paint index, inline for the layout passes that build it (it
// runs once per word), with the box arithmetic it shares with the rest of the index.
#pragma once

#include <algorithm>
#include <cstdint>

#include "layout/Group.h"
#include "layout/Label.h"  // a word's caption and font for its ink
#include "layout/PaintIndex.h"
#include "layout/WordInk.h"
#include "platform/Arithmetic.h"

namespace Quire::PaintIndexDetail {

// Paint boxes are worked in 64 bits; a stored INT32_MIN or INT32_MAX stands for no bound.
inline constexpr int64_t Unbounded = int64_t(1) << 40;
struct TBox64 {
  int64_t Left, Top, Right, Bottom;
  void Unite(const TBox64& b) {
    Left = std::min(Left, b.Left);
    Top = std::min(Top, b.Top);
    Right = std::max(Right, b.Right);
    Bottom = std::max(Bottom, b.Bottom);
  }
};
inline constexpr TBox64 NoBound{-Unbounded, -Unbounded, Unbounded, Unbounded};

inline int64_t Widen(int32_t v) {
  return v == INT32_MIN ? -Unbounded : v == INT32_MAX ? Unbounded : v;
}
inline TPaintBox Narrow(const TBox64& b) {
  using Platform::ClampToInt32;
  return {ClampToInt32(b.Left), ClampToInt32(b.Top), ClampToInt32(b.Right), ClampToInt32(b.Bottom)};
}
// A box at least one pixel each way: a text of no width still draws glyphs at its point.
inline TBox64 AtLeastPixel(int64_t left, int64_t top, int64_t w, int64_t h) {
  return {left + std::min<int64_t>(0, w), top + std::min<int64_t>(0, h), left + std::max<int64_t>(1, w),
          top + std::max<int64_t>(1, h)};
}

// Where a word label paints: the canvas draws the text's measured box, its extent, at
// (Left, Top); glyphs may reach past that box as far as the drawing backend says. False for any
// other kind of element.
inline bool LabelPaintBox(const THTMLElement& child, TWordInk& ink, TPaintBox& box) {
  if (child.Kind() != TElementKind::Label) return false;
  TBox64 b = AtLeastPixel(child.Left, child.Top, child.Extent.x, child.Extent.y);
  const THTMLLabel& label = static_cast<const THTMLLabel&>(child);
  if (ink.Backend() && label.WordNumber() != 0) {
    const TWordRecord& word = label.Record();
    if (word.Font) {
      const Platform::TInkOverhang o = ink.Of(*word.Font, word.View(), word.Latin1, child.Extent);
      b = {b.Left - o.Left, b.Top - o.Top, b.Right + o.Right, b.Bottom + o.Bottom};
    }
  }
  box = Narrow(b);
  return true;
}

}  // namespace Quire::PaintIndexDetail

namespace Quire {

[[gnu::always_inline]] inline void TPaintIndex::Add(const THTMLGroup& group, size_t index,
                                                    THTMLElement& child, TBuild& build) {
  TPaintBox b;
  // Words first: nearly every child is one.
  if (!PaintIndexDetail::LabelPaintBox(child, *build.Ink, b)) b = ChildBox(child, *build.Ink);
  TPaintBox& run = build.Run;
  run.Left = std::min(run.Left, b.Left);
  run.Top = std::min(run.Top, b.Top);
  run.Right = std::max(run.Right, b.Right);
  run.Bottom = std::max(run.Bottom, b.Bottom);
  if ((index + 1) % Run != 0 && index + 1 != group.GetElements().size()) return;
  Bounds = {std::min(Bounds.Left, run.Left), std::min(Bounds.Top, run.Top), std::max(Bounds.Right, run.Right),
            std::max(Bounds.Bottom, run.Bottom)};
  if (Blocks) Blocks->push_back({run, 0, 0});
  run = EmptyPaintRun;
}

}  // namespace Quire
