// One attribute: the key/value split and the typed readers of its value.
#include <array>
#include <cstdint>

#include "parser/Parser.h"
#include "parser/StringsInternal.h"
#include "platform/Exception.h"

namespace Parser {

namespace {

// Longest value text an attribute keeps.
constexpr size_t MaxValueLength = 32000;

struct TColorName {
  std::string_view Name;
  std::string_view ValueText;  // read with the integer conversion
};

constexpr std::array<TColorName, 4> ColorNames{{
    {"LIGHTSTEELBLUE", "$ffdec4b0"},
    {"WHITESMOKE", "$fff5f5f5"},
    {"BLUEVIOLET", "$ffe22b8a"},
    {"GAINSBORO", "$ffdcdcdc"},
}};

}  // namespace

THTMLParam::THTMLParam(std::string_view attributeText) {
  const size_t eq = attributeText.find('=');
  if (eq == std::string_view::npos) {
    FKey = UpperCase(attributeText);
    return;
  }
  FKey = UpperCase(Trim(attributeText.substr(0, eq)));
  std::string_view value = Trim(attributeText.substr(eq + 1, MaxValueLength));
  if (!value.empty() && (value.front() == '\'' || value.front() == '"')) {
    const char quote = value.front();
    value.remove_prefix(1);
    if (!value.empty() && value.back() == quote) value.remove_suffix(1);
  }
  FlValue = value;
}

std::string THTMLParam::Value() const {
  return UpperCase(FlValue);
}

int32_t THTMLParam::IntValue() const {
  // The conversion is blind to letter case, so lValue stands for Value here.
  int32_t result = 0;
  return StrToIntChecked(FlValue, result) ? result : 0;
}

TSizeInfo THTMLParam::GetSizeValue() const {
  std::string_view text = Trim(FlValue);
  if (text.empty()) return SizeInfo(0, stBest);
  TSizeType type = stPixel;
  if (text.back() == '%') {
    type = stPercent;
    text.remove_suffix(1);
  }
  int32_t size = 0;
  if (!StrToIntChecked(text, size)) return SizeInfo(0, stBest);
  if (type == stPercent) {
    if (size <= 0) size = 1;
    if (size > 100) size = 100;
  }
  return SizeInfo(size, type);
}

TVerticalAlign THTMLParam::VAlign() const {
  using Internal::EqualsUpper;
  if (EqualsUpper(FlValue, "TOP")) return vaTop;
  if (EqualsUpper(FlValue, "MIDDLE") || EqualsUpper(FlValue, "CENTER")) return vaMiddle;
  if (EqualsUpper(FlValue, "BOTTOM")) return vaBottom;
  return vaMiddle;
}

THorizontalAlign THTMLParam::HAlign() const {
  using Internal::EqualsUpper;
  if (EqualsUpper(FlValue, "MIDDLE") || EqualsUpper(FlValue, "CENTER")) return haCenter;
  if (EqualsUpper(FlValue, "RIGHT")) return haRight;
  return haLeft;
}

uint32_t THTMLParam::ColorValue() const {
  const std::string_view value = FlValue;
  if (value.empty()) return 0;
  if (value.front() != '#') {
    for (const TColorName& row : ColorNames) {
      if (Internal::EqualsUpper(value, row.Name)) {
        int32_t color = 0;
        return StrToIntChecked(row.ValueText, color) ? uint32_t(color) : 0;
      }
    }
    return 0;
  }
  // "#" then up to six hex digits, padded with "0" on the right; anything past six is ignored.
  char padded[7] = {'#', '0', '0', '0', '0', '0', '0'};
  for (size_t i = 1; i < 7 && i < value.size(); ++i) padded[i] = value[i];
  uint32_t channels[3] = {0, 0, 0};
  for (int c = 0; c < 3; ++c) {
    const int hi = Internal::HexDigit(padded[1 + 2 * c]);
    const int lo = Internal::HexDigit(padded[2 + 2 * c]);
    if (hi < 0 || lo < 0) return 0;
    channels[c] = uint32_t(hi * 16 + lo);
  }
  return 0xFF000000u | channels[0] | (channels[1] << 8) | (channels[2] << 16);
}

THTMLParam& THTMLParams::Add(std::string_view attributeText) {
  return Items.emplace_back(attributeText);
}

const THTMLParam& THTMLParams::GetItem(int32_t index) const {
  if (index < 0 || index >= GetCount()) Platform::RaiseListIndexError(index);
  return Items[size_t(index)];
}

}  // namespace Parser
