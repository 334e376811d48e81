// What each tag does to the tree: groups, gaps, alignments, fonts, tables and their borders,
// rules, the page's own settings and embedded controls.
#include <gtest/gtest.h>

#include <exception>
#include <string>

#include "BuilderTestSupport.h"
#include "headless/Controls.h"
#include "layout/FontCache.h"
#include "layout/Rule.h"
#include "platform/Exception.h"
#include "support/CaseName.h"

namespace BuilderTest {
namespace {

using Parser::haCenter;
using Parser::haLeft;
using Parser::haRight;
using Parser::stBest;
using Parser::stPercent;
using Parser::stPixel;
using Parser::vaBottom;
using Parser::vaMiddle;
using Parser::vaTop;

// Borders and fonts are compared with this plain form. BgColor and LineColor also carry 0xFF in
// the top byte, so there the same page colour reads 0xFF0000FF.
constexpr Platform::TColor Red = 0x0000FF;  // #FF0000, red lowest

// --- tables: spacing, padding and borders -------------------------------------------------

enum class CellBorder { None, Sunken, TableCopy };

// The expected table border as the shared value it starts from, its widths (-1: as they are)
// and whether its edges are red; the shared values exist only once the engine has started.
struct ExpectedBorder {
  // Held as an address because the case table is built while tests are registered, before the
  // first one runs. Only Make(), called from the test body, reads through it.
  const THTMLBorder* Base;
  int32_t Width;
  bool Red;
  // Works on a copy, so the shared border keeps its values for later cases. Widths go on first,
  // then the colour: {&RaisedBorder, 1, true} is the raised border one wide with red edges.
  THTMLBorder Make() const {
    THTMLBorder border = Width < 0 ? *Base : WithWidths(*Base, Width);
    // The member Red hides the constant of the same name here, so the colour is written out.
    return Red ? WithColor(border, 0x0000FF) : border;
  }
};

// One set of TABLE attributes with the values expected after parsing. Attributes go into the tag
// exactly in the order written, which matters because some of them act on what came before.
struct BorderCase {
  const char* Name;
  const char* Attributes;
  int32_t Spacing;
  int32_t Padding;
  ExpectedBorder TableBorder;
  CellBorder Cell;
};
// Names the case in test listings and failures (the bytes of a struct vary from run to run).
void PrintTo(const BorderCase& c, std::ostream* os) {
  *os << c.Name;
}

class TableBorders : public PageTest, public ::testing::WithParamInterface<BorderCase> {};

// Two cells are built so that the padding and border rules are checked on a later cell as well as
// on the first.
TEST_P(TableBorders, AttributesSetSpacingPaddingAndBorders) {
  const BorderCase& c = GetParam();
  THTMLGroup& root = Build(std::string("<TABLE ") + c.Attributes + "><TD>a<TD>b</TABLE>");
  THTMLTable* table = FindTable(root);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->CellSpacing, c.Spacing);
  EXPECT_EQ(table->CellPadding, c.Padding);
  // The spacing also serves as the table's own padding on both axes: CELLSPACING=5 must give 5, 5.
  EXPECT_EQ(table->Padding, (TPoint{c.Spacing, c.Spacing}));
  EXPECT_EQ(table->Border, c.TableBorder.Make());
  ASSERT_EQ(table->GetElementCount(), 2);
  for (int i = 0; i < 2; ++i) {
    auto& cell = Child<THTMLGroup>(*table, i);
    EXPECT_EQ(cell.Padding, (TPoint{c.Padding, c.Padding}));
    // Cells stay without a border when the table has no widths, are sunken when BORDER gives some,
    // and copy the table's border once BORDERCOLOR is given along with BORDER.
    switch (c.Cell) {
      case CellBorder::None:
        EXPECT_EQ(cell.Border, NoBorder);
        break;
      case CellBorder::Sunken:
        EXPECT_EQ(cell.Border, SunkenBorder);
        break;
      case CellBorder::TableCopy:
        EXPECT_EQ(cell.Border, table->Border);
        break;
    }
  }
}

// A positive BORDER brings spacing and padding of 2, but an explicit value wins on either side of
// it: CELLSPACING=5 before BORDER stays 5, and CELLSPACING=0 after it gives 0. A BORDER of zero or
// one that is not a number changes nothing. Negative spacing and padding become 0, and huge values
// are held at 1000000.
INSTANTIATE_TEST_SUITE_P(
    Builder, TableBorders,
    ::testing::Values(
        BorderCase{"Plain", "", 0, 0, {&NoBorder, -1, false}, CellBorder::None},
        BorderCase{"Border1", "BORDER=1", 2, 2, {&RaisedBorder, 1, false}, CellBorder::Sunken},
        BorderCase{
            "Border3Spacing0", "BORDER=3 CELLSPACING=0", 0, 2, {&RaisedBorder, 3, false}, CellBorder::Sunken},
        BorderCase{"SpacingBeforeBorder",
                   "CELLSPACING=5 BORDER=1",
                   5,
                   2,
                   {&RaisedBorder, 1, false},
                   CellBorder::Sunken},
        BorderCase{"PaddingBeforeBorder",
                   "CELLPADDING=7 BORDER=1",
                   2,
                   7,
                   {&RaisedBorder, 1, false},
                   CellBorder::Sunken},
        BorderCase{"ColourAfterBorder",
                   "BORDER=1 BORDERCOLOR=#FF0000",
                   2,
                   2,
                   {&RaisedBorder, 1, true},
                   CellBorder::TableCopy},
        // The raised border replaces the colours; the cells still copy the table's border.
        BorderCase{"ColourBeforeBorder",
                   "BORDERCOLOR=#FF0000 BORDER=1",
                   2,
                   2,
                   {&RaisedBorder, 1, false},
                   CellBorder::TableCopy},
        BorderCase{
            "ColourWithoutBorder", "BORDERCOLOR=#FF0000", 0, 0, {&NoBorder, -1, true}, CellBorder::None},
        BorderCase{"NegativePadding",
                   "CELLPADDING=-4 CELLSPACING=-1",
                   0,
                   0,
                   {&NoBorder, -1, false},
                   CellBorder::None},
        BorderCase{"BorderZero", "BORDER=0", 0, 0, {&NoBorder, -1, false}, CellBorder::None},
        BorderCase{"BorderNotANumber", "BORDER=thick", 0, 0, {&NoBorder, -1, false}, CellBorder::None},
        BorderCase{"AbsurdValuesHeld",
                   "BORDER=2000000000 CELLSPACING=2147483647 CELLPADDING=99999999",
                   1000000,
                   1000000,
                   {&RaisedBorder, 1000000, false},
                   CellBorder::Sunken}),
    VellumTest::CaseName);

// The outer table has a colour but no widths. The inner BORDER=2 sets plain raised edges, as in
// the ColourBeforeBorder case, so the inherited colour shows itself only in the choice of border
// for the inner cell.
TEST_F(PageTest, BorderColourIsInheritedByNestedTables) {
  THTMLGroup& root = Build("<TABLE BORDERCOLOR=#FF0000><TD><TABLE BORDER=2><TD>x</TABLE></TABLE>");
  THTMLTable* outer = FindTable(root);
  ASSERT_NE(outer, nullptr);
  THTMLTable* inner = FindTable(Child<THTMLGroup>(*outer, 0));
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(inner->Border, WithWidths(RaisedBorder, 2));
  EXPECT_EQ(Child<THTMLGroup>(*inner, 0).Border, inner->Border);  // a copy, not the sunken one
}

// The colour is stored on the cell in both tables. In the second one the widths are still those of
// NoBorder, so there is nothing for it to be drawn on.
TEST_F(PageTest, CellBorderColourShowsOnlyWhereTheCellHasWidths) {
  THTMLGroup& root =
      Build("<TABLE BORDER=1><TD BORDERCOLOR=#FF0000>a</TABLE><TABLE><TD BORDERCOLOR=#FF0000>b");
  THTMLTable* first = FindTable(root);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(Child<THTMLGroup>(*first, 0).Border, WithColor(SunkenBorder, Red));
  // The second table is reached by position: wrapper at root index 1, table at 0 inside it, cell
  // at 0 inside that.
  auto& secondWrapper = Child<THTMLGroup>(root, 1);
  EXPECT_EQ(Child<THTMLGroup>(Child<THTMLTable>(secondWrapper, 0), 0).Border, WithColor(NoBorder, Red));
}

// --- tables: structure, cells and their settings ------------------------------------------

TEST_F(PageTest, TableIsAFullWidthWrapperHoldingTheTable) {
  THTMLGroup& root =
      Build("a<TABLE WIDTH=50% HEIGHT=120 ALIGN=center BGCOLOR=#00FF00 VISIBLE=1><TD>x</TABLE>b");
  ASSERT_EQ(root.GetElementCount(), 3);
  EXPECT_EQ(Child<THTMLLabel>(root, 0).LineBreak, 0);  // the word before ends its line
  auto& wrapper = Child<THTMLGroup>(root, 1);
  EXPECT_EQ(wrapper.Padding, (TPoint{0, 0}));
  EXPECT_EQ(wrapper.WidthInfo, Parser::SizeInfo(100, stPercent));
  // ALIGN places the table within the full-width wrapper, so it belongs to the wrapper; the
  // table's own HorzAlign, which its content would take, stays left.
  EXPECT_EQ(wrapper.HorzAlign, haCenter);
  ASSERT_EQ(wrapper.GetElementCount(), 1);
  auto& table = Child<THTMLTable>(wrapper, 0);
  // WIDTH and HEIGHT go to the table itself, while the wrapper keeps its 100 percent.
  EXPECT_EQ(table.WidthInfo, Parser::SizeInfo(50, stPercent));
  EXPECT_EQ(table.HeightInfo, Parser::SizeInfo(120, stPixel));
  EXPECT_EQ(table.BgColor, 0xFF00FF00u);
  EXPECT_TRUE(table.Visible);
  EXPECT_EQ(table.HorzAlign, haLeft);
  EXPECT_TRUE(table.IsInitialized());  // frozen at its closing tag, before any layout
  // LastColumn is an index, not a count: a single cell gives 0.
  EXPECT_EQ(table.LastColumn, 0);
  EXPECT_EQ(Child<THTMLLabel>(root, 2).Caption(), "b");
}

// VISIBLE is true only for 1; other numbers and words hide the table. The value is added to the
// failure message because all three share one loop.
TEST_F(PageTest, TableVisibleOnlyForOne) {
  for (const char* value : {"0", "2", "yes"}) {
    THTMLGroup& root = Build(std::string("<TABLE VISIBLE=") + value + "><TD>x</TABLE>");
    THTMLTable* table = FindTable(root);
    ASSERT_NE(table, nullptr);
    EXPECT_FALSE(table->Visible) << value;
    EXPECT_TRUE(Child<THTMLGroup>(root, 0).Visible);  // the wrapper stays
  }
}

// Without its closing tag a table still holds its cells and text but is not initialized, so code
// that needs the grid cannot count on it straight after parsing.
TEST_F(PageTest, OnlyTheClosingTagFreezesATable) {
  THTMLGroup& open = Build("<TABLE><TD>x");
  THTMLTable* table = FindTable(open);
  ASSERT_NE(table, nullptr);
  EXPECT_FALSE(table->IsInitialized());
  EXPECT_EQ(Captions(Child<THTMLGroup>(*table, 0)), "x");
  // States still open inside the table do not keep it from being frozen.
  THTMLGroup& closed = Build("<TABLE><TD><FONT SIZE=5><B>x</TABLE></TABLE>y");
  table = FindTable(closed);
  ASSERT_NE(table, nullptr);
  EXPECT_TRUE(table->IsInitialized());
  // The FONT left open in the cell ends with the table, so "y" does not keep SIZE=5, and the
  // second, unmatched closing tag does not disturb the text after it.
  EXPECT_EQ(Word(closed, "y").Font()->GetSize(), 10);
}

struct CellAlignCase {
  const char* Name;
  const char* Page;
  THorizontalAlign Horz;
  TVerticalAlign Vert;
};
void PrintTo(const CellAlignCase& c, std::ostream* os) {
  *os << c.Name;
}

class CellAlignment : public PageTest, public ::testing::WithParamInterface<CellAlignCase> {};

// Each page puts the cell of interest last, so a row that comes earlier can set alignments which
// must or must not reach it.
TEST_P(CellAlignment, CellTakesTheAlignmentOfItsRowUnlessItsOwnIsGiven) {
  THTMLGroup& root = Build(GetParam().Page);
  THTMLTable* table = FindTable(root);
  ASSERT_NE(table, nullptr);
  ASSERT_GE(table->GetElementCount(), 1);
  // The last cell is taken: in NextRowResets that is "b", not "a". The check above keeps the index
  // from becoming -1 when the table is empty.
  auto& cell = Child<THTMLGroup>(*table, table->GetElementCount() - 1);
  EXPECT_EQ(cell.HorzAlign, GetParam().Horz);
  EXPECT_EQ(cell.VertAlign, GetParam().Vert);
}

// A TR changes the vertical default even without attributes: a cell with no row is at the top, one
// in a plain row is in the middle. Each new TR starts from these defaults again, and a cell's own
// ALIGN or VALIGN replaces just that one setting.
INSTANTIATE_TEST_SUITE_P(
    Builder, CellAlignment,
    ::testing::Values(
        CellAlignCase{"NoRow", "<TABLE><TD>a<TD>b</TABLE>", haLeft, vaTop},
        CellAlignCase{"RowDefault", "<TABLE><TR><TD>a</TABLE>", haLeft, vaMiddle},
        CellAlignCase{"RowGiven", "<TABLE><TR ALIGN=right VALIGN=bottom><TD>a</TABLE>", haRight, vaBottom},
        CellAlignCase{"CellWins", "<TABLE><TR ALIGN=right><TD ALIGN=center VALIGN=top>a</TABLE>", haCenter,
                      vaTop},
        CellAlignCase{"NextRowResets", "<TABLE><TR ALIGN=right VALIGN=bottom><TD>a</TR><TR><TD>b</TABLE>",
                      haLeft, vaMiddle},
        CellAlignCase{"HeaderLikeData", "<TABLE><TR><TH>a</TABLE>", haLeft, vaMiddle}),
    VellumTest::CaseName);

// Covers sizes in percent and pixels, spans below 1 and the grid slots that spans occupy.
TEST_F(PageTest, CellAttributesAndSpans) {
  THTMLGroup& root = Build(
      "<TABLE><TR><TD WIDTH=40% HEIGHT=30 NOWRAP BGCOLOR=#FF0000 COLSPAN=0 ROWSPAN=-2>a"
      "<TD COLSPAN=3 ROWSPAN=2 WIDTH=9999999>b<TR><TD>c</TABLE>");
  THTMLTable* table = FindTable(root);
  ASSERT_NE(table, nullptr);
  auto& a = Child<THTMLGroup>(*table, 0);
  EXPECT_EQ(a.WidthInfo, Parser::SizeInfo(40, stPercent));
  EXPECT_EQ(a.HeightInfo, Parser::SizeInfo(30, stPixel));
  EXPECT_TRUE(a.NoWrap);
  EXPECT_EQ(a.BgColor, 0xFF0000FFu);
  // Sizes are held at the same limit as the table's numbers: 9999999 becomes 1000000.
  EXPECT_EQ(Child<THTMLGroup>(*table, 1).WidthInfo, Parser::SizeInfo(1000000, stPixel));
  EXPECT_FALSE(Child<THTMLGroup>(*table, 1).NoWrap);
  const THTMLTableCell* cellA = table->GetCell(0, 0);
  ASSERT_NE(cellA, nullptr);
  // The grid refers to the same group that the table holds as an element; it is not a copy.
  EXPECT_EQ(cellA->Group, &a);
  // Spans of 0 and -2 are both raised to 1, so that a cell takes up at least its own slot.
  EXPECT_EQ(cellA->ColSpan, 1);
  EXPECT_EQ(cellA->RowSpan, 1);
  const THTMLTableCell* cellB = table->GetCell(0, 1);
  ASSERT_NE(cellB, nullptr);
  EXPECT_EQ(cellB->ColSpan, 3);
  EXPECT_EQ(cellB->RowSpan, 2);
  // Row 1: the first free slot is column 0.
  ASSERT_NE(table->GetCell(1, 0), nullptr);
  EXPECT_EQ(Captions(*table->GetCell(1, 0)->Group), "c");
  // In row 0 "a" takes column 0 and "b", three wide, takes columns 1 to 3. "b" also reaches down
  // into row 1, but leaves column 0 free there for "c".
  EXPECT_EQ(table->LastColumn, 3);
}

// A block outside a cell becomes an element of the table without taking a grid slot. Element
// indexes and grid positions therefore differ: the P is element 0, yet the cell at element 1 is
// the one at row 0, column 0.
TEST_F(PageTest, BlocksBetweenTableTagsOutsideCellsGoIntoTheTableOutsideTheGrid) {
  THTMLGroup& root = Build("<TABLE><P>lost<HR><TD>x</TABLE>");
  THTMLTable* table = FindTable(root);
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->GetElementCount(), 2);
  auto& p = Child<THTMLGroup>(*table, 0);
  EXPECT_EQ(p.GetElementCount(), 1);  // the rule; the text was not accepted
  EXPECT_NE(dynamic_cast<THTMLHRLine*>(&p.GetElement(0)), nullptr);
  // The cell still goes to the table, whatever group was on top.
  EXPECT_EQ(table->GetCell(0, 0)->Group, &Child<THTMLGroup>(*table, 1));
}

