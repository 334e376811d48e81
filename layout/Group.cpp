#include "layout/Group.h"

#include <algorithm>

#include "layout/Bidi.h"
#include "layout/PaintIndexBuild.h"
#include "layout/Rule.h"
#include "layout/TextExtent.h"
#include "platform/Arithmetic.h"
#include "platform/Exception.h"

namespace Quire {

using Platform::ClampToInt32;
using Platform::RoundHalfEven;
using Platform::SatAdd;

namespace {

// The canvas position of this group's content origin, given its parent's.
inline int32_t OriginX(const THTMLGroup& e, int32_t x) {
  return ClampToInt32(int64_t(x) + e.Left + e.ContentOffset().x);
}
inline int32_t OriginY(const THTMLGroup& e, int32_t y) {
  return ClampToInt32(int64_t(y) + e.Top + e.ContentOffset().y);
}

// A layout pass of the page (TPageHost::LayoutEpoch).
struct TLayoutPass {
  TPageHost& Host;
  explicit TLayoutPass(const THTMLElement& e) : Host(TElementArena::HostOf(&e)) {
    if (Host.LayoutDepth++ == 0) ++Host.LayoutEpoch;
  }
  ~TLayoutPass() { --Host.LayoutDepth; }
  TLayoutPass(const TLayoutPass&) = delete;
  TLayoutPass& operator=(const TLayoutPass&) = delete;
};

// A child box laid out in a group's content area of `client`: a group through `layout`, a rule
// across the whole width. Words and controls keep the size they were measured with.
template <class F>
inline void LayOutChild(THTMLElement& child, TPoint client, F layout) {
  const TElementKind kind = child.Kind();
  if (THTMLGroup::IsKind(kind))
    (static_cast<THTMLGroup&>(child).*layout)(client, true);
  else if (kind == TElementKind::Rule)
    child.CalcActualSize(client);
}

// The passes over a group's children fetch a child this far ahead: a page holds one per word,
// and a group's children need not lie in order in the arena.
constexpr size_t PrefetchAhead = 8;

// Children placed as a paragraph places words. The gap after the previous child counts, the
// child's own does not; at the start of a line this only restarts the line, and a child too wide
// stays on it. A line that holds right-to-left text is placed in visual order once it ends.
struct TLineFlow {
  TLineFlow(int64_t width, const TElementList& children) : Width(width), Children(children) {}
  int64_t Width;
  const TElementList& Children;
  int64_t X = 0, Y = 0, LineHeight = 0;
  size_t LineFirst = 0;  // the line's first child
  uint8_t LineBidi = 0;  // nonzero: a level above 0 on the line
  std::vector<TVisualItem> Visual;

