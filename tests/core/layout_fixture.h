// Small pieces shared by the layout suites: a box element of a given size, a measuring service
// that counts its calls, and the page position of an element.
#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

#include "layout/Group.h"
#include "platform/TextMeasure.h"

namespace LayoutTest {

using Platform::TPoint;
using Quire::THTMLElement;
using Quire::THTMLGroup;

// A leaf whose measured size is whatever the test says.
class TBox : public THTMLElement {
 public:
  TBox(Quire::TCreateKey key, THTMLGroup* parent) : THTMLElement(key, parent) {}
  void CalcActualSize(TPoint) override { Extent = Size; }
  void PaintTo(Platform::TCanvas&, int32_t, int32_t) override {}
  TPoint Size;
};

inline TBox* Box(THTMLGroup& group, int32_t w, int32_t h, int32_t spaceAfter = 0, int32_t lineBreak = -1) {
  TBox* box = Quire::CreateElement<TBox>(group);
  box->Size = {w, h};
  box->SpaceAfter = spaceAfter;
  box->LineBreak = lineBreak;
  return box;
}

// The fixed metrics, counting every measurement. A page measures with it once its host is given it.
class TCountingMeasurer final : public Platform::TTextMeasurer {
 public:
  TPoint TextExtent(std::string_view text, const Platform::TFont& font) override {
    ++Calls;
    return Fixed.TextExtent(text, font);
  }
  int Calls = 0;

 private:
  Platform::TFixedMetrics Fixed;
};

// Where the element's box lies on a canvas when `root` is painted at (0, 0).
inline TPoint PagePos(const THTMLGroup& root, const THTMLElement& e) {
  TPoint p{e.Left, e.Top};
  for (const THTMLGroup* g = Quire::FindParent(root, e); g; g = g->Parent) {
    const auto [x, y] = g->ContentOrigin(p.x, p.y);
    p = {int32_t(x), int32_t(y)};
  }
  return p;
}

inline std::vector<TPoint> Positions(const THTMLGroup& group) {
  std::vector<TPoint> out;
  for (const auto& e : group.GetElements()) out.push_back({e->Left, e->Top});
  return out;
}

}  // namespace LayoutTest

namespace Platform {
inline void PrintTo(const TPoint& p, std::ostream* os) {
  *os << "(" << p.x << ", " << p.y << ")";
}
}  // namespace Platform
