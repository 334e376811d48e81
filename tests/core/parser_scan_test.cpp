// The scanner, tag cutting, the document's block search, the cursor and the tokenizer.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "parser/Parser.h"
#include "platform/Classes.h"
#include "platform/Exception.h"
#include "support/CaseName.h"

using namespace Parser;

namespace {

using TLines = std::vector<std::string>;

// "T|text", "S|script", "<NAME KEY=lvalue ...>" or "</NAME ...>".
std::string DescribeItem(const THTMLTag& item) {
  if (!item.Params())
    return (dynamic_cast<const THTMLScript*>(&item) ? "S|" : "T|") + std::string(item.Tag());
  EXPECT_FALSE(dynamic_cast<const THTMLScript*>(&item));
  std::string s = item.CloseTag() ? "</" : "<";
  s += item.Tag();
  for (const THTMLParam& p : *item.Params()) s += " " + p.Key() + "=" + p.lValue();
  return s + ">";
}

// One line per item.
std::vector<std::string> Describe(const TParsedHTML& doc) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < doc.GetCount(); ++i) out.push_back(DescribeItem(doc.GetItem(i)));
  return out;
}

// The items one at a time, described while each is taken; raises at item `FailAt`.
struct TDescribing final : TItemReceiver {
  std::vector<std::string> Items;
  size_t FailAt = size_t(-1);
  void Take(const THTMLTag& item) override {
    if (Items.size() == FailAt) throw std::runtime_error("stop");
    Items.push_back(DescribeItem(item));
  }
  std::vector<size_t> Scans;
  void Scanned(size_t bytes) override { Scans.push_back(bytes); }
};

// The parsed document is a temporary that lives until Describe has returned, which is enough
// because Describe hands back copies.
std::vector<std::string> Scan(const TLines& lines) {
  return Describe(*ParseHTML(lines));
}

// One page and the items expected from it, in the notation of Describe. Both parameterised tests
// below run on each case, so a new row must hold for copied and for referred texts.
struct TScanCase {
  // Becomes the test's name through the generator at the end of the suite, so it must be unique
  // and use only letters, digits and underscores, as googletest requires. One test also compares
  // it with a literal.
  const char* Name;
  // Page lines without their line ends; the scanner decides what a line break means in text, tag,
  // comment or script.
  TLines Lines;
  std::vector<std::string> Items;
};
// Names the case in test listings and failures (the bytes of a struct vary from run to run).
void PrintTo(const TScanCase& c, std::ostream* os) {
  *os << c.Name;
}

// Carries no state of its own; it only binds the two tests to the same table.
class ScanTest : public testing::TestWithParam<TScanCase> {};

TEST_P(ScanTest, Items) {
  EXPECT_EQ(Scan(GetParam().Lines), GetParam().Items);
}

// Whether `s` lies in the bytes of one of `lines`.
bool InLines(std::string_view s, const TLines& lines) {
  // Compares addresses, not characters: an equal text stored elsewhere gives false. Both ends must
  // fall within the same line, so a text joined over two lines can't pass.
  for (const std::string& line : lines)
    if (s.data() >= line.data() && s.data() + s.size() <= line.data() + line.size()) return true;
  return false;
}

