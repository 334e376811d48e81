// The measuring service over Qt's font metrics.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>

#include "platform/Font.h"
#include "platform/TextMeasure.h"
#include "platform/Types.h"

namespace QuireQt {

class TQtFontEntry;

// Texts longer than this are measured and drawn in pieces of this many bytes, laid end to end
// (Qt keeps advances in 26.6 fixed point: a piece of the widest glyphs stays below 2^25 pixels),
// each cut where a character ends.
constexpr size_t TextPieceBytes = 2048;
// Qt's horizontal advance of at most one piece.
int32_t PieceAdvance(std::string_view piece, const Platform::TFont& font);

// Width = horizontal advance of the decoded text (of its pieces, held to 32 bits), height = the
// font's line height. What it learns of each font (the widths of short words) it keeps itself.
class TQtTextMeasurer final : public Platform::TTextMeasurer {
 public:
  TQtTextMeasurer();
  ~TQtTextMeasurer() override;
  TQtTextMeasurer(const TQtTextMeasurer&) = delete;
  TQtTextMeasurer& operator=(const TQtTextMeasurer&) = delete;

  Platform::TPoint TextExtent(std::string_view text, const Platform::TFont& font) override;

 private:
  struct TFontMeasures;
  TFontMeasures& MeasuresOf(const TQtFontEntry& entry);
  void MakeRoomForWidth();

  std::unordered_map<const TQtFontEntry*, std::unique_ptr<TFontMeasures>> Fonts;
  TFontMeasures* Last = nullptr;  // the last font asked for: words come in runs of one font
  size_t YoungWidths = 0;         // widths in the newer generations of every font
};

// Makes the Qt measurer the process default, the service of pages that have none of their own. Idempotent.
// Needs a QGuiApplication and raises Platform::Exception without one (font metrics cannot exist before it).
void InstallQtTextMeasurer();
// The measurer InstallQtTextMeasurer installs (for callers that swap services and back).
TQtTextMeasurer& QtTextMeasurer();

}  // namespace QuireQt
