// The horizontal rule: an element without children that spans the content width of its group
// and paints an etched or flat line.
#pragma once

#include <algorithm>
#include <cstdint>

#include "layout/Element.h"
#include "layout/PaintIndex.h"

namespace Quire {

class THTMLHRLine : public THTMLElement {
 public:
  THTMLHRLine(TCreateKey key, THTMLGroup* parent);
  void PaintTo(TCanvas& canvas, int32_t x, int32_t y) override;
  // (available.x, 4): the content width of the group, at every layout of it.
  void CalcActualSize(TPoint available) override;
  static constexpr TElementKind KindOf = TElementKind::Rule;
  TElementKind Kind() const override { return KindOf; }
  static constexpr bool IsKind(TElementKind k) { return k == KindOf; }

  // The line's two rows lie this far below the box's top, under its own height of 4; the
  // builder's line break leaves room for them.
  static constexpr int32_t FirstRow = 6;
  static constexpr int32_t Reach = FirstRow + 2;
  // How far down from its top the rule paints.
  int32_t PaintedHeight() const { return std::max(Extent.y, Reach); }
  // Every pixel it paints, in its own box's coordinates (a column past a negative width).
  TPaintBox PaintedBox() const;

  // A rule adds nothing to its group's extremes and sizes as no box does: these are what every
  // rule has, read as a group's would be.
  static constexpr TSizeInfo WidthInfo{Parser::stPercent, 100};
  static constexpr TSizeInfo HeightInfo{Parser::stPixel, 0};

  int32_t LineLength = -1;  // <= 0: the full width
  TColor LineColor = 0;     // 0: etched; otherwise a flat rule in that colour
  // Its group's at creation, as every box takes them.
  TVerticalAlign VertAlign = Parser::vaTop;
  THorizontalAlign HorzAlign = Parser::haLeft;
};

}  // namespace Quire
