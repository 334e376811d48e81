// The QPainter canvas against the raster canvas: the same fills and one-pixel lines, at device
// pixel ratios 1 and 2; text boxes on the brush colour; work outside the clip skipped.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <climits>
#include <functional>

#include "headless/RasterCanvas.h"
#include "platform/TextMeasure.h"
#include "qt/QtCanvas.h"
#include "qt/QtFontEntry.h"
#include "qt/QtText.h"
#include "qt/QtTextMeasurer.h"

namespace {

using Platform::TCanvas;
using Platform::TColor;
using Script = std::function<void(TCanvas&)>;

constexpr int W = 30, H = 28;
// TColor keeps red in the low byte, the reverse of QRgb, so pixels read from an image go through
// TColorOf before they are compared.
constexpr TColor White = 0xFFFFFF, Red = 0x0000FF, Blue = 0xFF0000, Green = 0x00FF00, Grey = 0x808080;

// Takes device pixels: at ratio 2 the logical pixel (3, 4) is spread over x 6 to 7 and y 8 to 9.
TColor ColorAt(const QImage& image, int x, int y) {
  return QuireQt::TColorOf(QColor(image.pixel(x, y)));
}

QImage PaintQt(const Script& script, int dpr, Platform::TPoint* penAfter = nullptr,
               QRect clip = QRect(0, 0, W, H)) {
  QImage image(W * dpr, H * dpr, QImage::Format_RGB32);
  // Has to come before the painter is made, which takes its scale from the image; the scripts can
  // then use the same logical coordinates at every ratio.
  image.setDevicePixelRatio(dpr);
  image.fill(Qt::white);
  QPainter painter(&image);
  QuireQt::TQtCanvas canvas(painter, clip);
  script(canvas);
  if (penAfter) *penAfter = canvas.GetPenPos();
  return image;
}

void Line(TCanvas& c, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  c.MoveTo(x0, y0);
  c.LineTo(x1, y1);
}

// A script runs once on each canvas, so it may draw only through TCanvas and must do the same
// thing every time.
struct PixelCase {
  const char* name;
  Script script;
};

const PixelCase kPixelCases[] = {
    {"overlapping fills, inverted and empty rectangles",
     [](TCanvas& c) {
       c.SetBrushColor(Red);
       c.FillRect({2, 3, 10, 7});
       c.SetBrushColor(Blue);
       // Overlaps the red fill at x 8 to 9, y 3, where the later colour has to win.
       c.FillRect({8, 1, 12, 4});
       c.FillRect({20, 20, 15, 15});
       c.FillRect({4, 10, 4, 19});
     }},
    {"fills reaching past the image and the 32-bit range",
     [](TCanvas& c) {
       c.SetBrushColor(Green);
       c.FillRect({-5, -5, 3, 3});
       // The width, INT_MAX - INT_MIN, does not fit in 32 bits, so a canvas has to clip the edges
       // before it subtracts them.
       c.FillRect({INT_MIN, 18, INT_MAX, 20});
       c.FillRect({28, INT_MIN, INT_MAX, INT_MAX});
     }},
    {"runs both ways, the end point excluded",
     [](TCanvas& c) {
       c.SetPenColor(Red);
       // Paints x 1 to 9; the reverse run below starts at 10 and paints down to 2, so the pixel
       // left out changes sides with the direction.
       Line(c, 1, 1, 10, 1);
       Line(c, 10, 3, 1, 3);
       Line(c, 5, 5, 5, 15);
       Line(c, 7, 15, 7, 5);
       Line(c, 12, 12, 12, 12);  // no pixel
     }},
    {"a border: each corner drawn by the edge that starts there",
     [](TCanvas& c) {
       // Edges are inclusive: right is 11 and bottom 6. The corner (11, 2) is left out by the top
       // edge and drawn grey by the right one, while (2, 6) keeps the first colour because the
       // last line stops short of it.
       const int left = 2, top = 2, right = left + 10 - 1, bottom = top + 5 - 1;
       c.MoveTo(left, bottom);
       c.SetPenColor(White - 1);
       c.LineTo(left, top);
       c.LineTo(right, top);
       c.SetPenColor(Grey);
       c.LineTo(right, bottom);
       c.LineTo(left, bottom);
     }},
    {"diagonals of every octant",
     [](TCanvas& c) {
       c.SetPenColor(Blue);
       Line(c, 0, 0, 20, 7);
       Line(c, 20, 0, 0, 13);
       Line(c, 3, 27, 9, 0);
       Line(c, 25, 2, 2, 25);
       Line(c, 0, 20, 7, 27);
       // 14 across and 7 down: every other step falls exactly between two rows, so both canvases
       // must round ties the same way.
       Line(c, 29, 27, 15, 20);
       Line(c, 14, 14, 18, 10);
     }},
    {"lines leaving the image",
     [](TCanvas& c) {
       c.SetPenColor(Red);
       Line(c, -10, -3, 40, 12);
       // The span of 4,000,000,000 overflows a 32-bit difference, yet the few pixels that cross
       // the image must still be the right ones.
       Line(c, -2000000000, 10, 2000000000, 12);
       Line(c, 15, INT_MIN, 16, INT_MAX);
       Line(c, INT_MIN, 26, INT_MAX, 26);
       Line(c, 40, 40, 50, 20);  // entirely outside
     }},
};

class QtCanvasPixels : public ::testing::TestWithParam<int> {};

TEST_P(QtCanvasPixels, MatchTheRasterCanvas) {
  const int dpr = GetParam();
  for (const PixelCase& c : kPixelCases) {
    SCOPED_TRACE(c.name);
    Headless::TRasterCanvas raster(W, H, White);
    // The reference is drawn once at logical size, whatever the ratio.
    c.script(raster);
    Platform::TPoint pen;
    const QImage image = PaintQt(c.script, dpr, &pen);
    EXPECT_EQ(pen, raster.GetPenPos());
    int mismatches = 0;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x)
        for (int d = 0; d < dpr * dpr; ++d) {
          // d walks the device pixels of one logical pixel: at ratio 2, d = 3 is the offset (1,
          // 1). All of them must have the raster's colour, so lines grow thicker with the ratio
          // and are not smoothed.
          const TColor got = ColorAt(image, x * dpr + d % dpr, y * dpr + d / dpr);
          // The first five differences are reported one by one; the rest are only counted.
          if (got != raster.Pixel(x, y) && mismatches++ < 5)
            ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << std::hex << got << ", raster "
                          << raster.Pixel(x, y);
        }
    EXPECT_EQ(mismatches, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(DevicePixelRatio, QtCanvasPixels, ::testing::Values(1, 2));

TEST(QtCanvas, PaintsOnlyInsideTheClip) {
  const QRect clip(5, 6, 10, 8);
  const QImage image = PaintQt(
      [](TCanvas& c) {
        // The QRect's width and height turn into exclusive edges: 5 + 10 = 15 and 6 + 8 = 14.
        EXPECT_EQ(c.ClipRect(), (Platform::TRect{5, 6, 15, 14}));
        c.SetBrushColor(Red);
        c.FillRect({0, 0, W, H});
        c.SetPenColor(Blue);
        Line(c, 0, 0, W, H);
        c.TextOut(20, 20, "outside");
      },
      1, nullptr, clip);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const TColor got = ColorAt(image, x, y);
      if (!clip.contains(x, y))
        EXPECT_EQ(got, White) << x << "," << y;
      else
        EXPECT_TRUE(got == Red || got == Blue) << x << "," << y;
    }
}

// Where a TextOut put its box and its ink.
struct TextPaint {
  int boxPixels = 0, inkPixels = 0, outside = 0;
  // Start values that the first ink pixel replaces in both min and max. The rows are device rows,
  // so callers divide by the ratio.
  int inkTop = INT_MAX, inkBottom = -1;
};

// Paints "Hello" in red on green and sorts the pixels: inside the expected box pure green is
// background and anything else is ink, including the blended edges of letters; outside it anything
// not white is counted as spilled. The box is in logical pixels.
TextPaint PaintText(int dpr, int32_t x, int32_t y, const Platform::TPoint& box, int size = 10,
                    Platform::TFontStyles style = {}, Platform::TTextMeasurer* measurer = nullptr) {
  const QImage image = PaintQt(
      [&](TCanvas& c) {
        c.SetMeasurer(measurer);
        c.Font().SetSize(size);
        c.Font().SetStyle(style);
        c.SetBrushColor(Green);
        c.Font().SetColor(Red);
        c.TextOut(x, y, "Hello");
      },
      dpr);
  TextPaint r;
  for (int py = 0; py < image.height(); ++py)
    for (int px = 0; px < image.width(); ++px) {
      const TColor got = ColorAt(image, px, py);
      const bool inBox = px >= x * dpr && px < (x + box.x) * dpr && py >= y * dpr && py < (y + box.y) * dpr;
      if (!inBox) {
        r.outside += got != White;
      } else if (got == Green) {
        ++r.boxPixels;
      } else {
        ++r.inkPixels;
        r.inkTop = std::min(r.inkTop, py);
        r.inkBottom = std::max(r.inkBottom, py);
      }
    }
  return r;
}

TEST(QtCanvas, TextOutFillsTheMeasuredBoxAndDrawsAtTheAscent) {
  using Platform::fsBold, Platform::fsItalic, Platform::fsUnderline, Platform::fsStrikeOut;
  QuireQt::TQtTextMeasurer& measurer = QuireQt::QtTextMeasurer();
  for (int dpr : {1, 2})
    for (Platform::TFontStyles style :
         {Platform::TFontStyles{}, Platform::TFontStyles{fsBold, fsItalic},
          Platform::TFontStyles{fsUnderline}, Platform::TFontStyles{fsStrikeOut}}) {
      SCOPED_TRACE(testing::Message() << "ratio " << dpr << ", style " << int(style.Mask()));
      Platform::TFont font;
      font.SetStyle(style);
      // Measured with the same service the canvas is given below. The font here keeps its default
      // size while PaintText is passed 10, so the two sizes must agree for the box to fit.
      const Platform::TPoint box = measurer.TextExtent("Hello", font);
      const int ascent = QuireQt::QFontMetricsOf(font).ascent();
      const TextPaint r = PaintText(dpr, 3, 4, box, 10, style, &measurer);
      EXPECT_EQ(r.outside, 0);  // decorations too stay in the box
      // Ink is an area, so the minimum grows with the square of the ratio.
      EXPECT_GT(r.inkPixels, 10 * dpr * dpr);
      EXPECT_GT(r.boxPixels, r.inkPixels);
      EXPECT_GT(r.inkTop / dpr, 4);
      // "Hello" has no descender: the ink ends at the baseline, ascent pixels below the top;
      // an underline lies just below it.
      const int baseline = 4 + ascent, slack = style.Contains(fsUnderline) ? 3 : 0;
      // The last row above the baseline is baseline - 1, so a plain "Hello" may end there or one
      // row lower.
      EXPECT_GE(r.inkBottom / dpr, baseline - 1);
      EXPECT_LE(r.inkBottom / dpr, baseline + slack);
    }
}

TEST(QtCanvas, LongTextIsDrawnPieceByPieceWhereItShows) {
  // A word of three pieces whose middle piece crosses the image.
  const std::string word(QuireQt::TextPieceBytes * 3, 'l');
  Platform::TFont font;
  // Starting at -first - 100 puts the second piece at x = -100, so the image shows a stretch from
  // inside that piece, and the first lies wholly to the left.
  const int32_t first =
      QuireQt::PieceAdvance(std::string_view(word).substr(0, QuireQt::TextPieceBytes), font);
  const QImage image = PaintQt(
      [&](TCanvas& c) {
        c.SetMeasurer(&QuireQt::QtTextMeasurer());
        c.SetBrushColor(Green);
        c.TextOut(-first - 100, 2, word);
      },
      1);
  int ink = 0, box = 0;
  for (int x = 0; x < W; ++x)
    for (int y = 2; y < 2 + QuireQt::QFontMetricsOf(font).height(); ++y)
      ColorAt(image, x, y) == Green ? ++box : ++ink;
  EXPECT_GT(ink, W);  // a row of "l"s: ink in every few columns
  EXPECT_GT(box, ink);
  // The text starts at row 2, so the rows above must stay untouched.
  EXPECT_EQ(ColorAt(image, 0, 0), White);
}

TEST(QtCanvas, TextBoxFollowsTheMeasuringServiceInForce) {
  // A canvas that no page gives a service draws with the fixed metrics: "Hello" in 5 points is
  // a 25 x 10 box.
  const TextPaint r = PaintText(1, 2, 3, {25, 10}, 5);
  EXPECT_EQ(r.outside, 0);
  EXPECT_GT(r.inkPixels, 5);
  EXPECT_EQ(r.boxPixels + r.inkPixels, 25 * 10);
}

}  // namespace
