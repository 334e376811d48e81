// Windows-1252 at the Qt edge, QFonts of engine fonts, and the Qt measuring service.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetrics>
#include <climits>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "platform/Encoding.h"
#include "platform/Font.h"
#include "platform/TextMeasure.h"
#include "qt/QtFontEntry.h"
#include "qt/QtText.h"
#include "qt/QtTextInk.h"
#include "qt/QtTextMeasurer.h"
#include "support/SourceDir.h"

namespace {

using QuireQt::FromCp1252;
using QuireQt::ToCp1252;

TEST(QtCp1252, EveryByteSurvivesARoundTrip) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += char(b);
  const QString text = FromCp1252(all);
  ASSERT_EQ(text.size(), 256);
  EXPECT_EQ(ToCp1252(text), all);
}

TEST(QtCp1252, DecodesTheHighBlock) {
  struct Case {
    unsigned char byte;
    char16_t unit;
  } cases[] = {{0x80, 0x20AC},
               {0x95, 0x2022},
               {0x9F, 0x0178},
               {0xB7, 0x00B7},
               {0xE9, 0x00E9},
               // undefined in the code page: kept as the code point of the same number
               {0x81, 0x0081},
               {0x8D, 0x008D},
               {0x8F, 0x008F},
               {0x90, 0x0090},
               {0x9D, 0x009D}};
  for (const Case& c : cases) {
    const char byte = char(c.byte);
    EXPECT_EQ(FromCp1252(std::string_view(&byte, 1)), QString(QChar(c.unit))) << int(c.byte);
  }
}

TEST(QtCp1252, UnrepresentableCharactersBecomeQuestionMarks) {
  struct Case {
    const char* name;
    QString text;
    std::string bytes;
  } cases[] = {
      {"cjk", QString::fromUtf8("a\u65e5\u672cb"), "a??b"},
      {"surrogate pair is one character", QString::fromUtf8("x\U0001F600y"), "x?y"},
      {"lone high surrogate", QString(QChar(0xD800)) + "z", "?z"},
      {"lone low surrogate", "z" + QString(QChar(0xDC00)), "z?"},
      {"C1 control the code page uses for another character", QString(QChar(0x0080)), "?"},
      {"euro and bullet", QString::fromUtf8("\u20ac\u2022"), "\x80\x95"},
  };
  for (const Case& c : cases) EXPECT_EQ(ToCp1252(c.text), c.bytes) << c.name;
}

TEST(QtFont, FollowsFaceSizeAndStyle) {
  Platform::TFont font;
  font.SetName("Times New Roman");
  font.SetSize(14);
  font.SetStyle({Platform::fsBold, Platform::fsStrikeOut});
  const QFont& q = QuireQt::QFontOf(font);
  EXPECT_EQ(q.family(), "Times New Roman");
  EXPECT_EQ(q.pointSize(), 14);
  EXPECT_TRUE(q.bold());
  EXPECT_FALSE(q.italic());
  EXPECT_FALSE(q.underline());
  EXPECT_TRUE(q.strikeOut());
  // Cached in the font's handle until the font changes.
  EXPECT_EQ(&QuireQt::QFontOf(font), &q);
  font.SetStyle({Platform::fsItalic, Platform::fsUnderline});
  const QFont& changed = QuireQt::QFontOf(font);
  EXPECT_FALSE(changed.bold());
  EXPECT_TRUE(changed.italic());
  EXPECT_TRUE(changed.underline());
}

TEST(QtFont, AbsurdSizesAreHeldToWhatQtCanRender) {
  Platform::TFont font;
  font.SetSize(0);
  EXPECT_EQ(QuireQt::QFontOf(font).pointSize(), 1);
  font.SetSize(-12);
  EXPECT_EQ(QuireQt::QFontOf(font).pointSize(), 1);
  font.SetSize(2000000000);
  EXPECT_EQ(QuireQt::QFontOf(font).pointSize(), 4096);
}

TEST(QtFont, MetricCompatibleFacesAreInstalled) {
  // The layout's figures assume faces with the metrics of the named ones.
  for (const char* face : {"Arial", "Times New Roman", "Courier New"}) {
    Platform::TFont font;
    font.SetName(face);
    EXPECT_TRUE(QFontInfo(QuireQt::QFontOf(font)).family().startsWith("Liberation")) << face;
  }
}

