#include "layout/PageHost.h"

#include "layout/FontCache.h"
#include "layout/MeasureMemo.h"

namespace Quire {

TPageHost::TPageHost()
    : MeasureMemo(std::make_unique<TMeasureMemo>()), FontStore(std::make_unique<TFontCache>()) {}

TPageHost::~TPageHost() = default;

void TPageHost::SetMeasurer(Platform::TTextMeasurer* measurer) {
  if (measurer == Own) return;
  Own = measurer;
  ++Generation;
}

void TPageHost::SetInk(Platform::TTextInk* ink) {
  if (ink == OwnInk) return;
  OwnInk = ink;
  // What painting knows of where words reach is kept with what was measured.
  ++Generation;
}

}  // namespace Quire