// --- blocks -------------------------------------------------------------------------------

TEST_F(PageTest, ParagraphsNestWhenNotClosedAndEndWithAGap) {
  // Each closing tag ends the innermost open paragraph. The first ends the one with "b", so "c"
  // falls back into the outer paragraph; the second ends that one and leaves "d" to the root.
  THTMLGroup& root = Build("<P ALIGN=right VALIGN=bottom>a<P>b</P>c</P>d");
  ASSERT_EQ(root.GetElementCount(), 2);
  auto& first = Child<THTMLGroup>(root, 0);
  EXPECT_EQ(first.LineBreak, 8);
  EXPECT_EQ(first.WidthInfo, Parser::SizeInfo(100, stPercent));
  EXPECT_EQ(first.HorzAlign, haRight);
  EXPECT_EQ(first.VertAlign, vaBottom);
  ASSERT_EQ(first.GetElementCount(), 3);
  EXPECT_EQ(Child<THTMLLabel>(first, 0).LineBreak, 0);  // "a" ends its line before the inner P
  auto& second = Child<THTMLGroup>(first, 1);
  EXPECT_EQ(second.LineBreak, 8);
  EXPECT_EQ(second.HorzAlign, haRight);  // a new group takes its parent's alignments
  EXPECT_EQ(second.VertAlign, vaBottom);
  EXPECT_EQ(Captions(second), "b");
  EXPECT_EQ(Child<THTMLLabel>(first, 2).Caption(), "c");
  EXPECT_EQ(Child<THTMLLabel>(root, 1).Caption(), "d");
}

