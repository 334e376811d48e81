// The per-child step of building a paint index, inline for the layout passes that build it (it
// runs once per word), with the box arithmetic it shares with the rest of the index.
#pragma once

#include <algorithm>
#include <cstdint>

#include "layout/Group.h"
#include "layout/Label.h"  // a word's caption and font for its ink
#include "layout/PaintIndex.h"
#include "platform/Arithmetic.h"
#include "platform/TextMeasure.h"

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

// The ink of the words of one index build: the few fonts of a group's words each asked once
// where the backend bounds a font's ink without the text (the text would be read from memory a
// layout otherwise never touches).
class TWordInk {
 public:
  // The backend's ink is taken once per build, not once per word.
  void Clear() {
    Count = 0;
    Ink = Platform::TextInk();
  }
  Platform::TTextInk* Backend() const { return Ink; }
  Platform::TInkOverhang Of(const TWordRecord& word, Platform::TPoint box) {
    // Words in a row mostly share their font: the last one asked first.
    if (Count != 0 && Fonts[Last].Font == word.Font && Fonts[Last].Height == box.y)
      return Answer(Fonts[Last], word, box);
    for (size_t i = 0; i < Count; ++i)
      if (Fonts[i].Font == word.Font && Fonts[i].Height == box.y) {
        Last = i;
        return Answer(Fonts[i], word, box);
      }
    Last = Next;
    TEntry& e = Fonts[Next];
    Next = (Next + 1) % Slots;
    Count = std::min(Count + 1, Slots);
    e = {word.Font, box.y, false, {}};
    e.Uniform = Ink->FontOverhang(*word.Font, box.y, e.Bound);
    return Answer(e, word, box);
  }

 private:
  struct TEntry {
    const Platform::TFont* Font;
    int32_t Height;
    bool Uniform;
    Platform::TInkOverhang Bound;
  };
  Platform::TInkOverhang Answer(const TEntry& e, const TWordRecord& word, Platform::TPoint box) const {
    return e.Uniform ? e.Bound : Ink->Overhang(word.View(), *word.Font, box);
  }
  static constexpr size_t Slots = 4;
  TEntry Fonts[Slots];
  size_t Count = 0, Next = 0, Last = 0;
  Platform::TTextInk* Ink = nullptr;
};
extern TWordInk WordInk;

// Where a word label paints: the canvas draws the text's measured box, its extent, at
// (Left, Top); glyphs may reach past that box as far as the drawing backend says. False for any
// other kind of element.
inline bool LabelPaintBox(const THTMLElement& child, TPaintBox& box) {
  if (child.Kind() != TElementKind::Label) return false;
  TBox64 b = AtLeastPixel(child.Left, child.Top, child.Extent.x, child.Extent.y);
  const THTMLLabel& label = static_cast<const THTMLLabel&>(child);
  if (WordInk.Backend() && label.WordNumber() != 0) {
    const TWordRecord& word = label.Record();
    if (word.Font) {
      const Platform::TInkOverhang o = WordInk.Of(word, child.Extent);
      b = {b.Left - o.Left, b.Top - o.Top, b.Right + o.Right, b.Bottom + o.Bottom};
    }
  }
  box = Narrow(b);
  return true;
}

}  // namespace Quire::PaintIndexDetail

namespace Quire {

[[gnu::always_inline]] inline void TPaintIndex::Add(const THTMLGroup& group, size_t index,
                                                    THTMLElement& child, TPaintBox& run) {
  TPaintBox b;
  // Words first: nearly every child is one.
  if (!PaintIndexDetail::LabelPaintBox(child, b)) b = ChildBox(child);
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