// A document that refers to the page's texts has the same items, and its long texts lie in the
// page's own bytes unless they were pieced together from several runs (comments, scripts).
TEST_P(ScanTest, ReferringToThePageGivesTheSameItems) {
  // Held by reference on purpose. The document made next refers to these very bytes, so a local
  // copy would have to outlive it, and InLines must be given the same vector that was parsed.
  const TLines& lines = GetParam().Lines;
  const auto doc = ParseHTML(lines, Platform::teWindows1252, tkRefer);
  EXPECT_EQ(Describe(*doc), GetParam().Items);
  // Declared outside the comparison so that its bytes stay in place while the referring document
  // made from it is being read.
  std::string text;
  // Every line gets a line end, the last one too, which must not add an item. For the case without
  // lines the text stays empty.
  for (const std::string& line : lines) text += line + "\r\n";
  EXPECT_EQ(Describe(*ParseHTMLText(text, Platform::teWindows1252, tkRefer)), Describe(*ParseHTML(lines)));
  for (int32_t i = 0; i < doc->GetCount(); ++i) {
    const THTMLTag& item = doc->GetItem(i);
    // Only plain texts of 16 bytes or more have their address checked. Tags, scripts and shorter
    // texts are compared by content alone, through Describe above.
    if (item.Params() || dynamic_cast<const THTMLScript*>(&item) || item.Tag().size() <= 15) continue;
    // In this case "a comment never" and "closed at all" stand on two lines and come out as one
    // text, so no single line can hold it and the address check is reversed. Comparing with a
    // string_view compares characters and not pointers.
    const bool pieced = GetParam().Name == std::string_view("LongCommentNeverClosed");
    EXPECT_EQ(InLines(item.Tag(), lines), !pieced) << item.Tag();
  }
}

// Items taken one at a time are the document's, from lines and from one text.
TEST_P(ScanTest, ItemsOneAtATimeAreTheDocumentsItems) {
  const TLines& lines = GetParam().Lines;
  TDescribing fromLines, fromText;
  ParseHTMLItems(lines, Platform::teWindows1252, tkRefer, fromLines);
  EXPECT_EQ(fromLines.Items, GetParam().Items);
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  ParseHTMLTextItems(text, Platform::teWindows1252, tkCopy, fromText);
  EXPECT_EQ(fromText.Items, GetParam().Items);
}

INSTANTIATE_TEST_SUITE_P(
    ParseHTML, ScanTest,
    testing::Values(
        TScanCase{"NoLines", {}, {}}, TScanCase{"BlankLines", {"", "   ", "\t"}, {}},
        TScanCase{"TextAndTags", {"Hello <B>world</B>"}, {"T|Hello", "<B>", "T|world", "</B>"}},
        TScanCase{"TextEndsAtLineEnd", {"one two", "three"}, {"T|one two", "T|three"}},
        TScanCase{"TagAcrossLines", {"<TABLE", "WIDTH=100>"}, {"<TABLE WIDTH=100>"}},
        TScanCase{"BlankLineInsideTag", {"<B", "", "C>"}, {"<B C=>"}},
        TScanCase{"GreaterThanInText", {"a > b"}, {"T|a > b"}},
        TScanCase{"LessThanInsideTag", {"<B<I>x"}, {"<B<I>", "T|x"}},
        TScanCase{"EmptyTags", {"<>", "< >"}, {}},
        TScanCase{"Comment", {"<!-- hidden -->shown"}, {"T|shown"}},
        TScanCase{"CommentOpenerIsNotItsCloser", {"<!-->x-->y"}, {"T|y"}},
        TScanCase{"CommentNeverClosed", {"<!-- never", "closed"}, {"T|never closed"}},
        TScanCase{"CommentCloserBrokenByLineEnd", {"<!-- a --", "> b"}, {"T|a -- > b"}},
        TScanCase{"CommentBetweenTexts", {"a<!--x-->b"}, {"T|a", "T|b"}},
        TScanCase{"Script", {"<script>", "x=1;", "</Script>"}, {"S|x=1;"}},
        TScanCase{"ScriptKeepsInnerLineEnds", {"<SCRIPT>a", "b</SCRIPT>c"}, {"S|a\r\nb", "T|c"}},
        TScanCase{"ScriptHidesTags", {"<SCRIPT>a<B>-->b</script>"}, {"S|a<B>-->b"}},
        TScanCase{"ScriptNeverClosed", {"<SCRIPT>", "x", "y"}, {"T|x\r\ny"}},
        TScanCase{"ScriptCloserBrokenByLineEnd", {"<SCRIPT>x</SCRI", "PT>"}, {"T|x</SCRI\r\nPT>"}},
        TScanCase{"ScriptWithAttributesIsATag",
                  {"<SCRIPT LANGUAGE=js>x</SCRIPT>"},
                  {"<SCRIPT LANGUAGE=js>", "T|x", "</SCRIPT>"}},
        TScanCase{"TagAtEndOfInput", {"<B"}, {"<B>"}}, TScanCase{"SpaceAfterSlash", {"</ B>"}, {"</ B=>"}},
        TScanCase{"SpacesAroundEquals", {"<FONT COLOR = red>"}, {"<FONT COLOR= = RED=>"}},
        TScanCase{"QuotedValues", {"<A B='x y' C=1>"}, {"<A B=x y C=1>"}},
        TScanCase{"ClosingQuoteEndsAttribute", {"<A B='x'C=2>"}, {"<A B=x C=2>"}},
        TScanCase{"DoubleQuotes", {"<A B=\"it's\"C=2>"}, {"<A B=it's C=2>"}},
        TScanCase{"QuoteNeverClosed", {"<A B='x y>"}, {"<A B=x y>"}},
        TScanCase{"QuoteDoesNotHideGreaterThan", {"<A B='x>y'>"}, {"<A B=x>", "T|y'>"}},
        TScanCase{"TabDoesNotEndTheName", {"<b\tc=1>"}, {"<B\tC=1>"}},
        TScanCase{"NamesUpperCasedOnlyAToZ", {"<font\xE9 size=2>"}, {"<FONT\xE9 SIZE=2>"}},
        TScanCase{"HighBytesAreNotTrimmed", {"\t\xA0x\xFF "}, {"T|\xA0x\xFF"}},
        TScanCase{
            "LongTexts",
            {"<B>", "  a text of more than fifteen bytes  ", "and another one on its line<I>x"},
            {"<B>", "T|a text of more than fifteen bytes", "T|and another one on its line", "<I>", "T|x"}},
        TScanCase{"LongCommentNeverClosed",
                  {"x<!-- a comment never", "closed at all"},
                  {"T|x", "T|a comment never closed at all"}},
        TScanCase{"NulIsAnOrdinaryByte",
                  {std::string("a\0b", 3), std::string("<a\0b>", 5)},
                  {std::string("T|a\0b", 5), std::string("<A\0B>", 5)}}),
    VellumTest::CaseName);

