// A group owns an ordered list of children and flows them into lines like a paragraph.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string_view>
#include <type_traits>
#include <vector>

#include "layout/Arena.h"
#include "layout/Element.h"
#include "layout/ElementList.h"
#include "layout/PaintIndex.h"
#include "platform/Font.h"

namespace Quire {

class THTMLLabel;

class THTMLGroup : public THTMLElement {
 public:
  THTMLGroup(TCreateKey key, THTMLGroup* parent);
  // Ends the children in document order, each group child its own subtree first; their memory
  // is the arena's.
  ~THTMLGroup() override;

  void PaintTo(TCanvas& canvas, int32_t x, int32_t y) override;
  void ApplyTagParams(const Parser::THTMLParams& params) override;  // WIDTH, HEIGHT
  void CalcActualSize(TPoint available) override;
  virtual void AdjustAlignment();
  virtual void DoLayout(TPoint available, bool sizeFlag);
  virtual void CalcExtremes(bool pixelWidth);
  // DoLayout and then AdjustAlignment, in one pass over the children where the group's kind and
  // alignment allow it. A subclass that lays out in its own way is of a kind of its own.
  void Format(TPoint available, bool sizeFlag);

  THTMLElement* ItemAtPos(int32_t offsetX, int32_t offsetY, int32_t x, int32_t y);
  THTMLElement& GetElement(int32_t index) const;  // raises Platform::EListError outside the list
  int32_t GetElementCount() const { return int32_t(Elements.size()); }
  const TElementList& GetElements() const { return Elements; }
  // Gives back the list's room beyond its children, once no more are coming (a hint: a later child
  // only grows it again).
  void FitElements() { Elements.Fit(TElementArena::Of(this)); }
  // One word label per word, entities decoded: cut at spaces on a Windows-1252 page, at every
  // line-break opportunity on a UTF-8 one (layout/PlainText.cpp). False only when the text
  // holds no right-to-left character, which the UTF-8 cut mostly knows without reading it again.
  bool AddPlainText(std::string_view text, Platform::TFont* font);
  // (x, y) is the parent's content origin in the client coordinates of the controls' window.
  void AdjustWindowedElements(int32_t x, int32_t y);
  // True when the last alignment pass found no embedded control anywhere below, and no layout
  // pass has run since: placing controls may pass the subtree by.
  bool KnownWithoutControls() const { return PaintIndex.KnownWithoutControls(*this); }
  void CheckForExtremes();
  void ApplyBorderAndPadding(TPoint& size) const;
  TPoint ClientAreaSize(TPoint size) const;
  // Where the content starts within the own box: the left and top border and padding.
  struct TOffset {
    int64_t x, y;
  };
  TOffset ContentOffset() const {
    return {int64_t(Padding.x) + Border.LeftWidth, int64_t(Padding.y) + Border.TopWidth};
  }
  // The content origin, given the parent's: the own place moved by ContentOffset().
  TOffset ContentOrigin(int64_t parentX, int64_t parentY) const {
    const TOffset o = ContentOffset();
    return {parentX + Left + o.x, parentY + Top + o.y};
  }

  static constexpr TElementKind KindOf = TElementKind::Group;
  TElementKind Kind() const override { return KindOf; }
  // Tables are groups too.
  static constexpr bool IsKind(TElementKind k) {
    return k == TElementKind::Group || k == TElementKind::Table;
  }

  TPoint Padding;
  TColor BgColor = 0;  // painted only when the high byte is set
  THTMLGroup* Parent = nullptr;
  THTMLBorder Border;
  TSizeInfo HeightInfo{Parser::stPixel, 0};
  TSizeInfo WidthInfo{Parser::stBest, 0};
  TPoint MinExtent;
  TPoint MaxExtent;
  int32_t NaturalMinWidth = 0;
  bool NoWrap = false;
  TVerticalAlign VertAlign = Parser::vaTop;
  THorizontalAlign HorzAlign = Parser::haLeft;

 private:
  template <class T>
  friend T* CreateElement(THTMLGroup& parent);

  friend class TPaintIndex;

  // Whether a run's child groups still need their own alignment (Format aligns them as it lays
  // them out).
  enum class TInnerGroups : bool { Aligned, Align };
  // Aligns the run of children [first, last) and indexes them.
  void AlignRun(size_t first, size_t last, int64_t clientWidth, int64_t dy, TInnerGroups inner, bool indexing,
                TPaintIndex::TBuild& build);

  // Ordered and packed for size: a page may hold a group for each of millions of table cells.
  TElementList Elements;
  TPaintIndex PaintIndex;
};

// Makes an element of kind T in the arena of `parent`'s page, as its last child.
template <class T>
T* CreateElement(THTMLGroup& parent) {
  static_assert(alignof(T) >= 2 && sizeof(T) <= TElementArena::MaxSmall);
  TElementArena& arena = TElementArena::Of(&parent);
  // Room first: no child is made that the list could not take.
  parent.Elements.Reserve(arena);
  T* element = ::new (arena.Allocate(sizeof(T), alignof(T))) T(TCreateKey{}, &parent);
  // A word label ends with nothing to release: the page skips it.
  constexpr bool destroy = !std::is_same_v<T, THTMLLabel>;
  parent.Elements.PushBack(TElementRef(element, destroy));
  return element;
}

// Makes a parentless element (a page's root) in an arena of its own; deleting it (as the
// pointer does) ends the page's elements and returns the arena.
template <class T>
std::unique_ptr<T> CreateRootElement() {
  static_assert(alignof(T) >= 2 && sizeof(T) <= TElementArena::MaxSmall);
  auto arena = std::make_unique<TElementArena>();
  void* memory = arena->Allocate(sizeof(T), alignof(T));
  T* root = ::new (memory) T(TCreateKey{}, nullptr);
  arena->RootMemory = memory;
  arena.release();  // the root's delete returns it
  return std::unique_ptr<T>(root);
}

// What a group holds, and no border, no padding, no background for any other kind.
inline const THTMLBorder& BorderOf(const THTMLElement& e) {
  const THTMLGroup* g = ElementAs<THTMLGroup>(e);
  return g ? g->Border : NoBorder;
}
inline TPoint PaddingOf(const THTMLElement& e) {
  const THTMLGroup* g = ElementAs<THTMLGroup>(e);
  return g ? g->Padding : TPoint{0, 0};
}
inline TColor BgColorOf(const THTMLElement& e) {
  const THTMLGroup* g = ElementAs<THTMLGroup>(e);
  return g ? g->BgColor : 0;
}
// The group listing `e` under `root` (null for the root or an element not below it): for the
// kinds that keep no parent, found by a walk of the tree.
const THTMLGroup* FindParent(const THTMLGroup& root, const THTMLElement& e);

// Frame painting of an element's border: one-pixel edges, each corner drawn by the edge that
// starts there.
void PaintBorder(const THTMLBorder& border, TCanvas& canvas, int32_t left, int32_t top, int32_t width,
                 int32_t height);

}  // namespace Quire
