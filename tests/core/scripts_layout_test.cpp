// Pages in many scripts on the fixed metrics (10 pixels a character, the space too): words cut
// at line-break opportunities, lines in visual order for right-to-left text, the page's text in
// logical order. Each case writes its lines out by hand, left to right as they are seen; the root
// has 4 pixels of padding, so a view W wide lays lines out in W - 8.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "core/BuilderTestSupport.h"
#include "text/PageText.h"

namespace {

using namespace BuilderTest;

// The words of every line under `root`, left to right on the page, "|" between them; lines top
// to bottom.
std::vector<std::string> SeenLines(const THTMLGroup& root) {
  std::map<int32_t, std::vector<std::pair<int32_t, std::string>>> rows;
  std::vector<std::pair<const THTMLGroup*, std::pair<int32_t, int32_t>>> stack{{&root, {0, 0}}};
  while (!stack.empty()) {
    auto [group, origin] = stack.back();
    stack.pop_back();
    const int32_t ox = origin.first + group->Left + group->Padding.x;
    const int32_t oy = origin.second + group->Top + group->Padding.y;
    for (const auto& child : group->GetElements()) {
      if (const THTMLGroup* inner = Quire::ElementAs<Quire::THTMLGroup>(*child))
        stack.push_back({inner, {ox, oy}});
      if (const auto* label = ElementAs<THTMLLabel>(*child); label && !label->Caption().empty())
        rows[oy + label->Top].emplace_back(ox + label->Left, std::string(label->Caption()));
    }
  }
  std::vector<std::string> out;
  for (auto& [top, words] : rows) {
    std::sort(words.begin(), words.end());
    std::string line;
    for (const auto& [left, word] : words) line += (line.empty() ? "" : "|") + word;
    out.push_back(line);
  }
  return out;
}

class Scripts : public testing::Test {
 protected:
  std::vector<std::string> Lines(const std::string& page, int32_t width) {
    View.Encoding = Platform::teUtf8;
    View.ClientWidth = width;
    View.LoadPage({page});
    return SeenLines(*View.Page.Root());
  }
  Headless::THeadlessView View;
};

using TLines = std::vector<std::string>;

TEST_F(Scripts, LinesAtTwoWidths) {
  struct {
    const char* Name;
    const char* Page;
    int32_t Width;
    TLines Expected;
  } cases[] = {
      // Between any two ideographs, never before "，" or "。": 6 characters fit in 60 pixels.
      {"chinese narrow",
       "我们都喜欢读书，因为书里有很多知识。",
       68,
       {"我|们|都|喜|欢|读", "书，|因|为|书|里", "有|很|多|知|识。"}},
      {"chinese wide",
       "我们都喜欢读书，因为书里有很多知识。",
       128,
       {"我|们|都|喜|欢|读|书，|因|为|书|里", "有|很|多|知|识。"}},
      // The long vowel mark and "。" stay with the kana before them.
      {"japanese narrow", "コーヒーを飲みます。", 48, {"コー|ヒー", "を|飲|み|ま", "す。"}},
      {"japanese wide", "コーヒーを飲みます。", 88, {"コー|ヒー|を|飲|み|ま", "す。"}},
      // Between dictionary words: ภาษา 40, ไทย 30, ง่าย 40, นิด 30, เดียว 50 pixels.
      {"thai narrow", "ภาษาไทยง่ายนิดเดียว", 88, {"ภาษา|ไทย", "ง่าย|นิด", "เดียว"}},
      {"thai wide", "ภาษาไทยง่ายนิดเดียว", 128, {"ภาษา|ไทย|ง่าย", "นิด|เดียว"}},
      // Right to left from the first strong character: the first word stands rightmost.
      {"arabic wide", "اللغة العربية جميلة.", 300, {"جميلة.|العربية|اللغة"}},
      {"arabic narrow", "اللغة العربية جميلة.", 138, {"العربية|اللغة", "جميلة."}},
      {"hebrew wide", "שלום עולם יפה", 300, {"יפה|עולם|שלום"}},
      {"hebrew narrow", "שלום עולם יפה", 108, {"עולם|שלום", "יפה"}},
      // A Latin sentence: the Arabic phrase reads right to left inside it, the digits left to right.
      {"latin with arabic wide",
       "The words كتاب جديد mean 2 new books.",
       400,
       {"The|words|جديد|كتاب|mean|2|new|books."}},
      {"latin with arabic narrow",
       "The words كتاب جديد mean 2 new books.",
       158,
       {"The|words|كتاب", "جديد|mean|2|new", "books."}},
      // Digits in an Arabic sentence stay left to right and in their place.
      {"arabic with digits", "في عام 2024 فقط", 300, {"فقط|2024|عام|في"}},
      // A hyphen is an opportunity in Latin, as browsers have it.
      {"latin hyphen", "a well-known fact", 78, {"a|well-", "known", "fact"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Lines(c.Page, c.Width), c.Expected) << c.Name;
}

TEST_F(Scripts, MixedLineInVisualOrderKeepsItsSpan) {
  // The, words: 0-30, 40-90; the Arabic phrase swaps its two words; the gaps stay at the meeting
  // points: كتاب (40 px) and جديد (40 px) fill 100-140 and 150-190 in reverse.
  Lines("The words كتاب جديد mean", 400);
  const THTMLGroup& root = *View.Page.Root();
  auto left = [&](const char* w) { return Word(root, w).Left; };
  EXPECT_EQ(left("The"), 0);
  EXPECT_EQ(left("words"), 40);
  EXPECT_EQ(left("جديد"), 100);
  EXPECT_EQ(left("كتاب"), 150);
  EXPECT_EQ(left("mean"), 200);
  // The page's text, and so copy and find, stays in the order it was written.
  TPageText text(View.Page.Root());
  EXPECT_EQ(text.Text(), "The words كتاب جديد mean");
}

TEST_F(Scripts, RightToLeftParagraphsFollowTheirOwnFirstStrongCharacter) {
  // Each paragraph (between elements that end a line) has its own direction; alignment stays
  // as written.
  EXPECT_EQ(Lines("אחד שתיים<BR>one two<P ALIGN=RIGHT>ثلاثة أربعة</P>", 400),
            (TLines{"שתיים|אחד", "one|two", "أربعة|ثلاثة"}));
  // The run of 110 pixels right-aligned in 392 (one pixel past the edge, as every such line):
  // moved by 283, the first word at the right end.
  EXPECT_EQ(Word(*View.Page.Root(), "أربعة").Left, 283);
  EXPECT_EQ(Word(*View.Page.Root(), "ثلاثة").Left, 343);
}

TEST_F(Scripts, WordsWithoutSpacesJoinInThePageText) {
  Lines("中文<B>粗体</B>字 ภาษาไทย well-known", 400);
  TPageText text(View.Page.Root());
  // Within a text the pieces join; a tag between two texts counts as a space, as it always has.
  EXPECT_EQ(text.Text(), "中文 粗体 字 ภาษาไทย well-known");
  const auto words = Labels(*View.Page.Root());
  ASSERT_GE(words.size(), 2u);
  EXPECT_EQ(words[0]->Caption(), "中");
  EXPECT_EQ(words[0]->SpaceAfter, 0);
  EXPECT_EQ(words[1]->SpaceAfter, 10);  // the text's last piece ends like a space
}

TEST_F(Scripts, EntitiesAndSpacesCutAsOnACodePage) {
  // A no-break space keeps its words together (its caption holds a plain space, as in
  // Windows-1252); entities are decoded after the cut.
  Lines("中&nbsp;文 a&amp;b<B> </B>x", 400);
  const auto words = Labels(*View.Page.Root());
  std::vector<std::string> captions;
  for (const THTMLLabel* w : words) captions.emplace_back(w->Caption());
  EXPECT_EQ(captions, (std::vector<std::string>{"中 文", "a&b", "x"}));
}

}  // namespace

// Prose is cut at its spaces without the line iterator; the words, their spaces and joins are
// the iterator's: each text again with an ideograph after it, which only the iterator takes.
TEST_F(Scripts, ProseCutAtSpacesAsTheIteratorCutsIt) {
  // No quotes or brackets: across spaces they would hold the ideograph to the last word (LB14,
  // LB15).
  const char* const alphabet[] = {"a",      "Z",     "é",      "ß",    "1",  "9", ",",
                                  ".",      ";",     "!",      "?",    "-",  " ", "  ",
                                  "&nbsp;", "&amp;", "&#183;", "&gt;", "&x", "·", "abcdefgh"};
  auto cut = [&](const std::string& text) {
    Lines("<P>" + text, 1000);
    std::vector<std::string> out;
    for (const THTMLLabel* w : Labels(*View.Page.Root()))
      out.push_back(std::string(w->Caption()) + "/" + std::to_string(w->SpaceAfter) +
                    (w->JoinsNext ? "j" : ""));
    return out;
  };
  uint32_t seed = 11;
  for (int round = 0; round < 600; ++round) {
    std::string text = "x";  // not spaces alone, whose one empty word the ideograph would replace
    const int length = 1 + int(seed % 8);
    for (int i = 0; i < length; ++i) {
      seed = seed * 1103515245u + 12345u;
      text += alphabet[(seed >> 16) % std::size(alphabet)];
    }
    std::vector<std::string> expected = cut(text + " \xE4\xB8\xAD");
    ASSERT_FALSE(expected.empty());
    expected.pop_back();
    EXPECT_EQ(cut(text), expected) << "\"" << text << "\"";
  }
}
