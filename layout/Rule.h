// The horizontal rule: a group of its own kind that paints an etched or flat line.
#pragma once

#include <cstdint>

#include "layout/Group.h"

namespace Quire {

class THTMLHRLine : public THTMLGroup {
 public:
  THTMLHRLine(TCreateKey key, THTMLGroup* parent);
  void PaintTo(TCanvas& canvas, int32_t x, int32_t y) override;
  void CalcActualSize(TPoint available) override;
  void DoLayout(TPoint available, bool sizeFlag) override;
  void CalcExtremes(bool pixelWidth) override;
  static constexpr TElementKind KindOf = TElementKind::Rule;
  TElementKind Kind() const override { return KindOf; }
  static constexpr bool IsKind(TElementKind k) { return k == KindOf; }

  int32_t LineLength = -1;  // <= 0: the full width
  TColor LineColor = 0;     // 0: etched; otherwise a flat rule in that colour
};

}  // namespace Quire
