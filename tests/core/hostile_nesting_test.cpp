// 100 000 container tags of one kind, never closed, with a word after each: the page loads,
// lays out, paints and goes away within the nesting bound, and its heap stays in proportion
// to its words rather than to the depth it asks for.
#include <gtest/gtest.h>

#include <string>

#include "HostileTestSupport.h"
#include "builder/HTMLParser.h"
#include "layout/Label.h"
#include "support/CaseName.h"

namespace HostileTest {
namespace {

constexpr size_t kDepth = 100000;

struct NestCase {
  const char* Name;
  const char* Open;
  bool WordsShow;  // a word after the tag lands in the page
  friend void PrintTo(const NestCase& c, std::ostream* os) { *os << c.Open; }
};

class HostileNesting : public ::testing::TestWithParam<NestCase> {};

TEST_P(HostileNesting, StaysWithinTheBoundInBoundedMemory) {
  const NestCase& c = GetParam();
  // Half the page on one line, half one tag per line, as programs write pages.
  const std::string page = Repeat(std::string(c.Open) + "w ", kDepth / 2) +
                           Repeat(std::string(c.Open) + "w\n", kDepth / 2) + "</" + c.Name + ">end";
  THostilePage host;
  int depth = 0;
  size_t words = 0;
  const int64_t peak = PeakHeapOf([&] {
    host.Run(page, [&](Quire::THTMLGroup& root) {
      depth = GroupDepth(root);
      ForEachElement(root, [&](const Quire::THTMLElement& e) {
        auto* label = dynamic_cast<const Quire::THTMLLabel*>(&e);
        if (label != nullptr && label->Caption() == "w") ++words;
      });
    });
  });
  EXPECT_LE(depth, Quire::MaxGroupDepth);
  if (c.WordsShow) {
    EXPECT_EQ(words, kDepth);
  }
  // The source is 0.5 to 4.5 MB and its parsed items a few times that; a depth-bound mistake
  // costs gigabytes.
  ExpectPeakBelow(peak, 192 * MiB);
}

INSTANTIATE_TEST_SUITE_P(
    Hostile, HostileNesting,
    ::testing::Values(NestCase{"P", "<P>", true}, NestCase{"B", "<B>", true},
                      NestCase{"FONT", "<FONT SIZE=+1 COLOR=#102030 FACE=Courier>", true},
                      NestCase{"H1", "<H1>", true}, NestCase{"CENTER", "<CENTER>", true},
                      NestCase{"TABLE", "<TABLE BORDER=1>", false}, NestCase{"TD", "<TABLE><TD>", true},
                      NestCase{"TR", "<TABLE><TR><TD>", true},
                      NestCase{"COMPONENT", "<COMPONENT NAME=EDIT1>", false}),
    VellumTest::CaseName);

}  // namespace
}  // namespace HostileTest