// LineBreak holds the gap after an element, and a block that follows adds its own gap to the
// element before it. Text adds nothing, which is why the paragraph followed by "d" in the test
// above keeps 8.
TEST_F(PageTest, BlockAfterABlockAddsItsGapToIt) {
  THTMLGroup& root = Build("<P>a</P><P>b</P><HR><CENTER>c</CENTER><H1>d</H1>");
  ASSERT_EQ(root.GetElementCount(), 5);
  EXPECT_EQ(Child<THTMLGroup>(root, 0).LineBreak, 16);  // 8 + the next P's 8
  EXPECT_EQ(Child<THTMLGroup>(root, 1).LineBreak, 12);  // 8 + the rule's 4
  EXPECT_EQ(Child<THTMLHRLine>(root, 2).LineBreak, 6);  // CENTER adds 0
  EXPECT_EQ(Child<THTMLGroup>(root, 3).LineBreak, 8);   // -1 raised to 0, then the heading's 8
}

struct HeadingCase {
  const char* Tag;
  int32_t Size;
};
void PrintTo(const HeadingCase& c, std::ostream* os) {
  *os << c.Tag;
}

class Headings : public PageTest, public ::testing::WithParamInterface<HeadingCase> {};

// The heading sits inside an open red Courier FONT to show that it takes neither face nor colour
// from it, and that the text after it has that font back.
TEST_P(Headings, HeadingIsABestFitGroupInBlackArial) {
  const std::string tag = GetParam().Tag;
  THTMLGroup& root = Build("<FONT FACE=Courier COLOR=#FF0000>a<" + tag + ">Title</" + tag + ">text");
  auto& heading = Child<THTMLGroup>(root, 1);
  EXPECT_EQ(heading.LineBreak, 8);
  EXPECT_EQ(heading.WidthInfo.SizeType, stBest);
  // Equality here means the same font as the cache gives for this face and size with no style and
  // colour 0, so one comparison covers all four.
  EXPECT_EQ(Word(heading, "Title").Font(),
            TElementArena::HostOf(&root).Fonts().GetFont("Arial", GetParam().Size, {}, 0));
  EXPECT_EQ(Word(root, "text").Font(), Word(root, "a").Font());
}

