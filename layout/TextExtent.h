// Measuring a string in a font, through the measuring service of the page (its host).
#pragma once

#include <cstdint>
#include <string_view>

#include "layout/PageHost.h"
#include "platform/Font.h"
#include "platform/Types.h"

namespace Quire {

struct TWordRecord;

// While a measuring pass of the page is open, a text measured again in the same font (the same
// object, face, size and style) is answered from the pass's memo instead of the service: a page
// repeats its words. Every pass measures each distinct word afresh, so a refresh still measures
// the page.
Platform::TPoint TextExtent(TPageHost& host, std::string_view text, const Platform::TFont& font);

// A page's word (its font not null) measured as TextExtent(host, text, font) measures it: within
// an open pass, the record answers its word from the second time on, without a look-up by text.
Platform::TPoint TextExtent(TPageHost& host, TWordRecord& word);

// Opens a measuring pass of the page for its lifetime (CalcExtremes opens one). Passes nest; the
// memo ends with the outermost.
class TMeasurePass {
 public:
  explicit TMeasurePass(TPageHost& host);
  ~TMeasurePass();
  TMeasurePass(const TMeasurePass&) = delete;
  TMeasurePass& operator=(const TMeasurePass&) = delete;

 private:
  TPageHost& Host;
};

// The width of " " in `font`. Measured once per font and measuring service: the builder asks for
// it for every word. A font whose face, size or style has changed since is measured again.
int32_t SpaceWidth(TPageHost& host, const Platform::TFont& font);

}  // namespace Quire
