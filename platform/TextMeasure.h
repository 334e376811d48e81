// The one process-wide text measuring service. The engine measures every string through it;
// a backend installs its own (Qt's font metrics), the fixed metrics are the default.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/Font.h"
#include "platform/Types.h"

namespace Platform {

class TTextMeasurer {
 public:
  virtual ~TTextMeasurer() = default;
  // Width (x) and height (y) in pixels of `text` drawn in `font`.
  virtual TPoint TextExtent(std::string_view text, const TFont& font) = 0;
};

// Deterministic metrics: every character advances Size pixels (Size + 1 when bold); the height
// is 2 x Size for any text, the empty text included. A character is a byte in Windows-1252 and a
// code point in UTF-8, where a bad byte sequence counts as the one U+FFFD it shows as.
class TFixedMetrics final : public TTextMeasurer {
 public:
  TPoint TextExtent(std::string_view text, const TFont& font) override;
};

// The service in force. Never null: the fixed metrics until a backend installs its own.
TTextMeasurer& TextMeasurer();
// Installs `measurer` (not owned; it must outlive its use). Null restores the fixed metrics.
// Bumps MeasurerGeneration so that caches of measured widths know to start afresh.
void SetTextMeasurer(TTextMeasurer* measurer);
uint64_t MeasurerGeneration();

}  // namespace Platform
