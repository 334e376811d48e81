// An embedded control of the host form, taking part in the flow as a box of its size, and the
// setting of published properties by dotted path.
#pragma once

#include <string>
#include <string_view>

#include "layout/Element.h"
#include "platform/Controls.h"
#include "platform/Variant.h"

namespace Quire {

class THTMLVCLControl : public THTMLElement {
 public:
  THTMLVCLControl(TCreateKey key, THTMLGroup* parent);
  void PaintTo(TCanvas& canvas, int32_t x, int32_t y) override;  // the control paints itself
  void ApplyTagParams(const Parser::THTMLParams& params) override;
  void CalcActualSize(TPoint available) override;
  // Applies one PROP tag (NAME, VALUE).
  void SetParam(const Parser::THTMLParams& params);

  static constexpr TElementKind KindOf = TElementKind::Control;
  TElementKind Kind() const override { return KindOf; }
  THTMLVCLControl* AsControl() override { return this; }

  Platform::TControl* Control = nullptr;  // the host form's; never freed here
};

void SetPropertyPath(Platform::TPersistent* instance, std::string_view path, const Platform::Variant& value);
std::string GetPropertyText(Platform::TPersistent* instance, std::string_view propName);

// The scrolling window's rule for every child: its true top lives in Tag, Top is that value
// held to -10000 .. 10000.
inline int32_t ClampChildTop(int64_t top) {
  return top < -10000 ? -10000 : top > 10000 ? 10000 : int32_t(top);
}

}  // namespace Quire
