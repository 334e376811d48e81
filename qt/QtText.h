// Text at the Qt edge: page bytes (Windows-1252 or UTF-8) <-> QString, a QFont per engine font,
// and the measuring service over QFontMetrics.
#pragma once

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QStaticText>
#include <QString>
#include <string>
#include <string_view>

#include "platform/Font.h"
#include "platform/TextMeasure.h"
#include "platform/Types.h"

namespace QuireQt {

// Every byte becomes one character; the five bytes Windows-1252 leaves undefined become the
// code points of the same number, so that any byte string survives a round trip.
QString FromCp1252(std::string_view bytes);
// One byte per character; a character Windows-1252 cannot hold (a surrogate pair counts as one)
// becomes "?".
std::string ToCp1252(const QString& text);

// The same for a page's encoding: in UTF-8 every bad byte sequence becomes one U+FFFD (as the
// engine counts it), and every QString survives the way back (a lone surrogate as U+FFFD).
QString FromPage(std::string_view bytes, Platform::TTextEncoding encoding);
std::string ToPage(const QString& text, Platform::TTextEncoding encoding);

// The QFont of an engine font, cached in the font's handle (dropped when the font changes) and
// shared by fonts of the same face, size and style. Its point size is the font's size, held to
// 1 .. 4096, so sizes are points at the screen's logical DPI. After 1024 distinct face names in
// the process, a name not seen before gets the default face (matching a face costs Qt a fifth of
// a millisecond, and pages may name faces without end).
const QFont& QFontOf(const Platform::TFont& font);
// The screen metrics of that QFont, cached beside it.
const QFontMetrics& QFontMetricsOf(const Platform::TFont& font);

// `text` laid out in the font, kept beside the font; the reference holds until the next call.
// Drawn at (x, y + Top), its baseline lies at the font's ascent below y, as drawn text does.
struct TPreparedText {
  QStaticText Text;
  qreal Top = 0;
};
const TPreparedText& StaticTextOf(std::string_view text, const Platform::TFont& font);

// TColor (0x00BBGGRR; a high byte is ignored) <-> QColor.
QColor QColorOf(Platform::TColor color);
Platform::TColor TColorOf(const QColor& color);

// Texts longer than this are measured and drawn in pieces of this many bytes, laid end to end
// (Qt keeps advances in 26.6 fixed point: a piece of the widest glyphs stays below 2^25 pixels),
// each cut where a character ends.
constexpr size_t TextPieceBytes = 2048;
// The horizontal advance of at most one piece.
int32_t PieceAdvance(std::string_view piece, const Platform::TFont& font);

// Width = horizontal advance of the decoded text (of its pieces, held to 32 bits), height = the
// font's line height.
class TQtTextMeasurer final : public Platform::TTextMeasurer {
 public:
  Platform::TPoint TextExtent(std::string_view text, const Platform::TFont& font) override;
};

// Where QPainter's glyphs reach past a text's box: the face's widest side bearings and glyph
// heights, and under another measuring service (the fixed metrics) the difference between Qt's
// advance of the text and the box.
class TQtTextInk final : public Platform::TTextInk {
 public:
  Platform::TInkOverhang Overhang(std::string_view text, const Platform::TFont& font,
                                  Platform::TPoint box) override;
  // Under the Qt measurer and for texts read as Windows-1252 the overhang is the face's alone.
  bool FontOverhang(const Platform::TFont& font, int32_t boxHeight, Platform::TInkOverhang& bound) override;
};
TQtTextInk& QtTextInk();

// Makes the Qt measurer the process-wide service, and the Qt ink the word on where text paints. Idempotent. Needs a QGuiApplication and
// raises Platform::Exception without one (font metrics cannot exist before it).
void InstallQtTextMeasurer();
// The measurer InstallQtTextMeasurer installs (for callers that swap services and back).
TQtTextMeasurer& QtTextMeasurer();

}  // namespace QuireQt