// CreateTag takes what stands between the angle brackets. Blanks around it are trimmed, a leading
// slash becomes the CloseTag flag, and the name is upper-cased without the slash.
TEST(CreateTag, ItemKinds) {
  const auto tag = THTMLTag::CreateTag("  /td  ");
  EXPECT_EQ(tag->Tag(), "TD");
  EXPECT_TRUE(tag->CloseTag());
  // A tag has a parameter list even when it is empty. This is an ASSERT because the next line
  // dereferences the pointer.
  ASSERT_NE(tag->Params(), nullptr);
  EXPECT_EQ(tag->Params()->GetCount(), 0);

  const auto text = THTMLTag::Create("  some text\t");
  EXPECT_EQ(text->Tag(), "some text");
  // The null list is what marks an item as not being a tag; Describe depends on it.
  EXPECT_EQ(text->Params(), nullptr);
  EXPECT_FALSE(text->CloseTag());

  // Line ends around a script body are trimmed, while those inside it are kept, as the
  // ScriptKeepsInnerLineEnds row shows.
  const auto script = THTMLScript::Create("\r\nx\r\n");
  EXPECT_EQ(script->Tag(), "x");
  EXPECT_EQ(script->Params(), nullptr);
}

TEST(CreateTag, OnlyTheFirst32000CharactersOfAttributesCount) {
  // The attribute text after the name is cut at 32000 characters: "B=1" ends exactly there,
  // "C=2" lies beyond.
  const std::string filler(31995, 'x');
  // The space after the name counts towards the limit: 1 + 31995 + 1 + 3 = 32000, so "B=1" just
  // fits. One more filler character would cut it to "B=".
  const auto tag = THTMLTag::CreateTag("A " + filler + " B=1 C=2");
  ASSERT_EQ(tag->Params()->GetCount(), 2);
  EXPECT_EQ(tag->Params()->GetItem(0).Key(), UpperCase(filler));
  EXPECT_EQ(tag->Params()->GetItem(1).Key(), "B");
}

