// The page's text in reading order: separators, positions, hit-testing, search and mark-up.
// Fixed metrics: a byte of an S-point font advances S pixels, height 2 x S; the root's padding
// puts the first word at (4, 4).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "BuilderTestSupport.h"
#include "headless/Controls.h"
#include "platform/TextMeasure.h"
#include "support/CaseName.h"
#include "text/PageText.h"

namespace {

using namespace Quire;
using BuilderTest::PageTest;

struct TextCase {
  const char* Name;
  const char* Page;
  const char* Text;
};

class PageTextSeparators : public PageTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(PageTextSeparators, TextInReadingOrder) {
  const TPageText text(&Load(GetParam().Page));
  EXPECT_EQ(text.Text(), GetParam().Text);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, PageTextSeparators,
    ::testing::Values(
        TextCase{"Words", "Hello  big\nworld", "Hello big world"},
        TextCase{"Break", "one<BR>two<BR><BR>three", "one\ntwo\nthree"},
        TextCase{"BreakFirstInGroup", "<P><BR>x</P>", "x"},
        TextCase{"Paragraphs", "<P>first para</P><P>second</P>tail", "first para\nsecond\ntail"},
        TextCase{"Headings", "<H1>Title</H1>Body <H3>Sub head</H3>more", "Title\nBody\nSub head\nmore"},
        TextCase{"InlineBoldAndFont", "plain <B>bold</B> <FONT SIZE=4>big</FONT> end", "plain bold big end"},
        TextCase{"Entities", "a&amp;b &lt;c&gt;", "a&b <c>"},
        TextCase{"Rule", "above<HR>below", "above\nbelow"},
        TextCase{"Center", "<CENTER>mid dle</CENTER>next", "mid dle\nnext"},
        TextCase{"Table", "<TABLE><TR><TD>a</TD><TD>b c</TD></TR><TR><TD>d</TD><TD>e</TD></TR></TABLE>after",
                 "a\tb c\nd\te\nafter"},
        // An empty cell keeps its tab, so columns stay in step; trailing empty cells add nothing.
        TextCase{"EmptyCells",
                 "<TABLE><TR><TD>a</TD><TD></TD><TD>c</TD><TD></TD></TR><TR><TD></TD><TD>x</TD></TR></TABLE>",
                 "a\t\tc\n\tx"},
        // A cell's own paragraph end gives way to the tab to the next cell.
        TextCase{"ParagraphInCell", "<TABLE><TR><TD><P>a</P></TD><TD>b<BR></TD><TD>c</TD></TR></TABLE>",
                 "a\tb\tc"},
        TextCase{"NestedTable",
                 "<TABLE><TR><TD>x<TABLE><TR><TD>i</TD><TD>j</TD></TR></TABLE></TD><TD>y</TD></TR></TABLE>",
                 "x\ni\tj\ty"},
        // A cell spanning rows belongs to the row it starts in.
        TextCase{"Spans",
                 "<TABLE><TR><TD ROWSPAN=2>tall</TD><TD>r1</TD></TR><TR><TD>r2</TD></TR>"
                 "<TR><TD COLSPAN=2>wide</TD></TR></TABLE>",
                 "tall\tr1\nr2\nwide"},
        TextCase{"HiddenTable", "a<TABLE VISIBLE=0><TR><TD>gone</TD></TR></TABLE>b", "a\nb"},
        TextCase{"Empty", "", ""}),
    VellumTest::CaseName);

class PageTextPositions : public PageTest {};

TEST_F(PageTextPositions, OffsetsAndSlices) {
  const TPageText text(&Load("Hello big<BR>world"));
  ASSERT_EQ(text.Text(), "Hello big\nworld");
  EXPECT_EQ(text.OffsetOf({1, 2}), 8);
  EXPECT_EQ(text.PosAt(8), (TTextPos{1, 2}));
  // The end of a word and the separator after it: the separator belongs to the next word.
  EXPECT_EQ(text.PosAt(5), (TTextPos{0, 5}));
  EXPECT_EQ(text.PosAt(9), (TTextPos{1, 3}));
  EXPECT_EQ(text.PosAt(6), (TTextPos{1, 0}));
  EXPECT_EQ(text.PosAt(99), text.End());
  EXPECT_EQ(text.End(), (TTextPos{2, 5}));
  EXPECT_EQ(text.Slice({0, 3}, {2, 2}), "lo big\nwo");
  EXPECT_EQ(text.Slice({2, 2}, {0, 3}), "lo big\nwo") << "either order";
  EXPECT_EQ(text.Slice(text.Start(), text.End()), text.Text());
  EXPECT_EQ(text.Slice({1, 1}, {1, 1}), "");
}

TEST_F(PageTextPositions, HitTestFindsTheNearestCharacterBoundary) {
  // "Hello" at x 4 .. 54, "world" at 64 .. 114, both rows 4 .. 24; the second line at 24 .. 44.
  const TPageText text(&Load("Hello world<BR>next"));
  struct Hit {
    int32_t X, Y;
    TTextPos Pos;
  };
  const std::vector<Hit> hits{
      {4 + 22, 10, {0, 2}},                   // 22 px: nearer to 20 (after "He") than to 30
      {4 + 26, 10, {0, 3}}, {0, 10, {0, 0}},  // left of the line
      {57, 10, {0, 5}},                       // in the gap, nearer to "Hello"
      {62, 10, {1, 0}},                       // nearer to "world"
      {600, 10, {1, 5}},                      // right of the line: its end
      {20, 30, {2, 2}},                       // second line
      {20, 400, {2, 2}},                      // below the page: the last line
      {80, -50, {1, 2}},                      // above the page: the first line
  };
  for (const Hit& h : hits) EXPECT_EQ(text.HitTest(h.X, h.Y), h.Pos) << h.X << "," << h.Y;
}

TEST_F(PageTextPositions, HitTestAndBoxesFollowANewLayout) {
  THTMLGroup& root = Load("aaaa bbbb cccc");
  TPageText text(&root);
  EXPECT_EQ(text.Box(2).Top, 4);
  // 8 + 40 + 10 + 40 = 98 wide: "cccc" wraps to the second line.
  View.ClientWidth = 98;
  View.FormatPage();
  text.UpdateGeometry();
  EXPECT_EQ(text.Box(2).Top, 24);
  EXPECT_EQ(text.Box(2).Left, 4);
  EXPECT_EQ(text.HitTest(4 + 20, 30), (TTextPos{2, 2}));
}

TEST_F(PageTextPositions, WithoutBoxesUntilTheyAreRead) {
  TPageText text(&Load("aaaa <B>bbbb</B><BR>cccc"), TPageText::TBoxes::Deferred);
  EXPECT_EQ(text.Slice(text.Start(), text.End()), "aaaa bbbb\ncccc");
  EXPECT_EQ(text.Html({0, 2}, {1, 2}, "Arial", 10), "aa <B>bb</B>");
  TTextPos s, e;
  EXPECT_TRUE(text.Find(U"bbbb cc", {}, 0, s, e));
  EXPECT_EQ(text.HitTest(30, 10), (TTextPos{})) << "nothing to hit yet, and no fault";
  int seen = 0;
  text.ForEachSelectedWord(text.Start(), text.End(), 0, 1000, [&](int32_t, int32_t, int32_t) { ++seen; });
  EXPECT_EQ(seen, 0);
  text.UpdateGeometry();
  EXPECT_EQ(text.HitTest(4 + 20, 30), (TTextPos{2, 2}));
}

// A double click's word: ICU's word boundaries, with its dictionaries, over the text around the
// point; "|" marks the point (a place just after a word belongs to it).
TEST_F(PageTextPositions, WordAtTakesAWordByItsScript) {
  struct {
    const char* Page;
    bool Utf8;
    const char* Word;
  } cases[] = {
      {"say (hel|lo), ok --", false, "hello"},
      {"say (hello|), ok --", false, "hello"},
      {"say (hello), ok -|-", false, "--"},  // no letter: the whole page word
      {"I do|n't know", false, "don't"},
      {"pay 3.|50 now", false, "3.50"},
      {"snake_c|ase x", false, "snake_case"},
      {"e-ma|il", false, "mail"},
      {"héllo wör|ld", true, "wörld"},
      {"我喜|欢中文 cats", true, "喜欢"},
      {"我喜欢|中文", true, "中文"},
      {"日本語を勉|強します", true, "勉強"},
      {"ภาษาไ|ทยง่าย", true, "ไทย"},
      {"abc של|ום", true, "שלום"},
  };
  for (const auto& c : cases) {
    std::string page = c.Page;
    const size_t mark = page.find('|');
    page.erase(mark, 1);
    int32_t at = 0;
    for (size_t i = 0; i < mark; ++i) at += !c.Utf8 || (uint8_t(page[i]) & 0xC0) != 0x80;
    View.Encoding = c.Utf8 ? Platform::teUtf8 : Platform::teWindows1252;
    const TPageText text(&Load(page));
    TTextPos s, e;
    text.WordAt(text.PosAt(at), s, e);
    EXPECT_EQ(text.Slice(s, e), c.Word) << c.Page;
    EXPECT_LE(uint32_t(e.Char), text.Word(e.Word).Chars) << c.Page;
  }
}

TEST_F(PageTextPositions, SelectedWordsOfARowBandOnly) {
  std::string page;
  for (int i = 0; i < 200; ++i) page += "w" + std::to_string(i) + "<BR>";
  const TPageText text(&Load(page));
  // Line i lies at 4 + 20 i .. 24 + 20 i (the break gap of a 10-point font is 0).
  ASSERT_EQ(text.Box(100).Top, 4 + 20 * 100);
  std::vector<int32_t> seen;
  text.ForEachSelectedWord({50, 1}, {150, 1}, 4 + 20 * 120, 4 + 20 * 123,
                           [&](int32_t w, int32_t from, int32_t to) {
                             seen.push_back(w);
                             EXPECT_EQ(from, 0);
                             EXPECT_EQ(to, int32_t(text.Word(w).Chars));
                           });
  EXPECT_EQ(seen, (std::vector<int32_t>{120, 121, 122}));
  seen.clear();
  text.ForEachSelectedWord({150, 1}, {50, 2}, 0, 1 << 30, [&](int32_t w, int32_t from, int32_t to) {
    if (w == 50) {
      EXPECT_EQ(from, 2);
    }
    if (w == 150) {
      EXPECT_EQ(to, 1);
    }
    seen.push_back(w);
  });
  EXPECT_EQ(seen.size(), 101u);
}

struct FindCase {
  const char* Name;
  const char32_t* Needle;
  TTextPos From;
  uint32_t Flags;
  bool Found;
  TTextPos Start, End;
};

class PageTextFind : public PageTest, public ::testing::WithParamInterface<FindCase> {};

// "The cat<BR>Concatenate cat." -> "The cat\nConcatenate cat."
TEST_P(PageTextFind, Matches) {
  const TPageText text(&Load("The cat<BR>Concatenate cat."));
  const FindCase& c = GetParam();
  TTextPos s{-1, -1}, e{-1, -1};
  ASSERT_EQ(text.Find(c.Needle, c.From, c.Flags, s, e), c.Found);
  if (c.Found) {
    EXPECT_EQ(s, c.Start);
    EXPECT_EQ(e, c.End);
  } else {
    EXPECT_EQ(s, (TTextPos{-1, -1})) << "unchanged";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PageTextFind,
    ::testing::Values(
        FindCase{"Forward", U"cat", {0, 0}, 0, true, {1, 0}, {1, 3}},
        FindCase{"ForwardFromAfterAMatch", U"cat", {1, 3}, 0, true, {2, 3}, {2, 6}},
        FindCase{"IgnoresCase", U"CONCAT", {0, 0}, 0, true, {2, 0}, {2, 6}},
        FindCase{"CaseSensitive", U"concat", {0, 0}, ffCaseSensitive, false, {}, {}},
        FindCase{"WholeWords", U"cat", {1, 3}, ffWholeWords, true, {3, 0}, {3, 3}},
        FindCase{"Backward", U"cat", {3, 4}, ffBackward, true, {3, 0}, {3, 3}},
        FindCase{"BackwardBeforeAMatch", U"cat", {3, 0}, ffBackward, true, {2, 3}, {2, 6}},
        FindCase{"BackwardWholeWords", U"cat", {3, 0}, ffBackward | ffWholeWords, true, {1, 0}, {1, 3}},
        FindCase{"AcrossALineEnd", U"cat con", {0, 0}, 0, true, {1, 0}, {2, 3}},
        FindCase{"AcrossASpace", U"he c", {0, 0}, 0, true, {0, 1}, {1, 1}},
        FindCase{"AtTheEnd", U"cat", {3, 3}, 0, false, {}, {}},
        FindCase{"BackwardAtTheStart", U"the", {0, 2}, ffBackward, false, {}, {}},
        FindCase{"Nothing", U"dog", {0, 0}, 0, false, {}, {}},
        FindCase{"Empty", U"", {0, 0}, 0, false, {}, {}}),
    VellumTest::CaseName);

TEST_F(PageTextPositions, FindFoldsWindows1252Letters) {
  // "\xC9t\xE9" is "Été" in Windows-1252; 0x8A / 0x9A are "Š" / "š".
  const TPageText text(&Load("x \xC9t\xE9 \x8A"));
  TTextPos s, e;
  ASSERT_TRUE(text.Find(U"\u00E9T\u00C9", {}, 0, s, e));
  EXPECT_EQ(s, (TTextPos{1, 0}));
  ASSERT_TRUE(text.Find(U"\u0161", {}, 0, s, e));
  EXPECT_EQ(s, (TTextPos{2, 0}));
  EXPECT_FALSE(text.Find(U"\u0161", {}, ffCaseSensitive, s, e));
}

TEST_F(PageTextPositions, Utf8WordsCountCharacters) {
  // "héllo wörld" in UTF-8: each accented letter is two bytes but one character.
  View.Encoding = Platform::teUtf8;
  const TPageText text(&Load("h\xC3\xA9llo w\xC3\xB6rld"));
  EXPECT_EQ(text.CharCount(), 11);
  EXPECT_EQ(text.Word(0).Chars, 5u);
  EXPECT_EQ(text.Word(0).Bytes, 6u);
  EXPECT_EQ(text.Slice({0, 1}, {1, 2}), "\xC3\xA9llo w\xC3\xB6");
  TTextPos s, e;
  ASSERT_TRUE(text.Find(U"\u00C9LLO W\u00D6", {}, 0, s, e));
  EXPECT_EQ(s, (TTextPos{0, 1}));
  EXPECT_EQ(e, (TTextPos{1, 2}));
  // A character's boundary is measured by characters: the fixed metrics advance 10 a character.
  EXPECT_EQ(text.CharX(0, 2), 20);
  EXPECT_EQ(text.HitTest(4 + 21, 10), (TTextPos{0, 2}));
}

// A word of many measuring pieces, of characters of one to four bytes: its boundaries, hit
// tests and bytes are those of its characters, and no question about it measures more than a
// piece, wherever in the word it falls.
TEST_F(PageTextPositions, LongWordsAreMeasuredAPieceAtATime) {
  class TLongest final : public Platform::TTextMeasurer {
   public:
    Platform::TPoint TextExtent(std::string_view text, const Platform::TFont& font) override {
      Longest = std::max(Longest, text.size());
      return Fixed.TextExtent(text, font);
    }
    size_t AdditivePiece() const override { return 2048; }
    size_t Longest = 0;
    Platform::TFixedMetrics Fixed;
  } measurer;
  View.Page.SetServices({&measurer, nullptr});
  View.Encoding = Platform::teUtf8;
  const char* chars[] = {"a", "\xC3\xA9", "\xE2\x82\xAC",
                         "\xF0\x90\x8C\xB0"};  // a, e acute, euro, a Gothic letter
  std::string word;
  for (int i = 0; i < 3000; ++i) word += chars[i % 4];
  const TPageText text(&Load(word));
  ASSERT_EQ(text.WordCount(), 1);
  measurer.Longest = 0;
  const TTextBox& box = text.Box(0);
  ASSERT_EQ(box.Width, 30000);
  for (const int32_t k : {1, 203, 818, 819, 1500, 2047, 2999}) {
    EXPECT_EQ(text.CharX(0, k), 10 * k) << k;
    EXPECT_EQ(text.HitTest(box.Left + 10 * k + 4, box.Top + 5), (TTextPos{0, k})) << k;
    EXPECT_EQ(text.HitTest(box.Left + 10 * k - 4, box.Top + 5), (TTextPos{0, k})) << k;
    const uint32_t inGroup[] = {0, 1, 3, 6};
    EXPECT_EQ(text.ByteInWord(0, k), uint32_t(k / 4 * 10) + inGroup[k % 4]) << k;
    const TPageText::TWordPiece piece = text.PieceAt(0, k);
    EXPECT_LE(piece.Char, uint32_t(k));
    EXPECT_LE(piece.Bytes, 2048u);
    EXPECT_GT(piece.Byte + piece.Bytes, text.ByteInWord(0, k)) << k;
  }
  EXPECT_EQ(text.Slice({0, 2998}, {0, 3000}), "\xE2\x82\xAC\xF0\x90\x8C\xB0");
  EXPECT_LE(measurer.Longest, 2048u);
}

// A right-to-left word starts at its right edge: its boundaries and hit tests run leftwards.
TEST_F(PageTextPositions, RightToLeftWordsStartAtTheirRightEdge) {
  View.Encoding = Platform::teUtf8;
  const TPageText text(&Load("abc \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D"));  // "abc" and a Hebrew word
  ASSERT_EQ(text.WordCount(), 2);
  const TTextBox& box = text.Box(1);
  ASSERT_EQ(box.Width, 40);
  EXPECT_EQ(text.CharX(1, 0), 40);
  EXPECT_EQ(text.CharX(1, 1), 30);
  EXPECT_EQ(text.CharX(1, 4), 0);
  EXPECT_EQ(text.CharX(0, 1), 10) << "a left-to-right word as before";
  EXPECT_EQ(text.HitTest(box.Left + 38, box.Top + 5), (TTextPos{1, 0}));
  EXPECT_EQ(text.HitTest(box.Left + 31, box.Top + 5), (TTextPos{1, 1}));
  EXPECT_EQ(text.HitTest(box.Left + 2, box.Top + 5), (TTextPos{1, 4}));
}

// Search without case folds both sides fully (default rules, not the Turkic ones); each needle
// is looked for in a UTF-8 page of one word and either finds all of it or nothing.
TEST_F(PageTextPositions, FindFoldsEveryScriptFully) {
  View.Encoding = Platform::teUtf8;
  struct {
    const char* Name;
    const char* Page;
    const char32_t* Needle;
    bool Found;
  } cases[] = {
      {"dotless i is not I", "İstanbul", U"ıstanbul", false},
      {"dotted I", "İstanbul", U"i\u0307stanbul", true},
      {"sharp s", "Straße", U"STRASSE", true},
      {"capital sharp s", "STRAẞE", U"straße", true},
      {"accented greek", "Άλφα", U"άλφα", true},
      {"final sigma", "ΟΔΟΣ", U"οδος", true},
      {"ukrainian", "Їжак", U"ЇЖАК", true},
      {"vietnamese", "Tiếng Việt", U"TIẾNG VIỆT", true},
      {"armenian", "Հայերեն", U"հայերեն", true},
      {"full-width latin", "ＶＥＬＬＵＭ", U"ｖｅｌｌｕｍ", true},
      {"half of a folding is no match", "ß", U"s", false},
  };
  for (const auto& c : cases) {
    const TPageText text(&Load(c.Page));
    TTextPos s, e;
    ASSERT_EQ(text.Find(c.Needle, {}, 0, s, e), c.Found) << c.Name;
    if (!c.Found) continue;
    EXPECT_EQ(s, (TTextPos{0, 0})) << c.Name;
    EXPECT_EQ(e, text.End()) << c.Name;
  }
}

// Text folds character for character until a character folds to several: places before,
// inside and after that one map back to the page's own, forward and backward.
TEST_F(PageTextPositions, FoldedPlacesMapBackAroundAWiderFolding) {
  View.Encoding = Platform::teUtf8;
  struct {
    const char* Page;
    const char32_t* Needle;
    uint32_t Flags;
    TTextPos From, Start, End;
  } cases[] = {
      {"Alpha beta GAMMA", U"gamma", 0, {}, {2, 0}, {2, 5}},
      {"Alpha Straße beta GAMMA", U"ALPHA", 0, {}, {0, 0}, {0, 5}},
      {"Alpha Straße beta GAMMA", U"strasse", 0, {}, {1, 0}, {1, 6}},
      {"Alpha Straße beta GAMMA", U"gamma", 0, {1, 2}, {3, 0}, {3, 5}},
      {"Alpha Straße beta GAMMA", U"a", ffBackward, {3, 2}, {3, 1}, {3, 2}},
      {"Alpha Straße beta GAMMA", U"e b", ffBackward, {3, 0}, {1, 5}, {2, 1}},
  };
  for (const auto& c : cases) {
    const TPageText text(&Load(c.Page));
    TTextPos s, e;
    ASSERT_TRUE(text.Find(c.Needle, c.From, c.Flags, s, e)) << c.Page;
    EXPECT_EQ(s, c.Start) << c.Page;
    EXPECT_EQ(e, c.End) << c.Page;
  }
}

TEST_F(PageTextPositions, WholeWordsByDictionaryInThaiAndChinese) {
  View.Encoding = Platform::teUtf8;
  // "ภาษาไทยง่าย": ภาษา, ไทย, ง่าย; "我喜欢中文": 我, 喜欢, 中文.
  const TPageText text(&Load("ภาษาไทยง่าย 我喜欢中文 cats"));
  TTextPos s, e;
  EXPECT_TRUE(text.Find(U"ไทย", {}, ffWholeWords, s, e));
  EXPECT_FALSE(text.Find(U"ทย", {}, ffWholeWords, s, e));
  EXPECT_TRUE(text.Find(U"中文", {}, ffWholeWords, s, e));
  EXPECT_FALSE(text.Find(U"欢中", {}, ffWholeWords, s, e));
  EXPECT_FALSE(text.Find(U"cat", {}, ffWholeWords, s, e));
  EXPECT_TRUE(text.Find(U"CATS", {}, ffWholeWords, s, e));
}

struct HtmlCase {
  const char* Name;
  const char* Page;
  TTextPos From, To;  // {-1, -1}: the end
  const char* Html;
};

class PageTextHtml : public PageTest, public ::testing::WithParamInterface<HtmlCase> {};

TEST_P(PageTextHtml, MarkupOfTheSelection) {
  const TPageText text(&Load(GetParam().Page));
  const TTextPos to = GetParam().To.Word < 0 ? text.End() : GetParam().To;
  EXPECT_EQ(text.Html(GetParam().From, to, "Arial", 10), GetParam().Html);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PageTextHtml,
    ::testing::Values(
        HtmlCase{"Paragraphs",
                 "<P>one two</P><P ALIGN=RIGHT>three</P>",
                 {},
                 {-1, -1},
                 "<P>one two</P><P ALIGN=RIGHT>three</P>"},
        HtmlCase{"BreaksAndEntities", "a&lt;b<BR>c&amp;d", {}, {-1, -1}, "a&lt;b<BR>c&amp;d"},
        HtmlCase{"Fonts",
                 "x <B>bold</B> <FONT FACE=Courier SIZE=4 COLOR=#FF0000>red</FONT>",
                 {},
                 {-1, -1},
                 "x <B>bold</B> <FONT FACE=\"COURIER\" SIZE=4 COLOR=#FF0000>red</FONT>"},
        HtmlCase{
            "Headings", "<H1>Big</H1><H5>Small</H5>text", {}, {-1, -1}, "<H1>Big</H1><H5>Small</H5>text"},
        HtmlCase{
            "Table",
            "<TABLE BORDER=1><TR><TD COLSPAN=2>a</TD></TR><TR><TD>b</TD><TD ALIGN=CENTER>c</TD></TR></TABLE>",
            {},
            {-1, -1},
            "<TABLE BORDER=1 CELLSPACING=2 CELLPADDING=2><TR><TD COLSPAN=2>a</TD></TR><TR><TD>b</TD><TD "
            "ALIGN=CENTER>c</TD></TR></TABLE>"},
        // What a word processor needs to show the table as the page does, as the page wrote it.
        HtmlCase{"TableBoxes",
                 "<TABLE CELLPADDING=6 CELLSPACING=3 WIDTH=80% BGCOLOR=#EEEEEE><TD WIDTH=120 BGCOLOR=#FFCC00 "
                 "NOWRAP>a</TD><TD VALIGN=BOTTOM HEIGHT=40>b</TD></TABLE>",
                 {},
                 {-1, -1},
                 "<TABLE CELLSPACING=3 CELLPADDING=6 WIDTH=80% BGCOLOR=#EEEEEE><TR><TD VALIGN=TOP NOWRAP "
                 "WIDTH=120 "
                 "BGCOLOR=#FFCC00>a</TD><TD VALIGN=BOTTOM HEIGHT=40>b</TD></TR></TABLE>"},
        HtmlCase{"RuleBetween", "a<HR>b", {}, {-1, -1}, "a<HR>b"},
        // Only the structure around the selection, and only the selected characters.
        HtmlCase{"Part", "<P>one</P><P>two three</P><P>four</P>", {1, 1}, {2, 2}, "<P>wo th</P>"},
        HtmlCase{"PartOfATable",
                 "<TABLE><TR><TD>a</TD><TD>b</TD></TR><TR><TD>c</TD></TR></TABLE>",
                 {1, 0},
                 {2, 1},
                 "<TABLE CELLSPACING=0 CELLPADDING=0><TR><TD>b</TD></TR><TR><TD>c</TD></TR></TABLE>"},
        HtmlCase{"RuleAfterTheEndIsLeftOut", "a<HR>b", {0, 0}, {0, 1}, "a"},
        HtmlCase{"Nothing", "a b", {1, 0}, {1, 0}, ""}),
    VellumTest::CaseName);

TEST_F(PageTextPositions, ControlsInPageOrder) {
  // Controls not found leave their element in the tree; its place in the text counts.
  Headless::TForm form;
  View.Parent = &form;
  THTMLGroup& root = Load("a <COMPONENT NAME=X></COMPONENT> b <COMPONENT NAME=Y></COMPONENT>");
  const TPageText text(&root);
  EXPECT_EQ(text.Text(), "a b");
  ASSERT_EQ(text.Controls().size(), 2u);
  EXPECT_EQ(text.Controls()[0].Char, 1u);
  EXPECT_EQ(text.Controls()[1].Char, 3u);
}

}  // namespace
