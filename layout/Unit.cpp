// The process-wide objects of the layout engine. They are defined here, beside the start-up
// that fills them, so that any program using one of them also links and runs the start-up.
#include "layout/Unit.h"

#include "layout/Element.h"
#include "layout/FontCache.h"
#include "layout/Table.h"

namespace Quire {

// Constant-initialised with their start-up values, so they are right even for code that runs
// before the start-up below.
THTMLBorder NoBorder{};
THTMLBorder RaisedBorder{1, 1, 1, 1, 0xC0C0C0, 0xC0C0C0, 0x808080, 0x808080};
THTMLBorder SunkenBorder{1, 1, 1, 1, 0x808080, 0x808080, 0xC0C0C0, 0xC0C0C0};

TFontCache* FontCache = nullptr;
THTMLTableSpanCell* SpanPlaceholder = nullptr;

void InitializeQuireUnit() {
  if (FontCache) return;
  // Never freed: fonts and the placeholder are referred to for as long as the process runs.
  FontCache = new TFontCache();
  SpanPlaceholder = new THTMLTableSpanCell();
  NoBorder = THTMLBorder{};
  RaisedBorder = THTMLBorder{1, 1, 1, 1, 0xC0C0C0, 0xC0C0C0, 0x808080, 0x808080};
  SunkenBorder = THTMLBorder{1, 1, 1, 1, 0x808080, 0x808080, 0xC0C0C0, 0xC0C0C0};
}

namespace {
[[maybe_unused]] const bool UnitStarted = (InitializeQuireUnit(), true);
}  // namespace

}  // namespace Quire
