#include "layout/TextExtent.h"

#include <string>

#include "layout/Arena.h"
#include "layout/MeasureMemo.h"
#include "platform/TextMeasure.h"

namespace Quire {

namespace {

// Longer texts are rare and seldom repeat.
constexpr size_t MaxMemoText = 64;
// A page of endless distinct words must not grow the memo without bound: past this many, new
// words are measured without being kept.
constexpr size_t MaxMemoEntries = size_t(1) << 16;

}  // namespace

TMeasurePass::TMeasurePass(TPageHost& host) : Host(host) {
  ++Host.Memo().Depth;
}

TMeasurePass::~TMeasurePass() {
  TMeasureMemo& memo = Host.Memo();
  if (--memo.Depth == 0) memo.Clear();
}

namespace {

// The memo of `font` in the open pass, its texts forgotten when the font changed since.
TFontMemo& FontMemo(TMeasureMemo& memo, uint64_t generation, const Platform::TFont& font) {
  if (memo.Generation != generation) {
    memo.Clear();
    memo.Generation = generation;
  }
  TFontMemo* fontMemo = memo.LastMemo;
  if (memo.LastFont != &font || !fontMemo->Describes(font)) {
    const auto [entry, added] = memo.Fonts.try_emplace(&font);
    fontMemo = &entry->second;
    if (!fontMemo->Describes(font)) {
      // A new font, or one changed since (or another at the same address): start afresh. The
      // records measured in a changed one are stale too.
      if (!added && ++memo.Epoch == 0) memo.Epoch = 1;
      memo.Entries -= fontMemo->Words.size();
      fontMemo->Words.clear();
      fontMemo->Name = font.GetName();
      fontMemo->Size = font.GetSize();
      fontMemo->Style = font.GetStyle();
      fontMemo->Encoding = font.GetEncoding();
    }
    memo.LastFont = &font;
    memo.LastMemo = fontMemo;
  }
  return *fontMemo;
}

}  // namespace

Platform::TPoint TextExtent(TPageHost& host, TWordRecord& word) {
  Platform::TTextMeasurer& measurer = host.Measurer();
  TMeasureMemo& memo = host.Memo();
  const Platform::TFont& font = *word.Font;
  if (memo.Depth == 0 || !measurer.WorthRemembering()) return measurer.TextExtent(word.View(), font);
  FontMemo(memo, host.MeasurerGeneration(), font);
  if (word.MemoEpoch == memo.Epoch) return word.Memo;
  word.Memo = measurer.TextExtent(word.View(), font);
  word.MemoEpoch = memo.Epoch;
  return word.Memo;
}

Platform::TPoint TextExtent(TPageHost& host, std::string_view text, const Platform::TFont& font) {
  Platform::TTextMeasurer& measurer = host.Measurer();
  TMeasureMemo& memo = host.Memo();
  // The fixed metrics cost less than a look-up.
  if (memo.Depth == 0 || text.size() > MaxMemoText || !measurer.WorthRemembering())
    return measurer.TextExtent(text, font);
  TFontMemo* fontMemo = &FontMemo(memo, host.MeasurerGeneration(), font);
  auto it = fontMemo->Words.find(text);
  if (it != fontMemo->Words.end()) return it->second;
  const Platform::TPoint extent = measurer.TextExtent(text, font);
  if (memo.Entries < MaxMemoEntries) {
    fontMemo->Words.emplace(std::string(text), extent);
    ++memo.Entries;
  }
  return extent;
}

int32_t SpaceWidth(TPageHost& host, const Platform::TFont& font) {
  TMeasureMemo& memo = host.Memo();
  const uint64_t generation = host.MeasurerGeneration();
  if (memo.LastSpaceFont == &font && memo.LastSpace->Matches(font, generation)) return memo.LastSpace->Width;
  TSpaceEntry& entry = memo.Spaces[&font];
  if (!entry.Matches(font, generation)) {
    entry.Width = TextExtent(host, " ", font).x;
    entry.Generation = generation;
    entry.Name = font.GetName();
    entry.Size = font.GetSize();
    entry.Style = font.GetStyle();
  }
  memo.LastSpaceFont = &font;
  memo.LastSpace = &entry;
  return entry.Width;
}

}  // namespace Quire
