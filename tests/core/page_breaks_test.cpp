// Cutting a laid-out page into printed pages. Fixed metrics: a line of 10-point words is 20
// high; the root's padding puts the first line at y 4.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BuilderTestSupport.h"
#include "text/PageBreaks.h"
#include "text/PageText.h"

namespace {

using namespace Quire;
using BuilderTest::PageTest;

class PageBreaksTest : public PageTest {
 protected:
  // Every word lies on exactly one page, whole.
  static void ExpectNoWordCut(const THTMLGroup& root, const std::vector<TPageSpan>& pages) {
    const TPageText text(&root);
    for (int32_t w = 0; w < text.WordCount(); ++w) {
      const TTextBox& b = text.Box(w);
      int on = 0;
      for (const TPageSpan& p : pages) {
        const bool whole = p.Top <= b.Top && b.Top + b.Height <= p.Bottom;
        const bool touches = b.Top < p.Bottom && p.Top < b.Top + b.Height;
        EXPECT_EQ(whole, touches) << "word " << w << " at " << b.Top << " cut by page " << p.Top << ".."
                                  << p.Bottom;
        on += whole;
      }
      EXPECT_EQ(on, 1) << "word " << w;
    }
  }
  static void ExpectContiguous(const std::vector<TPageSpan>& pages, int32_t height) {
    for (size_t i = 0; i < pages.size(); ++i) {
      EXPECT_LE(pages[i].Bottom - pages[i].Top, height);
      EXPECT_LT(pages[i].Top, pages[i].Bottom);
      if (i > 0) {
        EXPECT_EQ(pages[i].Top, pages[i - 1].Bottom);
      }
    }
  }
};

TEST_F(PageBreaksTest, LinesAreNeverCut) {
  std::string page;
  for (int i = 0; i < 50; ++i) page += "line " + std::to_string(i) + "<BR>";
  const THTMLGroup& root = Load(page);
  // Lines at 4 + 20 i; a page of 100 rows would end inside the line at 84 .. 104.
  const std::vector<TPageSpan> pages = CutIntoPages(root, 100);
  ASSERT_GE(pages.size(), 2u);
  EXPECT_EQ(pages[0], (TPageSpan{0, 84}));
  EXPECT_EQ(pages[1], (TPageSpan{84, 184}));
  EXPECT_EQ(pages.back().Bottom, root.Top + root.Extent.y);
  ExpectContiguous(pages, 100);
  ExpectNoWordCut(root, pages);
  // 50 lines end at 1004; the root adds its padding of 4: 1008 rows in pages of 5 lines.
  EXPECT_EQ(pages.size(), 11u);
}

TEST_F(PageBreaksTest, TablesAreCutBetweenRowsOnly) {
  // Rows of two lines each (a break inside the first cell): 40 rows high, from y 4.
  std::string page = "<TABLE>";
  for (int i = 0; i < 20; ++i) page += "<TR><TD>a" + std::to_string(i) + "<BR>more</TD><TD>b</TD></TR>";
  page += "</TABLE>";
  const THTMLGroup& root = Load(page);
  const std::vector<TPageSpan> pages = CutIntoPages(root, 150);
  ExpectContiguous(pages, 150);
  ExpectNoWordCut(root, pages);
  // Every cut lies on a row edge: 4 + 40 k.
  for (size_t i = 1; i < pages.size(); ++i) EXPECT_EQ((pages[i].Top - 4) % 40, 0) << pages[i].Top;
  // A row spanning cell is cut only between its lines.
  const THTMLGroup& spanned = Load(
      "<TABLE><TR><TD ROWSPAN=3>x<BR>y<BR>z<BR>w<BR>v</TD><TD>1</TD></TR><TR><TD>2</TD></TR>"
      "<TR><TD>3</TD></TR></TABLE>");
  const std::vector<TPageSpan> cut = CutIntoPages(spanned, 50);
  ExpectContiguous(cut, 50);
  ExpectNoWordCut(spanned, cut);
}

TEST_F(PageBreaksTest, RulesKeepTheirRowsAndATallSpanIsCutAtTheFullHeight) {
  const THTMLGroup& ruled = Load("a<HR>b<HR>c<HR>d");
  const std::vector<TPageSpan> spans = UnbreakableSpans(ruled);
  // "a" 4..24, the rule 24..32 (its two drawn rows lie 6 and 7 below its top): touching, not merged.
  ASSERT_GE(spans.size(), 2u);
  EXPECT_EQ(spans[0], (TPageSpan{4, 24}));
  EXPECT_EQ(spans[1], (TPageSpan{24, 32}));
  for (const TPageSpan& page : CutIntoPages(ruled, 30))
    for (const TPageSpan& s : spans) EXPECT_FALSE(s.Top < page.Bottom && page.Bottom < s.Bottom);
  // One word of a 24-point font is 48 high: pages of 30 rows must cut through it.
  const THTMLGroup& big = Load("<FONT SIZE=6>Big</FONT>");
  const std::vector<TPageSpan> pages = CutIntoPages(big, 30);
  EXPECT_EQ(pages[0], (TPageSpan{0, 30}));
  ExpectContiguous(pages, 30);
}

TEST_F(PageBreaksTest, AHugePageStopsAtTheMostPagesPrinted) {
  // A million rows of one table row: 100,000 pages of 10 rows would be asked for.
  const THTMLGroup& root = Load("<TABLE HEIGHT=1000000><TR><TD>x</TD></TR></TABLE>");
  ASSERT_GT(root.Extent.y, 999999);
  const std::vector<TPageSpan> pages = CutIntoPages(root, 10);
  EXPECT_EQ(pages.size(), MaxPrintedPages);
  ExpectContiguous(pages, 10);
}

TEST_F(PageBreaksTest, AnEmptyPageIsOnePage) {
  const THTMLGroup& root = Load("");
  const std::vector<TPageSpan> pages = CutIntoPages(root, 1000);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].Top, 0);
}

}  // namespace
