// The Unicode text services: line-break opportunities (the shortcut for plain prose held against
// ICU's own iterator), grapheme clusters and cluster-safe cuts, word boundaries, bidi levels and
// full case folding.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Encoding.h"
#include "platform/Unicode.h"

namespace {

using Platform::TTextBoundaries;
using Platform::TTextUnit;

std::vector<size_t> All(TTextBoundaries& b, std::string_view text) {
  b.SetText(text);
  std::vector<size_t> out;
  for (size_t at = b.Next(); at != TTextBoundaries::Done; at = b.Next()) out.push_back(at);
  return out;
}

// The pieces between line-break opportunities, each as written.
std::vector<std::string> LinePieces(std::string_view text) {
  TTextBoundaries b(TTextUnit::Line);
  std::vector<std::string> out;
  size_t from = 0;
  for (size_t at : All(b, text)) {
    out.emplace_back(text.substr(from, at - from));
    from = at;
  }
  return out;
}

using Pieces = std::vector<std::string>;

TEST(LineBreaks, OpportunitiesOfEachScript) {
  struct {
    const char* Name;
    const char* Text;
    Pieces Expected;
  } cases[] = {
      {"latin", "Hello, big world.", {"Hello, ", "big ", "world."}},
      {"after a hyphen", "well-known fact", {"well-", "known ", "fact"}},
      {"chinese: never before ，。", "我们，你们。好", {"我", "们，", "你", "们。", "好"}},
      {"japanese: small kana stay",
       "ひらがなとカタカナ",
       {"ひ", "ら", "が", "な", "と", "カ", "タ", "カ", "ナ"}},
      {"thai: between dictionary words", "ภาษาไทยง่ายนิดเดียว", {"ภาษา", "ไทย", "ง่าย", "นิด", "เดียว"}},
      {"ideographic space", "中\u3000文", {"中\u3000", "文"}},
      {"zero width space", "ab\u200Bcd", {"ab\u200B", "cd"}},
      {"no-break space holds", "a\u00A0b c", {"a\u00A0b ", "c"}},
      {"arabic", "اللغة العربية", {"اللغة ", "العربية"}},
      {"empty", "", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(LinePieces(c.Text), c.Expected) << c.Name;
}

TEST(LineBreaks, KhmerBreaksBetweenWordsWithoutSpaces) {
  // "I like the Khmer language": the dictionary cuts it into words.
  EXPECT_EQ(LinePieces("ខ្ញុំចូលចិត្តភាសាខ្មែរ"), (Pieces{"ខ្ញុំ", "ចូលចិត្ត", "ភាសាខ្មែរ"}));
}

// The shortcut for prose gives exactly ICU's opportunities: texts made of the characters it
// takes (and a few it must hand on), compared with the iterator run on the same text with
// something appended that the shortcut never takes.
TEST(LineBreaks, ProseShortcutAgreesWithTheIterator) {
  const char* const alphabet[] = {"a",  "Z", "é", "ß",        "Ω",     "ж",         "א",      "ب", "1",
                                  "9",  ",", ".", ":",        ";",     "!",         "?",      "'", "\"",
                                  ")",  "]", "(", "-",        "/",     "\u00A0",    "\u0301", "·", " ",
                                  "  ", "%", "$", "abcdefgh", "ij kl", "12 345678", "xyz9"};
  TTextBoundaries line(TTextUnit::Line), reference(TTextUnit::Line);
  uint32_t seed = 7;
  for (int round = 0; round < 4000; ++round) {
    std::string text;
    const int length = 1 + int(seed % 40);  // past sixteen bytes, which the scan takes at once
    for (int i = 0; i < length; ++i) {
      seed = seed * 1103515245u + 12345u;
      text += alphabet[(seed >> 16) % std::size(alphabet)];
    }
    // "中" is never taken by the shortcut, so the reference text always goes to ICU; the
    // boundaries before it are the same in both when the break before "中" is ignored.
    const std::string withIdeograph = text + "中";
    std::vector<size_t> expected = All(reference, withIdeograph);
    while (!expected.empty() && expected.back() >= text.size()) expected.pop_back();
    expected.push_back(text.size());
    EXPECT_EQ(All(line, text), expected) << "\"" << text << "\"";
  }
}

// The scan takes many bytes at once: what it must hand to ICU (broken sequences, a control, a
// break opportunity it cannot tell) is seen at every offset of a block of accented prose.
TEST(LineBreaks, ProseScanSeesWhatItCannotTakeAtEveryOffset) {
  std::string prose;
  while (prose.size() < 48)
    prose +=
        "caf\xC3\xA9 \xC3\xA9l\xC3\xA8ve na\xC3\xAFve 12 Stra\xC3\x9F"
        "e ";
  EXPECT_TRUE(Platform::LineBreaksOnlyAfterSpaces(prose));
  for (std::string_view odd : {"\xC3", "\xA9", "\xC3(", "!a", "\xC2\x85", "\xE4\xB8\xAD"}) {
    for (size_t at = 0; at <= prose.size(); ++at) {
      if (at < prose.size() && (static_cast<unsigned char>(prose[at]) & 0xC0) == 0x80) continue;
      const std::string text = prose.substr(0, at) + std::string(odd) + prose.substr(at);
      EXPECT_FALSE(Platform::LineBreaksOnlyAfterSpaces(text)) << odd << " at " << at;
    }
  }
}

TEST(LineBreaks, FollowingPrecedingAndIsBoundaryInBothPaths) {
  for (const char* text : {"ab  cd ef", "ab  cd (ef"}) {  // the shortcut, then the iterator
    TTextBoundaries b(TTextUnit::Line);
    b.SetText(text);
    EXPECT_EQ(b.Following(0), 4u) << text;
    EXPECT_EQ(b.Following(4), 7u) << text;
    EXPECT_EQ(b.Preceding(7), 4u) << text;
    EXPECT_EQ(b.Preceding(3), 0u) << text;
    EXPECT_TRUE(b.IsBoundary(4)) << text;
    EXPECT_FALSE(b.IsBoundary(3)) << text;
    EXPECT_TRUE(b.IsBoundary(0)) << text;
  }
}

TEST(Graphemes, ClustersStayWhole) {
  TTextBoundaries g(TTextUnit::Grapheme);
  // क्ष is one cluster (ka, virama, ssa); a thumbs-up with its skin tone; a family joined by
  // zero-width joiners; a flag of two regional indicators.
  struct {
    const char* Name;
    std::string Text;
    std::vector<size_t> Expected;
  } cases[] = {
      {"devanagari conjunct", "क्षa", {9, 10}}, {"skin tone", "👍🏽!", {8, 9}},
      {"family", "👨‍👩‍👧", {18}},  {"flag", "🇫🇷🇩🇪", {8, 16}},
      {"khmer vowel sign", "កែក", {6, 9}},
  };
  for (const auto& c : cases) EXPECT_EQ(All(g, c.Text), c.Expected) << c.Name;
}

TEST(Graphemes, PiecesCutOnlyBetweenClusters) {
  const std::string text = "ab👍🏽cd";  // the emoji with its modifier is 8 bytes at 2
  struct {
    size_t From, Max, Expected;
  } cases[] = {
      {0, 4, 2},   // would cut inside the emoji: stops before it
      {2, 4, 4},   // a cluster longer than a piece: between its code points
      {2, 9, 9},   // the cluster and "c"
      {10, 5, 2},  // the rest
      {12, 5, 0},  // nothing left
  };
  for (const auto& c : cases)
    EXPECT_EQ(Platform::ClusterPiece(text, c.From, c.Max), c.Expected) << c.From << " " << c.Max;
  // A long word of Khmer syllables is cut before a syllable, never before a vowel sign.
  std::string khmer;
  for (int i = 0; i < 400; ++i) khmer += "កែ";  // ka and the vowel sign e, 6 bytes
  for (size_t from = 0, piece; from < khmer.size(); from += piece) {
    piece = Platform::TextPiece(khmer, from, 2048, Platform::teUtf8);
    ASSERT_EQ((from + piece) % 6, 0u) << from;
  }
  EXPECT_EQ(Platform::TextPiece("abcdef", 1, 2, Platform::teWindows1252), 2u);
}

TEST(Words, BoundariesAndWhichPiecesAreWords) {
  TTextBoundaries w(TTextUnit::Word);
  std::string text = "Hello, ภาษาไทย!";
  w.SetText(text);
  std::vector<std::string> words;
  size_t from = 0;
  for (size_t at = w.Next(); at != TTextBoundaries::Done; at = w.Next()) {
    if (w.EndsWord()) words.push_back(text.substr(from, at - from));
    from = at;
  }
  EXPECT_EQ(words, (std::vector<std::string>{"Hello", "ภาษา", "ไทย"}));
}

std::vector<uint8_t> Levels(std::string_view utf8, uint8_t& paragraph) {
  std::u16string units(utf8.size(), u'\0');
  units.resize(Platform::DecodeToUtf16(utf8, Platform::teUtf8, units.data()));
  Platform::TBidiResolver bidi;
  paragraph = bidi.Resolve(units.data(), units.size());
  std::vector<uint8_t> out;
  for (size_t i = 0; i < units.size(); ++i) out.push_back(bidi.Level(i));
  return out;
}

TEST(Bidi, ParagraphLevelFromTheFirstStrongCharacter) {
  uint8_t paragraph = 9;
  // "123 אב": digits are weak, the first strong character is Hebrew.
  std::vector<uint8_t> levels = Levels("123 אב", paragraph);
  EXPECT_EQ(paragraph, 1);
  EXPECT_EQ(levels, (std::vector<uint8_t>{2, 2, 2, 1, 1, 1}));
  levels = Levels("ab אב, c", paragraph);
  EXPECT_EQ(paragraph, 0);
  // The comma between Hebrew and Latin takes the paragraph's direction; the space inside the
  // Hebrew run is right to left.
  EXPECT_EQ(levels, (std::vector<uint8_t>{0, 0, 0, 1, 1, 0, 0, 0}));
  Levels("...", paragraph);
  EXPECT_EQ(paragraph, 0);
}

TEST(Bidi, RightToLeftTextIsSeen) {
  EXPECT_FALSE(Platform::HasRightToLeft("Straße, Ωmega, жук, 中文, 123"));
  EXPECT_TRUE(Platform::HasRightToLeft("a שלום"));
  EXPECT_TRUE(Platform::HasRightToLeft("سلام"));
  EXPECT_TRUE(Platform::HasRightToLeft("a\u200Fb"));  // the right-to-left mark
  // At every offset of texts longer than the blocks the check reads at once.
  const std::string latin =
      "Stra\xC3\x9F"
      "e, caf\xC3\xA9 \xE4\xB8\xAD\xE6\x96\x87 am Abend um 12 Uhr ";
  EXPECT_FALSE(Platform::HasRightToLeft(latin + latin));
  for (size_t at = 0; at <= latin.size(); ++at) {
    if (at < latin.size() && (static_cast<unsigned char>(latin[at]) & 0xC0) == 0x80) continue;
    EXPECT_TRUE(Platform::HasRightToLeft(latin.substr(0, at) + "\u05E9" + latin.substr(at))) << at;
  }
}

std::u32string Fold(std::u32string_view s) {
  std::u32string out;
  for (char32_t c : s) {
    char32_t f[3];
    out.append(f, Platform::FoldCase(c, f));
  }
  return out;
}

TEST(CaseFolding, FullDefaultFolding) {
  struct {
    const char* Name;
    std::u32string A, B;
    bool Same;
  } cases[] = {
      {"dotless i is no i", U"ıstanbul", U"İstanbul", false},
      {"dotted capital I folds to i and a dot", U"i\u0307stanbul", U"İstanbul", true},
      {"sharp s", U"straße", U"STRASSE", true},
      {"capital sharp s", U"ẞ", U"ss", true},
      {"accented greek", U"ΆΈΉ", U"άέή", true},
      {"final sigma", U"ΟΔΟΣ", U"οδος", true},
      {"ukrainian", U"ЇЖАК ҐАНОК", U"їжак ґанок", true},
      {"vietnamese", U"TIẾNG VIỆT", U"tiếng việt", true},
      {"armenian", U"ՀԱՅԵՐԵՆ", U"հայերեն", true},
      {"full-width latin", U"ＡＢＣ", U"ａｂｃ", true},
      {"beyond the plane", U"𐐀", U"𐐨", true},  // Deseret
  };
  for (const auto& c : cases) EXPECT_EQ(Fold(c.A) == Fold(c.B), c.Same) << c.Name;
}

}  // namespace
