// Line cutting, string lists with their change notification, and memory streams.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Classes.h"
#include "platform/Exception.h"
#include "support/CaseName.h"

using namespace Platform;

namespace {

using TLines = std::vector<std::string>;

// Text is a std::string rather than a C string so that a case can hold a zero byte, as
// KeepsOtherBytes does.
struct TSplitCase {
  const char* Name;
  std::string Text;
  TLines Lines;
};
// Names the case in test listings and failures (the bytes of a struct vary from run to run).
void PrintTo(const TSplitCase& c, std::ostream* os) {
  *os << c.Name;
}

class SplitLinesTest : public testing::TestWithParam<TSplitCase> {};

TEST_P(SplitLinesTest, Lines) {
  EXPECT_EQ(SplitLines(GetParam().Text), GetParam().Lines);
}

// A CR LF pair, a lone CR and a lone LF each end one line, and an end at the very end of the text
// opens no further line. So "a\r\n\nb" has two ends and gives "a", "", "b", and "a\n\rb" does too,
// because LF before CR is no pair. KeepsOtherBytes passes explicit lengths, since a plain literal
// would stop at its zero byte.
INSTANTIATE_TEST_SUITE_P(SplitLines, SplitLinesTest,
                         testing::Values(TSplitCase{"Empty", "", {}}, TSplitCase{"NoLineEnd", "a", {"a"}},
                                         TSplitCase{"FinalLf", "a\n", {"a"}},
                                         TSplitCase{"FinalCrLf", "a\r\n", {"a"}},
                                         TSplitCase{"FinalCr", "a\r", {"a"}},
                                         TSplitCase{"OnlyLf", "\n", {""}},
                                         TSplitCase{"EmptyLinesLf", "a\n\nb", {"a", "", "b"}},
                                         TSplitCase{"EmptyLinesCr", "a\r\rb", {"a", "", "b"}},
                                         TSplitCase{"CrLfThenLf", "a\r\n\nb", {"a", "", "b"}},
                                         TSplitCase{"LfThenCrIsTwoEnds", "a\n\rb", {"a", "", "b"}},
                                         TSplitCase{"TwoCrLf", "\r\n\r\n", {"", ""}},
                                         TSplitCase{"MixedEnds", "x\r\ny\rz\nw", {"x", "y", "z", "w"}},
                                         TSplitCase{"KeepsOtherBytes",
                                                    std::string("\0\t\x85 \n\xFF", 6),
                                                    {std::string("\0\t\x85 ", 4), "\xFF"}}),
                         VellumTest::CaseName);

class StringListTest : public testing::Test {
 protected:
  // The handler counts calls in Changes and checks that the sender is the list itself, so a test
  // reads Changes as the running total since its start.
  void SetUp() override {
    List.OnChange = [this](TStringList& sender) {
      EXPECT_EQ(&sender, &List);
      ++Changes;
    };
  }
  TStringList List;
  int Changes = 0;
};

TEST_F(StringListTest, EachChangeNotifiesOnce) {
  List.Add("a");
  EXPECT_EQ(Changes, 1);
  // Replacing the content with three lines is one change, not one for each line.
  List.SetStrings({"x", "y", "z"});
  EXPECT_EQ(Changes, 2);
  List.SetText("1\r\n2\n3");
  EXPECT_EQ(Changes, 3);
  EXPECT_EQ(List.Strings(), (TLines{"1", "2", "3"}));

  TStringList other;
  other.SetStrings({"p", "q"});
  List.Assign(other);
  EXPECT_EQ(Changes, 4);
  EXPECT_EQ(List.Strings(), other.Strings());

  List.Clear();
  EXPECT_EQ(Changes, 5);
  EXPECT_EQ(List.Count(), 0);
  List.Clear();  // nothing to clear: no change
  EXPECT_EQ(Changes, 5);
}

// Batches nest: an inner end only steps back to the outer batch. The 100 adds, the SetStrings and
// the later Add make 102 changes, yet only the outermost end notifies, once.
TEST_F(StringListTest, ABatchNotifiesOnceAtTheOutermostEnd) {
  List.BeginUpdate();
  List.BeginUpdate();
  for (int i = 0; i < 100; ++i) List.Add("line");
  List.SetStrings({"a", "b"});
  List.EndUpdate();
  EXPECT_EQ(Changes, 0) << "still inside the outer batch";
  EXPECT_TRUE(List.Updating());
  List.Add("c");
  List.EndUpdate();
  EXPECT_EQ(Changes, 1);
  EXPECT_EQ(List.Strings(), (TLines{"a", "b", "c"}));
  EXPECT_FALSE(List.Updating());

  // A batch that changed nothing notifies nobody; an unmatched end is ignored.
  List.BeginUpdate();
  List.EndUpdate();
  // This end has no batch to close. If it pushed the nesting below zero, the next batch or Add
  // would be counted from a wrong level, which the Add below would show.
  List.EndUpdate();
  EXPECT_EQ(Changes, 1);
  List.Add("d");
  EXPECT_EQ(Changes, 2) << "notifies at once again";

  // A handler that raises leaves the list out of its batch all the same.
  List.OnChange = [](TStringList&) { throw Exception("boom"); };
  // Inside a batch the Add stays silent, so the exception comes out of EndUpdate and not out of
  // Add.
  List.BeginUpdate();
  List.Add("e");
  EXPECT_THROW(List.EndUpdate(), Exception);
  EXPECT_FALSE(List.Updating());
}

TEST_F(StringListTest, TextRoundTripsThroughAStream) {
  List.SetStrings({"<B>", "", "x\xB7"});
  // Each line is written with CR LF after it, the last one too, so the empty middle line shows as
  // two pairs in a row.
  EXPECT_EQ(List.GetText(), "<B>\r\n\r\nx\xB7\r\n");
  TMemoryStream stream;
  List.SaveToStream(stream);
  // Saving leaves the position behind the written text, and loading starts at the position, so
  // without the rewind the copy would load nothing.
  stream.SetPosition(0);

  TStringList copy;
  int copyChanges = 0;
  copy.OnChange = [&](TStringList&) { ++copyChanges; };
  copy.Add("old");
  copy.LoadFromStream(stream);
  // One call for the Add and one for the whole load, which replaces "old" instead of appending to
  // it.
  EXPECT_EQ(copyChanges, 2);
  EXPECT_EQ(copy.Strings(), List.Strings());
  EXPECT_EQ(stream.GetPosition(), stream.GetSize());
}

TEST_F(StringListTest, LoadFromStreamReadsFromThePosition) {
  TMemoryStream stream;
  stream.Write("skip\nkeep\r\nlast");
  // "skip" and its LF take bytes 0 to 4, so reading starts at the k of "keep".
  stream.SetPosition(5);
  List.LoadFromStream(stream);
  EXPECT_EQ(List.Strings(), (TLines{"keep", "last"}));
  EXPECT_EQ(Changes, 1);
}

TEST_F(StringListTest, GetOutsideRaisesListError) {
  List.Add("a");
  EXPECT_EQ(List.Get(0), "a");
  // The error is caught by hand because its message, which must carry the requested index, is
  // checked as well as its type.
  try {
    List.Get(1);
    FAIL() << "no error";
  } catch (const EListError& e) {
    EXPECT_EQ(e.Message, "List index out of bounds (1)");
  }
  EXPECT_THROW(List.Get(-1), EListError);
}

// Copies and snapshots share the lines; a change of any list leaves every other holder as it was.
TEST_F(StringListTest, SharedLinesChangeForTheListChangedOnly) {
  List.SetStrings({"a", "b"});
  TStringList other;
  other.Assign(List);
  // Equal data pointers prove that both lists hold the same storage; comparing the lines alone
  // would also pass for a copy.
  EXPECT_EQ(other.Strings().data(), List.Strings().data()) << "assigned without a copy";
  const TStringList::TSnapshot before = List.Snapshot();

  // The list must part from the shared storage before it adds, or "c" would turn up in other and
  // in the snapshot too.
  List.Add("c");
  EXPECT_EQ(other.Strings(), (TLines{"a", "b"}));
  EXPECT_EQ(*before, (TLines{"a", "b"}));
  const TStringList kept = other;  // a copy shares too
  other.SetText("x");
  EXPECT_EQ(List.Strings(), (TLines{"a", "b", "c"}));
  EXPECT_EQ(kept.Strings(), (TLines{"a", "b"}));

  TStringList copy;
  copy.Assign(List);
  copy.Clear();
  EXPECT_EQ(List.Count(), 3);
  // A cleared list still gives a snapshot that can be dereferenced, and that snapshot stays empty
  // when the list is filled again.
  const TStringList::TSnapshot empty = copy.Snapshot();
  EXPECT_TRUE(empty->empty());
  copy.Add("y");
  EXPECT_TRUE(empty->empty());
  EXPECT_EQ(copy.Get(0), "y");
  List.Clear();
  EXPECT_EQ(*before, (TLines{"a", "b"}));
  EXPECT_THROW(List.Get(0), EListError);
}

TEST(MemoryStream, WritesOverwriteAndExtend) {
  TMemoryStream s;
  s.Write("hello");
  EXPECT_EQ(s.GetPosition(), 5u);
  s.SetPosition(1);
  s.Write("EL");
  EXPECT_EQ(s.Data(), "hELlo");
  // Offset 4 is the final "o": the first byte overwrites it and the other five extend the data to
  // 10 bytes.
  s.SetPosition(4);
  s.Write("OWORLD");
  EXPECT_EQ(s.Data(), "hELlOWORLD");
  // Position 12 lies two bytes past the end. The write fills offsets 10 and 11 with zeros and puts
  // "!" at 12, which makes 13 bytes.
  s.SetPosition(12);
  s.Write("!");
  EXPECT_EQ(s.Data(), std::string("hELlOWORLD\0\0!", 13));
  s.SetPosition(3);
  EXPECT_EQ(s.ReadRest(), std::string("lOWORLD\0\0!", 10));
  EXPECT_EQ(s.ReadRest(), "");
  // Moving past the end and reading there gives nothing and does not grow the stream; only a write
  // does.
  s.SetPosition(100);
  EXPECT_EQ(s.ReadRest(), "");
  EXPECT_EQ(s.GetSize(), 13u);
}

}  // namespace
