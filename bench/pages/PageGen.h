// Generated benchmark pages of the supported mark-up, the same bytes for the same seed on every
// machine: flowing text with bold runs, fonts, headings, rules and line breaks, bordered tables
// with spans, some nested; plus the hard cases (deep nesting, one huge table, one huge paragraph).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace PageGen {

enum class TPageKind {
  Mix,        // 70 % flowing text, 30 % tables (half with spans, some nested)
  FlatMix,    // the same without nested tables
  Nested,     // tables nested Depth deep, one after the other
  Table,      // one table
  Paragraph,  // one paragraph
  // Real prose: the machine's own licence and copyright texts (/usr/share/common-licenses and
  // /usr/share/doc/*/copyright, in the order of their paths), a paragraph for each block between
  // blank lines, as a UTF-8 page; empty on a machine without them.
  MachineProse,
};

struct TPageRecipe {
  std::string Name;
  TPageKind Kind = TPageKind::Mix;
  size_t Bytes = 0;  // the page ends with the first block that reaches this size
  int Depth = 0;     // TPageKind::Nested only
  uint32_t Seed = 1;
  // Every word of the page is written once only (a counter spelled in syllables) instead of
  // drawn from the shared vocabulary: no width learnt on one word helps with another.
  bool UniqueWords = false;
};

// The page, lines ended by CR LF. Generated pages are Windows-1252 (ASCII); a UTF-8 page starts
// with its byte order mark.
std::string MakePage(const TPageRecipe& recipe);

// The pages the peer comparison runs, smallest first within each kind.
const std::vector<TPageRecipe>& StandardPages();
// The standard page of that name, or null.
const TPageRecipe* FindPage(const std::string& name);

}  // namespace PageGen
