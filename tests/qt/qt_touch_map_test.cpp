// The screen canvas leaves out a word's box fill where its pixels are known to hold the ground's
// colour already: a fill left out wrongly would lose ink drawn there, so the map must see every
// mark, to the pixel and across the words of its rows.
#include <gtest/gtest.h>

#include "qt/TouchMap.h"

namespace {

using QuireQt::TTouchMap;

constexpr QRgb kWhite = 0xFFFFFFFFu, kGrey = 0xFF808080u;

TEST(TouchMap, AFillIsLeftOutOnlyOnUntouchedGroundOfItsColour) {
  TTouchMap map({100, 200, 400, 300});  // the paint's area, not at the origin
  EXPECT_FALSE(map.Plain(110, 210, 150, 230, kWhite, true)) << "no ground yet";
  map.Ground(100, 200, 300, 280, kWhite, true);
  map.Mark(145, 225, 160, 240);  // a word's ink
  map.Mark(162, 200, 230, 201);  // one row, across two words of the map's rows
  const struct {
    const char* Name;
    int64_t Left, Top, Right, Bottom;
    QRgb Rgb;
    bool Plain;
  } cases[] = {
      {"untouched", 110, 210, 140, 230, kWhite, true},
      {"overlaps the ink", 110, 210, 146, 230, kWhite, false},
      {"next to the ink", 160, 225, 162, 240, kWhite, true},
      {"below the ink", 145, 240, 160, 260, kWhite, true},
      {"the marked row", 229, 195, 240, 205, kWhite, false},
      {"past the marked row", 230, 200, 300, 201, kWhite, true},
      {"another colour", 110, 210, 140, 230, kGrey, false},
      {"partly off the ground", 250, 250, 350, 290, kWhite, false},
      {"outside the area", 500, 210, 540, 230, kWhite, true},
  };
  for (const auto& c : cases) EXPECT_EQ(map.Plain(c.Left, c.Top, c.Right, c.Bottom, c.Rgb, true), c.Plain) << c.Name;
  EXPECT_FALSE(map.Plain(110, 210, 140, 230, kWhite, false)) << "a fill that is not opaque";

  // A fill of the ground's colour makes its pixels ground again; another colour marks them.
  map.Filled(140, 220, 170, 245, kWhite, true);
  EXPECT_TRUE(map.Plain(110, 210, 160, 240, kWhite, true));
  map.Filled(120, 250, 130, 260, kGrey, true);
  EXPECT_FALSE(map.Plain(125, 255, 126, 256, kWhite, true));
  // A new ground replaces the old one, marks and all.
  map.Ground(100, 250, 200, 300, kGrey, true);
  EXPECT_TRUE(map.Plain(125, 255, 126, 256, kGrey, true));
  EXPECT_FALSE(map.Plain(110, 210, 140, 230, kWhite, true));
}

}  // namespace
