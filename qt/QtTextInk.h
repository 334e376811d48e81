// Where QPainter's glyphs reach past a text's box.
#pragma once

#include <string_view>

#include "platform/Font.h"
#include "platform/TextMeasure.h"
#include "platform/Types.h"

namespace QuireQt {

// The face's widest side bearings and glyph heights, and under another measuring service (the
// fixed metrics) the difference between Qt's advance of the text and the box.
class TQtTextInk final : public Platform::TTextInk {
 public:
  Platform::TInkOverhang Overhang(std::string_view text, const Platform::TFont& font, Platform::TPoint box,
                                  const Platform::TTextMeasurer& measuring) override;
  // Under the Qt measurer and for texts read as Windows-1252 the overhang is the face's alone.
  bool FontOverhang(const Platform::TFont& font, int32_t boxHeight, const Platform::TTextMeasurer& measuring,
                    Platform::TInkOverhang& bound) override;
  // Under the Qt measurer Latin-1 texts take the face's overhang in UTF-8 too, where the face
  // draws every Latin-1 character itself.
  bool Latin1Overhang(const Platform::TFont& font, int32_t boxHeight,
                      const Platform::TTextMeasurer& measuring, Platform::TInkOverhang& bound) override;
};
TQtTextInk& QtTextInk();

}  // namespace QuireQt
