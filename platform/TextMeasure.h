// Text measuring services. Each page measures through its own (TPageHost), the fixed metrics
// when it is given none; nothing is chosen for the whole process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/Export.h"
#include "platform/Font.h"
#include "platform/Types.h"

namespace Platform {

// Exported from Quire5 (not an installed header): the design-time tests, which load the
// designer plugin against the shared library, count the measuring through it.
class VELLUM_EXPORT TTextMeasurer {
 public:
  virtual ~TTextMeasurer() = default;
  // Width (x) and height (y) in pixels of `text` drawn in `font`.
  virtual TPoint TextExtent(std::string_view text, const TFont& font) = 0;
  // False when measuring costs less than looking a text up: a page then keeps no memo of it.
  virtual bool WorthRemembering() const { return true; }
  // N when a text longer than N bytes measures as the sum of its pieces, cut by
  // Platform::TextPiece at N bytes, so that a caller may measure a long text's prefixes from
  // the widths of its pieces; 0 when a text is measured whole.
  virtual size_t AdditivePiece() const { return 0; }
};

// Deterministic metrics: every character advances Size pixels (Size + 1 when bold); the height
// is 2 x Size for any text, the empty text included. A character is a byte in Windows-1252 and a
// code point in UTF-8, where a bad byte sequence counts as the one U+FFFD it shows as.
class VELLUM_EXPORT TFixedMetrics final : public TTextMeasurer {
 public:
  TPoint TextExtent(std::string_view text, const TFont& font) override;
  bool WorthRemembering() const override { return false; }
  size_t AdditivePiece() const override { return 2048; }  // any cut: widths are per character
};

// How far the drawing of a text may reach past the box of its measured extent, on each side
// (every figure >= 0).
struct TInkOverhang {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
};

// Where a drawing backend's glyphs land beyond the measured box: glyphs overhang their advance
// (a hooked "f", an italic), and a backend may draw with other advances than the service
// measures (the fixed metrics measured, the screen's glyphs drawn). Painting passes by what
// cannot reach the area being painted, and asks this where a text can reach.
class TTextInk {
 public:
  virtual ~TTextInk() = default;
  // `box` is the size of the box the text is drawn at (its measured extent, or more), as
  // `measuring` measured it.
  virtual TInkOverhang Overhang(std::string_view text, const TFont& font, TPoint box,
                                const TTextMeasurer& measuring) = 0;
  // A bound on Overhang(text, font, box, measuring) for every text and every box `boxHeight`
  // high (and of no negative width), when the backend knows one without looking at the text:
  // words of one font then cost one query, not one each. False when it knows none.
  virtual bool FontOverhang(const TFont& font, int32_t boxHeight, const TTextMeasurer& measuring,
                            TInkOverhang& bound) {
    (void)font, (void)boxHeight, (void)measuring, (void)bound;
    return false;
  }
  // Where FontOverhang knows none: a bound for every text that IsLatin1 (a UTF-8 text may need
  // other faces only for its other characters), when the backend knows one.
  virtual bool Latin1Overhang(const TFont& font, int32_t boxHeight, const TTextMeasurer& measuring,
                              TInkOverhang& bound) {
    (void)font, (void)boxHeight, (void)measuring, (void)bound;
    return false;
  }
};

}  // namespace Platform
