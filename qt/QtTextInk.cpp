#include "qt/QtTextInk.h"

#include <algorithm>
#include <climits>

#include "platform/Arithmetic.h"
#include "qt/QtFontEntry.h"
#include "qt/QtTextMeasurer.h"

namespace QuireQt {

Platform::TInkOverhang TQtTextInk::Overhang(std::string_view text, const Platform::TFont& font,
                                            Platform::TPoint box, const Platform::TTextMeasurer& measuring) {
  const TQtFontEntry& entry = EntryOf(font);
  const TQtInk& ink = entry.Ink();
  // Glyphs are drawn with Qt's advances: under another measuring service the drawn text may be
  // wider than its box.
  TQtTextMeasurer& qt = QtTextMeasurer();
  const int64_t drawn = text.empty() ? 0 : &measuring == &qt ? box.x : qt.TextExtent(text, font).x;
  Platform::TInkOverhang o;
  o.Left = ink.Left;
  o.Top = std::max(0, -ink.Top);
  o.Right = int32_t(std::clamp<int64_t>(drawn + ink.Right - box.x, 0, INT32_MAX));
  o.Bottom = int32_t(std::clamp<int64_t>(int64_t(ink.Bottom) - box.y, 0, INT32_MAX));
  // Characters the face lacks come from a fallback face, whose glyphs the font's own tables do
  // not bound (and whose baseline the static text may move): a line's height more room on every
  // side.
  if (font.GetEncoding() == Platform::teUtf8 && !entry.CoversAll(text)) {
    const int32_t room = entry.Metrics.height();
    o.Left = Platform::SatAdd(o.Left, room);
    o.Top = Platform::SatAdd(o.Top, room);
    o.Right = Platform::SatAdd(o.Right, room);
    o.Bottom = Platform::SatAdd(o.Bottom, room);
  }
  return o;
}

namespace {

// As Overhang of a text the face draws alone, with the drawn width equal to the box's.
bool FaceOverhang(const Platform::TFont& font, int32_t boxHeight, const Platform::TTextMeasurer& measuring,
                  Platform::TInkOverhang& bound) {
  // Another service measures other advances than Qt draws: then the text itself decides.
  if (&measuring != &QtTextMeasurer()) return false;
  const TQtInk& ink = EntryOf(font).Ink();
  // As Overhang with the drawn width equal to the box's; an empty text draws nothing further right.
  bound.Left = ink.Left;
  bound.Top = std::max(0, -ink.Top);
  bound.Right = std::max(0, ink.Right);
  bound.Bottom = int32_t(std::clamp<int64_t>(int64_t(ink.Bottom) - boxHeight, 0, INT32_MAX));
  return true;
}

}  // namespace

bool TQtTextInk::FontOverhang(const Platform::TFont& font, int32_t boxHeight,
                              const Platform::TTextMeasurer& measuring, Platform::TInkOverhang& bound) {
  // A UTF-8 text may need a fallback face.
  return font.GetEncoding() != Platform::teUtf8 && FaceOverhang(font, boxHeight, measuring, bound);
}

bool TQtTextInk::Latin1Overhang(const Platform::TFont& font, int32_t boxHeight,
                                const Platform::TTextMeasurer& measuring, Platform::TInkOverhang& bound) {
  // Overhang counts ASCII characters as the face's own in every encoding, and the others as the
  // face's where it has them.
  if (font.GetEncoding() == Platform::teUtf8 && !EntryOf(font).CoversLatin1()) return false;
  return FaceOverhang(font, boxHeight, measuring, bound);
}

TQtTextInk& QtTextInk() {
  static TQtTextInk ink;
  return ink;
}

}  // namespace QuireQt