// A UTF-8 page's bound is in characters too, and the cut falls between them: two-byte and
// three-byte characters, in a parsed document and in a tag the builder makes.
TEST(CreateTag, AUtf8PagesAttributesAreCutBetweenCharacters) {
  for (const std::string ch : {"\xC3\xA9", "\xE2\x82\xAC"}) {
    std::string value;
    for (int i = 0; i < 40000; ++i) value += ch;
    // "VALUE=" takes 6 of the 32000 characters.
    std::string kept;
    for (int i = 0; i < 31994; ++i) kept += ch;
    const auto tag = THTMLTag::CreateTag("P VALUE=" + value, Platform::teUtf8);
    EXPECT_EQ(tag->Params()->GetItem(0).lValue(), kept);
    const auto doc = ParseHTMLText("<P VALUE=" + value + ">", Platform::teUtf8);
    EXPECT_EQ(doc->GetItem(0).Params()->GetItem(0).lValue(), kept);
    // The Windows page's characters are its bytes.
    EXPECT_EQ(THTMLTag::CreateTag("P VALUE=" + value)->Params()->GetItem(0).lValue().size(), 31994u);
  }
}

TEST(CreateTag, ManyAttributesKeepSourceOrderAndDuplicates) {
  std::string text = "P";
  // Seven keys repeat, and the number in the value tells the duplicates apart. An attribute takes
  // 8 bytes plus the digits of i: the first 1000 need 10890 bytes and later ones 12 each, so 2759
  // fit whole into 32000.
  for (int i = 0; i < 3000; ++i) text += " k" + std::to_string(i % 7) + "='v " + std::to_string(i) + "'";
  const auto tag = THTMLTag::CreateTag(text);
  const THTMLParams& params = *tag->Params();
  // The last one may be cut by the 32000-character limit; every one before it is whole.
  ASSERT_GT(params.GetCount(), 2000);
  // Stops one short of the end to leave out the attribute that may be cut. Comparing position i
  // with value i shows both that the order is kept and that no duplicate is merged.
  for (int32_t i = 0; i + 1 < params.GetCount(); ++i) {
    ASSERT_EQ(params.GetItem(i).Key(), "K" + std::to_string(i % 7));
    ASSERT_EQ(params.GetItem(i).lValue(), "v " + std::to_string(i));
  }
}

TEST(Document, GetItemOutsideRaisesListError) {
  // The lines are a temporary that is gone after this statement, yet the items are read later.
  // That works with the default text kind; a tkRefer document would need the lines kept alive.
  const auto doc = ParseHTML({"<B>x"});
  EXPECT_EQ(doc->GetItem(1).Tag(), "x");
  try {
    // The document has items 0 and 1, so 2 is the first index outside. The error text must name
    // the index asked for.
    doc->GetItem(2);
    FAIL() << "no error";
  } catch (const Platform::EListError& e) {
    EXPECT_EQ(e.Message, "List index out of bounds (2)");
  }
  EXPECT_THROW(doc->GetItem(-1), Platform::EListError);
  // The parameter list checks its range as well: B has no attributes, so even index 0 is outside.
  EXPECT_THROW(doc->GetItem(0).Params()->GetItem(0), Platform::EListError);
}

TEST(Document, AddersIgnoreBlankTexts) {
  TParsedHTML doc;
  doc.AddText(" \t ");
  doc.AddScript("\r\n");
  // A blank tag gives a null pointer in place of an item, so callers must test the result before
  // using it.
  EXPECT_EQ(doc.AddTag("  "), nullptr);
  EXPECT_EQ(doc.GetCount(), 0);
  const THTMLTag* tag = doc.AddTag(" b x=1 ");
  ASSERT_NE(tag, nullptr);
  // The returned pointer is the stored item itself and not a copy; the document keeps ownership.
  EXPECT_EQ(&doc.GetItem(0), tag);
  EXPECT_EQ(tag->Params()->GetItem(0).Key(), "X");
}

