// A run of text in one font (one word, as the builder makes them), and the horizontal rule.
#pragma once

#include <string>

#include "layout/Group.h"

namespace Quire {

class THTMLLabel : public THTMLElement {
 public:
  THTMLLabel(TCreateKey key, THTMLGroup* parent);
  void PaintTo(TCanvas& canvas, int32_t x, int32_t y) override;
  void CalcActualSize(TPoint available) override;

  Platform::TFont* Font = nullptr;  // the font cache's; never freed here
  std::string Caption;              // entities decoded; may hold spaces
};

class THTMLHRLine : public THTMLGroup {
 public:
  THTMLHRLine(TCreateKey key, THTMLGroup* parent);
  void PaintTo(TCanvas& canvas, int32_t x, int32_t y) override;
  void CalcActualSize(TPoint available) override;
  void DoLayout(TPoint available, bool sizeFlag) override;
  void CalcExtremes(bool pixelWidth) override;

  int32_t LineLength = -1;
  TColor LineColor = 0;
};

}  // namespace Quire
