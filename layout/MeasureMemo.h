// A page's memo of measured texts (TextExtent.h), kept by its host.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/Font.h"
#include "platform/Types.h"

namespace Quire {

struct TMemoTextHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// The widths one font gave in the open pass, with the attributes they were measured in.
struct TFontMemo {
  std::string Name;
  int32_t Size = 0;
  Platform::TFontStyles Style;
  Platform::TTextEncoding Encoding = Platform::teWindows1252;
  std::unordered_map<std::string, Platform::TPoint, TMemoTextHash, std::equal_to<>> Words;

  bool Describes(const Platform::TFont& font) const {
    return Size == font.GetSize() && Style == font.GetStyle() && Encoding == font.GetEncoding() &&
           Name == font.GetName();
  }
};

// The width of " " in one font, with what it was measured in and under.
struct TSpaceEntry {
  uint64_t Generation = 0;
  std::string Name;
  int32_t Size = 0;
  Platform::TFontStyles Style;
  int32_t Width = 0;

  bool Matches(const Platform::TFont& font, uint64_t generation) const {
    return Generation == generation && Size == font.GetSize() && Style == font.GetStyle() &&
           Name == font.GetName();
  }
};

struct TMeasureMemo {
  int Depth = 0;
  uint64_t Generation = 0;
  // The word records' memo is current when its epoch is this one: a new epoch for every pass,
  // measuring service and changed font. Epochs wrap only after four billion of them.
  uint32_t Epoch = 1;
  size_t Entries = 0;
  std::unordered_map<const Platform::TFont*, TFontMemo> Fonts;
  const Platform::TFont* LastFont = nullptr;
  TFontMemo* LastMemo = nullptr;

  // Keyed by address, checked against the attributes: an address may be reused by another font,
  // and a font outside the cache may change.
  std::unordered_map<const Platform::TFont*, TSpaceEntry> Spaces;
  const Platform::TFont* LastSpaceFont = nullptr;
  TSpaceEntry* LastSpace = nullptr;

  void Clear() {
    Fonts.clear();
    Entries = 0;
    LastFont = nullptr;
    LastMemo = nullptr;
    if (++Epoch == 0) Epoch = 1;  // 0 is a record never measured
  }
};

}  // namespace Quire