// Start and Expected are item indexes, not positions in the text, so count tags and texts in Lines
// from 0 when adding a row.
struct TCloseCase {
  const char* Name;
  TLines Lines;
  // Matched exactly against names the parser has already upper-cased, so lower case finds nothing.
  const char* TagName;
  int32_t Start;
  // The index of the matching closing tag. It is the item count when the block is never closed,
  // and Start itself when the item at Start doesn't open the tag.
  int32_t Expected;
};
void PrintTo(const TCloseCase& c, std::ostream* os) {
  *os << c.Name;
}

class FindCloseTagTest : public testing::TestWithParam<TCloseCase> {};

TEST_P(FindCloseTagTest, Index) {
  const auto doc = ParseHTML(GetParam().Lines);
  EXPECT_EQ(doc->FindCloseTag(GetParam().TagName, GetParam().Start), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Document, FindCloseTagTest,
    testing::Values(TCloseCase{"Nested", {"<TABLE><TABLE></TABLE></TABLE>"}, "TABLE", 0, 3},
                    TCloseCase{"Inner", {"<TABLE><TABLE></TABLE></TABLE>"}, "TABLE", 1, 2},
                    TCloseCase{"Unclosed", {"<TABLE><TABLE></TABLE>"}, "TABLE", 0, 3},
                    TCloseCase{"OtherItemsBetween", {"<TD>a<B>b</B></TD>c"}, "TD", 0, 5},
                    TCloseCase{"StartDoesNotOpen", {"<B>x</B>"}, "TABLE", 0, 0},
                    TCloseCase{"StartAtCloseTag", {"</B><B></B>"}, "B", 0, 0},
                    TCloseCase{"NameComparedExactly", {"<B>x</B>"}, "b", 0, 0},
                    TCloseCase{"StartBeyondEnd", {"<B>"}, "B", 7, 7}),
    VellumTest::CaseName);

// The two ends differ: a start beyond the last item is returned unchanged, while a negative one
// raises.
TEST(Document, FindCloseTagFromNegativeStartIsAnIndexError) {
  const auto doc = ParseHTML({"<B>"});
  EXPECT_THROW(doc->FindCloseTag("B", -1), Platform::EListError);
}

TEST(Stream, WalksTheWholeDocument) {
  const auto doc = ParseHTML({"a<B>b</B>"});
  // -1 asks for the document's own bounds. EndIndex is inclusive, so four items give 0 and 3.
  TParsedHTMLStream s(*doc, -1, -1);
  EXPECT_EQ(s.StartIndex, 0);
  EXPECT_EQ(s.EndIndex, 3);
  std::vector<std::string> tags;
  while (!s.Eof()) tags.emplace_back(s.Next().Tag());
  // B appears twice because Tag() leaves out the slash; CloseTag would tell the two apart.
  EXPECT_EQ(tags, (std::vector<std::string>{"a", "B", "b", "B"}));
  // A failed Next must not move the cursor. It stands at 4, one past the end, so the Prev that
  // follows steps back to 3 and returns the last item.
  EXPECT_THROW(s.Next(), Platform::EListError);
  EXPECT_EQ(s.Prev().Tag(), "B");
  EXPECT_EQ(s.Position, 3);
}

TEST(Stream, PrevStopsAtStartIndex) {
  const auto doc = ParseHTML({"a<B>b</B>"});
  TParsedHTMLStream s(*doc, 1, 2);
  // At StartIndex there is nothing before, so Prev returns the current item and stays, where Next
  // at the other end raises.
  EXPECT_EQ(s.Prev().Tag(), "B");
  EXPECT_EQ(s.Position, 1);
  // Two steps use up items 1 and 2. The end is that of the range and not of the document, which
  // still has item 3.
  s.Next();
  s.Next();
  EXPECT_TRUE(s.Eof());
}

TEST(Stream, SeekToCloseTagAndDuplicate) {
  const auto doc = ParseHTML({"<TABLE><TR><TABLE></TABLE></TR></TABLE>x"});
  TParsedHTMLStream s(*doc, -1, -1);
  // Takes the tag name from the item under the cursor. The items are TABLE, TR, TABLE, /TABLE,
  // /TR, /TABLE, x, so from 0 the match is 5, and from the inner table at 2 it is 3.
  s.SeekToCloseTag();
  EXPECT_EQ(s.Position, 5);
  s.Position = 2;
  s.SeekToCloseTag();
  EXPECT_EQ(s.Position, 3);

  // The duplicate walks the same document but gets bounds of its own and begins at its first
  // index, not at the position of the original.
  const auto copy = s.Duplicate(1, 4);
  EXPECT_EQ(&copy->Document, doc.get());
  EXPECT_EQ(copy->Position, 1);
  EXPECT_EQ(copy->EndIndex, 4);
  copy->Next();
  EXPECT_EQ(s.Position, 3);  // the copy shares no position

  // One past the last item is a valid resting place for the cursor, but there is no tag there to
  // take a name from, so seeking raises.
  s.Position = doc->GetCount();
  EXPECT_THROW(s.SeekToCloseTag(), Platform::EListError);
}

TEST(Stream, TagBlockStreamSpansTheBlock) {
  const auto doc = ParseHTML({"x<TD>a<TD>b</TD></TD>y"});
  // The items are x, TD, a, TD, b, /TD, /TD, y. The block from 1 includes its closing tag at 6,
  // and the inner pair at 3 and 5 doesn't end it early.
  const auto block = doc->GetTagBlockStream("TD", 1);
  EXPECT_EQ(block->StartIndex, 1);
  EXPECT_EQ(block->EndIndex, 6);

  // An unclosed block runs to the last item, so the walk never leaves the document.
  const auto open = ParseHTML({"<TD>a<B>"})->GetTagBlockStream("TD", 0);
  // FindCloseTag would give 3 here, the item count; the stream holds it back to 2. Only the index
  // is read, since the document was a temporary and no longer exists at this point.
  EXPECT_EQ(open->EndIndex, 2);
}

struct TTokenCase {
  const char* Name;
  std::string Text;
  // A string, but only a single character splits. With "ab" neither letter acts as a separator,
  // and an empty one leaves the text whole.
  std::string Separator;
  std::vector<std::string> Tokens;
};
void PrintTo(const TTokenCase& c, std::ostream* os) {
  *os << c.Name;
}

class TokenizerTest : public testing::TestWithParam<TTokenCase> {};

// Reads the text twice with separate tokenizers, one through owned strings and one through views,
// because each call advances its own tokenizer. Both must give the same list.
TEST_P(TokenizerTest, Tokens) {
  const TTokenCase& c = GetParam();
  TTokenizer owning(c.Text, c.Separator);
  TTokenizer viewing(c.Text, c.Separator);
  std::vector<std::string> tokens;
  std::vector<std::string> views;
  while (owning.HasMoreTokens()) {
    // Keeps a tokenizer that doesn't advance from looping for ever: collecting stops once there
    // are more tokens than the text has bytes.
    ASSERT_LE(tokens.size(), c.Text.size()) << "no progress";
    tokens.push_back(owning.NextToken());
  }
  while (viewing.HasMoreTokens()) views.emplace_back(viewing.NextTokenView());
  EXPECT_EQ(tokens, c.Tokens);
  EXPECT_EQ(views, c.Tokens);
}

INSTANTIATE_TEST_SUITE_P(Tokenizer, TokenizerTest,
                         testing::Values(TTokenCase{"Spaces", "  a  b ", " ", {"a", "b"}},
                                         TTokenCase{"Empty", "", " ", {}},
                                         TTokenCase{"OnlySeparators", "   ", " ", {""}},
                                         TTokenCase{"OtherSeparator", "a,,b c,", ",", {"a", "b c"}},
                                         TTokenCase{"LongSeparatorNeverMatches", "a b", "ab", {"a b"}},
                                         TTokenCase{"EmptySeparatorNeverMatches", "a b", "", {"a b"}},
                                         TTokenCase{"HighBytes", "\xB7 \xFF\x95", " ", {"\xB7", "\xFF\x95"}}),
                         VellumTest::CaseName);

// Reading past the end is harmless and can be repeated, unlike Next of the document stream, which
// raises.
TEST(Tokenizer, NextTokenAfterTheLastIsEmpty) {
  TTokenizer t("a", " ");
  EXPECT_EQ(t.NextToken(), "a");
  EXPECT_FALSE(t.HasMoreTokens());
  EXPECT_EQ(t.NextToken(), "");
  EXPECT_FALSE(t.HasMoreTokens());
}

}  // namespace

