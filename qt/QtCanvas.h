// The engine's drawing surface over a QPainter (normally on the view's off-screen image).
#pragma once

#include <QColor>
#include <QGlyphRun>
#include <QList>
#include <QPainter>
#include <QRect>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/Canvas.h"

namespace QuireQt {

class TPrintBatch;

// Selected text, painted in the selection's colours in the same pass as the rest. A text is
// recognised by where its bytes lie and where it is drawn: the words of a page share the storage
// of their text with every other copy of the word in the same font.
struct TTextHighlight {
  struct TEntry {
    const char* Text;
    int32_t Left, Top;  // where the text is drawn, in page pixels
    int32_t From, To;   // the selected pixels, from the text's left edge; To < 0: to its end
    int32_t Gap;        // pixels right of the text that are selected too (the space to the next word)
  };
  std::vector<TEntry> Entries;  // sorted by Text, then Top, then Left (Sort)
  QColor Background, Foreground;
  // Canvas point of the page's origin.
  int64_t OffsetX = 0, OffsetY = 0;
  void Sort();
  // The entry of `text` drawn at canvas point (x, y), or null.
  const TEntry* Find(const char* text, int32_t x, int32_t y) const;
};

// Fills and one-pixel lines hit exactly the pixels the raster canvas hits: no antialiasing,
// right/bottom edges and line end points excluded. Coordinates are logical pixels; a painter
// scaled for a device pixel ratio draws them crisp. Work outside the clip is skipped.
class TQtCanvas final : public Platform::TCanvas {
 public:
  // `clipInCanvasCoords`: the area being painted, in the painter's (logical) coordinates.
  TQtCanvas(QPainter& painter, QRect clipInCanvasCoords);
  ~TQtCanvas() override;
  TQtCanvas(const TQtCanvas&) = delete;
  TQtCanvas& operator=(const TQtCanvas&) = delete;

  void FillRect(const Platform::TRect& rect) override;
  void LineTo(int32_t x, int32_t y) override;
  // Fills the text's box (its extent by the measuring service in force) with the brush colour,
  // then draws the glyphs in Font()'s face, size, style and colour.
  void TextOut(int32_t x, int32_t y, std::string_view text) override;
  // Draws in `font` itself: assigning each word's font to Font() would drop the QFont kept with it.
  void TextOutIn(int32_t x, int32_t y, std::string_view text, const Platform::TFont& font) override;
  Platform::TRect ClipRect() const override;
  // Texts found in `highlight` (kept by the caller for the canvas's life) are drawn selected.
  void SetHighlight(const TTextHighlight* highlight) { Highlight = highlight; }
  // Printing, on a painter scaled from page pixels to a device of another resolution: fonts are
  // taken at `fontScale` times their size, so that the device's own resolution and the scale do
  // not both enlarge them (the screen's DPI / the device's), and a word whose box lies outside
  // the clip is left out whatever its ink, so that no page holds a word of the next one.
  // What is printed is gathered into few calls of the device (see TPrintBatch) and reaches the
  // painter by Flush, which must come before the painter is used otherwise.
  void SetPrinting(qreal fontScale);
  void Flush();

 private:
  void FillClipped(int64_t left, int64_t top, int64_t right, int64_t bottom, const QColor& color);
  void Fill(const QRect& rect, const QColor& color);
  void DrawText(int32_t x, int32_t y, std::string_view text, const Platform::TFont& font);
  void DrawGlyphs(int32_t x, int32_t y, std::string_view text, const Platform::TFont& font,
                  const QColor& color);
  // Gathers a printed word's glyphs; false when the word must be drawn by itself.
  bool GatherGlyphs(int32_t x, int32_t y, std::string_view text, const Platform::TFont& font,
                    const QColor& color, int32_t raised);
  // The font's QFont at the printing scale, kept while words in a row share their font.
  const QFont& PrintFontOf(const Platform::TFont& font);

  QPainter& Painter;
  Platform::TRect Clip;
  bool SavedAntialiasing;
  // What the painter was last given for text: words in a row mostly share font and colour, and
  // QPainter::setFont builds a new font for the device on every call.
  QFont TextFont;
  QColor TextColor;
  bool TextStateSet = false;
  const TTextHighlight* Highlight = nullptr;
  qreal FontScale = 1;
  bool Printing = false;
  QFont PrintSource, PrintFont;
  std::unique_ptr<TPrintBatch> Batch;
  // A printed word's glyphs laid out in the printing font, their baseline at 0: words recur, and
  // laying one out costs more than drawing it.
  struct TShapedKey {
    const char* Text;
    size_t Size;
    const Platform::TFont* Font;
    bool operator==(const TShapedKey&) const = default;
  };
  struct TShapedHash {
    size_t operator()(const TShapedKey& k) const noexcept;
  };
  struct TShaped {
    std::string Text;
    QFont Screen;
    QList<QGlyphRun> Runs;
    QRect Ink;  // around the baseline's start
  };
  std::unordered_map<TShapedKey, TShaped, TShapedHash> Shaped;
};

}  // namespace QuireQt
