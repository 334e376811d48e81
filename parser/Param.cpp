// One attribute: the key/value split and the typed readers of its value.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "parser/DocumentStore.h"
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

// The digits run alpha, blue, green, red, the layout ColorValue returns: LIGHTSTEELBLUE has blue
// de, green c4 and red b0. Names stand in upper case because they are the upper-case side of
// EqualsUpper.
constexpr std::array<TColorName, 4> ColorNames{{
    {"LIGHTSTEELBLUE", "$ffdec4b0"},
    {"WHITESMOKE", "$fff5f5f5"},
    {"BLUEVIOLET", "$ffe22b8a"},
    {"GAINSBORO", "$ffdcdcdc"},
}};

}  // namespace

namespace Internal {

TAttributeParts CutAttribute(std::string_view attributeText, Platform::TTextEncoding encoding) {
  const size_t eq = attributeText.find('=');
  // Without "=" the text is all key and the value stays empty, which GetSizeValue reads as stBest
  // and ColorValue as 0.
  if (eq == std::string_view::npos) return {attributeText, {}};
  // Only the first "=" splits, so href="a?b=c" keeps a?b=c as its value. The limit applies before
  // the trim, so leading spaces count towards it.
  std::string_view value = Trim(FirstCharacters(attributeText.substr(eq + 1), MaxValueLength, encoding));
  if (!value.empty() && (value.front() == '\'' || value.front() == '"')) {
    const char quote = value.front();
    value.remove_prefix(1);
    // The closing quote goes only if it matches the opening one; it may be absent or lost to the
    // length limit. Spaces inside the quotes stay.
    if (!value.empty() && value.back() == quote) value.remove_suffix(1);
  }
  return {Trim(attributeText.substr(0, eq)), value};
}

}  // namespace Internal

THTMLParam::THTMLParam(std::string_view attributeText, Platform::TTextEncoding encoding) {
  const Internal::TAttributeParts parts = Internal::CutAttribute(attributeText, encoding);
  Own(UpperCase(parts.Key), std::string(parts.Value));
}

// Copies the strings even when the other attribute only refers to a document's, so the copy may
// outlive that document.
THTMLParam::THTMLParam(const THTMLParam& other) {
  Own(other.Key(), other.lValue());
}

THTMLParam& THTMLParam::operator=(const THTMLParam& other) {
  Own(other.Key(), other.lValue());  // the copies are made before the old strings go
  return *this;
}

// The strings sit in a heap array, not in members, so FKey and FlValue stay right when the
// defaulted moves hand the array on.
void THTMLParam::Own(std::string key, std::string value) {
  FOwned = std::make_unique<std::string[]>(2);
  FOwned[0] = std::move(key);
  FOwned[1] = std::move(value);
  FKey = &FOwned[0];
  FlValue = &FOwned[1];
}

std::string THTMLParam::Value() const {
  return UpperCase(lValue());
}

int32_t THTMLParam::IntValue() const {
  // The conversion is blind to letter case, so lValue stands for Value here.
  int32_t result = 0;
  return StrToIntChecked(lValue(), result) ? result : 0;
}

TSizeInfo THTMLParam::GetSizeValue() const {
  std::string_view text = Trim(lValue());
  if (text.empty()) return SizeInfo(0, stBest);
  TSizeType type = stPixel;
  if (text.back() == '%') {
    type = stPercent;
    text.remove_suffix(1);
  }
  int32_t size = 0;
  if (!StrToIntChecked(text, size)) return SizeInfo(0, stBest);
  if (type == stPercent) {
    // Percentages are held to 1 to 100: "0%" gives 1 and "150%" gives 100. Pixel sizes pass
    // unclamped, negative ones too.
    if (size <= 0) size = 1;
    if (size > 100) size = 100;
  }
  return SizeInfo(size, type);
}

TVerticalAlign THTMLParam::VAlign() const {
  using Internal::EqualsUpper;
  if (EqualsUpper(lValue(), "TOP")) return vaTop;
  if (EqualsUpper(lValue(), "MIDDLE") || EqualsUpper(lValue(), "CENTER")) return vaMiddle;
  if (EqualsUpper(lValue(), "BOTTOM")) return vaBottom;
  // An empty or unknown value counts as middle, whereas HAlign falls back to left.
  return vaMiddle;
}

THorizontalAlign THTMLParam::HAlign() const {
  using Internal::EqualsUpper;
  if (EqualsUpper(lValue(), "MIDDLE") || EqualsUpper(lValue(), "CENTER")) return haCenter;
  if (EqualsUpper(lValue(), "RIGHT")) return haRight;
  return haLeft;
}

// 0 means no usable colour; black stays distinct from it as 0xFF000000, since a colour read from
// "#" digits has its top byte set.
uint32_t THTMLParam::ColorValue() const {
  const std::string_view value = lValue();
  if (value.empty()) return 0;
  if (value.front() != '#') {
    for (const TColorName& row : ColorNames) {
      if (Internal::EqualsUpper(value, row.Name)) {
        int32_t color = 0;
        // With ff on top the pattern is a negative int32_t; the cast brings back the same 32 bits.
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
    // One bad digit rejects the whole colour.
    if (hi < 0 || lo < 0) return 0;
    channels[c] = uint32_t(hi * 16 + lo);
  }
  // Red lands in the lowest byte: "#FF8000" gives 0xFF0080FF, and "#12", padded to "#120000",
  // gives 0xFF000012.
  return 0xFF000000u | channels[0] | (channels[1] << 8) | (channels[2] << 16);
}

THTMLParams::THTMLParams(const THTMLParams& other) {
  if (other.FCount == 0) return;
  FOwned = std::make_unique<std::vector<THTMLParam>>(other.begin(), other.end());
  FFirst = FOwned->data();
  FCount = other.FCount;
}

THTMLParams& THTMLParams::operator=(const THTMLParams& other) {
  // Copying first keeps self-assignment harmless, and the move then picks the other operator, so
  // this one does not call itself.
  THTMLParams copy(other);
  return *this = std::move(copy);
}

// A list that refers to a document's attributes takes copies before it changes.
void THTMLParams::Reserve(size_t count) {
  if (!FOwned) FOwned = std::make_unique<std::vector<THTMLParam>>(begin(), end());
  FOwned->reserve(count);
  // Reserving may move the attributes, so FFirst is taken anew; FCount still holds.
  FFirst = FOwned->data();
}

// The returned reference lasts only until the list next reallocates, which a later Add or Reserve
// may cause.
THTMLParam& THTMLParams::Add(std::string_view attributeText, Platform::TTextEncoding encoding) {
  if (!FOwned) FOwned = std::make_unique<std::vector<THTMLParam>>(begin(), end());
  THTMLParam& param = FOwned->emplace_back(attributeText, encoding);
  FFirst = FOwned->data();
  FCount = uint32_t(FOwned->size());
  return param;
}

const THTMLParam& THTMLParams::GetItem(int32_t index) const {
  // An empty list may have a null FFirst, but there every index fails this check first.
  if (index < 0 || index >= GetCount()) Platform::RaiseListIndexError(index);
  return FFirst[index];
}

}  // namespace Parser
