// The measuring service over Qt's font metrics.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/Font.h"
#include "platform/TextMeasure.h"
#include "platform/Types.h"

namespace QuireQt {

class TQtFontEntry;
class TPairwiseFace;

// Texts longer than this are measured and drawn in pieces of this many bytes, laid end to end
// (Qt keeps advances in 26.6 fixed point: a piece of the widest glyphs stays below 2^25 pixels),
// each cut where a character ends.
constexpr size_t TextPieceBytes = 2048;
// Qt's horizontal advance of at most one piece.
int32_t PieceAdvance(std::string_view piece, const Platform::TFont& font);

// Width = horizontal advance of the decoded text (of its pieces, held to 32 bits), height = the
// font's line height, grown to the ascent and descent of a fallback face that draws part of a
// UTF-8 word and reaches further (as Qt's own text layout grows a line). What it learns of each
// font (the widths of short words, the rows their fallback faces add) it keeps itself.
class TQtTextMeasurer final : public Platform::TTextMeasurer {
 public:
  TQtTextMeasurer();
  ~TQtTextMeasurer() override;
  TQtTextMeasurer(const TQtTextMeasurer&) = delete;
  TQtTextMeasurer& operator=(const TQtTextMeasurer&) = delete;

  Platform::TPoint TextExtent(std::string_view text, const Platform::TFont& font) override;
  size_t AdditivePiece() const override { return TextPieceBytes; }
  // The rows a fallback face adds above the font's ascent in `text`: the baseline lies that much
  // lower in the text's box than the font's ascent.
  int32_t RaisedAscent(std::string_view text, const Platform::TFont& font);
  // Where each piece of a text longer than a piece starts (byte, advance before it), and the
  // advance of all of it: a long word drawn in part draws only the pieces that reach the area.
  // The last few long texts of each font are kept, so that painting one again measures nothing;
  // valid until the next question to the measurer.
  struct TPieceStart {
    size_t Byte;
    int64_t X;
  };
  const std::vector<TPieceStart>& PiecesOf(std::string_view text, const Platform::TFont& font,
                                           int64_t& advance);

 private:
  struct TFontMeasures;
  // Rows added above and below the font's line, packed as above << 16 | below.
  using TPackedRows = int32_t;
  TFontMeasures& MeasuresOf(const TQtFontEntry& entry);
  void MakeRoomForWidth();
  void GrowRows(std::string_view piece, TFontMeasures& measures, int32_t& above, int32_t& below);
  TPackedRows RowsOf(std::string_view text, const Platform::TFont& font, TFontMeasures& measures,
                     uint64_t hash);
  struct TLongText;
  const TLongText& LongTextOf(std::string_view text, const Platform::TFont& font, TFontMeasures& measures);

  std::unordered_map<const TQtFontEntry*, std::unique_ptr<TFontMeasures>> Fonts;
  // Each face's proof, shared by its sizes and styles: reading its tables takes a millisecond.
  std::unordered_map<std::string, std::shared_ptr<const TPairwiseFace>> Proofs;
  TFontMeasures* Last = nullptr;  // the last font asked for: words come in runs of one font
  size_t YoungWidths = 0;         // widths in the newer generations of every font
};

// The one Qt measurer, shared by the pages of every view that measures with the screen's metrics
// (its widths depend only on the fonts). Font metrics need a QGuiApplication.
TQtTextMeasurer& QtTextMeasurer();

}  // namespace QuireQt
