#include "layout/Group.h"

#include <algorithm>

#include "layout/Label.h"  // the paint index reads a word's caption and font for its ink
#include "layout/TextExtent.h"
#include "platform/Arithmetic.h"
#include "platform/Exception.h"
#include "platform/TextMeasure.h"

namespace Quire {

using Platform::ClampToInt32;
using Platform::RoundHalfEven;
using Platform::SatAdd;

namespace {

// The canvas position of this group's content origin, given its parent's.
inline int32_t OriginX(const THTMLGroup& e, int32_t x) {
  return ClampToInt32(int64_t(x) + e.Left + e.Padding.x + e.Border.LeftWidth);
}
inline int32_t OriginY(const THTMLGroup& e, int32_t y) {
  return ClampToInt32(int64_t(y) + e.Top + e.Padding.y + e.Border.TopWidth);
}

// Bumped by every DoLayout and CalcExtremes that no other one encloses: paint indexes built
// before it are stale, and those built inside it by a group that lays out and aligns in one
// pass (Format) stay current.
uint64_t LayoutEpoch = 1;
int LayoutDepth = 0;
struct TLayoutPass {
  TLayoutPass() {
    if (LayoutDepth++ == 0) ++LayoutEpoch;
  }
  ~TLayoutPass() { --LayoutDepth; }
  TLayoutPass(const TLayoutPass&) = delete;
  TLayoutPass& operator=(const TLayoutPass&) = delete;
};

// The passes over a group's children fetch a child this far ahead: a page holds one per word,
// and a group's children need not lie in order in the arena.
constexpr size_t PrefetchAhead = 8;

// Children placed as a paragraph places words. The gap after the previous child counts, the
// child's own does not; at the start of a line this only restarts the line, and a child too wide
// stays on it.
struct TLineFlow {
  int64_t Width;
  int64_t X = 0, Y = 0, LineHeight = 0;