TEST(QtTextMeasurer, MeasuresWithTheFontMetrics) {
  QuireQt::TQtTextMeasurer measurer;
  Platform::TFont font;  // Arial 10
  const QFontMetrics metrics(QFont("Arial", 10));
  const Platform::TPoint hello = measurer.TextExtent("Hello", font);
  EXPECT_EQ(hello.x, metrics.horizontalAdvance("Hello"));
  EXPECT_EQ(hello.y, metrics.height());
  EXPECT_GT(hello.x, 0);
  EXPECT_EQ(measurer.TextExtent("", font), (Platform::TPoint{0, metrics.height()}));
  // Bytes are decoded before measuring: 0x80 is the euro sign.
  EXPECT_EQ(measurer.TextExtent("\x80", font).x, metrics.horizontalAdvance(QString(QChar(0x20AC))));

  Platform::TFont bold;
  bold.SetStyle({Platform::fsBold});
  EXPECT_GT(measurer.TextExtent("Hello", bold).x, hello.x);
}

TEST(QtTextMeasurer, KeptWidthsStayTrueToTheirFont) {
  QuireQt::TQtTextMeasurer measurer;
  Platform::TFont font;
  const std::string longWord(100, 'm');  // longer than the words whose widths are kept
  for (int round = 0; round < 2; ++round)
    for (auto [face, size, style] : {std::tuple{"Arial", 10, Platform::TFontStyles{}},
                                     {"Arial", 10, Platform::TFontStyles{Platform::fsBold}},
                                     {"Arial", 14, Platform::TFontStyles{}},
                                     {"Courier New", 10, Platform::TFontStyles{}}}) {
      font.SetName(face);
      font.SetSize(size);
      font.SetStyle(style);
      QFont q(face, size);
      q.setBold(style.Contains(Platform::fsBold));
      const QFontMetrics metrics(q);
      for (const std::string& word : {std::string("Hello"), std::string("iiii"), longWord})
        EXPECT_EQ(measurer.TextExtent(word, font).x, metrics.horizontalAdvance(QString::fromStdString(word)))
            << face << " " << size << " " << word.size() << " round " << round;
    }
}

TEST(QtTextMeasurer, LongTextsAreMeasuredInPiecesWithoutOverflow) {
  QuireQt::TQtTextMeasurer measurer;
  Platform::TFont font;
  const QFontMetrics metrics(QFont("Arial", 10));
  const int piece = metrics.horizontalAdvance(QString(qsizetype(QuireQt::TextPieceBytes), QChar('m')));
  const std::string text(QuireQt::TextPieceBytes * 2 + 10, 'm');
  EXPECT_EQ(measurer.TextExtent(text, font).x,
            2 * piece + metrics.horizontalAdvance(QString(10, QChar('m'))));
  // Half a megabyte of "W" in the largest size passes 2^31 pixels: held, never negative.
  font.SetSize(4096);
  const std::string huge(size_t(1) << 19, 'W');
  EXPECT_EQ(measurer.TextExtent(huge, font).x, INT32_MAX);
}

// Long texts are kept once measured, known by their bytes: texts of one length and other letters
// (the last byte apart), in turn and again, each keep their own width and pieces.
TEST(QtTextMeasurer, KeptLongTextsAreKnownByTheirBytes) {
  QuireQt::TQtTextMeasurer measurer;
  const Platform::TFont font;
  const QFontMetrics metrics(QFont("Arial", 10));
  const size_t size = QuireQt::TextPieceBytes * 3 + 5;
  std::vector<std::string> texts;
  for (const char c : {'i', 'm', 'W', 'l', 'x', 'o'}) texts.emplace_back(size, c);  // more than are kept
  texts.push_back(texts[0]);
  texts.back().back() = 'W';
  for (int round = 0; round < 2; ++round)
    for (const std::string& text : texts) {
      int64_t expected = 0;
      for (size_t pos = 0; pos < size; pos += QuireQt::TextPieceBytes)
        expected +=
            metrics.horizontalAdvance(QString::fromLatin1(text.substr(pos, QuireQt::TextPieceBytes).c_str()));
      EXPECT_EQ(measurer.TextExtent(text, font).x, expected) << text[0] << text.back() << round;
      int64_t advance = 0;
      const auto& pieces = measurer.PiecesOf(text, font, advance);
      EXPECT_EQ(advance, expected);
      ASSERT_EQ(pieces.size(), 4u);
      EXPECT_EQ(pieces[3].Byte, 3 * QuireQt::TextPieceBytes);
      EXPECT_EQ(pieces[1].X,
                metrics.horizontalAdvance(QString(qsizetype(QuireQt::TextPieceBytes), QChar(text[0]))));
    }
}

