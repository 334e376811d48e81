// Fonts for the trees tests and benchmarks build by hand: a store that outlives every page they
// are used in (a page built by the builder has fonts of its own).
#pragma once

#include "layout/FontCache.h"

namespace TestSupport {

inline Quire::TFontCache& Fonts() {
  static Quire::TFontCache fonts;
  return fonts;
}

}  // namespace TestSupport
