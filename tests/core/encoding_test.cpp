// Pages in UTF-8 beside Windows-1252: decoding with U+FFFD for bad sequences, counting and
// cutting by character, entities, the byte order mark, fonts that carry the page's encoding and
// the fixed metrics that count characters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builder/HTMLParser.h"
#include "core/BuilderTestSupport.h"
#include "headless/RasterCanvas.h"
#include "layout/FontCache.h"
#include "parser/Parser.h"
#include "platform/Encoding.h"
#include "platform/TextMeasure.h"
#include "support/TestFonts.h"

namespace {

using namespace BuilderTest;
using Platform::teUtf8;
using Platform::teWindows1252;

// DecodeUtf8 takes the pointer by reference and moves it past what it has read. The loop ends only
// because each call consumes at least one byte, bad input included.
std::u32string Decode(std::string_view bytes) {
  std::u32string out;
  const char* p = bytes.data();
  const char* end = p + bytes.size();
  while (p < end) out += Platform::DecodeUtf8(p, end);
  return out;
}

constexpr char32_t R = 0xFFFD;

// The longest start of a bad sequence that could still begin a character becomes one replacement.
// E2 82 before "A" is such a start, so it gives one. In ED A0 80 the A0 may not follow ED, so no
// two bytes belong together and each of the three is replaced.
TEST(Utf8, DecodesEachBadSequenceAsOneReplacementByItsMaximalPart) {
  // Some literals are split in two because a hex escape takes every hex digit after it: "\xBF"
  // followed directly by "b" would be read as one escape.
  struct {
    const char* Name;
    std::string Bytes;
    std::u32string Expected;
  } cases[] = {
      {"ascii", "Az", U"Az"},
      {"two bytes", "caf\xC3\xA9", U"caf\u00E9"},
      {"three bytes", "\xE2\x82\xAC", U"\u20AC"},
      {"four bytes", "\xF0\x9F\x98\x80", U"\U0001F600"},
      {"highest code point", "\xF4\x8F\xBF\xBF", U"\U0010FFFF"},
      {"lone continuation bytes",
       "a\x80\xBF"
       "b",
       {U'a', R, R, U'b'}},
      {"overlong two bytes", "\xC0\xAF", {R, R}},
      {"overlong C1", "\xC1\xBF", {R, R}},
      {"overlong three bytes", "\xE0\x80\xAF", {R, R, R}},
      {"overlong four bytes", "\xF0\x80\x80\xAF", {R, R, R, R}},
      {"surrogate", "\xED\xA0\x80", {R, R, R}},
      {"past U+10FFFF", "\xF4\x90\x80\x80", {R, R, R, R}},
      {"F5 and above", "\xF5\xFE\xFF", {R, R, R}},
      {"cut short before ascii",
       "\xE2\x82"
       "A",
       {R, U'A'}},
      {"cut short at the end", "x\xF0\x9F\x98", {U'x', R}},
      {"lead after a cut lead", "\xE2\xC3\xA9", {R, U'\u00E9'}},
      {"lone lead at the end", "\xC3", {R}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Decode(c.Bytes), c.Expected);
    // The count has to agree with the decoder on bad sequences too, since text is measured by the
    // count. In the code page each byte is one character.
    EXPECT_EQ(Platform::CharacterCount(c.Bytes, teUtf8), c.Expected.size());
    EXPECT_EQ(Platform::CharacterCount(c.Bytes, teWindows1252), c.Bytes.size());
    // UTF-16 takes no more units than there are bytes, and says the same characters.
    std::u16string units(c.Bytes.size(), u'\0');
    // The buffer starts with one unit per byte, which is enough: a four-byte character gives two
    // units and shorter ones give one. The returned number then cuts it to the units written.
    units.resize(Platform::DecodeToUtf16(c.Bytes, teUtf8, units.data()));
    std::u16string expected;
    for (char32_t cp : c.Expected) {
      if (cp >= 0x10000) {
        // Above U+FFFF a character takes a surrogate pair. For U+1F600 the rest is 0xF600: its
        // upper part 0x3D gives D83D and its lower ten bits 0x200 give DE00.
        expected += char16_t(0xD800 + ((cp - 0x10000) >> 10));
        expected += char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF));
      } else {
        expected += char16_t(cp);
      }
    }
    EXPECT_EQ(units, expected);
  }
}