  void Place(THTMLElement& child) {
    if (X + child.Extent.x > Width) {
      X = 0;
      Y += LineHeight;
      LineHeight = 0;
    }
    child.Left = ClampToInt32(X);
    child.Top = ClampToInt32(Y);
    X += int64_t(child.Extent.x) + child.SpaceAfter;
    LineHeight = std::max<int64_t>(LineHeight, child.Extent.y);
    if (child.LineBreak >= 0) {
      X = 0;
      Y += LineHeight + child.LineBreak;
      LineHeight = 0;
    }
  }
  int64_t Height() const { return Y + LineHeight; }
};

// Children are indexed for painting in runs of this many; a group of fewer has no index.
constexpr size_t PaintRun = 16;

// Paint boxes are worked in 64 bits; a stored INT32_MIN or INT32_MAX stands for no bound.
constexpr int64_t Unbounded = int64_t(1) << 40;
struct TBox64 {  // a box in 64 bits
  int64_t Left, Top, Right, Bottom;
  void Unite(const TBox64& b) {
    Left = std::min(Left, b.Left);
    Top = std::min(Top, b.Top);
    Right = std::max(Right, b.Right);
    Bottom = std::max(Bottom, b.Bottom);
  }
};
constexpr TBox64 NoBound{-Unbounded, -Unbounded, Unbounded, Unbounded};
// A box that holds nothing yet: any box united with it is that box.
constexpr TPaintBox EmptyRun{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};

inline int64_t Widen(int32_t v) {
  return v == INT32_MIN ? -Unbounded : v == INT32_MAX ? Unbounded : v;
}
// A box at least one pixel each way: a text of no width still draws glyphs at its point.
inline TBox64 AtLeastPixel(int64_t left, int64_t top, int64_t w, int64_t h) {
  return {left + std::min<int64_t>(0, w), top + std::min<int64_t>(0, h), left + std::max<int64_t>(1, w),
          top + std::max<int64_t>(1, h)};
}

}  // namespace

THTMLGroup::THTMLGroup(TCreateKey key, THTMLGroup* parent)
    : THTMLElement(key, parent), Parent(parent), Border(NoBorder) {
  if (parent) {
    VertAlign = parent->VertAlign;
    HorzAlign = parent->HorzAlign;
  }
}

THTMLGroup::~THTMLGroup() {
  for (const TElementRef& element : Elements)
    if (element.Destroys()) element->~THTMLElement();
}

void THTMLGroup::ApplyBorderAndPadding(TPoint& size) const {
  size.x = ClampToInt32(int64_t(size.x) + Border.HorzBorder() + 2 * int64_t(Padding.x));
  size.y = ClampToInt32(int64_t(size.y) + Border.VertBorder() + 2 * int64_t(Padding.y));
}

TPoint THTMLGroup::ClientAreaSize(TPoint size) const {
  return {ClampToInt32(int64_t(size.x) - Border.HorzBorder() - 2 * int64_t(Padding.x)),
          ClampToInt32(int64_t(size.y) - Border.VertBorder() - 2 * int64_t(Padding.y))};
}

const THTMLGroup* FindParent(const THTMLGroup& root, const THTMLElement& e) {
  std::vector<const THTMLGroup*> pending{&root};
  while (!pending.empty()) {
    const THTMLGroup* g = pending.back();
    pending.pop_back();
    for (const TElementRef& child : g->GetElements()) {
      if (child.get() == &e) return g;
      if (const THTMLGroup* inner = child->AsGroup()) pending.push_back(inner);
    }
  }
  return nullptr;
}

THTMLElement& THTMLGroup::GetElement(int32_t index) const {
  if (index < 0 || size_t(index) >= Elements.size()) Platform::RaiseListIndexError(index);
  return *Elements[size_t(index)];
}

void THTMLGroup::ApplyTagParams(const Parser::THTMLParams& params) {
  for (const Parser::THTMLParam& param : params) {
    if (param.Key() == "WIDTH")
      WidthInfo = BoundedSize(param.GetSizeValue());
    else if (param.Key() == "HEIGHT")
      HeightInfo = BoundedSize(param.GetSizeValue());
  }
}

void THTMLGroup::CheckForExtremes() {
  if (WidthInfo.SizeType != Parser::stPixel) return;
  const int32_t v = std::max(WidthInfo.Size, MinExtent.x);
  MinExtent.x = v;
  MaxExtent.x = v;
}

void THTMLGroup::CalcExtremes(bool pixelWidth) {
  const TLayoutPass layoutPass;
  const TMeasurePass pass;
  int64_t minX = 0, maxX = 0, line = 0, gap = 0;
  const size_t count = Elements.size();
  for (size_t i = 0; i < count; ++i) {
    if (i + PrefetchAhead < count) __builtin_prefetch(Elements[i + PrefetchAhead].get());
    THTMLElement& child = *Elements[i];
    if (!child.Visible) continue;
    int64_t w;
    if (THTMLGroup* group = child.AsGroup()) {
      group->CalcExtremes(pixelWidth);
      minX = std::max<int64_t>(minX, group->MinExtent.x);
      w = group->MaxExtent.x;
    } else {
      child.CalcActualSize({0, 0});
      minX = std::max<int64_t>(minX, child.Extent.x);
      w = child.Extent.x;
    }
    line += gap + w;
    if (child.LineBreak >= 0) {
      maxX = std::max(maxX, line);
      line = 0;
      gap = 0;
    } else {
      gap = child.SpaceAfter;
    }
  }
  maxX = std::max(maxX, line);
  MinExtent = {ClampToInt32(minX), 0};
  MaxExtent = {ClampToInt32(maxX), 0};
  if (NoWrap) MinExtent = MaxExtent;
  NaturalMinWidth = ClampToInt32(int64_t(MinExtent.x) + Border.HorzBorder() + 2 * int64_t(Padding.x));
  if (pixelWidth) CheckForExtremes();
  ApplyBorderAndPadding(MaxExtent);
  ApplyBorderAndPadding(MinExtent);
}

void THTMLGroup::CalcActualSize(TPoint available) {
  switch (WidthInfo.SizeType) {
    case Parser::stPixel:
      Extent.x = MinExtent.x;
      break;
    case Parser::stPercent:
      Extent.x = std::max(RoundHalfEven(double(int64_t(available.x) * WidthInfo.Size) / 100.0), MinExtent.x);
      break;
    case Parser::stBest:
      if (MaxExtent.x <= available.x)
        Extent.x = MaxExtent.x;
      else if (available.x > MinExtent.x)
        Extent.x = available.x;
      else
        Extent.x = MinExtent.x;
      break;
    case Parser::stPortion:
      break;
  }
  switch (HeightInfo.SizeType) {
    case Parser::stPixel:
      Extent.y = MinExtent.y;
      break;
    case Parser::stPercent:
      Extent.y = RoundHalfEven(double(int64_t(available.y) * HeightInfo.Size) / 100.0);
      break;
    case Parser::stBest:
    case Parser::stPortion:
      Extent.y = 0;
      break;
  }
}

void THTMLGroup::DoLayout(TPoint available, bool sizeFlag) {
  const TLayoutPass pass;
  if (sizeFlag)
    CalcActualSize(available);
  else
    Extent = available;
  const TPoint client = ClientAreaSize(Extent);
  const int64_t W = client.x;
  TLineFlow flow{W};
  const size_t count = Elements.size();
  for (size_t i = 0; i < count; ++i) {
    if (i + PrefetchAhead < count) __builtin_prefetch(Elements[i + PrefetchAhead].get());
    THTMLElement& child = *Elements[i];
    if (!child.Visible) continue;
    if (THTMLGroup* group = child.AsGroup()) group->DoLayout(client, true);
    flow.Place(child);
  }
  int64_t height = flow.Height();
  if (HeightInfo.SizeType == Parser::stPercent) height = std::max<int64_t>(height, client.y);
  Extent = {client.x, ClampToInt32(height)};
  ApplyBorderAndPadding(Extent);
  if (HeightInfo.SizeType == Parser::stPixel) Extent.y = std::max(Extent.y, HeightInfo.Size);
}

void THTMLGroup::AdjustAlignment() {
  const TPoint client = ClientAreaSize(Extent);
  int64_t dy = 0;
  if (VertAlign == Parser::vaMiddle || VertAlign == Parser::vaBottom) {
    int64_t top = 0, bottom = 0;
    for (const auto& element : Elements) {
      const THTMLElement& child = *element;
      if (!child.Visible) continue;
      top = std::min<int64_t>(top, child.Top);
      bottom = std::max<int64_t>(bottom, int64_t(child.Top) + child.Extent.y);
    }
    if (VertAlign == Parser::vaMiddle)
      dy = (client.y - (bottom - top)) / 2;
    else
      dy = client.y - (bottom - top);
  }

  const size_t count = Elements.size();
  const bool indexing = BeginPaintIndex();
  TPaintBox run = EmptyRun;
  size_t first = 0;
  while (first < count) {
    // A run: the first child not yet in one and every directly following child with its Top.
    const int32_t runTop = Elements[first]->Top;
    size_t last = first + 1;
    while (last < count && Elements[last]->Top == runTop) {
      if (last + PrefetchAhead < count) __builtin_prefetch(Elements[last + PrefetchAhead].get());
      ++last;
    }
    AlignRun(first, last, client.x, dy, true, indexing, run);
    first = last;
  }
  if (indexing) EndPaintIndex();
}

void THTMLGroup::AlignRun(size_t first, size_t last, int64_t clientWidth, int64_t dy, bool nested, bool indexing,
                          TPaintBox& run) {
  int64_t lh = 0, left = 0, right = 0;
  for (size_t i = first; i < last; ++i) {
    THTMLElement& child = *Elements[i];
    if (!child.Visible) continue;
    // A child's own alignment moves only what lies inside it, never its box, so it may come
    // while this group places its children.
    if (THTMLGroup* group = nested ? child.AsGroup() : nullptr) group->AdjustAlignment();
    lh = std::max<int64_t>(lh, child.Extent.y);
    left = std::min<int64_t>(left, child.Left);
    right = std::max<int64_t>(right, int64_t(child.Left) + child.Extent.x - 1);
  }
  // The run is measured to its last pixel, so a right-aligned line ends one pixel past the
  // content width. Deliberate: pages are laid out with this rule; do not "fix" it.
  int64_t dx = 0;
  if (HorzAlign == Parser::haCenter)
    dx = (clientWidth - (right - left)) / 2;
  else if (HorzAlign == Parser::haRight)
    dx = clientWidth - (right - left);

  for (size_t i = first; i < last; ++i) {
    THTMLElement& child = *Elements[i];
    if (child.Visible) {
      // Children stand on the line's bottom edge unless the group centres them.
      const int64_t inLine = VertAlign == Parser::vaMiddle ? (lh - child.Extent.y) / 2 : lh - child.Extent.y;
      // Most words of a page do not move: leave their memory clean then.
      if (inLine + dy != 0) child.Top = ClampToInt32(child.Top + inLine + dy);
      if (dx != 0) child.Left = ClampToInt32(child.Left + dx);
    }
    // The child is in its final place now.
    if (indexing) AddToPaintIndex(i, child, run);
  }
}

void THTMLGroup::Format(TPoint available, bool sizeFlag) {
  // The alignment must see what the layout leaves: a group of its own kind (no layout of a
  // subclass's own), no shift of the whole content down (that needs every line first), and the
  // content width the alignment would find from the finished extent.
  bool fused = Kind() == TElementKind::Group && VertAlign == Parser::vaTop;
  TPoint client;
  if (fused) {
    const TPoint before = Extent;
    if (sizeFlag)
      CalcActualSize(available);
    else
      Extent = available;
    client = ClientAreaSize(Extent);
    TPoint finished{client.x, 0};
    ApplyBorderAndPadding(finished);
    fused = ClientAreaSize(finished).x == client.x;
    if (!fused) Extent = before;
  }
  if (!fused) {
    DoLayout(available, sizeFlag);
    AdjustAlignment();
    return;
  }
  const TLayoutPass pass;
  // As DoLayout and then AdjustAlignment, each run of children aligned as soon as the next child
  // shows where it ends, while its children are still in the cache.
  const int64_t W = client.x;
  TLineFlow flow{W};
  const size_t count = Elements.size();
  const bool indexing = BeginPaintIndex();
  TPaintBox run = EmptyRun;
  size_t first = 0;
  for (size_t i = 0; i < count; ++i) {
    if (i + PrefetchAhead < count) __builtin_prefetch(Elements[i + PrefetchAhead].get());
    THTMLElement& child = *Elements[i];
    if (child.Visible) {
      // Laid out and aligned at once: this group moves only the child's box.
      if (THTMLGroup* group = child.AsGroup()) group->Format(client, true);
      flow.Place(child);
    }
    // Runs as AdjustAlignment finds them: equal Tops, a hidden child's old one included.
    if (i > first && child.Top != Elements[first]->Top) {
      AlignRun(first, i, W, 0, false, indexing, run);
      first = i;
    }
  }
  if (first < count) AlignRun(first, count, W, 0, false, indexing, run);
  int64_t height = flow.Height();
  if (HeightInfo.SizeType == Parser::stPercent) height = std::max<int64_t>(height, client.y);
  Extent = {client.x, ClampToInt32(height)};
  ApplyBorderAndPadding(Extent);
  if (HeightInfo.SizeType == Parser::stPixel) Extent.y = std::max(Extent.y, HeightInfo.Size);
  if (indexing) EndPaintIndex();
}

bool THTMLGroup::PaintIndexCurrent() const {
  return PaintEpoch == LayoutEpoch && PaintCount != PaintCountNone && PaintCount == Elements.size() &&
         PaintMeasurer == uint32_t(Platform::MeasurerGeneration());
}

namespace {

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
TWordInk WordInk;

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
  box = {ClampToInt32(b.Left), ClampToInt32(b.Top), ClampToInt32(b.Right), ClampToInt32(b.Bottom)};
  return true;
}

}  // namespace

