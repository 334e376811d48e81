#include "layout/TextExtent.h"

#include <string>
#include <unordered_map>

#include "platform/TextMeasure.h"

namespace Quire {

Platform::TPoint TextExtent(std::string_view text, const Platform::TFont& font) {
  return Platform::TextMeasurer().TextExtent(text, font);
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
