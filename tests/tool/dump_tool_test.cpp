// `vellum dump`: the element tree of small pages checked field by field against figures worked
// out by hand with the fixed metrics (a byte of an S-point font is S pixels wide, S + 1 bold;
// every text is 2 x S high), the exact set of fields per kind, and the exit statuses.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "MiniJson.h"
#include "ToolRun.h"

using namespace ToolTest;
using MiniJson::TValue;

namespace {

// Gives each test a scratch folder and two ways to run the tool in it. Run writes the page, starts
// the tool and returns status and output as they are, for tests that expect failure. Dump builds
// on Run, expects success and returns the parsed tree, for tests that check figures.
class DumpTool : public testing::Test {
 protected:
  void SetUp() override {
#ifndef VELLUM_TOOL_WITH_QT
    // GTEST_SKIP returns from SetUp, so the test body does not run and Dir stays an empty path;
    // TearDown still runs.
    GTEST_SKIP() << "dump needs the Qt build of the tool";
#endif
    // The folder name joins the process id and the test's name, so tests run in parallel by
    // separate processes do not share files.
    Dir = ScratchDir(testing::UnitTest::GetInstance()->current_test_info()->name());
  }
  void TearDown() override {
    std::filesystem::remove_all(Dir);
  }

  // Puts the verb and the page's path before `args`, so callers pass options only. Each call
  // overwrites page.html and the captured output files in Dir, so a test that runs the tool twice
  // must compare the returned results, not the files.
  TToolResult Run(std::string_view page, std::vector<std::string> args = {}) {
    const auto path = Dir / "page.html";
    WriteBytes(path, page);
    args.insert(args.begin(), {"dump", path.string()});
    return RunTool(args, Dir);
  }

  // The dump of `page`, which must succeed.
  TValue Dump(std::string_view page, std::vector<std::string> args = {}) {
    const auto r = Run(page, std::move(args));
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(r.Out.back(), '\n');
    return MiniJson::Parse(r.Out);
  }

