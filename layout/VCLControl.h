// An embedded control of the host form, taking part in the flow as a box of its size.
#pragma once

#include <string>
#include <string_view>

#include "layout/Element.h"
#include "platform/Controls.h"
#include "platform/PropertyPath.h"
#include "platform/Variant.h"

namespace Quire {

class THTMLVCLControl : public THTMLElement {
 public:
  THTMLVCLControl(TCreateKey key, THTMLGroup* parent);
  void PaintTo(TCanvas& canvas, int32_t x, int32_t y) override;  // the control paints itself
  void ApplyTagParams(const Parser::THTMLParams& params) override;
  void CalcActualSize(TPoint available) override;
  // Applies one PROP tag (NAME, VALUE).
  void SetParam(const Parser::THTMLParams& params,
                Platform::TTextEncoding encoding = Platform::teWindows1252);

  static constexpr TElementKind KindOf = TElementKind::Control;
  TElementKind Kind() const override { return KindOf; }
  static constexpr bool IsKind(TElementKind k) { return k == KindOf; }

  Platform::TControl* Control = nullptr;  // the host form's; never freed here
};

// The property paths of PROP tags live with the property access (platform/PropertyPath.h).
using Platform::GetPropertyText;
using Platform::SetPropertyPath;

}  // namespace Quire