// The tag is already a valid test name, so it names the case directly.
INSTANTIATE_TEST_SUITE_P(Builder, Headings,
                         ::testing::Values(HeadingCase{"H1", 18}, HeadingCase{"H2", 14},
                                           HeadingCase{"H3", 12}, HeadingCase{"H4", 10},
                                           HeadingCase{"H5", 8}),
                         [](const auto& info) { return std::string(info.param.Tag); });

// The group stays centred in spite of ALIGN=left.
TEST_F(PageTest, CenterIsAFullWidthCentredGroup) {
  THTMLGroup& root = Build("a<CENTER ALIGN=left>b<TABLE><TD>x</TABLE></CENTER>c");
  ASSERT_EQ(root.GetElementCount(), 3);
  EXPECT_EQ(Child<THTMLLabel>(root, 0).LineBreak, 0);
  auto& center = Child<THTMLGroup>(root, 1);
  EXPECT_EQ(center.WidthInfo, Parser::SizeInfo(100, stPercent));
  EXPECT_EQ(center.HorzAlign, haCenter);
  EXPECT_EQ(center.VertAlign, vaTop);
  // No block has added a gap, so the value stays at -1; the text "c" does not raise it to 0 as a
  // following block would.
  EXPECT_EQ(center.LineBreak, -1);
  // Without ALIGN the table's wrapper keeps the alignment it took from its parent: centred.
  EXPECT_EQ(Child<THTMLGroup>(center, 1).HorzAlign, haCenter);
  EXPECT_EQ(Child<THTMLLabel>(root, 2).Caption(), "c");
}