// Where a child paints, in this group's content coordinates; conservative: a kind whose painting
// is not known here has no bound.
TPaintBox THTMLGroup::ChildPaintBox(THTMLElement& child) {
  TBox64 box = NoBound;
  if (THTMLGroup* group = child.AsGroup()) {
    if (!group->PaintIndexCurrent()) group->BuildPaintIndex();
    IndexHasControls = IndexHasControls || group->IndexHasControls;
    const TPaintBox& b = group->PaintBounds;
    box = {Widen(b.Left) + child.Left, Widen(b.Top) + child.Top, Widen(b.Right) + child.Left,
           Widen(b.Bottom) + child.Top};
  } else if (child.AsControl()) {
    IndexHasControls = true;
    box = AtLeastPixel(child.Left, child.Top, child.Extent.x, child.Extent.y);
  } else if (TPaintBox b; LabelPaintBox(child, b)) {
    return b;
  }
  return {ClampToInt32(box.Left), ClampToInt32(box.Top), ClampToInt32(box.Right), ClampToInt32(box.Bottom)};
}

// The index is built child by child in document order: BeginPaintIndex, AddToPaintIndex for
// every child (invisible ones too: one shown later without a layout paints at its old place),
// EndPaintIndex. PaintBounds holds the running bounds meanwhile, in content coordinates.
bool THTMLGroup::BeginPaintIndex() {
  WordInk.Clear();  // fonts are trusted only for one build
  PaintEpoch = LayoutEpoch;
  PaintMeasurer = uint32_t(Platform::MeasurerGeneration());
  PaintCount = uint32_t(std::min<size_t>(Elements.size(), PaintCountNone));
  const TElementKind kind = Kind();
  IndexHasControls = !Elements.empty();  // unknown until the children are seen
  if (kind == TElementKind::Rule) {
    // Only the rule: two rows below its box of 4, within its width (or a column past a negative
    // one).
    PaintBlocks.reset();
    PaintBounds = {ClampToInt32(std::min<int64_t>(0, Extent.x) - 1), std::min(0, Extent.y),
                   ClampToInt32(std::max<int64_t>(0, Extent.x) + 1), std::max(8, Extent.y)};
    return false;
  }
  if (kind != TElementKind::Group && kind != TElementKind::Table) {
    // A kind that may paint in its own way (tables paint as groups do).
    PaintBlocks.reset();
    PaintBounds = {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
    return false;
  }
  const size_t count = Elements.size();
  if (count > PaintRun) {
    if (!PaintBlocks) PaintBlocks = std::make_unique<std::vector<TPaintBlock>>();
    PaintBlocks->clear();
    PaintBlocks->reserve((count + PaintRun - 1) / PaintRun);
  } else {
    PaintBlocks.reset();
  }
  PaintBounds = EmptyRun;
  IndexHasControls = false;
  return true;
}

// Inlined into the passes: it runs once per word.
[[gnu::always_inline]] inline void THTMLGroup::AddToPaintIndex(size_t index, THTMLElement& child,
                                                               TPaintBox& run) {
  TPaintBox b;
  if (!LabelPaintBox(child, b)) b = ChildPaintBox(child);  // words first: nearly every child is one
  run.Left = std::min(run.Left, b.Left);
  run.Top = std::min(run.Top, b.Top);
  run.Right = std::max(run.Right, b.Right);
  run.Bottom = std::max(run.Bottom, b.Bottom);
  if ((index + 1) % PaintRun != 0 && index + 1 != Elements.size()) return;
  PaintBounds = {std::min(PaintBounds.Left, run.Left), std::min(PaintBounds.Top, run.Top),
                 std::max(PaintBounds.Right, run.Right), std::max(PaintBounds.Bottom, run.Bottom)};
  if (PaintBlocks) PaintBlocks->push_back({run, 0, 0});
  run = EmptyRun;
}

void THTMLGroup::EndPaintIndex() {
  // From content coordinates to the own box's, joined with the box with its background and
  // border (edges of a box of no size reach one pixel out).
  const int64_t ox = int64_t(Padding.x) + Border.LeftWidth, oy = int64_t(Padding.y) + Border.TopWidth;
  TBox64 bounds = {std::min<int64_t>(0, int64_t(Extent.x) - 1), std::min<int64_t>(0, int64_t(Extent.y) - 1),
                   std::max<int64_t>(1, Extent.x), std::max<int64_t>(1, Extent.y)};
  if (!Elements.empty())
    bounds.Unite({Widen(PaintBounds.Left) + ox, Widen(PaintBounds.Top) + oy, Widen(PaintBounds.Right) + ox,
                  Widen(PaintBounds.Bottom) + oy});
  PaintBounds = {ClampToInt32(bounds.Left), ClampToInt32(bounds.Top), ClampToInt32(bounds.Right),
                 ClampToInt32(bounds.Bottom)};
  if (PaintBlocks) {
    std::vector<TPaintBlock>& blocks = *PaintBlocks;
    int32_t lowest = INT32_MIN;
    for (TPaintBlock& block : blocks) block.PrefixBottom = lowest = std::max(lowest, block.Box.Bottom);
    int32_t highest = INT32_MAX;
    for (size_t i = blocks.size(); i-- > 0;)
      blocks[i].SuffixTop = highest = std::min(highest, blocks[i].Box.Top);
  }
}

void THTMLGroup::BuildPaintIndex() {
  if (!BeginPaintIndex()) return;
  TPaintBox run = EmptyRun;
  for (size_t i = 0; i < Elements.size(); ++i) AddToPaintIndex(i, *Elements[i], run);
  EndPaintIndex();
}

void THTMLGroup::PaintTo(TCanvas& canvas, int32_t x, int32_t y) {
  const TColor saved = canvas.GetBrushColor();
  const int32_t left = SatAdd(x, Left), top = SatAdd(y, Top);
  if (BgColor & 0xFF000000u) {
    canvas.SetBrushColor(BgColor & 0xFFFFFF);
    canvas.FillRect({left, top, SatAdd(left, Extent.x), SatAdd(top, Extent.y)});
  }
  PaintBorder(Border, canvas, left, top, Extent.x, Extent.y);
  const int32_t cx = OriginX(*this, x), cy = OriginY(*this, y);
  if (PaintBlocks && PaintIndexCurrent()) {
    // Only the runs of children that reach the area being painted; the others cannot change
    // a pixel of it, and painting leaves no state behind that a later child would see.
    const Platform::TRect clip = canvas.ClipRect();
    const int64_t l = int64_t(clip.Left) - cx, t = int64_t(clip.Top) - cy;
    const int64_t r = int64_t(clip.Right) - cx, b = int64_t(clip.Bottom) - cy;
    const std::vector<TPaintBlock>& blocks = *PaintBlocks;
    auto it = std::partition_point(blocks.begin(), blocks.end(),
                                   [t](const TPaintBlock& block) { return Widen(block.PrefixBottom) <= t; });
    for (; it != blocks.end() && Widen(it->SuffixTop) < b; ++it) {
      const TPaintBox& box = it->Box;
      if (Widen(box.Left) >= r || l >= Widen(box.Right) || Widen(box.Top) >= b || t >= Widen(box.Bottom))
        continue;
      const size_t first = size_t(it - blocks.begin()) * PaintRun;
      const size_t last = std::min(Elements.size(), first + PaintRun);
      for (size_t i = first; i < last; ++i)
        if (Elements[i]->Visible) Elements[i]->PaintTo(canvas, cx, cy);
    }
  } else {
    for (const auto& element : Elements)
      if (element->Visible) element->PaintTo(canvas, cx, cy);
  }
  canvas.SetBrushColor(saved);
}

THTMLElement* THTMLGroup::ItemAtPos(int32_t offsetX, int32_t offsetY, int32_t x, int32_t y) {
  if (!Inside(offsetX, offsetY, x, y)) return nullptr;
  const int32_t cx = OriginX(*this, offsetX), cy = OriginY(*this, offsetY);
  for (const auto& element : Elements) {
    if (!element->Inside(cx, cy, x, y)) continue;
    if (THTMLGroup* group = element->AsGroup()) {
      THTMLElement* found = group->ItemAtPos(cx, cy, x, y);
      return found ? found : this;
    }
    return element.get();
  }
  return nullptr;
}

void PaintBorder(const THTMLBorder& border, TCanvas& canvas, int32_t left, int32_t top, int32_t width,
                 int32_t height) {
  if (border.HorzBorder() <= 0 && border.VertBorder() <= 0) return;
  const int32_t right = ClampToInt32(int64_t(left) + width - 1);
  const int32_t bottom = ClampToInt32(int64_t(top) + height - 1);
  canvas.MoveTo(left, bottom);
  auto edge = [&canvas](int32_t width, TColor color, int32_t x, int32_t y) {
    if (width > 0) {
      canvas.SetPenColor(color);
      canvas.LineTo(x, y);
    } else {
      canvas.MoveTo(x, y);
    }
  };
  edge(border.LeftWidth, border.LeftColor, left, top);
  edge(border.TopWidth, border.TopColor, right, top);
  edge(border.RightWidth, border.RightColor, right, bottom);
  edge(border.BottomWidth, border.BottomColor, left, bottom);
}

}  // namespace Quire
