// What one page measures and paints with, and what it keeps between its passes: its measuring
// service and ink, its fonts, the memo of measured words, the count of layout passes that tells a paint
// index it is stale, and the word ink of an index build. Each page has its own, in its arena,
// so that two pages in one process measure and paint each with their own services.
#pragma once

#include <cstdint>
#include <memory>

#include "layout/WordInk.h"
#include "platform/TextMeasure.h"

namespace Quire {

struct TMeasureMemo;  // TextExtent.cpp
class TFontCache;

class TPageHost {
 public:
  TPageHost();
  ~TPageHost();
  TPageHost(const TPageHost&) = delete;
  TPageHost& operator=(const TPageHost&) = delete;

  // The page's own service, or its fixed metrics while it has none.
  Platform::TTextMeasurer& Measurer() const { return Own ? *Own : Fixed; }
  // Not owned; it must outlive the page or be replaced first. Null: the fixed metrics.
  void SetMeasurer(Platform::TTextMeasurer* measurer);
  // Where the drawing backend's glyphs reach past their boxes; null: within them (the raster
  // canvas). Not owned.
  Platform::TTextInk* Ink() const { return OwnInk; }
  void SetInk(Platform::TTextInk* ink);
  // Changes whenever what the page's widths and ink came from may have changed: its service or
  // ink. Starts above 0 so that a zeroed memo entry never looks current.
  uint64_t MeasurerGeneration() const { return Generation; }

  // Bumped by every DoLayout and CalcExtremes that no other one encloses: paint indexes built
  // before it are stale, and those built inside it by a group that lays out and aligns in one
  // pass stay current.
  uint64_t LayoutEpoch = 1;
  int LayoutDepth = 0;

  TMeasureMemo& Memo() { return *MeasureMemo; }
  // The page's fonts: its words refer to them for as long as the page lives.
  TFontCache& Fonts() { return *FontStore; }
  TWordInk WordInk;

 private:
  Platform::TTextMeasurer* Own = nullptr;
  Platform::TTextInk* OwnInk = nullptr;
  mutable Platform::TFixedMetrics Fixed;
  uint64_t Generation = 1;
  std::unique_ptr<TMeasureMemo> MeasureMemo;
  std::unique_ptr<TFontCache> FontStore;
};

}  // namespace Quire
