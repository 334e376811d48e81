#include "platform/TextMeasure.h"

#include <limits>

#include "platform/Arithmetic.h"

namespace Platform {

namespace {

TFixedMetrics DefaultMetrics;
TTextMeasurer* Current = nullptr;
// Starts above 0 so that a zeroed cache entry never looks current.
uint64_t Generation = 1;

}  // namespace

TPoint TFixedMetrics::TextExtent(std::string_view text, const TFont& font) {
  const int64_t size = font.GetSize();
  const int64_t advance = font.GetStyle().Contains(fsBold) ? size + 1 : size;
  // Long texts in huge sizes saturate instead of wrapping.
  const __int128 width = __int128(CharacterCount(text, font.GetEncoding())) * advance;
  const int64_t w = width > std::numeric_limits<int64_t>::max()   ? std::numeric_limits<int64_t>::max()
                    : width < std::numeric_limits<int64_t>::min() ? std::numeric_limits<int64_t>::min()
                                                                  : int64_t(width);
  return {ClampToInt32(w), ClampToInt32(2 * size)};
}

TTextMeasurer& TextMeasurer() {
  return Current ? *Current : DefaultMetrics;
}

void SetTextMeasurer(TTextMeasurer* measurer) {
  Current = measurer;
  ++Generation;
}

uint64_t MeasurerGeneration() {
  return Generation;
}

}  // namespace Platform