TEST(Utf8, DecoderNeverReadsPastTheEndOfItsRange) {
  // Each truncated lead is decoded from a range that stops right after it, inside a buffer whose
  // next byte would complete it: stopping early is the only way to get U+FFFD here.
  const std::string buffer = "\xE2\x82\xAC\xF0\x9F\x98\x80";
  // The ranges hold E2 and E2 82, and the AC that would complete the euro sign lies in the buffer
  // behind them.
  for (size_t len : {1u, 2u}) {
    const char* p = buffer.data();
    EXPECT_EQ(Platform::DecodeUtf8(p, buffer.data() + len), R);
    EXPECT_LE(p, buffer.data() + len);
  }
}

// Byte 80 is the euro sign in Windows-1252, E9 keeps its value, and 81, which has no character
// there, becomes the control character U+0081.
TEST(Utf8, WindowsCodePageTextDecodesByteForByte) {
  std::u16string units(3, u'\0');
  ASSERT_EQ(Platform::DecodeToUtf16("\x80\xE9\x81", teWindows1252, units.data()), 3u);
  EXPECT_EQ(units, u"\u20AC\u00E9\u0081");
}

// The first four values take one to four bytes. D800 is half of a surrogate pair and 110000 lies
// past the last code point, so both are written as EF BF BD, the UTF-8 form of U+FFFD.
TEST(Utf8, AppendsEveryLengthAndReplacesWhatIsNoCharacter) {
  std::string out;
  for (char32_t cp : {char32_t(0x41), char32_t(0xE9), char32_t(0x20AC), char32_t(0x1F600), char32_t(0xD800),
                      char32_t(0x110000)})
    Platform::AppendUtf8(out, cp);
  EXPECT_EQ(out, "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xEF\xBF\xBD\xEF\xBF\xBD");
}

// Latin-1 words skip the per-word look-ups of ink and bidi: a character outside the range, a C1
// control or a broken sequence anywhere, also past eight ASCII bytes, must be seen.
TEST(Utf8, Latin1TextsAreAsciiAndTheLettersFromNoBreakSpaceOn) {
  const struct {
    std::string_view Text;
    bool Latin1;
  } cases[] = {
      {"", true},
      {"plain words", true},
      {"\xC2\xA0\xC3\xA9l\xC3\xA8ve \xC3\xBF", true},  // U+00A0, é, è, ÿ
      {"eight by\xC3\x9F", true},
      {"\xC2\x85", false},              // a C1 control
      {"\xC4\x80", false},              // U+0100
      {"abcdefgh\xE2\x82\xAC", false},  // €
      {"abcdefghijklmnop\xC3", false},  // cut short
      {"\xC3\xC3\xA9", false},          // a lead without its continuation
      {"caf\xE9", false},               // Windows-1252 bytes
      {"\xD7\x90", false},              // Hebrew
  };
  for (const auto& c : cases) EXPECT_EQ(Platform::IsLatin1(c.Text), c.Latin1) << c.Text;
}

// The result is a length in bytes counted from From, not an end position. From 1 with a limit of 3
// the cut would fall inside the second two-byte character, so the piece is 2. A first character
// longer than the limit is returned whole, 4 bytes for a limit of 2, so that a caller's loop still
// moves on.
TEST(Utf8, PiecesNeverEndInsideACharacter) {
  struct {
    const char* Name;
    std::string Text;
    size_t From, Max;
    size_t Expected;
  } cases[] = {
      {"ascii cuts anywhere", "abcdef", 0, 4, 4},
      {"the rest when it fits", "ab\xC3\xA9", 0, 8, 4},
      {"before a character the cut would split", "ab\xE2\x82\xAC", 0, 3, 2},
      {"after a character that ends at the cut", "\xC3\xA9\xC3\xA9", 0, 2, 2},
      {"from inside the text", "a\xC3\xA9\xC3\xA9", 1, 3, 2},
      {"one character longer than the limit", "\xF0\x9F\x98\x80z", 0, 2, 4},
      {"lone continuation bytes cut anywhere", "\x80\x80\x80\x80\x80\x80", 0, 4, 4},
      {"a bad lead does not hold its next byte", "a\xE0\x80\x80", 0, 2, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Platform::CharacterPiece(c.Text, c.From, c.Max, teUtf8), c.Expected);
  }
  // In the code page every byte is a character, so the same cut that gives 2 in UTF-8 may use the
  // full 3 bytes.
  EXPECT_EQ(Platform::CharacterPiece("ab\xE2\x82\xAC", 0, 3, teWindows1252), 3u);
  // Nothing is left at the end of the text, and 0 is the answer. A loop over pieces has to test
  // its position first, as the next test does.
  EXPECT_EQ(Platform::CharacterPiece("ab", 2, 3, teUtf8), 0u);
}

