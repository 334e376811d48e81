// The pair table of Qt measuring: each word's width from its characters' advances and its
// adjacent pairs' adjustments must be Qt's own measuring of the word, in every face, size and
// style, for the words pages hold and for the pairs that kern against spaces.
//
// Why the faces the pages use prove pairwise (what TPairwiseFace reads from their tables):
// - Liberation Sans and Serif (which "Arial" and "Times New Roman" resolve to), regular and bold:
//   GSUB applies only 'ccmp' by default (subs, sups and dlig must be asked for), and its ligature
//   and chained lookups start at combining marks alone; GPOS 'kern' is pair adjustments of the
//   first glyph (value format 2 empty), 'mark' and 'mkmk' act at marks alone; GDEF classes every
//   table character as a base glyph; the 'kern' table is horizontal pairs (format 0). The default
//   script has no positioning and Latin has 'kern', so pairs are measured after a letter where a
//   word may be shaped as Latin: "11" kerns there, whatever a word of digits alone does.
// - Liberation Mono: as above without any kerning: GPOS holds mark positioning only.
// - DejaVu Sans (any face the page names that the machine has): 'liga' starts at "f", 'ccmp'
//   at "i" and "j", and a lookup at the space, so words with them are shaped; the rest is pairwise.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "LatinPage.h"
#include "pages/PageGen.h"
#include "platform/Font.h"
#include "qt/PairWidths.h"
#include "qt/QtFontEntry.h"
#include "qt/QtText.h"
#include "qt/QtTextMeasurer.h"

