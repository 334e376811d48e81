// Unicode text services over the engine's UTF-8 byte strings: line-break opportunities,
// grapheme clusters and word boundaries, bidi levels and full case folding. ICU answers all of
// them behind this header (no ICU type shows here), so the headless view, the fixed metrics and
// the Qt view cut, order and search words alike, and the core still builds without Qt.
// Every offset is a byte offset into the UTF-8 text given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Encoding.h"

namespace Platform {

enum class TTextUnit : uint8_t {
  Grapheme,  // user-perceived characters: a cut or a caret never falls inside one
  Word,      // words as a reader finds them (ICU's dictionaries for Thai, Chinese, Japanese ...)
  Line,      // line-break opportunities (UAX #14, dictionaries for Thai, Lao, Khmer, Burmese)
};

// Boundaries of one kind over one text at a time. Holds its own break iterator, made once and
// reused for every text given to it: keep one for a pass over many texts, not one per word.
// Not shared between threads.
class TTextBoundaries {
 public:
  static constexpr size_t Done = size_t(-1);

  explicit TTextBoundaries(TTextUnit unit);
  ~TTextBoundaries();
  TTextBoundaries(const TTextBoundaries&) = delete;
  TTextBoundaries& operator=(const TTextBoundaries&) = delete;

  // `utf8` must stay alive and unchanged while boundaries are asked of it. Bad byte sequences
  // count as U+FFFD, one per sequence, as everywhere in the engine. The iteration starts at 0.
  void SetText(std::string_view utf8);
  // The next boundary after the last one returned (the end of the text is the last), Done past it.
  size_t Next();
  // The first boundary after / the last before `offset`; 0 and the text's size are boundaries.
  size_t Following(size_t offset);
  size_t Preceding(size_t offset);
  bool IsBoundary(size_t offset);
  // Word boundaries: whether the piece that ends at the boundary last returned is a word (letters,
  // digits, kana, ideographs) rather than spaces or punctuation.
  bool EndsWord() const;

 private:
  struct TImpl;
  std::unique_ptr<TImpl> Impl;
};

// True when UAX #14 gives the UTF-8 `text` no line-break opportunity but after its runs of
// spaces (most prose in alphabetic scripts); false may also mean the text was not examined.
bool LineBreaksOnlyAfterSpaces(std::string_view utf8);

// The same question of a text given in pieces, each whole characters (a text with its entities
// read as the characters they stand for, without copying it): Feed is false, and stays so, once
// the text so far has another opportunity.
class TProseScan {
 public:
  bool Feed(std::string_view utf8);
  // False when every character fed so far lies below U+0590, before any right-to-left script.
  bool MayHoldRightToLeft() const { return HighLead; }

 private:
  uint8_t State = 0;  // the scan's state after the pieces so far (0: before the text's start)
  bool HighLead = false;
};

// The longest start of text[from..] (UTF-8) of at most `maxBytes` bytes that ends between
// grapheme clusters, so that a piece never splits a Khmer syllable, an emoji with its modifiers
// or a flag. A cluster longer than a piece (no reader's text holds one; a hostile page may) is cut
// between code points. A cut always advances; only a window of about twice the piece is read.
size_t ClusterPiece(std::string_view text, size_t from, size_t maxBytes);
// The same for a text in `encoding`: a Windows-1252 text is cut at any byte.
size_t TextPiece(std::string_view text, size_t from, size_t maxBytes, TTextEncoding encoding);

// Bidi levels (UAX #9) of one paragraph. The paragraph level comes from its first strong
// character (left to right when there is none), as dir=auto does. Reused across paragraphs.
class TBidiResolver {
 public:
  TBidiResolver();
  ~TBidiResolver();
  TBidiResolver(const TBidiResolver&) = delete;
  TBidiResolver& operator=(const TBidiResolver&) = delete;

  // Resolves the levels of `utf16` (length units); afterwards Level(i) is the level of unit i,
  // odd for right to left. Returns the paragraph's level (0 or 1). A failure (no memory) leaves
  // every level at 0.
  uint8_t Resolve(const char16_t* utf16, size_t length);
  uint8_t Level(size_t unit) const;

 private:
  struct TImpl;
  std::unique_ptr<TImpl> Impl;
};

// True when `utf8` holds a character that can make a line right to left (Hebrew, Arabic and the
// other right-to-left scripts, their marks and embeddings): text without one needs no bidi pass.
bool HasRightToLeft(std::string_view utf8);

// Full case folding of one code point with the default rules (not the Turkic ones): "ẞ" and "ß"
// give "ss", "İ" gives "i" and U+0307, final sigma folds as sigma. Writes 1 to 3 code points to
// `out` and returns how many.
size_t FoldCase(char32_t c, char32_t out[3]);

}  // namespace Platform
