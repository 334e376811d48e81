// UTF-8 pages at the Qt edge: bytes <-> QString, and words of many scripts measured and drawn as
// Qt measures and draws the same string (shaped whole, with Qt's font fallback).
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QTextLayout>
#include <string>

#include "platform/Encoding.h"
#include "platform/Font.h"
#include "platform/TextMeasure.h"
#include "qt/QtCanvas.h"
#include "qt/QtFontEntry.h"
#include "qt/QtText.h"
#include "qt/QtTextMeasurer.h"

namespace {

using Platform::teUtf8;
using Platform::teWindows1252;
using QuireQt::FromPage;
using QuireQt::ToPage;

TEST(QtUtf8, TextsSurviveTheWayThroughBytes) {
  const QString text = QString::fromUtf8("Caf\u00e9 \u2013 \u0393\u03b5\u03b9\u03ac \u65e5\u672c \U0001F600");
  const std::string bytes = ToPage(text, teUtf8);
  EXPECT_EQ(bytes, text.toUtf8().toStdString());
  EXPECT_EQ(FromPage(bytes, teUtf8), text);
  // A lone surrogate has no UTF-8 form: it becomes U+FFFD, and the rest stays.
  EXPECT_EQ(ToPage(QString(QChar(0xD800)) + "z", teUtf8), "\xEF\xBF\xBDz");
  // The code page keeps what it can hold, byte for byte as before.
  EXPECT_EQ(ToPage(text, teWindows1252), "Caf\xE9 \x96 ???? ?? ?");
  EXPECT_EQ(FromPage("\x80\xE9", teWindows1252), QString::fromUtf8("\u20ac\u00e9"));
}

TEST(QtUtf8, EachBadSequenceIsOneReplacementCharacter) {
  struct {
    const char* Bytes;
    QString Text;
  } cases[] = {
      {"a\x80"
       "b",
       QString::fromUtf8("a\uFFFDb")},
      {"\xC0\xAF", QString::fromUtf8("\uFFFD\uFFFD")},
      {"\xED\xA0\x80", QString::fromUtf8("\uFFFD\uFFFD\uFFFD")},
      {"\xE2\x82"
       "A",
       QString::fromUtf8("\uFFFDA")},
      {"x\xF0\x9F\x98", QString::fromUtf8("x\uFFFD")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Bytes);
    const QString text = FromPage(c.Bytes, teUtf8);
    EXPECT_EQ(text, c.Text);
    EXPECT_EQ(size_t(text.size()), Platform::CharacterCount(c.Bytes, teUtf8));
  }
}

// One word per script; those that join or reorder (Arabic, Hebrew, Devanagari, Thai) only show
// right when Qt shapes the word whole.
struct TScriptWord {
  const char* Script;
  const char* Word;
};
const TScriptWord ScriptWords[] = {
    {"Latin", "Cr\xC3\xA8me-br\xC3\xBBl\xC3\xA9\x65"},
    {"Greek", "\xCE\x9A\xCE\xB1\xCE\xBB\xCE\xB7\xCE\xBC\xCE\xAD\xCF\x81\xCE\xB1"},
    {"Cyrillic",
     "\xD0\x97\xD0\xB4\xD1\x80\xD0\xB0\xD0\xB2\xD1\x81\xD1\x82\xD0\xB2\xD1\x83\xD0\xB9\xD1\x82\xD0\xB5"},
    {"Chinese", "\xE4\xBD\xA0\xE5\xA5\xBD\xE4\xB8\x96\xE7\x95\x8C"},
    {"Japanese", "\xE3\x81\x93\xE3\x82\x93\xE3\x81\xAB\xE3\x81\xA1\xE3\x81\xAF"},
    {"Arabic", "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7"},
    {"Hebrew", "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D"},
    {"Devanagari", "\xE0\xA4\xA8\xE0\xA4\xAE\xE0\xA4\xB8\xE0\xA5\x8D\xE0\xA4\xA4\xE0\xA5\x87"},
    {"Thai", "\xE0\xB8\xAA\xE0\xB8\xA7\xE0\xB8\xB1\xE0\xB8\xAA\xE0\xB8\x94\xE0\xB8\xB5"},
    {"Emoji", "\xF0\x9F\x98\x80\xF0\x9F\x8C\x8D"},
};

class QtScripts : public ::testing::TestWithParam<TScriptWord> {
 protected:
  void SetUp() override {
    Font.SetEncoding(teUtf8);
    Font.SetSize(14);
    Text = QString::fromUtf8(GetParam().Word);
  }
  Platform::TFont Font;  // Arial (Liberation Sans here), with Qt's fallback for the rest
  QString Text;
};

TEST_P(QtScripts, WordsDecodeWhole) {
  const QString decoded = FromPage(GetParam().Word, teUtf8);
  EXPECT_EQ(decoded, Text);
  EXPECT_FALSE(decoded.contains(QChar('?')));
  EXPECT_FALSE(decoded.contains(QChar(0xFFFD)));
}

TEST_P(QtScripts, EveryCharacterHasAGlyphInSomeInstalledFont) {
  // Qt's fallback finds a face for each; glyph 0 would be the empty box.
  QTextLayout layout(Text, QuireQt::QFontOf(Font));
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  int glyphs = 0;
  for (const QGlyphRun& run : layout.glyphRuns())
    for (quint32 index : run.glyphIndexes()) {
      EXPECT_NE(index, 0u) << run.rawFont().familyName().toStdString();
      ++glyphs;
    }
  EXPECT_GT(glyphs, 0);
}

TEST_P(QtScripts, MeasuredAsQtMeasuresTheWholeString) {
  QuireQt::TQtTextMeasurer measurer;
  const Platform::TPoint extent = measurer.TextExtent(GetParam().Word, Font);
  const QFontMetrics& metrics = QuireQt::QFontMetricsOf(Font);
  EXPECT_GT(extent.x, 0);
  EXPECT_EQ(extent.x, metrics.horizontalAdvance(Text));
  EXPECT_GE(extent.y, metrics.height()) << "a fallback face may make a word taller, never lower";
  // The same bytes read as the code page are other characters altogether.
  Platform::TFont cp1252;
  cp1252.SetSize(14);
  EXPECT_EQ(measurer.TextExtent(GetParam().Word, cp1252).x,
            QuireQt::QFontMetricsOf(cp1252).horizontalAdvance(QuireQt::FromCp1252(GetParam().Word)));
}

TEST_P(QtScripts, DrawnAsQtDrawsTheString) {
  const QFont& font = QuireQt::QFontOf(Font);
  const int width = QFontMetrics(font).horizontalAdvance(Text) + 20;
  const int height = QuireQt::QtTextMeasurer().TextExtent(GetParam().Word, Font).y + 8;
  // The baseline at the largest ascent of the faces that draw the word, as Qt's layout puts it.
  QTextLayout layout(Text, font);
  layout.beginLayout();
  const QTextLine line = layout.createLine();
  layout.endLayout();
  const int baseline = 4 + std::max(QFontMetrics(font).ascent(), qRound(line.ascent()));
  QImage ours(width, height, QImage::Format_RGB32), theirs(width, height, QImage::Format_RGB32);
  ours.fill(Qt::white);
  theirs.fill(Qt::white);
  {
    QPainter p(&ours);
    QuireQt::TQtCanvas canvas(p, QRect(0, 0, width, height));
    canvas.SetMeasurer(&QuireQt::QtTextMeasurer());
    canvas.Font().Assign(Font);
    canvas.TextOut(4, 4, GetParam().Word);
  }
  {
    QPainter p(&theirs);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QPoint(4, baseline), Text);
  }
  EXPECT_EQ(ours, theirs);
  int ink = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) ink += ours.pixel(x, y) != QColor(Qt::white).rgb();
  EXPECT_GT(ink, 10);
}

