/*
 * Sizes a rule to the full width offered, then draws it as a two-row outline that PaintedBox must
 * cover, because the paint index skips children by that box.
 */
#include "layout/Rule.h"

#include <algorithm>

#include "layout/Group.h"
#include "platform/Arithmetic.h"

namespace Quire {

using Platform::ClampToInt32;

THTMLHRLine::THTMLHRLine(TCreateKey key, THTMLGroup* parent) : THTMLElement(key, parent) {
  if (parent) {
    VertAlign = parent->VertAlign;
    HorzAlign = parent->HorzAlign;
  }
}

void THTMLHRLine::CalcActualSize(TPoint available) {
  Extent = {available.x, 4};
}

TPaintBox THTMLHRLine::PaintedBox() const {
  return {ClampToInt32(std::min<int64_t>(0, Extent.x) - 1), std::min(0, Extent.y),
          ClampToInt32(std::max<int64_t>(0, Extent.x) + 1), PaintedHeight()};
}

void THTMLHRLine::PaintTo(TCanvas& canvas, int32_t x, int32_t y) {
  const int32_t len = LineLength > 0 ? std::min(LineLength, Extent.x) : Extent.x;
  // Extent.x 100 with LineLength 40 leaves 60, so the line starts 30 in and ends 39 further on.
  const int32_t xs = ClampToInt32(int64_t(x) + Left + (int64_t(Extent.x) - len) / 2);
  const int32_t xe = ClampToInt32(int64_t(xs) + len - 1);
  const int32_t ya = ClampToInt32(int64_t(y) + Top + FirstRow);
  const int32_t yb = ClampToInt32(int64_t(y) + Top + FirstRow + 1);
  const TColor flat = LineColor & 0xFFFFFF;
  // Zero LineColor gives black left and top edges, then grey right and bottom ones; otherwise all
  // share one colour.
  canvas.SetPenColor(LineColor ? flat : 0x000000);
  canvas.MoveTo(xs, yb);
  canvas.LineTo(xs, ya);
  canvas.LineTo(xe, ya);
  canvas.SetPenColor(LineColor ? flat : 0xC0C0C0);
  canvas.LineTo(xe, yb);
  canvas.LineTo(xs, yb);
}

}  // namespace Quire