namespace {

TEST(LocateItemTest, FindsWhereAnItemStandsInTheLines) {
  struct TCase {
    std::vector<std::string> Lines;
    // Counts from 0 like GetItem, while Line and Column below count from 1.
    int32_t Index;
    int32_t Line, Column;
    const char* Text;
  };
  const TCase cases[] = {
      {{"ab <B>", "  <FONT", "SIZE=3>x"}, 2, 2, 3, "<FONT SIZE=3>"},  // a tag over two lines
      {{"ab <B>", "  <FONT", "SIZE=3>x"}, 3, 3, 8, "x"},
      {{"<!-- <B> -->", "<P>"}, 0, 2, 1, "<P>"},  // comments make no items
      {{"<SCRIPT>a</SCRIPT> <HR>"}, 1, 1, 20, "<HR>"},
  };
  for (const TCase& c : cases) {
    Parser::TItemSource source;
    // ASSERT, because the fields checked next mean something only after success.
    ASSERT_TRUE(Parser::LocateItem(c.Lines, c.Index, source)) << c.Text;
    EXPECT_EQ(source.Line, c.Line) << c.Text;
    EXPECT_EQ(source.Column, c.Column) << c.Text;
    EXPECT_EQ(source.Text, c.Text);
    // The same item as the parse gives.
    EXPECT_LT(c.Index, Parser::ParseHTML(c.Lines)->GetCount());
  }
  Parser::TItemSource none;
  // An index outside gives false at either end, where GetItem would raise.
  EXPECT_FALSE(Parser::LocateItem({"<B>"}, 1, none));
  EXPECT_FALSE(Parser::LocateItem({"<B>"}, -1, none));
}

}  // namespace

