/*
 * Measures text by arithmetic alone: three characters at size 10 in bold give 3 x 11 = 33 across
 * and 20 down.
 */
#include "platform/TextMeasure.h"

#include <limits>

#include "platform/Arithmetic.h"

namespace Platform {

TPoint TFixedMetrics::TextExtent(std::string_view text, const TFont& font) {
  const int64_t size = font.GetSize();
  const int64_t advance = font.GetStyle().Contains(fsBold) ? size + 1 : size;
  // Long texts in huge sizes saturate instead of wrapping.
  const __int128 width = __int128(CharacterCount(text, font.GetEncoding())) * advance;
  // Brought into the int64_t range before ClampToInt32, because a bare cast would drop the high
  // bits.
  const int64_t w = width > std::numeric_limits<int64_t>::max()   ? std::numeric_limits<int64_t>::max()
                    : width < std::numeric_limits<int64_t>::min() ? std::numeric_limits<int64_t>::min()
                                                                  : int64_t(width);
  return {ClampToInt32(w), ClampToInt32(2 * size)};
}

}  // namespace Platform
