// The builder core: text runs, the state stack and its closing rules, line ends, dispatch, the
// error rule and the streaming entry.
#include <gtest/gtest.h>

#include <exception>
#include <string>

#include "BuilderTestSupport.h"
#include "builder/HTMLParser.h"
#include "builder/Page.h"
#include "layout/FontCache.h"
#include "parser/Parser.h"
#include "platform/Exception.h"
#include "support/CaseName.h"

namespace Quire {
// The builder's tag table and two of its handlers, which only the builder itself uses.
struct THTMLParserPeer {
  static const auto& TagTable() { return THTMLParser::TagTable; }
  static THTMLTagHandler CloseNone() { return &THTMLParser::CloseNone; }
  static THTMLTagHandler CloseTable() { return &THTMLParser::CloseTable; }
};
}  // namespace Quire

namespace BuilderTest {
namespace {

using Platform::fsBold;

// --- text runs ----------------------------------------------------------------------------

TEST_F(PageTest, TextBecomesOneLabelPerWordInTheBaseFont) {
  THTMLGroup& root = Load("a   b\ta&nbsp;c &lt;B&gt;");
  EXPECT_EQ(root.GetElementCount(), 3);
  // Runs of spaces count as one, a tab stays inside its word, &nbsp; never splits a word.
  EXPECT_EQ(Captions(root), "a b\ta c <B>");
  const THTMLLabel& a = Word(root, "a");
  ASSERT_NE(a.Font(), nullptr);
  // The view's face and size, no style, black: whatever else the view's font has.
  EXPECT_EQ(a.Font(), TElementArena::HostOf(&root).Fonts().GetFont("Arial", 10, {}, 0));
  EXPECT_EQ(a.SpaceAfter, 10);  // " " at 10 points
  EXPECT_EQ(a.LineBreak, -1);
}

TEST_F(PageTest, SpaceAfterFollowsTheFontOfEachWord) {
  THTMLGroup& root = Load("a<B>b</B><FONT SIZE=6>c</FONT>d");
  EXPECT_EQ(Word(root, "a").SpaceAfter, 10);
  EXPECT_EQ(Word(root, "b").SpaceAfter, 11);  // bold adds a pixel per byte
  EXPECT_EQ(Word(root, "c").SpaceAfter, 24);
  EXPECT_EQ(Word(root, "d").SpaceAfter, 10);
}

TEST_F(PageTest, ScriptTextIsShownAsWords) {
  THTMLGroup& root = Load("x<SCRIPT>if a < b</SCRIPT>y");
  EXPECT_EQ(Captions(root), "x if a < b y");
}

TEST_F(PageTest, TagNamesAreMatchedInUpperCaseAndUnknownTagsIgnored) {
  THTMLGroup& root = Load("<b>x</b>y<BOLD>z</BOLD><I>w");
  EXPECT_TRUE(Word(root, "x").Font()->GetStyle().Contains(fsBold));
  for (const char* plain : {"y", "z", "w"}) {
    EXPECT_TRUE(Word(root, plain).Font()->GetStyle().Empty()) << plain;
  }
  EXPECT_EQ(root.GetElementCount(), 4);
}

// --- the stack discipline -----------------------------------------------------------------

struct FontCase {
  const char* Name;
  const char* Page;
  const char* Word;
  int32_t Size;
  bool Bold;
  Platform::TColor Color;
};
// Names the case in test listings and failures (the bytes of a struct vary from run to run).
void PrintTo(const FontCase& c, std::ostream* os) {
  *os << c.Name;
}

class StackDiscipline : public PageTest, public ::testing::WithParamInterface<FontCase> {};

TEST_P(StackDiscipline, WordGetsTheFontOfTheStateOnTop) {
  const FontCase& c = GetParam();
  THTMLGroup& root = Load(c.Page);
  const THTMLLabel& word = Word(root, c.Word);
  ASSERT_NE(word.Font(), nullptr);
  EXPECT_EQ(word.Font()->GetSize(), c.Size);
  EXPECT_EQ(word.Font()->GetStyle().Contains(fsBold), c.Bold);
  EXPECT_EQ(word.Font()->GetColor(), c.Color);
}

// #0000FF is blue: red lowest, so 0xFF0000 as a plain colour.
INSTANTIATE_TEST_SUITE_P(
    Builder, StackDiscipline,
    ::testing::Values(
        FontCase{"UnmatchedCloseIsIgnored", "<B>a</FONT>b", "b", 10, true, 0},
        FontCase{"BoldCloses", "<B>a</B>b", "b", 10, false, 0},
        FontCase{"UnknownTagInsideBold", "<B><I>x</B>y", "y", 10, false, 0},
        FontCase{"CloseBoldPopsFontAboveIt", "<B><FONT SIZE=4>x</B>y", "y", 10, false, 0},
        FontCase{"FontAboveBoldKeepsBold", "<B><FONT SIZE=4>x</B>y", "x", 14, true, 0},
        FontCase{"BoldKeepsColour", "<FONT COLOR=#0000FF><B>x</B></FONT>", "x", 10, true, 0xFF0000},
        FontCase{"CloseFontInsideCellIgnored", "<FONT COLOR=#0000FF><TABLE><TR><TD>x</FONT>y</TABLE>z", "y",
                 10, false, 0xFF0000},
        FontCase{"FontBelowTableCurrentAfterIt", "<FONT COLOR=#0000FF><TABLE><TR><TD>x</FONT>y</TABLE>z", "z",
                 10, false, 0xFF0000},
        FontCase{"TableCloseDropsFontsOpenedInside", "<TABLE><TD><B>x</TABLE>y", "y", 10, false, 0},
        FontCase{"HeadingFontIgnoresCurrentFont", "<FONT COLOR=#0000FF><B><H2>Title</H2>text", "Title", 14,
                 false, 0},
        FontCase{"AfterHeadingFontIsBack", "<FONT COLOR=#0000FF><B><H2>Title</H2>text", "text", 10, true,
                 0xFF0000}),
    VellumTest::CaseName);

class StackTest : public ::testing::Test {
 protected:
  void SetUp() override { View.Page.Adopt(CreateRootElement<THTMLGroup>()); }
  Headless::THeadlessView View;
};

TEST_F(StackTest, PushCopiesTheTopAndPopRemovesTheNearestMatchWithAllAboveIt) {
  THTMLParser parser(View);
  EXPECT_EQ(parser.StateCount(), 1);
  EXPECT_EQ(parser.TopState().TagName, "MyFirst");
  parser.TopState().AcceptText = false;
  parser.PushState("B");
  parser.PushState("FONT");
  parser.PushState("B");
  parser.PushState("P");
  EXPECT_EQ(parser.TopState().TagName, "P");
  EXPECT_FALSE(parser.TopState().AcceptText);  // inherited
  EXPECT_EQ(parser.TopState().Group, View.Page.Root());
  parser.PopState("/B");  // the upper B and the P above it
  EXPECT_EQ(parser.StateCount(), 3);
  EXPECT_EQ(parser.TopState().TagName, "FONT");
  parser.PopState("/TD");  // no such state
  EXPECT_EQ(parser.StateCount(), 3);
  parser.PopState("/B");
  EXPECT_EQ(parser.StateCount(), 1);
  // The bottom state is out of reach of any closing tag.
  parser.PopState("/MyFirst");
  parser.PopState("/");
  parser.PopState("");
  EXPECT_EQ(parser.StateCount(), 1);
}

TEST_F(StackTest, ClosingTagsDoNotReachBelowTheInnermostTable) {
  THTMLParser parser(View);
  parser.PushState("FONT");
  parser.PushState("TABLE");
  parser.TopState().TableBase = parser.StateCount() - 1;
  parser.PushState("TD");
  parser.PushState("FONT");
  parser.PopState("/FONT");  // the one inside the table
  EXPECT_EQ(parser.StateCount(), 4);
  parser.PopState("/FONT");  // the one below the table: out of reach
  EXPECT_EQ(parser.StateCount(), 4);
  parser.PopState("/TABLE");
  EXPECT_EQ(parser.StateCount(), 2);
  parser.PopState("/FONT");
  EXPECT_EQ(parser.StateCount(), 1);
}

TEST_F(PageTest, TextInsideTablesButOutsideCellsIsDropped) {
  THTMLGroup& root = Load("<TABLE>a<TR>b<TD>c</TD>d<TD>e</TR>f</TABLE>g");
  THTMLTable* table = FindTable(root);
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->GetElementCount(), 2);
  EXPECT_EQ(Captions(Child<THTMLGroup>(*table, 0)), "c");
  EXPECT_EQ(Captions(Child<THTMLGroup>(*table, 1)), "e");
  EXPECT_EQ(Captions(root), "g");
  EXPECT_EQ(Labels(root).size(), 3u);
}

TEST_F(PageTest, CellsAndRowsOutsideTablesAreIgnored) {
  THTMLGroup& root = Load("<TD>a</TD><TR>b</TR><TH>c");
  EXPECT_EQ(root.GetElementCount(), 3);
  EXPECT_EQ(Captions(root), "a b c");
}

// --- ForceNewLine -------------------------------------------------------------------------

TEST_F(StackTest, ForceNewLineEndsAWordsLineFirstAndAddsToABlockAtOnce) {
  THTMLParserState state;
  state.Group = View.Page.Root();
  state.ForceNewLine(8, false);  // empty group, not forced: nothing
  EXPECT_EQ(View.Page.Root()->GetElementCount(), 0);

  state.ForceNewLine(7, true);  // empty group, forced: an empty run carries the gap
  ASSERT_EQ(View.Page.Root()->GetElementCount(), 1);
  auto& run = Child<THTMLLabel>(*View.Page.Root(), 0);
  EXPECT_EQ(run.Font(), nullptr);
  EXPECT_EQ(run.Caption(), "");
  EXPECT_EQ(run.LineBreak, 7);
  state.ForceNewLine(2, true);  // a run that already ends its line takes the gap
  EXPECT_EQ(run.LineBreak, 9);

  auto* word = CreateElement<THTMLLabel>(*View.Page.Root());
  state.ForceNewLine(8, false);
  EXPECT_EQ(word->LineBreak, 0);  // only ends the line
  state.ForceNewLine(8, false);
  EXPECT_EQ(word->LineBreak, 8);

  auto* block = CreateElement<THTMLGroup>(*View.Page.Root());
  state.ForceNewLine(8, false);
  EXPECT_EQ(block->LineBreak, 8);  // a block takes the gap at once
  state.ForceNewLine(4, true);
  EXPECT_EQ(block->LineBreak, 12);
  EXPECT_EQ(View.Page.Root()->GetElementCount(), 3);
}

struct BreakCase {
  int32_t ViewFontSize;
  int32_t Gap;  // 0.85 x the height of "QW" (2 x size), halves to even
};
void PrintTo(const BreakCase& c, std::ostream* os) {
  *os << "font size " << c.ViewFontSize;
}

class BreakGap : public ::testing::TestWithParam<BreakCase> {};

TEST_P(BreakGap, SecondBreakAddsTheGapOfAnEmptyLine) {
  Headless::THeadlessView view;
  view.FontSize = GetParam().ViewFontSize;
  view.LoadText("word<BR>next<BR><BR>last");
  const THTMLGroup& root = *view.Page.Root();
  EXPECT_EQ(Word(root, "word").LineBreak, 0);
  EXPECT_EQ(Word(root, "next").LineBreak, GetParam().Gap);
  EXPECT_EQ(Word(root, "last").LineBreak, -1);
}

INSTANTIATE_TEST_SUITE_P(Builder, BreakGap,
                         ::testing::Values(BreakCase{10, 17}, BreakCase{8, 14}, BreakCase{12, 20},
                                           BreakCase{5, 8},    // 8.5 -> 8
                                           BreakCase{15, 26},  // 25.5 -> 26
                                           BreakCase{24, 41}));

TEST_F(PageTest, BreakAtTheStartOfAGroupAddsAnEmptyRun) {
  THTMLGroup& root = Load("<P><BR>x");
  auto& p = Child<THTMLGroup>(root, 0);
  auto& run = Child<THTMLLabel>(p, 0);
  EXPECT_EQ(run.Font(), nullptr);
  EXPECT_EQ(run.LineBreak, 17);
  EXPECT_EQ(Child<THTMLLabel>(p, 1).Caption(), "x");
}

// --- dispatch and the error rule ----------------------------------------------------------

TEST(TagTable, HoldsTheEighteenTagsInOrder) {
  using Peer = Quire::THTMLParserPeer;
  const auto& table = Peer::TagTable();
  const char* names[] = {"BODY", "TABLE", "TR", "TD", "TH", "P",         "B",    "BR",     "FONT",
                         "H1",   "H2",    "H3", "H4", "H5", "COMPONENT", "PROP", "CENTER", "HR"};
  ASSERT_EQ(std::size(table), std::size(names));
  for (size_t i = 0; i < std::size(names); ++i) EXPECT_STREQ(table[i].TagName, names[i]) << i;
  EXPECT_EQ(table[3].OpenHandler, table[4].OpenHandler);  // TH is TD
  EXPECT_EQ(table[7].CloseHandler, Peer::CloseNone());
  EXPECT_EQ(table[1].CloseHandler, Peer::CloseTable());
}

TEST_F(PageTest, HandlerErrorBecomesParserExceptionWithTheCauseNested) {
  // A name to look up while the view has no parent control: the look-up raises.
  try {
    Load("a<COMPONENT NAME=Edit1>b");
    FAIL() << "no exception";
  } catch (const Platform::Exception& e) {
    EXPECT_EQ(e.Message, "Parser Exception [COMPONENT]");
    EXPECT_STREQ(e.what(), "Parser Exception [COMPONENT]");
    const auto* nested = dynamic_cast<const std::nested_exception*>(&e);
    ASSERT_NE(nested, nullptr);
    EXPECT_THROW(nested->rethrow_nested(), Platform::Exception);
  }
  // The tree built up to the failing item stays, the element of the failing tag included.
  ASSERT_NE(View.Page.Root(), nullptr);
  EXPECT_EQ(View.Page.Root()->GetElementCount(), 2);
  EXPECT_EQ(Captions(*View.Page.Root()), "a");
}

// The tree as lines of text: kind, word, font, breaks and gaps, and each group's children.
void DescribeTree(const THTMLGroup& group, std::string& out) {
  out += "G" + std::to_string(int(group.Kind())) + " " + std::to_string(group.HorzAlign) + "{";
  for (const auto& child : group.GetElements()) {
    const THTMLElement& e = *child;
    out += " " + std::to_string(e.LineBreak) + "/" + std::to_string(e.SpaceAfter) + (e.JoinsNext ? "j" : "");
    if (const THTMLGroup* sub = ElementAs<THTMLGroup>(e)) {
      DescribeTree(*sub, out);
    } else if (const auto* label = dynamic_cast<const THTMLLabel*>(&e)) {
      out += "'" + std::string(label->Caption()) + "'";
      if (const Platform::TFont* font = label->Font())
        out += font->GetName() + std::to_string(font->GetSize()) + std::to_string(int(font->GetEncoding()));
    } else {
      out += "K" + std::to_string(int(e.Kind()));
    }
  }
  out += "}";
}

// The ordinary load builds each item as it is read: the tree, the error and the index of the
// failing item are those of building the whole parsed page, also past the first thousand items.
TEST(BuildAsReadTest, SameTreeAndErrorAsBuildingTheParsedPage) {
  std::string body;
  for (int i = 0; i < 700; ++i)
    body += "<P ALIGN=right><FONT SIZE=" + std::to_string(2 + i % 4) + ">w" + std::to_string(i) +
            " &amp; x</FONT><TABLE><TR><TD>c" + std::to_string(i % 9) + "</TABLE>\n";
  for (const std::string& page :
       {body, body + "a<COMPONENT NAME=Edit1>b<B>c", "\xEF\xBB\xBF" + body + "\xCE\xB1 \xD7\x90"}) {
    const std::vector<std::string> lines = Platform::SplitLines(page);
    std::string trees[3], errors[3];
    for (int way = 0; way < 3; ++way) {
      Headless::THeadlessView view;
      try {
        if (way == 0) {
          view.Page.Start(view.Color);
          view.Page.Build(view, *Parser::ParseHTML(lines, view.Encoding, Parser::tkRefer));
        } else if (way == 1) {
          view.Page.Load(view, TPageSource{&lines, {}}, view.Color, view.Encoding);
        } else {
          view.Page.Load(view, TPageSource{nullptr, page}, view.Color, view.Encoding);
        }
      } catch (const EParserError& e) {
        errors[way] = e.Message + " " + std::to_string(e.ItemIndex);
      }
      DescribeTree(*view.Page.Root(), trees[way]);
    }
    EXPECT_EQ(errors[0].empty(), page.find("COMPONENT") == std::string::npos) << errors[0];
    EXPECT_GT(trees[0].size(), 40000u);
    EXPECT_EQ(trees[1], trees[0]);
    EXPECT_EQ(trees[2], trees[0]);
    EXPECT_EQ(errors[1], errors[0]);
    EXPECT_EQ(errors[2], errors[0]);
  }
}

// --- the streaming entry ------------------------------------------------------------------

class WriteTest : public StackTest {};

TEST_F(WriteTest, PendingTextAndTagsRunAcrossCalls) {
  THTMLParser parser(View);
  parser.Write("a<B>b", false);
  EXPECT_EQ(Captions(*View.Page.Root()), "a");
  EXPECT_EQ(parser.StateCount(), 2);
  parser.Write("c</", false);
  parser.Write("B>d > e", false);
  EXPECT_EQ(parser.StateCount(), 1);
  EXPECT_EQ(Captions(*View.Page.Root()), "a bc");
  EXPECT_TRUE(Word(*View.Page.Root(), "bc").Font()->GetStyle().Contains(fsBold));
  parser.Write("", true);  // the flush: text outside a tag is a text item
  EXPECT_EQ(Captions(*View.Page.Root()), "a bc d > e");
  parser.Write("", true);  // nothing left
  EXPECT_EQ(View.Page.Root()->GetElementCount(), 5);
}

TEST_F(WriteTest, FlushInsideATagProcessesTheTagOnce) {
  THTMLParser parser(View);
  parser.Write("x<FONT SIZE=6", true);
  EXPECT_EQ(parser.StateCount(), 2);
  EXPECT_EQ(parser.TopState().Font->GetSize(), 24);
  parser.Write("y", true);  // the tag was closed by the flush: y is text again
  EXPECT_EQ(Captions(*View.Page.Root()), "x y");
  EXPECT_EQ(Word(*View.Page.Root(), "y").Font()->GetSize(), 24);
  EXPECT_EQ(parser.StateCount(), 2);
}

TEST_F(WriteTest, BlankPiecesMakeNoItems) {
  THTMLParser parser(View);
  parser.Write("  <  >\r\n<B>", true);
  EXPECT_EQ(View.Page.Root()->GetElementCount(), 0);
  EXPECT_EQ(parser.StateCount(), 2);
}

}  // namespace
}  // namespace BuilderTest