namespace {

// A page given as one text reads as the lines SplitLines cuts from it: the same items, the same
// encoding and the same places, line ends of every kind and the byte order mark included.
TEST(ParseTextTest, ReadsATextAsItsLines) {
  // The samples mix the line ends \r\n, \n and a lone \r, with and without one at the end, since
  // each decides how many lines there are and so the line numbers reported.
  const std::string texts[] = {
      "",
      "\r\n",
      "a\n",
      "a\n\n",
      "ab <B>\r\n  <FONT\rSIZE=3>x\ny",
      "<!-- a\r\n b --><P>z\r",
      "<SCRIPT>a\nb</SCRIPT><HR>",
      "\xEF\xBB\xBF<B>\xCE\xB1",
      "\xEF\xBB\xBF",
      "\xEF\xBB\xBF\n<B>x",
      "x\n\xEF\xBB\xBF<B>",  // a mark on a later line is text
  };
  for (const std::string& text : texts) {
    const std::vector<std::string> lines = Platform::SplitLines(text);
    const auto fromText = ParseHTMLText(text, Platform::teWindows1252);
    const auto fromLines = ParseHTML(lines, Platform::teWindows1252);
    EXPECT_EQ(Describe(*fromText), Describe(*fromLines)) << text;
    EXPECT_EQ(fromText->GetEncoding(), fromLines->GetEncoding()) << text;
    // Goes one index past the last item on purpose, so that the refusal is compared too. For a
    // text without items this is the only round.
    for (int32_t i = 0; i <= fromLines->GetCount(); ++i) {
      TItemSource inText, inLines;
      EXPECT_EQ(LocateItemInText(text, i, inText), LocateItem(lines, i, inLines)) << text << " item " << i;
      EXPECT_EQ(inText.Line, inLines.Line) << text << " item " << i;
      EXPECT_EQ(inText.Column, inLines.Column) << text << " item " << i;
      EXPECT_EQ(inText.Text, inLines.Text) << text << " item " << i;
    }
  }
  // The mark is dropped and counted in the columns.
  TItemSource marked;
  // The mark takes three bytes in front of the tag, so the tag begins in column 4.
  ASSERT_TRUE(LocateItemInText("\xEF\xBB\xBF<B>", 0, marked));
  EXPECT_EQ(marked.Column, 4);
  EXPECT_EQ(ParseHTMLText("\xEF\xBB\xBFx")->GetEncoding(), Platform::teUtf8);
}

}  // namespace

