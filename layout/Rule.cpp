#include "layout/Rule.h"

#include <algorithm>

#include "platform/Arithmetic.h"

namespace Quire {

using Platform::ClampToInt32;

THTMLHRLine::THTMLHRLine(TCreateKey key, THTMLGroup* parent) : THTMLGroup(key, parent) {
  WidthInfo = {Parser::stPercent, 100};
}

// A rule adds nothing to its group's extremes: they stay as constructed.
void THTMLHRLine::CalcExtremes(bool) {}

void THTMLHRLine::CalcActualSize(TPoint available) {
  Extent = {available.x, 4};
}

void THTMLHRLine::DoLayout(TPoint available, bool) {
  CalcActualSize(available);
}

void THTMLHRLine::PaintTo(TCanvas& canvas, int32_t x, int32_t y) {
  const int32_t len = LineLength > 0 ? std::min(LineLength, Extent.x) : Extent.x;
  const int32_t xs = ClampToInt32(int64_t(x) + Left + (int64_t(Extent.x) - len) / 2);
  const int32_t xe = ClampToInt32(int64_t(xs) + len - 1);
  // Two rows below the rule's own height of 4; the builder's line break leaves room for them.
  const int32_t ya = ClampToInt32(int64_t(y) + Top + 6);
  const int32_t yb = ClampToInt32(int64_t(y) + Top + 7);
  const TColor flat = LineColor & 0xFFFFFF;
  canvas.SetPenColor(LineColor ? flat : 0x000000);
  canvas.MoveTo(xs, yb);
  canvas.LineTo(xs, ya);
  canvas.LineTo(xe, ya);
  canvas.SetPenColor(LineColor ? flat : 0xC0C0C0);
  canvas.LineTo(xe, yb);
  canvas.LineTo(xs, yb);
}

}  // namespace Quire