// The expected length is -1 when WIDTH is absent, which differs from the 0 of a WIDTH that cannot
// be read as an integer.
struct RuleCase {
  const char* Attributes;
  int32_t Length;
  Platform::TColor Color;
};
void PrintTo(const RuleCase& c, std::ostream* os) {
  *os << '"' << c.Attributes << '"';
}

class Rules : public PageTest, public ::testing::WithParamInterface<RuleCase> {};

// WIDTH takes no percentages here, unlike on tables and cells: 50% is not an integer and gives 0.
TEST_P(Rules, RuleReadsWidthAsIntegerAndColour) {
  THTMLGroup& root = Build(std::string("a<HR ") + GetParam().Attributes + ">b");
  ASSERT_EQ(root.GetElementCount(), 3);
  EXPECT_EQ(Child<THTMLLabel>(root, 0).LineBreak, 0);
  auto& rule = Child<THTMLHRLine>(root, 1);
  EXPECT_EQ(rule.LineBreak, 6);
  EXPECT_EQ(rule.LineLength, GetParam().Length);
  EXPECT_EQ(rule.LineColor, GetParam().Color);
}

// Lengths are held between -1000000 and 1000000, so the extreme 32-bit values cannot overflow
// later sums. An unreadable colour gives 0, the same as no colour.
INSTANTIATE_TEST_SUITE_P(Builder, Rules,
                         ::testing::Values(RuleCase{"", -1, 0}, RuleCase{"WIDTH=50%", 0, 0},
                                           RuleCase{"WIDTH=120 COLOR=#FF0000", 120, 0xFF0000FF},
                                           RuleCase{"WIDTH=-2147483648", -1000000, 0},
                                           RuleCase{"WIDTH=2147483647 COLOR=purple", 1000000, 0}));

