#include "layout/VCLControl.h"

#include <cstdint>

#include "parser/Parser.h"
#include "platform/Strings.h"
#include "platform/TypInfo.h"

namespace Quire {

using Platform::TPersistent;
using Platform::TPropInfo;
using Platform::TTypeKind;
using Platform::Variant;

namespace {

// The longest rest of a path that is passed on to the next object.
constexpr size_t MaxRestLength = 32000;

// Element names separated by commas, blanks around them allowed, empty parts skipped. The
// first part that is not an element name leaves the property as it was.
void SetSetProperty(TPersistent* instance, const TPropInfo& info, const Variant& value) {
  if (!value.IsText()) return;
  const Platform::TTypeData* data = Platform::GetTypeData(info.PropType);
  const Platform::TTypeInfo* elementType = data ? data->CompType : nullptr;
  const std::string text = value.ToText();
  std::string_view rest = Platform::Trim(text);
  uint32_t mask = 0;
  while (!rest.empty()) {
    const size_t comma = rest.find(',');
    const std::string_view part = Platform::Trim(rest.substr(0, comma));
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    if (part.empty()) continue;
    const int ordinal = Platform::GetEnumValue(elementType, part);
    if (ordinal < 0 || ordinal >= 32) return;  // a set holds elements 0 .. 31 only
    mask |= uint32_t(1) << ordinal;
  }
  Platform::SetOrdProp(instance, info, mask);
}

}  // namespace

THTMLVCLControl::THTMLVCLControl(TCreateKey key, THTMLGroup* parent) : THTMLElement(key, parent) {}

void THTMLVCLControl::PaintTo(TCanvas&, int32_t, int32_t) {}

void THTMLVCLControl::ApplyTagParams(const Parser::THTMLParams&) {}

void THTMLVCLControl::CalcActualSize(TPoint) {
  if (Control) Extent = {Control->GetWidth(), Control->GetHeight()};
}

void THTMLVCLControl::SetParam(const Parser::THTMLParams& params) {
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
  if (!name->empty()) SetPropertyPath(Control, *name, Variant::FromText(*value));
  // Read back after the property was set: a PROP that resizes shows at once.
  Extent = {Control->GetWidth(), Control->GetHeight()};
  Control->SetControlStyle(Control->GetControlStyle() | Platform::ControlStyleBit(Platform::csOpaque));
}

void SetPropertyPath(TPersistent* instance, std::string_view path, const Variant& value) {
  // One object further down per "."; a loop rather than recursion, so a long path costs no stack.
  for (;;) {
    if (!instance) return;
    const size_t dot = path.find('.');
    if (dot == std::string_view::npos) break;
    const std::string_view head = path.substr(0, dot);
    const TPropInfo* info = Platform::GetPropInfo(instance, head);
    if (!info || Platform::PropKind(*info) != TTypeKind::tkClass) return;
    instance = Platform::GetObjectProp(instance, head);
    path = path.substr(dot + 1, MaxRestLength);
  }

  const TPropInfo* info = Platform::GetPropInfo(instance, path);
  if (!info) return;
  switch (Platform::PropKind(*info)) {
    case TTypeKind::tkChar: {
      const std::string text = value.ToText();
      Platform::SetOrdProp(instance, *info, text.empty() ? 0 : static_cast<unsigned char>(text[0]));
      break;
    }
    case TTypeKind::tkSet:
      SetSetProperty(instance, *info, value);
      break;
    default:
      Platform::SetPropValue(instance, path, value);
      break;
  }
}

std::string GetPropertyText(TPersistent* instance, std::string_view propName) {
  const TPropInfo* info = Platform::GetPropInfo(instance, propName);
  if (!info) return {};  // no such property reads as empty text
  if (Platform::PropKind(*info) == TTypeKind::tkSet) {
    const Platform::TTypeData* data = Platform::GetTypeData(info->PropType);
    const Platform::TTypeInfo* elementType = data ? data->CompType : nullptr;
    const uint64_t mask = uint64_t(Platform::GetOrdProp(instance, *info));
    std::string result;
    for (int i = 0; i < 32; ++i) {
      if (!((mask >> i) & 1u)) continue;
      if (!result.empty()) result += ',';
      result += Platform::GetEnumName(elementType, i);
    }
    return result;
  }
  return Platform::GetPropValue(instance, propName, true).ToText();
}

}  // namespace Quire