namespace {

using Platform::TFontStyles;

// The words of a page as the builder cuts them: between white space and tags.
void AddWords(const std::string& page, std::set<std::string>& words, size_t most = SIZE_MAX) {
  std::string word;
  bool inTag = false;
  for (size_t i = 0; i <= page.size() && words.size() < most; ++i) {
    const char c = i < page.size() ? page[i] : ' ';
    if (c == '<') inTag = true;
    if (inTag || static_cast<unsigned char>(c) <= ' ' || c == '<') {
      if (!word.empty()) words.insert(word);
      word.clear();
    } else {
      word += c;
    }
    if (c == '>') inTag = false;
  }
}

std::set<std::string> TourWords() {
  std::set<std::string> words;
  for (const auto& file :
       std::filesystem::directory_iterator(std::filesystem::path(VELLUM_SOURCE_DIR) / "examples/tour")) {
    if (file.path().extension() != ".html") continue;
    std::ifstream in(file.path(), std::ios::binary);
    AddWords(std::string(std::istreambuf_iterator<char>(in), {}), words);
  }
  return words;
}

std::string Page(const char* name) {
  return PageGen::MakePage(*PageGen::FindPage(name));
}

// Words with spaces and the pairs that kern against them, pairs of digits and punctuation alone
// and among letters, Windows-1252's punctuation.
const std::vector<std::string> kPairCases = {
    "A",
    "TOP",
    "A B",
    " A",
    "A ",
    "TOP A",
    "WAY",
    "Y.",
    "T.",
    "AV",
    "AVAVA",
    "LT",
    "11",
    "1 1",
    "a11",
    "111",
    "1.",
    "(1)",
    "2027",
    "1,234.56",
    "ff",
    "fi",
    "off",
    "fj",
    "\xC2\xA0"
    "A",
    "L'",
    "x\xC3\x97y",
    "r.",
    "y,",
    "Te",
};

struct TFace {
  const char* Name;
  int Size;
  TFontStyles Style;
};
const TFace kFaces[] = {
    {"Arial", 14, {}},
    {"Arial", 10, {Platform::fsBold}},
    {"Arial", 24, {Platform::fsItalic}},
    {"Arial", 14, {Platform::fsBold, Platform::fsItalic}},
    {"Times New Roman", 12, {}},
    {"Times New Roman", 18, {Platform::fsBold}},
    {"Courier New", 13, {}},
    {"DejaVu Sans", 14, {}},
};

void SetFace(Platform::TFont& font, const TFace& face, Platform::TTextEncoding encoding) {
  font.SetName(face.Name);
  font.SetSize(face.Size);
  font.SetStyle(face.Style);
  font.SetEncoding(encoding);
}

// Every word in every face, through a fresh measurer, against Qt measuring the word alone.
void ExpectQtWidths(const std::set<std::string>& words, Platform::TTextEncoding encoding) {
  QuireQt::TQtTextMeasurer measurer;
  for (const TFace& face : kFaces) {
    Platform::TFont font;
    SetFace(font, face, encoding);
    const QFontMetrics& metrics = QuireQt::QFontMetricsOf(font);
    int wrong = 0;
    for (const std::string& word : words) {
      const int expected = metrics.horizontalAdvance(QuireQt::FromPage(word, encoding));
      const int measured = measurer.TextExtent(word, font).x;
      if (measured != expected && ++wrong <= 5)
        ADD_FAILURE() << face.Name << " " << face.Size << " style " << int(face.Style.Mask()) << ": \""
                      << word << "\" measures " << measured << ", Qt " << expected;
    }
    EXPECT_EQ(wrong, 0) << face.Name << " " << face.Size << " over " << words.size() << " words";
  }
}

TEST(PairWidths, GeneratedPagesAndTheTourMeasureAsQtMeasuresThem) {
  std::set<std::string> words = TourWords();
  ASSERT_GT(words.size(), 300u);
  for (const char* page : {"flat-1m", "para-1m", "table-1m"}) AddWords(Page(page), words);
  // Words never seen before: every pair of syllables that meets in them.
  AddWords(Page("unique-1m"), words, words.size() + 30000);
  words.insert(kPairCases.begin(), kPairCases.end());
  std::set<std::string> cp1252;
  for (const std::string& word : kPairCases) cp1252.insert(LatinPage::ToCp1252(word));
  AddWords(LatinPage::ToCp1252(LatinPage::MakeUtf8Page(64 * 1024)), cp1252);
  // Any byte is a Windows-1252 character: the UTF-8 cases read as such are words too.
  words.insert(cp1252.begin(), cp1252.end());
  ExpectQtWidths(words, Platform::teWindows1252);
}

TEST(PairWidths, Utf8ProseMeasuresAsQtMeasuresIt) {
  std::set<std::string> words(kPairCases.begin(), kPairCases.end());
  AddWords(LatinPage::MakeUtf8Page(64 * 1024), words);
  // The machine's own licence texts, where it has them: real prose, names in many languages.
  AddWords(Page("prose-1m"), words);
  ExpectQtWidths(words, Platform::teUtf8);
}

// The table answers for the faces the pages use, and leaves to shaping what its face's tables
// do not prove (a ligature's first letter) and what it does not hold (other scripts, controls,
// a soft hyphen, a bad byte sequence).
TEST(PairWidths, HoldsWhatItsFaceProves) {
  struct TCase {
    const char* Face;
    const char* Text;
    bool Held;
  } cases[] = {
      {"Arial", "TOP A", true},
      {"Arial", "1,234.56", true},
      {"Arial", "fi", true},
      {"Arial", "\xC3\xA9t\xC3\xA9 \xE2\x80\x94 \xE2\x82\xAC", true},
      {"Times New Roman", "AVAVA", true},
      {"Courier New", "a11", true},
      {"DejaVu Sans", "abc", true},
      {"DejaVu Sans", "fi", false},
      {"DejaVu Sans", "a b", false},
      {"Arial", "\xCE\xB1\xCE\xB2", false},  // Greek
      {"Arial", "a\tb", false},
      {"Arial", "co\xC2\xADop", false},  // soft hyphen
      {"Arial", "a\xFF", false},
  };
  for (const TCase& c : cases) {
    Platform::TFont font;
    SetFace(font, {c.Face, 14, {}}, Platform::teUtf8);
    const QuireQt::TQtFontEntry& entry = QuireQt::EntryOf(font);
    QuireQt::TPairWidths table(entry.Font, entry.Raw(), std::make_shared<QuireQt::TPairwiseFace>(entry.Raw()),
                               Platform::teUtf8);
    int32_t width = -1;
    EXPECT_EQ(table.Width(c.Text, width), c.Held) << c.Face << ": " << c.Text;
    if (c.Held) {
      EXPECT_EQ(width, entry.Metrics.horizontalAdvance(QString::fromUtf8(c.Text)))
          << c.Face << ": " << c.Text;
    }
  }
}

}  // namespace
