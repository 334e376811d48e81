// Hostile pages: deep nesting of every container, long runs of unmatched tags and absurd
// attribute values load, lay out and go away without harm, within the nesting bound.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "BuilderTestSupport.h"
#include "builder/HTMLParser.h"
#include "headless/Controls.h"
#include "support/CaseName.h"

namespace BuilderTest {
namespace {

constexpr int kDepth = 100000;

std::string Repeat(std::string_view piece, int count) {
  std::string out;
  out.reserve(piece.size() * size_t(count));
  for (int i = 0; i < count; ++i) out += piece;
  return out;
}

struct NestCase {
  const char* Name;
  const char* Open;
  const char* Close;
  bool TextShows;  // text after the openings is accepted somewhere
};
// Names the case in test listings and failures (the bytes of a struct vary from run to run).
void PrintTo(const NestCase& c, std::ostream* os) {
  *os << c.Name;
}

class DeepNesting : public PageTest, public ::testing::WithParamInterface<NestCase> {};

TEST_P(DeepNesting, StaysWithinTheBoundAndClosesBackToTheRoot) {
  const NestCase& c = GetParam();
  // One line per tag, as a page written by a program would come.
  std::string page = Repeat(std::string(c.Open) + "\n", kDepth) + "inner\n" +
                     Repeat(std::string(c.Close) + "\n", kDepth) + "outer";
  THTMLGroup& root = Load(page);
  EXPECT_LE(GroupDepth(root), MaxGroupDepth);
  const auto labels = Labels(root);
  ASSERT_FALSE(labels.empty());
  if (c.TextShows) {
    EXPECT_EQ(labels.front()->Caption(), "inner");
  }
  // Every state was closed again: the last word is back in the root.
  ASSERT_GT(root.GetElementCount(), 0);
  auto* last = dynamic_cast<const THTMLLabel*>(&root.GetElement(root.GetElementCount() - 1));
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->Caption(), "outer");
  View.Reset();
}

INSTANTIATE_TEST_SUITE_P(Builder, DeepNesting,
                         ::testing::Values(NestCase{"P", "<P>", "</P>", true},
                                           NestCase{"Heading", "<H3>", "</H3>", true},
                                           NestCase{"Center", "<CENTER>", "</CENTER>", true},
                                           NestCase{"Table", "<TABLE>", "</TABLE>", false},
                                           NestCase{"TableCell", "<TABLE><TD>", "</TD></TABLE>", true},
                                           NestCase{"TableRowCell", "<TABLE><TR><TD>", "</TABLE>", true},
                                           NestCase{"Bold", "<B>", "</B>", true},
                                           NestCase{"Font", "<FONT SIZE=5 COLOR=#102030>", "</FONT>", true},
                                           NestCase{"Component", "<COMPONENT>", "</COMPONENT>", true},
                                           NestCase{"Mixed", "<P><CENTER><H1><B><TABLE><TD><FONT>",
                                                    "</FONT></TD></TABLE></B></H1></CENTER></P>", true}),
                         VellumTest::CaseName);

TEST_F(PageTest, ManyRowsAndCellsInOneTableLoad) {
  THTMLGroup& rows =
      Load("<TABLE>" + Repeat("<TR>", kDepth) + "<TD>x" + Repeat("</TR>", kDepth) + "</TABLE>y");
  THTMLTable* table = FindTable(rows);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->LastRow, kDepth - 1);
  EXPECT_EQ(Captions(rows), "y");
  // Unclosed cells are siblings in the table, not nested groups.
  THTMLGroup& cells = Load("<TABLE>" + Repeat("<TD>c", kDepth) + "</TABLE>z");
  table = FindTable(cells);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->GetElementCount(), kDepth);
  EXPECT_EQ(GroupDepth(cells), 4);
  EXPECT_EQ(Captions(cells), "z");
}