TEST(Utf8, PiecesOfAnyTextAddUpToItsCharacters) {
  // Cutting never changes what the text decodes to: the pieces' counts add up to the whole's.
  const std::string text = "x\xC3\xA9\xE2\x82\xAC\x80\xF0\x9F\x98\x80\xE2\x82\xED\xA0\x80\xF4\x90y\xC3";
  // The limits run from below the length of the longest character, four bytes, to above it, so
  // both the whole-character exception and ordinary cuts occur.
  for (size_t max = 1; max <= 6; ++max) {
    SCOPED_TRACE(max);
    size_t pos = 0, count = 0;
    while (pos < text.size()) {
      const size_t piece = Platform::CharacterPiece(text, pos, max, teUtf8);
      // An assertion and not an expectation: a piece of 0 would leave pos in place and the loop
      // would never end.
      ASSERT_GT(piece, 0u);
      count += Platform::CharacterCount(std::string_view(text).substr(pos, piece), teUtf8);
      pos += piece;
    }
    EXPECT_EQ(count, Platform::CharacterCount(text, teUtf8));
  }
}

TEST(FixedMetrics, CountCharactersOfThePagesEncoding) {
  Platform::TFixedMetrics metrics;
  Platform::TFont font;  // Arial 10
  struct {
    const char* Text;
    Platform::TTextEncoding Encoding;
    int32_t Width;
  } cases[] = {
      {"Caf\xC3\xA9", teUtf8, 40},
      {"Caf\xC3\xA9", teWindows1252, 50},  // the same bytes read as the code page
      {"Caf\xE9", teWindows1252, 40},
      {"\xCE\x93\xCE\xB5\xCE\xB9\xCE\xAC", teUtf8, 40},  // Greek, two bytes a letter
      {"\xE4\xB8\xAD\xE6\x96\x87", teUtf8, 20},          // two CJK characters
      {"\xF0\x9F\x98\x80", teUtf8, 10},                  // one emoji
      {"a\xE2\x82"
       "b",
       teUtf8, 30},              // a cut sequence is one U+FFFD
      {"\xC0\xAF", teUtf8, 20},  // an overlong form is two
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    font.SetEncoding(c.Encoding);
    EXPECT_EQ(metrics.TextExtent(c.Text, font), (Platform::TPoint{c.Width, 20}));
  }
  // The font still has the encoding of the last case, UTF-8, so the three bytes are one character.
  // Bold makes it 11 wide instead of 10.
  font.SetStyle({Platform::fsBold});
  EXPECT_EQ(metrics.TextExtent("\xE4\xB8\xAD", font).x, 11);
}

TEST(RasterCanvas, InksOneCellPerCharacter) {
  // "é€" then a cut sequence and "x": four cells of 3 pixels, each with its middle column inked.
  Headless::TRasterCanvas canvas(14, 6, 0xFFFFFF);
  canvas.Font().SetSize(3);
  canvas.Font().SetEncoding(teUtf8);
  canvas.TextOut(0, 0, "\xC3\xA9\xE2\x82\xAC\xE2\x82x");
  std::string row;
  // Pixel row 2 lies inside the text. The four cells cover columns 0 to 11 with ink at 1, 4, 7 and
  // 10; columns 12 and 13 are past the text and stay white.
  for (int32_t x = 0; x < 14; ++x) row += canvas.Pixel(x, 2) == 0 ? '#' : '.';
  EXPECT_EQ(row, ".#..#..#..#...");
}

