/*
 * Places a control of the host form in the page's flow by copying its width and height into the
 * element's box, during sizing and again after each PROP tag. Painting and tag attributes do
 * nothing here. Control must be assigned before either step, since both leave the box alone while
 * it is null.
 */
#include "layout/VCLControl.h"

#include <cstdint>

#include "parser/Parser.h"
#include "platform/PropertyPath.h"

namespace Quire {

using Platform::TPersistent;
using Platform::TPropInfo;
using Platform::TTypeKind;
using Platform::Variant;

THTMLVCLControl::THTMLVCLControl(TCreateKey key, THTMLGroup* parent) : THTMLElement(key, parent) {}

void THTMLVCLControl::PaintTo(TCanvas&, int32_t, int32_t) {}

void THTMLVCLControl::ApplyTagParams(const Parser::THTMLParams&) {}

void THTMLVCLControl::CalcActualSize(TPoint) {
  if (Control) Extent = {Control->GetWidth(), Control->GetHeight()};
}

void THTMLVCLControl::SetParam(const Parser::THTMLParams& params, Platform::TTextEncoding encoding) {
  if (!Control) return;
  static const std::string empty;
  const std::string* name = &empty;
  const std::string* value = &empty;
  for (const Parser::THTMLParam& param : params) {
    if (param.Key() == "NAME")
      name = &param.lValue();
    else if (param.Key() == "VALUE")
      value = &param.lValue();
  }
  // Without a NAME no property is set, yet the size and the opaque style are still refreshed. When
  // NAME or VALUE repeats, the last one counts.
  if (!name->empty()) SetPropertyPath(Control, *name, Variant::FromText(*value), encoding);
  // Read back after the property was set: a PROP that resizes shows at once.
  Extent = {Control->GetWidth(), Control->GetHeight()};
  Control->SetControlStyle(Control->GetControlStyle() | Platform::ControlStyleBit(Platform::csOpaque));
}

}  // namespace Quire
