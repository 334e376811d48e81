// The headless raster canvas: pixel-exact fills, lines and text boxes, clipped to the image.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "headless/RasterCanvas.h"

namespace {

using Headless::TRasterCanvas;
using Platform::TColor;
using Platform::TPoint;

// The distance from Min to Max is 4294967295, too much for int32_t, so widths and slopes between
// them need wider arithmetic.
constexpr int32_t Min = std::numeric_limits<int32_t>::min(), Max = std::numeric_limits<int32_t>::max();

// One character per pixel: '#' for `ink`, '.' for anything else.
std::vector<std::string> Rows(const TRasterCanvas& canvas, TColor ink) {
  std::vector<std::string> rows;
  for (int32_t y = 0; y < canvas.Height(); ++y) {
    std::string row;
    // The comparison binds tighter than the conditional, so one character is appended for each
    // pixel, chosen by an exact colour match.
    for (int32_t x = 0; x < canvas.Width(); ++x) row += canvas.Pixel(x, y) == ink ? '#' : '.';
    rows.push_back(row);
  }
  return rows;
}

TEST(RasterFill, RightAndBottomEdgesExcludedAndClipped) {
  struct {
    Platform::TRect Rect;
    std::vector<std::string> Expected;
  } cases[] = {
      {{1, 1, 4, 3}, {".....", ".###.", ".###.", "....."}},
      {{3, 2, 3, 4}, {".....", ".....", ".....", "....."}},  // empty
      {{4, 3, 1, 1}, {".....", ".....", ".....", "....."}},  // inverted
      {{-5, -5, 2, 1}, {"##...", ".....", ".....", "....."}},
      {{Min, Min, Max, Max}, {"#####", "#####", "#####", "#####"}},
  };
  for (const auto& c : cases) {
    TRasterCanvas canvas(5, 4);
    canvas.SetBrushColor(0xFF00AA);  // the high byte is not a colour
    // {1, 1, 4, 3} paints x 1 to 3 and y 1 to 2. {-5, -5, 2, 1} is cut to x 0 and 1 in row 0. A
    // rectangle with swapped edges paints nothing; it is not turned round.
    canvas.FillRect(c.Rect);
    EXPECT_EQ(Rows(canvas, 0x0000AA | 0xFF0000), c.Expected);
  }
}

TEST(RasterLine, EndPointExcludedPenLeftThere) {
  // From (5,0) to (1,2) x takes four steps while y gains 0.5 at each: x 5 is in row 0, x 4 and 3
  // are in row 1, x 2 is in row 2, and the end at x 1 stays unpainted.
  struct {
    TPoint From, To;
    std::vector<std::string> Expected;
  } cases[] = {
      {{1, 1}, {5, 1}, {"......", ".####.", "......", "......"}},
      {{4, 3}, {0, 3}, {"......", "......", "......", ".####."}},
      {{2, 0}, {2, 3}, {"..#...", "..#...", "..#...", "......"}},
      {{0, 3}, {0, 0}, {"......", "#.....", "#.....", "#....."}},
      {{0, 0}, {3, 3}, {"#.....", ".#....", "..#...", "......"}},
      // halves step away from the start: 0.5 -> 1, 1.5 -> 2
      {{0, 0}, {4, 2}, {"#.....", ".##...", "...#..", "......"}},
      {{5, 0}, {1, 2}, {".....#", "...##.", "..#...", "......"}},
      {{3, 3}, {3, 3}, {"......", "......", "......", "......"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.From.x << "," << c.From.y << " -> " << c.To.x << "," << c.To.y);
    TRasterCanvas canvas(6, 4);
    canvas.SetPenColor(0x123456);
    canvas.MoveTo(c.From.x, c.From.y);
    canvas.LineTo(c.To.x, c.To.y);
    EXPECT_EQ(Rows(canvas, 0x123456), c.Expected);
    // The pen reaches the end point although that pixel is not painted, so a following LineTo
    // starts there and paints the joint once.
    EXPECT_EQ(canvas.GetPenPos(), c.To);
  }
}

TEST(RasterLine, FarEndsAreClippedWithoutWalkingThem) {
  TRasterCanvas canvas(6, 4);
  canvas.SetPenColor(0x00FF00);
  canvas.MoveTo(Min, 1);
  canvas.LineTo(Max, 1);
  canvas.MoveTo(Max, Max);
  canvas.LineTo(Min, Min);  // the diagonal through the image
  canvas.MoveTo(-1000000000, 3);
  canvas.LineTo(1000000000, -3);  // at x = 0 it has come down by round(3) = 3: row 0
  // Row 1 comes from the first line and row 0 from the third, whose slope is too small to leave
  // that row within six pixels. The pixels at (2,2) and (3,3) can only come from the diagonal.
  EXPECT_EQ(Rows(canvas, 0x00FF00), (std::vector<std::string>{"######", "######", "..#...", "...#.."}));
  EXPECT_EQ(canvas.Pixel(0, 0), 0x00FF00u);
}

TEST(RasterText, BoxInTheBrushColourInkInsideEachCell) {
  TRasterCanvas canvas(16, 10);
  canvas.SetBrushColor(0x0000FF);
  canvas.Font().SetSize(4);  // 4 pixels a byte, 8 high
  canvas.Font().SetColor(0x00FF00);
  canvas.TextOut(1, 1, "a b");
  // box (1,1)-(13,9); cells at x 1, 5, 9; the space has no ink
  const std::vector<std::string> background = Rows(canvas, 0x0000FF);
  // Both maps read the same image, so the gaps in the background rows are where the ink lies. Each
  // cell keeps a margin of one pixel: the cell at x 1 to 4 has ink at x 2 and 3, in rows 2 to 7.
  const std::vector<std::string> ink = Rows(canvas, 0x00FF00);
  EXPECT_EQ(background, (std::vector<std::string>{"................", ".############...", ".#..######..#...",
                                                  ".#..######..#...", ".#..######..#...", ".#..######..#...",
                                                  ".#..######..#...", ".#..######..#...", ".############...",
                                                  "................"}));
  EXPECT_EQ(ink[1], "................");
  EXPECT_EQ(ink[2], "..##......##....");
  EXPECT_EQ(ink[7], "..##......##....");
}

TEST(RasterText, BoldCellsAndFarPositions) {
  TRasterCanvas canvas(8, 4);
  canvas.Font().SetSize(2);
  canvas.Font().SetStyle({Platform::fsBold});  // 3 pixels a byte, 4 high
  canvas.SetBrushColor(0xAAAAAA);
  canvas.TextOut(0, 0, "xy");
  // No font colour is set here, so the ink is expected in the initial black. The cells start at x
  // 0 and 3, and the margin leaves ink one pixel wide at x 1 and 4.
  EXPECT_EQ(Rows(canvas, 0x000000),
            (std::vector<std::string>{"........", ".#..#...", ".#..#...", "........"}));
  // At 3 pixels a byte this text is 300000 pixels wide, so adding its width to Max would overflow
  // int32_t.
  canvas.TextOut(Max, Max, std::string(100000, 'w'));
  canvas.TextOut(Min, 0, "far");
  // The first box ends before x 6, so this corner still has the image's initial white unless one
  // of the far texts wrapped round into view.
  EXPECT_EQ(canvas.Pixel(7, 3), 0xFFFFFFu);
}

}  // namespace
