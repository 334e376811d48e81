// The element base, its border record and the way elements are made: only through
// CreateElement with the group that will list them (or CreateRootElement for a root), in the
// arena of their page.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "parser/Parser.h"
#include "platform/Arithmetic.h"
#include "platform/Canvas.h"
#include "platform/Types.h"

namespace Quire {

using Parser::THorizontalAlign;
using Parser::TSizeInfo;
using Parser::TVerticalAlign;
using Platform::TCanvas;
using Platform::TColor;
using Platform::TPoint;

// A size read from an attribute: pixel values are held to the pixel bound where they enter the
// layout, so that no sum of a few of them can leave 32 bits.
inline TSizeInfo BoundedSize(TSizeInfo size) {
  if (size.SizeType == Parser::stPixel) size.Size = Platform::ClampPixels(size.Size);
  return size;
}

struct THTMLBorder {
  int32_t LeftWidth = 0;
  int32_t TopWidth = 0;
  int32_t RightWidth = 0;
  int32_t BottomWidth = 0;
  TColor LeftColor = 0;
  TColor TopColor = 0;
  TColor BottomColor = 0;
  TColor RightColor = 0;

  int32_t HorzBorder() const;  // LeftWidth + RightWidth, saturated
  int32_t VertBorder() const;  // TopWidth + BottomWidth, saturated
  friend bool operator==(const THTMLBorder&, const THTMLBorder&) = default;
};

void SetBorderWidths(THTMLBorder& border, int32_t width);

// The borders a page's boxes start from; elements copy them.
inline constexpr THTMLBorder NoBorder{};
inline constexpr THTMLBorder RaisedBorder{1, 1, 1, 1, 0xC0C0C0, 0xC0C0C0, 0x808080, 0x808080};
inline constexpr THTMLBorder SunkenBorder{1, 1, 1, 1, 0x808080, 0x808080, 0xC0C0C0, 0xC0C0C0};

class THTMLGroup;
class THTMLVCLControl;

// Only CreateElement and CreateRootElement can make one, so every element lives in its page's
// arena and every element with a parent is listed by it from its first moment.
class TCreateKey {
  TCreateKey() = default;
  template <class T>
  friend T* CreateElement(THTMLGroup& parent);
  template <class T>
  friend std::unique_ptr<T> CreateRootElement();
};

// What an element is, for the code that treats kinds differently (painting, dumps, page text).
// A kind of its own paints in its own way; a subclass that paints as its base keeps the base's.
enum class TElementKind : uint8_t { Element, Group, Table, Rule, Label, Control };

// The fields every element has; a word label adds only its word, so the box attributes only
// groups use (border, padding, background, parent) live in THTMLGroup. For any element,
// BorderOf, PaddingOf and BgColorOf (Group.h) answer what a group holds and, for every other kind,
// no border, no padding and no background.
class THTMLElement {
 public:
  THTMLElement(TCreateKey, THTMLGroup* parent);
  virtual ~THTMLElement() = default;
  THTMLElement(const THTMLElement&) = delete;
  THTMLElement& operator=(const THTMLElement&) = delete;

  // Elements live in their page's arena (TElementArena): never made with new. Deleting a page's
  // root, after its destructor has run the destructors below it, returns the whole arena at once;
  // any other element is never deleted, its group only runs its destructor.
  static void* operator new(size_t) = delete;
  static void* operator new[](size_t) = delete;
  static void operator delete(void* p) noexcept;

  // (x, y) is the canvas position of the parent's content origin. Raises
  // Platform::EAbstractError for a plain element.
  virtual void PaintTo(TCanvas& canvas, int32_t x, int32_t y);
  virtual void ApplyTagParams(const Parser::THTMLParams& params);
  // (offsetX, offsetY) is the parent's content origin.
  virtual bool Inside(int32_t offsetX, int32_t offsetY, int32_t x, int32_t y) const;
  virtual void CalcActualSize(TPoint available);

  // The one kind test, without RTTI: ElementAs below asks it.
  virtual TElementKind Kind() const { return TElementKind::Element; }

  // Ordered for size (a page holds one element per word), not as the fields are usually listed;
  // a derived class's first small field goes into the padding after Visible.
  int32_t Left = 0;
  int32_t Top = 0;
  TPoint Extent;
  int32_t SpaceAfter = 0;
  int32_t LineBreak = -1;  // -1: the line goes on; >= 0: the line ends, next one this much lower
  bool Visible = true;
  // Bidi levels (UAX #9) of a UTF-8 page's elements, set once the page is built: of the element
  // itself and of the space after it. 0 everywhere on a page without right-to-left text.
  uint8_t BidiLevel = 0;
  uint8_t GapLevel = 0;
  // The word ended at a break opportunity without a space (Chinese, Thai, after a hyphen): no
  // space stands between it and the next word in the page's text.
  bool JoinsNext = false;
};

// `e` as a T when it is one (T::IsKind: of T's kind, or for a group of any kind derived from
// it), else null.
template <class T>
const T* ElementAs(const THTMLElement& e) {
  return T::IsKind(e.Kind()) ? static_cast<const T*>(&e) : nullptr;
}
template <class T>
T* ElementAs(THTMLElement& e) {
  return T::IsKind(e.Kind()) ? static_cast<T*>(&e) : nullptr;
}

}  // namespace Quire
