// Attribute texts split into key and value, the readers of values, and entity decoding.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "parser/Parser.h"

using namespace Parser;

namespace {

// Text is one attribute as it stands in a tag, quotes included; Key and lValue are the two halves
// expected from it.
struct TSplitCase {
  std::string Text;
  std::string Key;
  std::string lValue;
};
// Names the case in test listings and failures (the bytes of a struct vary from run to run).
void PrintTo(const TSplitCase& c, std::ostream* os) {
  *os << testing::PrintToString(c.Text);
}

class ParamSplitTest : public testing::TestWithParam<TSplitCase> {};

TEST_P(ParamSplitTest, KeyAndValue) {
  // The constructor does the splitting, so both halves are fixed before either is read.
  const THTMLParam p(GetParam().Text);
  EXPECT_EQ(p.Key(), GetParam().Key);
  EXPECT_EQ(p.lValue(), GetParam().lValue);
}

// The first equals sign splits, so "A=B=C" gives the value B=C. Blanks around key and value go,
// but those inside quotes stay: ' x ' keeps both. A closing quote is dropped only when it matches
// the opening one, so 'x" keeps the double quote, and x' without an opener stays whole. A missing
// closer is accepted.
INSTANTIATE_TEST_SUITE_P(THTMLParam, ParamSplitTest,
                         testing::Values(TSplitCase{"WIDTH=50%", "WIDTH", "50%"},
                                         TSplitCase{"NOWRAP", "NOWRAP", ""},
                                         TSplitCase{"nowrap\xE9", "NOWRAP\xE9", ""}, TSplitCase{"=", "", ""},
                                         TSplitCase{"face='Times New Roman'", "FACE", "Times New Roman"},
                                         TSplitCase{"a=' x '", "A", " x "}, TSplitCase{"a='x", "A", "x"},
                                         TSplitCase{"a=x'", "A", "x'"}, TSplitCase{"a=''", "A", ""},
                                         TSplitCase{"a='", "A", ""}, TSplitCase{"a=\"it's\"", "A", "it's"},
                                         TSplitCase{"a='x\"", "A", "x\""}, TSplitCase{"A=B=C", "A", "B=C"},
                                         TSplitCase{" k \t= \tv ", "K", "v"}));

// Value() is for comparing and lValue() for showing. The byte E9 is outside A to Z and stays as it
// is in both.
TEST(THTMLParam, ValueIsUpperCasedAToZOnly) {
  const THTMLParam p("face='Times New \xE9m'");
  EXPECT_EQ(p.Value(), "TIMES NEW \xE9M");
  EXPECT_EQ(p.lValue(), "Times New \xE9m");
}

// A longer value is cut without an error; the last 8000 of the 40000 characters are lost.
TEST(THTMLParam, ValueKeepsAtMost32000Characters) {
  const THTMLParam p("A=" + std::string(40000, 'v'));
  EXPECT_EQ(p.lValue(), std::string(32000, 'v'));
}

// Value counts only where Ok is true; the failing rows just carry 0.
struct TIntCase {
  std::string Text;
  bool Ok;
  int32_t Value;
};
void PrintTo(const TIntCase& c, std::ostream* os) {
  *os << testing::PrintToString(c.Text);
}

class IntConversionTest : public testing::TestWithParam<TIntCase> {};

// The text goes through both readers. The quotes put around it for IntValue keep its blanks, so "5
// " reaches the conversion with its trailing space and fails there as well.
TEST_P(IntConversionTest, Converts) {
  int32_t value = 12345;
  const bool ok = StrToIntChecked(GetParam().Text, value);
  EXPECT_EQ(ok, GetParam().Ok);
  // What the output variable holds after a failure isn't checked here, so callers shouldn't rely
  // on it.
  if (ok) {
    EXPECT_EQ(value, GetParam().Value);
  }
  // IntValue maps every failure to 0
  EXPECT_EQ(THTMLParam("X='" + GetParam().Text + "'").IntValue(), GetParam().Ok ? GetParam().Value : 0);
}

// Decimal numbers must fit 32 bits signed: 2147483647 passes and one more fails. A dollar sign
// starts hexadecimal, where up to eight digits fill the bits, so $FFFFFFFF is -1 and a ninth digit
// fails. A sign before the dollar, the 0x form and trailing characters are refused.
INSTANTIATE_TEST_SUITE_P(
    StrToIntChecked, IntConversionTest,
    testing::Values(TIntCase{"12", true, 12}, TIntCase{"-4", true, -4}, TIntCase{"+7", true, 7},
                    TIntCase{"007", true, 7}, TIntCase{"2147483647", true, INT32_MAX},
                    TIntCase{"-2147483648", true, INT32_MIN}, TIntCase{"2147483648", false, 0},
                    TIntCase{"-2147483649", false, 0}, TIntCase{"99999999999999999999999", false, 0},
                    TIntCase{"$10", true, 16}, TIntCase{"$fF", true, 255},
                    TIntCase{"$ffdec4b0", true, int32_t(0xFFDEC4B0u)}, TIntCase{"$FFFFFFFF", true, -1},
                    TIntCase{"$123456789", false, 0}, TIntCase{"$", false, 0}, TIntCase{"$G", false, 0},
                    TIntCase{"-$10", false, 0}, TIntCase{"0x10", false, 0}, TIntCase{"", false, 0},
                    TIntCase{"-", false, 0}, TIntCase{"12px", false, 0}, TIntCase{"1 2", false, 0},
                    TIntCase{"5 ", false, 0}, TIntCase{"\t5", false, 0}, TIntCase{"- 5", false, 0}));

// Only spaces may lead, as a tab fails in the table above. Spaces with no number after them are a
// failure and not zero.
TEST(StrToIntChecked, SkipsLeadingSpaces) {
  int32_t value = 0;
  EXPECT_TRUE(StrToIntChecked("   -9", value));
  EXPECT_EQ(value, -9);
  EXPECT_TRUE(StrToIntChecked("  $a", value));
  EXPECT_EQ(value, 10);
  EXPECT_FALSE(StrToIntChecked("   ", value));
}

// Expected pairs a number with its unit; 0 with stBest stands for an empty or unreadable size.
struct TSizeCase {
  std::string lValue;
  TSizeInfo Expected;
};
void PrintTo(const TSizeCase& c, std::ostream* os) {
  *os << testing::PrintToString(c.lValue);
}

class SizeValueTest : public testing::TestWithParam<TSizeCase> {};

TEST_P(SizeValueTest, Reads) {
  // The quotes let blanks around the size reach the reader, which has to deal with them itself.
  const TSizeInfo got = THTMLParam("W='" + GetParam().lValue + "'").GetSizeValue();
  EXPECT_EQ(got.SizeType, GetParam().Expected.SizeType) << GetParam().lValue;
  EXPECT_EQ(got.Size, GetParam().Expected.Size) << GetParam().lValue;
}

// Percentages are held between 1 and 100, so 0% gives 1 and 150% gives 100, while pixels aren't
// limited and -3 stays. Outer blanks are trimmed, but "50 %" leaves "50 " before the sign, which
// isn't a number. A percentage too large for the integer isn't clamped: it counts as unreadable.
INSTANTIATE_TEST_SUITE_P(
    GetSizeValue, SizeValueTest,
    testing::Values(TSizeCase{"", SizeInfo(0, stBest)}, TSizeCase{"50%", SizeInfo(50, stPercent)},
                    TSizeCase{"0%", SizeInfo(1, stPercent)}, TSizeCase{"-5%", SizeInfo(1, stPercent)},
                    TSizeCase{"150%", SizeInfo(100, stPercent)}, TSizeCase{"200", SizeInfo(200, stPixel)},
                    TSizeCase{"-3", SizeInfo(-3, stPixel)}, TSizeCase{"0", SizeInfo(0, stPixel)},
                    TSizeCase{" 40% ", SizeInfo(40, stPercent)}, TSizeCase{"50px", SizeInfo(0, stBest)},
                    TSizeCase{"50 %", SizeInfo(0, stBest)}, TSizeCase{"%", SizeInfo(0, stBest)},
                    TSizeCase{"abc", SizeInfo(0, stBest)}, TSizeCase{"$10", SizeInfo(16, stPixel)},
                    TSizeCase{"$64%", SizeInfo(100, stPercent)},
                    TSizeCase{"9999999999%", SizeInfo(0, stBest)}));

// One text is read by both the vertical and the horizontal reader, so a row gives both answers.
struct TAlignCase {
  std::string lValue;
  TVerticalAlign V;
  THorizontalAlign H;
};
void PrintTo(const TAlignCase& c, std::ostream* os) {
  *os << testing::PrintToString(c.lValue);
}

class AlignTest : public testing::TestWithParam<TAlignCase> {};

TEST_P(AlignTest, Reads) {
  const THTMLParam p("ALIGN='" + GetParam().lValue + "'");
  EXPECT_EQ(p.VAlign(), GetParam().V) << GetParam().lValue;
  EXPECT_EQ(p.HAlign(), GetParam().H) << GetParam().lValue;
}

// A word that one reader doesn't know gives that reader's default, vaMiddle or haLeft: "LEFT" is
// middle vertically and "TOP" is left horizontally. Case doesn't matter, but blanks do, so " top "
// falls back to both defaults.
INSTANTIATE_TEST_SUITE_P(
    VAlignAndHAlign, AlignTest,
    testing::Values(TAlignCase{"TOP", vaTop, haLeft}, TAlignCase{"middle", vaMiddle, haCenter},
                    TAlignCase{"Center", vaMiddle, haCenter}, TAlignCase{"bottom", vaBottom, haLeft},
                    TAlignCase{"LEFT", vaMiddle, haLeft}, TAlignCase{"right", vaMiddle, haRight},
                    TAlignCase{"", vaMiddle, haLeft}, TAlignCase{" top ", vaMiddle, haLeft},
                    TAlignCase{"RIGHTS", vaMiddle, haLeft}));

struct TColorCase {
  std::string lValue;
  // Red is in the lowest byte and blue in the third, the reverse of the written order, with FF in
  // the top byte. Plain 0 means unreadable, which keeps it distinct from black, 0xFF000000.
  uint32_t Color;
};
void PrintTo(const TColorCase& c, std::ostream* os) {
  *os << testing::PrintToString(c.lValue);
}

class ColorTest : public testing::TestWithParam<TColorCase> {};

TEST_P(ColorTest, Reads) {
  EXPECT_EQ(THTMLParam("C='" + GetParam().lValue + "'").ColorValue(), GetParam().Color) << GetParam().lValue;
}

// Short values are filled with zeros on the right: #ABC reads as ABC000, so red AB, green C0 and
// blue 00 give 0xFF00C0AB. It isn't the doubling known from style sheets. Past six digits nothing
// is read, so the GG in #123456GG does no harm, while within the first six it spoils the colour.
// Names ignore case but not blanks.
INSTANTIATE_TEST_SUITE_P(
    GetColor, ColorTest,
    testing::Values(TColorCase{"#FF0000", 0xFF0000FFu}, TColorCase{"#00ff00", 0xFF00FF00u},
                    TColorCase{"#000000", 0xFF000000u}, TColorCase{"#", 0xFF000000u},
                    TColorCase{"#F", 0xFF0000F0u}, TColorCase{"#ABC", 0xFF00C0ABu},
                    TColorCase{"#12345678", 0xFF563412u}, TColorCase{"#123456GG", 0xFF563412u},
                    TColorCase{"#GG0000", 0u}, TColorCase{"#-10000", 0u}, TColorCase{"# 10000", 0u},
                    TColorCase{"gainsboro", 0xFFDCDCDCu}, TColorCase{"LightSteelBlue", 0xFFDEC4B0u},
                    TColorCase{"WHITESMOKE", 0xFFF5F5F5u}, TColorCase{"blueviolet", 0xFFE22B8Au},
                    TColorCase{" gainsboro", 0u}, TColorCase{"red", 0u}, TColorCase{"$FF0000", 0u},
                    TColorCase{"", 0u}));

struct TPlainCase {
  std::string Text;
  std::string Plain;
};
void PrintTo(const TPlainCase& c, std::ostream* os) {
  *os << testing::PrintToString(c.Text);
}

class HTMLToPlainTest : public testing::TestWithParam<TPlainCase> {};

TEST_P(HTMLToPlainTest, Decodes) {
  // The whole text is converted in one call and compared byte for byte, zero bytes included.
  EXPECT_EQ(HTMLToPlain(GetParam().Text), GetParam().Plain);
}

// The order of decoding shows when &amp; uncovers another entity: &amp;lt; stops at &lt;, but
// &amp;#183; goes on to the byte B7. Names are case-sensitive and need their semicolon, and &#160;
// is left alone although &nbsp; becomes a space. The last row gives its lengths because a zero
// byte would otherwise end the string.
INSTANTIATE_TEST_SUITE_P(
    HTMLToPlain, HTMLToPlainTest,
    testing::Values(TPlainCase{"&lt;B&gt;", "<B>"}, TPlainCase{"a&nbsp;b", "a b"},
                    TPlainCase{"&quot;x&quot;", "\"x\""}, TPlainCase{"&amp;lt;", "&lt;"},
                    TPlainCase{"&amp;gt;", "&gt;"}, TPlainCase{"&amp;#183;", "\xB7"},
                    TPlainCase{"&#8226;&#183;&#149;", "\xB7\xB7\x95"}, TPlainCase{"&AMP;", "&AMP;"},
                    TPlainCase{"&nbsp", "&nbsp"}, TPlainCase{"&#160;", "&#160;"}, TPlainCase{"&&gt;;", "&>;"},
                    TPlainCase{"", ""}, TPlainCase{std::string("\0&lt;\xFF", 6), std::string("\0<\xFF", 3)}));

// The input has no blank and is 150000 bytes long, so neither the end of a word nor the
// 32000-character limit on attributes may stop the decoding. Each round turns 15 bytes into 6.
TEST(HTMLToPlain, ManyEntitiesInOneWord) {
  std::string text;
  std::string plain;
  for (int i = 0; i < 10000; ++i) {
    text += "&amp;lt;x&nbsp;";
    plain += "&lt;x ";
  }
  EXPECT_EQ(HTMLToPlain(text), plain);
}

}  // namespace