// Every word of the tour (tags and all, as bytes: any byte string is a word), in both encodings
// and several fonts, then the same after as many words never seen before as the newer generation
// holds (half the bound of 2^18), which push the tour's words into the older one: each kept width
// is the one the font metrics give the word alone, and so is each new word's.
TEST(QtTextMeasurer, KeptWidthsAreTheFontMetricsOfEachWordAlone) {
  std::vector<std::string> words;
  const std::filesystem::path tour = VellumTest::SourceDir() / "examples/tour";
  for (const auto& file : std::filesystem::directory_iterator(tour)) {
    if (file.path().extension() != ".html") continue;
    std::ifstream in(file.path(), std::ios::binary);
    const std::string page((std::istreambuf_iterator<char>(in)), {});
    size_t start = 0;
    for (size_t i = 0; i <= page.size(); ++i)
      if (i == page.size() || static_cast<unsigned char>(page[i]) <= ' ') {
        if (i > start) words.push_back(page.substr(start, i - start));
        start = i + 1;
      }
  }
  ASSERT_GT(words.size(), 1000u);

  struct TCase {
    Platform::TFont Font;
    std::vector<int> Expected;
  };
  std::deque<TCase> cases;  // fonts do not move
  for (auto encoding : {Platform::teWindows1252, Platform::teUtf8})
    for (auto [face, size, style] : {std::tuple{"Arial", 14, Platform::TFontStyles{}},
                                     {"Arial", 10, Platform::TFontStyles{Platform::fsBold}},
                                     {"Times New Roman", 18, Platform::TFontStyles{Platform::fsItalic}}}) {
      TCase& c = cases.emplace_back();
      c.Font.SetName(face);
      c.Font.SetSize(size);
      c.Font.SetStyle(style);
      c.Font.SetEncoding(encoding);
      const QFontMetrics& metrics = QuireQt::QFontMetricsOf(c.Font);
      for (const std::string& word : words)
        c.Expected.push_back(metrics.horizontalAdvance(QuireQt::FromPage(word, encoding)));
    }

  QuireQt::TQtTextMeasurer measurer;
  auto check = [&](const char* when) {
    for (const TCase& c : cases)
      for (size_t i = 0; i < words.size(); ++i)
        ASSERT_EQ(measurer.TextExtent(words[i], c.Font).x, c.Expected[i])
            << when << ": " << words[i] << " in " << c.Font.GetName() << " " << c.Font.GetSize();
  };
  check("first");
  check("kept");
  // Words as a page without repeated words writes them: a counter in syllables, some capitalised,
  // some ending in punctuation (kerning pairs such as "Te", "r." and "y,").
  static const char* const syllables[] = {"an",   "ver", "lum", "qui", "re", "fo",   "li", "o",
                                          "scri", "be",  "co",  "dex", "ga", "ther", "ka", "mar"};
  Platform::TFont filler;
  const QFontMetrics& metrics = QuireQt::QFontMetricsOf(filler);
  std::string word;
  for (uint32_t n = 0; n < (1u << 17); ++n) {
    word.clear();
    for (uint32_t rest = n; word.empty() || rest > 0; rest /= 16) word += syllables[rest % 16];
    if (n % 7 == 0) word[0] = char(word[0] - 'a' + 'A');
    if (n % 5 == 0) word += n % 2 ? "," : ".";
    ASSERT_EQ(measurer.TextExtent(word, filler).x, metrics.horizontalAdvance(QString::fromLatin1(word)))
        << word;
  }
  check("older");
  check("newer again");
}