  void Place(THTMLElement& child, size_t index) {
    if (X + child.Extent.x > Width) {
      EndLine(index);
      X = 0;
      Y += LineHeight;
      LineHeight = 0;
    }
    child.Left = ClampToInt32(X);
    child.Top = ClampToInt32(Y);
    X += int64_t(child.Extent.x) + child.SpaceAfter;
    LineHeight = std::max<int64_t>(LineHeight, child.Extent.y);
    LineBidi |= child.BidiLevel | child.GapLevel;
    if (child.LineBreak >= 0) {
      EndLine(index + 1);
      X = 0;
      Y += LineHeight + child.LineBreak;
      LineHeight = 0;
    }
  }
  // The line ends before child `next`.
  void EndLine(size_t next) {
    if (LineBidi) PlaceInVisualOrder(Children, LineFirst, next, Visual);
    LineBidi = 0;
    LineFirst = next;
  }
  int64_t Height() const { return Y + LineHeight; }
};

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
      if (const THTMLGroup* inner = ElementAs<THTMLGroup>(*child)) pending.push_back(inner);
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
  const TLayoutPass layoutPass(*this);
  const TMeasurePass pass(layoutPass.Host);
  int64_t minX = 0, maxX = 0, line = 0, gap = 0;
  const size_t count = Elements.size();
  for (size_t i = 0; i < count; ++i) {
    if (i + PrefetchAhead < count) __builtin_prefetch(Elements[i + PrefetchAhead].get());
    THTMLElement& child = *Elements[i];
    if (!child.Visible) continue;
    const TElementKind kind = child.Kind();
    int64_t w;
    if (THTMLGroup::IsKind(kind)) {
      THTMLGroup& group = static_cast<THTMLGroup&>(child);
      group.CalcExtremes(pixelWidth);
      minX = std::max<int64_t>(minX, group.MinExtent.x);
      w = group.MaxExtent.x;
    } else if (kind == TElementKind::Rule) {
      w = 0;  // a rule takes the width the group has, and asks for none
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
  const TLayoutPass pass(*this);
  if (sizeFlag)
    CalcActualSize(available);
  else
    Extent = available;
  const TPoint client = ClientAreaSize(Extent);
  const int64_t W = client.x;
  TLineFlow flow{W, Elements};
  const size_t count = Elements.size();
  for (size_t i = 0; i < count; ++i) {
    if (i + PrefetchAhead < count) __builtin_prefetch(Elements[i + PrefetchAhead].get());
    THTMLElement& child = *Elements[i];
    if (!child.Visible) continue;
    LayOutChild(child, client, &THTMLGroup::DoLayout);
    flow.Place(child, i);
  }
  flow.EndLine(count);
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
  TPaintIndex::TBuild build;
  const bool indexing = PaintIndex.Begin(*this, build);
  size_t first = 0;
  while (first < count) {
    // A run: the first child not yet in one and every directly following child with its Top.
    const int32_t runTop = Elements[first]->Top;
    size_t last = first + 1;
    while (last < count && Elements[last]->Top == runTop) {
      if (last + PrefetchAhead < count) __builtin_prefetch(Elements[last + PrefetchAhead].get());
      ++last;
    }
    AlignRun(first, last, client.x, dy, TInnerGroups::Align, indexing, build);
    first = last;
  }
  if (indexing) PaintIndex.End(*this);
}

void THTMLGroup::AlignRun(size_t first, size_t last, int64_t clientWidth, int64_t dy, TInnerGroups inner,
                          bool indexing, TPaintIndex::TBuild& build) {
  int64_t lh = 0, left = 0, right = 0;
  for (size_t i = first; i < last; ++i) {
    THTMLElement& child = *Elements[i];
    if (!child.Visible) continue;
    // A child's own alignment moves only what lies inside it, never its box, so it may come
    // while this group places its children.
    if (THTMLGroup* group = inner == TInnerGroups::Align ? ElementAs<THTMLGroup>(child) : nullptr)
      group->AdjustAlignment();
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
    if (indexing) PaintIndex.Add(*this, i, child, build);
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
  const TLayoutPass pass(*this);
  // As DoLayout and then AdjustAlignment, each run of children aligned as soon as the next child
  // shows where it ends, while its children are still in the cache.
  const int64_t W = client.x;
  TLineFlow flow{W, Elements};
  const size_t count = Elements.size();
  TPaintIndex::TBuild build;
  const bool indexing = PaintIndex.Begin(*this, build);
  size_t first = 0;
  for (size_t i = 0; i < count; ++i) {
    if (i + PrefetchAhead < count) __builtin_prefetch(Elements[i + PrefetchAhead].get());
    THTMLElement& child = *Elements[i];
    if (child.Visible) {
      // Laid out and aligned at once: this group moves only the child's box.
      LayOutChild(child, client, &THTMLGroup::Format);
      flow.Place(child, i);
    }
    // Runs as AdjustAlignment finds them: equal Tops, a hidden child's old one included.
    if (i > first && child.Top != Elements[first]->Top) {
      AlignRun(first, i, W, 0, TInnerGroups::Aligned, indexing, build);
      first = i;
    }
  }
  flow.EndLine(count);
  if (first < count) AlignRun(first, count, W, 0, TInnerGroups::Aligned, indexing, build);
  int64_t height = flow.Height();
  if (HeightInfo.SizeType == Parser::stPercent) height = std::max<int64_t>(height, client.y);
  Extent = {client.x, ClampToInt32(height)};
  ApplyBorderAndPadding(Extent);
  if (HeightInfo.SizeType == Parser::stPixel) Extent.y = std::max(Extent.y, HeightInfo.Size);
  if (indexing) PaintIndex.End(*this);
}

namespace {

// The page's service for the texts a group paints, and the canvas's own back afterwards.
class TPaintMeasuring {
 public:
  TPaintMeasuring(TCanvas& canvas, const THTMLGroup& group)
      : Canvas(canvas), Saved(canvas.PageMeasurerSet()) {
    canvas.SetMeasurer(&TElementArena::HostOf(&group).Measurer());
  }
  ~TPaintMeasuring() { Canvas.SetMeasurer(Saved); }
  TPaintMeasuring(const TPaintMeasuring&) = delete;
  TPaintMeasuring& operator=(const TPaintMeasuring&) = delete;

 private:
  TCanvas& Canvas;
  Platform::TTextMeasurer* Saved;
};

}  // namespace

void THTMLGroup::PaintTo(TCanvas& canvas, int32_t x, int32_t y) {
  const TPaintMeasuring measuring(canvas, *this);
  const TColor saved = canvas.GetBrushColor();
  const int32_t left = SatAdd(x, Left), top = SatAdd(y, Top);
  if (BgColor & 0xFF000000u) {
    canvas.SetBrushColor(BgColor & 0xFFFFFF);
    canvas.FillRect({left, top, SatAdd(left, Extent.x), SatAdd(top, Extent.y)});
  }
  PaintBorder(Border, canvas, left, top, Extent.x, Extent.y);
  const int32_t cx = OriginX(*this, x), cy = OriginY(*this, y);
  if (!PaintIndex.PaintReaching(*this, canvas, cx, cy))
    for (const auto& element : Elements)
      if (element->Visible) element->PaintTo(canvas, cx, cy);
  canvas.SetBrushColor(saved);
}

THTMLElement* THTMLGroup::ItemAtPos(int32_t offsetX, int32_t offsetY, int32_t x, int32_t y) {
  if (!Inside(offsetX, offsetY, x, y)) return nullptr;
  const int32_t cx = OriginX(*this, offsetX), cy = OriginY(*this, offsetY);
  for (const auto& element : Elements) {
    if (!element->Inside(cx, cy, x, y)) continue;
    if (THTMLGroup* group = ElementAs<THTMLGroup>(*element)) {
      THTMLElement* found = group->ItemAtPos(cx, cy, x, y);
      return found ? found : this;
    }
    // A rule is a box with nothing inside it, as an empty group is: the point is on this group.
    if (ElementAs<THTMLHRLine>(*element)) return this;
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
