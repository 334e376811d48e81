/*
 * Gives page elements their default behaviour and ends the memory of an element tree: deleting the
 * root hands back the whole arena it lies in, so elements are not freed one by one.
 */
#include "layout/Element.h"

#include <exception>

#include "layout/Arena.h"
#include "platform/Arithmetic.h"
#include "platform/Exception.h"

namespace Quire {

using Platform::ClampToInt32;
using Platform::SatAdd;

int32_t THTMLBorder::HorzBorder() const {
  return SatAdd(LeftWidth, RightWidth);
}
int32_t THTMLBorder::VertBorder() const {
  return SatAdd(TopWidth, BottomWidth);
}

void SetBorderWidths(THTMLBorder& border, int32_t width) {
  border.LeftWidth = width;
  border.TopWidth = width;
  border.RightWidth = width;
  border.BottomWidth = width;
}

THTMLElement::THTMLElement(TCreateKey, THTMLGroup*) {}

void THTMLElement::operator delete(void* p) noexcept {
  if (!p) return;
  TElementArena& arena = TElementArena::Of(p);
  // Only a root is ever deleted; anything else would free a page from under its root.
  if (arena.RootMemory != p) std::terminate();
  // The arena's memory holds p itself, so nothing may touch the element after this.
  delete &arena;
}

void THTMLElement::PaintTo(TCanvas&, int32_t, int32_t) {
  throw Platform::EAbstractError("Abstract Error");
}

void THTMLElement::ApplyTagParams(const Parser::THTMLParams&) {}

// The right and bottom edges are excluded: offset 10, Left 5 and width 20 cover x from 15 to 34.
// The 64-bit sums cannot overflow.
bool THTMLElement::Inside(int32_t offsetX, int32_t offsetY, int32_t x, int32_t y) const {
  const int64_t left = int64_t(offsetX) + Left;
  const int64_t top = int64_t(offsetY) + Top;
  return left <= x && x < left + Extent.x && top <= y && y < top + Extent.y;
}

void THTMLElement::CalcActualSize(TPoint) {}

}  // namespace Quire