// Painting and its index take the face's bound for every word of a font: it must cover each
// word's own overhang (or ink past a word's box is lost), and it is offered only where it can.
TEST(QtTextInk, TheFacesBoundCoversEveryWordOfTheFont) {
  QuireQt::TQtTextInk& ink = QuireQt::QtTextInk();
  Platform::TTextMeasurer& measurer = QuireQt::QtTextMeasurer();
  Platform::TFont font;
  for (auto [size, style] : {std::pair{10, Platform::TFontStyles{}},
                             {24, Platform::TFontStyles{Platform::fsItalic}},
                             {36, Platform::TFontStyles{Platform::fsBold, Platform::fsItalic}}}) {
    font.SetSize(size);
    font.SetStyle(style);
    const int32_t height = measurer.TextExtent({}, font).y;
    Platform::TInkOverhang bound;
    ASSERT_TRUE(ink.FontOverhang(font, height, measurer, bound)) << size;
    if (style.Contains(Platform::fsItalic)) {
      EXPECT_GT(bound.Right, 0) << size;  // slanted glyphs reach out
    }
    for (const char* word : {"ff", "jff", "WWWW", "f", "\xE9t\xE9", ""}) {
      const Platform::TPoint box = measurer.TextExtent(word, font);
      for (const Platform::TPoint b :
           {box, Platform::TPoint{0, height}, Platform::TPoint{box.x + 6, height}}) {
        const Platform::TInkOverhang own = ink.Overhang(word, font, b, measurer);
        EXPECT_LE(own.Left, bound.Left) << size << " " << word;
        EXPECT_LE(own.Top, bound.Top) << size << " " << word;
        EXPECT_LE(own.Right, bound.Right) << size << " " << word;
        EXPECT_LE(own.Bottom, bound.Bottom) << size << " " << word;
        if (*word) {
          EXPECT_EQ(own.Right, bound.Right) << size << " " << word;  // no wider than it must be
        }
      }
    }
  }
  // UTF-8 words may come from fallback faces, and the fixed metrics draw other advances than
  // they measure: the text decides there.
  Platform::TInkOverhang bound;
  font.SetEncoding(Platform::teUtf8);
  EXPECT_FALSE(ink.FontOverhang(font, 20, measurer, bound));
  font.SetEncoding(Platform::teWindows1252);
  Platform::TFixedMetrics fixed;
  EXPECT_FALSE(ink.FontOverhang(font, 20, fixed, bound));
}

// On a UTF-8 page a Latin-1 word takes the face's bound without being read: it must be exactly
// the word's own overhang for every such character the face draws.
TEST(QtTextInk, Latin1WordsOfAUtf8FontTakeTheFacesBound) {
  QuireQt::TQtTextInk& ink = QuireQt::QtTextInk();
  Platform::TTextMeasurer& measurer = QuireQt::QtTextMeasurer();
  Platform::TFont font;
  font.SetEncoding(Platform::teUtf8);
  for (int size : {10, 24}) {
    font.SetSize(size);
    const int32_t height = measurer.TextExtent({}, font).y;
    Platform::TInkOverhang bound;
    ASSERT_TRUE(ink.Latin1Overhang(font, height, measurer, bound)) << size;
    std::vector<std::string> words = {"plain", "fj"};
    for (char32_t c = 0xA0; c <= 0xFF; ++c) {
      std::string word = "f";
      Platform::AppendUtf8(word, c);
      words.push_back(word);
    }
    for (const std::string& word : words) {
      const Platform::TInkOverhang own = ink.Overhang(word, font, measurer.TextExtent(word, font), measurer);
      EXPECT_EQ(std::tie(own.Left, own.Top, own.Right, own.Bottom),
                std::tie(bound.Left, bound.Top, bound.Right, bound.Bottom))
          << size << " " << word;
    }
  }
  Platform::TFixedMetrics fixed;
  Platform::TInkOverhang bound;
  EXPECT_FALSE(ink.Latin1Overhang(font, 20, fixed, bound));
}

}  // namespace
