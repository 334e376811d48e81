#include "layout/TextExtent.h"

#include <functional>
#include <string>
#include <typeinfo>
#include <unordered_map>

#include "layout/Arena.h"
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
  // The word records' memo is current when its epoch is this one: a new epoch for every pass,
  // measuring service and changed font. Epochs wrap only after four billion of them.
  uint32_t Epoch = 1;
  size_t Entries = 0;
  std::unordered_map<const Platform::TFont*, TFontMemo> Fonts;
  const Platform::TFont* LastFont = nullptr;
  TFontMemo* LastMemo = nullptr;

  void Clear() {
    Fonts.clear();
    Entries = 0;
    LastFont = nullptr;
    LastMemo = nullptr;
    if (++Epoch == 0) Epoch = 1;  // 0 is a record never measured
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

namespace {

// The memo of `font` in the open pass, its texts forgotten when the font changed since.
TFontMemo& FontMemo(TMemo& memo, const Platform::TFont& font) {
  const uint64_t generation = Platform::MeasurerGeneration();
  if (memo.Generation != generation) {
    memo.Clear();
    memo.Generation = generation;
  }
  TFontMemo* fontMemo = memo.LastMemo;
  if (memo.LastFont != &font || !fontMemo->Describes(font)) {
    const auto [entry, added] = memo.Fonts.try_emplace(&font);
    fontMemo = &entry->second;
    if (!fontMemo->Describes(font)) {
      // A new font, or one changed since (or another at the same address): start afresh. The
      // records measured in a changed one are stale too.
      if (!added && ++memo.Epoch == 0) memo.Epoch = 1;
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
  return *fontMemo;
}

}  // namespace

Platform::TPoint TextExtent(TWordRecord& word) {
  Platform::TTextMeasurer& measurer = Platform::TextMeasurer();
  TMemo& memo = Memo();
  const Platform::TFont& font = *word.Font;
  if (memo.Depth == 0 || typeid(measurer) == typeid(Platform::TFixedMetrics))
    return measurer.TextExtent(word.View(), font);
  FontMemo(memo, font);
  if (word.MemoEpoch == memo.Epoch) return word.Memo;
  word.Memo = measurer.TextExtent(word.View(), font);
  word.MemoEpoch = memo.Epoch;
  return word.Memo;
}

Platform::TPoint TextExtent(std::string_view text, const Platform::TFont& font) {
  Platform::TTextMeasurer& measurer = Platform::TextMeasurer();
  TMemo& memo = Memo();
  // The fixed metrics cost less than a look-up.
  if (memo.Depth == 0 || text.size() > MaxMemoText || typeid(measurer) == typeid(Platform::TFixedMetrics))
    return measurer.TextExtent(text, font);
  TFontMemo* fontMemo = &FontMemo(memo, font);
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
