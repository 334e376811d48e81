#include "platform/PropertyPath.h"

#include <cstdint>
#include <string>

namespace Platform {

namespace {

// The most characters of a path's rest that are passed on to the next object.
constexpr size_t MaxRestLength = 32000;

// Element names separated by commas, without brackets; the first part that is not an element
// name leaves the property as it was (no error: a page's PROP is taken as far as it makes sense).
void SetSetProperty(TPersistent* instance, const TPropInfo& info, const Variant& value) {
  if (!value.IsText()) return;
  const TTypeData* data = GetTypeData(info.PropType);
  const TTypeInfo* elementType = data ? data->CompType : nullptr;
  const std::string text = value.ToText();
  uint64_t mask = 0;
  // A set holds elements 0 .. 31 only.
  if (!ParseSetElements(elementType, text, 32, mask)) return;
  SetOrdProp(instance, info, int64_t(mask));
}

}  // namespace

void SetPropertyPath(TPersistent* instance, std::string_view path, const Variant& value,
                     TTextEncoding encoding) {
  // One object further down per "."; a loop rather than recursion, so a long path costs no stack.
  for (;;) {
    if (!instance) return;
    const size_t dot = path.find('.');
    if (dot == std::string_view::npos) break;
    const std::string_view head = path.substr(0, dot);
    const TPropInfo* info = GetPropInfo(instance, head);
    if (!info || PropKind(*info) != TTypeKind::tkClass) return;
    instance = GetObjectProp(instance, head);
    path = FirstCharacters(path.substr(dot + 1), MaxRestLength, encoding);
  }

  const TPropInfo* info = GetPropInfo(instance, path);
  if (!info) return;
  switch (PropKind(*info)) {
    case TTypeKind::tkChar: {
      const std::string text = value.ToText();
      SetOrdProp(instance, *info, text.empty() ? 0 : static_cast<unsigned char>(text[0]));
      break;
    }
    case TTypeKind::tkSet:
      SetSetProperty(instance, *info, value);
      break;
    default:
      SetPropValue(instance, path, value);
      break;
  }
}

std::string GetPropertyText(TPersistent* instance, std::string_view propName) {
  const TPropInfo* info = GetPropInfo(instance, propName);
  if (!info) return {};  // no such property reads as empty text
  if (PropKind(*info) == TTypeKind::tkSet) {
    const TTypeData* data = GetTypeData(info->PropType);
    const TTypeInfo* elementType = data ? data->CompType : nullptr;
    const uint64_t mask = uint64_t(GetOrdProp(instance, *info));
    std::string result;
    for (int i = 0; i < 32; ++i) {
      if (!((mask >> i) & 1u)) continue;
      if (!result.empty()) result += ',';
      result += GetEnumName(elementType, i);
    }
    return result;
  }
  return GetPropValue(instance, propName, true).ToText();
}

}  // namespace Platform