// --- the page's own settings --------------------------------------------------------------

TEST_F(PageTest, BodySetsTheRootAndTheView) {
  // Set before the first page but used only by the second, whose BODY has no BGCOLOR.
  View.Color = 0x123456;
  THTMLGroup& root = Build("<BODY BGCOLOR=#FFFFFF LEFTMARGIN=0 TOPMARGIN=7 NORESIZE AUTOFIT>x");
  EXPECT_EQ(root.BgColor, 0xFFFFFFFFu);
  // LEFTMARGIN becomes the horizontal padding and TOPMARGIN the vertical one; 0 is a real value
  // and removes the margin.
  EXPECT_EQ(root.Padding, (TPoint{0, 7}));
  EXPECT_FALSE(View.PageScrolls);
  EXPECT_TRUE(View.AutoFit);
  // The view keeps its flags for the next page.
  Build("<BODY LEFTMARGIN=99999999 TOPMARGIN=-99999999>");
  EXPECT_FALSE(View.PageScrolls);
  EXPECT_EQ(View.Page.Root()->BgColor, 0xFF123456u);  // the view's colour, marked as given
  // Margins are held on both sides but may be negative, unlike cell padding, which stops at 0. The
  // root is fetched again because the earlier reference came from the previous page.
  EXPECT_EQ(View.Page.Root()->Padding, (TPoint{1000000, -1000000}));
}

// An unreadable BGCOLOR is not treated as a missing one: the result is 0 and not the view's
// colour.
TEST_F(PageTest, BodyWithUnreadableColourGivesNone) {
  EXPECT_EQ(Build("<BODY BGCOLOR=purple>").BgColor, 0u);
}

// Text directly inside a table is dropped, and a bare BODY does not change that. The BODY with
// ONLOAD turns text on, so "kept" enters the table even though no cell is open.
TEST_F(PageTest, BodyWithAnyOtherAttributeTurnsTextOn) {
  THTMLGroup& root = Build("<TABLE>lost<BODY>lost<BODY ONLOAD=x>kept</TABLE>");
  THTMLTable* table = FindTable(root);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(Captions(*table), "kept");
}

// --- embedded controls --------------------------------------------------------------------