TEST_F(PageTest, PastTheBoundContentFlowsIntoTheDeepestGroup) {
  THTMLGroup& root = Load(Repeat("<P>", 600) + "a<CENTER>b<TABLE BORDER=1><TD>c</TABLE>d<H1>e");
  EXPECT_EQ(GroupDepth(root), MaxGroupDepth);
  const THTMLGroup* deepest = &root;
  while (deepest->GetElementCount() > 0 &&
         Quire::ElementAs<Quire::THTMLGroup>(deepest->GetElement(0)) != nullptr) {
    deepest = Quire::ElementAs<Quire::THTMLGroup>(deepest->GetElement(0));
  }
  // No table was made down there: its cell is ignored and its text joins the others.
  EXPECT_EQ(Captions(*deepest), "a b c d e");
  EXPECT_EQ(FindTable(root), nullptr);
  EXPECT_EQ(Word(root, "e").Font()->GetSize(), 18);  // the heading's font still applies
}

TEST_F(PageTest, TableNearTheBoundIsMadeOnlyWithRoomForItsCells) {
  // 509 paragraphs put the top group at level 510: no room for wrapper, table and cell.
  THTMLGroup& shallow = Load(Repeat("<P>", 508) + "<TABLE><TD>x</TABLE>");
  ASSERT_NE(FindTable(shallow), nullptr);
  EXPECT_EQ(GroupDepth(shallow), MaxGroupDepth);
  THTMLGroup& deep = Load(Repeat("<P>", 509) + "<TABLE><TD>x</TABLE>");
  EXPECT_EQ(FindTable(deep), nullptr);
  EXPECT_NO_THROW(Word(deep, "x"));
}

TEST_F(PageTest, UnmatchedClosingTagsAfterManyOpenOnesChangeNothing) {
  THTMLGroup& root =
      Load(Repeat("<B>", kDepth) + Repeat("</FONT>", kDepth) + Repeat("</TD></TR>", kDepth) + "x");
  EXPECT_TRUE(Word(root, "x").Font()->GetStyle().Contains(Platform::fsBold));
}

TEST_F(PageTest, ManyBreaksSaturateTheGap) {
  View.FontSize = 1000000;
  THTMLGroup& root = Load("x" + Repeat("<BR>", 5000));
  EXPECT_EQ(Word(root, "x").LineBreak, INT32_MAX);
}

TEST_F(PageTest, AbsurdAttributeValuesLoadAndLayOut) {
  Headless::TSampleForm sample;
  View.Parent = &sample.Form;
  const std::string big = "2147483647";
  const std::string small = "-2147483648";
  THTMLGroup& root =
      Load("<BODY LEFTMARGIN=" + big + " TOPMARGIN=" + small + ">" + "<TABLE WIDTH=" + big +
           " HEIGHT=" + big + " CELLSPACING=" + big + " CELLPADDING=" + big + " BORDER=" + big +
           "><TR ALIGN=sideways VALIGN=" + big + "><TD COLSPAN=" + big + " ROWSPAN=" + big + " WIDTH=" + big +
           " HEIGHT=" + small + ">a<TD WIDTH=" + big + "% HEIGHT=" + big + "%>b</TABLE><HR WIDTH=" + big +
           "><HR WIDTH=" + small + "><FONT SIZE=" + small + " FACE=" + std::string(5000, 'F') +
           ">c<P ALIGN=" + big + ">d<COMPONENT NAME=" + std::string(5000, 'N') + ">");
  EXPECT_GE(root.Extent.x, 0);
  EXPECT_GE(root.Extent.y, 0);
  THTMLTable* table = FindTable(root);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->CellSpacing, 1000000);
  EXPECT_EQ(Word(root, "c").Font()->GetSize(), 8);
}

TEST_F(PageTest, UnclosedTablesAndCellsEverywhereLayOut) {
  THTMLGroup& root = Load("<TABLE><TD>a<TABLE><TR><TD>b<TD ROWSPAN=3>c<TR><TABLE BORDER=2>d<TD>e<P>f");
  EXPECT_GT(root.Extent.y, 0);
  EXPECT_NO_THROW(Word(root, "f"));
}

}  // namespace
}  // namespace BuilderTest