  std::filesystem::path Dir;
};

using Box = std::vector<int64_t>;  // left, top, width, height, x, y

// left and top count from the inside of the parent's border and padding, while x and y are client
// coordinates. So x is the parent's x plus its border, its padding and the element's own left: the
// word in the first table cell below has 7 + 1 + 2 + 0 = 10.
Box BoxOf(const TValue& n) {
  return {n["left"].Int(), n["top"].Int(), n["width"].Int(), n["height"].Int(), n["x"].Int(), n["y"].Int()};
}

// At the default size of 10, a plain character is 10 wide, a bold one 11 and a line of text 20
// high. The figures below follow from that and the two margins.
TEST_F(DumpTool, TextAndRightAlignedParagraph) {
  const TValue d = Dump("<BODY LEFTMARGIN=10 TOPMARGIN=6><B>Hi</B> there<P ALIGN=RIGHT>xy</P>",
                        {"--width", "300", "--height", "200"});
  const TValue& v = d["view"];
  EXPECT_EQ(v["clientWidth"].Int(), 300);
  EXPECT_EQ(v["clientHeight"].Int(), 200);
  EXPECT_TRUE(v["pageScrolls"].Flag());
  EXPECT_FALSE(v["autoFit"].Flag());
  EXPECT_EQ(v["vStep"].Int(), 10);
  EXPECT_EQ(v["pageWidth"].Int(), 300);
  EXPECT_EQ(v["lastVStep"].Int(), 19);  // 200 div 10 - 1

  const TValue& root = d["root"];
  EXPECT_EQ(root["kind"].Str(), "group");
  EXPECT_EQ(BoxOf(root), (Box{0, 0, 300, 200, 0, 0}));  // percent 100 of the client, both ways
  EXPECT_EQ(root["padding"].Ints(), (std::vector<int64_t>{10, 6}));
  EXPECT_EQ(root["bgColor"].Int(), 0xFFFFFFFF);  // the view's #FFFFFF, marked as given
  // Widest word "there" 50; widest line "Hi" 22 + bold space 11 + "there" 50; plus 2 x 10.
  EXPECT_EQ(root["minWidth"].Int(), 70);
  EXPECT_EQ(root["maxWidth"].Int(), 103);
  EXPECT_EQ(root["widthInfo"]["type"].Str(), "percent");
  EXPECT_EQ(root["heightInfo"]["size"].Int(), 100);
  ASSERT_EQ(root["children"].Size(), 3u);

  const TValue& hi = root["children"][0];
  EXPECT_EQ(hi["kind"].Str(), "label");
  EXPECT_EQ(hi["caption"].Str(), "Hi");
  // Two bold characters make 2 x 11 = 22; the margins 10 and 6 give x and y.
  EXPECT_EQ(BoxOf(hi), (Box{0, 0, 22, 20, 10, 6}));
  // The space stands after </B> in the page, yet it is as wide as a bold one: the gap belongs to
  // the word before it and takes that word's font.
  EXPECT_EQ(hi["spaceAfter"].Int(), 11);
  // -1 means that no line ends after this element, so the next word stays beside it. Zero or more
  // ends the line and is the gap below it.
  EXPECT_EQ(hi["lineBreak"].Int(), -1);
  EXPECT_EQ(hi["font"]["face"].Str(), "Arial");
  EXPECT_EQ(hi["font"]["size"].Int(), 10);
  EXPECT_EQ(hi["font"]["style"].Size(), 1u);
  EXPECT_EQ(hi["font"]["style"][0].Str(), "bold");
  EXPECT_EQ(hi["font"]["color"].Int(), 0);

  const TValue& there = root["children"][1];
  // left is 22 for "Hi" plus its gap of 11; x adds the margin of 10.
  EXPECT_EQ(BoxOf(there), (Box{33, 0, 50, 20, 43, 6}));
  EXPECT_EQ(there["font"]["style"].Size(), 0u);
  EXPECT_EQ(there["lineBreak"].Int(), 0);  // the paragraph ended its line, without a gap

  const TValue& p = root["children"][2];
  EXPECT_EQ(p["kind"].Str(), "group");
  // The paragraph takes the whole inner width, 300 - 2 x 10 = 280, and starts right under the
  // first line, which is 20 high with a gap of 0.
  EXPECT_EQ(BoxOf(p), (Box{0, 20, 280, 20, 10, 26}));
  EXPECT_EQ(p["lineBreak"].Int(), 8);
  EXPECT_EQ(p["halign"].Str(), "right");
  // Right-aligned: shifted by 280 - (20 - 1), so the word ends one pixel past the edge.
  EXPECT_EQ(BoxOf(p["children"][0]), (Box{261, 0, 20, 20, 271, 26}));
}

TEST_F(DumpTool, TableWithBorderAndSpan) {
  const TValue d = Dump(
      "<TABLE BORDER=1><TR><TD>ab</TD><TD>c</TD></TR><TR><TD COLSPAN=2 BGCOLOR=#00FF00>x</TD></TR></TABLE>",
      {"--width", "300", "--height", "200"});
  const TValue& root = d["root"];
  ASSERT_EQ(root["children"].Size(), 1u);
  const TValue& wrapper = root["children"][0];
  EXPECT_EQ(wrapper["kind"].Str(), "group");
  // With no margins given the page keeps 4 on each side, so the wrapper is 300 - 2 x 4 = 292 wide,
  // while the table inside it is only as wide as its columns need.
  EXPECT_EQ(BoxOf(wrapper), (Box{0, 0, 292, 60, 4, 4}));
  EXPECT_EQ(wrapper["widthInfo"]["type"].Str(), "percent");

  const TValue& t = wrapper["children"][0];
  EXPECT_EQ(t["kind"].Str(), "table");
  // Columns 26 (ab: 20 + sunken border 2 + padding 4) and 16, spacing 2 between and around,
  // the raised border 1: 26 + 2 + 16 + 2 x 2 + 2 = 50. Rows 26 and 26: 26 + 2 + 26 + 6 = 60.
  EXPECT_EQ(BoxOf(t), (Box{0, 0, 50, 60, 4, 4}));
  EXPECT_EQ(t["padding"].Ints(), (std::vector<int64_t>{2, 2}));
  EXPECT_EQ(t["border"].Ints(), (std::vector<int64_t>{1, 1, 1, 1}));
  // The first two sides are light and the last two dark, which makes the table look raised. The
  // cells below have the same colours the other way round and look sunken.
  EXPECT_EQ(t["borderColors"].Ints(), (std::vector<int64_t>{0xC0C0C0, 0xC0C0C0, 0x808080, 0x808080}));
  // Each cell holds a single word that cannot be broken, so the narrowest and the widest layout
  // are the same.
  EXPECT_EQ(t["minWidth"].Int(), 50);
  EXPECT_EQ(t["maxWidth"].Int(), 50);
  EXPECT_EQ(t["cellSpacing"].Int(), 2);
  EXPECT_EQ(t["cellPadding"].Int(), 2);
  // Indexes count from 0, so two rows and two columns both give 1.
  EXPECT_EQ(t["lastRow"].Int(), 1);
  EXPECT_EQ(t["lastColumn"].Int(), 1);
  ASSERT_EQ(t["columns"].Size(), 2u);
  const TValue& c0 = t["columns"][0];
  // Box serves here as a plain list of numbers, so that one comparison shows all four widths when
  // it fails.
  EXPECT_EQ((Box{c0["minWidth"].Int(), c0["maxWidth"].Int(), c0["width"].Int(), c0["naturalMinWidth"].Int()}),
            (Box{26, 26, 26, 26}));
  EXPECT_FALSE(c0["fixed"].Flag());
  // "c" is 10, plus 2 for the cell's border and 4 for its padding.
  EXPECT_EQ(t["columns"][1]["width"].Int(), 16);

  ASSERT_EQ(t["cells"].Size(), 3u);
  // Row, column, row span, column span and index into the table's children. The last entry is the
  // cell with COLSPAN=2: row 1, column 0, one row by two columns, child 2.
  const std::vector<Box> cells = {{0, 0, 1, 1, 0}, {0, 1, 1, 1, 1}, {1, 0, 1, 2, 2}};
  for (size_t i = 0; i < cells.size(); ++i) {
    const TValue& c = t["cells"][i];
    EXPECT_EQ((Box{c["row"].Int(), c["col"].Int(), c["rowSpan"].Int(), c["colSpan"].Int(), c["child"].Int()}),
              cells[i])
        << "cell " << i;
  }
  const TValue& ab = t["children"][0];
  // 4 for the page margin, 1 for the table's border and 2 for its padding put the first cell at 7.
  EXPECT_EQ(BoxOf(ab), (Box{0, 0, 26, 26, 7, 7}));
  EXPECT_EQ(ab["valign"].Str(), "middle");  // the row's default
  EXPECT_EQ(ab["border"].Ints(), (std::vector<int64_t>{1, 1, 1, 1}));
  EXPECT_EQ(ab["borderColors"].Ints(), (std::vector<int64_t>{0x808080, 0x808080, 0xC0C0C0, 0xC0C0C0}));
  EXPECT_EQ(BoxOf(ab["children"][0]), (Box{0, 0, 20, 20, 10, 10}));
  EXPECT_EQ(BoxOf(t["children"][1]), (Box{28, 0, 16, 26, 35, 7}));
  const TValue& span = t["children"][2];
  // The spanning cell covers both columns and the spacing between them, 26 + 2 + 16 = 44, and
  // starts below the first row at 26 + 2 = 28.
  EXPECT_EQ(BoxOf(span), (Box{0, 28, 44, 26, 7, 35}));
  EXPECT_EQ(span["bgColor"].Int(), 0xFF00FF00);
  EXPECT_EQ(BoxOf(span["children"][0]), (Box{0, 0, 10, 20, 10, 38}));
}

TEST_F(DumpTool, ControlsMadeByPrefixAndMissing) {
  const TValue d = Dump(
      "a <COMPONENT NAME=Edit1></COMPONENT><COMPONENT NAME=Button7><PROP NAME=Width VALUE=100></COMPONENT>"
      "<COMPONENT NAME=Nothing></COMPONENT>");
  const TValue& kids = d["root"]["children"];
  ASSERT_EQ(kids.Size(), 4u);
  // The line is as high as the button (25): the word and the edit stand on its bottom edge.
  EXPECT_EQ(BoxOf(kids[0]), (Box{0, 5, 10, 20, 4, 9}));
  const TValue& edit = kids[1];
  EXPECT_EQ(edit["kind"].Str(), "control");
  EXPECT_EQ(edit["name"].Str(), "EDIT1");
  // left is the word's 10 plus its space of 10; top is the line's 25 less the edit's own height of
  // 21. No PROP sets a size here, so 121 x 21 is what the edit has by itself.
  EXPECT_EQ(BoxOf(edit), (Box{20, 4, 121, 21, 24, 8}));
  EXPECT_EQ(edit["controlLeft"].Int(), 24);  // the widget sits on its box, in client coordinates
  EXPECT_EQ(edit["controlTop"].Int(), 8);
  EXPECT_TRUE(edit["controlVisible"].Flag());
  EXPECT_EQ(edit["spaceAfter"].Int(), 0);  // a widget has no gap after it
  const TValue& button = kids[2];
  EXPECT_EQ(button["name"].Str(), "BUTTON7");
  EXPECT_EQ(BoxOf(button), (Box{141, 0, 100, 25, 145, 4}));  // PROP Width, and 25 high
  // No widget comes of this name, but the load succeeds and the element stays in the tree as a
  // control of width 0 with nulls for the widget's fields.
  const TValue& none = kids[3];
  EXPECT_EQ(none["kind"].Str(), "control");
  for (const char* key : {"name", "controlLeft", "controlTop", "controlVisible"})
    EXPECT_TRUE(none[key].IsNull()) << key;
  EXPECT_EQ(none["width"].Int(), 0);
}

// Every kind carries exactly the fields of the contract, no more and no fewer.
TEST_F(DumpTool, FieldsPerKind) {
  // A small page that yields all five kinds: groups, the label "w", a rule, a table and a control.
  const TValue d = Dump("<P>w<BR></P><HR><TABLE><TD>c</TABLE><COMPONENT NAME=Check1></COMPONENT>");
  const std::set<std::string> common = {
      "kind",    "left",    "top",    "width",        "height",  "x",          "y",
      "visible", "padding", "border", "borderColors", "bgColor", "spaceAfter", "lineBreak"};
  const std::set<std::string> group = {"minWidth", "maxWidth", "naturalMinWidth", "widthInfo", "heightInfo",
                                       "noWrap",   "halign",   "valign",          "children"};
  // `a` is taken by value, so `common` and `group` stay unchanged and can be extended again for
  // the next kind.
  auto with = [](std::set<std::string> a, const std::set<std::string>& b) {
    a.insert(b.begin(), b.end());
    return a;
  };
  const std::map<std::string, std::set<std::string>> expected = {
      {"group", with(common, group)},
      {"rule", with(with(common, group), {"lineLength", "lineColor"})},
      {"table", with(with(common, group),
                     {"cellSpacing", "cellPadding", "lastRow", "lastColumn", "columns", "cells"})},
      {"label", with(common, {"caption", "font"})},
      {"control", with(common, {"name", "controlLeft", "controlTop", "controlVisible"})},
  };
  std::set<std::string> seen;
  // A std::function, because the lambda has to call itself by name. A failed ASSERT_TRUE leaves
  // only the current call: it keeps at() from throwing on an unknown kind, and the walk goes on
  // with the siblings.
  std::function<void(const TValue&)> walk = [&](const TValue& n) {
    const std::string kind = n["kind"].Str();
    seen.insert(kind);
    std::set<std::string> keys;
    for (const auto& [k, v] : n.Members) keys.insert(k);
    ASSERT_TRUE(expected.count(kind)) << kind;
    EXPECT_EQ(keys, expected.at(kind)) << kind;
    if (n.Has("children"))
      for (const TValue& c : n["children"].Items) walk(c);
  };
  walk(d["root"]);
  // Without this a kind that dropped out of the page would go unnoticed, its list of fields never
  // compared.
  EXPECT_EQ(seen.size(), expected.size());
  std::set<std::string> viewKeys;
  for (const auto& [k, v] : d["view"].Members) viewKeys.insert(k);
  EXPECT_EQ(viewKeys, (std::set<std::string>{"clientWidth", "clientHeight", "pageScrolls", "autoFit", "vStep",
                                             "pageWidth", "lastVStep"}));
  std::set<std::string> topKeys;
  for (const auto& [k, v] : d.Members) topKeys.insert(k);
  EXPECT_EQ(topKeys, (std::set<std::string>{"view", "root"}));
}

TEST_F(DumpTool, OptionsReachTheView) {
  // The view's font decides the page's first font; its colour the root's background.
  const TValue d = Dump("<BODY NORESIZE>Hello", {"--font", "Courier New", "--font-size", "12", "--color",
                                                 "#102030", "--width", "100", "--height", "50"});
  // NORESIZE turns page scrolling off; the first test, without it, expects true.
  EXPECT_FALSE(d["view"]["pageScrolls"].Flag());
  EXPECT_EQ(d["view"]["lastVStep"].Int(), 0);  // no scroll ranges
  // Red is in the lowest byte and blue in the third, so #102030 becomes 0x302010, with 0xFF on top
  // for a colour that was given.
  EXPECT_EQ(d["root"]["bgColor"].Int(), 0xFF302010);
  const TValue& word = d["root"]["children"][0];
  EXPECT_EQ(word["font"]["face"].Str(), "Courier New");
  EXPECT_EQ(word["font"]["size"].Int(), 12);
  // Five characters at size 12 make 60.
  EXPECT_EQ(word["width"].Int(), 60);
}

TEST_F(DumpTool, EmptyFileIsAnEmptyPage) {
  const TValue d = Dump("", {"--width", "120", "--height", "90"});
  EXPECT_EQ(BoxOf(d["root"]), (Box{0, 0, 120, 90, 0, 0}));
  EXPECT_EQ(d["root"]["children"].Size(), 0u);
  // 90 div 10 - 1, as on a page with content.
  EXPECT_EQ(d["view"]["lastVStep"].Int(), 8);
}

TEST_F(DumpTool, FailedLoadIsStatusOne) {
  struct TCase {
    const char* Page;
    const char* Message;
    const char* Detail;  // the lines under the message
  };
  // Columns count from 1: the tag after "x" is at 2, and the PROP follows a tag of 22 characters,
  // so it is at 23. The second detail stops after "cause: ", which leaves the wording of the cause
  // open.
  for (const TCase& c :
       {TCase{"x<COMPONENT NAME=Timer1></COMPONENT>", "Parser Exception [COMPONENT]",
              "  line 1, column 2: <COMPONENT NAME=Timer1>\n  widget: Timer1\n  cause: Invalid class "
              "typecast\n"},
        TCase{"<COMPONENT NAME=Edit1><PROP NAME=maxLength VALUE=abc></COMPONENT>", "Parser Exception [PROP]",
              "  line 1, column 23: <PROP NAME=maxLength VALUE=abc>\n  widget: EDIT1\n  property: maxLength\n"
              "  value: abc\n  cause: "}}) {
    const auto r = Run(c.Page);
    EXPECT_EQ(r.Status, 1) << c.Page;
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(r.Err.rfind(std::string(c.Message) + "\n", 0), 0u) << "the first line is the message\n"
                                                                 << r.Err;
    EXPECT_NE(r.Err.find(std::string(c.Message) + "\n" + c.Detail), std::string::npos) << r.Err;
    // A failed load must not leave part of a dump on standard output.
    EXPECT_EQ(r.Out, "") << c.Page;
  }
}

TEST_F(DumpTool, UnreadableFilesAreStatusOne) {
  for (const std::string& path : {(Dir / "missing.html").string(), Dir.string()}) {
    // Calls RunTool directly, since Run would write a page and pass its path instead.
    const auto r = RunTool({"dump", path}, Dir);
    EXPECT_EQ(r.Status, 1) << path;
    EXPECT_NE(r.Err.find(path), std::string::npos) << r.Err;
    EXPECT_EQ(r.Out, "");
  }
}

TEST_F(DumpTool, BadCommandLinesAreStatusTwo) {
  const auto page = (Dir / "page.html").string();
  // The page exists and is readable, so status 2 can only come from the arguments; an unreadable
  // file would give status 1.
  WriteBytes(page, "x");
  const std::vector<std::vector<std::string>> cases = {
      {"dump"},
      {"dump", page, page},
      {"dump", page, "--width"},
      {"dump", page, "--width", "0"},
      {"dump", page, "--width", "-5"},
      {"dump", page, "--height", "12px"},
      {"dump", page, "--height", "30001"},
      {"dump", page, "--metrics", "approximate"},
      {"dump", page, "--font-size", "0"},
      {"dump", page, "--color", "red"},
      {"dump", page, "--color", "#12345"},
      {"dump", page, "--font", ""},
      {"dump", page, "--scroll", "0,0"},  // render's option
      {"dump", page, "--bogus"},
  };
  for (const auto& args : cases) {
    const auto r = RunTool(args, Dir);
    std::string line;
    for (const auto& a : args) line += a + " ";
    EXPECT_EQ(r.Status, 2) << line;
    EXPECT_NE(r.Err.find("usage:"), std::string::npos) << line << r.Err;
    EXPECT_EQ(r.Out, "") << line;
  }
}

}  // namespace