class ComponentTest : public PageTest {
 protected:
  // The names in COMPONENT tags are looked up among the controls of this form.
  void SetUp() override { View.Parent = &Sample.Form; }
  Headless::TSampleForm Sample;
};

TEST_F(ComponentTest, FoundControlIsEmbeddedWithTheCurrentFontAndItsProps) {
  // Set beforehand to prove that USEFONT replaces the style: the control must end up bold only,
  // not bold and italic.
  Sample.Edit.Font.SetStyle({Platform::fsItalic});
  THTMLGroup& root = Build(
      "<FONT FACE=Courier COLOR=#FF0000><B>"
      "<COMPONENT NAME=edit1 USEFONT NAME=Button1><PROP NAME=Text VALUE=Hello><PROP NAME=width VALUE=200>"
      "</COMPONENT>x");
  ASSERT_EQ(root.GetElementCount(), 2);
  auto& element = Child<THTMLVCLControl>(root, 0);
  EXPECT_EQ(element.Control, &Sample.Edit);  // the first NAME, without regard to case
  EXPECT_TRUE(Sample.Edit.DoubleBuffered);
  // The face name reaches the control in upper case, though the page wrote it in mixed case.
  EXPECT_EQ(Sample.Edit.Font.GetName(), "COURIER");
  EXPECT_EQ(Sample.Edit.Font.GetColor(), Red);
  EXPECT_EQ(Sample.Edit.Font.GetStyle(), Platform::TFontStyles{Platform::fsBold});
  EXPECT_EQ(Sample.Edit.Text, "Hello");
  // The width set by PROP also reaches the element, so layout reserves the new size; the page
  // leaves the height of 21 alone.
  EXPECT_EQ(element.Extent, (TPoint{200, 21}));
  EXPECT_EQ(Word(root, "x").Font()->GetStyle(), Platform::TFontStyles{Platform::fsBold});
}

// DoubleBuffered tells which controls were embedded: the button named first is, the edit named
// second is not. The bold of the page must not reach the button without USEFONT.
TEST_F(ComponentTest, WithoutUseFontTheControlsFontStays) {
  Build("<B><COMPONENT NAME=Button1 NAME=Edit1></COMPONENT><COMPONENT NAME=Label1>");
  EXPECT_EQ(Sample.Button.Font.GetStyle(), Platform::TFontStyles{});
  EXPECT_TRUE(Sample.Button.DoubleBuffered);
  EXPECT_FALSE(Sample.Edit.DoubleBuffered);
  auto& label = Child<THTMLVCLControl>(*View.Page.Root(), 1);
  EXPECT_EQ(label.Control, &Sample.Label);  // a control without a window of its own
}

// The inner tag opens nothing, so the PROP after it still goes to Edit1, and the first closing tag
// ends the outer component. The root then holds just the edit's element and "x".
TEST_F(ComponentTest, ComponentInsideComponentIsIgnored) {
  THTMLGroup& root = Build(
      "<COMPONENT NAME=Edit1><COMPONENT NAME=Button1><PROP NAME=Text VALUE=in></COMPONENT>"
      "<PROP NAME=Text VALUE=out>x");
  ASSERT_EQ(root.GetElementCount(), 2);
  EXPECT_EQ(Child<THTMLVCLControl>(root, 0).Control, &Sample.Edit);
  EXPECT_FALSE(Sample.Button.DoubleBuffered);
  EXPECT_EQ(Sample.Edit.Text, "in");  // "out" came after the outer one was closed
  EXPECT_EQ(Child<THTMLLabel>(root, 1).Caption(), "x");
}

// The handler gets the missing name and a null control by reference; whatever it stores there is
// embedded.
TEST_F(ComponentTest, MissingControlRaisesTheEventWhichMaySupplyOne) {
  std::vector<std::string> asked;
  View.OnComponentNotFound = [&](Headless::THeadlessView& sender, const std::string& name,
                                 Platform::TControl*& component) {
    EXPECT_EQ(&sender, &View);
    EXPECT_EQ(component, nullptr);
    asked.push_back(name);
    // The name arrives in upper case, so the handler has to compare it in that form.
    if (name == "MISSING") component = &Sample.CheckBox;
  };
  THTMLGroup& root = Build(
      "<FONT COLOR=#FF0000><COMPONENT NAME=Missing USEFONT></COMPONENT><COMPONENT NAME=Other></COMPONENT>"
      "<COMPONENT NAME=Edit1></COMPONENT><COMPONENT></COMPONENT><PROP NAME=Text VALUE=z>");
  // A control that is found raises no event, and neither does a COMPONENT without a NAME.
  EXPECT_EQ(asked, (std::vector<std::string>{"MISSING", "OTHER"}));
  // Every COMPONENT leaves an element in the tree, even when it ends up with no control, so the
  // indexes follow the order of the tags.
  ASSERT_EQ(root.GetElementCount(), 4);
  EXPECT_EQ(Child<THTMLVCLControl>(root, 0).Control, &Sample.CheckBox);
  EXPECT_TRUE(Sample.CheckBox.DoubleBuffered);
  EXPECT_EQ(Sample.CheckBox.Font.GetColor(), Red);  // a supplied control is used as if found
  EXPECT_EQ(Child<THTMLVCLControl>(root, 1).Control, nullptr);
  EXPECT_EQ(Child<THTMLVCLControl>(root, 3).Control, nullptr);
}