INSTANTIATE_TEST_SUITE_P(Utf8, QtScripts, ::testing::ValuesIn(ScriptWords),
                         [](const auto& info) { return std::string(info.param.Script); });

// A word drawn from a fallback face taller than the page's font is as tall as the line
// QTextDocument makes of it; a word the face draws itself keeps the font's height. Arial 10 is
// 15 pixels (Liberation Sans here).
TEST(QtUtf8, FallbackFacesGrowTheWordsHeight) {
  struct Case {
    const char* Script;
    const char* Word;
    int Height;
  };
  const Case cases[] = {
      {"Latin", "Cr\xC3\xA8me", 15},
      {"Hebrew", "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D", 15},
      {"Chinese", "\xE4\xBD\xA0\xE5\xA5\xBD", 16},
      {"Devanagari", "\xE0\xA4\xA8\xE0\xA4\xAE\xE0\xA4\xB8\xE0\xA5\x8D\xE0\xA4\xA4\xE0\xA5\x87", 18},
      {"Thai", "\xE0\xB8\xAA\xE0\xB8\xA7\xE0\xB8\xB1\xE0\xB8\xAA\xE0\xB8\x94\xE0\xB8\xB5", 22},
      {"Khmer", "\xE1\x9E\x80\xE1\x9F\x92\xE1\x9E\x9F\xE1\x9F\x92\xE1\x9E\x8F\xE1\x9F\x92\xE1\x9E\x9A", 27},
  };
  QuireQt::TQtTextMeasurer measurer;
  Platform::TFont font;
  font.SetEncoding(teUtf8);
  Platform::TFont cp1252;
  ASSERT_EQ(QuireQt::QFontMetricsOf(font).height(), 15);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Script);
    EXPECT_EQ(measurer.TextExtent(c.Word, font).y, c.Height);
    EXPECT_EQ(measurer.TextExtent(c.Word, font).y, c.Height) << "kept";
    // A word of a long piece grows as much; Windows-1252 words never grow.
    std::string pieces;
    while (pieces.size() < 2 * QuireQt::TextPieceBytes) pieces += std::string(c.Word) + "x";
    EXPECT_EQ(measurer.TextExtent(pieces, font).y, c.Height);
    EXPECT_EQ(measurer.TextExtent(c.Word, cp1252).y, 15);
  }
  // Drawn, the Khmer subscripts stay inside the word's box: nothing inks the rows below it.
  const char* khmer = cases[std::size(cases) - 1].Word;
  const Platform::TPoint box = QuireQt::QtTextMeasurer().TextExtent(khmer, font);
  QImage image(box.x + 20, box.y + 20, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter p(&image);
    QuireQt::TQtCanvas canvas(p, image.rect());
    canvas.SetMeasurer(&QuireQt::QtTextMeasurer());
    canvas.TextOutIn(10, 0, khmer, font);
  }
  int inkBelow = 0, ink = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) != QColor(Qt::white).rgb()) (y >= box.y ? inkBelow : ink)++;
  EXPECT_GT(ink, 20);
  EXPECT_EQ(inkBelow, 0);
}

TEST(QtUtf8, LongWordsAreCutBetweenCharacters) {
  // "x" and then "é" (two bytes) to past two pieces: a cut after TextPieceBytes bytes would fall
  // inside an "é" and show two U+FFFD. The pieces end one byte early instead, at whole characters.
  QuireQt::TQtTextMeasurer measurer;
  Platform::TFont font;
  font.SetEncoding(teUtf8);
  const size_t perPiece = QuireQt::TextPieceBytes / 2;  // "é"s in a piece of whole ones
  std::string word = "x";
  for (size_t i = 0; i < 2 * perPiece + 5; ++i) word += "\xC3\xA9";
  const QFontMetrics& metrics = QuireQt::QFontMetricsOf(font);
  auto e = [](size_t n) { return QString(qsizetype(n), QChar(0xE9)); };
  const int expected = metrics.horizontalAdvance("x" + e(perPiece - 1)) +
                       metrics.horizontalAdvance(e(perPiece)) + metrics.horizontalAdvance(e(6));
  EXPECT_EQ(measurer.TextExtent(word, font).x, expected);
}

}  // namespace