// A reference between 128 and 159 such as &#149; is taken as a code page byte: it stays 95 in
// Windows-1252 and becomes U+2022, E2 80 A2, in UTF-8. &#8226; gives the middle dot in both
// encodings. Bytes that are not part of an entity pass through unchanged, and &nbsp; becomes a
// plain space.
TEST(Entities, DecodeToTheBytesOfTheirCharacterInThePagesEncoding) {
  struct {
    const char* In;
    const char* Cp1252;
    const char* Utf8;
  } cases[] = {
      {"&#183;", "\xB7", "\xC2\xB7"},
      {"&#8226;", "\xB7", "\xC2\xB7"},
      {"&#149;", "\x95", "\xE2\x80\xA2"},
      {"&amp;#183;", "\xB7", "\xC2\xB7"},  // numeric references come after &amp;
      {"a&nbsp;&lt;\xC3\xA9&gt;", "a <\xC3\xA9>", "a <\xC3\xA9>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.In);
    EXPECT_EQ(Parser::HTMLToPlain(c.In), c.Cp1252);
    EXPECT_EQ(Parser::HTMLToPlain(c.In, teUtf8), c.Utf8);
  }
}

TEST(ByteOrderMark, OnTheFirstLineMakesThePageUtf8AndIsDropped) {
  auto marked = Parser::ParseHTML({"\xEF\xBB\xBF<B>\xCE\xB1", "\xEF\xBB\xBFx"});
  EXPECT_EQ(marked->GetEncoding(), teUtf8);
  // The mark leaves no item of its own: the tag, the word behind it and the second line make
  // three.
  ASSERT_EQ(marked->GetCount(), 3);
  EXPECT_EQ(marked->GetItem(0).Tag(), "B");
  EXPECT_EQ(marked->GetItem(1).Tag(), "\xCE\xB1");
  EXPECT_EQ(marked->GetItem(2).Tag(), "\xEF\xBB\xBFx");  // only the first line's mark is one

  auto later = Parser::ParseHTML({"a",
                                  "\xEF\xBB\xBF"
                                  "b"});
  EXPECT_EQ(later->GetEncoding(), teWindows1252);
  // Without a mark the caller's encoding holds, and Windows-1252 when none is given, even for a
  // page with no lines.
  EXPECT_EQ(Parser::ParseHTML({"a"}, teUtf8)->GetEncoding(), teUtf8);
  EXPECT_EQ(Parser::ParseHTML({})->GetEncoding(), teWindows1252);
  // A mark alone leaves an empty page.
  auto alone = Parser::ParseHTML({"\xEF\xBB\xBF"});
  EXPECT_EQ(alone->GetEncoding(), teUtf8);
  EXPECT_EQ(alone->GetCount(), 0);
}

TEST(FontCache, KeepsOneFontPerEncoding) {
  Platform::TFont* a = TestSupport::Fonts().GetFont("EncodingFace", 10, {}, 0);
  Platform::TFont* b = TestSupport::Fonts().GetFont("EncodingFace", 10, {}, 0, teUtf8);
  EXPECT_NE(a, b);
  EXPECT_EQ(a->GetEncoding(), teWindows1252);
  EXPECT_EQ(b->GetEncoding(), teUtf8);
  EXPECT_EQ(TestSupport::Fonts().FindFont("EncodingFace", 10, {}, 0, teUtf8), b);
  Parser::THTMLParams params;
  params.Add("SIZE=4");
  EXPECT_EQ(TestSupport::Fonts().FontByParams(*b, params)->GetEncoding(), teUtf8);
}

// The view's encoding is set before a test loads its page, because the fonts get it during the
// load.
class Utf8PageTest : public PageTest {
 protected:
  void SetUp() override { View.Encoding = teUtf8; }
};

TEST_F(Utf8PageTest, WordsAreCutAtSpacesOnlyAndMeasuredByCharacter) {
  // "Γειά σου" and "日本語": the no-break space U+00A0 (C2 A0) holds no space byte.
  THTMLGroup& root =
      Load("\xCE\x93\xCE\xB5\xCE\xB9\xCE\xAC \xCF\x83\xCE\xBF\xCF\x85 \xE6\x97\xA5\xC2\xA0\xE6\x9C\xAC");
  const auto labels = Labels(root);
  ASSERT_EQ(labels.size(), 3u);
  EXPECT_EQ(labels[0]->Caption(), "\xCE\x93\xCE\xB5\xCE\xB9\xCE\xAC");
  EXPECT_EQ(labels[2]->Caption(), "\xE6\x97\xA5\xC2\xA0\xE6\x9C\xAC");
  EXPECT_EQ(labels[0]->Extent.x, 40);
  EXPECT_EQ(labels[1]->Extent.x, 30);
  // The third word is two CJK characters with the no-break space between them: eight bytes but
  // three characters, so 30.
  EXPECT_EQ(labels[2]->Extent.x, 30);
  for (const THTMLLabel* label : labels) EXPECT_EQ(label->Font()->GetEncoding(), teUtf8);
}

// The words get their fonts in different ways: from the page, a style tag, a FONT tag, a heading,
// and the page again after the heading closes. None of these may lose the encoding.
TEST_F(Utf8PageTest, EveryFontOfThePageCarriesItsEncoding) {
  THTMLGroup& root = Load("a<B>b</B><FONT SIZE=5>c</FONT><H1>d</H1>&#149;");
  for (const char* word : {"a", "b", "c", "d", "\xE2\x80\xA2"}) {
    SCOPED_TRACE(word);
    EXPECT_EQ(Word(root, word).Font()->GetEncoding(), teUtf8);
  }
  EXPECT_EQ(Word(root, "\xE2\x80\xA2").Extent.x, 10);  // one character
}

// The view itself is not set to UTF-8 here, so the mark alone decides. It does not appear in the
// caption, and the five bytes left are three characters, 30 wide.
TEST_F(PageTest, ByteOrderMarkMakesTheLoadUtf8) {
  THTMLGroup& root = Load("\xEF\xBB\xBF\xC3\xA9t\xC3\xA9");
  const auto labels = Labels(root);
  ASSERT_EQ(labels.size(), 1u);
  EXPECT_EQ(labels[0]->Caption(), "\xC3\xA9t\xC3\xA9");
  EXPECT_EQ(labels[0]->Extent.x, 30);
  EXPECT_EQ(labels[0]->Font()->GetEncoding(), teUtf8);
  // The next load without the mark is the view's own encoding again.
  EXPECT_EQ(Labels(Load("\xC3\xA9"))[0]->Extent.x, 20);
}

// The page's bytes are valid UTF-8, but without a mark or a setting they are not guessed to be:
// five bytes give 50, and the reference stays the single byte 95.
TEST_F(PageTest, WindowsCodePageStaysByteForByte) {
  THTMLGroup& root = Load("Caf\xC3\xA9 &#149;");
  EXPECT_EQ(Word(root, "Caf\xC3\xA9").Extent.x, 50);
  EXPECT_EQ(Word(root, "\x95").Font()->GetEncoding(), teWindows1252);
}

TEST_F(PageTest, StreamedPageStartingWithTheMarkIsUtf8) {
  View.Page.Adopt(CreateRootElement<THTMLGroup>());
  THTMLParser parser(View);
  parser.Write("\xEF\xBB\xBF\xCE\xB1&#183; <B>", false);
  parser.Write("\xEF\xBB\xBF", true);  // a mark later on is text
  EXPECT_EQ(parser.GetEncoding(), teUtf8);
  EXPECT_EQ(Captions(*View.Page.Root()), "\xCE\xB1\xC2\xB7 \xEF\xBB\xBF");
  for (const THTMLLabel* label : Labels(*View.Page.Root())) EXPECT_EQ(label->Font()->GetEncoding(), teUtf8);
}

// The mark split across the first writes, in every way it can be; and bytes that only start
// like it stay the Windows page's text.
TEST_F(PageTest, StreamedMarkSplitAcrossTheFirstWrites) {
  const std::vector<std::vector<std::string>> splits = {
      {"\xEF", "\xBB\xBF\xCE\xB1"}, {"\xEF\xBB", "\xBF\xCE\xB1"}, {"\xEF", "\xBB", "\xBF", "\xCE\xB1"}};
  for (const auto& writes : splits) {
    View.Page.Adopt(CreateRootElement<THTMLGroup>());
    THTMLParser parser(View);
    for (size_t i = 0; i < writes.size(); ++i) parser.Write(writes[i], i + 1 == writes.size());
    EXPECT_EQ(parser.GetEncoding(), teUtf8) << writes.size();
    EXPECT_EQ(Captions(*View.Page.Root()), "\xCE\xB1") << writes.size();
  }
  for (const auto& writes : std::vector<std::vector<std::string>>{{"\xEF", "x"}, {"\xEF\xBB", ""}}) {
    View.Page.Adopt(CreateRootElement<THTMLGroup>());
    THTMLParser parser(View);
    parser.Write(writes[0], false);
    parser.Write(writes[1], true);
    EXPECT_EQ(parser.GetEncoding(), teWindows1252);
    EXPECT_EQ(Captions(*View.Page.Root()), writes[0] + writes[1]);
  }
}

}  // namespace