// The first PROP has no open component and the second has one without a control; both are skipped
// without an error. The missing control still leaves an element, with no size.
TEST_F(ComponentTest, PropOutsideAComponentOrOnAMissingControlDoesNothing) {
  Build("<PROP NAME=Text VALUE=a><COMPONENT NAME=Nobody><PROP NAME=Text VALUE=b></COMPONENT>");
  EXPECT_EQ(Sample.Edit.Text, "");
  ASSERT_EQ(View.Page.Root()->GetElementCount(), 1);
  EXPECT_EQ(View.Page.Root()->GetElement(0).Extent, (TPoint{0, 0}));
}

struct FailureCase {
  const char* Name;
  const char* Page;
  const char* Message;
  // Tells which of two causes is expected: true for a failed cast, false for a failed value
  // conversion.
  bool CauseIsCast;
};
void PrintTo(const FailureCase& c, std::ostream* os) {
  *os << c.Name;
}

class ComponentFailures : public ComponentTest, public ::testing::WithParamInterface<FailureCase> {};

// The exception that leaves Build names the failing tag and carries the original error nested
// inside it. Both parts are checked, since the message alone does not say what went wrong.
TEST_P(ComponentFailures, LoadFailsWithTheTagNameAndKeepsTheCause) {
  const FailureCase& c = GetParam();
  try {
    Build(c.Page);
    // Leaves the test body at once, so the checks below do not run on a page that loaded.
    FAIL() << "no exception";
  } catch (const Platform::Exception& e) {
    EXPECT_EQ(e.Message, c.Message);
    const auto* nested = dynamic_cast<const std::nested_exception*>(&e);
    ASSERT_NE(nested, nullptr);
    // Needed before the rethrow: rethrow_nested() ends the program when no exception is stored.
    ASSERT_NE(nested->nested_ptr(), nullptr);
    try {
      // A cause of some third type matches neither handler, leaves the test body and is reported
      // by the test framework as a failure.
      nested->rethrow_nested();
    } catch (const Platform::EInvalidCast&) {
      EXPECT_TRUE(c.CauseIsCast);
    } catch (const Platform::EVariantTypeCastError&) {
      EXPECT_FALSE(c.CauseIsCast);
    }
  }
  // Built up to the failing tag, neither measured nor laid out.
  ASSERT_NE(View.Page.Root(), nullptr);
  EXPECT_EQ(Captions(*View.Page.Root()), "before");
}

// Timer1 is found by name but cannot be cast to a control. In the second case the edit is embedded
// and "abc" then fails to convert for MaxLength, so the message names PROP instead of COMPONENT.
INSTANTIATE_TEST_SUITE_P(
    Builder, ComponentFailures,
    ::testing::Values(FailureCase{"NotAControl", "before<COMPONENT NAME=Timer1>after",
                                  "Parser Exception [COMPONENT]", true},
                      FailureCase{"PropConversion",
                                  "before<COMPONENT NAME=Edit1><PROP NAME=MaxLength VALUE=abc>after",
                                  "Parser Exception [PROP]", false}),
    VellumTest::CaseName);

// Uses Load instead of Build because a control gets its position and is shown only when the page
// is formatted.
TEST_F(ComponentTest, ControlIsPlacedWhenThePageIsFormatted) {
  Load("<P>ab <COMPONENT NAME=Button1></COMPONENT>");
  // Root padding 4; "ab" is 20 wide with a space of 10 after it: the button starts at x 34.
  EXPECT_EQ(Sample.Button.Left, 34);
  EXPECT_EQ(Sample.Button.Top, 4);
  EXPECT_TRUE(Sample.Button.Visible);
}

}  // namespace
}  // namespace BuilderTest
