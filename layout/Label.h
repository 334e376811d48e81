// A run of text in one font: one word, as the builder makes them.
#pragma once

#include "layout/Caption.h"
#include "layout/Group.h"

namespace Quire {

class THTMLLabel : public THTMLElement {
 public:
  THTMLLabel(TCreateKey key, THTMLGroup* parent);
  void PaintTo(TCanvas& canvas, int32_t x, int32_t y) override;
  void CalcActualSize(TPoint available) override;
  static constexpr TElementKind KindOf = TElementKind::Label;
  TElementKind Kind() const override { return KindOf; }

  Platform::TFont* Font = nullptr;  // the font cache's; never freed here
  TCaption Caption;                 // entities decoded; may hold spaces
};

}  // namespace Quire
