// The per-word path allocates no more than each word's label and caption need: no token
// strings, no measuring per word. Counted by the test-support heap counter.
#include <gtest/gtest.h>

#include <string>

#include "builder/HTMLParser.h"
#include "headless/HeadlessView.h"
#include "layout/Label.h"
#include "parser/Parser.h"
#include "support/HeapCount.h"

namespace {

using namespace Quire;

// Allocations made while building one text item of `words` words, after a first build of the
// same item (which measures the font's space once).
long long AllocationsFor(const std::string& word, int words) {
  std::string text;
  for (int i = 0; i < words; ++i) text += word + std::to_string(i % 10) + ' ';
  std::unique_ptr<Parser::THTMLTag> item = Parser::THTMLTag::Create(text);
  Headless::THeadlessView view;
  view.Page.Adopt(CreateRootElement<THTMLGroup>());
  THTMLParser parser(view);
  parser.ProcessTag(*item);
  const long long before = HeapCount::Allocations;
  parser.ProcessTag(*item);
  const long long used = HeapCount::Allocations - before;
  EXPECT_EQ(view.Page.Root()->GetElementCount(), 2 * words);
  return used;
}

constexpr int kWords = 2000;
// Beyond the words: the tokenizer's copy of the text and the growth of the group's child list.
constexpr long long kSlack = 40;

TEST(BuilderAllocations, PlainWordTakesItsLabelAndCaptionOnly) {
  // Longer than any inline buffer, so that a copied token string would show.
  EXPECT_LE(AllocationsFor("longer-word-number-", kWords), 2 * kWords + kSlack);
}

TEST(BuilderAllocations, EntityWordAddsOnlyItsDecoding) {
  // The decoder's own copy and one result per entity kind present.
  EXPECT_LE(AllocationsFor("long&amp;word-number-", kWords), 4 * kWords + kSlack);
}

}  // namespace