namespace {

// Thousands of items, so that the parse drops the ones it handed over while it goes: every item
// still whole when taken, its tag's attributes and its texts (short ones shared, long ones in the
// page) included, and a byte order mark read as ParseHTML reads it.
TEST(ParseItemsTest, AManyItemPageComesWholeItemByItem) {
  TLines lines{"\xEF\xBB\xBF<P ALIGN=center>"};
  for (int i = 0; i < 3000; ++i) {
    lines.push_back("<FONT SIZE=" + std::to_string(i % 7) + " COLOR='#00ff00'>w" + std::to_string(i % 50) +
                    "</FONT> a text of more than fifteen bytes " + std::to_string(i));
    if (i % 500 == 0) lines.push_back("<SCRIPT>s" + std::to_string(i) + "</SCRIPT><!-- c -->");
  }
  const auto doc = ParseHTML(lines, Platform::teWindows1252, tkRefer);
  TDescribing taken;
  ParseHTMLItems(lines, Platform::teWindows1252, tkRefer, taken);
  EXPECT_GT(taken.Items.size(), 12000u);
  EXPECT_EQ(taken.Items, Describe(*doc));
  EXPECT_EQ(PageEncoding(lines, Platform::teWindows1252), doc->GetEncoding());
  EXPECT_EQ(doc->GetEncoding(), Platform::teUtf8);
  EXPECT_EQ(PageEncoding(TLines{"<B>"}, Platform::teUtf8), Platform::teUtf8);
  EXPECT_EQ(PageEncoding("\xEF\xBB\xBFx", Platform::teWindows1252), Platform::teUtf8);
  EXPECT_EQ(PageEncoding(std::string_view("\xEF\xBB"), Platform::teWindows1252), Platform::teWindows1252);

  // How far the parse has read, told every 4 KB or more, short of the whole page by less than
  // that and its last line; the same from the lines and from one text.
  size_t bytes = 0;
  std::string text;
  for (const std::string& line : lines) {
    bytes += line.size();
    text += line + "\n";
  }
  ASSERT_GT(taken.Scans.size(), 10u);
  EXPECT_GE(taken.Scans.front(), 4096u);
  for (size_t i = 1; i < taken.Scans.size(); ++i) EXPECT_GE(taken.Scans[i] - taken.Scans[i - 1], 4096u);
  EXPECT_LE(taken.Scans.back(), bytes);
  EXPECT_LT(bytes - taken.Scans.back(), 4096u + 100u);
  TDescribing fromText;
  ParseHTMLTextItems(text, Platform::teWindows1252, tkRefer, fromText);
  EXPECT_EQ(fromText.Scans, taken.Scans);

  // What the receiver raises ends the parse: nothing after it is read.
  TDescribing failing;
  failing.FailAt = 5000;
  EXPECT_THROW(ParseHTMLItems(lines, Platform::teWindows1252, tkRefer, failing), std::runtime_error);
  EXPECT_EQ(failing.Items, std::vector<std::string>(taken.Items.begin(), taken.Items.begin() + 5000));
}

}  // namespace
