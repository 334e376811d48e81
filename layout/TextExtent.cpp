#include "layout/TextExtent.h"

#include <functional>
#include <string>
#include <typeinfo>
#include <unordered_map>

#include "platform/TextMeasure.h"

namespace Quire {

namespace {

struct TTextHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// The widths one font gave in the open pass, with the attributes they were measured in.
struct TFontMemo {
  std::string Name;
  int32_t Size = 0;
  Platform::TFontStyles Style;
  Platform::TTextEncoding Encoding = Platform::teWindows1252;
  std::unordered_map<std::string, Platform::TPoint, TTextHash, std::equal_to<>> Words;

  bool Describes(const Platform::TFont& font) const {
    return Size == font.GetSize() && Style == font.GetStyle() && Encoding == font.GetEncoding() &&
           Name == font.GetName();
  }
};

// Longer texts are rare and seldom repeat.
constexpr size_t MaxMemoText = 64;
// A page of endless distinct words must not grow the memo without bound: past this many, new
// words are measured without being kept.
constexpr size_t MaxMemoEntries = size_t(1) << 16;

struct TMemo {
  int Depth = 0;
  uint64_t Generation = 0;
  size_t Entries = 0;
  std::unordered_map<const Platform::TFont*, TFontMemo> Fonts;
  const Platform::TFont* LastFont = nullptr;
  TFontMemo* LastMemo = nullptr;

  void Clear() {
    Fonts.clear();
    Entries = 0;
    LastFont = nullptr;
    LastMemo = nullptr;
  }
};

TMemo& Memo() {
  static TMemo memo;
  return memo;
}

}  // namespace

TMeasurePass::TMeasurePass() {
  ++Memo().Depth;
}

TMeasurePass::~TMeasurePass() {
  TMemo& memo = Memo();
  if (--memo.Depth == 0) memo.Clear();
}

Platform::TPoint TextExtent(std::string_view text, const Platform::TFont& font) {
  Platform::TTextMeasurer& measurer = Platform::TextMeasurer();
  TMemo& memo = Memo();
  // The fixed metrics cost less than a look-up.
  if (memo.Depth == 0 || text.size() > MaxMemoText || typeid(measurer) == typeid(Platform::TFixedMetrics))
    return measurer.TextExtent(text, font);
  const uint64_t generation = Platform::MeasurerGeneration();
  if (memo.Generation != generation) {
    memo.Clear();
    memo.Generation = generation;
  }
  TFontMemo* fontMemo = memo.LastMemo;
  if (memo.LastFont != &font || !fontMemo->Describes(font)) {
    fontMemo = &memo.Fonts[&font];
    if (!fontMemo->Describes(font)) {
      // A new font, or one changed since (or another at the same address): start afresh.
      memo.Entries -= fontMemo->Words.size();
      fontMemo->Words.clear();
      fontMemo->Name = font.GetName();
      fontMemo->Size = font.GetSize();
      fontMemo->Style = font.GetStyle();
      fontMemo->Encoding = font.GetEncoding();
    }
    memo.LastFont = &font;
    memo.LastMemo = fontMemo;
  }
  auto it = fontMemo->Words.find(text);
  if (it != fontMemo->Words.end()) return it->second;
  const Platform::TPoint extent = measurer.TextExtent(text, font);
  if (memo.Entries < MaxMemoEntries) {
    fontMemo->Words.emplace(std::string(text), extent);
    ++memo.Entries;
  }
  return extent;
}

namespace {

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

}  // namespace

int32_t SpaceWidth(const Platform::TFont& font) {
  // Keyed by address, checked against the attributes: an address may be reused by another font,
  // and a font outside the cache may change.
  static std::unordered_map<const Platform::TFont*, TSpaceEntry> cache;
  static const Platform::TFont* lastFont = nullptr;
  static TSpaceEntry* lastEntry = nullptr;
  const uint64_t generation = Platform::MeasurerGeneration();
  if (lastFont == &font && lastEntry->Matches(font, generation)) return lastEntry->Width;
  TSpaceEntry& entry = cache[&font];
  if (!entry.Matches(font, generation)) {
    entry.Width = TextExtent(" ", font).x;
    entry.Generation = generation;
    entry.Name = font.GetName();
    entry.Size = font.GetSize();
    entry.Style = font.GetStyle();
  }
  lastFont = &font;
  lastEntry = &entry;
  return entry.Width;
}

}  // namespace Quire
