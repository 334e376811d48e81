// TFont's published properties: Name, Size, Color and Style, the same by-name access every
// control offers.
#include <cstddef>

#include "platform/Font.h"

namespace Platform {

const TTypeInfo& TypeInfoFontStyle() {
  // Built on the first call and kept until the program ends, so its address can serve as the
  // element type in TypeInfoFontStyles. The names stand in TFontStyle's order because an ordinal
  // picks its name by position.
  static const TTypeInfo info{
      TTypeKind::tkEnumeration, "TFontStyle", {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"}, {}};
  return info;
}

const TTypeInfo& TypeInfoFontStyles() {
  static const TTypeInfo info{TTypeKind::tkSet, "TFontStyles", {}, {&TypeInfoFontStyle()}};
  return info;
}

namespace {

// Each value is also the row of its property in the table below. Which turns a row's address back
// into one of these, so the two orders must stay the same.
enum TFontProp { fpName, fpSize, fpColor, fpStyle, fpCount };

const TPropInfo* FontProps() {
  static const TPropInfo props[fpCount] = {
      {"Name", &TypeInfoString(), fpName},
      {"Size", &TypeInfoInteger(), fpSize},
      {"Color", &TypeInfoInteger(), fpColor},
      {"Style", &TypeInfoFontStyles(), fpStyle},
  };
  return props;
}

// Which of our properties `info` is; anything not handed out by FindPublishedProp is refused.
TFontProp Which(const TPropInfo& info) {
  const TPropInfo* props = FontProps();
  // Identity is the address, not the name: a copy of a row is refused even if its fields match.
  if (&info < props || &info >= props + fpCount) throw EPropertyError("TFont has no property " + info.Name);
  return TFontProp(&info - props);
}

}  // namespace

const TPropInfo* TFont::FindPublishedProp(std::string_view name) const {
  const TPropInfo* props = FontProps();
  for (int i = 0; i < fpCount; ++i)
    if (SameText(props[i].Name, name)) return &props[i];
  return nullptr;
}

int64_t TFont::GetOrdPropValue(const TPropInfo& info) const {
  switch (Which(info)) {
    case fpSize:
      return Size;
    case fpColor:
      return Color;
    case fpStyle:
      // Bold with underline reads as 1 + 4 = 5.
      return Style.Mask();
    default:
      throw EPropertyError("Property " + info.Name + " is not ordinal");
  }
}

void TFont::SetOrdPropValue(const TPropInfo& info, int64_t value) {
  switch (Which(info)) {
    case fpSize:
      // Only the low 32 bits count: 4294967306 sets size 10.
      SetSize(int32_t(uint32_t(uint64_t(value))));
      break;
    case fpColor:
      SetColor(TColor(uint64_t(value)));
      break;
    case fpStyle:
      // Bits above the four styles are dropped: 0x15 stores 5, bold and underline.
      SetStyle(TFontStyles::FromMask(uint8_t(uint64_t(value) & 0x0F)));
      break;
    default:
      throw EPropertyError("Property " + info.Name + " is not ordinal");
  }
}

Variant TFont::GetPropVariant(const TPropInfo& info, bool preferStrings) const {
  switch (Which(info)) {
    case fpName:
      return Variant::FromText(Name);
    case fpSize:
    case fpColor:
    case fpStyle:
      return OrdinalToVariant(*info.PropType, GetOrdPropValue(info), preferStrings);
    default:
      return {};
  }
}

void TFont::SetPropVariant(const TPropInfo& info, const Variant& value) {
  // Checked before the value is looked at, so a foreign `info` raises whatever the value holds.
  const TFontProp which = Which(info);
  if (which == fpName) {
    SetName(value.ToText());
    return;
  }
  // Converted first, so that a value that cannot convert changes nothing.
  SetOrdPropValue(info, VariantToOrdinal(value, *info.PropType));
}

TPersistent* TFont::GetObjectPropValue(const TPropInfo& info) const {
  // Called for its check alone; no property here is an object, so a valid `info` gives null.
  Which(info);
  return nullptr;
}

}  // namespace Platform
