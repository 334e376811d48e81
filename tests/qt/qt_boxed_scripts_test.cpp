// Scripts no installed face lays out: the measurer gives Qt's own widths and lines for them
// without Qt's search of every family.
#include <gtest/gtest.h>

#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QTextLayout>
#include <random>
#include <string>
#include <vector>

#include "platform/Font.h"
#include "qt/BoxedScripts.h"
#include "qt/QtFontEntry.h"
#include "qt/QtText.h"
#include "qt/QtTextMeasurer.h"

namespace {

using QuireQt::BoxedAdvance;
using QuireQt::DrawnAsBoxes;

// Of the scripts Qt lays out only through OpenType, this machine's fonts (bootstrap.sh) hold
// Devanagari and Khmer; Malayalam, Tamil and Sinhala are drawn as boxes.
TEST(QtBoxedScripts, OnlyScriptsNoInstalledFaceLaysOutAreBoxes) {
  EXPECT_TRUE(DrawnAsBoxes(QChar::Script_Malayalam));
  EXPECT_TRUE(DrawnAsBoxes(QChar::Script_Tamil));
  EXPECT_TRUE(DrawnAsBoxes(QChar::Script_Sinhala));
  EXPECT_FALSE(DrawnAsBoxes(QChar::Script_Devanagari));
  EXPECT_FALSE(DrawnAsBoxes(QChar::Script_Khmer));
  // Scripts Qt draws from any face with the characters, found or not.
  for (QChar::Script script :
       {QChar::Script_Latin, QChar::Script_Common, QChar::Script_Han, QChar::Script_Ethiopic})
    EXPECT_FALSE(DrawnAsBoxes(script)) << int(script);
}

// A font the application adds is a face the list may not show (one from memory cannot be read
// back): nothing is known until it is removed again, and Qt measures as before.
TEST(QtBoxedScripts, AnAddedFontIsAskedAgain) {
  QFile file("/usr/share/fonts/truetype/lohit-devanagari/Lohit-Devanagari.ttf");
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  ASSERT_TRUE(DrawnAsBoxes(QChar::Script_Malayalam));
  const int id = QFontDatabase::addApplicationFontFromData(file.readAll());
  ASSERT_GE(id, 0);
  EXPECT_FALSE(DrawnAsBoxes(QChar::Script_Malayalam));
  QFont font("Arial");
  font.setPixelSize(19);
  int width = -1;
  EXPECT_FALSE(BoxedAdvance(QString::fromUtf8("A|\xE0\xB4\x8E"), font, width));
  QFontDatabase::removeApplicationFont(id);
  EXPECT_TRUE(DrawnAsBoxes(QChar::Script_Malayalam));
  EXPECT_TRUE(BoxedAdvance(QString::fromUtf8("A|\xE0\xB4\x8E"), font, width));
  EXPECT_EQ(width, QFontMetrics(font).horizontalAdvance(QString::fromUtf8("A|\xE0\xB4\x8E")));
}

struct TFontCase {
  const char* Face;
  int Size;
  Platform::TFontStyles Style;
};
const TFontCase kFonts[] = {
    {"Times New Roman", 12, {}},
    {"Arial", 10, {}},
    {"Arial", 17, Platform::TFontStyles{Platform::fsBold}},
    {"Courier New", 8, Platform::TFontStyles{Platform::fsItalic}},
    {"Times New Roman", 24, Platform::TFontStyles{Platform::fsBold, Platform::fsItalic}},
};

void Configure(const TFontCase& c, Platform::TFont& font) {
  font.SetEncoding(Platform::teUtf8);
  font.SetName(c.Face);
  font.SetSize(c.Size);
  font.SetStyle(c.Style);
}

// Words that Qt cuts into items of boxes and of the face's own characters: a common character
// before the first script takes that script, marks never start an item, a matra in two parts and
// a broken cluster shape into more glyphs than characters, joiners and soft hyphens hide.
struct TWordCase {
  const char* Word;
  bool Boxed;  // some of it is drawn as boxes
};
const TWordCase kWords[] = {
    {"\xE0\xB4\xAA\xE0\xB5\x8D\xE0\xB4\xB0", true},  // Malayalam pra
    {"Praveen|\xE0\xB4\xAA\xE0\xB5\x8D\xE0\xB4\xB0\xE0\xB4\xB5\xE0\xB5\x80\xE0\xB4\xA3\xE0\xB5\x8D", true},
    {"A|\xE0\xB4\x8E", true},
    {"(\xE0\xB4\x8E)", true},
    {"\xE0\xB4\x8E.\xE0\xB4\x8E,", true},
    {"\xE0\xB5\x8A\xE0\xB4\x95", true},              // a matra in two parts, then a consonant
    {"\xE0\xB5\x8D", true},                          // a virama alone: a dotted circle
    {"\xE0\xB4\x95\xE2\x80\x8D\xE0\xB4\x95", true},  // ZWJ
    {"\xE0\xB4\x95\xC2\xAD\xE0\xB4\x95", true},      // soft hyphen
    {"\xE0\xB4\x95\xC2\xAD", false},  // a soft hyphen at the end, which a line would show: left to Qt
    {"a\xE0\xB5\x8A", false},         // a mark of the script stays with a Latin letter
    {"\xE0\xAE\x9A\xE0\xAF\x8A\xE0\xAE\xB2\xE0\xAF\x8D", true},              // Tamil
    {"\xE0\xB7\x81\xE0\xB7\x8A\xE2\x80\x8D\xE0\xB6\xBB\xE0\xB7\x93", true},  // Sinhala shri
    {"x\xCE\xB1\xE0\xB4\x8E\xCE\xB2"
     "1",
     true},                                          // Greek and a digit around boxes
    {"\xE0\xA4\xA8\xE0\xA4\xAE\xE0\xB4\x8E", true},  // Devanagari, then Malayalam
    {"\xE0\xB4\x8E\xE0\xAE\x9A", true},              // two boxed scripts
    {"\xE0\xB4\x8E\xCC\x81", true},                  // an inherited mark
};

// Every width the measurer gives equals Qt's measuring of the string, and a word the face draws
// part of as boxes takes the boxes' path.
TEST(QtBoxedScripts, WidthsAreQtsOwn) {
  for (const TFontCase& c : kFonts) {
    SCOPED_TRACE(std::string(c.Face) + " " + std::to_string(c.Size));
    Platform::TFont font;
    Configure(c, font);
    QuireQt::TQtTextMeasurer measurer;
    std::vector<int32_t> ours;  // before Qt has met the scripts in this font
    for (const TWordCase& w : kWords) ours.push_back(measurer.TextExtent(w.Word, font).x);
    const QFont& qfont = QuireQt::QFontOf(font);
    for (size_t i = 0; i < std::size(kWords); ++i) {
      SCOPED_TRACE(kWords[i].Word);
      const QString text = QString::fromUtf8(kWords[i].Word);
      const int qt = QFontMetrics(qfont).horizontalAdvance(text);
      int boxed = -1;
      EXPECT_EQ(BoxedAdvance(text, qfont, boxed), kWords[i].Boxed);
      if (kWords[i].Boxed) {
        EXPECT_EQ(boxed, qt);
      }
      EXPECT_EQ(ours[i], qt);
    }
  }
}

// A box's line, against Qt's layout of a boxed character alone, over many sizes.
TEST(QtBoxedScripts, ABoxMakesQtsLine) {
  for (int pixels = 1; pixels <= 80; pixels += 3) {
    QFont font("Arial");
    font.setPixelSize(pixels);
    QTextLayout layout(QString::fromUtf8("\xE0\xB4\x8E"), font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLeadingIncluded(true);
    layout.endLayout();
    const QuireQt::TBoxLine box = QuireQt::BoxLineOf(font);
    EXPECT_EQ(box.Ascent, line.ascent()) << pixels;
    EXPECT_EQ(box.Descent, line.descent()) << pixels;
    EXPECT_EQ(box.Leading, line.leading()) << pixels;
  }
}

// Random words of boxed and drawn characters, marks, joiners and punctuation, in every font.
TEST(QtBoxedScripts, RandomMixesMeasureAsQtMeasures) {
  const std::vector<char32_t> pool = {
      0x0D15, 0x0D2A, 0x0D30, 0x0D35, 0x0D23, 0x0D4D, 0x0D3E, 0x0D40, 0x0D46, 0x0D4A, 0x0D57, 0x0D02, 0x0D7A,
      0x0B9A, 0x0BCA, 0x0BCD, 0x0DC1, 0x0DCA, 0x0DD3, 0x0D85, 0x200D, 0x200C, 0x00AD, 0x25CC, 'a',    'Q',
      '|',    '.',    '(',    '-',    '7',    0x03B1, 0x00E9, 0x0301, 0x0928, 0x094D, 0x0E2A,
  };
  std::mt19937 random(27);
  std::vector<QString> words;
  for (int i = 0; i < 2000; ++i) {
    std::u32string word;
    for (int n = 1 + int(random() % 7); n > 0; --n) word += pool[random() % pool.size()];
    words.push_back(QString::fromUcs4(word.data(), qsizetype(word.size())));
  }
  int boxedWords = 0;
  for (const TFontCase& c : kFonts) {
    Platform::TFont font;
    Configure(c, font);
    const QFont& qfont = QuireQt::QFontOf(font);
    QuireQt::TQtTextMeasurer measurer;
    for (const QString& word : words) {
      const std::string bytes = word.toStdString();
      int boxed;
      boxedWords += BoxedAdvance(word, qfont, boxed);
      EXPECT_EQ(measurer.TextExtent(bytes, font).x, QFontMetrics(qfont).horizontalAdvance(word))
          << c.Face << " " << c.Size << " " << bytes;
    }
  }
  EXPECT_GT(boxedWords, 5000);
}

// What the boxes' path leaves to Qt: words without boxes, right-to-left words, white space.
TEST(QtBoxedScripts, LeavesToQtWhatItDoesNotFollow) {
  const QFont font("Arial");
  int width = -1;
  for (const char* text :
       {"plain", "\xCE\xB1\xCE\xB2", "\xE0\xA4\xA8\xE0\xA4\xAE", "\xE1\x9E\x80", "\xE0\xB4\x8E \xE0\xB4\x8E",
        "\xE0\xB4\x8E\t", "\xE0\xB4\x8E\xD7\xA9", "\xE0\xB4\x8E\xD9\xA1", "\xE0\xB4\x8E\xE2\x80\x8F", ""}) {
    EXPECT_FALSE(BoxedAdvance(QString::fromUtf8(text), font, width)) << text;
    EXPECT_EQ(width, -1);
  }
}

}  // namespace
