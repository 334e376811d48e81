// The font cache: one font per key, FONT attributes turned into fonts, the process-wide objects.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "layout/FontCache.h"
#include "layout/Group.h"
#include "layout/Table.h"
#include "support/CaseName.h"

namespace {

using Platform::fsBold;
using Platform::fsItalic;
using Platform::TFont;
using Platform::TFontStyles;
using Quire::TFontCache;

// The key is face, size, style and colour together. GetFont makes a font when the key is new,
// while FindFont only looks and gives null for a key not yet made.
TEST(FontCache, OneFontPerKey) {
  TFontCache cache;
  TFont* a = cache.GetFont("Arial", 10, {}, 0);
  EXPECT_EQ(cache.GetFont("Arial", 10, {}, 0), a);
  EXPECT_EQ(cache.Fonts().size(), 1u);
  EXPECT_EQ(a->GetName(), "Arial");
  EXPECT_EQ(a->GetSize(), 10);
  // any part of the key makes another font; face names are compared byte for byte
  TFont* others[] = {cache.GetFont("ARIAL", 10, {}, 0), cache.GetFont("Arial", 12, {}, 0),
                     cache.GetFont("Arial", 10, {fsBold}, 0),
                     cache.GetFont("Arial", 10, {fsBold, fsItalic}, 0), cache.GetFont("Arial", 10, {}, 0xFF)};
  ASSERT_EQ(cache.Fonts().size(), 6u);
  // The first font sits at index 0, so the five others are expected at 1 to 5.
  for (size_t i = 0; i < std::size(others); ++i) {
    EXPECT_NE(others[i], a);
    EXPECT_EQ(cache.Fonts()[i + 1].get(), others[i]);  // in creation order
  }
  EXPECT_EQ(cache.FindFont("Arial", 10, {fsBold}, 0), others[2]);
  EXPECT_EQ(cache.FindFont("Arial", 11, {}, 0), nullptr);
  EXPECT_EQ(cache.FindFont("", 10, {}, 0), nullptr);
  // Setting the default records the values without making a font: the count stays at 6 and a
  // search for that key still finds nothing.
  cache.SetDefaultFont("Courier", 99, {fsBold});
  EXPECT_EQ(cache.Fonts().size(), 6u);
  EXPECT_EQ(cache.FindFont("Courier", 99, {fsBold}, 0), nullptr);
}

TEST(FontCache, ManyDistinctColoursStayDistinct) {
  TFontCache cache;
  for (uint32_t c = 0; c < 20000; ++c) cache.GetFont("Arial", 10, {}, c);
  // The second pass must find the fonts of the first. The colour check catches two keys taken for
  // one, and the final count catches a key stored twice.
  for (uint32_t c = 0; c < 20000; ++c) ASSERT_EQ(cache.GetFont("Arial", 10, {}, c)->GetColor(), c);
  EXPECT_EQ(cache.Fonts().size(), 20000u);
}

// Face, Size and Color are what the derived font should have. The style has no field because each
// case expects the base's bold.
struct TParamsCase {
  const char* Name;
  std::vector<const char*> Attributes;
  std::string Face;
  int32_t Size;
  Platform::TColor Color;
};
// Names the case in test listings and failures (the bytes of a struct vary from run to run).
void PrintTo(const TParamsCase& c, std::ostream* os) {
  *os << c.Name;
}

class FontByParams : public ::testing::TestWithParam<TParamsCase> {};

// The base: Verdana 12 points, bold, colour 0x112233.
TEST_P(FontByParams, DerivesFromTheBaseFont) {
  const TParamsCase& c = GetParam();
  TFontCache cache;
  TFont* base = cache.GetFont("Verdana", 12, {fsBold}, 0x112233);
  Parser::THTMLParams params;
  for (const char* a : c.Attributes) params.Add(a);
  TFont* font = cache.FontByParams(*base, params);
  EXPECT_EQ(font->GetName(), c.Face);
  EXPECT_EQ(font->GetSize(), c.Size);
  EXPECT_EQ(font->GetStyle(), (TFontStyles{fsBold}));  // the style carries over
  EXPECT_EQ(font->GetColor(), c.Color);
  // The derived font comes from the cache as well, so the same base and attributes give the same
  // object again.
  EXPECT_EQ(cache.FontByParams(*base, params), font);
}

// SIZE picks a point size from a scale that ends at 8 and 24, so values outside it land on the
// nearer end. It is not relative to the base: "+2" gives 10 points, not something above 12, and
// leaving SIZE out also gives 10. Colours are stored with red in the lowest byte, so #FF0000
// becomes 0x0000FF.
INSTANTIATE_TEST_SUITE_P(
    Cases, FontByParams,
    ::testing::Values(
        TParamsCase{"NoSizeGivesTenPoints", {"COLOR=#FF0000"}, "Verdana", 10, 0x0000FF},
        TParamsCase{"Nothing", {}, "Verdana", 10, 0x112233},
        TParamsCase{"Size1", {"SIZE=1"}, "Verdana", 8, 0x112233},
        TParamsCase{"Size3", {"SIZE=3"}, "Verdana", 12, 0x112233},
        TParamsCase{"Size6", {"SIZE=6"}, "Verdana", 24, 0x112233},
        TParamsCase{"Size7", {"SIZE=7"}, "Verdana", 24, 0x112233},
        TParamsCase{"Size0", {"SIZE=0"}, "Verdana", 8, 0x112233},
        TParamsCase{"SizeMinus1", {"SIZE=-1"}, "Verdana", 8, 0x112233},
        TParamsCase{"SizePlus2", {"SIZE=+2"}, "Verdana", 10, 0x112233},
        TParamsCase{"SizeNotANumber", {"SIZE=big"}, "Verdana", 8, 0x112233},
        TParamsCase{"SizeSmallest", {"SIZE=-2147483648"}, "Verdana", 8, 0x112233},
        TParamsCase{"SizeLargest", {"SIZE=2147483647"}, "Verdana", 24, 0x112233},
        TParamsCase{"FaceUpperCased", {"face=times new roman"}, "TIMES NEW ROMAN", 10, 0x112233},
        TParamsCase{"LaterColourWins", {"COLOR=#00FF00", "color=#0000FF"}, "Verdana", 10, 0xFF0000},
        TParamsCase{"OthersIgnored", {"WIDTH=5", "SIZE=4", "ALIGN=center"}, "Verdana", 14, 0x112233}),
    VellumTest::CaseName);

// A backend keeps its own font object beside ours; it must not outlive a change.
TEST(Font, HandleDroppedOnChangeOnlyAndAssignTakesAllFour) {
  struct THandle final : Platform::TFontHandle {};
  TFont font;
  // The font takes ownership of a fresh handle, so each check starts with one present.
  auto withHandle = [&font] {
    font.SetHandle(std::make_unique<THandle>());
    return font.GetHandle();
  };
  withHandle();
  // These four values equal those of a new font: Arial, 10 points, no style, colour 0. Setters
  // compare before they drop the handle.
  font.SetName("Arial");
  font.SetSize(10);
  font.SetStyle({});
  font.SetColor(0);
  EXPECT_NE(font.GetHandle(), nullptr);  // the defaults set again: no change
  const std::function<void()> changes[] = {[&] { font.SetName("Courier"); }, [&] { font.SetSize(11); },
                                           [&] { font.SetStyle({fsItalic}); }, [&] { font.SetColor(5); }};
  for (const auto& change : changes) {
    // Each change drops the handle, so a new one is needed before the next, or that check would
    // pass without testing anything.
    withHandle();
    change();
    EXPECT_EQ(font.GetHandle(), nullptr);
  }
  // The four changes above add up, so the font is now Courier, 11 points, italic, colour 5.
  TFont copy;
  copy.Assign(font);
  EXPECT_EQ(copy.GetName(), "Courier");
  EXPECT_EQ(copy.GetSize(), 11);
  EXPECT_EQ(copy.GetStyle(), (TFontStyles{fsItalic}));
  EXPECT_EQ(copy.GetColor(), 5u);
  copy.SetHandle(std::make_unique<THandle>());
  copy.Assign(font);  // painting assigns the same font again and again
  EXPECT_NE(copy.GetHandle(), nullptr);
  // One differing property is enough for Assign to count as a change and drop the copy's handle.
  font.SetColor(6);
  copy.Assign(font);
  EXPECT_EQ(copy.GetHandle(), nullptr);
  EXPECT_EQ(copy.GetColor(), 6u);
}

// Each root element reaches a cache through the host of its arena. The search in b comes before b
// makes its own font, to show that a's font is not visible there; the same key then gives b a
// separate object.
TEST(PageFonts, EachPageKeepsFontsOfItsOwn) {
  auto first = Quire::CreateRootElement<Quire::THTMLGroup>();
  auto second = Quire::CreateRootElement<Quire::THTMLGroup>();
  Quire::TFontCache& a = Quire::TElementArena::HostOf(first.get()).Fonts();
  Quire::TFontCache& b = Quire::TElementArena::HostOf(second.get()).Fonts();
  TFont* font = a.GetFont("Arial", 10, {}, 0);
  EXPECT_EQ(a.FindFont("Arial", 10, {}, 0), font);
  EXPECT_EQ(b.FindFont("Arial", 10, {}, 0), nullptr);
  EXPECT_NE(b.GetFont("Arial", 10, {}, 0), font);
}

}  // namespace
