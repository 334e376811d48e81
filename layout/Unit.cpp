// The process-wide objects of the layout engine. They are defined here, beside the start-up
// that fills them, so that any program using one of them also links and runs the start-up.
#include "layout/Unit.h"

#include "layout/Element.h"
#include "layout/FontCache.h"
#include "layout/Table.h"

namespace Quire {

TFontCache* FontCache = nullptr;
THTMLTableSpanCell* SpanPlaceholder = nullptr;

void InitializeQuireUnit() {
  if (FontCache) return;
  // Never freed: fonts and the placeholder are referred to for as long as the process runs.
  FontCache = new TFontCache();
  SpanPlaceholder = new THTMLTableSpanCell();
}

namespace {
[[maybe_unused]] const bool UnitStarted = (InitializeQuireUnit(), true);
}  // namespace

}  // namespace Quire
