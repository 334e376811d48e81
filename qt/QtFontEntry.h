// The QFont of an engine font, with its metrics, what its glyphs can ink and the laid-out forms
// of its words: one entry per face, size, style and encoding, shared by every engine font that
// names them and cached in the font's handle.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QRawFont>
#include <QStaticText>
#include <array>
#include <memory>
#include <string_view>
#include <unordered_map>

#include "platform/Font.h"
#include "qt/WordCache.h"

namespace QuireQt {

// Where a font's glyphs can reach around the pen, in pixels: every figure holds for any glyph of
// the face, so a text drawn at (x, y) with an advance of w inks only within
// [x - Left, y + Top, x + w + Right, y + Bottom).
struct TQtInk {
  int32_t Left = 0;    // past the pen to the left (>= 0)
  int32_t Right = 0;   // past the advance to the right (>= 0)
  int32_t Top = 0;     // the highest ink row, from the top of the text's box (the line's top)
  int32_t Bottom = 0;  // below the lowest ink row, from the same top
};

// `text` laid out in the font; drawn at (x, y + Top), its baseline lies at the font's ascent
// below y, as drawn text does.
struct TPreparedText {
  QStaticText Text;
  qreal Top = 0;
};

class TQtFontEntry final : public std::enable_shared_from_this<TQtFontEntry> {
 public:
  explicit TQtFontEntry(const QFont& font);
  ~TQtFontEntry();
  TQtFontEntry(const TQtFontEntry&) = delete;
  TQtFontEntry& operator=(const TQtFontEntry&) = delete;

  const QFont Font;
  const QFontMetrics Metrics;

  // The face itself, made on first use.
  const QRawFont& Raw() const;
  const TQtInk& Ink() const;
  // Whether the face itself has a glyph for every character of a UTF-8 word: only a character it
  // lacks is drawn from a fallback face, whose ink its own tables do not bound.
  bool CoversAll(std::string_view text) const;
  // CoversAll of every text that Platform::IsLatin1.
  bool CoversLatin1() const;
  // `text` (in the entry's encoding) laid out; the reference holds until the next call.
  const TPreparedText& Prepared(std::string_view text, Platform::TTextEncoding encoding) const;

 private:
  mutable bool RawKnown = false;
  mutable QRawFont RawFont;
  // Below U+0800 (Latin to Arabic: most of what pages hold) by number: 0 not asked yet, 1 the face
  // has it, 2 it has not; the rest by map.
  mutable std::array<uint8_t, 0x800> CoveredLow{};
  mutable std::unordered_map<char32_t, bool> Covered;
  mutable int8_t Latin1Covered = -1;  // -1: not asked yet
  mutable bool InkKnown = false;
  mutable TQtInk InkBounds;
  mutable TAgedWords<TPreparedText> Texts;
  friend void MakeRoomForTexts();
};

// The entry of an engine font. Its point size is the font's size, held to 1 .. 4096, so sizes
// are points at the screen's logical DPI. After 1024 distinct face names in the process, a name
// not seen before gets the default face (matching a face costs Qt a fifth of a millisecond, and
// pages may name faces without end).
const TQtFontEntry& EntryOf(const Platform::TFont& font);

const QFont& QFontOf(const Platform::TFont& font);
const QFontMetrics& QFontMetricsOf(const Platform::TFont& font);
// The entry's laid-out form of `text`; the reference holds until the next call.
const TPreparedText& StaticTextOf(std::string_view text, const Platform::TFont& font);

}  // namespace QuireQt
